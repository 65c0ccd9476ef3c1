// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a machinist works them all day from the keyboard: every case presses real keys
// on the real widgets.
#include <QClipboard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "UiHarness.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Program;
using uitest::Stations;

namespace {

// Whether the whole of `widget` shows in the scroll box's viewport.
bool FullyInView(const QScrollArea& box, const QWidget& widget) {
  // Puts the widget's rectangle into the viewport's coordinates, which already include the scroll
  // position. mapTo requires the viewport to be an ancestor of the widget.
  const QRect at(widget.mapTo(box.viewport(), QPoint(0, 0)), widget.size());
  // contains() needs the whole rectangle inside, so a field cut off by a single pixel row does not
  // count as in view.
  return box.viewport()->rect().contains(at);
}

}  // namespace

// Each case has a Program of its own. Keys go to a particular widget or to the one that holds the
// focus, so many cases set the focus before they press.
class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void undoNeverTakesBackAListingLine();
  void keysDuringARequestChangeNoField();
  void enterPressesTheFocusedButton_data();
  void enterPressesTheFocusedButton();
  void aFieldThatTakesTheFocusScrollsIntoView_data();
  void aFieldThatTakesTheFocusScrollsIntoView();
  void resultsOpenWithTheListingFocused();
  void windowsOpenCentred();
  void resultsWindowKeepsItsCaptionsAndPlaces();
  void laterRequestDrawsItsOwnDiagram();
};

// Presses undo far more often than a user would on a fresh listing, then types at its end and
// undoes that. The texts are taken while the window is open and compared after it has closed.
void KeyboardTest::undoNeverTakesBackAListingLine() {
  Program p;
  p.FillJob("5", "1", "1");
  QString before;
  QString afterUndo;
  QString typed;
  QString typingUndone;
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) {
                 auto* memo = Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo");
                 before = memo->toPlainText();
                 // If filling the memo had left steps in its undo history, these presses would
                 // take lines of the listing away.
                 for (int i = 0; i < 450; ++i)
                   QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
                 afterUndo = memo->toPlainText();
                 // Ctrl+End puts the cursor behind the last character, so the typed text is
                 // appended and can be compared as before plus the addition.
                 QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
                 QTest::keyClicks(memo, QStringLiteral(" ; checked"));
                 typed = memo->toPlainText();
                 // One press is enough for all ten characters, because typing without a break is
                 // undone as one step.
                 QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
                 typingUndone = memo->toPlainText();
               });
  // Makes sure there is a listing; on an empty memo the undo check would pass without proving
  // anything.
  QVERIFY(before.endsWith(QStringLiteral("\nZ0.2000 Y-0.0012")) ||
          before.contains(QStringLiteral("\nZ0.2000 Y")));
  QCOMPARE(afterUndo, before);
  QCOMPARE(typed, before + QStringLiteral(" ; checked"));
  QCOMPARE(typingUndone, before);  // what the user types stays undoable
}

// Sends Space and Return while a request is running. Neither may start a second request, press
// another button or alter a field.
void KeyboardTest::keysDuringARequestChangeNoField() {
  Program p;
  p.FillJob("5.5", "1", "1");
  int pressedDuringSweep = 0;
  const uitest::FromEventQueue keys([&] {
    // Waits for a running request and stops short of the full bar, so keys meant for the sweep do
    // not reach the results window.
    if (!p.form1.RequestRunning() || Child<QProgressBar>(p.form1, "ProgressBar")->value() >= 360)
      return false;
    // Where the keyboard sends a key: the focused widget, else the active window.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : &p.form1, Qt::Key_Space);
    QTest::keyClick(target != nullptr ? target : &p.form1, Qt::Key_Return);
    // Counts visits, not keys: three visits with two keys each. Returning false until the third
    // keeps the callback coming back.
    return ++pressedDuringSweep == 3;
  });
  Child<ui::TButton>(p.form1, "ProcessButton")->setFocus();
  const auto seen = AnswerModals(
      [&] { QTest::keyClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::Key_Space); });
  QCOMPARE(pressedDuringSweep, 3);
  QCOMPARE(seen.size(), std::size_t{1});  // one request, its results, and nothing more
  QVERIFY(seen[0].results);
  // FillJob set the wheel to 5.5 and the distances to 1, so a typed space or a cleared field would
  // show in these comparisons.
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("5.5"));
  for (const ui::TLabeledEdit* edit : Stations(p.form1))
    QCOMPARE(edit->text(), QStringLiteral("1"));
  // The window's focus, which the keyboard reaches once it is active again.
  QCOMPARE(p.form1.focusWidget(),
           static_cast<QWidget*>(Child<ui::TButton>(p.form1, "ProcessButton")));
}

void KeyboardTest::enterPressesTheFocusedButton_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  // Three buttons with two keys make six rows. Return and the keypad's Enter are different key
  // codes in Qt, so handling one does not cover the other.
  for (const char* button : {"generate", "load", "back"}) {
    QTest::newRow(qPrintable(QStringLiteral("%1, Return").arg(button)))
        << button << static_cast<int>(Qt::Key_Return);
    QTest::newRow(qPrintable(QStringLiteral("%1, keypad Enter").arg(button)))
        << button << static_cast<int>(Qt::Key_Enter);
  }
}

