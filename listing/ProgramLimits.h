// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds of the program options, what a grinder can do: the one home the companion's options
// and the Save G-code dialog's fields both read.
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
// process-wide separator, for a message that names the option before it.
std::string RangeText(const OptionRange& range);

}  // namespace lw
