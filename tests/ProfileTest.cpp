// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/Profile.h"

namespace lw {
namespace {

using test::ProfileOf;
using test::StationOf;
using test::UniformJob;

// These tests pin how a station job's distances become a closed outline: the number and order of
// its points, the largest radius, the phase taken from it, and the failures. Points are spaced on
// the unscaled outline and then divided by the scale down factor, so the factor changes radii but
// not counts. Expected values are compared exactly where the same arithmetic must give the same
// double, and within Rounding or tighter where it need not.
constexpr double Rounding = 1e-9;

struct ProfileCase {
  std::string name;
  CamJob job;
  std::size_t points;
  double maxRadius;
  double phaseOffset;
};

// The job is taken by value, so the caller's copy keeps its own text at that station.
CamJob WithStation(CamJob job, int angle, const std::string& text) {
  job.DistanceTexts[StationOf(angle)] = text;
  return job;
}

TEST(BuildProfile, CountsPointsFromTheUnscaledOutline) {
  const ProfileCase cases[] = {
      {"all zero", UniformJob("0"), 165, 0, 0},
      {"circle of 1", UniformJob("1"), 1293, 1, 0},
      {"circle of 1, factor 2", UniformJob("1", "5", "2"), 1293, 0.5, 0},
      {"circle of 1, factor 0.5", UniformJob("1", "5", "0.5"), 1293, 2, 0},
      {"station 90 at 2", WithStation(UniformJob("1"), 90, "2"), 1661, 2, 0 - HalfPi},
      {"station 180 at 2", WithStation(UniformJob("1"), 180, "2"), 1661, 2, 0 - Pi},
  };
  for (const ProfileCase& c : cases) {
    const CamProfile profile = ProfileOf(c.job);
    EXPECT_EQ(profile.Points.size(), c.points) << c.name;
    EXPECT_NEAR(profile.MaxRadius, c.maxRadius, Rounding) << c.name;
    EXPECT_NEAR(profile.PhaseOffset, c.phaseOffset, Rounding) << c.name;
    // The count forecast from the validated values must equal the number of points built. It is a
    // double, which also has room for counts far beyond any integer type.
    EXPECT_EQ(CountProfilePoints(ValidateJob(c.job).Values.value()), static_cast<double>(c.points))
        << c.name;
  }
}

TEST(BuildProfile, EverySegmentStartsOnThePreviousStationPoint) {
  const CamProfile profile = ProfileOf(UniformJob("1"));
  const auto& p = profile.Points;
  // Station 0 as cos and sin give it, then its repeat opening the first segment.
  const double theta0 = 90 * Pi * OneOver180;
  // Station angles run clockwise from +y while cos and sin run counter-clockwise from +x, hence 90
  // minus the station angle: 90 for station 0 and 88 for station 2.
  EXPECT_EQ(p[0], (ProfilePoint{std::cos(theta0), std::sin(theta0)}));
  EXPECT_EQ(p[1], p[0]);
  // The 2-degree segment has n = 6 and adds 7 points; the next opens on station 2's point.
  EXPECT_EQ(p[8], (ProfilePoint{std::cos(88 * Pi * OneOver180), std::sin(88 * Pi * OneOver180)}));
  // p[1] to p[7] are the seven points of the first segment, so p[7] has arrived at station 2, up
  // to rounding, and p[8] repeats it.
  EXPECT_NEAR(p[7].x, p[8].x, 1e-15);
  // Closed: the last point is station 0 again, up to rounding.
  EXPECT_NEAR(p.back().x, p[0].x, 1e-12);
  EXPECT_NEAR(p.back().y, p[0].y, 1e-12);
}

TEST(BuildProfile, TiesForTheLargestRadiusKeepTheFirstPoint) {
  const CamProfile profile = ProfileOf(UniformJob("1"));
  // On the circle station 0's point comes first with radius 1, and no later point exceeds it.
  const ProfilePoint first = profile.Points[0];
  EXPECT_EQ(profile.MaxRadius, 1.0);
  // Taking a later point of equal radius would turn the phase by that point's angle.
  EXPECT_EQ(profile.PhaseOffset, PointAngle(first.y, first.x) - HalfPi);
}

TEST(PointAngle, HasItsOwnCases) {
  // Each entry is y, x, angle. The results match atan2 except at the origin, where atan2 gives 0
  // and this gives minus a quarter turn. For y 1, x -1 the sum is 180 - 45 = 135 degrees.
  const std::tuple<double, double, double> cases[] = {
      {1, 0, HalfPi},
      {0, 0, 0 - HalfPi},
      {-1, 0, 0 - HalfPi},
      {0, -1, Pi},
      {-1, -1, std::atan(1.0) - Pi},
      {1, 1, std::atan(1.0)},
      {1, -1, Pi + std::atan(-1.0)},
      {-0.0, 1, 0.0},
  };
  for (const auto& [y, x, angle] : cases) {
    EXPECT_EQ(PointAngle(y, x), angle) << "y " << y << ", x " << x;
  }
}

TEST(BuildProfile, FailsOnABlankDistance) {
  CamJob job = UniformJob("1");
  job.DistanceTexts[0] = " ";
  EXPECT_THROW(ProfileOf(job), EListIndexError);
  job = UniformJob("1");
  job.DistanceTexts[StationOf(200)] = "   ";
  try {
    ProfileOf(job);
    ADD_FAILURE() << "no failure";
  } catch (const EListIndexError& error) {
    // The index in the message is 1, although the blank text belongs to station 200.
    EXPECT_STREQ(error.what(), "List index out of bounds (1)");
  }
  // The first station in order that cannot be used decides the failure.
  job.DistanceTexts[StationOf(30)] = "1e400";
  // Station 30 comes before the blank one at 200, so its overflow is raised; the blank then put at
  // 20 comes before both.
  EXPECT_THROW(ProfileOf(job), EOverflow);
  job.DistanceTexts[StationOf(20)] = "\t";
  EXPECT_THROW(ProfileOf(job), EListIndexError);
}

TEST(BuildProfile, RaisesOverflowForAScaledDistanceBeyondTheDoubleRange) {
  // Both texts fit a double; it is the quotient, 1e300 / 1e-10 = 1e310, that does not.
  EXPECT_THROW(ProfileOf(WithStation(UniformJob("1", "5", "1e-10"), 30, "1e300")), EOverflow);
}

TEST(BuildProfile, RefusesAnOutlineTooLargeToSweepBeforeBuildingIt) {
  // Even 2000 is too much: the two edges to that station are each about 2000 in long, which at 200
  // points per inch makes some 800000 points.
  const std::string cases[] = {"1e6", "1e12", "1e300", "2000"};
  for (const std::string& distance : cases) {
    try {
      ProfileOf(WithStation(UniformJob("1"), 90, distance));
      ADD_FAILURE() << distance << " was not refused";
    } catch (const EJobRefused& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("at most 250000"), std::string::npos) << message;
      // rfind from position 0 asks that the message starts with this text. The two parts tested
      // occur in both wordings, with a count and without.
      EXPECT_EQ(message.rfind("The cam outline would have ", 0), 0u) << message;
    }
  }
  EXPECT_EQ(TooManyPointsMessage(400000001),
            "The cam outline would have 400000001 points; at most 250000 can be ground. Check "
            "the distances and the scale down factor.");
  EXPECT_EQ(TooManyPointsMessage(1e300),
            "The cam outline would have too many points to count; at most 250000 can be ground. "
            "Check the distances and the scale down factor.");
  EXPECT_EQ(TooManyPointsMessage(std::numeric_limits<double>::infinity()),
            TooManyPointsMessage(1e300));
}

TEST(BuildProfile, AcceptsACamOfTenInches) {
  const CamProfile profile = ProfileOf(UniformJob("10", "6", "1"));
  // The circumference is about 62.8 in, and 62.8 x 200 gives roughly 12560 points.
  EXPECT_GT(profile.Points.size(), 12000u);
  EXPECT_LT(profile.Points.size(), MaxProfilePoints / 10);
}

}  // namespace
}  // namespace lw
