// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LiftTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <system_error>

#include "engine/Followers.h"
#include "engine/Geometry.h"
#include "engine/GroundCheck.h"
#include "engine/Minimize.h"
#include "engine/NumberText.h"
#include "engine/Profile.h"
#include "engine/Sweep.h"
#include "engine/Units.h"

namespace lw {
namespace {

constexpr double Radians = RadiansPerDegree;
// Table segments whose ends lie this close above the best value found are searched, in inches for
// rows a degree apart (scaled by the square of the widest gap and into the table's unit): between
// its rows the envelope can dip below both ends by less.
constexpr double SearchMargin = 1e-4;
constexpr double GapSampleDegrees = 0.5;  // between stations, for the chord gap
constexpr std::size_t UnfollowedStretchesShown = 12;
constexpr int ToleranceDigits = 4;  // the check's tolerance as its verdict prints it

// `value` to `places` decimals without the trailing zeros: "12.5", "0.00254".
std::string Trimmed(double value, int places) {
  return FormatTrimmed(value, places);
}

// An angle in degrees as a table or station angle reads: "30", "12.5".
std::string DegreesText(double degrees) {
  return Trimmed(degrees, 2);
}

// Sorts rows by turned angle. A table is mostly written in order, and a shift then turns it
// into two runs in order: those take a linear pass.
void SortTurned(std::vector<std::pair<double, std::size_t>>& rows) {
  const auto descent = std::is_sorted_until(rows.begin(), rows.end());
  if (descent != rows.end() && std::is_sorted(descent, rows.end()) && rows.back() <= rows.front()) {
    std::rotate(rows.begin(), descent, rows.end());
  } else if (descent != rows.end()) {
    std::sort(rows.begin(), rows.end());
  }
}

// The table as the conversion uses it: rows by station angle (radians, 0 to 2 pi), periodic.
struct Profile {
  std::vector<double> Angle;
  std::vector<double> Lift;
  std::vector<std::size_t> Source;  // the table row each comes from
  double LowestLift = 0;
  double WidestGap = 0;  // radians between neighbouring rows, around the turn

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
  std::vector<std::pair<double, std::size_t>> rows;
  rows.reserve(table.Rows.size());
  for (std::size_t i = 0; i < table.Rows.size(); ++i) {
    rows.emplace_back(StationAngleOfRow(table.Rows[i].Angle, shift) * Radians, i);
  }
  SortTurned(rows);
  Profile profile;
  profile.Angle.reserve(rows.size());
  profile.Lift.reserve(rows.size());
  profile.Source.reserve(rows.size());
  for (const auto& [angle, source] : rows) {
    profile.Angle.push_back(angle);
    profile.Lift.push_back(table.Rows[source].Lift);
    profile.Source.push_back(source);
  }
  profile.LowestLift = *std::min_element(profile.Lift.begin(), profile.Lift.end());
  for (long i = 0; i < static_cast<long>(profile.Size()); ++i) {
    profile.WidestGap = std::max(profile.WidestGap, profile.AngleAt(i + 1) - profile.AngleAt(i));
  }
  return profile;
}

// The enveloped surface along the ray at station angle p (radians). Solved per table segment:
// the follower is evaluated at every row within reach of the ray that could come near the least
// value (blocks of rows are passed over by a lower bound), then each segment that could hold the
// least value is searched by golden section, which the piecewise-linear lift makes smooth within a
// segment; the radius is then exact to far below 0.000001 in.
class Envelope {
 public:
  Envelope(const Profile& profile, Follower follower, double baseRadius, LengthUnit unit,
           int searchSteps = GoldenSteps)
      : profile_(profile),
        rule_(RuleOf(follower.Kind)),
        parameter_(follower.RollerRadius),
        base_(baseRadius),
        steps_(searchSteps) {
    // Within a segment of width w the envelope dips below both ends by at most its curvature
    // times w^2 / 8: SearchMargin holds that for rows a degree apart; the margin grows and
    // shrinks with the square of the widest gap, and a dip in millimetres is 25.4 times the inch's.
    const double gap = profile_.WidestGap / Radians;
    margin_ = SearchMargin * UnitsPerInch(unit) * gap * gap;
    // A tree of the least lift over ranges of rows: node k covers its children 2k and 2k + 1.
    leaves_ = 1;
    while (leaves_ < profile_.Size()) leaves_ *= 2;
    lowest_.assign(2 * leaves_, Miss);
    std::copy(profile_.Lift.begin(), profile_.Lift.end(),
              lowest_.begin() + static_cast<std::ptrdiff_t>(leaves_));
    for (std::size_t k = leaves_ - 1; k > 0; --k) {
      lowest_[k] = std::min(lowest_[2 * k], lowest_[2 * k + 1]);
    }
  }

