// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: layout, tab order, station index, pasted distances and the error display.
#include <QClipboard>
#include <QLocale>
#include <QScrollBar>
#include <QTest>

#include "UiHarness.h"
#include "engine/NumberText.h"
#include "ui/Platform.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Program;
using uitest::Stations;

// Drives a real main window through its widgets, found by object name, and compares geometry,
// texts, focus and message boxes with fixed expectations. The tests that need a window build their
// own Program, so no typed field or title carries over from one to the next. A click or key that
// may raise a modal box runs inside AnswerModals, which hands back the boxes seen for checking.
// The default locale is shared by the whole process, so the two tests that change it set it back
// and send a LocaleChange event each time.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsStandWhereTheyBelong();
  void stationFieldsFormOneColumnInTabOrder();
  // Qt Test finds the rows by name: it calls the _data slot first, then runs the slot without the
  // suffix once for each row. Renaming one without the other leaves the test with no data to
  // fetch.
  void loadingPastedRowsFillsTheNamedFields_data();
  void loadingPastedRowsFillsTheNamedFields();
  void overflowingAngleStopsTheLoadAtItsRow();
  void manyPastedRowsLoadTheSameTwice();
  void errorDisplayAddsAPeriodAfterLettersAndDigits();
  void errorInAHandlerIsShownAndTheWindowGoesOn();
  void separatorFollowsTheLocale();
  void separatorNoteUnderTheRefusal_data();
  void separatorNoteUnderTheRefusal();
};

void MainWindowTest::controlsStandWhereTheyBelong() {
  Program p;
  ui::TForm1& f = p.form1;
  QCOMPARE(f.windowTitle(), QStringLiteral("Marvok Lobewright"));
  // The text is compared for labels and push buttons alone, so the other rows leave it empty.
  struct Case {
    QWidget* widget;
    QRect geometry;
    QString text;
  };
  // Each geometry is relative to the widget's own parent, which is how VersionLabel can stand at y
  // 2025 although ScrollBox is just 460 high.
  const Case cases[] = {
      {Child<QScrollArea>(f, "ScrollBox"), {4, 2, 383, 460}, {}},
      {Child<ui::TButton>(f, "ProcessButton"),
       {105, 472, 160, 25},
       QStringLiteral("Generate Cam Grinder G-Code")},
      {Child<QProgressBar>(f, "ProgressBar"), {4, 504, 381, 16}, {}},
      {Child<ui::TLabeledEdit>(f, "WheelDiameterEdit"), {164, 4, 80, 21}, {}},
      {Child<ui::TLabeledEdit>(f, "ScaleDownFactorEdit"), {164, 28, 80, 21}, {}},
      {Child<QLabel>(f, "DegreeInstructionLabel"),
       {8, 60, 327, 13},
       QStringLiteral("Distance from the cam's center (Inches) for each angle (start at TDC):")},
      {Child<QLabel>(f, "Label1"),
       {176, 92, 179, 13},
       QStringLiteral("Copy tab delimited angle and distance")},
      {Child<ui::TPasteMemo>(f, "CopyMemo"), {188, 108, 150, 300}, {}},
      {Child<ui::TButton>(f, "LoadDistancesButton"),
       {213, 416, 100, 25},
       QStringLiteral("Load Distances")},
      {Child<QLabel>(f, "VersionLabel"), {307, 2025, 49, 14}, QStringLiteral("v100705")},
  };
  for (const Case& c : cases) {
    const QString name = c.widget->objectName();
    if (auto* label = qobject_cast<QLabel*>(c.widget)) {
      // A label may be widened to show its whole text in a wider font than the layout's.
      QVERIFY2(label->pos() == c.geometry.topLeft(), qPrintable(name));
      QVERIFY2(label->height() == c.geometry.height(), qPrintable(name));
      QVERIFY2(label->width() >= c.geometry.width(), qPrintable(name));
      QCOMPARE(label->text(), c.text);
    } else {
      // Widgets other than labels must match in position and size to the pixel.
      QVERIFY2(c.widget->geometry() == c.geometry, qPrintable(name));
    }
    if (auto* button = qobject_cast<QPushButton*>(c.widget)) QCOMPARE(button->text(), c.text);
  }
  QCOMPARE(Child<ui::TLabeledEdit>(f, "WheelDiameterEdit")->EditLabel()->text(),
           QStringLiteral("Grinding Wheel Diameter (Inches)"));
  QCOMPARE(Child<ui::TLabeledEdit>(f, "ScaleDownFactorEdit")->EditLabel()->text(),
           QStringLiteral("Scale Down Factor"));
  for (const ui::TLabeledEdit* edit : {Child<ui::TLabeledEdit>(f, "WheelDiameterEdit"),
                                       Child<ui::TLabeledEdit>(f, "ScaleDownFactorEdit")}) {
    const QRect label = edit->EditLabel()->geometry();
    // QRect::right() is the last pixel inside the label, so adding 1 gives the first one past it
    // and 3 is the gap. For an edit at x 164 the label must end at 160, leaving 161 to 163 free.
    QCOMPARE(label.right() + 1 + 3, edit->x());
    QVERIFY(label.left() >= 0);
    // Centres are whole numbers: an edit at y 4, 21 high, covers 4 to 24 and has its centre at 14,
    // so a label 13 high has to start at y 8.
    QCOMPARE(label.center().y(), edit->geometry().center().y());
  }
  QCOMPARE(Child<QProgressBar>(f, "ProgressBar")->minimum(), 0);
  QCOMPARE(Child<QProgressBar>(f, "ProgressBar")->maximum(), 360);
  QCOMPARE(Child<QProgressBar>(f, "ProgressBar")->value(), 0);
  // A bit test, so a vertical alignment flag set beside AlignRight does not matter.
  QVERIFY(Child<QLabel>(f, "VersionLabel")->alignment() & Qt::AlignRight);
  QVERIFY(Child<QScrollArea>(f, "ScrollBox")->verticalScrollBar()->isVisible());
  QVERIFY(!Child<QScrollArea>(f, "ScrollBox")->horizontalScrollBar()->isVisible());
}

