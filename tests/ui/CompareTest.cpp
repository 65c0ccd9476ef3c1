// SPDX-License-Identifier: GPL-3.0-or-later
// A measured cam in the window: File > Compare Measured Lift on a design job, its figures the
// companion's, Correct making the companion's corrected program as one undoable step, a bad table
// or gain refused with nothing changed, the window and the design's header on a small screen, and
// Convert to Station Job saying how far the stations stray from the design, in its verdict after.
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScrollArea>
#include <QTest>
#include <QUndoStack>

#include <cmath>

#include "UiHarness.h"
#include "ui/CompareWindow.h"
#include "ui/Settings.h"

using uitest::Child;
using uitest::Companion;
using uitest::Program;
using uitest::ReadBytes;
using uitest::TypeIntoFileDialog;
using uitest::WithModals;
using uitest::WriteBytes;

namespace {

// Drives the compare window as a user would and holds what it shows against what the companion
// prints for the same job and table, so most expected figures and programs are computed in the
// run. RollerJob writes the design job, and CompareThroughTheMenu opens the table through the File
// menu and hands the window to a callback. Checks on the window belong in that callback, while it
// is open; checks on the job it leaves behind come after the call.
const QString Examples = QString::fromStdString(lw::test::SourceDir() + "/examples/");
const QString Measured = Examples + QStringLiteral("lift-roller-measured.txt");

// The roller lift table kept as the design, as the README's loop starts it: the job file's path.
QString RollerJob(const QString& dir) {
  QString path = dir + QStringLiteral("roller.lobe");
  // convertKeepsHowFarTheStationsStray runs the same table and settings without "--outline design"
  // to get station radii. The base, follower, shift, wheel and scale must stay alike in both
  // places, or its expected figure belongs to another cam.
  const QString job = Companion({QStringLiteral("--lift"), Examples + "lift-roller.txt", "--base",
                                 "0.75", "--follower", "roller:0.35", "--shift", "285", "--outline",
                                 "design", "--wheel", "5.5", "--scale", "1", "--emit-job"});
  WriteBytes(path, job.toUtf8());
  return path;
}

// What File > Compare Measured Lift showed for the table at `path`: the compare window handed to
// `onWindow`, every message box's text.
struct Compared {
  QStringList Messages;
  // Set when the compare window comes up. Checks inside a callback that never runs cannot fail, so
  // a test that relies on them has to look at this as well.
  bool WindowShown = false;
};
// Opens the menu item in the first function and answers each modal window in the second, sorted by
// its type. A failed QVERIFY in either of them, or in onWindow, leaves only that function; the
// test is marked as failed but the caller goes on.
Compared CompareThroughTheMenu(Program& p, const QString& path,
                               const std::function<void(ui::TCompareWindow&)>& onWindow = {},
                               bool byKeys = true) {
  // The file dialog is given the bare file name further down, so the table's folder has to be
  // remembered before the dialog opens.
  ui::RememberFolder(QFileInfo(path).absolutePath());
  Compared seen;
  WithModals(
      [&] {
        p.form1.activateWindow();
        // Qt matches a menu's Alt letter only in the active window, so the key must wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&p.form1));
        if (byKeys) {
          QTest::keyClick(&p.form1, Qt::Key_F, Qt::AltModifier);
          // The open menu takes the keyboard, so the second letter goes to the popup and not to
          // the form.
          QWidget* popup = QApplication::activePopupWidget();
          QVERIFY2(popup != nullptr, "Alt+F opened no menu");
          QTest::keyClick(popup, Qt::Key_M);
          return;
        }
        // A click on File, then on the item.
        auto* bar = Child<QMenuBar>(p.form1, "MenuBar");
        QAction* file = nullptr;
        for (QAction* action : bar->actions()) {
          // The text is compared with its ampersand, so giving File another letter means changing
          // this search too.
          if (action->text() == QStringLiteral("&File")) file = action;
        }
        QVERIFY(file != nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        QMenu* menu = file->menu();
        // The menu has to be on the screen before the click below, which needs the item's place in
        // the laid-out menu.
        QTRY_VERIFY(menu->isVisible());
        auto* item = Child<QAction>(p.form1, "CompareAction");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      },
      [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          seen.Messages << box->text();
          return;
        }
        if (auto* window = dynamic_cast<ui::TCompareWindow*>(modal)) {
          seen.WindowShown = true;
          if (onWindow) onWindow(*window);
          return;
        }
        // Whatever is neither a message box nor the compare window is taken for the file dialog.
        // Another kind of window on this path would get the file name typed into it.
        QVERIFY(TypeIntoFileDialog(modal, QFileInfo(path).fileName()));
      });
  return seen;
}

// Whether `step` is 1, 2 or 5 times a power of ten.
bool RoundStep(double step) {
  // Divides the step by the power of ten at or below it: 0.0002 has the logarithm -3.699, the
  // floor -4, and leaves 2. The 1e-9 is for exact powers of ten, whose logarithm may come out a
  // hair under the whole number; 0.001 would then leave 10 and be refused. A step of zero or less
  // ends as NaN, which matches none of the three.
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  return std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 ||
         std::fabs(mantissa - 5) < 1e-6;
}

}  // namespace