  double RadiusAt(double p) const {
    const double liftHere = profile_.LiftOf(p);
    if (!rule_.Envelops) return base_ + liftHere;
    const double reach = rule_.Reach(base_, parameter_, profile_.LowestLift, liftHere);
    double best = FollowerAt(p, liftHere, p);
    const long first = profile_.RowFrom(p - reach);
    const long last = profile_.RowFrom(p + reach) - 1;
    // The least value at the rows, then the rows that come within the margin of it.
    ForRowsBelow(
        first, last, p, [&best] { return best; },
        [&best](long, double value) { best = std::min(best, value); });
    const double start = At(p - reach, p);
    const double end = At(p + reach, p);
    best = std::min({best, start, end});
    const double threshold = best + margin_;
    std::vector<long> near;
    ForRowsBelow(
        first, last, p, [threshold] { return threshold; },
        [&near, threshold](long i, double value) {
          if (value <= threshold) near.push_back(i);
        });
    std::sort(near.begin(), near.end());
    // The segments beside those rows (and the window's ends when they come that near).
    std::vector<std::pair<double, double>> segments;
    auto add = [&segments](double from, double to) {
      if (to > from && (segments.empty() || segments.back() != std::make_pair(from, to))) {
        segments.emplace_back(from, to);
      }
    };
    const double from = p - reach;
    const double to = p + reach;
    // The follower on the ray itself is a corner too: the segment it splits is always searched.
    const long after = profile_.RowFrom(p);
    add(std::max(from, profile_.AngleAt(after - 1)), p);
    add(p, std::min(to, profile_.AngleAt(after)));
    if (start <= threshold) add(from, first <= last ? profile_.AngleAt(first) : to);
    for (const long i : near) {
      add(i > first ? profile_.AngleAt(i - 1) : from, profile_.AngleAt(i));
      add(profile_.AngleAt(i), i < last ? profile_.AngleAt(i + 1) : to);
    }
    if (end <= threshold) add(first <= last ? profile_.AngleAt(last) : from, to);
    for (const auto& [a0, a1] : segments) best = std::min(best, Minimum(a0, a1, p));
    return best;
  }

 private:
  // Calls found(i, value) for the rows first..last (endless indices) whose follower may meet
  // the ray at p below limit(): a range of rows is passed over when its least lift at its
  // nearest angle to p already meets the ray at or above the limit, since the meeting distance
  // grows with the lift and with the angle from the ray. Ranges are opened lowest bound first,
  // so that the limit falls early when it is the best value found.
  template <typename Limit, typename Found>
  void ForRowsBelow(long first, long last, double p, const Limit& limit, const Found& found) const {
    struct Range {
      double Bound;
      std::size_t Node;
      long Low, High, Offset;
      bool operator>(const Range& other) const { return Bound > other.Bound; }
    };
    const long n = static_cast<long>(profile_.Size());
    std::vector<Range> heap;
    // The window [first, last] as pieces within one turn each, clipped to every node opened.
    long pieceFrom[3] = {};
    long pieceTo[3] = {};
    int pieces = 0;
    auto open = [&](std::size_t node, long low, long high, int piece) {
      const long offset = pieceFrom[piece] - (pieceFrom[piece] % n + n) % n;
      const long from = std::max(low, pieceFrom[piece] - offset);
      const long to = std::min({high, pieceTo[piece] - offset, n - 1});
      if (from > to) return;
      const double a0 = profile_.AngleAt(from + offset);
      const double a1 = profile_.AngleAt(to + offset);
      const double nearest = p < a0 ? a0 : (p > a1 ? a1 : p);
      heap.push_back({Bound(lowest_[node], nearest, p), node, low, high,
                      offset * 4 + piece});  // the piece rides in the offset's low bits
      std::push_heap(heap.begin(), heap.end(), std::greater<>());
    };
    for (long i = first; i <= last && pieces < 3; ++pieces) {
      const long turns = i >= 0 ? i / n : -((-i + n - 1) / n);
      pieceFrom[pieces] = i;
      pieceTo[pieces] = std::min(last, (turns + 1) * n - 1);
      i = pieceTo[pieces] + 1;
    }
    for (int piece = 0; piece < pieces; ++piece) open(1, 0, static_cast<long>(leaves_) - 1, piece);
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      const Range range = heap.back();
      heap.pop_back();
      if (range.Bound >= limit()) break;
      const int piece = static_cast<int>(((range.Offset % 4) + 4) % 4);
      const long offset = (range.Offset - piece) / 4;
      if (range.Low == range.High) {
        found(range.Low + offset, AtRow(range.Low + offset, p));
        continue;
      }
      const long middle = range.Low + (range.High - range.Low) / 2;
      open(2 * range.Node, range.Low, middle, piece);
      open(2 * range.Node + 1, middle + 1, range.High, piece);
    }
  }