void MainWindowTest::stationFieldsFormOneColumnInTabOrder() {
  Program p;
  // Fields follow each other every 24 pixels by their place in the list, not by their angle: 14,
  // 16 and 20 are neighbours at 244, 268 and 292. The last, at 2020, is (2020 - 76) / 24 = 81
  // steps below the first, which makes 82 stations.
  const std::pair<int, int> tops[] = {{0, 76},     {14, 244},   {16, 268},  {20, 292},
                                      {340, 1828}, {344, 1852}, {358, 2020}};
  for (const auto& [angle, top] : tops) {
    ui::TLabeledEdit* field = p.Field(angle);
    QCOMPARE(field->geometry(), QRect(80, top, 80, 21));
    QCOMPARE(field->objectName(), QStringLiteral("Degree%1Edit").arg(angle));
    QCOMPARE(field->EditLabel()->text(), QStringLiteral("%1 Degrees").arg(angle));
    // Looking the field up by name must give the same object, so no other field may carry that
    // name ahead of it.
    QVERIFY(p.form1.findChild<ui::TLabeledEdit*>(field->objectName()) == field);
  }
  // Tab from the wheel field through every stop, the text box included, back to the start.
  std::vector<QWidget*> expected = {Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit"),
                                    Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")};
  for (ui::TLabeledEdit* edit : Stations(p.form1)) expected.push_back(edit);
  expected.insert(expected.end(), {Child<ui::TButton>(p.form1, "LoadDistancesButton"),
                                   Child<ui::TPasteMemo>(p.form1, "CopyMemo"),
                                   Child<ui::TButton>(p.form1, "ProcessButton")});
  Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->setFocus();
  // Counts presses of Tab, starting from stop 0. With 82 stations there are 87 stops, and press 87
  // checks index 87 % 87 = 0, the wheel field again.
  for (std::size_t i = 1; i <= expected.size(); ++i) {
    // The key goes to whatever has the focus now, so each press starts from the stop the previous
    // one reached.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* want = expected[i % expected.size()];
    QVERIFY2(QApplication::focusWidget() == want,
             qPrintable(QStringLiteral("stop %1 should be %2, is %3")
                            .arg(i)
                            .arg(want->objectName(), QApplication::focusWidget()->objectName())));
  }
  // The Tab key moves on from the paste area; a pasted tab still lands in it.
  QApplication::clipboard()->setText(QStringLiteral("30\t1.5"));
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setFocus();
  QTest::keySequence(Child<ui::TPasteMemo>(p.form1, "CopyMemo"), QKeySequence::Paste);
  QCOMPARE(Child<ui::TPasteMemo>(p.form1, "CopyMemo")->toPlainText(), QStringLiteral("30\t1.5"));
}

// A row loads when the part before its first tab is a number equal to a station's angle, however
// it is written; other rows are passed over. The distance is taken as text and is not checked
// here.
void MainWindowTest::loadingPastedRowsFillsTheNamedFields_data() {
  QTest::addColumn<QString>("pasted");
  // The fields the load fills, as "angle=text", every other field then empty; none at all: the
  // load has no effect and every field keeps what it held.
  QTest::addColumn<QStringList>("filled");
  const QStringList none;
  QTest::newRow("plain") << "30\t1.25" << QStringList{"30=1.25"};
  QTest::newRow("30.0") << "30.0\t1.25" << QStringList{"30=1.25"};
  QTest::newRow("030") << "030\t1.25" << QStringList{"30=1.25"};
  QTest::newRow("signed, blanks") << " +30 \t1.25" << QStringList{"30=1.25"};
  QTest::newRow("exponent") << "3E1\t1.25" << QStringList{"30=1.25"};
  QTest::newRow("minus zero") << "-0\t1.25" << QStringList{"0=1.25"};
  // Blanks around the angle are ignored, but those after the distance belong to the text and stay.
  QTest::newRow("blanks kept") << "30\t1.25  " << QStringList{"30=1.25  "};
  // Just the first tab separates; a second one becomes part of the distance.
  QTest::newRow("further tab") << "30\t1.25\t7" << QStringList{"30=1.25\t7"};
  QTest::newRow("nothing after the tab") << "30\t" << QStringList{"30="};
  QTest::newRow("later row wins") << "30\t1.0\n30\t2.0" << QStringList{"30=2.0"};
  QTest::newRow("CR LF rows") << "25\t1\r\n30\t2\r\n" << QStringList{"25=1", "30=2"};
  // Each row reaches the field of its own station, from the first to the last.
  QTest::newRow("stations far apart")
      << "0\t1\n358\t2\n344\t3\n125\t4\n100\t5\n10\t6"
      << QStringList{"0=1", "358=2", "344=3", "125=4", "100=5", "10=6"};
  // A distance of 1200 characters is cut to its first 999.
  QTest::newRow("long distance") << "30\t" + QString(1200, '7')
                                 << QStringList{"30=" + QString(999, '7')};
  // No angle is rounded to a neighbour or wrapped round the turn: 360 does not fill station 0, and
  // in a later row -2 does not fill 358.
  QTest::newRow("not a station") << "18\t1.25\n342\t1.25\n360\t1.25" << none;
  QTest::newRow("fractional") << "2.5\t1.25" << none;
  QTest::newRow("negative") << "-2\t1.25" << none;
  QTest::newRow("not a number") << "abc\t1.25\n\t1.25\n30 1.25" << none;
  // Too big for a 64-bit integer yet an ordinary double, so it just matches no station. An angle
  // beyond the double range is an error instead, see overflowingAngleStopsTheLoadAtItsRow.
  QTest::newRow("huge whole angle") << "1e20\t5" << none;
  QTest::newRow("empty box") << "" << none;
}

void MainWindowTest::loadingPastedRowsFillsTheNamedFields() {
  QFETCH(QString, pasted);
  QFETCH(QStringList, filled);
  Program p;
  Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->setText(QStringLiteral("5"));
  // Filling each station with a known text tells the two outcomes apart: a load that works empties
  // the fields it does not name, one that finds no station leaves "old" in place.
  for (ui::TLabeledEdit* edit : Stations(p.form1)) edit->setText(QStringLiteral("old"));
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(pasted);
  Child<ui::TButton>(p.form1, "LoadDistancesButton")->setFocus();
  const auto seen = AnswerModals(
      [&] { QTest::keyClick(Child<ui::TButton>(p.form1, "LoadDistancesButton"), Qt::Key_Space); });
  // Typed fields are overwritten only after the question about unsaved changes (answered Discard).
  QCOMPARE(seen.size(), std::size_t{filled.isEmpty() ? 0U : 1U});
  if (!seen.empty()) {
    QVERIFY2(seen[0].text.startsWith(QStringLiteral("The job Untitled has changed.")),
             qPrintable(seen[0].text));
  }
  QMap<int, QString> expected;
  for (const QString& field : filled) {
    // Splits at the first equals sign, so "30=" gives station 30 with an empty text.
    const auto at = field.indexOf(QLatin1Char('='));
    expected.insert(field.left(at).toInt(), field.mid(at + 1));
  }
  for (const int angle : lw::StationTable::Angles()) {
    // value() gives a null string for an angle not in the map, and that compares equal to the text
    // of an empty field.
    const QString want = filled.isEmpty() ? QStringLiteral("old") : expected.value(angle);
    QVERIFY2(p.Field(angle)->text() == want,
             qPrintable(QStringLiteral("%1 Degrees: '%2'").arg(angle).arg(p.Field(angle)->text())));
  }
  QVERIFY2(Child<QLabel>(p.form1, "LoadNoteLabel")
               ->text()
               .startsWith(filled.isEmpty() ? QStringLiteral("No row names a station")
                                            : QStringLiteral("Loaded ")),
           qPrintable(Child<QLabel>(p.form1, "LoadNoteLabel")->text()));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("5"));
  // The text box turns CR LF into a single line break, so the pasted text is compared without its
  // carriage returns. The copy is needed because remove() works in place.
  QCOMPARE(Child<ui::TPasteMemo>(p.form1, "CopyMemo")->toPlainText(),
           QString(pasted).remove(QLatin1Char('\r')));
}

