// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace lw {
namespace {

// One straight piece between two neighbouring station points.
struct Segment {
  ProfilePoint From;  // the previous line's computed point
  double Dx = 0;
  double Dy = 0;
  double Count = 1;  // n, before truncation
};

// The outline's first point and its segments, known before any point is added, so that a job
// too large is refused before it costs memory.
struct ProfilePlan {
  std::optional<ProfilePoint> First;
  std::vector<Segment> Segments;
  std::vector<ProfilePoint> Stations;
  double PointCount = 1;  // the first point, then n + 1 for every segment
};

ProfilePlan PlanProfile(const JobValues& values) {
  const double factor = values.ScaleDownFactor;
  ProfilePlan plan;
  const double divisor = factor * UnitsPerInch(values.Unit);
  plan.Segments.reserve(StationLineCount);
  ProfilePoint previous;
  // Every station, then station 0 again at a whole turn, closing the outline.
  for (std::size_t line = 0; line < StationLineCount; ++line) {
    const std::size_t k = line % StationCount;
    const double angle = line < StationCount ? StationTable::Angles()[k] : DegreesPerTurn;
    const double distance = values.Distances[k];
    // A text of blanks only has no distance item: the failure the list reader raised for it.
    if (std::isnan(distance)) throw EListIndexError(1);
    const double r = CheckedDouble(distance / divisor);
    const ProfilePoint point = StationPoint(angle, r);
    plan.Stations.push_back(point);
    if (!plan.First) {
      plan.First = point;
    } else {
      Segment segment{previous, point.x - previous.x, point.y - previous.y};
      const double length = std::sqrt(segment.Dx * segment.Dx + segment.Dy * segment.Dy);
      segment.Count = std::trunc(length * PointsPerInch * factor);
      if (segment.Count == 0) segment.Count = 1;
      plan.PointCount += segment.Count + 1;
      plan.Segments.push_back(segment);
    }
    previous = point;
  }
  return plan;
}

void AddPoint(CamProfile& profile, ProfilePoint point) {
  profile.Points.push_back(point);
  const double radius = std::sqrt(point.x * point.x + point.y * point.y);
  if (radius > profile.MaxRadius) {
    profile.MaxRadius = radius;
    profile.PhaseOffset = PointAngle(point.y, point.x) - HalfPi;
  }
}

}  // namespace

std::string TooManyPointsMessage(double pointCount) {
  constexpr double Countable = 1e15;
  const std::string count = pointCount < Countable ? WholeValueToText(pointCount) + " points"
                                                   : "too many points to count";
  return "The cam outline would have " + count + "; at most " +
         WholeValueToText(static_cast<double>(MaxProfilePoints)) +
         " can be ground. Check the distances and the scale down factor.";
}

void RefuseScaledReach(double scaledReach, LengthUnit unit) {
  if (scaledReach <= MaxCamRadius) return;
  const std::string in = " " + std::string(UnitName(unit));
  const double reach = FromInches(scaledReach, unit);
  const std::string reachText =
      std::isfinite(reach) ? FormatFixed(reach, 1) + in : "further than a number holds";
  const std::string most = FormatFixed(FromInches(MaxCamRadius, unit), 1) + in;
  const std::string detail =
      "makes the cam reach " + reachText + " from its centre; at most " + most + " can be ground.";
  throw EScaleRefused("The scale down factor " + detail, detail);
}

double CountProfilePoints(const JobValues& values) {
  return PlanProfile(values).PointCount;
}

CamProfile BuildProfile(const JobValues& values) {
  const ProfilePlan plan = PlanProfile(values);
  // A NaN count (an outline at infinity) fails this test too.
  if (!(plan.PointCount <= static_cast<double>(MaxProfilePoints))) {
    throw EJobRefused(TooManyPointsMessage(plan.PointCount));
  }
  double reach = 0;
  for (const ProfilePoint& p : plan.Stations) reach = std::max(reach, std::hypot(p.x, p.y));
  RefuseScaledReach(reach, values.Unit);
  CamProfile profile;
  profile.StationPoints = plan.Stations;
  if (!plan.First) return profile;
  profile.Points.reserve(static_cast<std::size_t>(plan.PointCount));
  AddPoint(profile, *plan.First);
  for (const Segment& segment : plan.Segments) {
    const ProfilePoint p = segment.From;
    const std::int32_t n = TruncateToWhole(segment.Count);
    const double stepx = segment.Dx / n;
    const double stepy = segment.Dy / n;
    for (std::int32_t i = 0; i <= n; ++i) {
      AddPoint(profile, {i * stepx + p.x, i * stepy + p.y});
    }
  }
  return profile;
}

}  // namespace lw
