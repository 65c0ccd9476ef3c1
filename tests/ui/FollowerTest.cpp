// SPDX-License-Identifier: GPL-3.0-or-later
// What a lift table design's follower will see, where the machinist meets it: the verdict names
// the largest lift error, the Check window draws the lift error and the acceleration under the
// deviations, every row inside its panel, and says the figures in its report; a station job's
// check shows none of it.
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "UiHarness.h"
#include "engine/Kinematics.h"
#include "engine/NumberText.h"
#include "engine/Outline.h"
#include "listing/CheckProgram.h"
#include "listing/ProgramSettings.h"
#include "ui/CheckWindow.h"
#include "ui/FollowerPlot.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Program;

namespace {

// The program, its check and the results form must all be given this same radius, or the check
// would measure the cam with a wheel the program was not made for.
constexpr double WheelRadius = 2.75;

// A file that does not open gives an empty list and no error here, so a wrong name shows up only
// later, in the design read from it. A last line without a line end is still read.
std::vector<std::string> ExampleLines(const char* name) {
  std::ifstream in(lw::test::SourceDir() + "/examples/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A lift table design as a job holds it, its outline, program and check at 0.5-degree steps.
struct Ground {
  // Each member is worked out from those above it, so they are filled in this order: the design is
  // read from the texts, the profile comes from the design, the program from the profile, and the
  // check compares program and profile.
  lw::DesignTexts Texts;
  lw::Design Drawn;
  lw::CamProfile Profile;
  lw::Listing Made;
  lw::CheckReport Check;
};

// The example's lifts times 25.4: the table as a job in millimetres holds it.
std::vector<std::string> InMillimetres(const std::vector<std::string>& lines) {
  std::vector<std::string> metric;
  for (const std::string& line : lines) {
    // Only the text after the first tab counts as a lift. Without a tab, `end` stays null and the
    // line is copied unchanged.
    const std::size_t tab = line.find('\t');
    char* end = nullptr;
    const double lift = tab == std::string::npos ? 0 : std::strtod(line.c_str() + tab + 1, &end);
    // Only a line whose text after the tab is wholly a number is converted; headings and lines
    // with more text pass through. The last test catches an empty field: for "10" and a tab with
    // nothing after it, strtod stops where it began, on the closing zero, and the line would
    // otherwise gain a lift of 0.
    if (end == nullptr || *end != '\0' || end == line.c_str() + tab + 1) {
      metric.push_back(line);
      continue;
    }
    char text[64];
    // A row of angle 10 and lift 0.1 becomes 10 and 2.54, the angle untouched. Ten significant
    // digits keep the rounding far below the tolerance with which the metric and inch results are
    // compared.
    std::snprintf(text, sizeof text, "%.10g", lift * lw::MillimetresPerInch);
    metric.push_back(line.substr(0, tab + 1) + text);
  }
  return metric;
}

// `follower` and `base` in the job's unit: millimetres when `metric`, the table's lifts then the
// example's times 25.4.
Ground GroundExample(const char* file, const char* follower, bool metric = false,
                     const char* base = "0.75") {
  Ground ground;
  const std::vector<std::string> lines = ExampleLines(file);
  // Only the table is converted here. The follower and base go in as given, so a metric caller
  // must pass them already in millimetres.
  ground.Texts = {lw::DesignKind::LiftTable, metric ? InMillimetres(lines) : lines, follower, base,
                  "285"};
  ground.Drawn = lw::ReadDesign(ground.Texts);
  ground.Profile = lw::DesignProfile(ground.Drawn, 1,
                                     metric ? lw::LengthUnit::Millimetre : lw::LengthUnit::Inch);
  lw::ProgramSettings settings;
  settings.StepDegrees = 0.5;
  ground.Made = lw::MakeProgram(ground.Profile, WheelRadius, settings, '.');
  ground.Check = lw::CheckProgram(ground.Profile, WheelRadius, ground.Made, settings,
                                  lw::DefaultTolerance, {});
  return ground;
}

}  // namespace

// The cam is worked out with the engine alone and handed to the results form through SetGenerated,
// SetFollower and ShowCheck. The tests then read the label, report and plots back, so no program
// is generated through the main window.
class FollowerTest : public QObject {
  Q_OBJECT

 private slots:
  void checkWindowDrawsAndTellsTheFollowersLift_data();
  void checkWindowDrawsAndTellsTheFollowersLift();
  void aStationJobsCheckShowsNoFollower();
};

void FollowerTest::checkWindowDrawsAndTellsTheFollowersLift_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("follower");
  QTest::addColumn<bool>("metric");
  QTest::addColumn<QString>("base");
  QTest::newRow("roller") << "lift-roller.txt"
                          << "roller:0.35" << false << "0.75";
  QTest::newRow("flat tappet") << "lift-flat-tappet.txt"
                               << "flat" << false << "0.75";
  // The first row's cam in millimetres: 0.35 x 25.4 = 8.89 and 0.75 x 25.4 = 19.05. A metric row
  // must match that roller and base, because the test compares it with an inch cam fixed to them.
  QTest::newRow("roller in millimetres") << "lift-roller.txt"
                                         << "roller:8.89" << true << "19.05";
}

void FollowerTest::checkWindowDrawsAndTellsTheFollowersLift() {
  QFETCH(QString, file);
  QFETCH(QString, follower);
  QFETCH(bool, metric);
  QFETCH(QString, base);
  const lw::LengthUnit unit = metric ? lw::LengthUnit::Millimetre : lw::LengthUnit::Inch;
  const Ground ground = GroundExample(file.toStdString().c_str(), follower.toStdString().c_str(),
                                      metric, base.toStdString().c_str());
  // The expected figures come from a direct call with the same inputs the form gets below, so the
  // texts and plots are compared with a separately obtained report.
  const lw::KinematicsReport kinematics = lw::DesignKinematics(
      ground.Texts, ground.Drawn.CheckPoints, ground.Check, 1, std::nullopt, unit);
  QVERIFY(kinematics.Even);
  if (metric) {
    // The same cam as the inch job's: its lift error, times 25.4.
    const Ground inch = GroundExample(file.toStdString().c_str(), "roller:0.35");
    const lw::KinematicsReport inches =
        lw::DesignKinematics(inch.Texts, inch.Drawn.CheckPoints, inch.Check, 1);
    // The tolerance is a millionth of an inch expressed in millimetres, 0.0000254.
    QVERIFY2(std::fabs(kinematics.MaxLiftError - 25.4 * inches.MaxLiftError) < 25.4 * 1e-6,
             qPrintable(QString::number(kinematics.MaxLiftError)));
  }
  const QString name = metric ? QStringLiteral("mm") : QStringLiteral("in");
  Program p;
  ui::TResultForm& results = p.resultForm;
  // Set before ShowCheck, since the verdict read afterwards must carry this unit.
  results.Unit = unit;
  results.SetGenerated(ground.Profile, WheelRadius, ground.Made.MaxHeight);
  // This must follow SetGenerated: a fresh SetGenerated and ShowCheck without it show no follower,
  // as the other test requires.
  results.SetFollower({ground.Texts, ground.Drawn.CheckPoints, 1});
  results.ShowCheck(ground.Check, WheelRadius);

  // The verdict's line names the largest lift error, to the figure the report gives.
  const QString error =
      QString::fromStdString(lw::FormatFixed(kinematics.MaxLiftError, 5)) + QLatin1Char(' ') + name;
  QVERIFY2(Child<QLabel>(results, "CheckVerdictLabel")
               ->text()
               .contains(QStringLiteral("lift error ") + error),
           qPrintable(Child<QLabel>(results, "CheckVerdictLabel")->text()));
  // The text is measured as a single line, so a verdict made longer by the lift error must still
  // fit the label's width.
  QVERIFY(Child<QLabel>(results, "CheckVerdictLabel")
              ->fontMetrics()
              .horizontalAdvance(Child<QLabel>(results, "CheckVerdictLabel")->text()) <=
          Child<QLabel>(results, "CheckVerdictLabel")->width());

  // The Check window is modal, so its state is copied while it is open and judged after it closes;
  // a QVERIFY inside the callback would leave only the callback. If the window never appears,
  // plotShown stays false and the test fails.
  struct Seen {
    bool plotShown = false;
    QRect deviations;
    QRect follower;
    QRect window;
    bool rowsInside = true;
    bool panelsApart = false;
    QString report;
    QStringList captions;
  } seen;
  // The results window is not shown: it would draw a sweep this test does not make.
  AnswerModals(
      [&] { results.CheckButtonClick(); },
      [&](QWidget* modal) {
        auto* check = Child<ui::TCheckForm>(results, "CheckForm");
        if (modal != check) return;
        auto* plot = Child<ui::TFollowerPlot>(*check, "FollowerPlot");
        seen.plotShown = plot->isVisible();
        seen.deviations = Child<ui::TDeviationPlot>(*check, "DeviationPlot")->geometry();
        seen.follower = plot->geometry();
        seen.window = check->rect();
        const QRectF errors = plot->ErrorArea();
        const QRectF accelerations = plot->AccelerationArea();
        // The error panel must end above the acceleration panel, both must be more than 60 pixels
        // high, and the lower one must end within the plot.
        seen.panelsApart = errors.bottom() < accelerations.top() && errors.height() > 60 &&
                           accelerations.height() > 60 && accelerations.bottom() < plot->height();
        for (const lw::KinematicsRow& row : kinematics.Rows) {
          for (const double value : {row.Error, row.DesignLift - row.TableLift}) {
            // One point outside turns the flag false for good. Points on the panel's edge count as
            // inside.
            seen.rowsInside =
                seen.rowsInside && errors.contains(plot->PlaceError(row.TableAngle, value));
          }
          for (const double value : {row.ADesign, row.APredicted}) {
            seen.rowsInside = seen.rowsInside && accelerations.contains(plot->PlaceAcceleration(
                                                     row.TableAngle, value));
          }
        }
        seen.report = Child<QPlainTextEdit>(*check, "ReportMemo")->toPlainText();
        // The order matters: the list is compared entry by entry with the expected captions below.
        seen.captions = {plot->ErrorCaption(), plot->AccelerationCaption(),
                         Child<ui::TDeviationPlot>(*check, "DeviationPlot")->DeviationCaption()};
      });
  QVERIFY(seen.plotShown);
  QVERIFY2(seen.follower.top() >= seen.deviations.bottom(),
           "the follower's plot under the check's");
  QVERIFY(seen.window.contains(seen.follower));
  QVERIFY(seen.panelsApart);
  QVERIFY(seen.rowsInside);
  QVERIFY2(seen.report.contains(QStringLiteral("largest lift error against the table: ") + error),
           qPrintable(seen.report));
  QVERIFY2(seen.report.contains(QStringLiteral("acceleration differs from the table's")),
           qPrintable(seen.report));
  QVERIFY2(seen.report.contains(name + QStringLiteral("/deg\u00b2")), qPrintable(seen.report));
  const QStringList captions = {QStringLiteral("lift error (%1)").arg(name),
                                QStringLiteral("acceleration (%1/deg\u00b2)").arg(name),
                                QStringLiteral("deviation (%1)").arg(name)};
  QCOMPARE(seen.captions, captions);
}

void FollowerTest::aStationJobsCheckShowsNoFollower() {
  const Ground ground = GroundExample("lift-roller.txt", "roller:0.35");
  Program p;
  ui::TResultForm& results = p.resultForm;
  results.SetGenerated(ground.Profile, WheelRadius, ground.Made.MaxHeight);
  results.SetFollower({ground.Texts, ground.Drawn.CheckPoints, 1});
  results.ShowCheck(ground.Check, WheelRadius);
  // This window is never opened here, so isVisible would be false in any case; isHidden tells
  // whether the plot itself was hidden. Finding it not hidden first gives the later checks their
  // meaning.
  QVERIFY(!Child<ui::TFollowerPlot>(*Child<ui::TCheckForm>(results, "CheckForm"), "FollowerPlot")
               ->isHidden());
  // The next request is a station job's: its check forgets the follower.
  results.SetGenerated(ground.Profile, WheelRadius, ground.Made.MaxHeight);
  results.ShowCheck(ground.Check, WheelRadius);
  QVERIFY(Child<ui::TFollowerPlot>(*Child<ui::TCheckForm>(results, "CheckForm"), "FollowerPlot")
              ->isHidden());
  QVERIFY(!Child<QLabel>(results, "CheckVerdictLabel")
               ->toolTip()
               .contains(QStringLiteral("lift error")));
  QVERIFY(!Child<QPlainTextEdit>(*Child<ui::TCheckForm>(results, "CheckForm"), "ReportMemo")
               ->toPlainText()
               .contains(QStringLiteral("The follower on the cam")));
  // A design whose follower texts no longer read: the report says why, the verdict stays.
  lw::DesignTexts broken = ground.Texts;
  // Only the base text is spoiled; the check points and the check stay good, so the failure can
  // come only from reading the texts.
  broken.Base = "x";
  results.SetGenerated(ground.Profile, WheelRadius, ground.Made.MaxHeight);
  results.SetFollower({broken, ground.Drawn.CheckPoints, 1});
  results.ShowCheck(ground.Check, WheelRadius);
  QVERIFY(Child<ui::TFollowerPlot>(*Child<ui::TCheckForm>(results, "CheckForm"), "FollowerPlot")
              ->isHidden());
  QVERIFY2(
      Child<QPlainTextEdit>(*Child<ui::TCheckForm>(results, "CheckForm"), "ReportMemo")
          ->toPlainText()
          .contains(QStringLiteral("The follower's lift could not be worked out: ")),
      qPrintable(Child<QPlainTextEdit>(*Child<ui::TCheckForm>(results, "CheckForm"), "ReportMemo")
                     ->toPlainText()));
}

#include "FollowerTest.moc"

// Returns qExec's result, zero when every test passed. The caller must already have made the
// QApplication, since the tests build widgets.
int RunFollowerTest(int argc, char** argv) {
  FollowerTest test;
  return QTest::qExec(&test, argc, argv);
}
