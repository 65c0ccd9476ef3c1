// SPDX-License-Identifier: GPL-3.0-or-later
// The windows where the user meets them: the menu bar on screen and clickable, the title bar on
// a small screen, the keys that reach Generate and each answer, the focus after a refusal, the
// G-code save's remembered options, the caption.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "UiHarness.h"
#include "engine/Followers.h"
#include "engine/LiftTable.h"
#include "jobfile/JobFile.h"
#include "listing/Job.h"
#include "ui/CheckWindow.h"
#include "ui/FileDialogs.h"
#include "ui/LiftTableDialog.h"
#include "ui/Settings.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Program;
using uitest::ReadBytes;
using uitest::Station;
using uitest::Stations;
using uitest::TestFolder;

namespace {

// Drives the program's windows with synthetic keys and clicks and checks what the user then sees:
// geometry, focus, captions, messages and saved files. A test builds a Program, whose form1 is the
// main window and resultForm the results window, and finds controls in it by name. An action that
// opens a modal window does not return until that window is closed, so it is handed to
// AnswerModals or WithModal with a callback, which copies what it saw into locals and closes the
// window. The verdicts on those locals mostly follow once the action is back, because a failed
// QVERIFY inside a callback leaves just the callback. Functions ending in _data supply the rows
// that the test of the same name fetches, and RunWindowTest is the entry that main's table calls.
const QString Examples = QString::fromStdString(lw::test::SourceDir() + "/examples/");

// Where `widget` lies in its window's coordinates.
QRect InWindow(const QWidget& widget) {
  // The position is mapped up through the parents, so a control deep in the client area comes out
  // with the menu bar's height included: the generate button at y 472 of the client area is at 494
  // under a bar 22 pixels high.
  return {widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()};
}

// Looks only at the bar's own entries, not inside their menus, and compares the text with its
// mnemonic, so a caller passes "&File" and not "File". Null when no entry matches.
QAction* MenuAction(const ui::TForm1& form, const QString& text) {
  for (QAction* action : Child<QMenuBar>(form, "MenuBar")->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// Makes `window` the active window, where keys go; false if it never becomes so.
bool Activate(QWidget* window) {
  // Activation is a request that takes effect through events, so the wait below runs the event
  // loop for up to 5 seconds instead of testing at once.
  window->activateWindow();
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Runs `action`; the first modal window that opens meanwhile is handed to `onModal`, which must
// close it. Nothing else answers for the test.
void WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& onModal) {
  // Declared ahead of the hand-over object, which captures it by reference, so that it is still
  // there when that object is destroyed at the end of the function.
  bool handled = false;
  // Null when nothing is open. When a results window handler calls this function, it is the
  // results window, and without this the handler would be given that window again instead of the
  // one it is about to open.
  const QWidget* before = QApplication::activeModalWidget();  // an outer one, left alone
  // Set up before the action runs, since the action may sit in the modal window's own event loop
  // until somebody closes it. Returning false means "not yet, look again"; true ends the watch.
  const uitest::FromEventQueue hand([&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Three reasons to look again later: no modal window yet, still the outer one, or a new one
    // that exists but is not shown.
    if (modal == nullptr || modal == before || !modal->isVisible()) return false;
    // Keys reach the active window: wait until the modal one is.
    if (QApplication::activeWindow() != modal) {
      modal->activateWindow();
      return false;
    }
    // Records that a window was handed over, not that the callback's checks held. A check that
    // fails in the callback returns from the callback alone, and this function then carries on as
    // usual.
    handled = true;
    onModal(modal);
    return true;
  });
  // For a window run in its own event loop, the callback has already finished when this returns.
  // For a key that clicks a button a moment later, nothing may have opened yet, which the wait
  // below covers.
  action();
  // A button's accelerator clicks it a moment later, as a click shows.
  QVERIFY2(QTest::qWaitFor([&handled] { return handled; }, 5000), "no modal window opened");
}

}  // namespace

// Qt Test runs the private slots in the order declared, except those ending in _data, which it
// calls for the rows of the matching test. A new test must be declared here to be run at all.
// Q_OBJECT in a .cpp is also why WindowTest.moc is included further down.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void menuBarIsOnScreenAndClickable();
  void titleBarStaysOnTheScreen_data();
  void titleBarStaysOnTheScreen();
  void generateHasShortcuts_data();
  void generateHasShortcuts();
  void refusalTakesTheFocusToItsField_data();
  void refusalTakesTheFocusToItsField();
  void unsavedChangesQuestionAnswersByKey_data();
  void unsavedChangesQuestionAnswersByKey();
  void resultsButtonsHaveAccelerators_data();
  void resultsButtonsHaveAccelerators();
  void gcodeSaveRemembersItsOptions();
  void captionNamesTheJobFirst();
  void captionMarkFollowsTheSavedText();
  void openingAsksBeforeUnsavedWorkIsLost_data();
  void openingAsksBeforeUnsavedWorkIsLost();
  void importedLiftTableIsANewJob();
  void liftDialogTakesKeysDuringALongConversion();
  void liftDialogOpensOnlyRegularFiles_data();
  void liftDialogOpensOnlyRegularFiles();
  void liftDialogAsksForTheRollerBeforeComplaining();
  void liftDialogChoosesEachFollowerByKey_data();
  void liftDialogChoosesEachFollowerByKey();
  void liftDialogSpeaksTheJobsUnit_data();
  void liftDialogSpeaksTheJobsUnit();
  void loadNoteSaysWhatWasLoadedAndSkipped_data();
  void loadNoteSaysWhatWasLoadedAndSkipped();
  void openingALiftTableAsAJobSaysSo();
  void verdictIsOneLineInTheWindowsFont();
  void checkWindowReadsAsAPage();
  void editedListingIsMarkedCheckedAndAskedAbout();
  void mainWindowLaysOutWithItsSize();
  void resultsWindowGrowsItsListingAndDiagram();
};

// Checks the bar first by geometry and then by a real click, because a bar can count as visible
// and still be squeezed, covered or out of reach. The expected positions are built from the bar's
// actual height, which depends on the font and style, plus the fixed client size of 392 by 523.
void WindowTest::menuBarIsOnScreenAndClickable() {
  Program p;
  ui::TForm1& f = p.form1;
  QVERIFY(Child<QMenuBar>(f, "MenuBar")->isVisible());
  QCOMPARE(InWindow(*Child<QMenuBar>(f, "MenuBar")).topLeft(), QPoint(0, 0));
  // At least one line of text high: a bar squashed to a few pixels would still pass the visibility
  // check above.
  QVERIFY2(Child<QMenuBar>(f, "MenuBar")->height() >=
               Child<QMenuBar>(f, "MenuBar")->fontMetrics().height(),
           qPrintable(QString::number(Child<QMenuBar>(f, "MenuBar")->height())));
  QCOMPARE(Child<QMenuBar>(f, "MenuBar")->width(), f.width());
  // The client area starts below the menu and keeps its whole size: the window grew instead.
  QCOMPARE(InWindow(*Child<QWidget>(f, "ClientArea")).top(),
           Child<QMenuBar>(f, "MenuBar")->height());
  // With a bar 22 pixels high the window must be 545 high. A window left at 523 would have taken
  // the bar's room from the controls.
  QCOMPARE(f.height(), Child<QMenuBar>(f, "MenuBar")->height() + 523);
  QCOMPARE(Child<QWidget>(f, "ClientArea")->size(), QSize(392, 523));
  // A visible scroll bar would mean that the client area no longer fits the window at its first
  // size.
  QVERIFY(!Child<QScrollArea>(f, "ClientBox")->verticalScrollBar()->isVisible());
  QCOMPARE(InWindow(*Child<ui::TButton>(f, "ProcessButton")),
           QRect(105, 472 + Child<QMenuBar>(f, "MenuBar")->height(), 160, 25));
  // A click on "File" opens its menu under the bar.
  QAction* file = MenuAction(f, QStringLiteral("&File"));
  QVERIFY(file != nullptr);
  // The entry's rectangle is in the bar's own coordinates, the ones mouseClick takes as well, so
  // its centre needs no mapping. The check below makes sure that the click lands on the bar.
  const QRect at = Child<QMenuBar>(f, "MenuBar")->actionGeometry(file);
  QVERIFY(Child<QMenuBar>(f, "MenuBar")->rect().contains(at));
  QTest::mouseClick(Child<QMenuBar>(f, "MenuBar"), Qt::LeftButton, {}, at.center());
  QMenu* menu = file->menu();
  // The menu opens through the event loop, so this polls instead of testing once.
  QTRY_VERIFY(menu->isVisible());
  // A popup is a window of its own and its geometry is in screen coordinates, so the bottom of the
  // bar's entry has to be mapped to the screen before the two can be compared.
  QVERIFY(menu->geometry().top() >=
          Child<QMenuBar>(f, "MenuBar")->mapToGlobal(QPoint(0, at.bottom())).y());
  // An open popup takes the keyboard and mouse, so it is closed before the test goes on.
  QTest::keyClick(menu, Qt::Key_Escape);
  QTRY_VERIFY(!menu->isVisible());
  QVERIFY(!f.windowIcon().isNull());
}

// Usable areas in scaled pixels. A 1024x600 screen at 1.25 gives 1024 / 1.25 = 819 by 480, and a
// panel of 27 above leaves 453 starting at y 27. At 1.5 it gives 682 by 400, at 2 it gives 512 by
// 300. The last row starts at x 1600, so a placement that assumes a screen at the origin fails
// there.
void WindowTest::titleBarStaysOnTheScreen_data() {
  QTest::addColumn<QRect>("usable");
  QTest::newRow("1600x1000") << QRect(0, 0, 1600, 1000);
  QTest::newRow("1024x600 at 1.25, panel above") << QRect(0, 27, 819, 453);
  QTest::newRow("1024x600 at 1.5") << QRect(0, 0, 682, 400);
  QTest::newRow("1024x600 at 2, second screen") << QRect(1600, 0, 512, 300);
}

// Hands PlaceOn each area directly, so the real screen's size does not matter, and measures the
// frame with its title bar, not just the window's inside.
void WindowTest::titleBarStaysOnTheScreen() {
  QFETCH(QRect, usable);
  Program p;
  ui::TForm1& f = p.form1;
  f.PlaceOn(usable);
  const QRect frame = f.frameGeometry();
  // The top left corner must be inside the area, as the title bar is what the user needs to move
  // the window. The width is not checked, but the height is, just below.
  QVERIFY2(usable.contains(frame.topLeft()),
           qPrintable(QStringLiteral("frame at %1, %2").arg(frame.left()).arg(frame.top())));
  QVERIFY(frame.height() <= usable.height());
  // Centring is asked for only where the window fits with room to spare, which among these rows is
  // the 1000 high one. The distance of 1 allows for halves rounded when an odd difference is split
  // between two sides.
  if (frame.width() <= usable.width() && usable.height() >= 600) {
    QVERIFY((frame.center() - usable.center()).manhattanLength() <= 1);
  }
  // Whatever the height, the generate button and the progress bar can be scrolled to.
  QScrollBar* bar = Child<QScrollArea>(f, "ClientBox")->verticalScrollBar();
  // Where everything fits, the maximum is 0 and this changes nothing; on the low screens it brings
  // the foot of the client area into view.
  bar->setValue(bar->maximum());
  // The casts give both elements one type, without which the braced list would not compile in a
  // range for.
  for (const QWidget* widget : {static_cast<QWidget*>(Child<ui::TButton>(f, "ProcessButton")),
                                static_cast<QWidget*>(Child<QProgressBar>(f, "ProgressBar"))}) {
    // The whole control must lie in the viewport, not just a corner of it, so its rectangle is
    // mapped there before the comparison.
    QVERIFY(Child<QScrollArea>(f, "ClientBox")
                ->viewport()
                ->rect()
                .contains(QRect(
                    widget->mapTo(Child<QScrollArea>(f, "ClientBox")->viewport(), QPoint(0, 0)),
                    widget->size())));
  }
  // The menu stays at the top.
  QCOMPARE(InWindow(*Child<QMenuBar>(f, "MenuBar")).top(), 0);
}

// Two key combinations from three starting fields make six rows. The field matters because a text
// field sees the key first and could swallow it, or take Return as a line break.
void WindowTest::generateHasShortcuts_data() {
  QTest::addColumn<QKeyCombination>("keys");
  QTest::addColumn<QString>("from");
  for (const QString from : {"station field", "paste box", "wheel field"}) {
    QTest::newRow(qPrintable("Ctrl+G, " + from)) << (Qt::ControlModifier | Qt::Key_G) << from;
    QTest::newRow(qPrintable("Ctrl+Return, " + from))
        << (Qt::ControlModifier | Qt::Key_Return) << from;
  }
}

// Puts the focus in the row's field, sends the keys there and expects exactly one modal window,
// the results, with no text changed on the way.
void WindowTest::generateHasShortcuts() {
  QFETCH(QKeyCombination, keys);
  QFETCH(QString, from);
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  // Station 120 stands for the station fields; the two other names replace it below.
  QWidget* focus = p.Field(120);
  if (from == QLatin1String("paste box")) focus = Child<ui::TPasteMemo>(p.form1, "CopyMemo");
  if (from == QLatin1String("wheel field"))
    focus = Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit");
  focus->setFocus();
  // The paste box and the station field are joined into one string, so a single comparison
  // afterwards covers both.
  const QString before =
      Child<ui::TPasteMemo>(p.form1, "CopyMemo")->toPlainText() + p.Field(120)->text();
  // Returns once the results window has been answered and closed, with one entry for each modal
  // window met. A refusal would show up here as an entry that is not the results.
  const auto seen =
      AnswerModals([&] { QTest::keyClick(focus, keys.key(), keys.keyboardModifiers()); });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen[0].results);
  QCOMPARE(Child<ui::TPasteMemo>(p.form1, "CopyMemo")->toPlainText() + p.Field(120)->text(),
           before);  // no text typed
}

