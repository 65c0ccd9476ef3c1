#include "GroundCheck.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "Errors.h"
#include "Geometry.h"
#include "Minimize.h"
#include "NumberText.h"
#include "Stations.h"
#include "Sweep.h"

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

// Where the ray at polar angle (cosine c, sine s) enters the disc of radius R about the centre:
// 0 when the cam's centre lies in the disc, Miss when the ray never meets it.
double Entry(const WheelAt& w, double c, double s, double squaredRadius) {
  return RayEntry(w.Height, w.Cosine * c + w.Sine * s, w.Sine * c - w.Cosine * s, squaredRadius);
}

// The value of a listing word: the text after its letter.
double WordValue(std::string_view word, char letter, const std::string& line) {
  const auto notALine = [&line] {
    return EConvertError("'" + line + "' is not a line of the grinder listing");
  };
  if (word.size() < 2 || word[0] != letter) throw notALine();
  try {
    return StoreDouble(ParseNumber(word.substr(1)));
  } catch (const EConvertError&) {
    throw notALine();  // the whole line, so that an edited listing's bad line can be found
  }
}

std::vector<WheelAt> WheelPath(const CamProfile& profile, double maxContactHeight,
                               const std::vector<std::string>& lines) {
  std::vector<WheelAt> corners;
  for (const std::string& line : lines) {
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos) {
      throw EConvertError("'" + line + "' is not a line of the grinder listing");
    }
    const double z = WordValue(std::string_view(line).substr(0, gap), 'Z', line);
    const double y = WordValue(std::string_view(line).substr(gap + 1), 'Y', line);
    const double rotation = DegreesToRadians(TurnedDegrees(z) - 180) + profile.PhaseOffset;
    corners.push_back({rotation, maxContactHeight + y});
  }
  // Each feed cut into pieces of at most PieceRadians.
  std::vector<WheelAt> path;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (i == 0) {
      path.push_back(Wheel(corners[0].Rotation, corners[0].Height));
      continue;
    }
    const WheelAt& from = corners[i - 1];
    const WheelAt& to = corners[i];
    const double turn = to.Rotation - from.Rotation;
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / PieceRadians)));
    for (int j = 1; j <= pieces; ++j) {
      const double s = static_cast<double>(j) / pieces;
      path.push_back(Wheel(from.Rotation + turn * s, from.Height + (to.Height - from.Height) * s));
    }
  }
  return path;
}

// The least entry along the piece from `a` to `b` (a straight feed between them).
double PieceMinimum(const WheelAt& a, const WheelAt& b, double c, double s, double squaredRadius,
                    double atA, double atB) {
  auto at = [&](double t) {
    return Entry(
        Wheel(a.Rotation + (b.Rotation - a.Rotation) * t, a.Height + (b.Height - a.Height) * t), c,
        s, squaredRadius);
  };
  return std::min({atA, atB, GoldenMinimum(at, 0.0, 1.0)});
}