// Qt Test runs the private slots by itself. A slot whose name ends in _data fills the table for
// the test of the same name, which then runs once for each row. The class has no fields: each test
// makes its own Program and files.
class CompareTest : public QObject {
  Q_OBJECT

 private slots:
  void stationJobHasNothingToCompare();
  void fileMenuLettersAreTheirOwn();
  void figuresAreTheCompanions_data();
  void figuresAreTheCompanions();
  void correctWritesTheCompanionsProgramAndUndoes_data();
  void correctWritesTheCompanionsProgramAndUndoes();
  void badTableOrGainChangesNothing_data();
  void badTableOrGainChangesNothing();
  void windowAndHeaderFitASmallScreen_data();
  void windowAndHeaderFitASmallScreen();
  void headerNamesTheDesign();
  void convertKeepsHowFarTheStationsStray();
};

void CompareTest::stationJobHasNothingToCompare() {
  Program p;
  QVERIFY(p.form1.OpenJob(Examples + QStringLiteral("engine-lobe.lobe")));
  QVERIFY(!Child<QAction>(p.form1, "CompareAction")->isEnabled());
  // The item taken anyway says what it needs, and nothing changes.
  const std::string before = p.form1.Document().JobText();
  QStringList messages;
  // A disabled action cannot be triggered, so the handler is called directly to reach the refusal
  // it makes on its own account.
  WithModals([&] { p.form1.CompareMeasuredClick(); },
             [&](QWidget* modal) {
               if (auto* box = qobject_cast<QMessageBox*>(modal)) messages << box->text();
             });
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(QStringLiteral("needs a design job")), qPrintable(messages[0]));
  QCOMPARE(p.form1.Document().JobText(), before);
}

// When two items of a menu share a letter, the key only moves between them and picks neither. The
// Alt+F M path of the other tests depends on each letter being used once.
void CompareTest::fileMenuLettersAreTheirOwn() {
  Program p;
  QMenu* file = nullptr;
  for (QAction* action : Child<QMenuBar>(p.form1, "MenuBar")->actions()) {
    if (action->text() == QStringLiteral("&File")) file = action->menu();
  }
  if (file == nullptr) QFAIL("no File menu");
  QStringList letters;
  for (const QAction* action : file->actions()) {
    const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
    // Separators and items without a letter have no ampersand and take no part.
    if (amp < 0) continue;
    const QString letter = action->text().mid(amp + 1, 1).toUpper();
    QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
    letters << letter;
  }
  QVERIFY(letters.contains(QStringLiteral("M")));  // Compare &Measured Lift...
}

void CompareTest::figuresAreTheCompanions_data() {
  QTest::addColumn<bool>("byKeys");
  QTest::addColumn<bool>("metric");  // the job turned to millimetres, the table too
  QTest::newRow("Alt+F M") << true << false;
  QTest::newRow("click") << false << false;
  QTest::newRow("millimetres") << true << true;
}

