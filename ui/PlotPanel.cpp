// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PlotPanel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "engine/NumberText.h"

namespace ui {
namespace {

const QColor GridColour(220, 220, 220);

// The smallest of 1, 2, 5 times a power of ten at or above `step`.
double RoundStep(double step) {
  // The power of ten at or below the step, which must be above 0 for the logarithm: 0.03 gives
  // 0.01, and the factors then try 0.01, 0.02 and 0.05, stopping at 0.05.
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    // The slack of one part in a billion keeps a rounding error in the power from pushing a step
    // that is already round, such as 0.2, up to the next factor.
    if (factor * power >= step * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

QString Figure(double value, int places) {
  // A tick that lands a hair off zero prints as 0, not -0.
  const double shown = std::fabs(value) < 1e-12 ? 0.0 : value;
  QString text = QString::fromStdString(lw::FormatFixed(shown, places));
  // Only figures with decimals get a plus sign, so whole-number axes stay unsigned; PaintPanel
  // takes the sign off the angle figures again.
  if (shown > 0 && places > 0) text.prepend(QLatin1Char('+'));
  return text;
}

}  // namespace

PlotAxis RoundAxis(double low, double high, int most, double least) {
  // Written as a negation so that a NaN end lands here too. With low and high both 5, most 4 and
  // least 0.5, the range becomes 4 to 6.
  if (!(high > low)) {
    const double middle = std::isfinite(low) ? (low + high) / 2 : 0;
    low = middle - least * most / 2;
    high = middle + least * most / 2;
  }
  // For -0.013 to 0.027 with most 5 and least 0.001, the raw step 0.008 rounds to 0.01, first is
  // -2 and last is 3, so the axis runs from -0.02 to 0.03 with six ticks.
  const double step = RoundStep(std::max((high - low) / std::max(most, 1), least));
  PlotAxis axis;
  // The small nudges here and in the next line keep an end that already is a multiple of the step
  // from gaining a whole extra step through rounding.
  const double first = std::floor(low / step + 1e-9);
  const double last = std::ceil(high / step - 1e-9);
  axis.Low = first * step;
  axis.High = last * step;
  // Counting in whole steps and multiplying keeps rounding errors from adding up along the axis.
  for (double k = first; k <= last; ++k) axis.Ticks.push_back(k * step);
  // A step of 0.05 has a logarithm of about -1.3, whose floor -2 gives 2 decimals; steps of 1 and
  // more give 0.
  axis.Places = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  return axis;
}

QPointF PlacePoint(const QRectF& area, const PlotPanel& panel, double angle, double value) {
  // Both spans are divisors, so each axis must have distinct ends. Values outside the axis are not
  // held back and land outside the area.
  const double across = panel.Across.High - panel.Across.Low;
  const double up = panel.Up.High - panel.Up.Low;
  return {area.left() + (angle - panel.Across.Low) / across * area.width(),
          area.bottom() - (value - panel.Up.Low) / up * area.height()};
}

void PaintPanel(QPainter& painter, const QRectF& area, const PlotPanel& panel, const QColor& text) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(painter.font());
  // The grid and the angle figures under the frame, every figure shown, the ends included.
  for (const double angle : panel.Across.Ticks) {
    const double x = PlacePoint(area, panel, angle, 0).x();
    painter.setPen(GridColour);
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    const QString figure = Figure(angle, panel.Across.Places).remove(QLatin1Char('+'));
    painter.setPen(text);
    painter.drawText(
        QPointF(x - metrics.horizontalAdvance(figure) / 2.0, area.bottom() + metrics.height()),
        figure);
  }
  painter.setPen(Qt::gray);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  painter.setPen(QPen(text, 1));
  if (panel.Up.Low < 0 && panel.Up.High > 0) {
    const double zero = PlacePoint(area, panel, panel.Across.Low, 0).y();
    painter.drawLine(QPointF(area.left(), zero), QPointF(area.right(), zero));
  }
  for (const double value : panel.Up.Ticks) {
    const QString figure = Figure(value, panel.Up.Places);
    const double at = PlacePoint(area, panel, panel.Across.Low, value).y();
    painter.drawText(QPointF(area.left() - metrics.horizontalAdvance(figure) - 5,
                             at + metrics.ascent() / 2.0 - 1),
                     figure);
    painter.drawLine(QPointF(area.left() - 3, at), QPointF(area.left(), at));
  }
  painter.save();
  painter.translate(area.left() - PanelLeftRoom + metrics.height(), area.center().y());
  painter.rotate(-90);
  painter.drawText(QPointF(-metrics.horizontalAdvance(panel.Caption) / 2.0, 0), panel.Caption);
  painter.restore();
  // Keeps series points beyond the axis ends from being drawn over the figures; the clip comes off
  // again before the key, which lies above the frame.
  painter.setClipRect(area);
  for (const PlotSeries& one : panel.Series) {
    QPainterPath path;
    for (std::size_t i = 0; i < one.Points.size(); ++i) {
      const QPointF at = PlacePoint(area, panel, one.Points[i].x(), one.Points[i].y());
      if (i == 0) {
        path.moveTo(at);
      } else {
        path.lineTo(at);
      }
    }
    painter.setPen(QPen(one.Colour, 1.5));
    painter.drawPath(path);
  }
  painter.setClipping(false);
  double x = area.left();
  const double keyY = area.top() - PanelTopRoom / 2.0;
  for (const PlotSeries& one : panel.Series) {
    painter.setPen(QPen(one.Colour, 1.5));
    painter.drawLine(QPointF(x, keyY), QPointF(x + 16, keyY));
    painter.setPen(text);
    painter.drawText(QPointF(x + 20, keyY + metrics.ascent() / 2.0 - 1), one.Caption);
    x += 20 + metrics.horizontalAdvance(one.Caption) + 16;
  }
  painter.restore();
}

}  // namespace ui