// Each row spoils one entry of a job that is otherwise good and names the field that must get the
// focus. An empty message means that the wording is not compared, just the title "Error".
void WindowTest::refusalTakesTheFocusToItsField_data() {
  QTest::addColumn<QString>("wheel");
  QTest::addColumn<QString>("factor");
  QTest::addColumn<int>("station");  // the station given `distance`, the others 1
  QTest::addColumn<QString>("distance");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focused");  // "wheel", "factor" or a station angle
  // 3.9 lies just under the lower limit of 4 that the message names.
  QTest::newRow("wheel") << "3.9"
                         << "1" << 0 << "1"
                         << "The wheel diameter must be between 4 and 6."
                         << "wheel";
  QTest::newRow("factor") << "5"
                          << "0" << 0 << "1"
                          << "The scale down factor must be greater than 0."
                          << "factor";
  // Station 300 is far down the scrolled list, so this row passes only if the refusal also scrolls
  // the field into view.
  QTest::newRow("missing, far down") << "5"
                                     << "1" << 300 << ""
                                     << "One of the distances is missing."
                                     << "300";
  QTest::newRow("not a number") << "5"
                                << "1" << 95 << "1.2.3"
                                << ""
                                << "95";
  QTest::newRow("negative") << "5"
                            << "1" << 2 << "-1"
                            << ""
                            << "2";
}

// Generates from the paste box with one bad entry, then follows the user's next steps: the focus
// is in the refused field, its text is selected and visible, and typing replaces it.
void WindowTest::refusalTakesTheFocusToItsField() {
  QFETCH(QString, wheel);
  QFETCH(QString, factor);
  QFETCH(int, station);
  QFETCH(QString, distance);
  QFETCH(QString, message);
  QFETCH(QString, focused);
  Program p;
  p.FillJob(wheel, factor, QStringLiteral("1"));
  // The wheel and factor rows write "1" to station 0, which it holds already, so that their
  // distances stay good and nothing but the intended field can be refused.
  p.Field(station)->setText(distance);
  // The paste box is none of the expected fields, so a focus found on one of them later was moved
  // there by the refusal.
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setFocus();
  const auto seen = AnswerModals([&] {
    QTest::keyClick(Child<ui::TPasteMemo>(p.form1, "CopyMemo"), Qt::Key_G, Qt::ControlModifier);
  });
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].title, QStringLiteral("Error"));
  if (!message.isEmpty()) QCOMPARE(seen[0].text, message);
  // The column holds either a word for one of the two job fields or a station's angle in degrees,
  // which toInt turns into the number that Field takes.
  QLineEdit* want =
      focused == QLatin1String("wheel")    ? Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")
      : focused == QLatin1String("factor") ? Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")
                                           : p.Field(focused.toInt());
  // Asks the form for its own focus child, which it keeps even while it is not the active window,
  // so the answer does not depend on activation after the message closes.
  QCOMPARE(p.form1.focusWidget(), static_cast<QWidget*>(want));
  // Selecting the whole text is what lets the next key replace it. For the missing distance both
  // sides are empty.
  QCOMPARE(want->selectedText(), want->text());
  const QRect at(want->mapTo(Child<QScrollArea>(p.form1, "ScrollBox")->viewport(), QPoint(0, 0)),
                 want->size());
  QVERIFY(Child<QScrollArea>(p.form1, "ScrollBox")->viewport()->rect().contains(at));
  // The fix typed at once replaces the refused text.
  QTest::keyClicks(want, QStringLiteral("5"));
  QCOMPARE(want->text(), QStringLiteral("5"));
}

// One row for each way out: Alt+D goes on and empties the job, Escape keeps it.
void WindowTest::unsavedChangesQuestionAnswersByKey_data() {
  QTest::addColumn<QKeyCombination>("answer");
  QTest::addColumn<bool>("emptied");
  QTest::newRow("Alt+D discards") << (Qt::AltModifier | Qt::Key_D) << true;
  QTest::newRow("Escape cancels") << QKeyCombination(Qt::Key_Escape) << false;
}