  // A lower bound of At for any row of at least `lift` at angle a or farther from p.
  // (Both hold while the follower's reference, base circle plus lift, lies out from the centre.)
  double Bound(double lift, double a, double p) const {
    return base_ + lift > 0 ? FollowerAt(a, lift, p) : -Miss;
  }

  double AtRow(long i, double p) const {
    return FollowerAt(profile_.AngleAt(i), profile_.LiftAt(i), p);
  }

  // Where the follower standing at station angle a meets the ray at p first.
  double At(double a, double p) const { return FollowerAt(a, profile_.LiftOf(a), p); }

  double FollowerAt(double a, double lift, double p) const {
    double sine = 0;
    double cosine = 0;
    SinCos(a - p, sine, cosine);
    return rule_.Meets(base_, lift, parameter_, sine, cosine);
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
    return GoldenMinimum([&](double a) { return FollowerAt(a, lift(a), p); }, a0, a1, steps_);
  }

  const Profile& profile_;
  const FollowerRule& rule_;
  double parameter_;
  double base_;
  double margin_ = SearchMargin;
  std::size_t leaves_ = 1;
  std::vector<double> lowest_;  // the tree of least lifts, leaves from leaves_ on
  int steps_;
};

// A table angle as the table gives it: the shortest decimals that are that number ("12.5").
std::string TableAngleText(double degrees) {
  std::array<char, 64> text{};
  const auto written =
      std::to_chars(text.data(), text.data() + text.size(), degrees, std::chars_format::fixed);
  if (written.ec != std::errc()) return FormatFixed(degrees, RadiusPlaces);
  std::string result(text.data(), written.ptr);
  std::replace(result.begin(), result.end(), '.', DecimalSeparator());
  return result;
}

// The lift a follower standing at station angle a gets from the cam point r out along the ray
// at theta: where it comes to rest on that point when lowered along its own ray (-Miss when it
// cannot rest on it).
double LiftOnPoint(const FollowerRule& rule, double parameter, double base, double a, double theta,
                   double r) {
  double sine = 0;
  double cosine = 0;
  SinCos(theta - a, sine, cosine);
  if (cosine <= 0) return -Miss;
  return rule.Rests(base, parameter, sine, cosine, r);
}

struct Unfollowed {
  long Index = 0;  // in the profile
  double Shortfall = 0;
};

// The envelope run in reverse: each row's follower lowered onto the cam made, and the rows where
// it comes to rest more than `tolerance` below the table's lift. The cam is first sampled on a
// fine ring of rays; a row whose follower rests within the tolerance on a sampled point near its
// own contact is followed (a sampled point can only under-state the lift); any other row is
// lowered onto every sampled point within 90 degrees and then onto the exact surface around the
// best of them.
class ReverseRun {
 public:
  ReverseRun(const Profile& profile, const Envelope& envelope, Follower follower, double base)
      : profile_(profile),
        envelope_(envelope),
        rule_(RuleOf(follower.Kind)),
        parameter_(follower.RollerRadius),
        base_(base) {
    radii_.resize(Rays);
    for (long j = 0; j < Rays; ++j)
      radii_[static_cast<std::size_t>(j)] = envelope_.RadiusAt(Ray(j));
  }

