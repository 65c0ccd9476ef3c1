// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/GroundCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/Minimize.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "engine/SweepContacts.h"

namespace lw {
namespace {

// The path is cut into pieces of at most a quarter degree of rotation for the search; each
// piece is exactly part of its straight feed, so nothing of the path is left out.
constexpr double PieceRadians = DegreesToRadians(0.25);

// A wheel position: centre height h and the polar angle of the centre in the cam's frame.
struct WheelAt {
  double Rotation = 0;  // rho
  double Height = 0;    // h
  double Cosine = 0;    // of the centre's polar angle, pi/2 - rho
  double Sine = 0;
};

WheelAt Wheel(double rotation, double height) {
  WheelAt w{rotation, height};
  SinCos(HalfPi - rotation, w.Sine, w.Cosine);
  return w;
}

// Where the ray at polar angle (cosine c, sine s) meets the disc of radius R about the centre
// (RayEntry: from a wheel that touches or holds the cam's centre, its far boundary on its side).
double Entry(const WheelAt& w, double c, double s, double squaredRadius) {
  return RayEntry(w.Height, w.Cosine * c + w.Sine * s, w.Sine * c - w.Cosine * s, squaredRadius);
}

// Each feed cut into pieces of at most PieceRadians. Throws EConvertError past MaxCheckedTurns.
std::vector<WheelAt> WheelPath(const std::vector<WheelCorner>& corners) {
  std::vector<WheelAt> path;
  double turned = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (!std::isfinite(corners[i].Rotation)) throw EConvertError(MaxCheckedTurnsMessage(i + 1));
    if (i == 0) {
      path.push_back(Wheel(corners[0].Rotation, corners[0].Height));
      continue;
    }
    const WheelCorner& from = corners[i - 1];
    const WheelCorner& to = corners[i];
    const double turn = to.Rotation - from.Rotation;
    turned += std::fabs(turn);
    if (!(turned <= MaxCheckedTurns * 2 * Pi)) throw EConvertError(MaxCheckedTurnsMessage(i + 1));
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / PieceRadians)));
    for (int j = 1; j <= pieces; ++j) {
      const double s = static_cast<double>(j) / pieces;
      path.push_back(Wheel(from.Rotation + turn * s, from.Height + (to.Height - from.Height) * s));
    }
  }
  return path;
}

// The wheel positions a piece's searches have visited, by the search's evaluation: neighbouring
// rays take nearly the same path through the golden-section search, so most of a search's
// positions were made (with their sine and cosine) by the one before. A position depends only on
// the piece and its fraction t, so one kept for the same t is the very one the search would make.
using PieceProbes = std::vector<std::pair<double, WheelAt>>;

// The least entry along the piece from `a` to `b` (a straight feed between them).
double PieceMinimum(const WheelAt& a, const WheelAt& b, double c, double s, double squaredRadius,
                    double atA, double atB, int steps, PieceProbes& probes) {
  std::size_t evaluation = 0;
  // Every evaluation of the search kept in one allocation, not grown through several.
  if (probes.empty()) probes.reserve(static_cast<std::size_t>(steps) + 2);
  auto at = [&](double t) {
    const std::size_t i = evaluation++;
    if (i < probes.size() && probes[i].first == t)
      return Entry(probes[i].second, c, s, squaredRadius);
    const WheelAt w =
        Wheel(a.Rotation + (b.Rotation - a.Rotation) * t, a.Height + (b.Height - a.Height) * t);
    if (i < probes.size()) {
      probes[i] = {t, w};
    } else {
      probes.emplace_back(t, w);
    }
    return Entry(w, c, s, squaredRadius);
  };
  return std::min({atA, atB, GoldenMinimum(at, 0.0, 1.0, steps)});
}

