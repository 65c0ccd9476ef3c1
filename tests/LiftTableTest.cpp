// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "TestJobs.h"
#include "engine/Followers.h"
#include "engine/LiftTable.h"
#include "engine/NumberText.h"
#include "engine/Profile.h"

namespace lw {
namespace {

// A table of `lift(a)` every `step` degrees from 0.
LiftTable TableOf(double step, const std::function<double(double)>& lift) {
  std::vector<std::string> lines{"Angle\tLift"};
  const int rows = static_cast<int>(std::lround(360 / step));
  for (int i = 0; i < rows; ++i) {
    const double a = i * step;
    lines.push_back(FormatFixed(a, 4) + "\t" + FormatFixed(lift(a), 8));
  }
  return ReadLiftTable(lines);
}

const Follower Followers[] = {
    {FollowerKind::Knife, 0}, {FollowerKind::Roller, 0.5}, {FollowerKind::Flat, 0}};

TEST(StationRadii, AZeroLiftTableGivesTheBaseCircleForEveryFollower) {
  const LiftTable zero = TableOf(5, [](double) { return 0.0; });
  for (const Follower& follower : Followers) {
    const LiftConversion conversion = StationRadii(zero, follower, 0.75, 0);
    for (std::size_t k = 0; k < StationCount; ++k) {
      EXPECT_NEAR(conversion.Radii[k], 0.75, 1e-9)
          << static_cast<int>(follower.Kind) << " at " << k;
      EXPECT_EQ(conversion.DistanceTexts[k], "0.750000");
    }
    // Only what the 5-degree chords cost on a circle of 0.75: its sagitta.
    ASSERT_EQ(conversion.Warnings.size(), 1u);
    EXPECT_EQ(conversion.Warnings[0].rfind(
                  "Between stations the 82-station outline strays up to 0.000714 in from the "
                  "enveloped surface (at ",
                  0),
              0u);
    // 0.75 x (1 - cos 2.5 degrees) against the check's 0.0005 in.
    EXPECT_NE(conversion.Warnings[0].find(
                  "degrees), 1.4 times the ground check's tolerance of 0.0005 in."),
              std::string::npos)
        << conversion.Warnings[0];
  }
}

// A disc of radius 1 whose centre lies 0.25 in from the cam's centre toward 180 degrees: its
// radius along the ray at station angle a.
double DiscRadius(double degrees, double grownBy = 0) {
  constexpr double Disc = 1;
  constexpr double Offset = 0.25;
  const double a = degrees * Pi / 180;
  const double r = Disc + grownBy;
  return -Offset * std::cos(a) + std::sqrt(r * r - Offset * Offset * std::sin(a) * std::sin(a));
}

TEST(StationRadii, AnEccentricDiscComesBackFromItsLiftsForEachFollower) {
  constexpr double Base = 0.75;  // the disc's least radius, 1 - 0.25
  constexpr double Roller = 0.4;
  const struct {
    const char* name;
    Follower follower;
    std::function<double(double)> lift;
  } cases[] = {
      {"knife", {FollowerKind::Knife, 0}, [](double a) { return DiscRadius(a) - Base; }},
      // A flat face on a disc lifts harmonically.
      {"flat",
       {FollowerKind::Flat, 0},
       [](double a) { return 0.25 * (1 - std::cos(a * Pi / 180)); }},
      // A roller's centre runs on the disc grown by the roller's radius.
      {"roller",
       {FollowerKind::Roller, Roller},
       [](double a) { return DiscRadius(a, Roller) - Base - Roller; }},
  };
  for (const auto& c : cases) {
    const LiftConversion conversion = StationRadii(TableOf(1, c.lift), c.follower, Base, 0);
    for (std::size_t k = 0; k < StationCount; ++k) {
      // Within the chord error of a 1-degree table.
      EXPECT_NEAR(conversion.Radii[k], DiscRadius(StationTable::Angles()[k]), 2e-5)
          << c.name << " at " << StationTable::Angles()[k];
    }
    ASSERT_EQ(conversion.Warnings.size(), 1u) << c.name << ": " << conversion.Warnings.front();
    // A 5-degree chord 1.25 in out on a disc of radius 1 falls short of it by its sagitta.
    const double chord = 1.25 * 5 * Pi / 180;
    EXPECT_LT(std::fabs(conversion.LargestChordGap), chord * chord / 8 + 1e-5) << c.name;
    EXPECT_GT(std::fabs(conversion.LargestChordGap), 0.001) << c.name;
  }
}

TEST(StationRadii, AShiftTurnsTheTable) {
  const LiftTable table = TableOf(1, [](double a) { return 0.25 * (1 - std::cos(a * Pi / 180)); });
  const LiftConversion plain = StationRadii(table, {FollowerKind::Knife, 0}, 0.75, 0);
  const LiftConversion shifted = StationRadii(table, {FollowerKind::Knife, 0}, 0.75, 180);
  EXPECT_NEAR(plain.Radii[0], 0.75, 1e-12);    // table angle 0 at station 0
  EXPECT_NEAR(shifted.Radii[0], 1.25, 1e-12);  // table angle 180 at station 0
  EXPECT_NEAR(shifted.Radii[test::StationOf(180)], 0.75, 1e-12);
}

TEST(StationRadii, AFlatFaceWarnsWhereANoseIsSharperThanItCanFollow) {
  // A triangular nose of 0.3 in over 20 degrees either side of TDC.
  const LiftTable nose =
      TableOf(1, [](double a) { return 0.3 * std::max(0.0, 1 - std::min(a, 360 - a) / 20); });
  const LiftConversion flat = StationRadii(nose, {FollowerKind::Flat, 0}, 0.75, 0);
  ASSERT_EQ(flat.Warnings.size(), 2u);
  // The faces of the straight flanks meet in a corner 0.2519 in below the nose (brute force:
  // the half-planes of the faces every 0.01 degree, the face lowered onto their intersection);
  // every row within 19 degrees of it is left short by more than 0.0001 in.
  EXPECT_EQ(flat.Warnings.front(),
            "The flat face cannot follow the table at 341 to 19 degrees (rows 343 to 21, up to "
            "0.2519 in short at 0 degrees): the cam made gives less lift there (by more than "
            "0.0001 in).");
  EXPECT_LT(flat.Radii[0], 0.75 + 0.3);  // it gives less lift at the nose
  EXPECT_EQ(StationRadii(nose, {FollowerKind::Knife, 0}, 0.75, 0).Warnings.size(), 1u);
}

// The lift linear between the rows of a table of `lift` every `step` degrees.
double Interpolated(double step, const std::function<double(double)>& lift, double degrees) {
  const double turned = std::fmod(std::fmod(degrees, 360) + 360, 360);
  const double row = std::floor(turned / step);
  const double t = (turned - row * step) / step;
  return lift(row * step) * (1 - t) + lift(std::fmod((row + 1) * step, 360)) * t;
}

// How far a roller standing at `row` degrees comes to rest below the table's lift on the cam
// its table makes, by brute force: the cam's radius on rays every 0.02 degrees within `window`
// degrees of the row is the least entry into rollers every 0.02 degree; the roller is lowered
// onto each of those points.
double BruteShortfall(double step, const std::function<double(double)>& lift, double base,
                      double rf, double row, double window) {
  const double toRadians = Pi / 180;
  std::vector<std::pair<double, double>> rollers;  // angle, centre distance
  for (double a = row - window - 30; a <= row + window + 30; a += 0.02) {
    rollers.emplace_back(a * toRadians, base + rf + Interpolated(step, lift, a));
  }
  double rest = 0;
  for (double ray = row - window; ray <= row + window; ray += 0.02) {
    const double p = ray * toRadians;
    double radius = 1e9;
    for (const auto& [a, c] : rollers) {
      const double along = c * std::cos(a - p);
      const double across = c * std::sin(a - p);
      if (along > 0 && std::fabs(across) <= rf) {
        radius = std::min(radius, along - std::sqrt(rf * rf - across * across));
      }
    }
    const double along = radius * std::cos(p - row * toRadians);
    const double across = radius * std::sin(p - row * toRadians);
    if (std::fabs(across) <= rf) {
      rest = std::max(rest, along + std::sqrt(rf * rf - across * across) - base - rf);
    }
  }
  return lift(row) - rest;
}

TEST(StationRadii, FlagsTheRowsARollerCannotFollowWithTheLiftLost) {
  // A cosine lobe of 0.4 in over 60 degrees at 180, in 10-degree rows: at the nose the rollers
  // of the neighbouring rows cut the cam below what the nose's roller needs.
  const auto lobe = [](double a) {
    const double d = a - 180;
    return std::fabs(d) >= 30 ? 0 : 0.2 * (1 + std::cos(d * 6 * Pi / 180));
  };
  const struct {
    double rf;
    const char* warning;
  } cases[] = {
      {0.25,
       "The roller cannot follow the table at 170 to 190 degrees (rows 19 to 21, up to 0.0257 in "
       "short at 180 degrees): the cam made gives less lift there (by more than 0.0001 in)."},
      {0.5,
       "The roller cannot follow the table at 170 to 190 degrees (rows 19 to 21, up to 0.0846 in "
       "short at 180 degrees): the cam made gives less lift there (by more than 0.0001 in)."},
  };
  for (const auto& c : cases) {
    const LiftConversion conversion =
        StationRadii(TableOf(10, lobe), {FollowerKind::Roller, c.rf}, 0.75, 0);
    ASSERT_EQ(conversion.Warnings.size(), 2u) << c.rf;
    EXPECT_EQ(conversion.Warnings.front(), c.warning);
    // The figure printed is the brute-force one to its last digit.
    const double brute = BruteShortfall(10, lobe, 0.75, c.rf, 180, 12);
    EXPECT_NE(conversion.Warnings.front().find(FormatFixed(brute, 4) + " in short"),
              std::string::npos)
        << c.rf << ": brute force " << brute;
    EXPECT_GT(BruteShortfall(10, lobe, 0.75, c.rf, 170, 12), 0.0001) << c.rf;
  }
  // A spike of 1 in at 60 degrees in 5-degree rows: the rollers parked beside it already cover
  // the ray it stands on.
  const auto spike = [](double a) { return std::fabs(a - 60) < 1e-9 ? 1.0 : 0.0; };
  const LiftConversion spiked =
      StationRadii(TableOf(5, spike), {FollowerKind::Roller, 0.25}, 0.75, 0);
  ASSERT_EQ(spiked.Warnings.size(), 2u);
  EXPECT_EQ(spiked.Warnings.front().rfind(
                "The roller cannot follow the table at 60 degrees (row 14, 0.98", 0),
            0u)
      << spiked.Warnings.front();
}

// The figure after `before` in `text`, as a number.
double FigureAfter(const std::string& text, const std::string& before) {
  const std::size_t at = text.find(before);
  return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + before.size()));
}