std::vector<ConcaveStretch> ConcaveStretches(const CamProfile& profile, double wheelRadius) {
  std::vector<ConcaveStretch> stretches;
  const std::vector<ProfilePoint>& all = profile.StationPoints;
  if (all.size() < StationCount) return stretches;
  const std::size_t n = StationCount;  // the closing point repeats station 0
  double area = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const ProfilePoint& a = all[k];
    const ProfilePoint& b = all[(k + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (area == 0) return stretches;
  std::vector<double> tight(n, 0);  // the circle's radius where too tight and concave, else 0
  for (std::size_t k = 0; k < n; ++k) {
    const ProfilePoint& a = all[(k + n - 1) % n];
    const ProfilePoint& b = all[k];
    const ProfilePoint& c = all[(k + 1) % n];
    // Turning with the outline's sense of travel, or straight: not concave.
    if (!(TurnCross(a, b, c) * area < 0)) continue;
    const double radius = CircleRadiusThrough(a, b, c);
    if (radius < wheelRadius) tight[k] = radius;
  }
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

}  // namespace

CheckReport CheckGround(const CamProfile& profile, double wheelRadius, double maxContactHeight,
                        const std::vector<std::string>& grinderLines, double tolerance) {
  CheckReport report;
  report.Tolerance = tolerance;
  report.Concave = ConcaveStretches(profile, wheelRadius);
  const std::vector<WheelAt> path = WheelPath(profile, maxContactHeight, grinderLines);
  const double squaredRadius = wheelRadius * wheelRadius;
  std::vector<double> entries(path.size());
  report.Points.reserve(profile.Points.size());
  for (const ProfilePoint& p : profile.Points) {
    const double radius = std::sqrt(p.x * p.x + p.y * p.y);
    if (radius == 0) continue;
    const double c = p.x / radius;
    const double s = p.y / radius;
    double best = Miss;
    for (std::size_t k = 0; k < path.size(); ++k) {
      entries[k] = Entry(path[k], c, s, squaredRadius);
      best = std::min(best, entries[k]);
    }
    if (best != Miss) {
      // A piece can dip below both its ends by about its chord squared over 8R: every piece
      // that could hold the minimum is searched.
      for (std::size_t k = 1; k < path.size(); ++k) {
        const double low = std::min(entries[k - 1], entries[k]);
        if (low == Miss) continue;
        const double dx = path[k].Height * path[k].Sine - path[k - 1].Height * path[k - 1].Sine;
        const double dy = path[k].Height * path[k].Cosine - path[k - 1].Height * path[k - 1].Cosine;
        const double dip = (dx * dx + dy * dy) / (4 * wheelRadius) + 1e-9;
        if (low > best + dip) continue;
        best = std::min(best, PieceMinimum(path[k - 1], path[k], c, s, squaredRadius,
                                           entries[k - 1], entries[k]));
      }
    }
    PointDeviation point;
    point.StationDegrees = StationDegreesOf(p);
    point.Ground = best != Miss;
    if (!point.Ground) {
      ++report.NeverGround;
      report.Points.push_back(point);
      continue;
    }
    point.Deviation = best - radius;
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
  }
  return report;
}

namespace {

// A station angle as printed: one that rounds up to a full turn is written as 0.
std::string AngleText(double degrees, int places, std::string (*format)(double, int)) {
  std::string text = format(degrees, places);
  return text == format(DegreesPerTurn, places) ? format(0, places) : text;
}

// A number for a program to read: with `places` decimals when that reads back as the same
// double, else in the shortest form that does (1e-300, not 0.000000).
std::string ExactNumber(double value, int places) {
  std::string fixed = FormatFixedPoint(value, places);
  double back = 0;
  const auto read = std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
  if (read.ec == std::errc() && back == value) return fixed;
  std::array<char, 32> shortest{};
  const auto written = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value);
  return {shortest.data(), written.ptr};
}

}  // namespace

std::string CheckVerdict(const CheckReport& report, double wheelRadius) {
  constexpr int Places = 4;
  constexpr int AnglePlaces = 1;
  auto inches = [](double value) { return FormatFixed(value, Places) + " in"; };
  auto degrees = [](double value) {
    return AngleText(value, AnglePlaces, FormatFixed) + " Degrees";
  };
  std::vector<std::string> faults;
  if (report.MaxLeft > report.Tolerance) {
    faults.push_back(inches(report.MaxLeft) + " of metal left at " +
                     degrees(report.MaxLeftDegrees));
  }
  if (report.MaxOvercut > report.Tolerance) {
    faults.push_back(inches(report.MaxOvercut) + " ground below the outline at " +
                     degrees(report.MaxOvercutDegrees));
  }
  if (report.NeverGround > 0) {
    faults.push_back(WholeToText(report.NeverGround) + " outline points the wheel never reaches");
  }
  for (const ConcaveStretch& stretch : report.Concave) {
    faults.push_back("the wheel cannot follow the concave flank from " +
                     AngleText(stretch.FromDegrees, AnglePlaces, FormatFixed) + " to " +
                     degrees(stretch.ToDegrees) + " (radius " + inches(stretch.SmallestRadius) +
                     " < wheel " + inches(wheelRadius) + ")");
  }
  if (faults.empty()) return "Ground cam within " + inches(report.Tolerance) + " of the outline";
  std::string verdict = "Out of tolerance: ";
  for (std::size_t i = 0; i < faults.size(); ++i) verdict += (i > 0 ? "; " : "") + faults[i];
  return verdict;
}

std::string CheckJson(const CheckReport& report) {
  constexpr int Places = 6;
  constexpr int AnglePlaces = 3;
  auto number = [](double value, int places) { return FormatFixedPoint(value, places); };
  auto angle = [](double value) { return AngleText(value, AnglePlaces, FormatFixedPoint); };
  std::string json = "{";
  json += "\"max_left_in\": " + number(report.MaxLeft, Places);
  json += ", \"max_left_deg\": " + angle(report.MaxLeftDegrees);
  json += ", \"max_overcut_in\": " + number(report.MaxOvercut, Places);
  json += ", \"max_overcut_deg\": " + angle(report.MaxOvercutDegrees);
  json += ", \"out_of_tolerance\": " + WholeToText(report.OutOfTolerance);
  json += ", \"never_ground\": " + WholeToText(report.NeverGround);
  json += ", \"tolerance_in\": " + ExactNumber(report.Tolerance, Places);
  json += ", \"concave\": [";
  for (std::size_t i = 0; i < report.Concave.size(); ++i) {
    const ConcaveStretch& stretch = report.Concave[i];
    json += (i > 0 ? ", [" : "[") + angle(stretch.FromDegrees) + ", " + angle(stretch.ToDegrees) +
            ", " + number(stretch.SmallestRadius, Places) + "]";
  }
  json += "]}";
  return json;
}

}  // namespace lw