  std::vector<Unfollowed> Rows(double tolerance) const {
    std::vector<Unfollowed> rows;
    // Neighbouring rows mostly rest on the same sampled point: each climb starts where the last
    // ended, and from the row's own contact when that does not show it followed.
    long ray = RayOf(OwnContact(0));
    for (long i = 0; i < static_cast<long>(profile_.Size()); ++i) {
      const double wanted = profile_.LiftAt(i);
      if (ClimbFrom(i, ray) >= wanted - tolerance) continue;
      ray = RayOf(OwnContact(i));
      if (ClimbFrom(i, ray) >= wanted - tolerance) continue;
      const double shortfall = wanted - RestingLift(i);
      if (shortfall > tolerance) rows.push_back({i, shortfall});
    }
    return rows;
  }

 private:
  static constexpr long Rays = 1440;  // 0.25 degrees apart
  static constexpr long ClimbSteps = 200;
  static constexpr long Refined = 2;  // best sampled points searched on the exact surface

  static double Ray(long j) { return 2 * Pi * static_cast<double>(j) / static_cast<double>(Rays); }

  double Sampled(long i, long j) const {
    const auto k = static_cast<std::size_t>(((j % Rays) + Rays) % Rays);
    return LiftOnPoint(rule_, parameter_, base_, profile_.AngleAt(i), Ray(j), radii_[k]);
  }

  double Exact(long i, double theta) const {
    return LiftOnPoint(rule_, parameter_, base_, profile_.AngleAt(i), theta,
                       envelope_.RadiusAt(theta));
  }

  // The ray through the point where row i's follower would touch a smooth cam.
  double OwnContact(long i) const {
    const double a = profile_.AngleAt(i);
    const double before = profile_.AngleAt(i - 1);
    const double after = profile_.AngleAt(i + 1);
    const double angles[3] = {before, a, after};
    const double lifts[3] = {profile_.LiftAt(i - 1), profile_.LiftAt(i), profile_.LiftAt(i + 1)};
    const ProfilePoint contact = rule_.Contact(base_, parameter_, angles, lifts);
    if (contact.x == 0 && contact.y == 0) return a;
    // The station angle of the point, on the same turn as a.
    const double angle = std::atan2(contact.x, contact.y);
    return angle + 2 * Pi * std::round((a - angle) / (2 * Pi));
  }

  static long RayOf(double theta) {
    return std::lround(theta / (2 * Pi) * static_cast<double>(Rays));
  }

  // The best sampled lift found by climbing from ray j; j is left at the ray climbed to.
  double ClimbFrom(long i, long& j) const {
    double lift = Sampled(i, j);
    for (long step = 0; step < ClimbSteps; ++step) {
      const double left = Sampled(i, j - 1);
      const double right = Sampled(i, j + 1);
      if (std::max(left, right) <= lift) break;
      j += left > right ? -1 : 1;
      lift = std::max(left, right);
    }
    return lift;
  }

  // The lift row i's follower gets, from every sampled point it may rest on and the exact
  // surface around the best of them.
  double RestingLift(long i) const {
    const long centre = RayOf(profile_.AngleAt(i));
    const long half = Rays / 4;
    std::vector<std::pair<double, long>> peaks;
    double previous = Sampled(i, centre - half - 1);
    double here = Sampled(i, centre - half);
    for (long j = centre - half; j <= centre + half; ++j) {
      const double next = Sampled(i, j + 1);
      if (here > -Miss && here >= previous && here >= next) peaks.emplace_back(here, j);
      previous = here;
      here = next;
    }
    std::sort(peaks.rbegin(), peaks.rend());
    double best = -Miss;
    for (std::size_t k = 0; k < peaks.size() && k < static_cast<std::size_t>(Refined); ++k) {
      const long j = peaks[k].second;
      best = std::max(best, peaks[k].first);
      best = std::max(best, -GoldenMinimum([&](double theta) { return -Exact(i, theta); },
                                           Ray(j - 1), Ray(j + 1)));
    }
    return best;
  }

