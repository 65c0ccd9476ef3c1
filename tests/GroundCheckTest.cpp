// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/GroundCheck.h"
#include "engine/NumberText.h"
#include "engine/Sweep.h"
#include "listing/Job.h"
#include "listing/Listings.h"
#include "listing/ReportJson.h"
#include "listing/Words.h"

namespace lw {
namespace {

struct Ground {
  CamProfile Profile;
  double WheelRadius = 0;
  double MaxContactHeight = 0;
  std::vector<std::string> Grinder;
};

Ground GrindJob(const CamJob& job, char separator = '.') {
  RequestResult result = lw::Run(StationRequest(job, separator));
  return {std::move(result.Profile), result.Values.WheelRadius, result.MaxContactHeight,
          std::move(result.Grinder)};
}

CheckReport Check(const Ground& g, double tolerance = DefaultTolerance) {
  return CheckListing(g.Profile, g.WheelRadius, g.MaxContactHeight, g.Grinder, tolerance);
}

// The ground radius along the ray through `p` found the slow way: the wheel put at a hundred
// thousand places along the printed path.
double BruteForceGround(const Ground& g, ProfilePoint p) {
  const double r = std::hypot(p.x, p.y);
  const double ux = p.x / r;
  const double uy = p.y / r;
  double best = INFINITY;
  std::vector<std::pair<double, double>> corners;  // (rotation, height)
  for (const std::string& line : g.Grinder) {
    const double z = std::stod(line.substr(1, line.find(' ') - 1));
    const double y = std::stod(line.substr(line.find('Y') + 1));
    corners.emplace_back(((z / 0.2) * 360 - 180) * Pi / 180 + g.Profile.PhaseOffset,
                         g.MaxContactHeight + y);
  }
  constexpr int Steps = 100000;
  for (int i = 0; i <= Steps; ++i) {
    const double at = static_cast<double>(i) / Steps * (corners.back().first - corners[0].first) +
                      corners[0].first;
    std::size_t k = 1;
    while (k + 1 < corners.size() && corners[k].first < at) ++k;
    const double s = (at - corners[k - 1].first) / (corners[k].first - corners[k - 1].first);
    const double h = corners[k - 1].second + (corners[k].second - corners[k - 1].second) * s;
    const double cx = h * std::sin(at);
    const double cy = h * std::cos(at);
    const double along = ux * cx + uy * cy;
    const double reach = g.WheelRadius * g.WheelRadius - (cx * cx + cy * cy - along * along);
    // From inside the wheel, or its rim, the ground surface is its boundary along the ray, on
    // the wheel's side of the axis only.
    if (along <= 0 || reach < 0) continue;
    best = std::min(best, h <= g.WheelRadius ? along + std::sqrt(reach) : along - std::sqrt(reach));
  }
  return best;
}

TEST(CheckGround, ACircleGroundByItsOwnListingStaysWithinTheChordsAndTheRounding) {
  const Ground circle = GrindJob(test::UniformJob("1"));
  const CheckReport report = Check(circle);
  // The outline's points between stations lie on chords, inside the circle by at most the
  // sagitta of a 5-degree chord; the listing rounds Y to 0.00005 and Z to 0.18 degrees.
  const double sagitta = 1 - std::cos(2.5 * Pi / 180);
  EXPECT_LE(report.MaxLeft, sagitta + 0.0001);
  EXPECT_LE(report.MaxOvercut, 0.0002);
  EXPECT_EQ(report.NeverGround, 0);
  EXPECT_TRUE(report.Concave.empty());
  EXPECT_EQ(report.Points.size(), circle.Profile.Points.size());
  // The search finds the minimum over the continuous path: within 2 millionths of the slow way.
  for (std::size_t i = 0; i < circle.Profile.Points.size(); i += 97) {
    const ProfilePoint p = circle.Profile.Points[i];
    const double slow = BruteForceGround(circle, p) - std::hypot(p.x, p.y);
    EXPECT_NEAR(report.Points[i].Deviation, slow, 2e-6) << "point " << i;
    EXPECT_NEAR(report.Points[i].GroundRadius, BruteForceGround(circle, p), 2e-6) << "point " << i;
  }
}

struct CentreCase {
  const char* Name;
  std::vector<WheelCorner> Corners;
  std::size_t Count;  // the corners and the quarter-degree points between them
  ProfilePoint First;
  ProfilePoint Last;
};

TEST(CheckGround, TheWheelCentreFollowsThePathInTheCamsFrame) {
  const CentreCase cases[] = {
      {"a quarter turn at one height", {{0, 3}, {Pi / 2, 3}}, 361, {0, 3}, {3, 0}},
      {"a feed without turning", {{Pi, 2}, {Pi, 4}}, 2, {0, -2}, {0, -4}},
      {"back and forth", {{0, 1}, {Pi / 4, 1}, {0, 1}}, 361, {0, 1}, {0, 1}},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<ProfilePoint> centres = WheelCentres(c.Corners);
    ASSERT_EQ(centres.size(), c.Count);
    EXPECT_NEAR(centres.front().x, c.First.x, 1e-9);
    EXPECT_NEAR(centres.front().y, c.First.y, 1e-9);
    EXPECT_NEAR(centres.back().x, c.Last.x, 1e-9);
    EXPECT_NEAR(centres.back().y, c.Last.y, 1e-9);
    // Every centre lies at a height between its corners' heights.
    for (const ProfilePoint& p : centres) {
      const double height = std::hypot(p.x, p.y);
      EXPECT_GE(height, std::min(c.Corners.front().Height, c.Corners.back().Height) - 1e-9);
      EXPECT_LE(height, std::max(c.Corners.front().Height, c.Corners.back().Height) + 1e-9);
    }
  }
}

TEST(CheckGround, AHollowNarrowerThanTheWheelLeavesMetalAndIsNamed) {
  CamJob job = test::UniformJob("1.5", "5");
  for (const int angle : {40, 45, 50, 55}) job.DistanceTexts[test::StationOf(angle)] = "1.2";
  const Ground hollow = GrindJob(job);
  const CheckReport report = Check(hollow);
  // The wheel (radius 2.5) bridges the 15-degree hollow: its bottom keeps metal.
  EXPECT_GT(report.MaxLeft, 0.05);
  EXPECT_GE(report.MaxLeftDegrees, 40);
  EXPECT_LE(report.MaxLeftDegrees, 55);
  EXPECT_GT(report.OutOfTolerance, 0);
  // The outline turns against its travel where it enters and leaves the hollow's floor.
  ASSERT_FALSE(report.Concave.empty());
  for (const ConcaveStretch& stretch : report.Concave) {
    EXPECT_GE(stretch.FromDegrees, 35);
    EXPECT_LE(stretch.ToDegrees, 60);
    EXPECT_LT(stretch.SmallestRadius, 2.5);
  }
  const std::string verdict = VerdictWordings(report, LengthUnit::Inch).front();
  EXPECT_EQ(verdict.rfind("Out of tolerance: ", 0), 0U) << verdict;
  EXPECT_NE(verdict.find("hollows tighter than the wheel"), std::string::npos) << verdict;
  // Away from the hollow the circle is ground as drawn.
  for (const PointDeviation& point : report.Points) {
    if (point.StationDegrees > 90 && point.StationDegrees < 340) {
      EXPECT_LT(std::fabs(point.Deviation), 0.0012) << point.StationDegrees;
    }
  }
}

TEST(CheckGround, APointTheWheelNeverMeetsIsCountedNotCrashedOn) {
  Ground circle = GrindJob(test::UniformJob("1"));
  // A listing that turns the cam by a few degrees only: most rays never meet the wheel.
  circle.Grinder = {"Z0.0000 Y0.0000", "Z0.0017 Y0.0000"};
  const CheckReport report = Check(circle);
  EXPECT_GT(report.NeverGround, 500);
  EXPECT_LT(report.NeverGround, static_cast<int>(circle.Profile.Points.size()));
  for (const PointDeviation& point : report.Points) {
    EXPECT_FALSE(std::isnan(point.Deviation));
  }
  EXPECT_NE(VerdictWordings(report, LengthUnit::Inch).front().find(" points never reached"),
            std::string::npos);
}

// A hand-edited rotation word can ask for more turns than the check could sample (a huge Z once
// ran the check out of memory): past 16 turns in all, back and forth together, the line is named.
TEST(CheckGround, RefusesAListingThatTurnsTheCamPastSixteenTurnsNamingTheLine) {
  Ground circle = GrindJob(test::UniformJob("1"));
  std::vector<std::string> rocking(20, "Z0 Y0");  // 0.2 forward and back: a turn a line
  for (std::size_t i = 1; i < rocking.size(); i += 2) rocking[i] = "Z0.2 Y0";
  const struct Case {
    const char* Name;
    std::vector<std::string> Lines;
    std::size_t Refused;  // the line named; 0 for none
  } cases[] = {
      {"a huge word", {"Z0.0000 Y-0.1000", "Z11111111111111111111111.1 Y-0.05", "Z0.2 Y-0.1"}, 2},
      {"a huge word first", {"Z-1e300 Y0", "Z0 Y0"}, 2},
      {"a word whose turns are beyond the double range", {"Z1e308 Y0"}, 1},
      {"rocking to and fro", rocking, 17},
      {"two turns", {"Z0 Y0", "Z0.2 Y0", "Z0.4 Y0"}, 0},
      {"fifteen turns in one line", {"Z0 Y0", "Z3 Y0"}, 0},
      {"just past sixteen", {"Z0 Y0", "Z3.2001 Y0"}, 2},
      {"degrees, past sixteen", {"A0 Y0", "A5761 Y0"}, 2},
  };
  for (const Case& c : cases) {
    circle.Grinder = c.Lines;
    if (c.Refused == 0) {
      EXPECT_NO_THROW(Check(circle)) << c.Name;
      continue;
    }
    try {
      Check(circle);
      ADD_FAILURE() << c.Name << ": refused nothing";
    } catch (const EConvertError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Line " + std::to_string(c.Refused) +
                    " of the listing turns the cam past 16 turns in all; a listing turns it once.")
          << c.Name;
    }
  }
}

TEST(CheckGround, TheAllZeroJobGivesNoNaN) {
  const CheckReport report = Check(GrindJob(test::UniformJob("0")));
  EXPECT_TRUE(report.Points.empty());  // every point is the centre
  EXPECT_EQ(report.MaxLeft, 0);
  EXPECT_EQ(report.MaxOvercut, 0);
  EXPECT_EQ(report.NeverGround, 0);
  EXPECT_EQ(CheckJson(report),
            "{\"max_left_in\": 0.000000, \"max_left_deg\": 0.000, \"max_overcut_in\": 0.000000, "
            "\"max_overcut_deg\": 0.000, \"out_of_tolerance\": 0, \"never_ground\": 0, "
            "\"tolerance_in\": 0.000500, \"concave\": [], \"phase_deg\": 0.000000, "
            "\"max_height_in\": 2.50000000, \"step_deg\": 1.500000, \"lines\": 2}");
  EXPECT_EQ(VerdictWordings(report, LengthUnit::Inch).front(),
            "Within 0.0005 in of the outline at every point");
}

TEST(CheckGround, AWheelAtTheAxisRemovesOnlyWhatItCovers) {
  // Outlines with stations at radius 0: the wheel comes down to the axis there, and touches it
  // beside or behind the rays of the other stations, removing nothing from them.
  const struct {
    const char* Name;
    double (*Distance)(double degrees);
    double From, To;     // station angles whose points keep their radius, to `Within`
    double Within;       // the chords' sagitta and the listing's rounding
    double MostOvercut;  // anywhere
  } cases[] = {
      // A circle of radius 1 with its lower half hollowed to the axis: its edges run along the
      // rays at 90 and 270 degrees, where the listing's 0.0034 in of rounding above the axis
      // reads as a deep radial overcut near the centre, never as the whole radius.
      {"half the stations at 0", [](double a) { return a > 90 && a < 270 ? 0.0 : 1.0; }, 300, 60,
       0.01, 0.9},
      // A disc of radius 0.5 through the axis, centred toward 180 degrees; 0 elsewhere.
      {"a disc through the centre", [](double a) { return std::max(0.0, -std::cos(a * Pi / 180)); },
       120, 240, 0.005, 0.01},
  };
  for (const auto& c : cases) {
    CamJob job = test::UniformJob("1");
    for (std::size_t k = 0; k < StationCount; ++k) {
      job.DistanceTexts[k] = FormatFixed(c.Distance(StationTable::Angles()[k]), 6);
    }
    const CheckReport report = Check(GrindJob(job));
    for (const PointDeviation& point : report.Points) {
      EXPECT_FALSE(std::isnan(point.Deviation)) << c.Name;
      const double d = point.StationDegrees;
      const bool kept = c.From < c.To ? d >= c.From && d <= c.To : d >= c.From || d <= c.To;
      if (kept) {
        EXPECT_NEAR(point.Deviation, 0, c.Within) << c.Name << " at " << d;
      }
    }
    EXPECT_LT(report.MaxOvercut, c.MostOvercut) << c.Name;
  }
}

TEST(CheckGround, PrintsAnglesWithinATurnAndTheToleranceAsGiven) {
  CheckReport report;
  report.MaxLeft = 0.001;
  report.MaxLeftDegrees = 359.99999;  // rounds to a full turn: printed as 0
  report.MaxOvercut = 0.001;
  report.MaxOvercutDegrees = 359.9;
  report.Concave.push_back({359.9996, 359.99999, 0.1});
  report.Tolerance = 1e-300;
  EXPECT_EQ(
      CheckJson(report),
      "{\"max_left_in\": 0.001000, \"max_left_deg\": 0.000, \"max_overcut_in\": 0.001000, "
      "\"max_overcut_deg\": 359.900, \"out_of_tolerance\": 0, \"never_ground\": 0, "
      "\"tolerance_in\": 1e-300, \"concave\": [[0.000, 0.000, 0.100000]], \"phase_deg\": 0.000000, "
      "\"max_height_in\": 0.00000000, \"step_deg\": 0.000000, \"lines\": 0}");
  const std::string verdict = VerdictWordings(report, LengthUnit::Inch).front();
  EXPECT_NE(verdict.find("of metal left at 0 Degrees"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("at 359.9 Degrees"), std::string::npos) << verdict;
  EXPECT_EQ(verdict.find("360"), std::string::npos) << verdict;
}

TEST(CheckGround, ReadsTheListingAsPrintedInTheLocale) {
  Ground circle = GrindJob(test::UniformJob("1"));
  circle.Grinder = {"Z0.0000 Y0.0000", "nonsense"};
  EXPECT_THROW(Check(circle), EConvertError);
  test::SeparatorScope comma(',');
  const Ground withCommas = GrindJob(test::UniformJob("1"), ',');
  EXPECT_EQ(withCommas.Grinder.front(), "Z0,0000 Y0,0000");
  const CheckReport report = Check(withCommas);
  EXPECT_EQ(report.NeverGround, 0);
  EXPECT_NE(CheckJson(report).find("\"tolerance_in\": 0.000500"), std::string::npos);
}

TEST(CheckGround, TheVerdictNeverShowsAFigureBeyondTheToleranceAsTheTolerance) {
  // The tolerance 0.0005 in (0.0127 mm); each figure worked out by hand from the inches.
  const struct {
    const char* Name;
    double Left, Overcut;  // inches
    LengthUnit Unit;
    const char* Verdict;
  } cases[] = {
      {"just over, inches", 0.000534, 0, LengthUnit::Inch,
       "Out of tolerance: 0.000534 in of metal left at 60 Degrees"},
      {"overcut just over, inches", 0, 0.0005004, LengthUnit::Inch,
       "Out of tolerance: 0.000500 in overcut at 90 Degrees"},
      // 0.000534 in = 0.0135636 mm, 0.0006 in = 0.01524 mm.
      {"millimetres", 0.000534, 0.0006, LengthUnit::Millimetre,
       "Out of tolerance: 0.0136 mm of metal left at 60 Degrees; 0.0152 mm overcut at 90 Degrees"},
  };
  for (const auto& c : cases) {
    CheckReport report;
    report.Tolerance = 0.0005;
    report.MaxLeft = c.Left;
    report.MaxLeftDegrees = 60;
    report.MaxOvercut = c.Overcut;
    report.MaxOvercutDegrees = 90;
    report.OutOfTolerance = 1;
    EXPECT_EQ(VerdictLine(report, c.Unit), c.Verdict) << c.Name;
  }
}

}  // namespace
}  // namespace lw
