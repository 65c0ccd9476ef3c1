// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Errors.h"
#include "engine/Measured.h"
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

RippleFree WithoutChordRipple(const CamProfile& chords, double tolerance, double share) {
  RippleFree result{chords, 0};
  if (chords.StationPoints.size() != StationLineCount || chords.Points.empty()) return result;
  std::vector<double> angles(StationCount);
  std::vector<double> radii(StationCount);
  for (std::size_t k = 0; k < StationCount; ++k) {
    angles[k] = StationTable::Angles()[k];
    radii[k] = std::hypot(chords.StationPoints[k].x, chords.StationPoints[k].y);
  }
  const PeriodicCurve curve(angles, radii);
  // The interval of each point, its station angle and how far the curve lies beyond it.
  const std::size_t count = chords.Points.size();
  std::vector<std::size_t> interval(count);
  std::vector<double> degrees(count);
  std::vector<double> beyond(count);
  std::vector<double> dip(StationCount, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    const ProfilePoint p = chords.Points[i];
    degrees[i] = StationDegreesOf(p);
    const auto after = std::upper_bound(angles.begin(), angles.end(), degrees[i]);
    interval[i] = static_cast<std::size_t>(after - angles.begin()) - 1;
    beyond[i] = curve.At(degrees[i]) - std::hypot(p.x, p.y);
    dip[interval[i]] = std::max(dip[interval[i]], beyond[i]);
  }
  // Half the dip of the intervals on either side at each station, straight between; none at a
  // station a chord joins, so that the outline does not step there. Each interval the lowered
  // curve leaves too far from its chord keeps the chord, until none does.
  std::vector<bool> smooth(StationCount, true);
  std::vector<double> lowered(StationCount, 0.0);
  auto lowering = [&](std::size_t i) {
    const std::size_t j = interval[i];
    const double from = angles[j];
    const double to = j + 1 < StationCount ? angles[j + 1] : DegreesPerTurn;
    const double u = (degrees[i] - from) / (to - from);
    return lowered[j] + u * (lowered[(j + 1) % StationCount] - lowered[j]);
  };
  for (bool changed = true; changed;) {
    for (std::size_t k = 0; k < StationCount; ++k) {
      const std::size_t before = (k + StationCount - 1) % StationCount;
      lowered[k] = smooth[before] && smooth[k] ? (dip[before] + dip[k]) / 4 : 0.0;
    }
    changed = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (smooth[interval[i]] && std::fabs(beyond[i] - lowering(i)) > share * tolerance) {
        smooth[interval[i]] = false;
        changed = true;
      }
    }
  }
  result.Profile.Points.clear();
  result.Profile.MaxRadius = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ProfilePoint p = chords.Points[i];
    if (smooth[interval[i]]) {
      const double radius = std::hypot(p.x, p.y);
      const double scale = radius > 0 ? (radius + beyond[i] - lowering(i)) / radius : 1;
      p = {p.x * scale, p.y * scale};
    }
    result.Profile.Points.push_back(p);
    result.Profile.MaxRadius = std::max(result.Profile.MaxRadius, std::hypot(p.x, p.y));
  }
  result.Intervals = static_cast<int>(std::count(smooth.begin(), smooth.end(), true));
  return result;
}

}  // namespace lw