  const Profile& profile_;
  const Envelope& envelope_;
  const FollowerRule& rule_;
  double parameter_;
  double base_;
  std::vector<double> radii_;
};

// The warning for the rows the follower cannot follow, as stretches of neighbouring rows.
std::string UnfollowedWarning(const LiftTable& table, const Profile& profile, Follower follower,
                              const std::vector<Unfollowed>& rows, double tolerance,
                              LengthUnit unit) {
  std::vector<std::vector<Unfollowed>> stretches;
  for (const Unfollowed& row : rows) {
    if (stretches.empty() || row.Index != stretches.back().back().Index + 1)
      stretches.emplace_back();
    stretches.back().push_back(row);
  }
  // A stretch across the table's first row is one.
  if (stretches.size() > 1 && stretches.front().front().Index == 0 &&
      stretches.back().back().Index == static_cast<long>(profile.Size()) - 1) {
    stretches.back().insert(stretches.back().end(), stretches.front().begin(),
                            stretches.front().end());
    stretches.erase(stretches.begin());
  }
  auto rowOf = [&](const Unfollowed& row) -> const LiftRow& {
    return table.Rows[profile.Source[static_cast<std::size_t>(row.Index)]];
  };
  // The table's own lengths, in its unit.
  auto inches = [unit](double value) {
    return FormatFixed(value, 4) + " " + std::string(UnitName(unit));
  };
  std::string text;
  for (std::size_t k = 0; k < stretches.size() && k < UnfollowedStretchesShown; ++k) {
    const std::vector<Unfollowed>& stretch = stretches[k];
    const Unfollowed worst = *std::max_element(
        stretch.begin(), stretch.end(),
        [](const Unfollowed& a, const Unfollowed& b) { return a.Shortfall < b.Shortfall; });
    const LiftRow& first = rowOf(stretch.front());
    const LiftRow& last = rowOf(stretch.back());
    text += k > 0 ? "; " : "";
    if (stretch.size() == 1) {
      text += TableAngleText(first.Angle) + " degrees (row " +
              WholeToText(static_cast<std::int32_t>(first.Row)) + ", " + inches(worst.Shortfall) +
              " short)";
    } else {
      text += TableAngleText(first.Angle) + " to " + TableAngleText(last.Angle) +
              " degrees (rows " + WholeToText(static_cast<std::int32_t>(first.Row)) + " to " +
              WholeToText(static_cast<std::int32_t>(last.Row)) + ", up to " +
              inches(worst.Shortfall) + " short at " + TableAngleText(rowOf(worst).Angle) +
              " degrees)";
    }
  }
  if (stretches.size() > UnfollowedStretchesShown) {
    text += "; and " +
            WholeToText(static_cast<std::int32_t>(stretches.size() - UnfollowedStretchesShown)) +
            " more stretches";
  }
  const std::string kind(RuleOf(follower.Kind).Noun);
  return "The " + kind + " cannot follow the table at " + text +
         ": the cam made gives less lift there (by more than " + Trimmed(tolerance, 9) + " " +
         std::string(UnitName(unit)) + ").";
}

// The warning of the rows the follower cannot follow on the enveloped surface, if any (never for a
// follower the cam does not envelop).
std::optional<std::string> FollowWarning(const LiftTable& table, const Profile& profile,
                                         const Envelope& envelope, Follower follower,
                                         double baseRadius, double followTolerance,
                                         LengthUnit unit) {
  if (!RuleOf(follower.Kind).Envelops) return std::nullopt;
  const double tolerance = FromInches(followTolerance, unit);
  const std::vector<Unfollowed> unfollowed =
      ReverseRun(profile, envelope, follower, baseRadius).Rows(tolerance);
  if (unfollowed.empty()) return std::nullopt;
  return UnfollowedWarning(table, profile, follower, unfollowed, tolerance, unit);
}

}  // namespace

double StationAngleOfRow(double tableAngle, double shift) {
  return WrapDegrees(tableAngle + std::fmod(shift, DegreesPerTurn));
}

std::optional<std::string> LongLineMessage(std::string_view table, std::size_t line,
                                           std::size_t bytes) {
  if (bytes <= MaxTableLineBytes) return std::nullopt;
  return "Line " + WholeValueToText(static_cast<double>(line)) + " of the " + std::string(table) +
         " holds " + WholeValueToText(static_cast<double>(bytes)) +
         " bytes; a table's line holds at most " +
         WholeValueToText(static_cast<double>(MaxTableLineBytes)) + ".";
}