TEST(StationRadii, WarnsOfATableInMillimetresInMillimetres) {
  // The base circle's chords and the roller at the lobe's nose, drawn in each unit: the same cam,
  // its figures times 25.4, its tolerances (0.0005 and 0.0001 in) in the table's unit.
  const auto lobe = [](double a) {
    const double d = a - 180;
    return std::fabs(d) >= 30 ? 0 : 0.2 * (1 + std::cos(d * 6 * Pi / 180));
  };
  const double brute = BruteShortfall(10, lobe, 0.75, 0.25, 180, 12);
  struct Case {
    LengthUnit Unit;
    double PerInch;
    const char* Name;
    const char* Check;
    const char* Follow;
  };
  const Case cases[] = {
      {LengthUnit::Inch, 1, " in", "tolerance of 0.0005 in.", "(by more than 0.0001 in)."},
      {LengthUnit::Millimetre, 25.4, " mm", "tolerance of 0.0127 mm.",
       "(by more than 0.00254 mm)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const LiftTable circle = TableOf(5, [](double) { return 0.0; });
    const LiftConversion round = StationRadii(circle, {FollowerKind::Knife, 0}, 0.75 * c.PerInch, 0,
                                              FollowTolerance, c.Unit);
    ASSERT_EQ(round.Warnings.size(), 1u);
    const std::string& gap = round.Warnings[0];
    // The sagitta of a 5-degree chord: r (1 - cos 2.5 degrees), 1.4 times the check's tolerance.
    EXPECT_NEAR(FigureAfter(gap, "strays up to "),
                0.75 * c.PerInch * (1 - std::cos(2.5 * Pi / 180)), 0.5e-6 * c.PerInch + 0.5e-6);
    EXPECT_NE(gap.find(std::string(c.Name) + " from the enveloped surface"), std::string::npos)
        << gap;
    EXPECT_NE(gap.find(std::string("1.4 times the ground check's ") + c.Check), std::string::npos)
        << gap;

    const LiftTable table = TableOf(10, [&](double a) { return lobe(a) * c.PerInch; });
    const LiftConversion roller = StationRadii(table, {FollowerKind::Roller, 0.25 * c.PerInch},
                                               0.75 * c.PerInch, 0, FollowTolerance, c.Unit);
    ASSERT_EQ(roller.Warnings.size(), 2u);
    const std::string& lost = roller.Warnings.front();
    EXPECT_NEAR(FigureAfter(lost, "up to "), brute * c.PerInch, 0.5e-4 + 1e-6 * c.PerInch) << lost;
    EXPECT_NE(lost.find(std::string(c.Name) + " short at 180 degrees"), std::string::npos) << lost;
    EXPECT_NE(lost.find(c.Follow), std::string::npos) << lost;
  }
  // A table past the cam's centre is refused in its unit.
  const LiftTable sunk = TableOf(10, [](double a) { return a == 90 ? -30.0 : 0.0; });
  try {
    StationRadii(sunk, {FollowerKind::Knife, 0}, 19.05, 0, FollowTolerance, LengthUnit::Millimetre);
    ADD_FAILURE() << "refused nothing";
  } catch (const ELiftTableError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("its lift of -30 mm on a base circle radius of "
                        "19.05 mm puts the follower past the cam's centre"),
              std::string::npos)
        << error.what();
  }
}