// Gives the window and the companion the same job and table and expects the same figures. The
// millimetre row turns the open job first, then makes a job file and a table to match, so that
// both sides work in millimetres throughout.
void CompareTest::figuresAreTheCompanions() {
  QFETCH(bool, byKeys);
  QFETCH(bool, metric);
  const QString dir = uitest::TestFolder("CompareTest");
  QString job = RollerJob(dir);
  const QString table = dir + QStringLiteral("measured.txt");
  Program p;
  QVERIFY(p.form1.OpenJob(job));
  if (metric) {
    uitest::ToggleMillimetres(p);  // Alt+P M
    QVERIFY(p.form1.Document().Unit() == lw::LengthUnit::Millimetre);
    job = dir + QStringLiteral("roller-mm.lobe");
    // The change of unit is only in the open document so far. The companion reads files, so the
    // turned job is written out for it under a second name.
    WriteBytes(job, QByteArray::fromStdString(p.form1.Document().JobText()));
    QStringList lines = QString::fromUtf8(ReadBytes(Measured)).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
      // The last line break leaves an empty piece at the end of the split, which must not become a
      // row. The heading at index 0 is passed over by starting at 1.
      if (lines[i].isEmpty()) continue;
      // The angle stays and the lift is multiplied, so 0.25 would become 6.350000.
      lines[i] = lines[i].section('\t', 0, 0) + '\t' +
                 QString::number(lines[i].section('\t', 1, 1).toDouble() * 25.4, 'f', 6);
    }
    WriteBytes(table, lines.join(QLatin1Char('\n')).toUtf8());
  } else {
    // QFile::copy does not overwrite, so the folder must not hold a measured.txt already.
    QVERIFY(QFile::copy(Measured, table));
  }
  const QJsonObject json =
      QJsonDocument::fromJson(Companion({job, "--measured", table}).toUtf8()).object();
  QVERIFY(!json.isEmpty());
  QVERIFY(Child<QAction>(p.form1, "CompareAction")->isEnabled());
  const std::string before = p.form1.Document().JobText();
  // The millimetre row has changed the job by now, so the flag is recorded here and compared later
  // instead of being expected to be false.
  const bool modified = p.form1.Modified();
  const QString unit = metric ? QStringLiteral("mm") : QStringLiteral("in");
  const int places = metric ? 4 : 6;
  const Compared seen = CompareThroughTheMenu(
      p, table,
      [&](ui::TCompareWindow& window) {
        auto figure = [&](const char* name) { return Child<QLabel>(window, name)->text(); };
        // A length as the window shows it: the companion's, to the window's decimals (6 in
        // inches, 4 in millimetres), and the unit.
        auto length = [&](const QString& shown, const QString& key) {
          const QString number = shown.section(QLatin1Char(' '), 0, 0);
          QVERIFY2(shown.section(QLatin1Char(' '), 1, 1) == unit, qPrintable(shown));
          // The count of decimals catches a trimmed zero, which the comparison of values below
          // would let through.
          QVERIFY2(number.section(QLatin1Char('.'), 1).size() == places, qPrintable(shown));
          // The companion names its lengths by unit, such as lift_offset_in or lift_offset_mm.
          const double companion = json[key + QStringLiteral("_") + unit].toDouble();
          // Rounding for display may move the figure by half of its last decimal, 0.0000005 in or
          // 0.00005 mm. The 6e-7 allows a little over half of a sixth decimal on top.
          QVERIFY2(std::fabs(number.toDouble() - companion) <= 0.5 * std::pow(10.0, -places) + 6e-7,
                   qPrintable(shown + QStringLiteral(" / ") + QString::number(companion, 'f', 6)));
        };
        auto angle = [&](const char* key) {
          return QString::number(json[QLatin1String(key)].toDouble(), 'f', 3) + " degrees";
        };
        QCOMPARE(figure("ZeroLabel"), angle("zero_deg"));
        length(figure("OffsetLabel"), QStringLiteral("lift_offset"));
        // The label holds the error and the angle where it occurs, joined by " at "; the two
        // halves are checked apart.
        length(figure("MaxErrorLabel").section(QStringLiteral(" at "), 0, 0),
               QStringLiteral("max_error"));
        QCOMPARE(figure("MaxErrorLabel").section(QStringLiteral(" at "), 1),
                 angle("max_error_deg"));
        length(figure("RmsLabel"), QStringLiteral("rms_error"));
        // The plot: every row of the companion, on one angle axis from 0 to 360.
        auto* plot = Child<ui::TComparePlot>(window, "ComparePlot");
        const QJsonArray rows = json["rows"].toArray();
        QCOMPARE(plot->ErrorPanel().Series.front().Points.size(),
                 static_cast<std::size_t>(rows.size()) + 1);  // the first again at 360
        for (const ui::PlotPanel* panel : {&plot->ValuePanel(), &plot->ErrorPanel()}) {
          QCOMPARE(panel->Across.Low, 0.0);
          QCOMPARE(panel->Across.High, 360.0);
          QCOMPARE(panel->Across.Ticks.back(), 360.0);
          // Needs two ticks at least on the upright axis. The gap between the first two stands for
          // the step.
          QVERIFY(RoundStep(panel->Up.Ticks[1] - panel->Up.Ticks[0]));
        }
        // With the same left edge and width, an angle stands at the same x in both plots, and an
        // error can be followed straight up to the curve above it.
        QCOMPARE(plot->ValueArea().left(), plot->ErrorArea().left());
        QCOMPARE(plot->ValueArea().width(), plot->ErrorArea().width());
        // The axis has to reach the largest error, or the peak would run out of the panel.
        QVERIFY(plot->ErrorPanel().Up.High >= json["max_error_" + unit].toDouble());
        QVERIFY(plot->ErrorArea().top() > plot->ValueArea().bottom());
      },
      byKeys);
  QVERIFY(seen.WindowShown);
  QVERIFY2(seen.Messages.isEmpty(), qPrintable(seen.Messages.join('\n')));
  // Closed without Correct: the job as it was.
  QCOMPARE(p.form1.Document().JobText(), before);
  QCOMPARE(p.form1.Modified(), modified);
}