// Fills a job that has no file, asks for a new one with Ctrl+N and answers the question by key.
// The fields afterwards tell which way the answer was taken.
void WindowTest::unsavedChangesQuestionAnswersByKey() {
  QFETCH(QKeyCombination, answer);
  QFETCH(bool, emptied);
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  QString text;
  WithModal([&] { QTest::keyClick(p.Field(0), Qt::Key_N, Qt::ControlModifier); },
            [&](QWidget* modal) {
              // Read before the key is sent, because the key closes the box.
              text = qobject_cast<QMessageBox*>(modal)->text();
              QTest::keyClick(modal, answer.key(), answer.keyboardModifiers());
            });
  QVERIFY2(text.startsWith(QStringLiteral("The job Untitled has changed.")), qPrintable(text));
  // A null QString compares equal to an empty one, so QString() stands for an emptied field.
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(),
           emptied ? QString() : QStringLiteral("5"));
  QCOMPARE(p.Field(0)->text(), emptied ? QString() : QStringLiteral("1"));
}

// Each accelerator is told apart by the title of the window it opens.
void WindowTest::resultsButtonsHaveAccelerators_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("opens");
  QTest::newRow("Alt+G") << static_cast<int>(Qt::Key_G) << "Save G-code";
  QTest::newRow("Alt+S") << static_cast<int>(Qt::Key_S) << "Save for the Spreadsheet";
  QTest::newRow("Alt+C") << static_cast<int>(Qt::Key_C) << "Marvok Lobewright Ground Check";
}

// Works with two modal windows at once: AnswerModals hands over the results window, and inside
// that callback WithModal waits for the one the accelerator opens on top of it.
void WindowTest::resultsButtonsHaveAccelerators() {
  QFETCH(int, key);
  QFETCH(QString, opens);
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  QString opened;
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget* modal) {
                 // The callback can also be given the inner window, which WithModal deals with, so
                 // it acts on the results window alone.
                 if (modal != &p.resultForm) return;
                 QVERIFY(Activate(&p.resultForm));
                 WithModal(
                     [&] {
                       // The key goes to the listing, not to a button, since an accelerator has to
                       // work while the text field has the focus.
                       QTest::keyClick(Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo"),
                                       static_cast<Qt::Key>(key), Qt::AltModifier);
                     },
                     [&](QWidget* inner) {
                       opened = inner->windowTitle();
                       inner->close();
                     });
               });
  // If the inner window did not open, this string is still empty and the comparison fails.
  QCOMPARE(opened, opens);
}

// Saves G-code twice from one job and compares what the save dialog shows at its start. The first
// round turns the wrapper on and types a feed, the second changes no option, so whatever it finds
// must have been remembered. The second file is then held against the command line program's
// output for the same job and options.
void WindowTest::gcodeSaveRemembersItsOptions() {
  const QString dir = TestFolder("WindowTest");
  QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), dir + QStringLiteral("lobe.lobe"));
  // Settings outlive a Program: main sets one folder for the whole run, so a value kept by an
  // earlier test would still be there. The first round expects the box unticked and depends on
  // this.
  ui::RememberWrap(false);  // as on a first run
  Program p;
  QVERIFY(p.form1.OpenJob(dir + QStringLiteral("lobe.lobe")));
  // What one save dialog shows as it opens. The exception is feedEnabledAfterToggle, which is
  // filled in the first round only and stays false in the second.
  struct Seen {
    QString name;
    bool wrapped = false;
    bool feedEnabled = false;
    bool feedEnabledAfterToggle = false;
    QString feedLabel;
  };
  std::vector<Seen> seen;
  // Two saves: the first turns the wrapper on and sets a feed, the second finds both.
  for (int save = 0; save < 2; ++save) {
    AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                 [&](QWidget* modal) {
                   if (modal != &p.resultForm) return;
                   QVERIFY(Activate(&p.resultForm));
                   WithModal(
                       [&] {
                         QTest::keyClick(Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo"),
                                         Qt::Key_G, Qt::AltModifier);
                       },
                       [&](QWidget* inner) {
                         auto* dialog = qobject_cast<QFileDialog*>(inner);
                         QVERIFY(dialog != nullptr);
                         auto* wrap = dialog->findChild<QCheckBox*>(QStringLiteral("Rs274Check"));
                         auto* feed = dialog->findChild<QLineEdit*>(QStringLiteral("FeedEdit"));
                         // fileNameEdit is the name Qt's own file dialog gives its name field, so
                         // this works with that dialog and not with a platform's native one.
                         auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                         // Taken before anything is typed or ticked, so it shows the dialog's
                         // starting state. The fixed false is the place for the value after the
                         // toggle.
                         Seen now{name->text(), wrap->isChecked(), feed->isEnabled(), false,
                                  dialog->findChild<QLabel*>(QStringLiteral("FeedLabel"))->text()};
                         if (save == 0) {
                           wrap->setFocus();
                           QTest::keyClick(wrap, Qt::Key_Space);  // the wrapper on
                           now.feedEnabledAfterToggle = feed->isEnabled();
                           // Typing then replaces whatever feed was proposed instead of adding to
                           // it.
                           feed->selectAll();
                           QTest::keyClicks(feed, QStringLiteral("7.5"));
                         }
                         seen.push_back(now);
                         name->setFocus();
                         name->selectAll();
                         // The name is typed without a suffix, cam0 and then cam1. The test later
                         // reads cam1.ngc, so the dialog has to add the suffix itself.
                         QTest::keyClicks(name, dir + QStringLiteral("cam%1").arg(save));
                         QTest::keyClick(name, Qt::Key_Return);
                       });
                 });
  }
  QCOMPARE(seen.size(), std::size_t{2});
  QCOMPARE(seen[0].name, QStringLiteral("lobe.ngc"));  // the job's name proposed
  QVERIFY(!seen[0].wrapped);
  QVERIFY(!seen[0].feedEnabled);  // no feed without the wrapper
  QVERIFY(seen[0].feedEnabledAfterToggle);
  QVERIFY(seen[0].feedLabel.contains(QStringLiteral("inches per minute")));
  QVERIFY(seen[1].wrapped);  // remembered
  QVERIFY(seen[1].feedEnabled);
  QCOMPARE(ui::LastFeed(), QStringLiteral("7.5"));
  // An unedited listing saved by the window is the companion's program, byte for byte.
  QProcess cli;
  cli.start(QString::fromStdString(lw::test::CliPath()),
            {dir + QStringLiteral("lobe.lobe"), QStringLiteral("--program"),
             QStringLiteral("rs274"), QStringLiteral("--feed"), QStringLiteral("7.5")});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  // The second save is compared because its feed was not typed in that round: the remembered 7.5
  // has to reach the file too, not just the field.
  QCOMPARE(ReadBytes(dir + QStringLiteral("cam1.ngc")), cli.readAllStandardOutput());
}

// Walks the caption through its four states: no job, an unsaved job without a name, a file just
// opened, and that file changed. The star sits right behind the name.
void WindowTest::captionNamesTheJobFirst() {
  const QString dir = TestFolder("WindowTest");
  QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), dir + QStringLiteral("lobe.lobe"));
  Program p;
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("Marvok Lobewright"));
  QTest::keyClicks(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit"), QStringLiteral("5"));
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("Untitled* \u2014 Marvok Lobewright"));
  QVERIFY(p.form1.OpenJob(dir + QStringLiteral("lobe.lobe")));
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("lobe.lobe \u2014 Marvok Lobewright"));
  // The cursor goes to the end so that the digit is added to the distance. The text therefore
  // differs from the file's whatever was selected before.
  QTest::keyClick(p.Field(0), Qt::Key_End);
  QTest::keyClicks(p.Field(0), QStringLiteral("1"));
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("lobe.lobe* \u2014 Marvok Lobewright"));
}

