// SPDX-License-Identifier: GPL-3.0-or-later
// The generate command end to end, and the results window with its diagram.
#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <malloc.h>

#include "UiHarness.h"
#include "engine/Diagram.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Companion;
using uitest::Program;
using uitest::SeenModal;

namespace {

// Presses the generate button of the main window on prepared jobs and checks what the user is left
// with: message boxes, listings, progress bar, cursor and diagram. A case builds its own Program,
// fills its fields, and starts the request inside AnswerModals, which returns the modals that
// opened and can hand an open one to a callback. Expected listings come from files, from a run of
// the companion or from an earlier request in the same Program. To act in the middle of a request,
// a case sets up a FromEventQueue callback before the press, and that callback waits for
// RequestRunning().
QString ReadText(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as an empty string, so a comparison with a listing, which
  // ends in at least a newline, fails rather than stopping the run.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Both folders keep their trailing slash, because the cases append a bare file name to them.
const QString Examples = QString::fromStdString(lw::test::SourceDir() + "/examples/");
const QString Data = QString::fromStdString(lw::test::SourceDir() + "/tests/data/");

// Counts the pixels that are exactly opaque black. A grey pixel from smoothed drawing would not
// count, so the diagram cases also notice a change from hard single pixels to blended ones.
int BlackPixels(const QImage& image) {
  int black = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) black += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
  }
  return black;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data is not a
// case but supplies the rows for the slot of the same name. Window state does not pass from one
// case to the next, since each case creates its own Program, but the clipboard is shared by the
// whole process.
class GenerateTest : public QObject {
  Q_OBJECT

