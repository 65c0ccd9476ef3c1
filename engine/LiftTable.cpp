#include "LiftTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "Minimize.h"
#include "NumberText.h"
#include "Profile.h"
#include "Sweep.h"

namespace lw {
namespace {

constexpr double FullTurn = 360;
constexpr double Miss = std::numeric_limits<double>::infinity();
constexpr double Radians = Pi * OneOver180;  // per degree
// Pieces of a table segment whose ends lie this close above the best value found are searched:
// between its rows the envelope can dip below both ends by far less.
constexpr double SearchMargin = 1e-4;
constexpr double GapSampleDegrees = 0.5;  // between stations, for the chord gap

// An angle in degrees as a table or station angle reads: "30", "12.5".
std::string DegreesText(double degrees) {
  std::string text = FormatFixed(degrees, 2);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == DecimalSeparator()) text.pop_back();
  return text;
}

double Turned(double degrees) {
  double turned = std::fmod(degrees, FullTurn);
  if (turned < 0) turned += FullTurn;
  return turned;
}

// The table as the conversion uses it: rows by station angle (radians, 0 to 2 pi), periodic.
struct Profile {
  std::vector<double> Angle;
  std::vector<double> Lift;
  double LowestLift = 0;

  std::size_t Size() const { return Angle.size(); }
  // Row i of the endless periodic table (i may be any integer).
  double AngleAt(long i) const {
    const long n = static_cast<long>(Size());
    const long turns = i >= 0 ? i / n : -((-i + n - 1) / n);
    return Angle[static_cast<std::size_t>(i - turns * n)] + 2 * Pi * static_cast<double>(turns);
  }
  double LiftAt(long i) const {
    const long n = static_cast<long>(Size());
    return Lift[static_cast<std::size_t>(((i % n) + n) % n)];
  }
  // The first row at or after angle a (radians, any value), as an endless index.
  long RowFrom(double a) const {
    const double turns = std::floor(a / (2 * Pi));
    const double within = a - turns * 2 * Pi;
    const auto it = std::lower_bound(Angle.begin(), Angle.end(), within);
    return static_cast<long>(it - Angle.begin()) +
           static_cast<long>(turns) * static_cast<long>(Size());
  }
  double LiftOf(double a) const {
    const long next = RowFrom(a);
    const long previous = next - 1;
    const double a0 = AngleAt(previous);
    const double a1 = AngleAt(next);
    if (a1 == a0) return LiftAt(next);
    return LiftAt(previous) + (LiftAt(next) - LiftAt(previous)) * ((a - a0) / (a1 - a0));
  }
};

Profile Arrange(const LiftTable& table, double shift) {
  std::vector<std::pair<double, double>> rows;
  rows.reserve(table.Rows.size());
  for (const LiftRow& row : table.Rows) {
    rows.emplace_back(Turned(row.Angle + shift) * Radians, row.Lift);
  }
  std::sort(rows.begin(), rows.end());
  Profile profile;
  for (const auto& [angle, lift] : rows) {
    profile.Angle.push_back(angle);
    profile.Lift.push_back(lift);
  }
  profile.LowestLift = *std::min_element(profile.Lift.begin(), profile.Lift.end());
  return profile;
}

// The enveloped surface along the ray at station angle p (radians). Solved per table segment:
// the follower is evaluated at every row within reach of the ray, then each segment that could
// hold the least value is searched by golden section, which the piecewise-linear lift makes
// smooth within a segment; the radius is then exact to far below 0.000001 in.
class Envelope {
 public:
  Envelope(const Profile& profile, Follower follower, double baseRadius,
           int searchSteps = GoldenSteps)
      : profile_(profile), follower_(follower), base_(baseRadius), steps_(searchSteps) {}

