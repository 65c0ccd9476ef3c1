// SPDX-License-Identifier: GPL-3.0-or-later
// Lengths as a job gives and reads them: inches (the engine's own) or millimetres.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/NumberText.h"

namespace lw {

enum class LengthUnit { Inch, Millimetre };

inline constexpr double MillimetresPerInch = 25.4;

// The unit's own amount of `inches`; `inches` itself for inches.
constexpr double FromInches(double inches, LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? inches * MillimetresPerInch : inches;
}

// Inches of an amount in the unit; `value` itself for inches.
constexpr double ToInches(double value, LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? value / MillimetresPerInch : value;
}

// How many of the unit one inch holds: what a distance's divisor is multiplied by.
constexpr double UnitsPerInch(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? MillimetresPerInch : 1;
}

// "in" or "mm", as reports and job files write it.
constexpr std::string_view UnitName(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? "mm" : "in";
}

// A length held in inches as a report in `unit` writes it: `places` decimals of the unit and its
// name ("0.0005 in", "0.0127 mm").
inline std::string LengthText(double inches, LengthUnit unit, int places) {
  return FormatFixed(FromInches(inches, unit), places) + " " + std::string(UnitName(unit));
}

// The unit a text names, "in" or "mm" exactly; nothing for any other text.
constexpr std::optional<LengthUnit> UnitNamed(std::string_view text) {
  if (text == "in") return LengthUnit::Inch;
  if (text == "mm") return LengthUnit::Millimetre;
  return std::nullopt;
}

}  // namespace lw