// The mark must follow a comparison with the saved text, not a flag that the first key sets for
// good. The cases go back to that text in three ways: by erasing, by undo and by converting the
// units there and back, which has to reproduce the same text.
void WindowTest::captionMarkFollowsTheSavedText() {
  const QString path = TestFolder("WindowTest") + QStringLiteral("lobe.lobe");
  QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), path);
  const QString clean = QStringLiteral("lobe.lobe \u2014 Marvok Lobewright");
  const QString marked = QStringLiteral("lobe.lobe* \u2014 Marvok Lobewright");
  // Each user's change, then the way back to the file's text: the mark comes and goes with it.
  struct Case {
    // Printed when a check fails, to tell which of the cases it was.
    const char* name;
    std::function<void(Program&)> change;
    std::function<void(Program&)> back;
  };
  const Case cases[] = {
      {"a station typed, then erased",
       [](Program& p) {
         // The digit is added at the end, where a single Backspace takes exactly that digit away
         // again.
         QTest::keyClick(p.Field(90), Qt::Key_End);
         QTest::keyClicks(p.Field(90), QStringLiteral("7"));
       },
       [](Program& p) { QTest::keyClick(p.Field(90), Qt::Key_Backspace); }},
      {"the wheel typed over, then undone",
       [](Program& p) {
         auto* wheel = Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit");
         wheel->setFocus();
         wheel->selectAll();
         QTest::keyClicks(wheel, QStringLiteral("4.5"));
       },
       [](Program& p) {
         // Goes on until the field has nothing left to undo, so the test does not depend on how
         // many steps Qt makes of replacing a selection and typing three characters.
         auto* wheel = Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit");
         while (wheel->isUndoAvailable()) QTest::keyClick(wheel, Qt::Key_Z, Qt::ControlModifier);
       }},
      {"Millimetres, then inches again", [](Program& p) { uitest::ToggleMillimetres(p); },
       [](Program& p) { uitest::ToggleMillimetres(p); }},
  };
  for (const Case& c : cases) {
    // A new Program for each case, so neither the undo history nor the unit of one case reaches
    // the next.
    Program p;
    QVERIFY(p.form1.OpenJob(path));
    QCOMPARE(p.form1.windowTitle(), clean);
    c.change(p);
    QVERIFY2(p.form1.windowTitle() == marked, c.name);
    QVERIFY2(p.form1.Modified(), c.name);
    c.back(p);
    QVERIFY2(p.form1.windowTitle() == clean, c.name);
    QVERIFY2(!p.form1.Modified(), c.name);
  }
}

void WindowTest::openingAsksBeforeUnsavedWorkIsLost_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Ctrl+O") << QStringLiteral("keys");
  QTest::newRow("a dropped job file") << QStringLiteral("drop");
}

// Types an unsaved job, tries to open a file by the row's route and cancels the question. The
// fields, the path and the caption must then be exactly as they were.
void WindowTest::openingAsksBeforeUnsavedWorkIsLost() {
  QFETCH(QString, how);
  const QString path = TestFolder("WindowTest") + QStringLiteral("lobe.lobe");
  QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), path);
  Program p;
  QTest::keyClicks(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit"), QStringLiteral("5"));
  QTest::keyClicks(p.Field(0), QStringLiteral("1.25"));
  // Lives outside the callback because both drag events just point to it; it has to outlast their
  // delivery.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QString asked;
  // Escape cancels the question: nothing is opened, and no file dialog follows it.
  WithModal(
      [&] {
        if (how == QStringLiteral("keys")) {
          QTest::keyClick(p.Field(0), Qt::Key_O, Qt::ControlModifier);
        } else {
          // An enter event comes before the drop, in the order in which Qt delivers a real drag to
          // a window.
          QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                                Qt::NoModifier);
          QApplication::sendEvent(&p.form1, &enter);
          QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(&p.form1, &drop);
        }
      },
      [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        asked = box->text();
        QTest::keyClick(modal, Qt::Key_Escape);
      });
  QVERIFY2(asked.startsWith(QStringLiteral("The job Untitled has changed.")), qPrintable(asked));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("5"));
  QCOMPARE(p.Field(0)->text(), QStringLiteral("1.25"));
  // The path is still empty, so a later save cannot go to the file that was refused.
  QCOMPARE(p.form1.JobPath(), QString());
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("Untitled* \u2014 Marvok Lobewright"));
}

// Imports a table while a job file is open. The result must count as a new, unsaved job without a
// path; if it kept the old path, Ctrl+S would overwrite that file with the imported distances.
void WindowTest::importedLiftTableIsANewJob() {
  const QString dir = TestFolder("WindowTest");
  QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), dir + QStringLiteral("lobe.lobe"));
  Program p;
  QVERIFY(p.form1.OpenJob(dir + QStringLiteral("lobe.lobe")));
  // Kept to compare byte for byte at the end, after the cancelled save.
  const QByteArray before = ReadBytes(dir + QStringLiteral("lobe.lobe"));
  QAction* import = nullptr;
  // MenuAction searches just the bar, so the entry inside the File menu is looked up by hand.
  for (QAction* action : MenuAction(p.form1, QStringLiteral("&File"))->menu()->actions()) {
    if (action->text() == QStringLiteral("&Import Lift Table...")) import = action;
  }
  QVERIFY(import != nullptr);
  WithModal([&] { import->trigger(); },
            [&](QWidget* modal) {
              auto* dialog = dynamic_cast<ui::TLiftTableDialog*>(modal);
              QVERIFY(dialog != nullptr);
              QTest::keyClicks(Child<QLineEdit>(*dialog, "FileEdit"),
                               Examples + QStringLiteral("lift-flat-tappet.txt"));
              QTest::keyClicks(Child<QLineEdit>(*dialog, "BaseEdit"), QStringLiteral("0.75"));
              // OK becomes available only after the table has been converted, so the line after
              // this waits for it; a click on a disabled button would do nothing and leave the
              // dialog open.
              QPushButton* ok =
                  Child<QDialogButtonBox>(*dialog, "Buttons")->button(QDialogButtonBox::Ok);
              QTRY_VERIFY(ok->isEnabled());
              QTest::mouseClick(ok, Qt::LeftButton);
            });
  QCOMPARE(p.form1.JobPath(), QString());
  QVERIFY(p.form1.Modified());
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("Untitled* \u2014 Marvok Lobewright"));
  // Ctrl+S asks for a name; cancelled, the old file is as it was.
  QVERIFY(Activate(&p.form1));
  WithModal([&] { QTest::keyClick(p.Field(0), Qt::Key_S, Qt::ControlModifier); },
            [&](QWidget* modal) {
              QVERIFY(qobject_cast<QFileDialog*>(modal) != nullptr);
              modal->close();
            });
  QCOMPARE(ReadBytes(dir + QStringLiteral("lobe.lobe")), before);
}

// Shows that the window stays responsive while a table is converted, and that the result belongs
// to the last input. Typing 285 passes through the shifts 2 and 28, and neither of their results
// may be the one that stays.
void WindowTest::liftDialogTakesKeysDuringALongConversion() {
  const QString dir = TestFolder("WindowTest");
  // A smooth roller lobe in 200,000 rows: long enough to convert that keys come in meanwhile.
  const QString path = dir + QStringLiteral("fine.txt");
  {
    // The block ends before the dialog starts, which closes the file and writes out what is still
    // buffered.
    QFile table(path);
    QVERIFY(table.open(QIODevice::WriteOnly));
    // Rows lie 360 / 200000 = 0.0018 degrees apart, which the four decimals written below still
    // tell apart.
    constexpr int Rows = 200000;
    QByteArray text = "Angle\tLift\n";
    for (int i = 0; i < Rows; ++i) {
      const double a = 360.0 * i / Rows;
      // Rises from 0 to a peak of 0.15 * 2 = 0.3 at 60 degrees and is back at 0 at 120. The slope
      // is zero at both ends, so the lobe joins the base circle without a corner.
      const double lift = a < 120 ? 0.15 * (1 - std::cos(a * 3.14159265358979 / 60)) : 0;
      text += QByteArray::number(a, 'f', 4) + '\t' + QByteArray::number(lift, 'f', 6) + '\n';
    }
    table.write(text);
  }
  Program p;
  ui::TLiftTableDialog dialog(&p.form1);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QTest::keyClicks(Child<QLineEdit>(dialog, "BaseEdit"), QStringLiteral("0.75"));
  // Index 1 is the roller in the list's order of knife, roller, flat face.
  Child<QComboBox>(dialog, "FollowerCombo")->setCurrentIndex(1);
  QTest::keyClicks(Child<QLineEdit>(dialog, "RollerEdit"), QStringLiteral("0.35"));
  // Set last and in one go, when the other fields are complete, so one conversion starts from the
  // full input instead of one for each character of the path.
  Child<QLineEdit>(dialog, "FileEdit")->setText(path);  // the conversion starts
  // Checked with no event loop in between, so the dialog must report itself busy as soon as the
  // text is set.
  QVERIFY(dialog.Busy());
  QVERIFY(Child<QLabel>(dialog, "BusyLabel")->isVisible());
  QVERIFY(!Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->isEnabled());
  // Keys typed meanwhile, through the event queue, into the shift field.
  Child<QLineEdit>(dialog, "ShiftEdit")->setFocus();
  // The typed digits replace the shift that is there instead of being added to it.
  Child<QLineEdit>(dialog, "ShiftEdit")->selectAll();
  for (const Qt::Key key : {Qt::Key_2, Qt::Key_8, Qt::Key_5}) {
    // For digits Qt's key code equals the character code, so the key converts straight into its
    // text.
    const QString text(QChar(static_cast<char16_t>(key)));
    // Posted, not sent: the event waits in the queue as a real key would, and the queue takes
    // ownership of it, which is why it is allocated with new.
    QCoreApplication::postEvent(Child<QLineEdit>(dialog, "ShiftEdit"),
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(Child<QLineEdit>(dialog, "ShiftEdit"),
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }
  // One pass over the queue must be enough to deliver all six events. If the conversion held up
  // this thread, they would not arrive until it was done.
  QCoreApplication::processEvents();
  QCOMPARE(Child<QLineEdit>(dialog, "ShiftEdit")->text(),
           QStringLiteral("285"));  // in order, all of them
  // Still busy after the keys have arrived, which proves that they came in during the conversion.
  // If this fails, the conversion was over first and the test has shown nothing about it.
  QVERIFY2(dialog.Busy(), "the keys waited for the conversion");
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 120000);
  QVERIFY(!Child<QLabel>(dialog, "BusyLabel")->isVisible());
  QVERIFY(Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->isEnabled());
  // The last request won: the distances are those of shift 285.
  std::vector<std::string> lines;
  // The expected distances come straight from the engine, for the same file, roller 0.35, base
  // 0.75 and shift 285, without the dialog.
  lw::ReadJobLines(path.toStdString(),
                   [&lines](std::string_view line) { lines.emplace_back(line); });
  const lw::LiftConversion want =
      lw::StationRadii(lw::ReadLiftTable(lines), {lw::FollowerKind::Roller, 0.35}, 0.75, 285);
  QVERIFY(dialog.Distances().has_value());
  QVERIFY(*dialog.Distances() == want.DistanceTexts);
}

// Three things that have a path but are no regular file, each troublesome in its own way: opening
// a FIFO for reading waits for a writer, a folder has no text to read, and /dev/zero has no end.
void WindowTest::liftDialogOpensOnlyRegularFiles_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("FIFO") << "fifo";
  QTest::newRow("folder") << "folder";
  QTest::newRow("character device") << "device";
}

