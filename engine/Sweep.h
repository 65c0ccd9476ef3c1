// The wheel contact sweep: the outline turned through one revolution in 241 steps of 1.5 degrees.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Profile.h"

namespace lw {

inline constexpr int SweepStepCount = 241;
inline constexpr int DiagramStepIndex = 120;  // the entry at cam angle 0
inline constexpr double NoContact = -999999.9;

// One step's records: 0 the header (contact height, wheel radius), 1 the touching point, then
// every profile point turned by the step's rotation, in profile order (N + 2 records).
struct SweepStep {
  std::vector<ProfilePoint> Records;
  double ContactHeight() const { return Records.at(0).x; }
};

// One step with its key, the contact height written with 8 places ("0.00000000").
struct SweepEntry {
  std::string Key;
  SweepStep Step;
};

// The 241 steps in sweep order (entry k at cam angle -180 + 1.5k) and the largest contact height.
struct SweepTable {
  std::vector<SweepEntry> Entries;
  double MaxContactHeight = 0;  // never below 0: the running maximum starts there
};

// Called before each step with its cam angle (degrees) and the position TruncateToWhole(angle +
// 180); whatever it throws ends the sweep.
using SweepProgress = std::function<void(double angle, int position)>;

// The point turned about the origin by `rotation` radians, counterclockwise for positive values.
ProfilePoint RotatePoint(ProfilePoint point, double rotation);

// One step at `rotation` radians: the highest wheel-centre height at which a wheel of radius
// `wheelRadius` on the y axis touches a turned point (NoContact when none is within reach; the
// touching point is then the origin), with all N + 2 records, the header included.
SweepStep ComputeSweepStep(const CamProfile& profile, double wheelRadius, double rotation);

// The 241 steps from -180 to 180 degrees, each turned by its angle plus the profile's
// PhaseOffset. Holds no more than the 241 steps' records while it runs.
SweepTable SweepWheel(const CamProfile& profile, double wheelRadius, const SweepProgress& progress);

}  // namespace lw
