// SPDX-License-Identifier: GPL-3.0-or-later
// One plot panel drawn as the follower's plots are drawn: a frame, a zero line, figures at round
// values (1, 2 or 5 times a power of ten) on the left with the axis caption, the angle figures
// under it with a grid line each, the series as lines and their key above. Panels stacked in one
// widget share their angle axis by sharing its range and ticks.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace ui {

// The ticks of an axis: its ends, the figures between them and their decimals.
struct PlotAxis {
  double Low = 0;
  double High = 1;
  std::vector<double> Ticks;  // from Low to High, both included
  int Places = 0;
};

// The axis over [low, high] with at most about `most` steps of 1, 2 or 5 times a power of ten,
// its ends the multiples of the step at or beyond low and high (an empty or reversed range is
// widened about its middle to a step of `least`). Throws nothing.
PlotAxis RoundAxis(double low, double high, int most, double least);

// One series of a panel: its colour, its caption in the key and its points (angle, value).
struct PlotSeries {
  QColor Colour;
  QString Caption;
  std::vector<QPointF> Points;
};

// A panel's contents: its angle axis (across) and value axis (up), the value axis's caption and
// its series.
struct PlotPanel {
  PlotAxis Across;
  PlotAxis Up;
  QString Caption;
  std::vector<PlotSeries> Series;
};

// Where (angle, value) lands in `area` on the panel's axes. Throws nothing.
QPointF PlacePoint(const QRectF& area, const PlotPanel& panel, double angle, double value);

// The room a panel leaves around its frame: on the left for the figures and caption, on top for
// the key, under it for the angle figures.
inline constexpr int PanelLeftRoom = 84;
inline constexpr int PanelTopRoom = 24;
inline constexpr int PanelRightRoom = 16;
inline constexpr int PanelAngleRoom = 20;

// Draws `panel` into `area` (its frame) with `text` for figures and captions. Throws nothing.
void PaintPanel(QPainter& painter, const QRectF& area, const PlotPanel& panel, const QColor& text);

}  // namespace ui