 private slots:
  void invalidJobShowsItsMessageAndChangesNothing_data();
  void invalidJobShowsItsMessageAndChangesNothing();
  void unreachableOutlineWritesNoListing();
  void requestShowsProgressCursorAndResults();
  void listingsMatchTheCompanion();
  void windowAndCompanionWriteTheSameListings_data();
  void windowAndCompanionWriteTheSameListings();
  void blankDistanceEndsWithTheListIndexFailure();
  void outputFormatSwitchesAndReopensOnGrinder();
  void typingDuringTheSweepLeavesTheRequestAlone();
  void closeDuringTheSweepWaitsForTheRequest();
  void diagramSetsOnePixelPerPoint();
  void allZeroJobDrawsAWhiteImage();
  void copiedListingEndsEveryLineWithCrLf();
  void manyRequestsLeaveMemoryFlat();
  void resultsShowTheGroundCheck_data();
  void resultsShowTheGroundCheck();
};

void GenerateTest::invalidJobShowsItsMessageAndChangesNothing_data() {
  QTest::addColumn<QString>("wheel");
  QTest::addColumn<QString>("factor");
  QTest::addColumn<int>("angle");  // the station whose field gets `text` instead of "1"; -1: none
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  const QString wheel = QStringLiteral("The wheel diameter must be between 4 and 6.");
  const QString missing = QStringLiteral("One of the distances is missing.");
  // Just below the lower limit of 4, with the rest of the job valid, so the wheel alone can cause
  // the refusal.
  QTest::newRow("wheel 3.9") << "3.9"
                             << "1" << -1 << "" << wheel;
  QTest::newRow("factor 0") << "5"
                            << "0" << -1 << ""
                            << "The scale down factor must be greater than 0.";
  // The three rows with an empty field, at 0, 358 and 125 degrees, expect one and the same text,
  // which does not name the angle. The rows for malformed and negative text do name it.
  QTest::newRow("empty at 0") << "5"
                              << "1" << 0 << "" << missing;
  QTest::newRow("empty at 358") << "5"
                                << "1" << 358 << "" << missing;
  QTest::newRow("empty at 125") << "5"
                                << "1" << 125 << "" << missing;
  // Three faults at once: wheel "abc", factor 0 and an empty field at 20 degrees. One message is
  // expected, the wheel's, which fixes the order of the checks. It also shows that a wheel that is
  // not a number gets the range message.
  QTest::newRow("wheel before the rest") << "abc"
                                         << "0" << 20 << "" << wheel;
  // A number followed by a unit is refused as a whole; the leading 0.65 is not taken.
  QTest::newRow("not a number") << "5"
                                << "1" << 25 << "0.65in"
                                << "The distance at 25 Degrees is not a number.";
  QTest::newRow("negative") << "5"
                            << "1" << 30 << "-0.9010"
                            << "The distance at 30 Degrees must not be negative.";
  // The text holds an exact point count, so a change in how the outline is divided into points
  // shows up in this row.
  QTest::newRow("too large") << "5"
                             << "1" << 90 << "1e6"
                             << "The cam outline would have 400000859 points; at most 250000 can "
                                "be ground. Check the distances and the scale down factor.";
}

// Makes one good request, spoils the job as the row says, and requests again. The listings,
// outline and field texts recorded before the second press must be the same after it. Without the
// good request, empty listings would be compared with empty ones and prove little.
void GenerateTest::invalidJobShowsItsMessageAndChangesNothing() {
  QFETCH(QString, wheel);
  QFETCH(QString, factor);
  QFETCH(int, angle);
  QFETCH(QString, text);
  QFETCH(QString, message);
  Program p;
  p.FillJob("5", "1", "1");
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });  // one good request first
  const QStringList listings = p.GrinderLines();
  // This is a copy, since auto drops a reference; it keeps the good outline even if the second
  // request replaces the one in the form.
  const auto points = p.form1.CamProfile->Points;
  // Filling comes first because it writes the distance fields too; the single bad text has to be
  // put in afterwards or it would be overwritten.
  p.FillJob(wheel, factor, "1");
  if (angle >= 0) p.Field(angle)->setText(text);
  // Taken after the bad text is in place, so the refusal must leave even the wrong entry as the
  // user typed it. Both lists walk findChildren in the same order, which lets them be compared
  // item by item.
  QStringList fields;
  for (const QLineEdit* edit : p.form1.findChildren<QLineEdit*>()) fields << edit->text();
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].title, QStringLiteral("Error"));
  QCOMPARE(seen[0].icon, QMessageBox::NoIcon);
  QCOMPARE(seen[0].text, message);
  // The refusal leaves the bar as Back from the good request left it: empty.
  QCOMPARE(Child<QProgressBar>(p.form1, "ProgressBar")->value(), 0);
  QVERIFY(p.form1.CamProfile->Points == points);
  QCOMPARE(p.GrinderLines(), listings);
  QCOMPARE(ui::CurrentScreenCursor(), ui::ScreenCursor::Default);
  QStringList after;
  for (const QLineEdit* edit : p.form1.findChildren<QLineEdit*>()) after << edit->text();
  QCOMPARE(after, fields);
  // The button must work again after a refusal, or the user could not correct the field and retry.
  QVERIFY(Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled());
}

// Refuses a job for its size and checks that the listings of the request before it stay in both
// memos, grinder and spreadsheet.
void GenerateTest::unreachableOutlineWritesNoListing() {
  Program p;
  p.FillJob("5", "1", "1");
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  const QStringList grinder = p.GrinderLines();
  const QStringList excel = p.ExcelLines();
  // The points would lie farther apart than the wheel is wide, on a cam 1000 in across its
  // radius: refused for its size before the sweep, naming the factor.
  p.FillJob("5", "0.001", "1");
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].title, QStringLiteral("Error"));
  // The factor divides the distances: 1 / 0.001 gives the 1000.0 in of the message, far over the
  // 30.0 in limit.
  QCOMPARE(seen[0].text, QStringLiteral("The scale down factor makes the cam reach 1000.0 in from "
                                        "its centre; at most 30.0 in can be ground."));
  QCOMPARE(p.GrinderLines(), grinder);
  QCOMPARE(p.ExcelLines(), excel);
  QCOMPARE(ui::CurrentScreenCursor(), ui::ScreenCursor::Default);
  QVERIFY(Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled());
}

