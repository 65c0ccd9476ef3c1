// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Geometry.h"

#include <cmath>

namespace lw {

double WrapDegrees(double degrees) {
  // fmod keeps the sign of its dividend, so -30 stays -30 here and the next line lifts it to 330.
  double turned = std::fmod(degrees, DegreesPerTurn);
  if (turned < 0) turned += DegreesPerTurn;
  // A tiny negative angle rounds up to a whole turn when 360 is added.
  if (turned >= DegreesPerTurn) turned = 0;
  return turned;
}

// atan covers only the right half-plane, so points with x < 0 are shifted by Pi; y = 0 there takes
// the last branch.
double PointAngle(double y, double x) {
  if (x == 0) return y > 0 ? HalfPi : 0 - HalfPi;
  const double a = std::atan(y / x);
  if (x >= 0) return a;
  if (y < 0) return a - Pi;
  return Pi + a;
}

ProfilePoint StationPoint(double degrees, double radius) {
  const double theta = DegreesToRadians(90 - degrees);
  return {std::cos(theta) * radius, std::sin(theta) * radius};
}

ProfilePoint StationPointAt(double radians, double radius) {
  return {std::sin(radians) * radius, std::cos(radians) * radius};
}

double StationDegreesOf(ProfilePoint point) {
  // A point on -x has polar angle 180, and 90 - 180 = -90 wraps to 270.
  return WrapDegrees(90 - std::atan2(point.y, point.x) * (180 / Pi));
}

double TurnCross(ProfilePoint a, ProfilePoint b, ProfilePoint c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

double CircleRadiusThrough(ProfilePoint a, ProfilePoint b, ProfilePoint c) {
  const double ab = std::hypot(b.x - a.x, b.y - a.y);
  const double bc = std::hypot(c.x - b.x, c.y - b.y);
  const double ca = std::hypot(a.x - c.x, a.y - c.y);
  // Side product over four times the area; TurnCross is already twice the area. Sides 3, 4, 5 give
  // 60 / (2 × 12) = 2.5.
  return ab * bc * ca / (2 * std::fabs(TurnCross(a, b, c)));
}

double RotationWord(double degrees) {
  // A quarter turn, 90 degrees, gives 0.05.
  return degrees * ZPerTurn * OneOver360;
}

double TurnedDegrees(double z) {
  return (z / ZPerTurn) * DegreesPerTurn;
}

}  // namespace lw
