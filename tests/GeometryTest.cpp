// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Geometry.h"

namespace lw {
namespace {

// Checks the geometry functions against values worked out by hand or by a slower, independent
// method. Angles here follow two conventions: stations count clockwise from +Y, while the ray and
// circle cases count counterclockwise from +X. Functions that undo each other are also run there
// and back, and ray entry is compared with a march along the ray in small steps.
constexpr double Close = 1e-9;

TEST(Geometry, StationAnglesBecomePointsClockwiseFromTdc) {
  // At 45 degrees both coordinates of a point at radius 2 are 2 / sqrt(2), about 1.414.
  const double h = 2 / std::numbers::sqrt2;
  struct Case {
    double Degrees;
    ProfilePoint Expected;
  } cases[] = {
      {0, {0, 2}},  {90, {2, 0}},   {180, {0, -2}}, {270, {-2, 0}},
      {45, {h, h}}, {315, {-h, h}}, {360, {0, 2}},  {-90, {-2, 0}},
  };
  for (const Case& c : cases) {
    for (const ProfilePoint p :
         {StationPoint(c.Degrees, 2), StationPointAt(c.Degrees * std::numbers::pi / 180, 2)}) {
      EXPECT_NEAR(p.x, c.Expected.x, Close) << c.Degrees;
      EXPECT_NEAR(p.y, c.Expected.y, Close) << c.Degrees;
    }
    if (c.Degrees >= 0 && c.Degrees < 360) {
      const double back = StationDegreesOf(StationPoint(c.Degrees, 2));
      // Station 0 may come back just below a whole turn.
      EXPECT_NEAR(std::remainder(back - c.Degrees, 360), 0, Close) << c.Degrees;
      EXPECT_TRUE(back >= 0 && back < 360) << back;
    }
  }
}

TEST(Geometry, WrapsIntoOneTurn) {
  // -1e-20 is the hard case: adding 360 to it rounds to exactly 360, which is outside the range,
  // so 0 is expected. 1e6 + 30 is 2777 whole turns (999720) and 310 degrees.
  struct Case {
    double Degrees;
    double Wrapped;
  } cases[] = {
      {0, 0},    {359.5, 359.5}, {360, 0},        {725, 5},        {-90, 270},
      {-720, 0}, {-1e-20, 0},    {-360.5, 359.5}, {1e6 + 30, 310},
  };
  for (const Case& c : cases) {
    const double wrapped = WrapDegrees(c.Degrees);
    EXPECT_EQ(wrapped, c.Wrapped) << c.Degrees;
    EXPECT_TRUE(wrapped >= 0 && wrapped < 360) << c.Degrees;
  }
  // An infinite angle has no remainder; the result is NaN, not some angle that looks valid.
  EXPECT_TRUE(std::isnan(WrapDegrees(INFINITY)));
}

TEST(Geometry, PointAngleIsThePolarAngle) {
  // Steps of 7 from -179 end at 178, so no case sits on the jump between -180 and 180.
  for (int degrees = -179; degrees <= 180; degrees += 7) {
    const double a = degrees * std::numbers::pi / 180;
    EXPECT_NEAR(PointAngle(3 * std::sin(a), 3 * std::cos(a)), a, Close) << degrees;
  }
}

// Where the ray from the origin meets the boundary of the disc's region, found by marching
// along it: from outside, the first t > 0 at which t·u lies in the disc; from inside (or on the
// rim), the first t > 0 at which it lies outside again, if the ray first heads toward the
// disc's centre.
double MarchedEntry(double ux, double uy, ProfilePoint centre, double radius) {
  constexpr int Steps = 2000000;  // over 20 inches
  auto distance = [&](double t) { return std::hypot(t * ux - centre.x, t * uy - centre.y); };
  auto in = [&](double t) { return distance(t) <= radius; };
  const bool startsInside = in(1e-7);
  // With the origin inside, a first tiny step that does not come nearer the centre means a miss,
  // although the ray still leaves the disc further on.
  if (startsInside && !(distance(1e-7) < distance(0))) return Miss;
  for (int i = 1; i < Steps; ++i) {
    const double t = i * 1e-5;
    if (in(t) != startsInside) return t;
  }
  return Miss;
}

TEST(Geometry, RayEntersADiscWhereMarchingFindsIt) {
  struct Case {
    const char* Name;
    double RayDegrees;  // polar angle of the ray
    ProfilePoint Centre;
    double Radius;
  } cases[] = {
      {"straight ahead", 90, {0, 5}, 2},
      {"off to the side", 60, {1, 4}, 1.5},
      {"ray grazing past", 0, {3, 2.5}, 2},
      {"disc behind the origin", 90, {0, -5}, 2},
      {"disc across the ray", 30, {-1, 6}, 0.5},
      {"origin inside, disc behind", 200, {0.5, 0.5}, 1},
      {"origin inside, disc ahead", 45, {0.5, 0.5}, 1},
      {"origin inside, disc ahead and aside", 100, {0.5, 0.5}, 1},
      {"origin inside, off the centre's line", 300, {0.3, -0.2}, 2},
      {"rim through the origin, disc ahead", 90, {0, 1}, 1},
      {"rim through the origin, disc ahead and aside", 60, {0, 1}, 1},
      {"rim through the origin, disc behind", 270, {0, 1}, 1},
      {"rim through the origin, disc beside", 0, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    const double a = c.RayDegrees * std::numbers::pi / 180;
    const double ux = std::cos(a);
    const double uy = std::sin(a);
    const double d = std::hypot(c.Centre.x, c.Centre.y);
    // The dot and cross products with the centre, divided by its distance, give the cosine and
    // sine of the angle between ray and centre. For centre (0, 5), radius 2 and a ray at 90
    // degrees they are 1 and 0, and the entry is 5 - 2 = 3. No case may put the centre at the
    // origin, where d is 0.
    const double cosine = (ux * c.Centre.x + uy * c.Centre.y) / d;
    const double sine = (ux * c.Centre.y - uy * c.Centre.x) / d;
    const double entry = RayEntry(d, cosine, sine, c.Radius * c.Radius);
    const double marched = MarchedEntry(ux, uy, c.Centre, c.Radius);
    if (marched == Miss) {
      EXPECT_EQ(entry, Miss) << c.Name;
    } else {
      // The march can overshoot the boundary by up to one step of 1e-5, so the tolerance allows
      // two.
      EXPECT_NEAR(entry, marched, 2e-5) << c.Name;
    }
  }
}

TEST(Geometry, CircleThroughThreePoints) {
  struct Case {
    const char* Name;
    ProfilePoint Centre;
    double Radius;
    // Listed in rising order, since the sign of TurnCross below depends on the direction of
    // travel.
    double Degrees[3];  // where the three points sit on the circle
  } cases[] = {
      {"unit circle, wide apart", {0, 0}, 1, {0, 120, 240}},
      {"off-centre, close together", {1, -3}, 2.5, {10, 11, 12.5}},
      {"large, a flat arc", {-4, 7}, 40, {90, 90.5, 91}},
  };
  for (const Case& c : cases) {
    ProfilePoint p[3];
    for (int i = 0; i < 3; ++i) {
      const double a = c.Degrees[i] * std::numbers::pi / 180;
      p[i] = {c.Centre.x + c.Radius * std::cos(a), c.Centre.y + c.Radius * std::sin(a)};
    }
    // The tolerance grows with the radius: on a large circle three close points are nearly in
    // line, and rounding weighs more.
    EXPECT_NEAR(CircleRadiusThrough(p[0], p[1], p[2]), c.Radius, 1e-6 * c.Radius) << c.Name;
    // Counterclockwise along the circle: a left turn.
    EXPECT_GT(TurnCross(p[0], p[1], p[2]), 0) << c.Name;
    EXPECT_LT(TurnCross(p[2], p[1], p[0]), 0) << c.Name;
  }
  // Points in line have no circle through them, so the radius is infinite. These small whole
  // numbers make the cross product exactly 0, which allows the exact comparison.
  EXPECT_EQ(CircleRadiusThrough({0, 0}, {1, 1}, {3, 3}), INFINITY);
  EXPECT_EQ(TurnCross({0, 0}, {1, 1}, {3, 3}), 0);
}

TEST(Geometry, RotationWordIsAFifthPerTurn) {
  struct Case {
    double Degrees;
    double Word;
  } cases[] = {{0, 0}, {180, 0.1}, {360, 0.2}, {1.5, 0.2 / 240}, {720, 0.4}};
  // A whole turn is 0.2, so 1.5 degrees is 0.2 / 240. The 720 degree case shows that turns add up
  // to 0.4 and are not wrapped.
  for (const Case& c : cases) {
    EXPECT_NEAR(RotationWord(c.Degrees), c.Word, 1e-15) << c.Degrees;
    EXPECT_NEAR(TurnedDegrees(c.Word), c.Degrees, 1e-12) << c.Word;
    EXPECT_NEAR(TurnedDegrees(RotationWord(c.Degrees)), c.Degrees, 1e-12) << c.Degrees;
  }
}

}  // namespace
}  // namespace lw
