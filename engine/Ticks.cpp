// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Ticks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace lw {
namespace {

constexpr double Slack = 1e-6;  // of a step: an end this close to a multiple is on it

// The multiples of `step` in [low, high], as whole numbers of steps.
std::pair<double, double> MultipleRange(double low, double high, double step) {
  return {std::ceil(low / step - Slack), std::floor(high / step + Slack)};
}

}  // namespace

AxisTicks RoundTicks(double low, double high, int most) {
  if (!std::isfinite(low) || !std::isfinite(high) || low > high || most < 2) {
    throw std::invalid_argument("RoundTicks: the range must be finite and ordered, most >= 2");
  }
  if (low == high) return {0, 0, {low}};
  // Start a decade below the step that would split the range into `most` parts, and go up.
  double decade = std::pow(10.0, std::floor(std::log10((high - low) / most)) - 1);
  for (;;) {
    for (const double mantissa : {1.0, 2.0, 5.0}) {
      const double step = mantissa * decade;
      const auto [first, last] = MultipleRange(low, high, step);
      if (last - first + 1 > most) continue;
      AxisTicks ticks;
      ticks.Step = step;
      ticks.Places = std::max(0, static_cast<int>(-std::floor(std::log10(step) + Slack)));
      // + 0.0: the tick at zero is written "0", never "-0".
      for (double k = first; k <= last; ++k) ticks.Values.push_back(k * step + 0.0);
      return ticks;
    }
    decade *= 10;
  }
}

double RoundUp(double value) {
  if (!std::isfinite(value) || !(value > 0)) {
    throw std::invalid_argument("RoundUp: the value must be finite and above 0");
  }
  const double decade = std::pow(10.0, std::floor(std::log10(value)));
  for (const double mantissa : {1.0, 2.0, 5.0}) {
    if (mantissa * decade >= value * (1 - Slack)) return mantissa * decade;
  }
  return 10 * decade;
}

}  // namespace lw