// Rows take effect one by one: 1e400 is beyond the largest double, about 1.8e308, so the load ends
// there with station 20 filled and station 30 not reached.
void MainWindowTest::overflowingAngleStopsTheLoadAtItsRow() {
  Program p;
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")
      ->setPlainText(QStringLiteral("20\t1\n1e400\t1.25\n30\t2"));
  const auto seen =
      AnswerModals([&] { Child<ui::TButton>(p.form1, "LoadDistancesButton")->click(); });
  // The single box is the error itself; the stations were empty before, so no question about
  // unsaved changes comes first.
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].text, QStringLiteral("Floating point overflow."));
  QCOMPARE(seen[0].icon, QMessageBox::Critical);
  QCOMPARE(p.Field(20)->text(), QStringLiteral("1"));
  QCOMPARE(p.Field(30)->text(), QString());
  QVERIFY(p.form1.isVisible());
}

void MainWindowTest::manyPastedRowsLoadTheSameTwice() {
  Program p;
  QString pasted;
  for (int i = 0; i < 100000; ++i) {
    const int angle = lw::StationTable::Angles()[static_cast<std::size_t>(i % 82)];
    // The row number, padded to 20 digits, makes each distance unique, so a field shows which row
    // filled it. Row 99999 gives "4.00000000000000099999", more digits than a double holds, so a
    // distance passed through a number would also be noticed.
    pasted += QStringLiteral("%1\t%2.%3\n").arg(angle).arg(i % 7).arg(i, 20, 10, QLatin1Char('0'));
  }
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(pasted);
  // The second press starts with the fields already full and must end with the same texts.
  for (int press = 0; press < 2; ++press) {
    Child<ui::TButton>(p.form1, "LoadDistancesButton")->click();
    // The last 82 rows name each station once, the last of them row 99999.
    for (int i = 100000 - 82; i < 100000; ++i) {
      const int angle = lw::StationTable::Angles()[static_cast<std::size_t>(i % 82)];
      QCOMPARE(p.Field(angle)->text(),
               QStringLiteral("%1.%2").arg(i % 7).arg(i, 20, 10, QLatin1Char('0')));
    }
  }
}

