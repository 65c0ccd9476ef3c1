#include "Profile.h"

#include <cmath>

#include "Errors.h"
#include "NumberText.h"
#include "Stations.h"

namespace lw {
namespace {

// The station points of the outline and the segment counts between them, known before any
// point is added, so that a job too large is refused before it costs memory.
struct ProfilePlan {
  std::vector<ProfilePoint> Corners;
  std::vector<double> SegmentCounts;  // n of each segment, before truncation
  double PointCount = 1;              // the first point, then n + 1 for every segment
};

ProfilePlan PlanProfile(const std::vector<std::string>& stationLines, double factor) {
  ProfilePlan plan;
  plan.Corners.reserve(stationLines.size());
  plan.SegmentCounts.reserve(stationLines.size());
  for (const std::string& line : stationLines) {
    const StationReading reading = ReadStationLine(line);
    const double theta = (90 - reading.Angle) * Pi * OneOver180;
    const double r = CheckedDouble(reading.Distance / factor);
    const ProfilePoint point{std::cos(theta) * r, std::sin(theta) * r};
    if (!plan.Corners.empty()) {
      const ProfilePoint& previous = plan.Corners.back();
      const double dx = point.x - previous.x;
      const double dy = point.y - previous.y;
      const double length = std::sqrt(dx * dx + dy * dy);
      double n = std::trunc(length * PointsPerInch * factor);
      if (n == 0) n = 1;
      plan.SegmentCounts.push_back(n);
      plan.PointCount += n + 1;
    }
    plan.Corners.push_back(point);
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

double PointAngle(double y, double x) {
  if (x == 0) return y > 0 ? HalfPi : 0 - HalfPi;
  const double a = std::atan(y / x);
  if (x >= 0) return a;
  if (y < 0) return a - Pi;
  return Pi + a;
}

double CountProfilePoints(const std::vector<std::string>& stationLines, double scaleDownFactor) {
  return PlanProfile(stationLines, scaleDownFactor).PointCount;
}

CamProfile BuildProfile(const std::vector<std::string>& stationLines, double scaleDownFactor) {
  const ProfilePlan plan = PlanProfile(stationLines, scaleDownFactor);
  // A NaN count (an outline at infinity) fails this test too.
  if (!(plan.PointCount <= static_cast<double>(MaxProfilePoints))) {
    throw EJobRefused(TooManyPointsMessage(plan.PointCount));
  }
  CamProfile profile;
  if (plan.Corners.empty()) return profile;
  profile.Points.reserve(static_cast<std::size_t>(plan.PointCount));
  AddPoint(profile, plan.Corners[0]);
  for (std::size_t s = 1; s < plan.Corners.size(); ++s) {
    const ProfilePoint p = plan.Corners[s - 1];
    const double dx = plan.Corners[s].x - p.x;
    const double dy = plan.Corners[s].y - p.y;
    const std::int32_t n = TruncateToWhole(plan.SegmentCounts[s - 1]);
    const double stepx = dx / n;
    const double stepy = dy / n;
    for (std::int32_t i = 0; i <= n; ++i) {
      AddPoint(profile, {i * stepx + p.x, i * stepy + p.y});
    }
  }
  return profile;
}

}  // namespace lw
