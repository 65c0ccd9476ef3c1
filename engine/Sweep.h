// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel contact sweep: the outline turned through one revolution in 241 steps of 1.5 degrees.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Profile.h"

namespace lw {

inline constexpr int SweepStepCount = 241;
inline constexpr double SweepFirstAngle = -180.0;  // degrees, the cam angle of step 0
inline constexpr double SweepAngleStep = 1.5;      // degrees between two steps
inline constexpr int DiagramStepIndex = 120;       // the entry at cam angle 0
inline constexpr double NoContact = -999999.9;

// The cam angle of step k, -180 + 1.5k: exact, as the repeated addition of 1.5 from -180 is.
constexpr double SweepAngle(int k) {
  return SweepFirstAngle + SweepAngleStep * k;
}

// The records of a step: the header (contact height, wheel radius), the touching point, then the
// turned outline points from FirstTurnedRecord on.
inline constexpr std::size_t HeaderRecord = 0;
inline constexpr std::size_t TouchingRecord = 1;
inline constexpr std::size_t FirstTurnedRecord = 2;

// The height of the centre of a wheel on the y axis whose rim passes through q, where
// `squaredRadius` is the wheel radius squared; nothing when q is out of its reach (|x| > R).
inline std::optional<double> WheelCentreHeight(double squaredRadius, ProfilePoint q) {
  const double d = squaredRadius - q.x * q.x;
  if (!(d >= 0)) return std::nullopt;
  return std::sqrt(d) + q.y;
}

// A point's radius in x and its PointAngle in y: the form in which the sweep turns it, kept in
// the record the turned point takes, so that the last step is turned in place.
ProfilePoint PolarOf(ProfilePoint point);

// std::sin(a) and std::cos(a) in one call, bit for bit the values the two calls give (glibc
// computes both with the same routines); the sweep's turned points equal RotatePoint's on this.
// Two out-parameters, not a returned pair: the compiler then keeps both in registers, and the
// sweep runs about a quarter faster.
inline void SinCos(double a, double& sine, double& cosine) {
  ::sincos(a, &sine, &cosine);
}

// One step's records: N + 2 of them (see HeaderRecord).
struct SweepStep {
  std::vector<ProfilePoint> Records;
  double ContactHeight() const { return Records.at(HeaderRecord).x; }
  // Whether some point was within the wheel's reach at a height above NoContact.
  bool Touched() const { return ContactHeight() > NoContact; }
};

// The contact height as its 8-decimal text ("0.00000000") stands for: what the listings print
// from, the same whatever the decimal separator. Throws EConvertError for a height that is not
// finite.
double KeyHeight(double contactHeight);

// One step: its height as the listings take it (KeyHeight of the contact height) and its records.
struct SweepEntry {
  double Height = 0;
  SweepStep Step;
};

// The 241 steps in sweep order (entry k at cam angle SweepAngle(k)) and the largest contact
// height.
struct SweepTable {
  std::vector<SweepEntry> Entries;
  double MaxContactHeight = 0;  // never below 0: the running maximum starts there
};

// Called before each step with its cam angle (degrees) and the position TruncateToWhole(angle +
// 180); whatever it throws ends the sweep.
using SweepProgress = std::function<void(double angle, int position)>;

// The point turned about the origin by `rotation` radians, counterclockwise for positive values.
// The definition the sweep keeps to bit for bit, and the turn of a touching point back onto the
// cam.
ProfilePoint RotatePoint(ProfilePoint point, double rotation);

// One step at `rotation` radians: the highest wheel-centre height at which a wheel of radius
// `wheelRadius` on the y axis touches a turned point (NoContact when none is within reach; the
// touching point is then the origin), with all N + 2 records, the header included. One step of
// SweepWheel on its own; the tests call it, and a design job for its diagram.
SweepStep ComputeSweepStep(const CamProfile& profile, double wheelRadius, double rotation);

// The 241 steps from -180 to 180 degrees, each turned by its angle plus the profile's
// PhaseOffset. Holds no more than the 241 steps' records while it runs.
SweepTable SweepWheel(const CamProfile& profile, double wheelRadius, const SweepProgress& progress);

}  // namespace lw