// Per point of a closed polyline, the radius of the circle through it and its two neighbours
// where the line turns there against its sense of travel more tightly than the wheel; else 0.
std::vector<double> TightTurns(const std::vector<ProfilePoint>& all, double wheelRadius) {
  const std::size_t n = all.size();
  double area = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const ProfilePoint& a = all[k];
    const ProfilePoint& b = all[(k + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<double> tight(n, 0);
  if (area == 0) return tight;
  for (std::size_t k = 0; k < n; ++k) {
    const ProfilePoint& a = all[(k + n - 1) % n];
    const ProfilePoint& b = all[k];
    const ProfilePoint& c = all[(k + 1) % n];
    // Turning with the outline's sense of travel, or straight: not concave.
    if (!(TurnCross(a, b, c) * area < 0)) continue;
    const double radius = CircleRadiusThrough(a, b, c);
    if (radius < wheelRadius) tight[k] = radius;
  }
  return tight;
}

std::vector<ConcaveStretch> ConcaveStretches(const CamProfile& profile, double wheelRadius) {
  std::vector<ConcaveStretch> stretches;
  const std::vector<ProfilePoint>& all = profile.StationPoints;
  if (all.size() < StationCount) return stretches;
  const std::size_t n = StationCount;  // the closing point repeats station 0
  const std::vector<double> tight =
      TightTurns(std::vector<ProfilePoint>(all.begin(), all.begin() + n), wheelRadius);
  if (std::all_of(tight.begin(), tight.end(), [](double r) { return r == 0; })) return stretches;
  // Runs of tight stations; a run through 358 and 0 degrees is one.
  std::size_t start = 0;
  while (start < n && tight[start] > 0) ++start;
  if (start == n) {
    const double smallest = *std::min_element(tight.begin(), tight.end());
    return {{0, static_cast<double>(StationTable::Angles()[n - 1]), smallest}};
  }
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t k = (start + step) % n;
    if (tight[k] == 0) continue;
    double smallest = tight[k];
    std::size_t last = k;
    while (tight[(last + 1) % n] > 0) {
      last = (last + 1) % n;
      smallest = std::min(smallest, tight[last]);
      ++step;
    }
    stretches.push_back({static_cast<double>(StationTable::Angles()[k]),
                         static_cast<double>(StationTable::Angles()[last]), smallest});
  }
  return stretches;
}

// Whether a station angle lies within one of the stretches (a stretch may run through 0), found
// by a binary search: a design may have a stretch at every one of thousands of corners, and the
// check asks for each of millions of points.
class StretchIndex {
 public:
  explicit StretchIndex(const std::vector<ConcaveStretch>& stretches) {
    constexpr double Beyond = std::numeric_limits<double>::infinity();
    for (const ConcaveStretch& stretch : stretches) {
      if (stretch.FromDegrees <= stretch.ToDegrees) {
        spans_.emplace_back(stretch.FromDegrees, stretch.ToDegrees);
      } else {
        spans_.emplace_back(stretch.FromDegrees, Beyond);
        spans_.emplace_back(-Beyond, stretch.ToDegrees);
      }
    }
    std::sort(spans_.begin(), spans_.end());
    double reach = -Beyond;
    for (const auto& span : spans_) {
      reach = std::max(reach, span.second);
      reaches_.push_back(reach);
    }
  }
  // The same answer as testing degrees >= From and degrees <= To of each stretch in turn.
  bool Holds(double degrees) const {
    const auto after = std::upper_bound(
        spans_.begin(), spans_.end(), degrees,
        [](double value, const std::pair<double, double>& span) { return value < span.first; });
    if (after == spans_.begin()) return false;
    return reaches_[static_cast<std::size_t>(after - spans_.begin()) - 1] >= degrees;
  }

 private:
  std::vector<std::pair<double, double>> spans_;  // from, to; sorted by from
  std::vector<double> reaches_;                   // the largest `to` of the spans up to each
};

// The wheel's path, with the reach that lets a point's search look only where the wheel can
// meet its ray.
class PathReach {
 public:
  PathReach(const std::vector<WheelAt>& path, double wheelRadius, int searchSteps)
      : path_(path),
        wheelRadius_(wheelRadius),
        squaredRadius_(wheelRadius * wheelRadius),
        steps_(searchSteps),
        probes_(path.size()) {
    double lowest = Miss;
    // Lines that move Y alone (a step finer than the rotation word prints) repeat a rotation:
    // the binary search over rotations needs them only in order, not apart.
    bool ordered = true;
    for (std::size_t k = 0; k < path.size(); ++k) {
      lowest = std::min(lowest, path[k].Height);
      if (k > 0 && !(path[k].Rotation >= path[k - 1].Rotation)) ordered = false;
    }
    // Where every centre lies outside the wheel's radius, the wheel meets a ray only with its
    // centre within asin(R / h) of it (its far side beyond a right angle never enters first);
    // the half-width is widened far beyond rounding.
    windowed_ = ordered && !path.empty() && lowest > wheelRadius &&
                path.back().Rotation - path.front().Rotation < 2 * DegreesPerTurn * Pi / 180;
    if (windowed_) halfWidth_ = std::asin(wheelRadius / lowest) + 1e-6;
    lowest_ = lowest;
    for (std::size_t k = 1; k < path.size(); ++k) dipMost_ = std::max(dipMost_, Dip(k));
  }

  // The ground radius along the ray through p (of length `radius`), Miss when never met.
  // `entries` holds Miss at every position on entry and on return.
  double GroundRadius(ProfilePoint p, double radius, std::vector<double>& entries) const {
    const double c = p.x / radius;
    const double s = p.y / radius;
    // At most one window per turn of the five tried: kept on the stack, as every point asks.
    std::array<std::pair<std::size_t, std::size_t>, 5> windows;
    std::size_t count = 0;
    if (windowed_) {
      // The centre's polar angle is pi/2 - rotation: the ray's turn puts it at this rotation.
      const double facing = HalfPi - std::atan2(p.y, p.x);
      const double from = path_.front().Rotation;
      const double to = path_.back().Rotation;
      const double halfWidth = std::min(halfWidth_, ReachAngle(FacingEntry(facing, c, s)));
      for (double shift = -4 * Pi; shift <= 4 * Pi; shift += 2 * Pi) {
        const double lo = facing + shift - halfWidth;
        const double hi = facing + shift + halfWidth;
        if (hi < from || lo > to) continue;
        windows[count++] = {StartAt(lo), EndAt(hi)};
      }
    } else {
      windows[count++] = {0, path_.size()};
    }
    const std::span<const std::pair<std::size_t, std::size_t>> ranges(windows.data(), count);
    double best = Miss;
    for (const auto& [lo, hi] : ranges) {
      for (std::size_t k = lo; k < hi; ++k) {
        entries[k] = Entry(path_[k], c, s, squaredRadius_);
        best = std::min(best, entries[k]);
      }
    }
    if (best != Miss) {
      for (const auto& [lo, hi] : ranges) {
        for (std::size_t k = std::max<std::size_t>(lo, 1); k < hi; ++k) {
          const double low = std::min(entries[k - 1], entries[k]);
          if (low == Miss) continue;
          if (low > best + Dip(k)) continue;
          const WheelAt& a = path_[k - 1];
          const WheelAt& b = path_[k];
          best = std::min(best, PieceMinimum(a, b, c, s, squaredRadius_, entries[k - 1], entries[k],
                                             steps_, probes_[k]));
        }
      }
    }
    for (const auto& [lo, hi] : ranges) {
      std::fill(entries.begin() + static_cast<std::ptrdiff_t>(lo),
                entries.begin() + static_cast<std::ptrdiff_t>(hi), Miss);
    }
    return best;
  }

 private:
  // Between two path samples the wheel's centre moves along a chord d, and the disc's entry on a
  // ray can dip below both ends' entries by at most about d^2 / 8R (the sagitta of the wheel's
  // arc over that chord). The bound used, d^2 / 4R + 1e-9, is twice that plus the rounding of the
  // ends' entries, so no piece that could hold the minimum is passed over.
  double Dip(std::size_t k) const {
    const WheelAt& a = path_[k - 1];
    const WheelAt& b = path_[k];
    const double dx = b.Height * b.Sine - a.Height * a.Sine;
    const double dy = b.Height * b.Cosine - a.Height * a.Cosine;
    return (dx * dx + dy * dy) / (4 * wheelRadius_) + 1e-9;
  }

  // The least entry of the positions on either side of the ray's facing rotation, in any turn:
  // a bound from above on the ray's least entry; Miss when none meets the ray.
  double FacingEntry(double facing, double c, double s) const {
    double entry = Miss;
    for (double shift = -4 * Pi; shift <= 4 * Pi; shift += 2 * Pi) {
      const double rotation = facing + shift;
      if (rotation < path_.front().Rotation || rotation > path_.back().Rotation) continue;
      const std::size_t k = std::min(IndexAt(rotation), path_.size() - 1);
      entry = std::min(entry, Entry(path_[k], c, s, squaredRadius_));
      if (k > 0) entry = std::min(entry, Entry(path_[k - 1], c, s, squaredRadius_));
    }
    return entry;
  }

  // How far from facing the ray a wheel centre can lie and still enter it below `upper` plus the
  // largest dip: with every centre at least lowest_ from the cam's centre (and outside the
  // wheel), the entry at a turn phi from facing is at least that of a centre at lowest_, which
  // grows with |phi|; it is the bound T where T^2 - 2 T h cos(phi) + h^2 = R^2. Entries and pieces
  // beyond it cannot reach below the least entry nor be searched by the dip's test, so leaving
  // them out changes no figure. halfWidth_ (every turn that meets the ray) when there is no bound.
  double ReachAngle(double upper) const {
    if (upper == Miss) return halfWidth_;
    const double bound = upper + dipMost_;
    const double h = lowest_;
    const double cosine = (bound * bound + h * h - wheelRadius_ * wheelRadius_) / (2 * bound * h);
    if (!(cosine < 1)) return 1e-6;
    return std::acos(std::max(-1.0, cosine)) + 1e-6;
  }

  // The first position at or after `rotation`.
  std::size_t IndexAt(double rotation) const {
    const auto it =
        std::lower_bound(path_.begin(), path_.end(), rotation,
                         [](const WheelAt& w, double value) { return w.Rotation < value; });
    return static_cast<std::size_t>(it - path_.begin());
  }
  // A window's positions, with one more at each end for the pieces that cross its edges.
  std::size_t StartAt(double rotation) const {
    const std::size_t index = IndexAt(rotation);
    return index > 0 ? index - 1 : 0;
  }
  std::size_t EndAt(double rotation) const { return std::min(path_.size(), IndexAt(rotation) + 1); }

  const std::vector<WheelAt>& path_;
  double wheelRadius_;
  double squaredRadius_;
  int steps_;
  bool windowed_ = false;
  double halfWidth_ = 0;
  mutable std::vector<PieceProbes> probes_;  // per piece, by the index of its end
  double lowest_ = 0;                        // the lowest wheel centre of the path
  double dipMost_ = 0;                       // the largest Dip of its pieces
};

}  // namespace

