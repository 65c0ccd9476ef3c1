// SPDX-License-Identifier: GPL-3.0-or-later
// The figures along a plot's axis: round numbers a reader takes in at a glance.
#pragma once

#include <vector>

namespace lw {

// The ticks of an axis from `low` to `high`.
struct AxisTicks {
  double Step = 0;             // 1, 2 or 5 × 10^k
  int Places = 0;              // the decimals that write every value exactly (0 for a step >= 1)
  std::vector<double> Values;  // the multiples of Step from low to high, both ends included
};

// The ticks of [low, high]: Step is the smallest of 1, 2 and 5 × 10^k that puts at most `most`
// ticks in the range (a multiple within a millionth of a step of an end counts as on it, and
// is that end's multiple exactly). A range of no width has the one tick `low`, step 0. Throws
// std::invalid_argument when an end is not finite, `low` is above `high` or `most` is below 2.
AxisTicks RoundTicks(double low, double high, int most);

// The smallest of 1, 2 and 5 × 10^k not below `value` (within a millionth of it): the end of an
// axis that holds `value`. Throws std::invalid_argument unless `value` is finite and above 0.
double RoundUp(double value);

}  // namespace lw