TableLine SplitTableLine(std::string_view line) {
  TableLine split;
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return split;
  split.AngleText = line.substr(0, tab);
  const std::string_view rest = line.substr(tab + 1);
  split.ValueText = rest.substr(0, rest.find('\t'));
  const std::optional<long double> angle = DistanceNumber(split.AngleText);
  if (angle) {
    split.Is = TableLine::Kind::Row;
    split.Angle = *angle;
    return split;
  }
  // A spreadsheet's empty cells: a tab between blanks is no row, nor a mistake.
  if (line.find_first_not_of(" \t") != std::string_view::npos) split.Is = TableLine::Kind::Unread;
  return split;
}

void LiftTableReader::AddLine(std::string_view line) {
  ++lines_;
  const std::string row =
      "Row " + WholeToText(static_cast<std::int32_t>(lines_)) + " of the lift table: ";
  if (std::optional<std::string> message = LongLineMessage("lift table", lines_, line.size())) {
    throw ELiftTableError(*message);
  }
  const TableLine split = SplitTableLine(line);
  if (split.Is == TableLine::Kind::Unread && !table_.Rows.empty()) {
    throw ELiftTableError(row + "the angle '" + std::string(split.AngleText) +
                          "' is not a number.");
  }
  if (split.Is != TableLine::Kind::Row) return;  // a heading, a blank line
  const std::optional<long double> lift = DistanceNumber(split.ValueText);
  if (!lift) {
    throw ELiftTableError(row + "the lift '" + std::string(split.ValueText) + "' is not a number.");
  }
  if (table_.Rows.size() == MaxLiftRows) {
    throw ELiftTableError("The lift table has more than " +
                          WholeToText(static_cast<std::int32_t>(MaxLiftRows)) +
                          " rows; at most that many can be read.");
  }
  table_.Rows.push_back({StoreDouble(split.Angle), StoreDouble(*lift), lines_});
}

LiftTable LiftTableReader::Finish() {
  LiftTable table = std::move(table_);
  table_ = {};
  lines_ = 0;
  if (table.Rows.size() < MinLiftRows) {
    throw ELiftTableError(
        "The lift table has " + WholeToText(static_cast<std::int32_t>(table.Rows.size())) +
        " rows; at least " + WholeToText(static_cast<std::int32_t>(MinLiftRows)) + " are needed.");
  }
  std::vector<std::pair<double, std::size_t>> sorted;  // turned angle, index of the row
  sorted.reserve(table.Rows.size());
  for (std::size_t i = 0; i < table.Rows.size(); ++i) {
    sorted.emplace_back(WrapDegrees(table.Rows[i].Angle), i);
  }
  SortTurned(sorted);
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const LiftRow& a = table.Rows[sorted[k].second];
    const LiftRow& b = table.Rows[sorted[(k + 1) % sorted.size()].second];
    const double from = sorted[k].first;
    double to = sorted[(k + 1) % sorted.size()].first;
    if (k + 1 == sorted.size()) to += DegreesPerTurn;
    if (to == from) {
      const auto [first, second] = std::minmax(a.Row, b.Row);
      throw ELiftTableError("Rows " + WholeToText(static_cast<std::int32_t>(first)) + " and " +
                            WholeToText(static_cast<std::int32_t>(second)) +
                            " of the lift table are both at " + DegreesText(from) + " degrees.");
    }
    if (to - from > MaxLiftGapDegrees) {
      throw ELiftTableError("The lift table leaves a gap of " + DegreesText(to - from) +
                            " degrees between " + DegreesText(from) + " and " +
                            DegreesText(WrapDegrees(to)) + " degrees; at most " +
                            DegreesText(MaxLiftGapDegrees) + " are allowed.");
    }
  }
  return table;
}

LiftTable ReadLiftTable(const std::vector<std::string>& lines) {
  LiftTableReader reader;
  for (const std::string& line : lines) reader.AddLine(line);
  return reader.Finish();
}

