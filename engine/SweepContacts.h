// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep at any step, keeping only each step's contact: points that cannot touch are skipped.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Profile.h"
#include "engine/Sweep.h"

namespace lw {

// The contact of one step: the wheel-centre height and the touching point, exactly the header
// height and touching record ComputeSweepStep gives at the same rotation (NoContact and the
// origin when no point is within the wheel's reach).
struct Contact {
  double Height = NoContact;
  ProfilePoint Touching{};
  friend bool operator==(const Contact&, const Contact&) = default;
};

// Finds the contact at any rotation without turning every point. The points are grouped in
// runs of the outline, each bounded by a disc; a turned point's wheel-centre height is at most
// R + its height above the cam's centre, so a run whose disc's turned top stays below the best
// height already found (by a margin far above rounding) cannot hold the contact and is skipped.
// Every point that is turned is turned and compared as the full sweep does, and equal heights
// go to the point last in outline order, so the result is the full sweep's bit for bit.
class ContactFinder {
 public:
  ContactFinder(const CamProfile& profile, double wheelRadius);
  // The contact at `rotation` radians (the cam turned counterclockwise for positive values).
  Contact At(double rotation) const;

 private:
  struct Run {
    std::size_t Begin = 0;
    std::size_t End = 0;
    double CentreX = 0;  // the bounding disc, in the unturned outline
    double CentreY = 0;
    double Reach = 0;  // its radius, widened by the margin
  };
  std::vector<ProfilePoint> polar_;  // PolarOf of every point
  std::vector<Run> runs_;
  mutable std::vector<double> tops_;  // per run, the bound of the step being found
  double wheelRadius_ = 0;
  double squaredRadius_ = 0;
};

// The cam angle of step k of a sweep in steps of `stepDegrees` from -180: -180 + step x k, which
// is SweepAngle(k) for the 1.5-degree step.
constexpr double SweepAngleOf(int k, double stepDegrees) {
  return SweepFirstAngle + stepDegrees * k;
}

// The contact at steps 0 to stepCount - 1 of a sweep in steps of `stepDegrees`, step k turned by
// SweepAngleOf(k) in radians, as the sweep makes them, plus the PhaseOffset; `progress` is called
// before each step as SweepWheel calls it. Throws what `progress` throws.
std::vector<Contact> SweepContacts(const CamProfile& profile, double wheelRadius,
                                   double stepDegrees, int stepCount,
                                   const SweepProgress& progress = nullptr);

}  // namespace lw
