// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace lw {
namespace {

// Goes through a double because a row count is a size_t, wider than the 32-bit whole number
// WholeToText takes; the double holds it exactly up to 2^53.
std::string RowText(std::size_t row) {
  return WholeValueToText(static_cast<double>(row));
}

// An angle as the table reads it, with no trailing zeros: "30", "12.5", "0.125".
std::string AngleText(double degrees) {
  // Six decimals, so an angle of 12.3456789 is quoted as 12.345679 while 30 stays "30".
  constexpr int Places = 6;
  return FormatTrimmed(degrees, Places);
}

double Length(ProfilePoint a, ProfilePoint b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Pieces of the edge from a to b at the fill's density; at least one.
double FillPieces(ProfilePoint a, ProfilePoint b) {
  // Truncated, so an edge holding 7.9 spacings gets 7 pieces. One shorter than a spacing, even of
  // length zero, still gets 1 and so keeps its first corner. A NaN length passes through and is
  // caught by the negated limit checks on the total.
  const double n = std::trunc(Length(a, b) * PointsPerInch);
  return n < 1 ? 1 : n;
}

}  // namespace

void RadiusTableReader::AddLine(std::string_view line) {
  // Counted before any test, so skipped headings and blank lines keep the row numbers in step with
  // the lines as the user sees them.
  ++lines_;
  if (std::optional<std::string> message = LongLineMessage("radius table", lines_, line.size())) {
    throw EJobRefused(*message);
  }
  const TableLine split = SplitTableLine(line);
  const std::string row = "Row " + RowText(lines_) + " of the radius table: the ";
  // An unread angle is an error only once a row has been kept; before that the line passes for a
  // heading and falls to the return below.
  if (split.Is == TableLine::Kind::Unread && !table_.Rows.empty()) {
    throw EJobRefused(row + "angle '" + Excerpt(split.AngleText) + "' is not a number.");
  }
  if (split.Is != TableLine::Kind::Row) return;  // a heading, a blank line
  const std::optional<long double> radius = DistanceNumber(split.ValueText);
  if (!radius) {
    throw EJobRefused(row + "radius '" + Excerpt(split.ValueText) + "' is not a number.");
  }
  // Compared while still in 80-bit precision, so an oversized radius is refused with its row named
  // instead of raising EOverflow from StoreDouble below.
  if (*radius > std::numeric_limits<double>::max()) {
    throw EJobRefused(row + "radius '" + Excerpt(split.ValueText) + "' is too large.");
  }
  if (*radius < 0) throw EJobRefused(row + "radius must not be negative.");
  // Tested before the push, so exactly MaxRadiusRows rows are accepted and the next valid one is
  // refused.
  if (table_.Rows.size() == MaxRadiusRows) {
    throw EJobRefused("The radius table has more than " + RowText(MaxRadiusRows) +
                      " rows; at most that many can be read.");
  }
  // The angle is wrapped here, so 370 is stored as 10, and Finish can compare angles directly. The
  // line number goes along because sorting will lose the order of entry.
  table_.Rows.push_back({WrapDegrees(StoreDouble(split.Angle)), StoreDouble(*radius), lines_});
}

RadiusTable RadiusTableReader::Finish() {
  // The rows are taken out and the counter cleared before the checks, so the reader starts afresh
  // even when a refusal is thrown below.
  RadiusTable table = std::move(table_);
  table_ = {};
  lines_ = 0;
  if (table.Rows.size() < MinRadiusRows) {
    throw EJobRefused("The radius table has " + RowText(table.Rows.size()) + " rows; at least " +
                      RowText(MinRadiusRows) + " are needed.");
  }
  std::stable_sort(table.Rows.begin(), table.Rows.end(),
                   [](const RadiusRow& a, const RadiusRow& b) { return a.Angle < b.Angle; });
  // Sorting has put equal angles side by side, so comparing neighbours finds every clash. Rows at
  // 0 and 360 clash too, since both were wrapped to 0.
  for (std::size_t k = 0; k + 1 < table.Rows.size(); ++k) {
    const RadiusRow& a = table.Rows[k];
    const RadiusRow& b = table.Rows[k + 1];
    if (a.Angle == b.Angle) {
      // Puts the two line numbers in rising order for the message.
      const auto [first, second] = std::minmax(a.Row, b.Row);
      throw EJobRefused("Rows " + RowText(first) + " and " + RowText(second) +
                        " of the radius table are both at " + AngleText(a.Angle) + " degrees.");
    }
  }
  return table;
}

RadiusTable ReadRadiusTable(const std::vector<std::string>& lines) {
  RadiusTableReader reader;
  for (const std::string& line : lines) reader.AddLine(line);
  return reader.Finish();
}

Design RadiusTableDesign(const RadiusTable& table) {
  Design design;
  for (const RadiusRow& row : table.Rows) {
    design.Corners.push_back(StationPoint(row.Angle, row.Radius));
  }
  // The check points are about ten times the outline's: refused before they cost memory.
  const double count = CountDesignPoints(design);
  // Written as a negated "at most" so that a NaN count is refused as well.
  if (!(count <= static_cast<double>(MaxProfilePoints))) {
    throw EJobRefused(TooManyPointsMessage(count));
  }
  const std::size_t n = design.Corners.size();
  for (std::size_t k = 0; k < n; ++k) {
    const ProfilePoint a = design.Corners[k];
    // The modulo joins the last corner back to the first, closing the polygon.
    const ProfilePoint b = design.Corners[(k + 1) % n];
    // Rounded up so the spacing never exceeds EdgeCheckSpacing: an edge of 0.0012 gives 2.4, hence
    // 3 pieces, and the loop adds points at 1/3 and 2/3 after the corner. The far corner is left
    // to the next edge, which starts with it.
    const double pieces = std::max(1.0, std::ceil(Length(a, b) / EdgeCheckSpacing));
    design.CheckPoints.push_back(a);
    for (double j = 1; j < pieces; ++j) {
      const double t = j / pieces;
      design.CheckPoints.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return design;
}

Design LiftTableDesign(const LiftTable& table, Follower follower, double baseRadius, double shift,
                       LengthUnit unit) {
  std::vector<double> degrees = RowStationDegrees(table, shift);
  // Rounded rather than truncated, because a step of 0.02 is inexact in binary and the quotient
  // could land just under the whole number.
  const auto samples = static_cast<int>(std::lround(DegreesPerTurn / EnvelopeStepDegrees));
  // Multiplied from k each time, so rounding errors don't pile up around the turn.
  for (int k = 0; k < samples; ++k) degrees.push_back(k * EnvelopeStepDegrees);
  std::sort(degrees.begin(), degrees.end());
  // Drops a row angle that falls exactly on a grid step, which would otherwise give two identical
  // corners. The unique call needs the sort before it, and both must precede EnvelopeRadii, as
  // radii are matched to angles by index.
  degrees.erase(std::unique(degrees.begin(), degrees.end()), degrees.end());
  const std::vector<double> radii =
      EnvelopeRadii(table, follower, baseRadius, shift, degrees, unit);
  Design design;
  for (std::size_t k = 0; k < degrees.size(); ++k) {
    design.Corners.push_back(StationPoint(degrees[k], radii[k]));
  }
  design.CheckPoints = design.Corners;
  return design;
}

LiftDesign ReadLiftDesign(const DesignTexts& texts) {
  // Braced initialisers run left to right, so with several bad texts the table's error is reported
  // first, then the follower's, the base radius's and the shift's.
  LiftDesign design{ReadLiftTable(texts.Lines), ReadFollower(texts.Follower), 0, 0};
  design.BaseRadius = ReadLiftValue(texts.Base, "base circle radius", false);
  design.Shift = ReadLiftValue(texts.Shift, "shift", true);
  return design;
}

std::vector<std::string> DesignWarnings(const DesignTexts& texts, LengthUnit unit) {
  // Returns before reading any text, so a faulty radius table raises no error here; ReadDesign is
  // where it is refused.
  if (texts.Kind == DesignKind::RadiusTable) return {};
  const LiftDesign lift = ReadLiftDesign(texts);
  return FollowWarnings(lift.Table, lift.Kind, lift.BaseRadius, lift.Shift, FollowTolerance, unit);
}

Design ReadDesign(const DesignTexts& texts, LengthUnit unit) {
  if (texts.Kind == DesignKind::RadiusTable) {
    const RadiusTable table = ReadRadiusTable(texts.Lines);
    std::vector<double> radii;
    radii.reserve(table.Rows.size());
    for (const RadiusRow& row : table.Rows) radii.push_back(row.Radius);
    // Tested on the rows alone, before any corners are built.
    if (LeavesNoCam(radii)) {
      throw EJobRefused(NoCamMessage(unit, "the radius table leaves no cam to grind."));
    }
    return RadiusTableDesign(table);
  }
  const LiftDesign lift = ReadLiftDesign(texts);
  // The result stays in the unit it was drawn in; DesignProfile does the conversion to inches.
  return LiftTableDesign(lift.Table, lift.Kind, lift.BaseRadius, lift.Shift, unit);
}

double CountDesignPoints(const Design& design) {
  // Summed as a double, so a huge outline gives a large count to refuse rather than an integer
  // overflow.
  double count = 0;
  const std::size_t n = design.Corners.size();
  for (std::size_t k = 0; k < n; ++k) {
    count += FillPieces(design.Corners[k], design.Corners[(k + 1) % n]);
  }
  return count;
}

std::array<double, StationCount> DesignStationRadii(const Design& design) {
  std::array<double, StationCount> radii{};
  const std::vector<ProfilePoint>& corners = design.Corners;
  const std::size_t n = corners.size();
  for (std::size_t k = 0; k < StationCount; ++k) {
    const ProfilePoint u = StationPoint(StationTable::Angles()[k], 1);
    // Cross product with the ray's direction: zero on the ray's line, with opposite signs on its
    // two sides.
    auto side = [&u](ProfilePoint p) { return p.x * u.y - p.y * u.x; };
    double best = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const ProfilePoint a = corners[i];
      const ProfilePoint b = corners[(i + 1) % n];
      const double sa = side(a);
      const double sb = side(b);
      // Both ends strictly on one side means the edge can't cross the line.
      if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) continue;
      double radius = 0;
      // A corner on the line gives its own distance, free of interpolation error, or 0 when it
      // lies behind the centre, as the dot product's sign tells. If both ends are on the line, b
      // gets its turn as the next edge's first corner.
      if (sa == 0) {
        radius = a.x * u.x + a.y * u.y > 0 ? std::hypot(a.x, a.y) : 0;
      } else if (sb == 0) {
        radius = b.x * u.x + b.y * u.y > 0 ? std::hypot(b.x, b.y) : 0;
      } else {
        // The fraction of the edge at which the side value reaches zero: with sa = 2 and sb = -1,
        // t is 2/3. The signs differ here, so the divisor can't be zero.
        const double t = sa / (sa - sb);
        const ProfilePoint p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        radius = p.x * u.x + p.y * u.y;
      }
      // Keeps the outermost crossing. A crossing behind the centre has a negative radius and loses
      // to the initial 0.
      best = std::max(best, radius);
    }
    radii[k] = best;
  }
  return radii;
}

std::array<std::string, StationCount> DesignStationTexts(const Design& design) {
  const std::array<double, StationCount> radii = DesignStationRadii(design);
  std::array<std::string, StationCount> texts;
  for (std::size_t k = 0; k < StationCount; ++k) texts[k] = FormatFixed(radii[k], RadiusPlaces);
  return texts;
}

CamProfile DesignProfile(const Design& drawn, double scaleDownFactor, LengthUnit unit) {
  // Filled only when converting; it is declared out here because the reference below may bind to
  // it for the rest of the function.
  Design inches;
  if (unit != LengthUnit::Inch) {
    inches = drawn;
    for (std::vector<ProfilePoint>* points : {&inches.Corners, &inches.CheckPoints}) {
      for (ProfilePoint& p : *points) p = {ToInches(p.x, unit), ToInches(p.y, unit)};
    }
  }
  const Design& design = unit == LengthUnit::Inch ? drawn : inches;
  const double count = CountDesignPoints(design);
  if (!(count <= static_cast<double>(MaxProfilePoints))) {
    throw EJobRefused(TooManyPointsMessage(count));
  }
  double reach = 0;  // unscaled
  for (const ProfilePoint& p : design.Corners) reach = std::max(reach, std::hypot(p.x, p.y));
  RefuseScaledReach(reach / scaleDownFactor, unit);
  CamProfile profile;
  auto scaled = [scaleDownFactor](ProfilePoint p) {
    return ProfilePoint{CheckedDouble(p.x / scaleDownFactor), CheckedDouble(p.y / scaleDownFactor)};
  };
  const std::size_t n = design.Corners.size();
  profile.Points.reserve(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < n; ++k) {
    const ProfilePoint a = design.Corners[k];
    const ProfilePoint b = design.Corners[(k + 1) % n];
    // Taken from the unscaled corners, so the factor doesn't change the number of points, and
    // their sum is the count reserved above.
    const std::int32_t pieces = TruncateToWhole(FillPieces(a, b));
    const ProfilePoint p = scaled(a);
    const ProfilePoint q = scaled(b);
    const double stepx = (q.x - p.x) / pieces;
    const double stepy = (q.y - p.y) / pieces;
    for (std::int32_t i = 0; i < pieces; ++i) {
      profile.Points.push_back({i * stepx + p.x, i * stepy + p.y});
    }
  }
  // The point of largest radius with the smallest station angle sets the phase.
  double best = 0;
  double bestStation = DegreesPerTurn;
  for (const ProfilePoint& p : profile.Points) {
    const double radius = std::sqrt(p.x * p.x + p.y * p.y);
    // Shorter points are skipped before the angle is worked out; a tie goes on, to be settled by
    // the smaller station angle.
    if (radius == 0 || radius < best) continue;
    const double station = StationDegreesOf(p);
    if (radius > best || station < bestStation) {
      best = radius;
      bestStation = station;
      profile.MaxRadius = radius;
      profile.PhaseOffset = PointAngle(p.y, p.x) - HalfPi;
    }
  }
  profile.DesignPoints.reserve(design.CheckPoints.size());
  for (const ProfilePoint& p : design.CheckPoints) profile.DesignPoints.push_back(scaled(p));
  return profile;
}

}  // namespace lw