// Watches a second request from the inside: the value changes of the bar with the cursor at that
// moment, then the state while the results window is open, then the state after it has closed.
void GenerateTest::requestShowsProgressCursorAndResults() {
  Program p;
  p.FillJob("5", "1", "1");
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  std::vector<int> positions;
  std::vector<ui::ScreenCursor> cursors;
  // Connected after the first request has ended, so the recorded values belong to the second one
  // alone. valueChanged fires only on a real change, so a value set twice in a row is recorded
  // once.
  QObject::connect(Child<QProgressBar>(p.form1, "ProgressBar"), &QProgressBar::valueChanged,
                   [&](int value) {
                     positions.push_back(value);
                     cursors.push_back(ui::CurrentScreenCursor());
                     QVERIFY(!Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled());
                   });
  // Starts as the wrong answer. If the callback below did not run, Busy would remain and the check
  // for Default would fail; the zeros in the next two variables serve the same way.
  ui::ScreenCursor cursorAtResults = ui::ScreenCursor::Busy;
  std::size_t diagramAtResults = 0;
  int barAtResults = 0;
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                                 [&](QWidget*) {
                                   cursorAtResults = ui::CurrentScreenCursor();
                                   barAtResults =
                                       Child<QProgressBar>(p.form1, "ProgressBar")->value();
                                   // ShownStep is read while the window is open and may be null; a
                                   // null is recorded as 0 records, which the later comparison
                                   // rejects instead of crashing here.
                                   const lw::SweepStep* shown = p.resultForm.ShownStep;
                                   diagramAtResults = shown != nullptr ? shown->Records.size() : 0;
                                 });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen[0].results);
  QCOMPARE(seen[0].title, QStringLiteral("Marvok Lobewright Results"));
  // The bar starts empty (Back emptied it after the first request), fills step by step under
  // the busy cursor, and empties once more at Back.
  QCOMPARE(positions.size(), std::size_t{241});
  for (std::size_t k = 0; k + 1 < positions.size(); ++k) {
    // The bar advances 1.5 a step, cut to a whole number: k = 0 gives 1, k = 1 gives 3, k = 2
    // gives 4, and k = 239 gives the full 360. The loop stops before the last entry, which is the
    // reset to 0.
    QCOMPARE(positions[k], static_cast<int>(1.5 * static_cast<double>(k + 1)));
    QCOMPARE(cursors[k], ui::ScreenCursor::Busy);
  }
  QCOMPARE(positions.back(), 0);
  QCOMPARE(cursors.back(), ui::ScreenCursor::Default);
  // Full while the results show; empty again after Back.
  QCOMPARE(barAtResults, 360);
  QCOMPARE(Child<QProgressBar>(p.form1, "ProgressBar")->value(), 0);
  QCOMPARE(cursorAtResults, ui::ScreenCursor::Default);
  // The diagram drawn is a step of this request's sweep: every outline point, turned.
  QCOMPARE(diagramAtResults, p.form1.CamProfile->Points.size() + lw::FirstTurnedRecord);
  QVERIFY(Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled());
}

// Takes the distances in through the paste box instead of opening the job file, and compares both
// listings with stored ones. The wheel and the factor are typed separately.
void GenerateTest::listingsMatchTheCompanion() {
  Program p;
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(ReadText(Examples + "engine-lobe.lobe"));
  Child<ui::TButton>(p.form1, "LoadDistancesButton")->click();
  Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->setText("5.5");
  Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->setText("1");
  // The second round repeats the same request; listings that were appended to instead of replaced
  // would come out twice as long.
  for (int request = 0; request < 2; ++request) {
    AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
    // join puts a newline between lines but none after the last, while the stored file ends with
    // one, so it is added here.
    QCOMPARE(p.GrinderLines().join('\n') + '\n', ReadText(Data + "engine-lobe.grinder.expected"));
    QCOMPARE(p.ExcelLines().join('\n') + '\n', ReadText(Data + "engine-lobe.spreadsheet.expected"));
  }
}