// Types the path of such a thing into the dialog and expects a plain refusal within 10 seconds. A
// reader that opened the path first could hang there.
void WindowTest::liftDialogOpensOnlyRegularFiles() {
  QFETCH(QString, kind);
  const QString dir = TestFolder("WindowTest");
  QString path = dir + QStringLiteral("table");
  if (kind == QLatin1String("fifo")) {
    // mkfifo returns 0 on success; a failure ends the test here instead of letting it pass on a
    // path that does not exist.
    QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
  } else if (kind == QLatin1String("folder")) {
    QVERIFY(QDir().mkdir(path));
  } else {
    path = QStringLiteral("/dev/zero");
  }
  Program p;
  ui::TLiftTableDialog dialog(&p.form1);
  dialog.show();
  QTest::keyClicks(Child<QLineEdit>(dialog, "BaseEdit"), QStringLiteral("0.75"));
  Child<QLineEdit>(dialog, "FileEdit")->setFocus();
  // Typed key by key, so the dialog also sees each shorter path on the way. The message compared
  // below must name the full one.
  QTest::keyClicks(Child<QLineEdit>(dialog, "FileEdit"), path);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 10000);
  QCOMPARE(Child<QPlainTextEdit>(dialog, "WarningsMemo")->toPlainText(),
           QStringLiteral("Error: '%1' is not a regular file.").arg(path));
  QVERIFY(!Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->isEnabled());
  // A refused input must leave no distances behind that a caller could take over.
  QVERIFY(!dialog.Distances());
}

// Follows a user who picks the roller before giving its radius. That is an unfinished request, so
// the dialog asks for the radius; once it has one, it converts.
void WindowTest::liftDialogAsksForTheRollerBeforeComplaining() {
  Program p;
  ui::TLiftTableDialog dialog(&p.form1);
  dialog.show();
  QTest::keyClicks(Child<QLineEdit>(dialog, "FileEdit"),
                   Examples + QStringLiteral("lift-roller.txt"));
  QTest::keyClicks(Child<QLineEdit>(dialog, "BaseEdit"), QStringLiteral("0.75"));
  Child<QComboBox>(dialog, "FollowerCombo")->setFocus();
  QTest::keyClick(Child<QComboBox>(dialog, "FollowerCombo"),
                  Qt::Key_Down);  // roller, its radius not yet typed
  // Checked without waiting: the request has to appear at once, and no conversion may be started
  // for a roller without a radius.
  QCOMPARE(Child<QPlainTextEdit>(dialog, "WarningsMemo")->toPlainText(),
           QStringLiteral("Give the roller radius."));
  QVERIFY(!dialog.Busy());
  QTest::keyClicks(Child<QLineEdit>(dialog, "RollerEdit"), QStringLiteral("0.35"));
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 20000);
  QVERIFY(Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->isEnabled());
  // How far the station outline strays, against the check's tolerance, is said with the stations
  // chosen (a click on the round button), not with the design, which grinds the surface itself.
  QVERIFY(!Child<QPlainTextEdit>(dialog, "WarningsMemo")
               ->toPlainText()
               .contains(QStringLiteral("tolerance of 0.0005 in")));
  auto* stations = Child<QRadioButton>(dialog, "StationsRadio");
  // Clicks half a height in from the left, where the round button is drawn. The widget can be
  // wider than its label, and a click in the middle could then miss the part that reacts.
  QTest::mouseClick(stations, Qt::LeftButton, {},
                    QPoint(stations->height() / 2, stations->height() / 2));
  QVERIFY2(Child<QPlainTextEdit>(dialog, "WarningsMemo")
               ->toPlainText()
               .contains(QStringLiteral("tolerance of 0.0005 in")),
           qPrintable(Child<QPlainTextEdit>(dialog, "WarningsMemo")->toPlainText()));
}

// The first two rows are one cam in two units: 0.1 and 0.75 in are 2.54 and 19.05 mm, and the
// tolerance of 0.0005 in is 0.0127 mm. The largest radius is the sum, 0.850 in or 21.590 mm. In
// the third row 19.05 - 30 is below zero, past the centre, so the dialog must refuse it.
void WindowTest::liftDialogSpeaksTheJobsUnit_data() {
  QTest::addColumn<bool>("metric");
  QTest::addColumn<QString>("lift");     // at every row of the table
  QTest::addColumn<QString>("base");     // the base circle radius typed
  QTest::addColumn<QString>("unit");     // as the captions name it
  QTest::addColumn<QString>("said");     // in the warnings (or the refusal) shown
  QTest::addColumn<QString>("outline");  // the caption under the outline; empty: refused
  QTest::newRow("inch job") << false << "0.1"
                            << "0.75"
                            << "inches" << QStringLiteral("tolerance of 0.0005 in")
                            << QStringLiteral("outline, largest radius 0.850 in");
  QTest::newRow("millimetre job") << true << "2.54"
                                  << "19.05"
                                  << "mm" << QStringLiteral("tolerance of 0.0127 mm")
                                  << QStringLiteral("outline, largest radius 21.590 mm");
  QTest::newRow("millimetre lift past the centre")
      << true << "-30"
      << "19.05"
      << "mm" << QStringLiteral("its lift of -30 mm on a base circle radius of 19.05 mm")
      << QString();
}

