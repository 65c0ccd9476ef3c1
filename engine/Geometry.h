// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry of the cam's plane: angles and points, the wrap of a turn, discs and the rotation word.
#pragma once

#include <cmath>
#include <limits>

namespace lw {

// Pi to 12 significant digits, not M_PI: every golden listing was computed with this value, and
// one more digit would move the sweep's angles by about 2e-13 rad, enough to flip printed digits.
inline constexpr double Pi = 3.14159265359;
inline constexpr double HalfPi = Pi * 0.5;
inline constexpr double OneOver180 = 1.0 / 180.0;
// Radians in one degree, for angles that are multiplied by it as one factor.
inline constexpr double RadiansPerDegree = Pi * OneOver180;
inline constexpr double DegreesPerTurn = 360;
inline constexpr double OneOver360 = 1.0 / 360.0;
// The rotation word of a listing line advances by this much per turn of the cam.
inline constexpr double ZPerTurn = 0.2;
// A cosine at most this is a right angle, for a disc that touches the origin and a ray: Pi's 12
// digits and rounded sines leave a true right angle's cosine within about 1e-11 of 0.
inline constexpr double RightAngleCosine = 1e-9;
// What a ray that never meets a disc reports as its entry.
inline constexpr double Miss = std::numeric_limits<double>::infinity();

// A point in inches: origin at the cam's centre, +y toward TDC, +x toward station 90.
struct ProfilePoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ProfilePoint&, const ProfilePoint&) = default;
};

// d degrees in radians, as (d × Pi) × OneOver180.
constexpr double DegreesToRadians(double degrees) {
  return degrees * Pi * OneOver180;
}

// An angle in degrees wrapped into [0, 360). NaN and infinities give NaN.
double WrapDegrees(double degrees);

// Angle of (x, y) from +x, counterclockwise, in radians; HalfPi on +y, -HalfPi for x = 0 and
// y <= 0 (the origin included), Pi on -x.
double PointAngle(double y, double x);

// The point at station angle `degrees` (clockwise from TDC) and `radius`, through its polar
// angle (90 - degrees) in radians: the rule the outline is built by.
ProfilePoint StationPoint(double degrees, double radius);
// The point at station angle `radians` (clockwise from TDC) and `radius`, as (sin, cos) × radius:
// for angles that are radians already (the lift tables' continuous angles).
ProfilePoint StationPointAt(double radians, double radius);
// The station angle of a point in degrees, in [0, 360): 90 less its polar angle.
double StationDegreesOf(ProfilePoint point);

// Where the ray from the origin meets a disc whose centre lies `centreDistance` from the origin
// at an angle to the ray whose cosine and sine are given (the sine's sign does not matter);
// `squaredRadius` is the disc's radius squared. From outside the disc, where the ray first enters
// it. From inside it or on its rim (centreDistance² <= squaredRadius), where the ray leaves it:
// the disc's boundary along the ray, not 0. Miss when the disc's centre lies behind the origin
// or the disc beside the ray, from inside or on the rim as well (a cosine up to RightAngleCosine
// counts as a right angle there): a disc that touches the origin (a wheel at the height of its
// own radius, rounded) grinds and follows only on its own side of it, and one of radius 0 at the
// origin meets no ray.
inline double RayEntry(double centreDistance, double cosine, double sine, double squaredRadius) {
  const double along = centreDistance * cosine;
  if (along <= 0) return Miss;
  const double across = centreDistance * sine;
  const double reach = squaredRadius - across * across;
  if (reach < 0) return Miss;
  if (centreDistance * centreDistance <= squaredRadius) {
    return cosine > RightAngleCosine ? along + std::sqrt(reach) : Miss;
  }
  return along - std::sqrt(reach);
}

// Twice the signed area of the triangle a, b, c: > 0 when a → b → c turns counterclockwise.
double TurnCross(ProfilePoint a, ProfilePoint b, ProfilePoint c);
// The radius of the circle through three points; infinite when they lie on one line, NaN when
// two of them coincide.
double CircleRadiusThrough(ProfilePoint a, ProfilePoint b, ProfilePoint c);

// The rotation word (Z) of a listing line whose cam has turned `degrees` from the first line.
double RotationWord(double degrees);
// The degrees turned from the first line at rotation word z: the inverse of RotationWord.
double TurnedDegrees(double z);

}  // namespace lw