// A row with a single entry names an example file to open directly. A row with several entries is
// an argument list for the companion, whose output becomes the job file;
// windowAndCompanionWriteTheSameListings tells them apart by the length of the list.
void GenerateTest::windowAndCompanionWriteTheSameListings_data() {
  // The companion's arguments that write the job file (an example's name is the file itself).
  QTest::addColumn<QStringList>("job");
  const QString radii = QStringLiteral("--radii examples/lobe-radii.txt --wheel 5.5 --scale 1");
  const QString lift = QStringLiteral(
      "--lift examples/lift-roller.txt --base 0.75 --follower roller:0.35 --outline design "
      "--wheel 5.5 --scale 1");
  QTest::newRow("stations") << QStringList{QStringLiteral("engine-lobe.lobe")};
  QTest::newRow("stations, factor 4") << QStringList{QStringLiteral("lobe-drawn-at-4x.lobe")};
  // The arguments are split at single spaces, so none of them may contain a space, and two spaces
  // in a row would produce an empty argument.
  QTest::newRow("radius design") << (radii + QStringLiteral(" --emit-job")).split(' ');
  QTest::newRow("lift design") << (lift + QStringLiteral(" --emit-job")).split(' ');
  // 139.7 mm is 5.5 in times 25.4, the same wheel as in the inch rows.
  QTest::newRow("radius design in millimetres")
      << QStringLiteral(
             "--radii examples/lobe-radii.txt --wheel 139.7 --scale 1 --units mm --emit-job")
             .split(' ');
  QTest::newRow("radius design, A word at 0.5 degree")
      << (radii + QStringLiteral(" --axis a --step 0.5 --emit-job")).split(' ');
  QTest::newRow("lift design, fitted to 0.0002 in")
      << (lift + QStringLiteral(" --fit 0.0002 --emit-job")).split(' ');
  QTest::newRow("lift design corrected by a measurement")
      << (lift + QStringLiteral(" --correct examples/lift-roller-measured.txt --emit-job"))
             .split(' ');
}

