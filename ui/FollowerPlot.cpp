// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FollowerPlot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/NumberText.h"
#include "engine/Ticks.h"
#include "listing/Words.h"
#include "ui/CheckWindow.h"

namespace ui {
namespace {

// Draws a follower's lift error and acceleration over one turn in two panels with a common angle
// axis, and words the same kind of report as text. SetReport stores the report and the shift
// between table and station angle and asks for a repaint, which derives ranges and areas afresh
// from the rows and the widget's size. A row's table angle goes through StationDegrees and X to a
// horizontal position, and its value through PlaceError or PlaceAcceleration to a height. Without
// evenly usable rows, as the report's Even flag tells, the lower panel shows the report's note.
constexpr int LeftRoom = 84;  // for the figures and the axis caption
constexpr int TopRoom = 24;   // for each panel's key
constexpr int RightRoom = 12;
constexpr int AngleRoom = 20;    // under each panel, for the angle figures
constexpr int CaptionRoom = 18;  // under the lower panel, for the angle axis caption
// Ranges are widened by this factor, so the largest value stops at about 87 percent of the way
// from the middle to the edge (1 / 1.15) and its line stays clear of the frame.
constexpr double Headroom = 1.15;
// The same decimals in millimetres, finer than the inch figures.
constexpr int ErrorPlaces = 5;  // lift errors are ten-thousandths of an inch
constexpr int AccelerationPlaces = 6;
constexpr int AnglePlaces = 1;

const QColor GroundColour(200, 30, 30);
const QColor DesignColour(30, 80, 200);
const QColor GridColour(220, 220, 220);

QString UnitText(lw::LengthUnit unit) {
  return QString::fromLatin1(lw::UnitName(unit).data());
}

QString Figure(double value, int places) {
  QString text = QString::fromStdString(lw::FormatFixed(value, places));
  // Figures above zero get a plus, so the two sides of the zero line are told apart at a glance;
  // zero itself stays bare.
  if (value > 0) text.prepend(QLatin1Char('+'));
  return text;
}

// One series of a panel: its colour, its caption in the key and its value at a row.
struct Series {
  QColor Colour;
  QString Caption;
  // A function rather than a stored column, so a curve can be worked out from several, as
  // DesignLift less TableLift is below.
  std::function<double(const lw::KinematicsRow&)> Value;
};

}  // namespace

TFollowerPlot::TFollowerPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FollowerPlot"));
  setMinimumSize(640, 360);
}

// Keeps its own copy of the report, so the caller's may change or go away afterwards. The new
// curves appear with the next paint event.
void TFollowerPlot::SetReport(const lw::KinematicsReport& report, double shiftDegrees) {
  report_ = report;
  shift_ = shiftDegrees;
  update();
}

double TFollowerPlot::StationDegrees(double tableDegrees) const {
  // fmod keeps the sign of its input, hence the correction on the next line. A table angle of 350
  // with a shift of 20 gives 10; 10 with a shift of -40 gives -30 and so 330.
  const double degrees = std::fmod(tableDegrees + shift_, 360.0);
  return degrees < 0 ? degrees + 360 : degrees;
}

double TFollowerPlot::FirstDegrees() const {
  // Serves where only the height of a value is wanted but the placing functions also ask for an
  // angle. Without rows 0 does as well, since the horizontal position is then ignored.
  return report_.Rows.empty() ? 0 : report_.Rows.front().TableAngle;
}

QRectF TFollowerPlot::ErrorArea() const {
  // At the least height of 360 a half is (360 - 20 - 18) / 2 = 161. Less the room above and below,
  // the panel is 117 high and runs from 24 to 141.
  const double half = (height() - AngleRoom - CaptionRoom) / 2.0;
  return {static_cast<double>(LeftRoom), static_cast<double>(TopRoom),
          static_cast<double>(width() - LeftRoom - RightRoom), half - TopRoom - AngleRoom};
}

QRectF TFollowerPlot::AccelerationArea() const {
  const QRectF error = ErrorArea();
  // Below the upper panel come its angle figures and then this panel's key. In the example of
  // height 360 the top is 141 + 20 + 24 = 185.
  const double top = error.bottom() + AngleRoom + TopRoom;
  return {error.left(), top, error.width(), error.height()};
}

double TFollowerPlot::X(const QRectF& area, double tableDegrees) const {
  // At a width of 640 the panel runs from 84 to 628, so a station angle of 90 lies at 84 + 544 / 4
  // = 220.
  return area.left() + StationDegrees(tableDegrees) / 360 * area.width();
}

double TFollowerPlot::ErrorExtent() const {
  double extent = 0;
  for (const lw::KinematicsRow& row : report_.Rows) {
    // Both curves of the upper panel count, the error as ground and the design's own difference
    // from the table, so neither leaves the frame.
    extent = std::max({extent, std::fabs(row.Error), std::fabs(row.DesignLift - row.TableLift)});
  }
  // PlaceError divides by this, so it must not be zero: with no rows or no error at all, 0.0001
  // stands in. An extent of 0.0002 becomes 0.00023.
  return (extent > 0 ? extent : 0.0001) * Headroom;
}