// The same cam drawn in millimetres: every follower, rows near and far apart, gives the inch
// cam's radii times 25.4, within the conversion's stated 0.000001 in. A rippled lobe on rows 8
// degrees apart dips between its rows by more than a margin left in inches would search.
TEST(StationRadii, AMillimetreTableGivesTheInchCamTimes25_4) {
  const auto lobe = [](double a) {
    const double d = a - 180;
    return std::fabs(d) >= 40 ? 0 : 0.35 * (1 + std::cos(d * 4.5 * Pi / 180));
  };
  const auto rippled = [&](double a) {
    return lobe(a) + 0.02 * std::fabs(std::sin(7.3 * a * Pi / 180));
  };
  const struct Case {
    const char* Name;
    double Step;
    std::function<double(double)> Lift;
  } cases[] = {
      {"lobe, 1 degree rows", 1, lobe},
      {"lobe, 5 degree rows", 5, lobe},
      {"rippled lobe, 8 degree rows", 8, rippled},
  };
  for (const Case& c : cases) {
    for (const Follower& f : Followers) {
      SCOPED_TRACE(std::string(c.Name) + ", " + std::string(RuleOf(f.Kind).Name));
      const LiftConversion inch = StationRadii(TableOf(c.Step, c.Lift), f, 0.6, 0);
      const LiftConversion mm = StationRadii(
          TableOf(c.Step, [&](double a) { return c.Lift(a) * 25.4; }),
          {f.Kind, f.RollerRadius * 25.4}, 0.6 * 25.4, 0, FollowTolerance, LengthUnit::Millimetre);
      for (std::size_t k = 0; k < StationCount; ++k) {
        EXPECT_NEAR(mm.Radii[k] / 25.4, inch.Radii[k], 1e-6) << StationTable::Angles()[k];
      }
      EXPECT_EQ(mm.Warnings.size(), inch.Warnings.size());
    }
  }
}