void KeyboardTest::enterPressesTheFocusedButton() {
  QFETCH(QString, button);
  QFETCH(int, key);
  // Sends the keypad modifier with Enter, as a real keypad does, so code that compares the
  // modifiers exactly is tested as well.
  const auto enter = [key](QWidget* widget) {
    widget->setFocus();
    QTest::keyClick(widget, static_cast<Qt::Key>(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  };
  Program p;
  p.FillJob("5", "1", "1");
  if (button == QLatin1String("generate")) {
    const auto seen = AnswerModals([&] { enter(Child<ui::TButton>(p.form1, "ProcessButton")); });
    QCOMPARE(seen.size(), std::size_t{1});
    QVERIFY(seen[0].results);
  } else if (button == QLatin1String("load")) {
    // One line for 30 degrees, angle and distance parted by a tab. Loading it replaces the whole
    // set, so the field at 0 degrees, which the line does not mention, must end up empty.
    Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(QStringLiteral("30\t0.5"));
    // The typed fields are overwritten after the question about unsaved changes.
    const auto seen =
        AnswerModals([&] { enter(Child<ui::TButton>(p.form1, "LoadDistancesButton")); });
    // The one modal is the question about unsaved changes; loading itself opens no window.
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(p.Field(30)->text(), QStringLiteral("0.5"));
    QCOMPARE(p.Field(0)->text(), QString());
  } else {
    bool closedByKey = false;
    AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                 [&](QWidget*) {
                   enter(Child<ui::TButton>(p.resultForm, "BackButton"));
                   // Read at once, inside the callback: AnswerModals closes a window that its
                   // callback leaves open, so a look afterwards would not show that the key did
                   // it.
                   closedByKey = !p.resultForm.isVisible();
                 });
    QVERIFY(closedByKey);
  }
}

void KeyboardTest::aFieldThatTakesTheFocusScrollsIntoView_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Tab wraps from the last control") << "tab";
  QTest::newRow("Shift+Tab back from Load Distances") << "backtab";
  QTest::newRow("a click on a half-hidden field") << "click";
}

// Brings a hidden or half-hidden field into focus in one of three ways and checks that the scroll
// box has moved to show all of it.
void KeyboardTest::aFieldThatTakesTheFocusScrollsIntoView() {
  QFETCH(QString, how);
  Program p;
  QScrollArea& box = *Child<QScrollArea>(p.form1, "ScrollBox");
  QScrollBar& bar = *box.verticalScrollBar();
  QWidget* expected = nullptr;
  if (how == QLatin1String("tab")) {
    // At the bottom the first field is out of view, so Tab from the last control has to scroll
    // back up.
    bar.setValue(bar.maximum());
    Child<ui::TButton>(p.form1, "ProcessButton")->setFocus();
    QTest::keyClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::Key_Tab);
    expected = Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit");
  } else if (how == QLatin1String("backtab")) {
    Child<ui::TButton>(p.form1, "LoadDistancesButton")->setFocus();
    // Set after the focus, because taking the focus can itself scroll the box. The target, the
    // field at 358 degrees, is then far below the view.
    bar.setValue(0);
    QTest::keyClick(Child<ui::TButton>(p.form1, "LoadDistancesButton"), Qt::Key_Backtab,
                    Qt::ShiftModifier);
    expected = p.Field(358);
  } else {
    ui::TLabeledEdit* field = p.Field(100);
    // Places the middle of the field on the lower edge of the viewport. With y 1000, height 20 and
    // a viewport of 400 the value is 610, the lower edge is at 1010, and the upper half of the
    // field shows.
    bar.setValue(field->y() + field->height() / 2 - box.viewport()->height());  // half shown
    QVERIFY(!FullyInView(box, *field));
    // Two pixels below the top of the field, within the half that can be seen and clicked.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 2));
    expected = field;
  }
  QCOMPARE(QApplication::focusWidget(), expected);
  QVERIFY2(FullyInView(box, *expected), qPrintable(expected->objectName()));
}