// Program > Millimetres, then File > Import Lift Table by keys: a knife on a constant lift makes a
// circle of base + lift, read, captioned, warned of and filled in the job's unit.
void WindowTest::liftDialogSpeaksTheJobsUnit() {
  QFETCH(bool, metric);
  QFETCH(QString, lift);
  QFETCH(QString, base);
  QFETCH(QString, unit);
  QFETCH(QString, said);
  QFETCH(QString, outline);
  const QString path = TestFolder("WindowTest") + QStringLiteral("constant.txt");
  {
    QFile table(path);
    QVERIFY(table.open(QIODevice::WriteOnly));
    QByteArray text = "Angle\tLift\n";
    // 36 rows, one every 10 degrees, all with the same lift.
    for (int a = 0; a < 360; a += 10) text += QByteArray::number(a) + '\t' + lift.toUtf8() + '\n';
    table.write(text);
  }
  Program p;
  QVERIFY(Activate(&p.form1));
  if (metric) uitest::ToggleMillimetres(p);
  QCOMPARE(Child<QAction>(p.form1, "MillimetresAction")->isChecked(), metric);
  // Everything from here to the two flags is filled in the callback and judged after the dialog
  // has closed, so a wrong caption cannot leave the dialog open.
  QStringList captions;
  QString unitCaption;
  QString outlineCaption;
  QString warnings;
  bool okEnabled = false;
  bool converted = false;
  WithModal(
      [&] {
        QVERIFY(Activate(&p.form1));
        QTest::keyClick(&p.form1, Qt::Key_F, Qt::AltModifier);
        // Alt+F opens the menu as a popup, and the next key has to go to that popup and not to the
        // form.
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY2(popup != nullptr, "Alt+F opened no menu");
        QTest::keyClick(popup, Qt::Key_I);
      },
      [&](QWidget* modal) {
        auto* dialog = dynamic_cast<ui::TLiftTableDialog*>(modal);
        // If some other window came up, it is closed so that the action can return; the check of
        // converted then fails the test.
        if (dialog == nullptr) {
          if (modal != nullptr) modal->close();
          return;
        }
        if (const auto* form = dialog->findChild<QFormLayout*>()) {
          for (int row = 0; row < form->rowCount(); ++row) {
            if (const auto* label =
                    qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())) {
              // Hidden labels are left out, so the list compared below holds what the user sees,
              // in the order of the form's rows.
              if (label->isVisible()) captions << label->text();
            }
          }
        }
        QTest::keyClicks(Child<QLineEdit>(*dialog, "FileEdit"), path);
        QTest::keyClicks(Child<QLineEdit>(*dialog, "BaseEdit"), base);
        converted = QTest::qWaitFor([dialog] { return !dialog->Busy(); }, 20000);
        unitCaption = Child<ui::TLiftPlot>(*dialog, "LiftPlot")->UnitCaption();
        outlineCaption = Child<ui::TLiftPlot>(*dialog, "LiftPlot")->OutlineCaption();
        QPushButton* ok = Child<QDialogButtonBox>(*dialog, "Buttons")->button(QDialogButtonBox::Ok);
        okEnabled = ok->isEnabled();
        // The refused row ends here: the warning is kept and the dialog left by reject, since a
        // disabled OK could not close it.
        if (!okEnabled) {
          warnings = Child<QPlainTextEdit>(*dialog, "WarningsMemo")->toPlainText();
          dialog->reject();
          return;
        }
        // The 82 station radii: the warning of how far their outline strays shows with them.
        auto* stations = Child<QRadioButton>(*dialog, "StationsRadio");
        QTest::mouseClick(stations, Qt::LeftButton, {},
                          QPoint(stations->height() / 2, stations->height() / 2));
        warnings = Child<QPlainTextEdit>(*dialog, "WarningsMemo")->toPlainText();
        QTest::mouseClick(ok, Qt::LeftButton);
      });
  QVERIFY(converted);
  // An inch job's captions as they always were.
  QCOMPARE(
      captions,
      QStringList({QStringLiteral("Lift &table (angle, tab, lift in %1):").arg(unit),
                   QStringLiteral("B&ase circle radius (%1):").arg(unit),
                   QStringLiteral("&Follower:"), QStringLiteral("&Roller radius (%1):").arg(unit),
                   QStringLiteral("&Shift (degrees added to the table's angles):")}));
  QCOMPARE(unitCaption, metric ? QStringLiteral("(mm)") : QStringLiteral("(in)"));
  QVERIFY2(warnings.contains(said), qPrintable(warnings));
  QCOMPARE(outlineCaption, outline);
  // An empty outline in the row stands for a refusal, so OK must be enabled exactly when an
  // outline is expected.
  QCOMPARE(okEnabled, !outline.isEmpty());
  if (outline.isEmpty()) {
    QCOMPARE(p.Field(0)->text(), QString());  // nothing filled in
    return;
  }
  // Every station at base + lift, in the job's unit, to the 6 decimals written.
  const double radius = base.toDouble() + lift.toDouble();
  // Goes through the stations by index, not by angle, and so covers all StationCount of them.
  for (int k = 0; k < static_cast<int>(lw::StationCount); ++k) {
    const QString shown = Station(p.form1, static_cast<std::size_t>(k))->text();
    QVERIFY2(std::fabs(shown.toDouble() - radius) <= 0.5e-6, qPrintable(shown));
  }
}

void WindowTest::liftDialogChoosesEachFollowerByKey_data() {
  QTest::addColumn<int>("downs");         // Down keys from the first follower
  QTest::addColumn<QString>("caption");   // as the list shows it
  QTest::addColumn<QString>("follower");  // as the design's job file keeps it
  QTest::addColumn<bool>("radius");       // whether the roller radius field takes one
  QTest::newRow("knife") << 0 << "Knife edge (a point)"
                         << "knife" << false;
  QTest::newRow("roller") << 1 << "Roller"
                          << "roller:0.35" << true;
  QTest::newRow("flat face") << 2 << "Flat face"
                             << "flat" << false;
}

// Chooses the follower with Down keys and compares four views of the choice: the list's text, the
// job file's text, the state of the radius field and the selected kind.
void WindowTest::liftDialogChoosesEachFollowerByKey() {
  QFETCH(int, downs);
  QFETCH(QString, caption);
  QFETCH(QString, follower);
  QFETCH(bool, radius);
  Program p;
  ui::TLiftTableDialog dialog(&p.form1);
  dialog.show();
  QStringList captions;
  for (int i = 0; i < Child<QComboBox>(dialog, "FollowerCombo")->count(); ++i) {
    captions << Child<QComboBox>(dialog, "FollowerCombo")->itemText(i);
  }
  QCOMPARE(captions, QStringList({"Knife edge (a point)", "Roller", "Flat face"}));
  // Ties the list to the engine's table of followers: a kind added to one and not to the other
  // fails here.
  QCOMPARE(static_cast<std::size_t>(captions.size()), lw::FollowerRules().size());
  // Set for every row, even for the followers without a roller. Their job text must then still be
  // plain "knife" or "flat", with no radius in it.
  Child<QLineEdit>(dialog, "RollerEdit")->setText(QStringLiteral("0.35"));
  Child<QComboBox>(dialog, "FollowerCombo")->setFocus();
  for (int i = 0; i < downs; ++i)
    QTest::keyClick(Child<QComboBox>(dialog, "FollowerCombo"), Qt::Key_Down);
  QCOMPARE(Child<QComboBox>(dialog, "FollowerCombo")->currentText(), caption);
  QCOMPARE(QString::fromStdString(dialog.DesignTexts().Follower), follower);
  QCOMPARE(Child<QLineEdit>(dialog, "RollerEdit")->isEnabled(), radius);
  // Reads the expected text back through the job file's own reader, so what the dialog writes also
  // leads back to the kind selected in it.
  const lw::Follower read = lw::ReadFollower(follower.toStdString());
  QCOMPARE(read.Kind, dialog.SelectedFollower());
}

// The pasted column is either an example's file name or the rows themselves. In the stray rows, 0
// is a station's angle while 18 and 342.5 are not, which gives 1 loaded and 2 skipped; the heading
// line is not counted among the skipped.
void WindowTest::loadNoteSaysWhatWasLoadedAndSkipped_data() {
  QTest::addColumn<QString>("pasted");    // a file of the examples, or rows
  QTest::addColumn<QString>("wheel");     // the wheel field afterwards ("5" before)
  QTest::addColumn<QStringList>("note");  // parts the note holds, in order
  QTest::addColumn<bool>("hint");         // whether it points to Import Lift Table
  QTest::newRow("a job file") << "engine-lobe.lobe"
                              << "5.5"
                              << QStringList{"Loaded 82 of 82 stations, the wheel and the factor."}
                              << false;
  QTest::newRow("a lift table") << "lift-roller.txt"
                                << "5"
                                << QStringList{"Loaded 82 of 82 stations.",
                                               "rows at no station's "
                                               "angle were skipped."}
                                << true;
  QTest::newRow("two stray rows") << "0\t1\n18\t1\n342.5\t1\nAngle\tDistance" << "5"
                                  << QStringList{"Loaded 1 of 82 stations. 2 rows at no "
                                                 "station's angle were skipped."}
                                  << false;
  QTest::newRow("only the wheel") << "Wheel diameter\t4.5" << "4.5"
                                  << QStringList{"No row names a station; nothing was loaded, "
                                                 "the wheel."}
                                  << false;
}

void WindowTest::loadNoteSaysWhatWasLoadedAndSkipped() {
  QFETCH(QString, pasted);
  QFETCH(QString, wheel);
  QFETCH(QStringList, note);
  QFETCH(bool, hint);
  // A tab tells the two apart: rows contain one, the file names do not.
  if (!pasted.contains(QLatin1Char('\t'))) {
    pasted = QString::fromUtf8(ReadBytes(Examples + pasted));
  }
  Program p;
  // Gives the job unsaved content that differs from what is pasted, so the question about changes
  // has to come and an overwritten wheel can be recognised.
  p.FillJob(QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("0.9"));
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(pasted);
  Child<ui::TButton>(p.form1, "LoadDistancesButton")->setFocus();
  const auto seen = AnswerModals(
      [&] { QTest::keyClick(Child<ui::TButton>(p.form1, "LoadDistancesButton"), Qt::Key_Space); });
  // A pasted table is offered to the import first (answered: load the station rows only); the
  // typed fields are overwritten only after the question about unsaved changes.
  QCOMPARE(seen.size(), std::size_t{hint ? 2U : 1U});
  if (hint) QCOMPARE(seen.front().title, QStringLiteral("Load Distances"));
  QVERIFY2(seen.back().text.startsWith(QStringLiteral("The job Untitled has changed.")),
           qPrintable(seen.back().text));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), wheel);
  const QLabel* label = Child<QLabel>(p.form1, "LoadNoteLabel");
  const QString text = label->text();
  // Each search starts behind the part found before, so the parts must stand in the given order
  // and may not overlap.
  qsizetype from = 0;
  for (const QString& part : note) {
    const qsizetype at = text.indexOf(part, from);
    QVERIFY2(at >= 0, qPrintable(text));
    from = at + part.size();
  }
  QCOMPARE(text.contains(QStringLiteral("Import Lift Table")), hint);
  // The whole note shows in its place, beside the station fields and above nothing else.
  QVERIFY(label->isVisible());
  // Asks how high the wrapped text would be at the label's present width; if that exceeds the
  // label's height, the end of the note is cut off.
  QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(text));
  for (const ui::TLabeledEdit* edit : Stations(p.form1)) {
    QVERIFY(!label->geometry().intersects(edit->geometry()));
  }
}