void CompareTest::correctWritesTheCompanionsProgramAndUndoes_data() {
  QTest::addColumn<QString>("gain");
  QTest::newRow("gain 1") << QStringLiteral("1");
  QTest::newRow("gain 0.5") << QStringLiteral("0.5");
}

// Asks the companion for the same correction twice, as a program and as a job. The job is held
// against the document right after Correct, the program against what the window then generates
// from it.
void CompareTest::correctWritesTheCompanionsProgramAndUndoes() {
  QFETCH(QString, gain);
  const QString dir = uitest::TestFolder("CompareTest");
  const QString job = RollerJob(dir);
  QVERIFY(QFile::copy(Measured, dir + QStringLiteral("measured.txt")));
  const QString program = Companion({job, "--correct", dir + "measured.txt", "--gain", gain});
  QVERIFY(!program.isEmpty());
  const QString correctedJob =
      Companion({job, "--correct", dir + "measured.txt", "--gain", gain, "--emit-job"});
  Program p;
  QVERIFY(p.form1.OpenJob(job));
  const std::string before = p.form1.Document().JobText();
  const Compared seen =
      CompareThroughTheMenu(p, dir + QStringLiteral("measured.txt"), [&](ui::TCompareWindow& w) {
        auto* edit = Child<QLineEdit>(w, "GainEdit");
        QCOMPARE(edit->text(), QStringLiteral("1"));
        // The field already holds 1, so without the selection the typed gain would be added to it.
        edit->selectAll();
        QTest::keyClicks(edit, gain);
        QTest::mouseClick(Child<QPushButton>(w, "CorrectButton"), Qt::LeftButton);
      });
  QVERIFY(seen.WindowShown);
  QVERIFY2(seen.Messages.isEmpty(), qPrintable(seen.Messages.join('\n')));
  // The corrected job: unsaved, its file the companion's corrected job.
  QVERIFY(p.form1.Modified());
  QVERIFY2(p.form1.windowTitle().startsWith(QStringLiteral("roller.lobe*")),
           qPrintable(p.form1.windowTitle()));
  QCOMPARE(QString::fromStdString(p.form1.Document().JobText()), correctedJob);
  QStringList lines;
  // The program's lines are read while the results window is up, inside the answer to it.
  uitest::AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                       [&](QWidget*) { lines = p.GrinderLines(); });
  QString companion = program;
  // Joining the lines puts no break after the last one, where the companion's text may end in one.
  // Only one is taken off, so a further blank line still counts as a difference.
  if (companion.endsWith(QLatin1Char('\n'))) companion.chop(1);
  QCOMPARE(lines.join(QLatin1Char('\n')), companion);
  // Edit > Undo (Ctrl+Z): the job as it was opened, byte for byte, and unmodified again.
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(&p.form1, Qt::Key_Z, Qt::ControlModifier);
  // One Ctrl+Z has to bring back the whole job; a correction split over two steps would fail here.
  QCOMPARE(p.form1.Document().JobText(), before);
  QVERIFY(!p.form1.Modified());
}

