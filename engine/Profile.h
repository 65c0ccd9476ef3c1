// SPDX-License-Identifier: GPL-3.0-or-later
// The cam outline: station lines densified to 200 points per inch of unscaled outline.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Stations.h"
#include "engine/Units.h"

namespace lw {

inline constexpr double PointsPerInch = 200;

// The densified, closed outline and the facts gathered while it was built.
struct CamProfile {
  std::vector<ProfilePoint> Points;
  double MaxRadius = 0;    // largest point radius; 0 when every point is at the centre
  double PhaseOffset = 0;  // PointAngle of the first point of largest radius, less HalfPi
  // The points of the 83 station lines, the last (360 degrees) closing on the first: the
  // corners the densified outline runs through.
  std::vector<ProfilePoint> StationPoints;
  // A design's points the check measures the ground cam at (scaled as the outline is); empty for
  // a station outline, which the check measures at its own points.
  std::vector<ProfilePoint> DesignPoints;
};

// Outlines with more points are refused: the sweep keeps 241 turned copies of every point, and
// this keeps it under a gigabyte while a cam of 10 inches radius (about 12,600 points) passes.
inline constexpr std::size_t MaxProfilePoints = 250000;

// The farthest a ground cam may reach from its centre, in inches (a 60-inch disc): far beyond any
// cam a 4 to 6 inch wheel grinds, and short of a factor typed a hundred times too small.
inline constexpr double MaxCamRadius = 30;

// Throws EScaleRefused when `scaledReach`, the inches from the cam's centre to its farthest
// point once divided by the scale down factor, is beyond MaxCamRadius (or not a number): "The
// scale down factor makes the cam reach 500.0 in from its centre; at most 30.0 in can be
// ground.", in `unit`. Throws nothing else.
void RefuseScaledReach(double scaledReach, LengthUnit unit);

// The message of a refused job, naming its point count (or that it ran beyond counting, as an
// outline whose coordinates overflow does) and the limit.
std::string TooManyPointsMessage(double pointCount);

// The number of points BuildProfile would make of these values. Throws as BuildProfile does,
// except that it refuses no size. Only the tests call it; BuildProfile counts for itself.
double CountProfilePoints(const JobValues& values);

// The outline, in inches, through the 82 stations and station 0 again at 360 degrees: each
// distance (in the values' unit) divided by the factor (> 0) and by the unit's share of an inch;
// the points are filled in per inch of the unscaled outline whatever the unit. Throws, at the
// first station in order that has one, EListIndexError(1) for a distance of blanks only (NaN)
// and EOverflow for a scaled distance beyond the double range; then EJobRefused
// (TooManyPointsMessage) before building anything when the outline would exceed MaxProfilePoints,
// and EScaleRefused (RefuseScaledReach) when a scaled station lies beyond MaxCamRadius.
CamProfile BuildProfile(const JobValues& values);

// A station outline ground without its chords' ripple where the ripple allows: within each
// interval between neighbouring stations, a smooth curve (PeriodicCurve of the stations' radii by
// station angle) lowered by half the most the chord dips below it, wherever that stays within
// `share` of `tolerance` (inches) of the chord at every point; the chord elsewhere. Each point
// keeps its station angle; PhaseOffset and StationPoints stay the chords'.
struct RippleFree {
  CamProfile Profile;
  int Intervals = 0;  // of the StationCount intervals, those taken from the curve
};
inline constexpr double RippleShare = 0.8;
RippleFree WithoutChordRipple(const CamProfile& chords, double tolerance,
                              double share = RippleShare);

}  // namespace lw