// The same job, opened in the window and generated, gives the companion's listings byte for byte.
void GenerateTest::windowAndCompanionWriteTheSameListings() {
  QFETCH(QStringList, job);
  QString path = Examples + job.front();
  // With arguments, the companion's output is written to a test folder and then takes the place of
  // the example. The path is used for both programs from here on, so they read the same bytes.
  if (job.size() > 1) {
    path = uitest::TestFolder("GenerateTest") + QStringLiteral("job.lobe");
    const QString text = Companion(job);
    QVERIFY2(!text.isEmpty(), qPrintable(job.join(' ')));
    uitest::WriteBytes(path, text.toUtf8());
  }
  // Without --format the companion writes the grinder listing; the spreadsheet one has to be asked
  // for.
  const QString grinder = Companion({path});
  const QString spreadsheet =
      Companion({path, QStringLiteral("--format"), QStringLiteral("spreadsheet")});
  // An empty output counts as a failed run of the companion, and the case ends here instead of
  // reporting a difference between listings.
  QVERIFY(!grinder.isEmpty() && !spreadsheet.isEmpty());
  Program p;
  QVERIFY(p.form1.OpenJob(path));
  // A real mouse click at the button, where most cases call click() directly.
  const std::vector<SeenModal> seen = AnswerModals(
      [&] { QTest::mouseClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::LeftButton); });
  // Only the results window opens: no refusal, no warning.
  QCOMPARE(seen.size(), std::size_t{1});
  // If the one window was a message box instead of the results, its text is printed with the
  // failure.
  QVERIFY2(seen.front().results, qPrintable(seen.front().text));
  QCOMPARE(p.GrinderLines().join('\n') + '\n', grinder);
  QCOMPARE(p.ExcelLines().join('\n') + '\n', spreadsheet);
  // A job the companion wrote, saved again, is the file it was opened from, a design's
  // correction with it (an example keeps its own headings and line ends, which Save writes anew).
  if (job.size() == 1) return;
  const QString saved = uitest::TestFolder("GenerateTest") + QStringLiteral("saved.lobe");
  // Ctrl+Shift+S opens a file dialog, itself a modal, so the name is typed into it from the
  // callback. A separate file name keeps the original for the comparison.
  AnswerModals(
      [&] { QTest::keyClick(&p.form1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
      [&](QWidget* modal) { QVERIFY(uitest::TypeIntoFileDialog(modal, saved)); });
  // Compares raw bytes, so a change in line ends or in the order of the entries also fails.
  QCOMPARE(uitest::ReadBytes(saved), uitest::ReadBytes(path));
}

// A single space is not treated like an empty field. An empty one gives the "Error" box without an
// icon, as the invalid job rows show; a space gives a critical box under the program's own title.
// The bar, cursor and button must still come back to rest.
void GenerateTest::blankDistanceEndsWithTheListIndexFailure() {
  Program p;
  p.FillJob("5", "1", "1");
  p.Field(90)->setText(" ");
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(!seen[0].results);
  QCOMPARE(seen[0].icon, QMessageBox::Critical);
  QCOMPARE(seen[0].title, QStringLiteral("ui_tests"));
  QCOMPARE(seen[0].text, QStringLiteral("List index out of bounds (1)"));
  QCOMPARE(Child<QProgressBar>(p.form1, "ProgressBar")->value(), 0);
  QCOMPARE(ui::CurrentScreenCursor(), ui::ScreenCursor::Default);
  QVERIFY(Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled());
  // The next request starts clean.
  p.Field(90)->setText("1");
  // at(0) checks its index, so a request that opened no window throws here instead of reading past
  // the end of an empty vector.
  QVERIFY(
      AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); }).at(0).results);
}

// Switches between the two memos with the radio buttons, then requests again to see which one a
// new showing starts with.
void GenerateTest::outputFormatSwitchesAndReopensOnGrinder() {
  Program p;
  p.FillJob("5", "1", "1");
  ui::TResultForm& r = p.resultForm;
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget*) {
        // isVisible() is true only while the window itself is shown, so these checks have to be
        // made inside the callback, before the window closes.
        QVERIFY(Child<QRadioButton>(r, "GrinderOutputRadioButton")->isChecked());
        QVERIFY(Child<ui::TMemo>(r, "GrinderOutputMemo")->isVisible());
        QVERIFY(!Child<ui::TMemo>(r, "ExcelOutputMemo")->isVisible());
        Child<QRadioButton>(r, "ExcelOutputRadioButton")->click();
        QVERIFY(Child<ui::TMemo>(r, "ExcelOutputMemo")->isVisible());
        QVERIFY(!Child<ui::TMemo>(r, "GrinderOutputMemo")->isVisible());
        // Both memos are filled whichever one shows. They are told apart by the separator: a space
        // for the grinder, a tab for the spreadsheet.
        QVERIFY(
            Child<ui::TMemo>(r, "GrinderOutputMemo")->toPlainText().startsWith("Z0.0000 Y0.0000"));
        QVERIFY(
            Child<ui::TMemo>(r, "ExcelOutputMemo")->toPlainText().startsWith("Z0.0000\tY0.0000"));
        Child<QRadioButton>(r, "GrinderOutputRadioButton")->click();
        QVERIFY(Child<ui::TMemo>(r, "GrinderOutputMemo")->isVisible());
        QVERIFY(!Child<ui::TMemo>(r, "ExcelOutputMemo")->isVisible());
        // Leaves the spreadsheet selected on purpose; otherwise the second showing would start on
        // the grinder listing without anything having been reset.
        Child<QRadioButton>(r, "ExcelOutputRadioButton")->click();
      });
  // The choice is still the spreadsheet after closing, so the return to the grinder listing
  // belongs to the next showing.
  QVERIFY(Child<QRadioButton>(r, "ExcelOutputRadioButton")->isChecked());
  bool reopenedOnGrinder = false;
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) {
                 reopenedOnGrinder =
                     Child<QRadioButton>(r, "GrinderOutputRadioButton")->isChecked() &&
                     Child<ui::TMemo>(r, "GrinderOutputMemo")->isVisible() &&
                     !Child<ui::TMemo>(r, "ExcelOutputMemo")->isVisible();
               });
  QVERIFY(reopenedOnGrinder);
}