// The period is added after a letter or a digit alone; a closing bracket, a dash, a period already
// there and an empty message stay as they are.
void MainWindowTest::errorDisplayAddsAPeriodAfterLettersAndDigits() {
  const std::pair<QString, QString> cases[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"List index out of bounds (1)", "List index out of bounds (1)"},
      {"ends in 7", "ends in 7."},
      {"already.", "already."},
      {"'x' is not a valid floating point value", "'x' is not a valid floating point value."},
      {"", ""},
      {"dash-", "dash-"},
  };
  for (const auto& [message, shown] : cases) QCOMPARE(ui::ErrorDisplayText(message), shown);
  QCOMPARE(ui::TApplication::Title(), QStringLiteral("ui_tests"));
}

void MainWindowTest::errorInAHandlerIsShownAndTheWindowGoesOn() {
  Program p;
  // A wheel diameter beyond the double range overflows before any validation message.
  p.FillJob(QStringLiteral("1e400"), QStringLiteral("1"), QStringLiteral("1"));
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].title, QStringLiteral("ui_tests"));
  QCOMPARE(seen[0].text, QStringLiteral("Floating point overflow."));
  // The button must be usable again after the error, and the load that follows shows that the
  // other handlers still work too.
  QVERIFY(Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled());
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(QStringLiteral("30\t2"));
  // The typed fields are overwritten after the question about unsaved changes.
  QCOMPARE(
      AnswerModals([&] { Child<ui::TButton>(p.form1, "LoadDistancesButton")->click(); }).size(),
      std::size_t{1});
  QCOMPARE(p.Field(30)->text(), QStringLiteral("2"));
}