Follower ReadFollower(std::string_view text) {
  for (const FollowerRule& rule : FollowerRules()) {
    if (rule.Parameter == FollowerParameter::None) {
      if (text == rule.Name) return {rule.Kind, 0};
      continue;
    }
    if (text.size() > rule.Name.size() && text.substr(0, rule.Name.size()) == rule.Name &&
        text[rule.Name.size()] == ':') {
      return {rule.Kind,
              ReadLiftValue(text.substr(rule.Name.size() + 1), rule.ParameterName, false)};
    }
  }
  throw ELiftTableError("The follower must be " + FollowerNames() + ", not '" + std::string(text) +
                        "'.");
}

Follower ActingFollower(Follower follower) {
  const FollowerKind acting = RuleOf(follower.Kind).ZeroActsAs;
  if (acting != follower.Kind && follower.RollerRadius == 0) return {acting, 0};
  return follower;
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

void CheckConversion(const LiftTable& table, Follower follower, double baseRadius, double shift,
                     LengthUnit unit = LengthUnit::Inch) {
  const std::string in = " " + std::string(UnitName(unit));
  if (baseRadius < 0) throw ELiftTableError("The base circle radius must not be negative.");
  if (follower.RollerRadius < 0) throw ELiftTableError("The roller radius must not be negative.");
  if (table.Rows.empty()) throw ELiftTableError("The lift table has no rows.");
  if (!std::isfinite(shift)) throw ELiftTableError("The shift must be a finite number.");
  if (!std::isfinite(baseRadius) || !std::isfinite(follower.RollerRadius)) {
    throw ELiftTableError("The base circle and roller radii must be finite numbers.");
  }
  const LiftRow& lowest =
      *std::min_element(table.Rows.begin(), table.Rows.end(),
                        [](const LiftRow& a, const LiftRow& b) { return a.Lift < b.Lift; });
  if (baseRadius + lowest.Lift < 0) {
    throw ELiftTableError("Row " + WholeToText(static_cast<std::int32_t>(lowest.Row)) +
                          " of the lift table: its lift of " + TableAngleText(lowest.Lift) + in +
                          " on a base circle radius of " + TableAngleText(baseRadius) + in +
                          " puts the follower past the cam's centre; the base circle radius "
                          "plus every lift must be 0 or more.");
  }
  if (std::all_of(table.Rows.begin(), table.Rows.end(),
                  [baseRadius](const LiftRow& row) { return baseRadius + row.Lift == 0; })) {
    throw ELiftTableError(
        "The base circle radius plus the lift is 0 at every row of the lift "
        "table: the follower never leaves the cam's centre, so there is no cam.");
  }
}

// A roller or face that reaches the centre over a long dwell leaves nothing to grind.
void RefuseNoCam(const std::vector<double>& radii, double baseRadius, LengthUnit unit) {
  if (!LeavesNoCam(radii)) return;
  const std::string in = " " + std::string(UnitName(unit));
  throw ELiftTableError(NoCamMessage(unit, "on a base circle radius of " +
                                               TableAngleText(baseRadius) + in +
                                               " the follower reaches the cam's centre and leaves "
                                               "no cam; a larger base circle radius makes one."));
}

// The station path's refusal of an envelope whose every station radius is 0, made before the
// envelope is taken at a design's thousands of angles.
void RefuseNoCamAtStations(const Envelope& envelope, double baseRadius, LengthUnit unit) {
  std::vector<double> radii;
  radii.reserve(StationCount);
  for (std::size_t k = 0; k < StationCount; ++k) {
    radii.push_back(envelope.RadiusAt(StationTable::Angles()[k] * Radians));
  }
  RefuseNoCam(radii, baseRadius, unit);
}

}  // namespace

bool LeavesNoCam(const std::vector<double>& radii) {
  constexpr double HalfLastPlace = 0.5e-6;  // half the last of RadiusPlaces decimals
  return std::all_of(radii.begin(), radii.end(),
                     [](double r) { return std::fabs(r) < HalfLastPlace; });
}

std::string NoCamMessage(LengthUnit unit, const std::string& why) {
  return "Every radius of the cam made is 0 (to 0.000001 " + std::string(UnitName(unit)) +
         "): " + why;
}

