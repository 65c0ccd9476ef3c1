// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds of the program options, what a grinder can do, and the messages that refuse a value
// outside them: the one home the companion's options and the Save G-code dialog's fields both read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Units.h"

namespace lw {

// The values an option takes: from Least (above 0 when Least is 0) to Most.
struct OptionRange {
  double Least = 0;
  double Most = 0;
  // Whether `value` lies in the range (a NaN never does).
  constexpr bool Contains(double value) const {
    return (Least > 0 ? value >= Least : value > 0) && value <= Most;
  }
};

inline constexpr OptionRange TurnSecondsRange{0.1, 86400};
// Units (inches or millimetres) a minute, whichever the program's words are in.
inline constexpr OptionRange FeedRange{0.001, 10000};
// Lengths in inches; InUnit gives them in millimetres.
inline constexpr OptionRange SurfaceSpeedRange{0, 100000};  // a minute
inline constexpr OptionRange YSpeedRange{0, 10000};         // a minute
inline constexpr OptionRange YAccelerationRange{0, 1000};   // a second squared
inline constexpr OptionRange StockRange{0.000001, 1};
// The height the wheel is lifted to above the nose's Y0 before and after grinding.
inline constexpr OptionRange ClearanceRange{0, 10};
inline constexpr OptionRange RotationSpeedRange{0, 360000};         // degrees a minute
inline constexpr OptionRange RotationAccelerationRange{0, 360000};  // degrees a second squared
// The tolerance a fit is asked for (inches): finer than a millionth no grinder holds.
inline constexpr OptionRange FitToleranceRange{0.000001, 1};
// Roughing and spark-out turns.
inline constexpr int MostTurns = 1000;

// A range of lengths given in inches, in `unit` (both ends times 25.4 for millimetres).
constexpr OptionRange InUnit(OptionRange inches, LengthUnit unit) {
  return {FromInches(inches.Least, unit), FromInches(inches.Most, unit)};
}

// The value of a number text (blanks around it allowed, the process-wide separator) when it lies
// in `range`; nothing otherwise. Never throws.
std::optional<double> ValueInRange(std::string_view text, const OptionRange& range);

// "from 0.1 to 86400" or "above 0 and at most 100000", the bounds with no trailing zeros in the
// A bound as a message writes it: its decimals up to the last that is not 0 ("0.000001", "254").
std::string BoundText(double value);
// process-wide separator, for a message that names the option before it.
std::string RangeText(const OptionRange& range);

// A number option of the program, as the companion's option and the dialog's field.
enum class ProgramField {
  Feed,
  TurnSeconds,
  SurfaceSpeed,
  Stock,
  Clearance,
  RotationSpeed,
  RotationAcceleration,
  YSpeed,
  YAcceleration,
};

// What a field's number measures: its own unit, or a length (a minute, a second squared) in the
// job's unit.
enum class Measure { Own, Length, LengthPerMinute, LengthPerSecond2, Feed };

// A program field's bounds and the words its refusals use.
struct ProgramLimit {
  std::string_view Option;  // the companion's: "--surface-speed"
  std::string_view Name;    // the dialog's: "surface speed"
  OptionRange Range;        // lengths in inches
  Measure Kind = Measure::Own;
  std::string_view OwnUnit;     // a Measure::Own field's unit as the companion names it
  std::string_view OwnWords;    // as the dialog names it ("seconds"), empty when it names none
  std::string_view EmptyMeans;  // what the dialog's empty field stands for; empty: it is needed
};

// The bounds and words of `field`. Never throws.
const ProgramLimit& LimitOf(ProgramField field);
// The range of `field` in `unit` (lengths scaled, the others as they are). Never throws.
OptionRange RangeOf(ProgramField field, LengthUnit unit);
// The unit `field` is given in, as the companion names it: "s", "deg/min", "mm/min", "in/s2",
// "in", "units a minute". Never throws.
std::string UnitOf(ProgramField field, LengthUnit unit);
// The value of `text` for `field` in `unit` when it lies in the range; nothing otherwise.
// Never throws.
std::optional<double> FieldValue(ProgramField field, std::string_view text, LengthUnit unit);
// The companion's refusal of `text`: "--rev-time takes a number from 0.1 to 86400 s, not 'x'".
std::string OptionRefusal(ProgramField field, std::string_view text, LengthUnit unit);
// The dialog's refusal: "The turn time must be a number from 0.1 to 86400, in seconds.", with
// what an empty field stands for when it may be empty.
std::string FieldRefusal(ProgramField field, LengthUnit unit);

// A number of turns from `least` to MostTurns, or nothing. Never throws.
std::optional<int> TurnsValue(std::string_view text, int least);
// "a whole number from 0 to 1000", the turns from `least`.
std::string TurnsText(int least);

}  // namespace lw