void MainWindowTest::separatorFollowsTheLocale() {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // QLocale::setDefault sends no event by itself, so the test sends the change by hand. sendEvent
  // returns after delivery and does not take ownership, which is why the separator can be checked
  // at once and the same event sent again below.
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(qApp, &change);
  QCOMPARE(lw::DecimalSeparator(), ',');
  Program p;
  // With a comma as separator "30,0" is 30, while "40.0" is no number, so its row is passed over
  // and station 40 stays empty.
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(QStringLiteral("30,0\t1\n40.0\t1"));
  Child<ui::TButton>(p.form1, "LoadDistancesButton")->click();
  QCOMPARE(p.Field(30)->text(), QStringLiteral("1"));
  QCOMPARE(p.Field(40)->text(), QString());
  QLocale::setDefault(QLocale::c());
  QApplication::sendEvent(qApp, &change);
  QCOMPARE(lw::DecimalSeparator(), '.');
}

// Both wheels are typed with a point under a comma locale. Read with a point, 5.5 would lie
// between 4 and 6, so the note about the comma is added; 6.5 would be refused either way, so the
// rule stands alone.
void MainWindowTest::separatorNoteUnderTheRefusal_data() {
  QTest::addColumn<QString>("wheel");
  QTest::addColumn<QString>("text");
  const QString rule = QStringLiteral("The wheel diameter must be between 4 and 6.");
  QTest::newRow("a point in a comma locale")
      << QStringLiteral("5.5")
      << rule +
             QStringLiteral(
                 "\nIn this locale numbers are written with a decimal comma (1,5), not a point.");
  QTest::newRow("out of range with either") << QStringLiteral("6.5") << rule;
}

void MainWindowTest::separatorNoteUnderTheRefusal() {
  QFETCH(QString, wheel);
  QFETCH(QString, text);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(qApp, &change);
  Program p;
  p.FillJob(wheel, QStringLiteral("1"), QStringLiteral("1"));
  const auto seen =
      uitest::AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  // The locale goes back before the comparisons: a failing QCOMPARE returns from the function at
  // once, and the tests run after it would otherwise stay in the German locale.
  QLocale::setDefault(QLocale::c());
  QApplication::sendEvent(qApp, &change);
  QCOMPARE(seen.size(), std::size_t{1});
  // A refused value comes under the title "Error", whereas the overflow in
  // errorInAHandlerIsShownAndTheWindowGoesOn is shown under the application's title.
  QCOMPARE(seen[0].title, QStringLiteral("Error"));
  QCOMPARE(seen[0].text, text);
}

#include "MainWindowTest.moc"

// Returns what qExec returns: 0 when all tests passed, otherwise a count of failures.
int RunMainWindowTest(int argc, char** argv) {
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