void CompareTest::badTableOrGainChangesNothing_data() {
  QTest::addColumn<int>("rows");       // rows of the example table kept (0: all)
  QTest::addColumn<int>("badLine");    // a line whose lift is made "0.0O1" (0: none)
  QTest::addColumn<double>("wobble");  // a once-per-turn lift added (in)
  QTest::addColumn<QString>("gain");   // typed before Correct (empty: the table is refused)
  QTest::addColumn<QString>("message");
  QTest::newRow("35 rows") << 35 << 0 << 0.0 << QString() << QStringLiteral("35 rows");
  QTest::newRow("not a number") << 0 << 43 << 0.0 << QString()
                                << QStringLiteral("Row 43 of the measured table");
  QTest::newRow("another follower")
      << 0 << 0 << 0.02 << QString() << QStringLiteral("The measured table lies ");
  QTest::newRow("gain 0") << 0 << 0 << 0.0 << QStringLiteral("0") << QStringLiteral("gain");
  QTest::newRow("gain 1.5") << 0 << 0 << 0.0 << QStringLiteral("1.5") << QStringLiteral("'1.5'");
  QTest::newRow("gain not a number")
      << 0 << 0 << 0.0 << QStringLiteral("x") << QStringLiteral("'x'");
}

// An empty gain marks a row whose table is at fault: the refusal must come before any compare
// window. With a gain the table is good, the window opens, and the refusal must come from Correct.
void CompareTest::badTableOrGainChangesNothing() {
  QFETCH(int, rows);
  QFETCH(int, badLine);
  QFETCH(double, wobble);
  QFETCH(QString, gain);
  QFETCH(QString, message);
  const QString dir = uitest::TestFolder("CompareTest");
  const QString job = RollerJob(dir);
  QStringList lines = QString::fromUtf8(ReadBytes(Measured)).split(QLatin1Char('\n'));
  if (rows > 0) lines = lines.mid(0, rows + 1);  // the heading and that many rows
  if (badLine > 0) {
    // The line number counts the heading as 1, as the message does: 43 is lines[42], the 42nd row
    // of figures. The letter O inside 0.0O1 keeps it from reading as a number.
    lines[badLine - 1] = lines[badLine - 1].section(QLatin1Char('\t'), 0, 0) + "\t0.0O1";
  }
  if (wobble != 0) {
    for (qsizetype i = 1; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) continue;
      const double angle = lines[i].section(QLatin1Char('\t'), 0, 0).toDouble();
      // Adds the wobble times the sine of the angle: with 0.02 that is 0.02 in more at 90 degrees,
      // 0.02 less at 270 and nothing at 0 and 180.
      const double lift = lines[i].section(QLatin1Char('\t'), 1, 1).toDouble() +
                          wobble * std::sin(angle * M_PI / 180);
      lines[i] = lines[i].section(QLatin1Char('\t'), 0, 0) + '\t' + QString::number(lift, 'f', 6);
    }
  }
  WriteBytes(dir + QStringLiteral("measured.txt"), lines.join(QLatin1Char('\n')).toUtf8());
  Program p;
  QVERIFY(p.form1.OpenJob(job));
  const std::string before = p.form1.Document().JobText();
  // Kept beside the job's text, because a step that changes nothing would leave the text equal and
  // still lengthen the undo list.
  const int steps = p.form1.Document().UndoStack().count();
  QStringList gainMessages;
  const Compared seen =
      CompareThroughTheMenu(p, dir + QStringLiteral("measured.txt"), [&](ui::TCompareWindow& w) {
        auto* edit = Child<QLineEdit>(w, "GainEdit");
        edit->selectAll();
        QTest::keyClicks(edit, gain);
        // The refusal's box opens from inside this answer: another hand closes it.
        for (const uitest::SeenModal& box : uitest::AnswerModals([&] {
               QTest::mouseClick(Child<QPushButton>(w, "CorrectButton"), Qt::LeftButton);
             })) {
          gainMessages << box.text;
        }
        QVERIFY(w.isVisible());  // refused: the window stays for another gain
      });
  if (gain.isEmpty()) {
    QVERIFY(!seen.WindowShown);
    QCOMPARE(seen.Messages.size(), 1);
    QVERIFY2(seen.Messages[0].contains(message), qPrintable(seen.Messages[0]));
    // The message must name the file too, since the table was picked in a dialog that is closed by
    // now.
    QVERIFY2(seen.Messages[0].contains(QStringLiteral("measured.txt")),
             qPrintable(seen.Messages[0]));
  } else {
    QVERIFY(seen.WindowShown);
    QCOMPARE(gainMessages.size(), 1);
    QVERIFY2(gainMessages[0].contains(message), qPrintable(gainMessages[0]));
    QVERIFY2(gainMessages[0].contains(QStringLiteral("gain")), qPrintable(gainMessages[0]));
  }
  QCOMPARE(p.form1.Document().JobText(), before);
  QVERIFY(!p.form1.Modified());
  QCOMPARE(p.form1.Document().UndoStack().count(), steps);  // no step made
}

