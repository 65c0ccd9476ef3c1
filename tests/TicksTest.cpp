// SPDX-License-Identifier: GPL-3.0-or-later
// The round-number ticks of a plot's axis, each range's ticks worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/Ticks.h"

namespace lw {
namespace {

// Checks RoundTicks and RoundUp against tables of cases, running the same expectations over each
// row and naming the row when one fails. A range whose ends are equal counts as good and gives one
// tick with a step of 0, while reversed, NaN or infinite ends, or room for a single tick, must
// throw std::invalid_argument.
TEST(RoundTicks, PicksTheSmallestRoundStepThatFits) {
  const struct {
    const char* Name;
    double Low, High;
    // The number of ticks that may not be exceeded. From -1 to 1 with room for 2, a step of 1
    // would make 3 ticks, so the step goes to 2 and only 0 is left.
    int Most;
    double Step;
    // The decimals needed to write the step: 4 for 0.0002, 1 for 0.1, none for 20.
    int Places;
    std::vector<double> Values;
  } cases[] = {
      // 20 degrees: 19 ticks, both ends among them; 10 would make 37.
      {"a turn, room for 19",
       0,
       360,
       19,
       20,
       0,
       {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340, 360}},
      // 20 makes 19 > 10; 50 makes 0 to 350, 8.
      {"a turn, room for 10", 0, 360, 10, 50, 0, {0, 50, 100, 150, 200, 250, 300, 350}},
      // 0.0001 makes 13 > 7; 0.0002 makes -0.0006 to 0.0006, 7.
      {"a deviation band",
       -0.00069,
       0.00069,
       7,
       0.0002,
       4,
       {-0.0006, -0.0004, -0.0002, 0, 0.0002, 0.0004, 0.0006}},
      // The odd scale: 0.00005 makes 0.00015 to 0.0005, 8 > 5; 0.0001 makes 4.
      {"an odd scale", 0.000123, 0.000519, 5, 0.0001, 4, {0.0002, 0.0003, 0.0004, 0.0005}},
      {"ends on multiples", 0, 1, 11, 0.1, 1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
      {"two ticks at most", -1, 1, 2, 2, 0, {0}},
      {"a step of 5", -12, 12, 6, 5, 0, {-10, -5, 0, 5, 10}},
      {"no width", 5, 5, 4, 0, 0, {5}},
  };
  for (const auto& c : cases) {
    const AxisTicks ticks = RoundTicks(c.Low, c.High, c.Most);
    EXPECT_DOUBLE_EQ(ticks.Step, c.Step) << c.Name;
    EXPECT_EQ(ticks.Places, c.Places) << c.Name;
    // Stops the test on a wrong count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(ticks.Values.size(), c.Values.size()) << c.Name;
    for (std::size_t k = 0; k < c.Values.size(); ++k) {
      EXPECT_NEAR(ticks.Values[k], c.Values[k], 1e-12) << c.Name << " tick " << k;
      // Negative zero equals zero, so EXPECT_NEAR lets it pass; only the sign bit tells it apart
      // from the plain 0 a tick label needs.
      if (c.Values[k] == 0) {
        EXPECT_FALSE(std::signbit(ticks.Values[k])) << c.Name;
      }
    }
  }
}

TEST(RoundTicks, RefusesARangeItCannotDivide) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* Name;
    double Low, High;
    int Most;
  } cases[] = {
      {"reversed", 1, 0, 5},
      {"not a number", nan, 1, 5},
      {"endless", 0, inf, 5},
      {"one tick", 0, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(RoundTicks(c.Low, c.High, c.Most), std::invalid_argument) << c.Name;
  }
}

TEST(RoundTicks, RoundsAnAxisEndUpToARoundNumber) {
  const struct {
    // The ends are 1, 2 or 5 times a power of ten: 3 goes to 5, 7 to 10, 250 to 500, and 5 stays.
    // 1.0000001 gives 1, not 2, so an excess that small counts as rounding error.
    double Value, End;
  } cases[] = {{0.00069, 0.001}, {0.0012, 0.002}, {3, 5}, {5, 5},         {0.0127, 0.02},
               {7, 10},          {0.001, 0.001},  {1, 1}, {1.0000001, 1}, {250, 500}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundUp(c.Value), c.End) << c.Value;
  for (const double bad : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(RoundUp(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace lw