// Types a new distance at 90 degrees while a request is running. The running request must give the
// listing of the values it started with, and the field must keep what was typed.
void GenerateTest::typingDuringTheSweepLeavesTheRequestAlone() {
  Program p;
  p.FillJob("5", "1", "1");
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  // The baseline: with every distance at 1 the outline is a circle, and the disturbed request has
  // to repeat this listing.
  const QStringList circle = p.GrinderLines();
  bool typedDuringSweep = false;
  const uitest::FromEventQueue typing([&] {
    // Returning false means the moment has not come and the callback is to be called again; true
    // ends it.
    if (!p.form1.RequestRunning()) return false;
    // 360 is the full bar, so a smaller value shows that the sweep had not finished when the keys
    // arrived.
    typedDuringSweep = Child<QProgressBar>(p.form1, "ProgressBar")->value() < 360;
    p.Field(90)->setFocus();
    // The old "1" is selected so that the keys replace it; otherwise they would be added to it.
    p.Field(90)->selectAll();
    QTest::keyClicks(p.Field(90), QStringLiteral("1.1"));
    return true;
  });
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  QVERIFY2(typedDuringSweep, "the keys came in while the sweep let events run");
  QCOMPARE(p.Field(90)->text(), QStringLiteral("1.1"));
  QCOMPARE(p.GrinderLines(), circle);
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  QVERIFY(p.GrinderLines() != circle);  // the next request takes the new value
}

// Asks the main window to close in the middle of the sweep. It has to stay until the request ends,
// skip the results window, and then ask about the changed job before it goes.
void GenerateTest::closeDuringTheSweepWaitsForTheRequest() {
  Program p;
  p.FillJob("5", "1", "1");
  bool closedDuringSweep = false;
  bool keptWhileSweeping = false;
  const uitest::FromEventQueue closing([&] {
    if (!p.form1.RequestRunning()) return false;
    closedDuringSweep = Child<QProgressBar>(p.form1, "ProgressBar")->value() < 360;
    p.form1.close();
    // Not closed under the running sweep.
    keptWhileSweeping = p.form1.isVisible();
    return true;
  });
  // The request ends without its results window; the close then asks about the typed job.
  const auto seen = AnswerModals([&] {
    Child<ui::TButton>(p.form1, "ProcessButton")->click();
    // Lets events run until the window is gone, for a limited time. It stands inside the
    // AnswerModals action because the question about the job may open during this wait and needs
    // an answer.
    QTRY_VERIFY(!p.form1.isVisible());
  });
  QVERIFY(closedDuringSweep);
  QVERIFY(keptWhileSweeping);
  // One modal in total, and by the two checks that follow it is the question about the job, not
  // the results.
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(!seen[0].results);
  QVERIFY(seen[0].text.startsWith(QStringLiteral("The job Untitled has changed.")));
  QVERIFY(!p.form1.isVisible());
  // No request was made before this one, so an outline here could only come from the abandoned
  // request.
  QVERIFY(!p.form1.CamProfile.has_value());
  QCOMPARE(ui::CurrentScreenCursor(), ui::ScreenCursor::Default);
}

