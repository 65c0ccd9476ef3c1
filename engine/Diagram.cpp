// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Diagram.h"

#include <cmath>
#include <optional>

#include "engine/NumberText.h"

namespace lw {
namespace {

// Turns one sweep step's records into image pixels. A first pass finds the largest signed
// coordinate, which fixes both scales; a second maps each point through PixelOf, dropping those
// outside the image.
constexpr double Margin = 1.05;
constexpr double AlmostHalf = 1e-12;

// The whole pixel coordinate of `position`, when it lies on an image `size` pixels across.
std::optional<int> PixelOf(double position, int size) {
  const double rounded = RoundToDigits(position, 0);
  // Written negated so that NaN is refused too. With size 300, -0.4 rounds to 0 and stays, while
  // 299.5 rounds to 300 and is dropped.
  if (!(rounded >= 0 && rounded < size)) return std::nullopt;
  return TruncateToWhole(rounded);
}

}  // namespace

double RoundToDigits(double value, std::int32_t digits) {
  const double sign = value < 0 ? -1 : 1;
  const double magnitude = value < 0 ? 0 - value : value;
  const double p = std::pow(10.0, digits);
  double whole = 0;
  const double fraction = std::modf(p * magnitude, &whole);
  const double nudged = fraction + AlmostHalf;
  // True once the nudged fraction reaches 0.5: 2.5 at 0 digits gives whole 2, fraction 0.5, result
  // 3.
  if (std::trunc(nudged * 10) > 4) whole = whole + 1;
  double result = whole / p;
  // Skipping zero keeps -0.3 at 0 digits from becoming negative zero.
  if (result > 0) result = result * sign;
  return result;
}

DiagramPlot PlotDiagram(const SweepStep& step, int width, int height) {
  const std::vector<ProfilePoint>& records = step.Records;
  double largest = -1.0;
  for (std::size_t i = FirstTurnedRecord; i < records.size(); ++i) {
    if (records[i].x > largest) largest = records[i].x;
    if (records[i].y > largest) largest = records[i].y;
  }
  // Reached with no turned records or only negative coordinates.
  if (largest < 0) largest = 1.0;
  const double extent = largest * Margin;
  DiagramPlot plot;
  if (extent == 0) return plot;  // everything at the centre: no scale to draw with
  plot.XScale = (width * 0.5) / extent;
  plot.YScale = (height * 0.5) / extent;
  for (std::size_t i = FirstTurnedRecord; i < records.size(); ++i) {
    const auto column = PixelOf(width * 0.5 + records[i].x * plot.XScale, width);
    // Subtracted because rows grow downwards while y grows upwards.
    const auto row = PixelOf(height * 0.5 - records[i].y * plot.YScale, height);
    if (column && row) plot.Pixels.push_back({*column, *row});
  }
  return plot;
}

}  // namespace lw