void CompareTest::windowAndHeaderFitASmallScreen_data() {
  QTest::addColumn<QRect>("usable");
  // These are pixels after scaling: 1024 / 1.25 is 819 and 600 / 1.25 is 480, of which the panel
  // takes the upper 27 and leaves 453.
  QTest::newRow("1024x600 at 1.25, panel above") << QRect(0, 27, 819, 453);
  QTest::newRow("1920x1080 at 2") << QRect(0, 0, 960, 540);
}

// Places the main window and then the compare window in the same usable area. Fitting the frame is
// not enough for either, so the parts inside are checked too.
void CompareTest::windowAndHeaderFitASmallScreen() {
  QFETCH(QRect, usable);
  const QString dir = uitest::TestFolder("CompareTest");
  const QString job = RollerJob(dir);
  QVERIFY(QFile::copy(Measured, dir + QStringLiteral("measured.txt")));
  Program p;
  QVERIFY(p.form1.OpenJob(job));
  p.form1.PlaceOn(usable);
  QVERIFY(usable.contains(p.form1.frameGeometry()));
  // The header over the stations, whole, inside the window.
  auto* header = Child<QLabel>(p.form1, "DesignHeader");
  QVERIFY(header->isVisible());
  // A wrapped label lower than the height its text needs at this width would lose its last line.
  QVERIFY(header->height() >= header->heightForWidth(header->width()));
  // A widget's own position counts from its parent, so it is mapped to the form before it is
  // compared with the form's rectangle.
  const QRect inWindow(header->mapTo(&p.form1, QPoint(0, 0)), header->size());
  QVERIFY(p.form1.rect().contains(inWindow));
  QVERIFY(!inWindow.intersects(
      QRect(Child<QScrollArea>(p.form1, "ScrollBox")->mapTo(&p.form1, QPoint(0, 0)),
            Child<QScrollArea>(p.form1, "ScrollBox")->size())));
  const Compared seen =
      CompareThroughTheMenu(p, dir + QStringLiteral("measured.txt"), [&](ui::TCompareWindow& w) {
        w.PlaceOn(usable);
        QVERIFY2(usable.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                    .arg(w.frameGeometry().width())
                                                                    .arg(w.frameGeometry().height())
                                                                    .arg(w.frameGeometry().left())
                                                                    .arg(w.frameGeometry().top())));
        for (const char* name : {"CorrectButton", "CloseButton", "GainEdit"}) {
          const auto* control = Child<QWidget>(w, name);
          // A widget counts as visible even when it lies beyond the window's edge, so its
          // rectangle is checked as well.
          QVERIFY2(control->isVisible() &&
                       w.rect().contains(QRect(control->mapTo(&w, QPoint(0, 0)), control->size())),
                   name);
        }
        const auto* plot = Child<ui::TComparePlot>(w, "ComparePlot");
        // At least 40 pixels must be left for the lower plot, which shares the short height with
        // the upper one; the next line keeps it from running out at the bottom.
        QVERIFY(plot->ErrorArea().height() >= 40);
        QVERIFY(plot->ErrorArea().bottom() < plot->height());
      });
  QVERIFY(seen.WindowShown);
}