void KeyboardTest::resultsOpenWithTheListingFocused() {
  Program p;
  p.FillJob("5", "1", "1");
  // The first showing ends with the spreadsheet selected and the focus on its radio button, the
  // state most likely to carry over to the second.
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) {
                 Child<QRadioButton>(p.resultForm, "ExcelOutputRadioButton")->setFocus();
                 QTest::keyClick(Child<QRadioButton>(p.resultForm, "ExcelOutputRadioButton"),
                                 Qt::Key_Space);
               });
  QWidget* focused = nullptr;
  QString copied;
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) {
                 focused = QApplication::focusWidget();
                 // The keys go to whatever has the focus, without naming the memo, as for a user
                 // who copies the listing right after the window opens.
                 QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
                 copied = QApplication::clipboard()->text();
               });
  QCOMPARE(focused, static_cast<QWidget*>(Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo")));
  // The clipboard text has CR LF between the lines and after the last one, which join does not
  // add.
  QCOMPARE(copied, p.GrinderLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void KeyboardTest::windowsOpenCentred() {
  Program p;
  const QRect screen = p.form1.screen()->availableGeometry();
  // One pixel is allowed in total because centres are rounded to whole pixels: an offset of (1, 0)
  // passes, (1, 1) does not.
  QVERIFY((p.form1.frameGeometry().center() - screen.center()).manhattanLength() <= 1);
  p.FillJob("5", "1", "1");
  // The second showing checks that the window is centred again when it is reopened.
  for (int showing = 0; showing < 2; ++showing) {
    // Far outside the limit, so the check fails if the callback does not run.
    QPoint offset(1000, 1000);
    AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                 [&](QWidget*) {
                   offset =
                       p.resultForm.frameGeometry().center() - p.form1.frameGeometry().center();
                 });
    QVERIFY2(
        offset.manhattanLength() <= 1,
        qPrintable(
            QStringLiteral("showing %1: %2, %3").arg(showing).arg(offset.x()).arg(offset.y())));
  }
}

// Compares the results window's title, captions and positions with fixed values. geometry() is
// relative to the parent, so the radio buttons are measured from the corner of their group box.
void KeyboardTest::resultsWindowKeepsItsCaptionsAndPlaces() {
  Program p;
  ui::TResultForm& r = p.resultForm;
  QCOMPARE(r.windowTitle(), QStringLiteral("Marvok Lobewright Results"));
  struct Place {
    QWidget* widget;
    QRect geometry;
    QString text;
  };
  // Both memos have the same rectangle, since one takes the place of the other. The scroll box is
  // 304 pixels wide and high around a 300 pixel image.
  const Place places[] = {
      {Child<ui::TMemo>(r, "GrinderOutputMemo"), {4, 24, 200, 494}, {}},
      {Child<ui::TMemo>(r, "ExcelOutputMemo"), {4, 24, 200, 494}, {}},
      {Child<ui::TButton>(r, "BackButton"), {428, 42, 75, 25}, QStringLiteral("Back")},
      {Child<QScrollArea>(r, "CamShapeScrollBox"), {224, 132, 304, 304}, {}},
      {Child<QLabel>(r, "Image1"), {0, 0, 300, 300}, {}},
      {Child<QGroupBox>(r, "GroupBox1"), {224, 20, 113, 65}, QStringLiteral(" Output Format ")},
      {Child<QRadioButton>(r, "GrinderOutputRadioButton"),
       {12, 20, 93, 17},
       QStringLiteral("Grinder Output")},
      {Child<QRadioButton>(r, "ExcelOutputRadioButton"),
       {12, 40, 93, 17},
       QStringLiteral("Excel Output")},
  };
  for (const Place& place : places) {
    QCOMPARE(place.widget->geometry(), place.geometry);
    // Only buttons have their text compared here; for the other widgets the cast gives null, and
    // the group box title is checked after the loop.
    if (auto* button = qobject_cast<QAbstractButton*>(place.widget)) {
      QCOMPARE(button->text(), place.text);
    }
  }
  QCOMPARE(Child<QGroupBox>(r, "GroupBox1")->title(), QStringLiteral(" Output Format "));
  QCOMPARE(Child<QLabel>(r, "Label1")->text(), QStringLiteral("G-code for the cam grinder:"));
  QCOMPARE(Child<QLabel>(r, "Label1")->pos(), QPoint(8, 8));
  QCOMPARE(Child<QLabel>(r, "Label2")->text(), QStringLiteral("Cam diagram:"));
  QCOMPARE(Child<QLabel>(r, "Label2")->pos(), QPoint(232, 116));
}

// Makes two requests in one Program and compares the pictures, so a diagram left over from the
// first request would be noticed.
void KeyboardTest::laterRequestDrawsItsOwnDiagram() {
  Program p;
  QImage circle;
  QImage lobe;
  p.FillJob("5", "1", "1");
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) {
                 // The picture belongs to the activation of the window, so it must be active
                 // before the canvas is read.
                 QVERIFY(QTest::qWaitForWindowActive(&p.resultForm));
                 // copy() makes a separate image, which the drawing of the second request cannot
                 // change.
                 circle = p.resultForm.Canvas().copy();
               });
  p.FillJob("5", "1", "1");
  // Raises six stations around 0 degrees from 1 to 1.4, which puts a bump on the circle.
  for (const int angle : {0, 2, 4, 6, 356, 358}) p.Field(angle)->setText(QStringLiteral("1.4"));
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) {
                 QVERIFY(QTest::qWaitForWindowActive(&p.resultForm));
                 lobe = p.resultForm.Canvas().copy();
               });
  // An image that was not taken would differ from the other one and let the next check pass, so
  // both must exist.
  QVERIFY(!circle.isNull() && !lobe.isNull());
  QVERIFY2(circle != lobe, "the second request's activation drew its own outline");
}

#include "KeyboardTest.moc"

// Passes on the result of qExec, so the caller sees 0 when all cases passed.
int RunKeyboardTest(int argc, char** argv) {
  KeyboardTest test;
  return QTest::qExec(&test, argc, argv);
}
