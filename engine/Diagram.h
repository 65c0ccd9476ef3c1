// SPDX-License-Identifier: GPL-3.0-or-later
// The cam diagram: where each turned outline point of one sweep step lands on the image.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Sweep.h"

namespace lw {

inline constexpr int DiagramSize = 300;  // the image is 300 x 300 pixels

// Rounds half away from zero at `digits` decimals; a fractional part short of one half by less
// than about 1e-12 counts as a half. Zero comes back as positive zero.
double RoundToDigits(double value, std::int32_t digits);

struct DiagramPixel {
  int Column = 0;
  int Row = 0;
  friend bool operator==(const DiagramPixel&, const DiagramPixel&) = default;
};

// The scales of the diagram (pixels per inch) and the pixel of every turned point that lands
// on the image, in record order. The largest coordinate (x or y, signed) sets the scale so that
// it lands 150 / 1.05 pixels from the centre; when that coordinate is exactly 0 there is no
// scale and no pixel.
struct DiagramPlot {
  double XScale = 0;
  double YScale = 0;
  std::vector<DiagramPixel> Pixels;
};
DiagramPlot PlotDiagram(const SweepStep& step, int width, int height);

}  // namespace lw