// Takes one window through a station job, a design, its correction, the undo, a second design and
// a station job again. Using the same Program throughout is what shows a header or layout left
// over from the job before.
void CompareTest::headerNamesTheDesign() {
  const QString dir = uitest::TestFolder("CompareTest");
  const QString job = RollerJob(dir);
  QVERIFY(QFile::copy(Measured, dir + QStringLiteral("measured.txt")));
  Program p;
  // A station job: no header, the fields headed as they always were.
  QVERIFY(p.form1.OpenJob(Examples + QStringLiteral("engine-lobe.lobe")));
  auto* header = Child<QLabel>(p.form1, "DesignHeader");
  QVERIFY(!header->isVisible());
  // The scroll box's place when no header takes room from it. The end of the test expects exactly
  // this rectangle again after two designs.
  QCOMPARE(Child<QScrollArea>(p.form1, "ScrollBox")->geometry(), QRect(4, 2, 383, 460));
  QCOMPARE(
      Child<QLabel>(p.form1, "DegreeInstructionLabel")->text(),
      QStringLiteral("Distance from the cam's center (Inches) for each angle (start at TDC):"));
  QVERIFY(uitest::Station(p.form1, 0)->toolTip().isEmpty());
  // The roller design: its kind, follower, base circle, shift, rows, step and file.
  QVERIFY(p.form1.OpenJob(job));
  QVERIFY(header->isVisible());
  QVERIFY(header->width() > 0 && header->height() > 0);
  for (const QString& part :
       {QStringLiteral("lift table"), QStringLiteral("roller follower of radius 0.35 in"),
        QStringLiteral("base circle radius 0.75 in"), QStringLiteral("shift 285 degrees"),
        QStringLiteral("360 rows, one every degree"), QStringLiteral("from roller.lobe")}) {
    QVERIFY2(header->text().contains(part), qPrintable(header->text()));
  }
  QVERIFY(!header->text().contains(QStringLiteral("Corrected")));
  QVERIFY(
      Child<QLabel>(p.form1, "DegreeInstructionLabel")->text().startsWith("The design's radius"));
  QVERIFY2(
      uitest::Station(p.form1, 0)->toolTip().contains(QStringLiteral("Convert to Station Job")),
      qPrintable(uitest::Station(p.form1, 0)->toolTip()));
  // Corrected: how often, and the last error, which the compare window showed.
  QString shownError;
  CompareThroughTheMenu(p, dir + QStringLiteral("measured.txt"), [&](ui::TCompareWindow& w) {
    // The error is read before Correct is clicked, while the label still shows the comparison. The
    // header must repeat it in the same digits and unit.
    shownError = Child<QLabel>(w, "MaxErrorLabel")->text().section(QStringLiteral(" at "), 0, 0);
    QTest::mouseClick(Child<QPushButton>(w, "CorrectButton"), Qt::LeftButton);
  });
  QVERIFY2(header->text().contains(QStringLiteral("Corrected 1 time, last measured error ") +
                                   shownError),
           qPrintable(header->text()));
  // Undone: not corrected.
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  // The count belongs to the corrected job, so undoing the correction has to take it out of the
  // header as well.
  QTest::keyClick(&p.form1, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!header->text().contains(QStringLiteral("Corrected")));
  // A radius table design: its kind, its rows (every line of the table but its heading) and step.
  const QString radii = dir + QStringLiteral("lobe-radii.lobe");
  WriteBytes(radii, Companion({"--radii", Examples + "lobe-radii.txt", "--wheel", "5.5", "--scale",
                               "1", "--emit-job"})
                        .toUtf8());
  // Trimming drops the last line break, so the breaks left equal the lines less one, which is the
  // number of rows below the heading: a heading and 3 rows have 3 breaks.
  const qsizetype rows =
      QString::fromUtf8(ReadBytes(Examples + "lobe-radii.txt")).trimmed().count('\n');
  QVERIFY(p.form1.OpenJob(radii));
  for (const QString& part :
       {QStringLiteral("radius table"), QStringLiteral("%1 rows, one every 0.5 degrees").arg(rows),
        QStringLiteral("from lobe-radii.lobe")}) {
    QVERIFY2(header->text().contains(part), qPrintable(header->text()));
  }
  QVERIFY(!header->text().contains(QStringLiteral("follower")));
  // A station job again: the header goes, the box has its room back.
  QVERIFY(p.form1.OpenJob(Examples + QStringLiteral("engine-lobe.lobe")));
  QVERIFY(!header->isVisible());
  QCOMPARE(Child<QScrollArea>(p.form1, "ScrollBox")->geometry(), QRect(4, 2, 383, 460));
}

