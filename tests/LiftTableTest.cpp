#include <gtest/gtest.h>

#include <cmath>

#include "LiftTable.h"
#include "NumberText.h"
#include "Profile.h"
#include "TestJobs.h"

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
  EXPECT_EQ(flat.Warnings.front(),
            "The flat face cannot follow the table at 0 degrees; the cam made gives less lift "
            "there.");
  EXPECT_LT(flat.Radii[0], 0.75 + 0.3);  // it gives less lift at the nose
  EXPECT_EQ(StationRadii(nose, {FollowerKind::Knife, 0}, 0.75, 0).Warnings.size(), 1u);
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
      {with(4, "Heading\t0.2"),
       "The lift table leaves a gap of 20 degrees between 20 and 40 degrees; at most 10 are "
       "allowed."},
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

}  // namespace
}  // namespace lw