std::pair<double, double> TFollowerPlot::AccelerationRange() const {
  // Starting both from 0 keeps the zero line inside the panel even when all the accelerations have
  // one sign.
  double low = 0;
  double high = 0;
  for (const lw::KinematicsRow& row : report_.Rows) {
    low = std::min({low, row.ADesign, row.APredicted});
    high = std::max({high, row.ADesign, row.APredicted});
  }
  const double middle = (low + high) / 2;
  // The range grows evenly about its middle: -0.002 to 0.004 has middle 0.001 and half 0.003,
  // widened to 0.00345, giving -0.00245 to 0.00445. The floor of 1e-9 keeps a flat curve from
  // giving a range of no width, by which PlaceAcceleration would divide.
  const double half = std::max((high - low) / 2, 1e-9) * Headroom;
  return {middle - half, middle + half};
}

QPointF TFollowerPlot::PlaceError(double tableDegrees, double lift) const {
  const QRectF area = ErrorArea();
  // Zero is at the centre and a lift of the full extent at the top edge. Pixels count downwards,
  // so a positive lift is subtracted.
  return {X(area, tableDegrees), area.center().y() - lift / ErrorExtent() * (area.height() / 2)};
}

QPointF TFollowerPlot::PlaceAcceleration(double tableDegrees, double liftPerDegree2) const {
  const QRectF area = AccelerationArea();
  // The range need not be symmetric, so heights are measured up from the bottom edge, where `low`
  // lies, and not from the centre. It is worked out from the rows at each call, so it follows a
  // new report by itself.
  const auto [low, high] = AccelerationRange();
  return {X(area, tableDegrees),
          area.bottom() - (liftPerDegree2 - low) / (high - low) * area.height()};
}

QString TFollowerPlot::ErrorCaption() const {
  return QStringLiteral("lift error (%1)").arg(UnitText(report_.Unit));
}

QString TFollowerPlot::AccelerationCaption() const {
  return QStringLiteral("acceleration (%1/deg\u00b2)").arg(UnitText(report_.Unit));
}

void TFollowerPlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(font());
  const QColor text = palette().color(QPalette::Text);

  // A panel: frame, zero line, the angle figures under it, the value figures and caption on the
  // left, the series as lines and their key above.
  auto panel = [&](const QRectF& area, const std::function<QPointF(double, double)>& place,
                   const std::vector<double>& ticks, int places, const QString& caption,
                   const std::vector<Series>& series) {
    painter.setPen(Qt::gray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.setPen(QPen(text, 1));
    // Only the height is used; the line itself spans the whole panel.
    const double zero = place(FirstDegrees(), 0).y();
    if (zero >= area.top() && zero <= area.bottom()) {
      painter.drawLine(QPointF(area.left(), zero), QPointF(area.right(), zero));
    }
    for (const double value : ticks) {
      const QString figure = Figure(value, places);
      const double at = place(FirstDegrees(), value).y();
      // The figure ends 4 pixels left of the frame whatever its length, and its baseline is
      // dropped by about half the ascent to centre it on the tick.
      painter.drawText(QPointF(area.left() - metrics.horizontalAdvance(figure) - 4,
                               at + metrics.ascent() / 2.0 - 1),
                       figure);
      painter.drawLine(QPointF(area.left() - 3, at), QPointF(area.left(), at));
    }
    // The station angle figures, round numbers from 0 to 360, with a grid line each.
    for (const double degrees : AngleTicks(area.width(), metrics)) {
      const QString figure =
          QString::fromStdString(lw::WholeToText(static_cast<std::int32_t>(degrees)));
      // These are station angles already, so they do not go through X(), which would add the shift
      // again and fold 360 back to the left edge.
      const double x = area.left() + degrees / 360 * area.width();
      painter.drawText(
          QPointF(x - metrics.horizontalAdvance(figure) / 2.0, area.bottom() + metrics.height()),
          figure);
      painter.setPen(GridColour);
      painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
      // The next figure and the axis caption are drawn with this pen and would otherwise come out
      // in the grid's pale colour.
      painter.setPen(QPen(text, 1));
    }
    // The caption reads upwards, so the painter is moved and turned for it alone; without the
    // restore, the curves and key would be drawn turned as well.
    painter.save();
    painter.translate(metrics.height(), area.center().y());
    painter.rotate(-90);
    painter.drawText(QPointF(-metrics.horizontalAdvance(caption) / 2.0, 0), caption);
    painter.restore();
    double x = area.left();
    const double keyY = area.top() - TopRoom / 2.0;
    for (const Series& one : series) {
      QPainterPath path;
      for (std::size_t i = 0; i < report_.Rows.size(); ++i) {
        const lw::KinematicsRow& row = report_.Rows[i];
        const QPointF at = place(row.TableAngle, one.Value(row));
        // A new stroke where the station angle wraps past 360 to 0.
        if (i == 0 || at.x() < path.currentPosition().x()) {
          // Joined up, the last point before the wrap and this one would draw a line back across
          // the whole panel.
          path.moveTo(at);
        } else {
          path.lineTo(at);
        }
      }
      painter.setPen(QPen(one.Colour, 1.5));
      painter.drawPath(path);
      painter.drawLine(QPointF(x, keyY), QPointF(x + 16, keyY));
      painter.setPen(text);
      painter.drawText(QPointF(x + 20, keyY + metrics.ascent() / 2.0 - 1), one.Caption);
      // The next key entry starts after the 16 pixel stroke, a gap of 4, the caption and another
      // 16 pixels.
      x += 20 + metrics.horizontalAdvance(one.Caption) + 16;
    }
  };

  // Round figures up the value axes, as many as fit two lines apart.
  const auto valueTicks = [&metrics](const QRectF& area, double low, double high) {
    // With text 16 pixels high, a panel of 117 has room for 117 / 32, cut to 3 figures. At least 2
    // are asked for however low the panel is.
    const int most = std::max(2, static_cast<int>(area.height() / (2 * metrics.height())));
    return lw::RoundTicks(low, high, most);
  };
  const double error = ErrorExtent();
  const lw::AxisTicks errorTicks = valueTicks(ErrorArea(), -error, error);
  // Each colour keeps its meaning in both panels, red for as ground and blue for the design. Later
  // series are drawn over earlier ones, so the order here also decides which lies on top.
  panel(ErrorArea(), [this](double d, double v) { return PlaceError(d, v); }, errorTicks.Values,
        errorTicks.Places, ErrorCaption(),
        {{GroundColour, QStringLiteral("as ground \u2212 table"),
          [](const lw::KinematicsRow& row) { return row.Error; }},
         {DesignColour, QStringLiteral("design \u2212 table"),
          [](const lw::KinematicsRow& row) { return row.DesignLift - row.TableLift; }}});

  const QRectF lower = AccelerationArea();
  // The acceleration range and ticks are worked out only when the report has accelerations to
  // show.
  if (report_.Even) {
    const auto [low, high] = AccelerationRange();
    const lw::AxisTicks accelerationTicks = valueTicks(lower, low, high);
    panel(lower, [this](double d, double v) { return PlaceAcceleration(d, v); },
          accelerationTicks.Values, accelerationTicks.Places, AccelerationCaption(),
          {{DesignColour, QStringLiteral("design"),
            [](const lw::KinematicsRow& row) { return row.ADesign; }},
           {GroundColour, QStringLiteral("as ground"),
            [](const lw::KinematicsRow& row) { return row.APredicted; }}});
  } else {
    painter.setPen(Qt::gray);
    painter.drawRect(lower);
    painter.setPen(text);
    // The inset of 8 pixels keeps the wrapped note off the frame.
    painter.drawText(lower.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("No acceleration: ") + QString::fromStdString(report_.Note));
  }
  // The deviation plot above is against the station angle too: the same angle, one vertical.
  const QString across = shift_ == 0
                             ? QStringLiteral("station angle (Degrees)")
                             : QStringLiteral("station angle (Degrees) = table angle + %1")
                                   .arg(QString::fromStdString(lw::StationDegreesText(shift_)));
  painter.setPen(text);
  painter.drawText(QPointF(lower.center().x() - metrics.horizontalAdvance(across) / 2.0,
                           lower.bottom() + AngleRoom + metrics.ascent()),
                   across);
}

// Gives four lines without a newline after the last, so the caller can place the text as it likes.
QString FollowerReportText(const lw::KinematicsReport& report) {
  // The report is in its own unit already.
  auto length = [&report](double value) {
    return QString::fromStdString(lw::FormatFixed(value, ErrorPlaces)) + QLatin1Char(' ') +
           UnitText(report.Unit);
  };
  auto degrees = [](double value) {
    return QString::fromStdString(lw::FormatFixed(value, AnglePlaces));
  };
  QStringList lines;
  lines << QStringLiteral("The follower on the cam as ground:");
  lines << QStringLiteral("  largest lift error against the table: %1 at %2 Degrees of table angle")
               .arg(length(report.MaxLiftError), degrees(report.MaxLiftErrorDegrees));
  // This maximum has its own angle and may fall elsewhere than the one above, so one cannot be
  // subtracted from the other to get the design's part.
  lines << QStringLiteral(
               "  of it the grinding's own part (as ground \u2212 design): %1 at %2 Degrees")
               .arg(length(report.MaxGrindError), degrees(report.MaxGrindErrorDegrees));
  // The same test as in the plot: the text gives an acceleration figure exactly when the lower
  // panel draws its curves, and the note otherwise.
  if (report.Even) {
    lines << QStringLiteral(
                 "  acceleration differs from the table's by up to %1 %2/deg\u00b2 at %3 "
                 "Degrees")
                 .arg(QString::fromStdString(
                          lw::FormatFixed(report.MaxAccelDiff, AccelerationPlaces)),
                      UnitText(report.Unit), degrees(report.MaxAccelDiffDegrees));
  } else {
    lines << QStringLiteral("  no acceleration: ") + QString::fromStdString(report.Note);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace ui