void CompareTest::convertKeepsHowFarTheStationsStray() {
  const QString dir = uitest::TestFolder("CompareTest");
  const QString job = RollerJob(dir);
  // The import's figure, by the companion's road: the roller table turned into station radii.
  QProcess cli;
  // The sentence wanted comes on standard error, so the program is started here and that stream
  // read. Without "--outline design" it turns the table into stations and reports how far they
  // stray.
  cli.start(QString::fromStdString(lw::test::CliPath()),
            {"--lift", Examples + "lift-roller.txt", "--base", "0.75", "--follower", "roller:0.35",
             "--shift", "285", "--wheel", "5.5", "--scale", "1"});
  QVERIFY(cli.waitForFinished(120000));
  QString stray;
  for (const QString& line : QString::fromUtf8(cli.readAllStandardError()).split('\n')) {
    // Drops the nine characters in front of the sentence. The check after the loop makes sure that
    // the rest starts where expected, and it also fails if no line matched.
    if (line.contains(QStringLiteral("82-station outline strays"))) stray = line.mid(9);
  }
  QVERIFY2(stray.startsWith(QStringLiteral("Between stations")), qPrintable(stray));
  // Keeps the first two words after "strays up to ", the number and its unit, since the verdict
  // words the rest differently.
  const QString figure = stray.section(QStringLiteral("strays up to "), 1).section(' ', 0, 1);
  Program p;
  QVERIFY(p.form1.OpenJob(job));
  const auto asked =
      uitest::AnswerModals([&] { Child<QAction>(p.form1, "ConvertAction")->trigger(); });
  QCOMPARE(asked.size(), std::size_t{1});
  QVERIFY2(asked[0].text.contains(stray), qPrintable(asked[0].text));
  // After the conversion no design is left to measure against. The figure in the verdict below
  // must therefore have been kept with the job when the stations were made.
  QVERIFY(!p.form1.Design().has_value());
  QVERIFY(!Child<QLabel>(p.form1, "DesignHeader")->isVisible());
  // Generate: the verdict's line, against the station outline now, says how far that strays.
  QString verdict;
  uitest::AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* results) { verdict = Child<QLabel>(*results, "CheckVerdictLabel")->text(); });
  QVERIFY2(
      verdict.contains(QStringLiteral("stations ") + figure + QStringLiteral(" off the design")),
      qPrintable(verdict + QStringLiteral(" / ") + figure));
  // A station job of its own says nothing of a design.
  QVERIFY(p.form1.OpenJob(Examples + QStringLiteral("engine-lobe.lobe")));
  // The verdict still holds the text of the run before. If no results window came up, that old
  // text would make the last check fail, so a missing window is noticed.
  uitest::AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* results) { verdict = Child<QLabel>(*results, "CheckVerdictLabel")->text(); });
  QVERIFY2(!verdict.contains(QStringLiteral("off the design")), qPrintable(verdict));
}

// The class is known only in this source, so this function is the way in for a main program. It
// returns 0 when the tests pass, and the arguments can pick single tests or rows.
int RunCompareTest(int argc, char** argv) {
  CompareTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "CompareTest.moc"