// Feeds the results window a step made by hand and calls FormActivate directly, so the drawing is
// tested without a request or a sweep.
void GenerateTest::diagramSetsOnePixelPerPoint() {
  Program p;
  lw::SweepStep step;
  // The first record lies far outside the unit circle and must not affect the scale. The point (0,
  // 1) occurs twice, to show that a repeated point falls on one pixel.
  step.Records = {{3.5, 2.5}, {0, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  lw::RequestResult result;
  result.Diagram = step;
  p.resultForm.ShowResult(result);
  p.resultForm.FormActivate();
  const QImage& image = p.resultForm.Canvas();
  QCOMPARE(image.size(), QSize(300, 300));
  // Half the 300 pixel side is spread over 1.05 times the largest coordinate, here 1, which leaves
  // a margin around the outline.
  QCOMPARE(p.resultForm.XScale, 150 / 1.05);
  QCOMPARE(p.resultForm.YScale, 150 / 1.05);
  // The scale is about 142.86, so 1 lands at 150 + 142.86, rounded to 293, and -1 at 150 - 142.86,
  // rounded to 7. Image rows count downwards, so the point (0, 1) is at row 7, near the top.
  for (const QPoint pixel : {QPoint(293, 150), QPoint(150, 7), QPoint(7, 150), QPoint(150, 293)}) {
    QCOMPARE(image.pixel(pixel), qRgb(0, 0, 0));
  }
  // Six records give four pixels. More would mean that a leading record was drawn or that points
  // were joined by lines.
  QCOMPARE(BlackPixels(image), 4);
  p.resultForm.FormActivate();  // drawn anew, the same picture
  QCOMPARE(BlackPixels(p.resultForm.Canvas()), 4);
}

// With all distances zero the outline has no extent from which to take a scale. The request must
// still succeed, with a blank image and a two-line listing.
void GenerateTest::allZeroJobDrawsAWhiteImage() {
  Program p;
  p.FillJob("5", "1", "0");
  // No count can be -1, so a callback that did not run cannot pass for a white image.
  int black = -1;
  QStringList lines;
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                                 [&](QWidget*) {
                                   black = BlackPixels(p.resultForm.Canvas());
                                   lines = p.GrinderLines();
                                 });
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(p.resultForm.Canvas().size(), QSize(300, 300));
  QCOMPARE(black, 0);
  QCOMPARE(lines, QStringList({"Z0.0000 Y0.0000", "Z0.2000 Y0.0000"}));
}

// Copies from the memo as a user would and reads the clipboard. The last line must have its line
// end too. The all-zero job is used because its listing is two lines and can be written out whole.
void GenerateTest::copiedListingEndsEveryLineWithCrLf() {
  Program p;
  p.FillJob("5", "1", "0");
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  auto* memo = Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo");
  memo->selectAll();
  memo->copy();
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("Z0.0000 Y0.0000\r\nZ0.2000 Y0.0000\r\n"));
}

// Compares the bytes in use after 100 requests with those after 200 in the same Program.
void GenerateTest::manyRequestsLeaveMemoryFlat() {
#if defined(__SANITIZE_ADDRESS__)
  QSKIP("the leak checker of this build watches the memory instead");
#endif
  Program p;
  p.FillJob("5", "1", "1");
  auto requests = [&](int count) {
    for (int i = 0; i < count; ++i)
      AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
    // uordblks is what the C library's allocator has handed out and not got back at this moment,
    // so memory that was freed but kept for reuse does not count.
    return mallinfo2().uordblks;
  };
  // A warm-up: what is allocated once and then kept is in place before the first measurement.
  // Together with the next 80 this makes the hundred of atHundred.
  requests(20);
  const std::size_t atHundred = requests(80);
  const std::size_t atTwoHundred = requests(100);
  // One sweep of this job holds about 5 MB; a leak of one per request would show hundreds.
  QVERIFY2(atTwoHundred < atHundred + std::size_t{512} * 1024,
           qPrintable(QStringLiteral("%1 -> %2 bytes").arg(atHundred).arg(atTwoHundred)));
}