TEST(StationRadii, AZeroRollerOnAZeroBaseIsAKnife) {
  // Rows of lift 0 put a roller of radius 0 at the cam's centre: a point, so every station gets
  // the knife's radius, the lift itself, and the roller is never warned of.
  const auto lift = [](double a) { return std::max(0.0, 0.5 * std::sin(a * Pi / 180)); };
  const LiftTable table = TableOf(1, lift);
  const LiftConversion roller = StationRadii(table, {FollowerKind::Roller, 0}, 0, 0);
  const LiftConversion knife = StationRadii(table, {FollowerKind::Knife, 0}, 0, 0);
  for (std::size_t k = 0; k < StationCount; ++k) {
    EXPECT_NEAR(roller.Radii[k], knife.Radii[k], 1e-6) << StationTable::Angles()[k];
  }
  EXPECT_NEAR(roller.Radii[test::StationOf(90)], 0.5, 1e-6);
  EXPECT_EQ(roller.Radii[test::StationOf(270)], 0);
  EXPECT_EQ(roller.Warnings, knife.Warnings);
}

TEST(StationRadii, ARollerOnAZeroBaseEnvelopsADiscThroughTheCentre) {
  // A disc of radius 0.5 whose rim passes through the cam's centre, its centre toward 180
  // degrees: the roller of 0.3 that rolls on it lifts by where its centre's circle (radius 0.8
  // about the disc's centre) crosses the ray, less 0.3. At 0 degrees the roller touches the cam's
  // centre; the cam made is the disc, radius -2 x 0.5 x cos a on its side and 0 elsewhere.
  constexpr double Rho = 0.5;
  constexpr double Rf = 0.3;
  const auto lift = [](double a) {
    const double c = std::cos(a * Pi / 180);
    const double s = std::sin(a * Pi / 180);
    return -Rho * c + std::sqrt((Rho + Rf) * (Rho + Rf) - Rho * Rho * s * s) - Rf;
  };
  const LiftTable table = TableOf(0.5, lift);
  const LiftConversion conversion = StationRadii(table, {FollowerKind::Roller, Rf}, 0, 0);
  for (std::size_t k = 0; k < StationCount; ++k) {
    const double a = StationTable::Angles()[k];
    const double c = std::cos(a * Pi / 180);
    // Where the disc's rim meets the centre (90 and 270 degrees) the rows' straight lift shows,
    // as the square root of its error: the rollers beside 0 degrees stand a little high.
    EXPECT_NEAR(conversion.Radii[k], std::max(0.0, -2 * Rho * c), std::fabs(c) < 0.05 ? 2e-3 : 1e-4)
        << a;
  }
}