std::string MaxCheckedTurnsMessage(std::size_t line) {
  return "Line " + WholeToText(static_cast<std::int32_t>(line)) +
         " of the listing turns the cam past " +
         WholeToText(static_cast<std::int32_t>(MaxCheckedTurns)) +
         " turns in all; a listing turns it once.";
}

std::vector<WheelCorner> ListingCorners(const CamProfile& profile, double maxContactHeight,
                                        const std::vector<PrintedLine>& lines, LengthUnit unit) {
  std::vector<WheelCorner> corners;
  corners.reserve(lines.size());
  for (const PrintedLine& line : lines) {
    // Z and Y are lengths, in the listing's unit; A is degrees either way.
    corners.push_back({line.Axis == 'A'
                           ? RotationOfA(line.Rotation, profile.PhaseOffset)
                           : RotationOfZ(ToInches(line.Rotation, unit), profile.PhaseOffset),
                       maxContactHeight + ToInches(line.Y, unit)});
  }
  return corners;
}

std::vector<ProfilePoint> WheelCentres(const std::vector<WheelCorner>& corners) {
  std::vector<ProfilePoint> centres;
  for (const WheelAt& w : WheelPath(corners)) {
    centres.push_back({w.Height * w.Cosine, w.Height * w.Sine});
  }
  return centres;
}

