// SPDX-License-Identifier: GPL-3.0-or-later
// The least value of a function of one variable on an interval, by golden-section search.
#pragma once

#include <algorithm>

namespace lw {

// Steps that narrow an interval to 1e-10 of its width: searched minima then move by far less
// than a millionth of an inch.
inline constexpr int GoldenSteps = 48;
// Steps that narrow an interval of at most a degree of angle to 2e-7 of its width, some 3e-9
// radians: a smooth minimum then moves by less than 1e-16 in, as exact as 48 steps for designs.
inline constexpr int DesignGoldenSteps = 32;

// The least value `f` takes at the points the search visits in [lo, hi]. Exact to the step for a
// function with one minimum in the interval; otherwise the least of the minima it passes.
template <typename Function>
double GoldenMinimum(const Function& f, double lo, double hi, int steps = GoldenSteps) {
  constexpr double Ratio = 0.6180339887498949;
  double x1 = hi - Ratio * (hi - lo);
  double x2 = lo + Ratio * (hi - lo);
  double f1 = f(x1);
  double f2 = f(x2);
  for (int step = 0; step < steps; ++step) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - Ratio * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + Ratio * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min(f1, f2);
}

}  // namespace lw