TEST(StationRadii, RefusesAFollowerPastTheCentreOrNeverLeavingItNamingTheRow) {
  const auto sunk = [](double a) { return a == 90 ? -0.25 : 0.1; };
  const struct {
    const char* Name;
    LiftTable Table;
    double Base;
    std::string Message;
  } cases[] = {
      {"a lift below the base circle's centre", TableOf(10, sunk), 0.2,
       "Row 11 of the lift table: its lift of -0.25 in on a base circle radius of 0.2 in puts the "
       "follower past the cam's centre; the base circle radius plus every lift must be 0 or "
       "more."},
      {"a zero table on a zero base", TableOf(10, [](double) { return 0.0; }), 0,
       "The base circle radius plus the lift is 0 at every row of the lift table: the follower "
       "never leaves the cam's centre, so there is no cam."},
      {"lifts that cancel the base", TableOf(10, [](double) { return -0.5; }), 0.5,
       "The base circle radius plus the lift is 0 at every row of the lift table: the follower "
       "never leaves the cam's centre, so there is no cam."},
  };
  const Follower followers[] = {{FollowerKind::Knife, 0},
                                {FollowerKind::Roller, 0},
                                {FollowerKind::Roller, 0.3},
                                {FollowerKind::Flat, 0}};
  for (const auto& c : cases) {
    for (const Follower& follower : followers) {
      try {
        StationRadii(c.Table, follower, c.Base, 0);
        ADD_FAILURE() << c.Name << ": converted";
      } catch (const ELiftTableError& error) {
        EXPECT_EQ(error.what(), c.Message) << c.Name;
      }
      EXPECT_THROW(EnvelopeRadii(c.Table, follower, c.Base, 0, {0, 90}), ELiftTableError) << c.Name;
    }
  }
  // A roller or a face on a zero base that reaches the centre over a dwell of 210 degrees: each
  // row of the dwell bounds every ray within a right angle of it near the centre.
  const auto dwell = [](double a) {
    return a <= 150 ? 0.25 * (1 - std::cos(a * 2 * Pi / 150)) : 0;
  };
  for (const Follower follower :
       {Follower{FollowerKind::Roller, 0.3}, Follower{FollowerKind::Flat, 0}}) {
    try {
      StationRadii(TableOf(1, dwell), follower, 0, 0);
      ADD_FAILURE() << static_cast<int>(follower.Kind) << ": converted";
    } catch (const ELiftTableError& error) {
      EXPECT_EQ(error.what(),
                std::string("Every radius of the cam made is 0 (to 0.000001 in): on a "
                            "base circle radius of 0 in the follower reaches the "
                            "cam's centre and leaves no cam; a larger base circle "
                            "radius makes one."));
    }
  }
  // The follower may touch the centre: a knife's cam then passes through it.
  const LiftConversion touching =
      StationRadii(TableOf(10, sunk), {FollowerKind::Knife, 0}, 0.25, 0);
  EXPECT_EQ(touching.DistanceTexts[test::StationOf(90)], "0.000000");
}