  double RadiusAt(double p) const {
    if (follower_.Kind == FollowerKind::Knife) return base_ + profile_.LiftOf(p);
    // Only followers standing within `reach` of the ray can touch it first.
    double reach = HalfPi;
    if (follower_.Kind == FollowerKind::Roller) {
      const double nearest = base_ + follower_.RollerRadius + profile_.LowestLift;
      if (nearest > follower_.RollerRadius) reach = std::asin(follower_.RollerRadius / nearest);
    } else {
      const double lowest = base_ + profile_.LowestLift;
      const double here = base_ + profile_.LiftOf(p);
      reach = here > lowest && lowest > 0 ? std::acos(lowest / here) : 0;
    }
    double best = At(p, p);
    const long first = profile_.RowFrom(p - reach);
    const long last = profile_.RowFrom(p + reach) - 1;
    // The rows within reach, and the window's ends.
    std::vector<std::pair<double, double>> corners{{p - reach, At(p - reach, p)}};
    for (long i = first; i <= last; ++i) {
      const double a = profile_.AngleAt(i);
      corners.emplace_back(a, At(a, p));
    }
    corners.emplace_back(p + reach, At(p + reach, p));
    for (const auto& corner : corners) best = std::min(best, corner.second);
    for (std::size_t k = 1; k < corners.size(); ++k) {
      const double low = std::min(corners[k - 1].second, corners[k].second);
      if (low > best + SearchMargin || corners[k].first <= corners[k - 1].first) continue;
      best = std::min(best, Minimum(corners[k - 1].first, corners[k].first, p));
    }
    return best;
  }

 private:
  // Where the follower standing at station angle a meets the ray at p first.
  double At(double a, double p) const { return AtLift(a, profile_.LiftOf(a), p); }

  // The same for the follower at a lifted by `lift`.
  double AtLift(double a, double lift, double p) const {
    double sine = 0;
    double cosine = 0;
    SinCos(a - p, sine, cosine);
    if (follower_.Kind == FollowerKind::Flat) {
      return cosine > 0 ? (base_ + lift) / cosine : Miss;
    }
    const double rf = follower_.RollerRadius;
    const double centre = base_ + rf + lift;
    if (centre <= rf) return 0;
    const double along = centre * cosine;
    const double across = centre * sine;
    const double room = rf * rf - across * across;
    if (along <= 0 || room < 0) return Miss;
    return along - std::sqrt(room);
  }

  // The least of At over [a0, a1], where the lift is linear: within it LiftOf finds the same
  // two rows at every angle the search visits, so they are found once, and the lift computed
  // from them as LiftOf computes it.
  double Minimum(double a0, double a1, double p) const {
    const long next = profile_.RowFrom(a0 + (a1 - a0) / 2);
    const double r0 = profile_.AngleAt(next - 1);
    const double r1 = profile_.AngleAt(next);
    const double l0 = profile_.LiftAt(next - 1);
    const double l1 = profile_.LiftAt(next);
    auto lift = [&](double a) { return r1 == r0 ? l1 : l0 + (l1 - l0) * ((a - r0) / (r1 - r0)); };
    return GoldenMinimum([&](double a) { return AtLift(a, lift(a), p); }, a0, a1, steps_);
  }

  const Profile& profile_;
  Follower follower_;
  double base_;
  int steps_;
};

ProfilePoint Along(double angle, double radius) {
  return {std::sin(angle) * radius, std::cos(angle) * radius};
}

std::string AnglesText(const std::vector<double>& degrees) {
  std::string text;
  for (std::size_t i = 0; i < degrees.size(); ++i) {
    text += (i > 0 ? ", " : "") + DegreesText(degrees[i]);
  }
  return text;
}

// Rows where the follower cannot follow the table: the cam made would give less lift there.
std::vector<double> UnfollowedRows(const Profile& profile, Follower follower, double baseRadius) {
  std::vector<double> rows;
  const long n = static_cast<long>(profile.Size());
  for (long i = 0; i < n; ++i) {
    const double a0 = profile.AngleAt(i - 1);
    const double a1 = profile.AngleAt(i);
    const double a2 = profile.AngleAt(i + 1);
    const double l0 = profile.LiftAt(i - 1);
    const double l1 = profile.LiftAt(i);
    const double l2 = profile.LiftAt(i + 1);
    bool unfollowed = false;
    if (follower.Kind == FollowerKind::Flat) {
      // The flat face's contact needs a radius of curvature rb + L + L'' above 0.
      const double bend = ((l2 - l1) / (a2 - a1) - (l1 - l0) / (a1 - a0)) / ((a2 - a0) / 2);
      unfollowed = baseRadius + l1 + bend <= 0;
    } else if (follower.Kind == FollowerKind::Roller) {
      // The roller's centre runs on the pitch curve; where that bends tighter than the roller
      // in the sense of the turn, the roller cannot reach the table's lift.
      const double pitch = baseRadius + follower.RollerRadius;
      const ProfilePoint p0 = Along(a0, pitch + l0);
      const ProfilePoint p1 = Along(a1, pitch + l1);
      const ProfilePoint p2 = Along(a2, pitch + l2);
      const double cross = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
      // Station angles grow clockwise: the pitch curve turns clockwise (cross < 0) where convex.
      if (cross < 0) {
        const double radius = std::hypot(p1.x - p0.x, p1.y - p0.y) *
                              std::hypot(p2.x - p1.x, p2.y - p1.y) *
                              std::hypot(p0.x - p2.x, p0.y - p2.y) / (2 * std::fabs(cross));
        unfollowed = radius < follower.RollerRadius;
      }
    }
    if (unfollowed) rows.push_back(a1 / Radians);
  }
  return rows;
}

}  // namespace