void GenerateTest::resultsShowTheGroundCheck_data() {
  QTest::addColumn<QString>("hollow");  // distance at 40 to 55 degrees of a circle of 1.5
  QTest::addColumn<QString>("verdict");
  // The control row: 1.5 is the distance of the rest of the circle, so setting the four fields
  // changes nothing.
  QTest::newRow("circle") << "1.5"
                          << "Within 0.0005 in";
  QTest::newRow("hollow narrower than the wheel") << "1.2"
                                                  << "Out of tolerance: ";
}

// Opens the check window from within the results window, so two modals are open at once. The inner
// AnswerModals handles the second while the callback of the outer one is still running.
void GenerateTest::resultsShowTheGroundCheck() {
  QFETCH(QString, hollow);
  QFETCH(QString, verdict);
  Program p;
  p.FillJob("5", "1", "1.5");
  // In the second row these four stations lie 0.3 in below the circle, 1.2 against 1.5.
  for (const int angle : {40, 45, 50, 55}) p.Field(angle)->setText(hollow);
  QString shown;
  QString report;
  // Stays -1 if the check window was not reached, and becomes 0 or 1 for a hidden or a visible
  // plot.
  int plotted = -1;
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* modal) {
        // The callback can be handed a modal other than the results window; it acts on that window
        // alone, so the check is not started twice.
        if (modal != &p.resultForm) return;
        shown = Child<QLabel>(p.resultForm, "CheckVerdictLabel")->text();
        Child<ui::TButton>(p.resultForm, "CheckButton")->setFocus();
        AnswerModals(
            [&] {
              // The key press does not return until the check window has closed, which is why it
              // runs inside an AnswerModals of its own.
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "CheckButton"), Qt::Key_Space);
            },
            [&](QWidget* check) {
              // A failing QCOMPARE leaves only this lambda, not the test. plotted then stays at
              // -1, and the comparison after the modals fails as well.
              QCOMPARE(check,
                       static_cast<QWidget*>(Child<ui::TCheckForm>(p.resultForm, "CheckForm")));
              report = Child<QPlainTextEdit>(*Child<ui::TCheckForm>(p.resultForm, "CheckForm"),
                                             "ReportMemo")
                           ->toPlainText();
              plotted = Child<ui::TDeviationPlot>(*Child<ui::TCheckForm>(p.resultForm, "CheckForm"),
                                                  "DeviationPlot")
                                ->isVisible()
                            ? 1
                            : 0;
            });
      });
  // Only the beginning is compared, since measured figures may follow the verdict.
  QVERIFY2(shown.startsWith(verdict), qPrintable(shown));
  QCOMPARE(plotted, 1);
  if (hollow == QLatin1String("1.2")) {
    QVERIFY2(shown.contains(QStringLiteral(" hollow")), qPrintable(shown));
    QVERIFY2(report.contains(QStringLiteral("Hollows tighter than the wheel")), qPrintable(report));
    // The radius is half the wheel diameter in the job: 5 / 2 = 2.500.
    QVERIFY2(report.contains(QStringLiteral("wheel radius 2.500 in \u2014 ")), qPrintable(report));
  } else {
    QVERIFY2(report.startsWith(QStringLiteral("Within 0.0005 in: ")), qPrintable(report));
  }
}

#include "GenerateTest.moc"

// Returns the result of qExec, which is 0 when no case failed. A QApplication has to exist before
// the call, because the cases create widgets.
int RunGenerateTest(int argc, char** argv) {
  GenerateTest test;
  return QTest::qExec(&test, argc, argv);
}