std::vector<double> EnvelopeRadii(const LiftTable& table, Follower follower, double baseRadius,
                                  double shift, const std::vector<double>& degrees,
                                  LengthUnit unit) {
  CheckConversion(table, follower, baseRadius, shift, unit);
  const Profile profile = Arrange(table, shift);
  const Envelope envelope(profile, ActingFollower(follower), baseRadius, unit, DesignGoldenSteps);
  RefuseNoCamAtStations(envelope, baseRadius, unit);
  std::vector<double> radii;
  radii.reserve(degrees.size());
  for (const double d : degrees) radii.push_back(envelope.RadiusAt(d * Radians));
  return radii;
}

std::vector<double> RowStationDegrees(const LiftTable& table, double shift) {
  std::vector<double> degrees;
  degrees.reserve(table.Rows.size());
  for (const LiftRow& row : table.Rows) degrees.push_back(StationAngleOfRow(row.Angle, shift));
  return degrees;
}

std::vector<std::string> FollowWarnings(const LiftTable& table, Follower follower,
                                        double baseRadius, double shift, double followTolerance,
                                        LengthUnit unit) {
  CheckConversion(table, follower, baseRadius, shift, unit);
  follower = ActingFollower(follower);
  const Profile profile = Arrange(table, shift);
  const Envelope envelope(profile, follower, baseRadius, unit);
  RefuseNoCamAtStations(envelope, baseRadius, unit);
  std::vector<std::string> warnings;
  if (std::optional<std::string> warning =
          FollowWarning(table, profile, envelope, follower, baseRadius, followTolerance, unit)) {
    warnings.push_back(std::move(*warning));
  }
  return warnings;
}

LiftConversion StationRadii(const LiftTable& table, Follower follower, double baseRadius,
                            double shift, double followTolerance, LengthUnit unit) {
  CheckConversion(table, follower, baseRadius, shift, unit);
  const std::string in = " " + std::string(UnitName(unit));
  follower = ActingFollower(follower);
  const Profile profile = Arrange(table, shift);
  const Envelope envelope(profile, follower, baseRadius, unit);
  LiftConversion conversion;
  for (std::size_t k = 0; k < StationCount; ++k) {
    const double p = StationTable::Angles()[k] * Radians;
    conversion.Radii[k] = envelope.RadiusAt(p);
    conversion.DistanceTexts[k] = FormatFixed(conversion.Radii[k], RadiusPlaces);
  }
  RefuseNoCam(std::vector<double>(conversion.Radii.begin(), conversion.Radii.end()), baseRadius,
              unit);
  if (std::optional<std::string> warning =
          FollowWarning(table, profile, envelope, follower, baseRadius, followTolerance, unit)) {
    conversion.Warnings.push_back(std::move(*warning));
  }
  // What the straight chords between stations miss of the surface.
  for (std::size_t k = 0; k < StationCount; ++k) {
    const double a0 = StationTable::Angles()[k];
    const double a1 = k + 1 < StationCount ? StationTable::Angles()[k + 1] : DegreesPerTurn;
    const ProfilePoint s0 = StationPointAt(a0 * Radians, conversion.Radii[k]);
    const ProfilePoint s1 = StationPointAt(a1 * Radians, conversion.Radii[(k + 1) % StationCount]);
    const int samples = static_cast<int>(std::ceil((a1 - a0) / GapSampleDegrees));
    for (int j = 1; j < samples; ++j) {
      const double degrees = a0 + (a1 - a0) * j / samples;
      const ProfilePoint u = StationPointAt(degrees * Radians, 1);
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
    // Said against the check's tolerance: the check measures the same 82-station outline, so it
    // cannot see this gap itself.
    const double gap = std::fabs(conversion.LargestChordGap);
    const double checked = FromInches(DefaultTolerance, unit);
    const std::string tolerance = FormatFixed(checked, ToleranceDigits) + in;
    const std::string against =
        gap > checked
            ? FormatFixed(gap / checked, 1) + " times the ground check's tolerance of " + tolerance
            : "within the ground check's tolerance of " + tolerance;
    conversion.Warnings.push_back(
        "Between stations the 82-station outline strays up to " + FormatFixed(gap, RadiusPlaces) +
        in + " from the enveloped surface (at " + DegreesText(conversion.ChordGapDegrees) +
        " degrees), " + against + ".");
  }
  return conversion;
}

}  // namespace lw