LiftTable ReadLiftTable(const std::vector<std::string>& lines) {
  LiftTable table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::optional<long double> angle = DistanceNumber(line.substr(0, tab));
    if (!angle) continue;  // a heading
    const std::string_view rest = line.substr(tab + 1);
    const std::string_view liftText = rest.substr(0, rest.find('\t'));
    const std::optional<long double> lift = DistanceNumber(liftText);
    const std::string row = WholeToText(static_cast<std::int32_t>(i + 1));
    if (!lift) {
      throw ELiftTableError("Row " + row + " of the lift table: the lift '" +
                            std::string(liftText) + "' is not a number.");
    }
    table.Rows.push_back({StoreDouble(*angle), StoreDouble(*lift), i + 1});
  }
  if (table.Rows.size() < MinLiftRows) {
    throw ELiftTableError(
        "The lift table has " + WholeToText(static_cast<std::int32_t>(table.Rows.size())) +
        " rows; at least " + WholeToText(static_cast<std::int32_t>(MinLiftRows)) + " are needed.");
  }
  std::vector<const LiftRow*> sorted;
  for (const LiftRow& row : table.Rows) sorted.push_back(&row);
  std::sort(sorted.begin(), sorted.end(),
            [](const LiftRow* a, const LiftRow* b) { return Turned(a->Angle) < Turned(b->Angle); });
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const LiftRow& a = *sorted[k];
    const LiftRow& b = *sorted[(k + 1) % sorted.size()];
    const double from = Turned(a.Angle);
    double to = Turned(b.Angle);
    if (k + 1 == sorted.size()) to += FullTurn;
    if (to == from) {
      const auto [first, second] = std::minmax(a.Row, b.Row);
      throw ELiftTableError("Rows " + WholeToText(static_cast<std::int32_t>(first)) + " and " +
                            WholeToText(static_cast<std::int32_t>(second)) +
                            " of the lift table are both at " + DegreesText(from) + " degrees.");
    }
    if (to - from > MaxLiftGapDegrees) {
      throw ELiftTableError("The lift table leaves a gap of " + DegreesText(to - from) +
                            " degrees between " + DegreesText(from) + " and " +
                            DegreesText(Turned(to)) + " degrees; at most " +
                            DegreesText(MaxLiftGapDegrees) + " are allowed.");
    }
  }
  return table;
}

Follower ReadFollower(std::string_view text) {
  if (text == "knife") return {FollowerKind::Knife, 0};
  if (text == "flat") return {FollowerKind::Flat, 0};
  constexpr std::string_view Roller = "roller:";
  if (text.substr(0, Roller.size()) == Roller) {
    return {FollowerKind::Roller,
            ReadLiftValue(text.substr(Roller.size()), "roller radius", false)};
  }
  throw ELiftTableError("The follower must be knife, roller:RADIUS or flat, not '" +
                        std::string(text) + "'.");
}

