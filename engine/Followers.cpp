// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Followers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace lw {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The radius along the ray, linear by angle between the neighbouring points around the turn.
double KnifeDistance(const std::vector<ProfilePoint>& surface, double /*parameter*/,
                     double degrees) {
  const std::size_t n = surface.size();
  if (n == 0) return NaN;
  // The first point at or beyond the ray, and the one before it, around the turn.
  const auto beyond =
      std::partition_point(surface.begin(), surface.end(),
                           [degrees](ProfilePoint p) { return StationDegreesOf(p) < degrees; });
  const std::size_t hi =
      beyond == surface.end() ? 0 : static_cast<std::size_t>(beyond - surface.begin());
  const std::size_t lo = (hi + n - 1) % n;
  const ProfilePoint a = surface[lo];
  const ProfilePoint b = surface[hi];
  const double ra = std::hypot(a.x, a.y);
  const double rb = std::hypot(b.x, b.y);
  const double da = StationDegreesOf(a);
  const double gap = WrapDegrees(StationDegreesOf(b) - da);
  if (WrapDegrees(StationDegreesOf(b) - degrees) == 0 || gap == 0) return rb;
  return ra + (rb - ra) * (WrapDegrees(degrees - da) / gap);
}

double NoLead(double /*parameter*/) {
  return 0;
}

// The roller: a disc of radius rf whose centre stands at base + rf + lift.

double RollerMeets(double base, double lift, double rf, double sine, double cosine) {
  const double centre = base + rf + lift;
  // Lifts are no lower than -base (the conversion refuses them): the roller at most touches the
  // centre.
  return RayEntry(centre, cosine, sine, rf * rf);
}

double RollerReach(double base, double rf, double lowestLift, double /*liftHere*/) {
  const double nearest = base + rf + lowestLift;
  return nearest > rf ? std::asin(rf / nearest) : HalfPi;
}

double RollerRests(double base, double rf, double sine, double cosine, double r) {
  const double along = r * cosine;
  const double across = r * sine;
  const double room = rf * rf - across * across;
  if (room < 0) return -Miss;
  return along + std::sqrt(room) - base - rf;
}

// The pitch point pushed the roller's radius out along the pitch curve's normal.
ProfilePoint RollerContact(double base, double rf, const double (&angles)[3],
                           const double (&lifts)[3]) {
  const double pitch = base + rf;
  const ProfilePoint p0 = StationPointAt(angles[0], pitch + lifts[0]);
  const ProfilePoint p1 = StationPointAt(angles[1], pitch + lifts[1]);
  const ProfilePoint p2 = StationPointAt(angles[2], pitch + lifts[2]);
  // Station angles grow clockwise: the outward normal is the tangent turned anticlockwise.
  const double tx = p2.x - p0.x;
  const double ty = p2.y - p0.y;
  const double length = std::hypot(tx, ty);
  if (length == 0) return {};
  return {p1.x + rf * ty / length, p1.y - rf * tx / length};
}

// The largest q·u + sqrt(rf² - (q·v)²) over the points with |q·v| <= rf, u the axis and v across.
double RollerDistance(const std::vector<ProfilePoint>& surface, double rf, double degrees) {
  const ProfilePoint u = StationPoint(degrees, 1);
  const ProfilePoint v{u.y, -u.x};
  double best = -std::numeric_limits<double>::infinity();
  const double rf2 = rf * rf;
  for (const ProfilePoint q : surface) {
    const double across = q.x * v.x + q.y * v.y;
    if (std::fabs(across) > rf) continue;
    best = std::max(best, q.x * u.x + q.y * u.y + std::sqrt(rf2 - across * across));
  }
  return std::isinf(best) ? NaN : best;
}

double RollerLead(double rf) {
  return rf;
}

// The flat face: a line square to the follower's ray at base + lift.

double FlatMeets(double base, double lift, double /*parameter*/, double /*sine*/, double cosine) {
  return cosine > 0 ? (base + lift) / cosine : Miss;
}

double FlatReach(double base, double /*parameter*/, double lowestLift, double liftHere) {
  const double lowest = base + lowestLift;
  // A face through the centre bounds every ray within a right angle of it.
  if (!(lowest > 0)) return HalfPi;
  const double here = base + liftHere;
  return here > lowest ? std::acos(lowest / here) : 0;
}

double FlatRests(double base, double /*parameter*/, double /*sine*/, double cosine, double r) {
  return r * cosine - base;
}

// The face's foot moved along the face by the lift's slope.
ProfilePoint FlatContact(double base, double /*parameter*/, const double (&angles)[3],
                         const double (&lifts)[3]) {
  const double a = angles[1];
  const double h = base + lifts[1];
  const double slope = (lifts[2] - lifts[0]) / (angles[2] - angles[0]);
  return {h * std::sin(a) + slope * std::cos(a), h * std::cos(a) - slope * std::sin(a)};
}

// The largest q·u.
double FlatDistance(const std::vector<ProfilePoint>& surface, double /*parameter*/,
                    double degrees) {
  const ProfilePoint u = StationPoint(degrees, 1);
  double best = -std::numeric_limits<double>::infinity();
  for (const ProfilePoint q : surface) best = std::max(best, q.x * u.x + q.y * u.y);
  return surface.empty() ? NaN : best;
}

constexpr std::array<FollowerRule, 3> Rules{{
    {FollowerKind::Knife, "knife", "Knife edge (a point)", FollowerParameter::None, "", "",
     FollowerKind::Knife, false, "knife", nullptr, nullptr, nullptr, nullptr, KnifeDistance,
     NoLead},
    {FollowerKind::Roller, "roller", "Roller", FollowerParameter::Radius, "roller radius", "RADIUS",
     FollowerKind::Knife, true, "roller", RollerMeets, RollerReach, RollerRests, RollerContact,
     RollerDistance, RollerLead},
    {FollowerKind::Flat, "flat", "Flat face", FollowerParameter::None, "", "", FollowerKind::Flat,
     true, "flat face", FlatMeets, FlatReach, FlatRests, FlatContact, FlatDistance, NoLead},
}};

constexpr bool InKindOrder() {
  for (std::size_t k = 0; k < Rules.size(); ++k) {
    if (static_cast<std::size_t>(Rules[k].Kind) != k) return false;
  }
  return true;
}
static_assert(InKindOrder(), "the entries are looked up by their kind");

}  // namespace

std::span<const FollowerRule> FollowerRules() {
  return Rules;
}

const FollowerRule& RuleOf(FollowerKind kind) {
  return Rules.at(static_cast<std::size_t>(kind));
}

std::string FollowerText(FollowerKind kind, std::string_view parameterText) {
  const FollowerRule& rule = RuleOf(kind);
  std::string text(rule.Name);
  if (rule.Parameter != FollowerParameter::None) text += ":" + std::string(parameterText);
  return text;
}

std::string FollowerNames() {
  std::string names;
  for (std::size_t k = 0; k < Rules.size(); ++k) {
    if (k > 0) names += k + 1 == Rules.size() ? " or " : ", ";
    names += Rules[k].Name;
    if (Rules[k].Parameter != FollowerParameter::None) {
      names += ":" + std::string(Rules[k].ParameterWord);
    }
  }
  return names;
}

}  // namespace lw