TEST(StationRadii, ASmoothFineTableGetsNoFollowWarning) {
  // 0.3 in over 120 degrees, base 0.75, roller 0.35: the roller follows it everywhere, however
  // fine the rows; only the chords' note is given.
  const auto lobe = [](double a) {
    const double d = a - 180;
    return std::fabs(d) >= 60 ? 0 : 0.15 * (1 + std::cos(d * 3 * Pi / 180));
  };
  for (const double step : {1.0, 0.25, 0.1}) {
    const LiftConversion conversion =
        StationRadii(TableOf(step, lobe), {FollowerKind::Roller, 0.35}, 0.75, 0);
    ASSERT_EQ(conversion.Warnings.size(), 1u) << step << ": " << conversion.Warnings.front();
    EXPECT_EQ(conversion.Warnings.front().rfind("Between stations", 0), 0u);
  }
}

TEST(StationRadii, AShiftActsAsItsRemainderAndMustBeFinite) {
  const LiftTable table = TableOf(1, [](double a) { return 0.25 * (1 - std::cos(a * Pi / 180)); });
  const struct {
    double shift;
    double same;
  } cases[] = {{1e300, 0}, {-1e300, 0}, {1e16, 280}, {-1e16, -280}, {725.5, 5.5}};
  for (const auto& c : cases) {
    EXPECT_EQ(StationRadii(table, {FollowerKind::Roller, 0.3}, 0.75, c.shift).DistanceTexts,
              StationRadii(table, {FollowerKind::Roller, 0.3}, 0.75, c.same).DistanceTexts)
        << c.shift;
  }
  for (const double shift :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(StationRadii(table, {FollowerKind::Knife, 0}, 0.75, shift), ELiftTableError);
  }
}