double RotationOfZ(double z, double phaseOffset) {
  return DegreesToRadians(TurnedDegrees(z) - 180) + phaseOffset;
}

double RotationOfA(double a, double phaseOffset) {
  return DegreesToRadians(a - 180) + phaseOffset;
}

CheckReport CheckGround(const CamProfile& profile, double wheelRadius, double maxContactHeight,
                        const std::vector<PrintedLine>& lines, double tolerance, LengthUnit unit) {
  const std::vector<WheelCorner> corners = ListingCorners(profile, maxContactHeight, lines, unit);
  const std::vector<ConcaveStretch> concave =
      profile.DesignPoints.empty() ? std::vector<ConcaveStretch>{}
                                   : DesignStretches(profile, wheelRadius, tolerance);
  CheckReport report = CheckPath(profile, wheelRadius, corners, tolerance, concave);
  report.MaxHeight = maxContactHeight;
  report.StepDegrees = SweepAngleStep;
  return report;
}

CheckReport CheckPath(const CamProfile& profile, double wheelRadius,
                      const std::vector<WheelCorner>& corners, double tolerance,
                      const std::vector<ConcaveStretch>& concave,
                      std::optional<double> stopBeyond) {
  CheckReport report;
  report.Tolerance = tolerance;
  report.PhaseDegrees = profile.PhaseOffset * (180 / Pi);
  report.Lines = static_cast<int>(corners.size());
  const bool design = !profile.DesignPoints.empty();
  report.Concave = design ? concave : ConcaveStretches(profile, wheelRadius);
  const std::vector<WheelAt> path = WheelPath(corners);
  const PathReach reach(path, wheelRadius, design ? DesignGoldenSteps : GoldenSteps);
  std::vector<double> entries(path.size(), Miss);
  const StretchIndex stretches(report.Concave);
  const std::vector<ProfilePoint>& points = design ? profile.DesignPoints : profile.Points;
  report.Points.reserve(points.size());
  for (const ProfilePoint& p : points) {
    const double radius = std::sqrt(p.x * p.x + p.y * p.y);
    if (radius == 0) continue;
    const double best = reach.GroundRadius(p, radius, entries);
    PointDeviation point;
    point.StationDegrees = StationDegreesOf(p);
    point.InConcave = stretches.Holds(point.StationDegrees);
    point.Ground = best != Miss;
    if (!point.Ground) {
      ++report.NeverGround;
      report.Points.push_back(point);
      if (stopBeyond && !point.InConcave) return report.Stopped = true, report;
      continue;
    }
    point.Deviation = best - radius;
    point.GroundRadius = best;
    if (point.Deviation > report.MaxLeft) {
      report.MaxLeft = point.Deviation;
      report.MaxLeftDegrees = point.StationDegrees;
    }
    if (-point.Deviation > report.MaxOvercut) {
      report.MaxOvercut = -point.Deviation;
      report.MaxOvercutDegrees = point.StationDegrees;
    }
    if (std::fabs(point.Deviation) > tolerance) ++report.OutOfTolerance;
    report.Points.push_back(point);
    if (stopBeyond && !point.InConcave && std::fabs(point.Deviation) > *stopBeyond) {
      report.Stopped = true;
      return report;
    }
  }
  return report;
}

