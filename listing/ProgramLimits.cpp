// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/ProgramLimits.h"

#include <cmath>

#include "engine/Errors.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

// In the order of ProgramField.
constexpr ProgramLimit Limits[] = {
    {"--feed", "feed", FeedRange, Measure::Feed, "", "", ""},
    {"--rev-time", "turn time", TurnSecondsRange, Measure::Own, "s", "seconds", ""},
    {"--surface-speed", "surface speed", SurfaceSpeedRange, Measure::LengthPerMinute, "", "", ""},
    {"--stock", "stock", StockRange, Measure::Length, "", "", ""},
    {"--clearance", "clearance", ClearanceRange, Measure::Length, "", "",
     "0.1 in (2.5 mm in a millimetre job)"},
    {"--max-rot-speed", "largest rotation speed", RotationSpeedRange, Measure::Own, "deg/min", "",
     "none"},
    {"--max-rot-accel", "largest rotation acceleration", RotationAccelerationRange, Measure::Own,
     "deg/s2", "", "none"},
    {"--max-y-speed", "largest Y speed", YSpeedRange, Measure::LengthPerMinute, "", "", "none"},
    {"--max-y-accel", "largest Y acceleration", YAccelerationRange, Measure::LengthPerSecond2, "",
     "", "none"},
};

// Feed is left out on purpose: its range holds the same numbers in inches and in millimetres, so
// RangeOf must not scale it.
bool IsLength(Measure kind) {
  return kind == Measure::Length || kind == Measure::LengthPerMinute ||
         kind == Measure::LengthPerSecond2;
}

}  // namespace

std::optional<double> ValueInRange(std::string_view text, const OptionRange& range) {
  const std::optional<long double> value = ReadNumber(text);
  // Written as a negated test so that a NaN, which fails both comparisons, is refused. The upper
  // bound is checked before the conversion to double, which a huge number might not fit.
  if (!value || !(*value >= 0 && *value <= range.Most)) return std::nullopt;
  const auto stored = static_cast<double>(*value);
  // Checks again on the stored value, which adds the lower bound. It also refuses a positive
  // number so small that it becomes 0 as a double, where the range asks for more than 0.
  if (!range.Contains(stored)) return std::nullopt;
  return stored;
}

std::string BoundText(double value) {
  // Seven decimals are needed for the smallest stock in millimetres: 0.000001 in is 0.0000254 mm,
  // which 6 decimals would show as 0.000025.
  return FormatTrimmed(value, 7);
}

std::string RangeText(const OptionRange& range) {
  // A Least of 0 stands for an open end, as in OptionRange::Contains, so the wording has to say
  // "above 0" for it.
  if (range.Least > 0) return "from " + BoundText(range.Least) + " to " + BoundText(range.Most);
  return "above 0 and at most " + BoundText(range.Most);
}

const ProgramLimit& LimitOf(ProgramField field) {
  // The enum's value is the index into the table, with no check. A field added or moved in
  // ProgramField needs its row at the same position in Limits.
  return Limits[static_cast<int>(field)];
}

OptionRange RangeOf(ProgramField field, LengthUnit unit) {
  const ProgramLimit& limit = LimitOf(field);
  // The clearance's range of 0 to 10 becomes 0 to 254 for millimetres, while the turn time keeps
  // 0.1 to 86400.
  return IsLength(limit.Kind) ? InUnit(limit.Range, unit) : limit.Range;
}

std::string UnitOf(ProgramField field, LengthUnit unit) {
  const ProgramLimit& limit = LimitOf(field);
  std::string length(UnitName(unit));
  switch (limit.Kind) {
    case Measure::Length:
      return length;
    case Measure::LengthPerMinute:
      return length + "/min";
    case Measure::LengthPerSecond2:
      return length + "/s2";
    case Measure::Feed:
      return "units a minute";
    case Measure::Own:
      break;
  }
  return std::string(limit.OwnUnit);
}

std::optional<double> FieldValue(ProgramField field, std::string_view text, LengthUnit unit) {
  return ValueInRange(text, RangeOf(field, unit));
}

std::string OptionRefusal(ProgramField field, std::string_view text, LengthUnit unit) {
  return std::string(LimitOf(field).Option) + " takes a number " + RangeText(RangeOf(field, unit)) +
         " " + UnitOf(field, unit) + ", not '" + Excerpt(text) + "'";
}

std::string FieldRefusal(ProgramField field, LengthUnit unit) {
  const ProgramLimit& limit = LimitOf(field);
  std::string text =
      "The " + std::string(limit.Name) + " must be a number " + RangeText(RangeOf(field, unit));
  // The feed is checked in the program's unit, whatever the dialog's fields are in.
  if (limit.Kind == Measure::Feed) {
    // Returns early, so the feed's message skips the unit and empty-field wording below.
    return text + " " + std::string(UnitName(unit)) + " a minute in the program.";
  }
  if (limit.Kind == Measure::Length) {
    text += unit == LengthUnit::Inch ? ", in inches" : ", in millimetres";
  } else if (limit.Kind == Measure::LengthPerMinute && limit.EmptyMeans.empty()) {
    // Only a speed that must be filled in gets its unit here, which is the surface speed. The
    // largest Y speed may be empty, so it falls through, finds no OwnWords and is described by its
    // range alone.
    text += ", in " + UnitOf(field, unit);
  } else if (!limit.OwnWords.empty()) {
    text += ", in " + std::string(limit.OwnWords);
  }
  if (!limit.EmptyMeans.empty()) text += ", or empty for " + std::string(limit.EmptyMeans);
  return text + ".";
}

std::optional<int> TurnsValue(std::string_view text, int least) {
  const std::optional<long double> value = ReadNumber(text);
  // A NaN is unequal to its own floor and an infinity is above MostTurns, so both are refused
  // before the cast to int. "2.0" counts as 2, while "2.5" is refused.
  if (!value || *value != std::floor(*value) || *value < least || *value > MostTurns) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::string TurnsText(int least) {
  return "a whole number from " + WholeToText(least) + " to " + WholeToText(MostTurns);
}

}  // namespace lw