TEST(ReadLiftTable, RefusesWhatItCannotReadNamingTheRowOrValue) {
  std::vector<std::string> good{"Angle\tLift"};
  for (int a = 0; a < 360; a += 10) good.push_back(std::to_string(a) + "\t0.1");
  auto with = [&good](std::size_t at, const std::string& row) {
    std::vector<std::string> lines = good;
    lines[at] = row;
    return lines;
  };
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {with(3, "20\tabc"), "Row 4 of the lift table: the lift 'abc' is not a number."},
      {with(3, "20\t"), "Row 4 of the lift table: the lift '' is not a number."},
      {with(4, "10\t0.2"), "Rows 3 and 5 of the lift table are both at 10 degrees."},
      {with(4, "370\t0.2"), "Rows 3 and 5 of the lift table are both at 10 degrees."},
      {{"0\t0", "10\t0", "20\t0"}, "The lift table has 3 rows; at least 8 are needed."},
      {with(4, "Heading\t0.2"), "Row 5 of the lift table: the angle 'Heading' is not a number."},
      // A mistyped angle after the first row is refused as its lift would be, never dropped.
      {with(4, "3O\t0.2"), "Row 5 of the lift table: the angle '3O' is not a number."},
      {with(4, "30,5\t0.2"), "Row 5 of the lift table: the angle '30,5' is not a number."},
      {with(4, "30 deg\t0.2"), "Row 5 of the lift table: the angle '30 deg' is not a number."},
      {with(4, "nan\t0.2"), "Row 5 of the lift table: the angle 'nan' is not a number."},
      {with(4, "inf\t0.2"), "Row 5 of the lift table: the angle 'inf' is not a number."},
  };
  for (const auto& [lines, message] : cases) {
    try {
      ReadLiftTable(lines);
      ADD_FAILURE() << message << ": read";
    } catch (const ELiftTableError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  EXPECT_EQ(ReadLiftTable(good).Rows.size(), 36u);  // the heading skipped
  EXPECT_THROW(StationRadii(ReadLiftTable(good), {FollowerKind::Knife, 0}, -1, 0), ELiftTableError);
  EXPECT_THROW(StationRadii(ReadLiftTable(good), {FollowerKind::Roller, -0.1}, 1, 0),
               ELiftTableError);
  const std::pair<std::string, std::string> values[] = {
      {"roller:x", "The roller radius 'x' is not a number."},
      {"roller:-1", "The roller radius must not be negative."},
      {"cam", "The follower must be knife, roller:RADIUS or flat, not 'cam'."},
  };
  for (const auto& [text, message] : values) {
    try {
      ReadFollower(text);
      ADD_FAILURE() << text;
    } catch (const ELiftTableError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  EXPECT_EQ(ReadFollower("roller:0.5").RollerRadius, 0.5);
}

// What the dialog writes and job files keep is read back as the same follower, and a name is
// read with its parameter only when its entry takes one.
TEST(ReadFollower, EveryEntrysNameReadsBackAsThatFollower) {
  for (const FollowerRule& rule : FollowerRules()) {
    const bool takesOne = rule.Parameter != FollowerParameter::None;
    const Follower read = ReadFollower(FollowerText(rule.Kind, "0.25"));
    EXPECT_EQ(read.Kind, rule.Kind) << rule.Name;
    EXPECT_EQ(read.RollerRadius, takesOne ? 0.25 : 0) << rule.Name;
    const std::string other = takesOne ? std::string(rule.Name) : std::string(rule.Name) + ":0.25";
    EXPECT_THROW(ReadFollower(other), ELiftTableError) << other;
    EXPECT_NE(FollowerNames().find(std::string(rule.Name)), std::string::npos) << rule.Name;
  }
}

}  // namespace
}  // namespace lw
