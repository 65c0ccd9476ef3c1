// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/ProgramLimits.h"

#include "engine/NumberText.h"

namespace lw {
namespace {

// A bound as a message writes it: its decimals up to the last that is not 0.
std::string BoundText(double value) {
  return FormatTrimmed(value, 7);
}

}  // namespace

std::optional<double> ValueInRange(std::string_view text, const OptionRange& range) {
  const std::optional<long double> value = ReadNumber(text);
  if (!value || !(*value >= 0 && *value <= range.Most)) return std::nullopt;
  const auto stored = static_cast<double>(*value);
  if (!range.Contains(stored)) return std::nullopt;
  return stored;
}

std::string RangeText(const OptionRange& range) {
  if (range.Least > 0) return "from " + BoundText(range.Least) + " to " + BoundText(range.Most);
  return "above 0 and at most " + BoundText(range.Most);
}

}  // namespace lw
