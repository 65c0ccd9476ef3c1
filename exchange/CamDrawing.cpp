// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CamDrawing.h"

#include <cmath>

#include "engine/Stations.h"
#include "listing/Listings.h"

namespace lw {

CamOutlines CamOutlinesOf(const CamProfile& profile, const std::vector<ProfilePoint>& designCorners,
                          double scaleDownFactor, const CheckReport& check,
                          const std::vector<std::string>& grinderLines, double maxContactHeight,
                          LengthUnit unit) {
  CamOutlines outlines;
  outlines.Unit = unit;
  auto inUnit = [unit](ProfilePoint p) {
    return ProfilePoint{FromInches(p.x, unit), FromInches(p.y, unit)};
  };
  // Station points are held in inches and need converting; drawn corners are in the job's unit
  // already and need only the factor, so a corner (3, 4) with factor 2 becomes (1.5, 2). Passing
  // corners through inUnit would scale a millimetre job twice.
  if (designCorners.empty()) {
    const std::size_t stations = std::min(profile.StationPoints.size(), StationCount);
    for (std::size_t k = 0; k < stations; ++k)
      outlines.Design.push_back(inUnit(profile.StationPoints[k]));
  } else {
    for (const ProfilePoint& corner : designCorners) {
      outlines.Design.push_back({corner.x / scaleDownFactor, corner.y / scaleDownFactor});
    }
  }
  for (const ProfilePoint& p : outlines.Design) {
    const double radius = std::hypot(p.x, p.y);
    // The strict comparison keeps the first of equal radii. An empty design leaves both the radius
    // and the angle at 0.
    if (radius > outlines.MaxRadius) {
      outlines.MaxRadius = radius;
      outlines.NoseDegrees = StationDegreesOf(p);
    }
  }
  for (const PointDeviation& point : check.Points) {
    if (!point.Ground) continue;
    outlines.Ground.push_back(inUnit(StationPoint(point.StationDegrees, point.GroundRadius)));
  }
  const std::vector<PrintedLine> printed = ReadPrintedLines(grinderLines);
  for (const ProfilePoint& centre :
       WheelCentres(ListingCorners(profile, maxContactHeight, printed, unit))) {
    outlines.WheelPath.push_back(inUnit(centre));
  }
  // A listing turns the cam once: its last position is its first.
  std::vector<ProfilePoint>& path = outlines.WheelPath;
  // The outline is drawn closed, so a repeated end point would add an edge of no length. The
  // tolerance is a billionth of an inch expressed in the job's unit, and a path of one point keeps
  // it.
  if (path.size() > 1 && std::hypot(path.back().x - path.front().x,
                                    path.back().y - path.front().y) < FromInches(1e-9, unit)) {
    path.pop_back();
  }
  return outlines;
}

}  // namespace lw