std::string StationAngleText(double degrees, int places, std::string (*format)(double, int)) {
  std::string text = format(degrees, places);
  return text == format(DegreesPerTurn, places) ? format(0, places) : text;
}

std::vector<ConcaveStretch> DesignStretches(const CamProfile& profile, double wheelRadius,
                                            double tolerance) {
  const std::vector<ProfilePoint>& points = profile.DesignPoints;
  const std::size_t n = points.size();
  if (n < 3) return {};
  const std::vector<double> tight = TightTurns(points, wheelRadius);
  if (std::all_of(tight.begin(), tight.end(), [](double r) { return r == 0; })) return {};
  // The wheel at the exact contact height every 0.05 degree: what any program can grind at best.
  constexpr double FineStep = 0.05;
  constexpr int FineSteps = 7201;
  const std::vector<Contact> contacts = SweepContacts(profile, wheelRadius, FineStep, FineSteps);
  std::vector<WheelAt> wheels;
  for (int k = 0; k < FineSteps; ++k) {
    const Contact& contact = contacts[static_cast<std::size_t>(k)];
    if (contact.Height == NoContact) continue;
    wheels.push_back(
        Wheel(SweepAngleOf(k, FineStep) * Pi * OneOver180 + profile.PhaseOffset, contact.Height));
  }
  const double squaredRadius = wheelRadius * wheelRadius;
  const double threshold = tolerance / 10;
  auto metalLeft = [&](std::size_t i) {
    const ProfilePoint p = points[i];
    const double radius = std::sqrt(p.x * p.x + p.y * p.y);
    if (radius == 0) return 0.0;
    double best = Miss;
    for (const WheelAt& w : wheels) {
      best = std::min(best, Entry(w, p.x / radius, p.y / radius, squaredRadius));
    }
    return best - radius;
  };
  const auto degrees = [&](std::size_t i) { return StationDegreesOf(points[i]); };
  // Runs of tight points; a run through the first and last point is one.
  std::size_t start = 0;
  while (start < n && tight[start] > 0) ++start;
  if (start == n) start = 0;
  std::vector<ConcaveStretch> stretches;
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t first = (start + step) % n;
    if (tight[first] == 0) continue;
    double smallest = tight[first];
    double most = metalLeft(first);
    std::size_t last = first;
    while (step + 1 < n && tight[(last + 1) % n] > 0) {
      last = (last + 1) % n;
      smallest = std::min(smallest, tight[last]);
      most = std::max(most, metalLeft(last));
      ++step;
    }
    if (most > threshold) stretches.push_back({degrees(first), degrees(last), smallest});
  }
  std::sort(stretches.begin(), stretches.end(),
            [](const ConcaveStretch& a, const ConcaveStretch& b) {
              return a.FromDegrees < b.FromDegrees;
            });
  return stretches;
}

OutsideConcave FiguresOutsideConcave(const CheckReport& report) {
  OutsideConcave figures;
  for (const PointDeviation& point : report.Points) {
    if (point.InConcave) continue;
    if (!point.Ground) {
      ++figures.NeverGround;
      continue;
    }
    if (point.Deviation > figures.MaxLeft) {
      figures.MaxLeft = point.Deviation;
      figures.MaxLeftDegrees = point.StationDegrees;
    }
    if (-point.Deviation > figures.MaxOvercut) {
      figures.MaxOvercut = -point.Deviation;
      figures.MaxOvercutDegrees = point.StationDegrees;
    }
  }
  return figures;
}

bool WithinTolerance(const CheckReport& report) {
  return report.MaxLeft <= report.Tolerance && report.MaxOvercut <= report.Tolerance &&
         report.NeverGround == 0 && report.Concave.empty();
}

}  // namespace lw
