// SPDX-License-Identifier: GPL-3.0-or-later
// The cam as drawings show it outside the program: the design, the ground cam and the wheel
// centre's path, in the job's unit, the cam's centre at the origin and station 0 on +Y.
#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/GroundCheck.h"
#include "engine/Profile.h"
#include "engine/Units.h"

namespace lw {

// Closed outlines in `Unit`, each point at (x, y) as the outline holds it: station angles run
// clockwise from +Y, station 90 on +X.
struct CamOutlines {
  LengthUnit Unit = LengthUnit::Inch;
  std::vector<ProfilePoint> Design;     // the design's own points at the cam's size
  std::vector<ProfilePoint> Ground;     // the check's ground radius at each point it measured
  std::vector<ProfilePoint> WheelPath;  // the wheel centre, in the cam's frame
  double NoseDegrees = 0;  // station angle of the design point of largest radius (the first)
  double MaxRadius = 0;    // that radius
};

// The outlines of one request. `designCorners`: a design's corners as drawn (in `unit`, before
// the factor: the radius table's rows, or the lift table's envelope); empty for a station job,
// whose design is the outline's 82 station points. The design is divided by `scaleDownFactor`
// (> 0); the ground points lie on the rays through the check's points at their ground radius
// (points never ground are left out); the wheel path follows the printed `grinderLines` (read
// with the process-wide separator) from `maxContactHeight` (inches) as the check takes it, without
// its closing point when that repeats the first. Throws EConvertError for a line that is not a
// line of the grinder listing, and as WheelCentres does.
CamOutlines CamOutlinesOf(const CamProfile& profile, const std::vector<ProfilePoint>& designCorners,
                          double scaleDownFactor, const CheckReport& check,
                          const std::vector<std::string>& grinderLines, double maxContactHeight,
                          LengthUnit unit);

}  // namespace lw
