// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Diagram.h"

namespace lw {
namespace {

// Feeds sweep steps to PlotDiagram and compares the pixels and scale with values worked out by
// hand. The first two records of a step are fixed and yield no pixels; with 3.5 among them, they
// would also change the expected scale if they counted. The points under test follow them, and the
// tests expect pixels in that order.
SweepStep StepOf(std::vector<ProfilePoint> turned) {
  SweepStep step;
  step.Records = {{3.5, 2.5}, {0, 0}};
  step.Records.insert(step.Records.end(), turned.begin(), turned.end());
  return step;
}

TEST(RoundToDigits, RoundsHalfAwayFromZero) {
  const std::tuple<double, int, double> cases[] = {
      {2.5, 0, 3},  {-2.5, 0, -3},           {2.49, 0, 2},
      {-0.4, 0, 0}, {2.4999999999995, 0, 3}, {1.005, 2, 1.01},
      {0, 0, 0},    {293.0, 0, 293},         {-1e300, 0, -1e300},
  };
  for (const auto& [value, digits, result] : cases) {
    EXPECT_EQ(RoundToDigits(value, digits), result) << value << " at " << digits;
  }
  EXPECT_FALSE(std::signbit(RoundToDigits(-0.4, 0)));
}

TEST(PlotDiagram, UnitPointsLandInsideTheEdges) {
  const DiagramPlot plot = PlotDiagram(StepOf({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}), 300, 300);
  EXPECT_EQ(plot.XScale, 150 / 1.05);
  EXPECT_EQ(plot.Pixels, (std::vector<DiagramPixel>{{293, 150}, {150, 7}, {7, 150}, {150, 293}}));
}

TEST(PlotDiagram, ScalesByTheLargestSignedCoordinate) {
  // Every coordinate negative: one inch is the scale, and the far point runs off the image.
  const DiagramPlot negative = PlotDiagram(StepOf({{-0.5, -0.5}, {-3, -3}}), 300, 300);
  EXPECT_EQ(negative.XScale, 150 / 1.05);
  // -0.5 lands at 150 - 71.43 = 78.57, so 79 across, and at 150 + 71.43 = 221.43, so 221 down.
  EXPECT_EQ(negative.Pixels, (std::vector<DiagramPixel>{{79, 221}}));

  // Scaling this overflows a double, and 1e12 scaled is beyond a 32-bit int; both points must be
  // dropped.
  const double huge = std::numeric_limits<double>::max() / 2;
  const DiagramPlot offImage = PlotDiagram(StepOf({{1, 0}, {-huge, 0}, {0, -1e12}}), 300, 300);
  EXPECT_EQ(offImage.Pixels, (std::vector<DiagramPixel>{{293, 150}}));

  EXPECT_TRUE(PlotDiagram(StepOf({}), 300, 300).Pixels.empty());
}

TEST(PlotDiagram, NothingToScaleWhenTheLargestCoordinateIsZero) {
  const DiagramPlot plot = PlotDiagram(StepOf({{0, 0}, {-1, 0}, {0, -2}}), 300, 300);
  EXPECT_TRUE(plot.Pixels.empty());
  EXPECT_EQ(plot.XScale, 0);
}

}  // namespace
}  // namespace lw