// Opening succeeds, as the rows at station angles can be used, but the user is told in one message
// that others were skipped and where such a table belongs.
void WindowTest::openingALiftTableAsAJobSaysSo() {
  Program p;
  const auto seen =
      AnswerModals([&] { QVERIFY(p.form1.OpenJob(Examples + QStringLiteral("lift-roller.txt"))); });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY2(seen[0].text.contains(QStringLiteral("rows at no station's angle were skipped")),
           qPrintable(seen[0].text));
  QVERIFY(seen[0].text.contains(QStringLiteral("File > Import Lift Table")));
}

// Runs three jobs through one results window, out, in and out again, because a label that is used
// again could keep the colour, font or size of the run before.
void WindowTest::verdictIsOneLineInTheWindowsFont() {
  Program p;
  const QLabel* label = Child<QLabel>(p.resultForm, "CheckVerdictLabel");
  // Out, in, out again: every run in the window's font, on one line that shows whole.
  const QString jobs[] = {QStringLiteral("concave-flank.lobe"),
                          QStringLiteral("circle-radius-1.lobe"),
                          QStringLiteral("concave-flank.lobe")};
  for (const QString& job : jobs) {
    QVERIFY(p.form1.OpenJob(Examples + job));
    QVERIFY(Activate(&p.form1));
    QString text;
    QColor colour;
    AnswerModals([&] { QTest::keyClick(p.Field(0), Qt::Key_G, Qt::ControlModifier); },
                 [&](QWidget* modal) {
                   if (modal != &p.resultForm) return;
                   // Read while the window is open: afterwards the label is no longer visible and
                   // that check could not be made.
                   text = label->text();
                   colour = label->palette().color(QPalette::WindowText);
                   QVERIFY(label->isVisible());
                 });
    const bool within = job.startsWith(QStringLiteral("circle"));
    QVERIFY2(text.startsWith(within ? QStringLiteral("Within 0.0005 in")
                                    : QStringLiteral("Out of tolerance: ")),
             qPrintable(text));
    QVERIFY2(!text.contains(QLatin1Char('\n')), qPrintable(text));
    // The width of the text set on one line must fit into the label, otherwise its end would not
    // show.
    QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->width(), qPrintable(text));
    QVERIFY(label->fontMetrics().height() <= label->height());
    QCOMPARE(label->font().pixelSize(), p.resultForm.font().pixelSize());
    QCOMPARE(label->font().stretch(), p.resultForm.font().stretch());
    // With no style sheet, the palette colour read above is the one the label is drawn with.
    QVERIFY(label->styleSheet().isEmpty());
    // Compares the green and red parts instead of one exact colour, so the shade may change as
    // long as it still reads as green or red.
    QVERIFY(within ? colour.green() > colour.red() : colour.red() > colour.green());
  }
}

// Runs the same job twice, once in the engine for the expected points and once through the
// windows. The report, the plot and the two copy buttons of the check window are then held against
// that.
void WindowTest::checkWindowReadsAsAPage() {
  Program p;
  const QString path = Examples + QStringLiteral("concave-flank.lobe");
  QVERIFY(p.form1.OpenJob(path));
  const lw::JobFile file = lw::ReadJobFile(path.toStdString());
  lw::CamJob job;
  job.WheelDiameterText = file.WheelDiameterText.value_or("");
  job.ScaleDownFactorText = file.ScaleDownFactorText.value_or("");
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    // A station the file leaves out becomes an empty text, the same as an empty field in the
    // window.
    job.DistanceTexts[k] = file.DistanceTexts[k].value_or("");
  }
  const lw::CheckReport expected = lw::Run(lw::StationRequest(job, '.')).Check;
  // Without a hollow in this job, the checks of the report's wording about hollows further down
  // would have nothing to look at.
  QVERIFY(!expected.Concave.empty());
  QString report;
  QString copied;
  QString json;
  bool closed = false;
  bool inside = true;
  AnswerModals(
      [&] { QTest::keyClick(p.Field(0), Qt::Key_G, Qt::ControlModifier); },
      [&](QWidget* modal) {
        if (modal != &p.resultForm) return;
        QVERIFY(Activate(&p.resultForm));
        auto* check = Child<ui::TCheckForm>(p.resultForm, "CheckForm");
        WithModal(
            [&] {
              QTest::keyClick(Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo"), Qt::Key_C,
                              Qt::AltModifier);
            },
            [&](QWidget*) {
              report = Child<QPlainTextEdit>(*check, "ReportMemo")->toPlainText();
              // Every point inside the frame, the extremes with room to spare.
              const QRectF area = Child<ui::TDeviationPlot>(*check, "DeviationPlot")->PlotArea();
              // A tenth of the half height: in a plot area 200 pixels high, points must keep 10
              // pixels from the upper and lower edge.
              const double room = area.height() / 2 * 0.1;
              for (const lw::PointDeviation& point : expected.Points) {
                // Points that were not ground have no place in the plot that could be checked.
                if (!point.Ground) continue;
                const QPointF at = Child<ui::TDeviationPlot>(*check, "DeviationPlot")
                                       ->Place(point.StationDegrees, point.Deviation);
                // Collected into one flag instead of checked here, since a failed check would
                // leave the callback before the window is closed. y grows downwards, so the upper
                // edge is the smaller value.
                inside = inside && at.y() >= area.top() + room && at.y() <= area.bottom() - room &&
                         at.x() >= area.left() && at.x() <= area.right();
              }
              QTest::mouseClick(Child<QPushButton>(*check, "CopyButton"), Qt::LeftButton);
              // Read before the second button is clicked, which replaces the clipboard's content.
              copied = QApplication::clipboard()->text();
              QTest::mouseClick(Child<QPushButton>(*check, "CopyJsonButton"), Qt::LeftButton);
              json = QApplication::clipboard()->text();
              QTest::mouseClick(Child<QPushButton>(*check, "CloseButton"), Qt::LeftButton);
              closed = !check->isVisible();
            });
      });
  QVERIFY(inside);
  QVERIFY(closed);
  QCOMPARE(copied, report);
  QVERIFY2(json.startsWith(QStringLiteral("{\"max_left_in\": ")), qPrintable(json));
  QVERIFY2(report.startsWith(QStringLiteral("Out of tolerance (0.0005 in).")), qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("Hollows tighter than the wheel")), qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral(", wheel radius 3.000 in \u2014 ")), qPrintable(report));
  QVERIFY(!report.contains(QLatin1Char('{')));  // words, not JSON
  // A hollow of one station says "at", never "from A to A".
  const QRegularExpression same(QStringLiteral("from (\\S+) to \\1 Degrees"));
  // The pattern's \1 repeats the first angle, so "from 90 to 90 Degrees" matches and fails the
  // test, while "from 90 to 95 Degrees" does not.
  QVERIFY2(!same.match(report).hasMatch(), qPrintable(report));
}