double ReadLiftValue(std::string_view text, std::string_view what, bool mayBeNegative) {
  const std::optional<long double> value = DistanceNumber(text);
  if (!value) {
    throw ELiftTableError("The " + std::string(what) + " '" + std::string(text) +
                          "' is not a number.");
  }
  const double stored = StoreDouble(*value);
  if (!mayBeNegative && stored < 0) {
    throw ELiftTableError("The " + std::string(what) + " must not be negative.");
  }
  return stored;
}

namespace {

void CheckConversion(const LiftTable& table, Follower follower, double baseRadius) {
  if (baseRadius < 0) throw ELiftTableError("The base circle radius must not be negative.");
  if (follower.RollerRadius < 0) throw ELiftTableError("The roller radius must not be negative.");
  if (table.Rows.empty()) throw ELiftTableError("The lift table has no rows.");
}

}  // namespace

std::vector<double> EnvelopeRadii(const LiftTable& table, Follower follower, double baseRadius,
                                  double shift, const std::vector<double>& degrees) {
  CheckConversion(table, follower, baseRadius);
  const Profile profile = Arrange(table, shift);
  const Envelope envelope(profile, follower, baseRadius, DesignGoldenSteps);
  std::vector<double> radii;
  radii.reserve(degrees.size());
  for (const double d : degrees) radii.push_back(envelope.RadiusAt(d * Radians));
  return radii;
}

std::vector<double> RowStationDegrees(const LiftTable& table, double shift) {
  std::vector<double> degrees;
  degrees.reserve(table.Rows.size());
  for (const LiftRow& row : table.Rows) degrees.push_back(Turned(row.Angle + shift));
  return degrees;
}

LiftConversion StationRadii(const LiftTable& table, Follower follower, double baseRadius,
                            double shift) {
  CheckConversion(table, follower, baseRadius);
  const Profile profile = Arrange(table, shift);
  const Envelope envelope(profile, follower, baseRadius);
  LiftConversion conversion;
  for (std::size_t k = 0; k < StationCount; ++k) {
    const double p = StationTable::Angles()[k] * Radians;
    conversion.Radii[k] = envelope.RadiusAt(p);
    conversion.DistanceTexts[k] = FormatFixed(conversion.Radii[k], RadiusPlaces);
  }
  const std::vector<double> unfollowed = UnfollowedRows(profile, follower, baseRadius);
  if (!unfollowed.empty()) {
    const std::string kind = follower.Kind == FollowerKind::Flat ? "flat face" : "roller";
    conversion.Warnings.push_back("The " + kind + " cannot follow the table at " +
                                  AnglesText(unfollowed) +
                                  " degrees; the cam made gives less lift there.");
  }
  // What the straight chords between stations miss of the surface.
  for (std::size_t k = 0; k < StationCount; ++k) {
    const double a0 = StationTable::Angles()[k];
    const double a1 = k + 1 < StationCount ? StationTable::Angles()[k + 1] : FullTurn;
    const ProfilePoint s0 = Along(a0 * Radians, conversion.Radii[k]);
    const ProfilePoint s1 = Along(a1 * Radians, conversion.Radii[(k + 1) % StationCount]);
    const int samples = static_cast<int>(std::ceil((a1 - a0) / GapSampleDegrees));
    for (int j = 1; j < samples; ++j) {
      const double degrees = a0 + (a1 - a0) * j / samples;
      const ProfilePoint u = Along(degrees * Radians, 1);
      const double dx = s1.x - s0.x;
      const double dy = s1.y - s0.y;
      const double across = u.x * dy - u.y * dx;
      if (across == 0) continue;
      const double chord = (s0.x * dy - s0.y * dx) / across;
      const double gap = envelope.RadiusAt(degrees * Radians) - chord;
      if (std::fabs(gap) > std::fabs(conversion.LargestChordGap)) {
        conversion.LargestChordGap = gap;
        conversion.ChordGapDegrees = degrees;
      }
    }
  }
  {
    conversion.Warnings.push_back("Between stations the 82-station outline strays up to " +
                                  FormatFixed(std::fabs(conversion.LargestChordGap), RadiusPlaces) +
                                  " in from the enveloped surface (at " +
                                  DegreesText(conversion.ChordGapDegrees) + " degrees).");
  }
  return conversion;
}

}  // namespace lw