// Edits the listing by hand and follows what the results window makes of it: the mark, the new
// verdict, the question before saving, the complaint about a bad line, then Revert, and Undo of
// the Revert. The callback gathers all of it in seen, and the checks come after the window has
// closed.
void WindowTest::editedListingIsMarkedCheckedAndAskedAbout() {
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  struct Seen {
    // The flags that must end up false start as true, and those that must end up true start as
    // false, apart from saveDialogOpened. A callback that did not run therefore cannot pass.
    bool markedBefore = true;
    QString generated;
    bool marked = false;
    QString verdictEdited;
    QString verdictNotAListing;
    QString question;
    bool saveDialogOpened = false;
    bool markedAfterRevert = true;
    QString verdictReverted;
    QString textReverted;
    QString textUndone;
  } seen;
  AnswerModals([&] { QTest::keyClick(p.Field(0), Qt::Key_G, Qt::ControlModifier); },
               [&](QWidget* modal) {
                 if (modal != &p.resultForm) return;
                 QVERIFY(Activate(&p.resultForm));
                 ui::TResultForm& r = p.resultForm;
                 auto* memo = Child<ui::TMemo>(r, "GrinderOutputMemo");
                 seen.markedBefore = Child<QLabel>(r, "EditedLabel")->isVisible();
                 seen.generated = memo->toPlainText();
                 // Two stray keys in the first line's height, "Y0.0000" made "Y-0.30000": the
                 // wheel cuts 0.3 in into the cam at that line.
                 QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
                 const qsizetype y = seen.generated.section(QLatin1Char('\n'), 0, 0).indexOf('Y');
                 // Takes y + 1 steps from the start of the line, which puts the cursor just behind
                 // the Y. The minus gives Y-0.0000, two steps pass "0." and the 3 makes it
                 // Y-0.30000.
                 for (qsizetype k = 0; k <= y; ++k) QTest::keyClick(memo, Qt::Key_Right);
                 QTest::keyClicks(memo, QStringLiteral("-"));
                 QTest::keyClick(memo, Qt::Key_Right);
                 QTest::keyClick(memo, Qt::Key_Right);
                 QTest::keyClicks(memo, QStringLiteral("3"));
                 seen.marked = Child<QLabel>(r, "EditedLabel")->isVisible() &&
                               Child<ui::TButton>(r, "RevertButton")->isVisible();
                 // The new verdict comes some time after the last key, so events are left to run
                 // for 600 ms before it is read.
                 QTest::qWait(600);
                 seen.verdictEdited = Child<QLabel>(r, "CheckVerdictLabel")->text();
                 // Save G-code asks first; Cancel saves nothing.
                 WithModal([&] { QTest::keyClick(memo, Qt::Key_G, Qt::AltModifier); },
                           [&](QWidget* box) {
                             // If something other than a message box came up, its title is kept
                             // instead, so the failure message tells which window it was.
                             seen.question = qobject_cast<QMessageBox*>(box) != nullptr
                                                 ? qobject_cast<QMessageBox*>(box)->text()
                                                 : box->windowTitle();
                             QTest::keyClick(box, Qt::Key_Escape);
                           });
                 // Gives a file dialog the time to open, if the cancelled question were followed
                 // by one after all.
                 QTest::qWait(200);
                 seen.saveDialogOpened =
                     qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
                 // A line that is no listing line is named.
                 QTest::keyClick(memo, Qt::Key_End);
                 QTest::keyClicks(memo, QStringLiteral("x"));
                 QTest::qWait(600);
                 // The tooltip is read here and not the label's text, since it is where the
                 // refused line is quoted.
                 seen.verdictNotAListing = Child<QLabel>(r, "CheckVerdictLabel")->toolTip();
                 QTest::mouseClick(Child<ui::TButton>(r, "RevertButton"), Qt::LeftButton);
                 seen.markedAfterRevert = Child<QLabel>(r, "EditedLabel")->isVisible();
                 seen.textReverted = memo->toPlainText();
                 QTest::qWait(600);
                 seen.verdictReverted = Child<QLabel>(r, "CheckVerdictLabel")->text();
                 // A single Ctrl+Z has to bring the edits back, so Revert must be one step in the
                 // undo history and must not clear it.
                 QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
                 seen.textUndone = memo->toPlainText();
               });
  QVERIFY(!seen.markedBefore);
  QVERIFY(seen.marked);
  QVERIFY2(seen.verdictEdited.startsWith(QStringLiteral("Out of tolerance: ")),
           qPrintable(seen.verdictEdited));
  QVERIFY2(seen.question.contains(QStringLiteral("edited by hand")), qPrintable(seen.question));
  QVERIFY(!seen.saveDialogOpened);
  // Rebuilds the edited first line from the generated one with the same changes the keys made,
  // first the height and then the stray x at the end.
  QString badLine = seen.generated.section(QLatin1Char('\n'), 0, 0);
  QCOMPARE(badLine.section(QLatin1Char(' '), 1), QStringLiteral("Y0.0000"));  // the fixture's
  badLine.replace(QStringLiteral("Y0.0000"), QStringLiteral("Y-0.30000"));
  badLine += QLatin1Char('x');
  // The line must be quoted in full, between the quotes, so that the user can find it in the
  // listing.
  QVERIFY2(seen.verdictNotAListing.contains(QLatin1Char('\'') + badLine + QLatin1Char('\'')),
           qPrintable(seen.verdictNotAListing));
  QCOMPARE(seen.textReverted, seen.generated);
  QVERIFY(!seen.markedAfterRevert);
  QVERIFY2(seen.verdictReverted.startsWith(QStringLiteral("Within 0.0005 in")),
           qPrintable(seen.verdictReverted));
  QCOMPARE(seen.textUndone.section(QLatin1Char('\n'), 0, 0), badLine);  // Undo takes it back
}

#include "WindowTest.moc"

// Enlarges the window from 392 by 523 plus the menu to 700 by 900 and back. The expected values
// are the first positions plus the growth, so they show which control takes the room and which
// just moves.
void WindowTest::mainWindowLaysOutWithItsSize() {
  Program p;
  ui::TForm1& f = p.form1;
  const int menu = Child<QMenuBar>(f, "MenuBar")->height();
  auto* box = Child<QScrollArea>(f, "ScrollBox");
  auto* button = Child<ui::TButton>(f, "ProcessButton");
  auto* bar = Child<QProgressBar>(f, "ProgressBar");
  const int shownBefore = box->viewport()->height();
  // Larger: the station box takes the room, the button and the bar stay at the foot, nothing
  // scrolls.
  f.resize(700, 900);
  QTRY_COMPARE(f.size(), QSize(700, 900));
  QVERIFY(!Child<QScrollArea>(f, "ClientBox")->verticalScrollBar()->isVisible());
  // The whole extra height goes to the station box: with a menu of 22 that is 900 - 545 = 355
  // pixels.
  QCOMPARE(box->viewport()->height(), shownBefore + 900 - (menu + 523));
  // The bar ends at 504 + 16 = 520 of 523, so 3 pixels are left below it. QRect's bottom() is the
  // last row inside the rectangle, hence the further 1: 900 - 1 - 3 = 896.
  QCOMPARE(InWindow(*bar).bottom(), 900 - 1 - (523 - 520));
  // The bar takes all of the extra width: 381 + 308 = 689.
  QCOMPARE(InWindow(*bar).width(), 381 + 700 - 392);
  QVERIFY(InWindow(*button).bottom() < InWindow(*bar).top());
  QVERIFY(InWindow(*box).bottom() < InWindow(*button).top());
  QCOMPARE(InWindow(*button).left(), 105 + (700 - 392) / 2);  // still centred under the box
  // Back at its first size, every control where it always was.
  f.resize(392, menu + 523);
  QTRY_COMPARE(InWindow(*button), QRect(105, 472 + menu, 160, 25));
  QCOMPARE(InWindow(*bar), QRect(4, 504 + menu, 381, 16));
  // geometry() is relative to the parent and not to the window, so the menu's height is not added
  // here.
  QCOMPARE(box->geometry(), QRect(4, 2, 383, 460));
}

// Enlarges the open results window by 300 by 200 and reads the places of its controls before it
// closes. The sums below keep the first size and the growth apart, as in 494 + 200.
void WindowTest::resultsWindowGrowsItsListingAndDiagram() {
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  QRect memo;
  QRect box;
  QRect save;
  QRect verdict;
  bool modal = false;
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget* results) {
                 modal = results->isModal();
                 results->resize(542 + 300, 523 + 200);
                 // Lets the resize and the layout that follows it happen before the places are
                 // read.
                 QTest::qWait(20);
                 memo = Child<ui::TMemo>(*results, "GrinderOutputMemo")->geometry();
                 box = Child<QScrollArea>(*results, "CamShapeScrollBox")->geometry();
                 save = Child<ui::TButton>(*results, "SaveGcodeButton")->geometry();
                 verdict = Child<QLabel>(*results, "CheckVerdictLabel")->geometry();
               });
  QVERIFY(modal);
  QCOMPARE(memo.height(), 494 + 200);
  // The listing takes a third of the extra width, 100 of 300, and the diagram the other 200. With
  // 200 more in height as well, the diagram's box stays square.
  QCOMPARE(memo.width(), 200 + 100);
  QCOMPARE(box.size(), QSize(304 + 200, 304 + 200));
  // right() is the last column inside the rectangle, so the next free one is right() + 1, and the
  // gap of 20 is counted from there.
  QCOMPARE(box.left(), memo.right() + 1 + 20);  // the gap between them kept
  QVERIFY(save.top() > box.bottom() && save.bottom() < 523 + 200);
  QVERIFY(verdict.top() > save.bottom() && verdict.bottom() < 523 + 200);
}

// Called from main, which has created the application by then and has taken the class name out of
// the arguments; Qt Test would read that name as a test function to run. The result is the number
// of failures, which main adds up over the classes.
int RunWindowTest(int argc, char** argv) {
  WindowTest test;
  return QTest::qExec(&test, argc, argv);
}
