// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/JobSheetPdf.h"
#include "exchange/JobSheetPaint.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engine/NumberText.h"

namespace lw {
namespace {

constexpr int Resolution = 600;     // dots per inch of the PDF's drawing
// The page layout made in JobSheetPdf has no margins of its own; Page and the two page functions
// keep this distance themselves.
constexpr double Margin = 15;       // millimetres round the page
constexpr double Gap = 4;           // between blocks, millimetres
constexpr double BodyPoints = 8.5;  // the body text's size
// An upper limit: SecondPage prints fewer lines when the plots leave too little room.
constexpr std::size_t HeadLines = 14;
// Counted in QString's UTF-16 units, before the ellipsis is added.
constexpr qsizetype MaxVerdict = 600;  // characters
constexpr std::size_t MaxHollows = 6;
constexpr double DiagramRoom = 1.08;  // the outline's largest radius this far inside the box
// Paper millimetres per cam millimetre, largest first: 10:1 down to 1:50.
constexpr double Scales[] = {10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02};

const QColor Ink(20, 20, 20);
const QColor Faint(150, 150, 150);
const QColor BandColour(214, 238, 214);
const QColor GroundColour(200, 30, 30);
const QColor DesignColour(20, 20, 20);
const QColor PredictedColour(30, 80, 200);

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Draws in millimetres from the page's top left corner on a painter whose device counts dots.
class Page {
 public:
  // Keeps a reference to the painter, which must outlive the page. At 600 dots per inch a
  // millimetre is 600 / 25.4, about 23.6 dots.
  Page(QPainter& painter, QSizeF size, double dpi)
      : painter_(painter), size_(size), dotsPerMm_(dpi / 25.4) {}
  double Width() const { return size_.width() - 2 * Margin; }
  double Bottom() const { return size_.height() - Margin; }
  // Page's own methods take millimetres, but calls made straight on the painter need dots, so each
  // length passed to those goes through here, At or Box.
  double Dots(double mm) const { return mm * dotsPerMm_; }
  QPointF At(double x, double y) const { return {Dots(x), Dots(y)}; }
  QRectF Box(double x, double y, double w, double h) const { return {At(x, y), At(x + w, y + h)}; }
  QPainter& Painter() { return painter_; }

  void Font(double points, bool bold = false, bool fixed = false) {
    QFont font(fixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Without ligatures, so that a reader of the PDF's text finds "fl" as two letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter_.setFont(font);
  }
  // Text wrapped in a column `w` wide from (x, y); the height it took, in millimetres.
  double Text(double x, double y, double w, const QString& text, int flags = Qt::AlignLeft) {
    // The box is far taller than a page so that its height does not limit the text; the height
    // really used comes back in `used`. Callers add the returned height to their own y, since Page
    // keeps no writing position.
    const QRectF box = Box(x, y, w, 1000);
    QRectF used;
    // Text sets the pen itself, so a colour left by an earlier drawing does not carry over to it,
    // and the pen is Ink afterwards.
    painter_.setPen(Ink);
    painter_.drawText(box, flags | Qt::TextWordWrap, text, &used);
    return used.height() / dotsPerMm_;
  }
  void Pen(const QColor& colour, double widthMm) {
    QPen pen(colour, Dots(widthMm));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
  }

 private:
  QPainter& painter_;
  QSizeF size_;
  double dotsPerMm_;
};

// Label and value rows, the labels in a column `labelW` wide; the height taken.
double Rows(Page& page, double x, double y, double w, double labelW,
            const std::vector<SheetRow>& rows) {
  double at = y;
  for (const SheetRow& row : rows) {
    // The label wraps 1 mm short of its column so that it does not touch the value.
    const double a = page.Text(x, at, labelW - 1, Q(row.Label));
    const double b = page.Text(x + labelW, at, w - labelW, Q(row.Value));
    // Either cell may wrap, so the next row starts below the taller one: a label 3 mm high beside
    // a value 6 mm high moves on by 6.4 mm.
    at += std::max(a, b) + 0.4;
  }
  return at - y;
}

// The plot's frame inside the block (x, y, w, h), room left for the figures and captions.
QRectF PlotFrame(const Page& page, double x, double y, double w, double h) {
  // Leaves 20 mm on the left for the figures, 4 on the right, 11 above for the title and key, and
  // 10 below for the figures and caption. A block 58 mm high so has a frame 37 mm high. The result
  // is in dots, unlike the arguments.
  return page.Box(x + 20, y + 11, w - 24, h - 21);
}

// Axes, figures and captions of a plot whose values run from `low` to `high` up the frame and
// from `left` to `right` across it.
void Axes(Page& page, const QRectF& frame, double left, double right, double low, double high,
          const QString& across, const QString& up, const QString& title, int places) {
  QPainter& p = page.Painter();
  page.Pen(Ink, 0.2);
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  page.Font(BodyPoints - 1.5);
  const double figureWidth = page.Dots(18);
  for (int i = 0; i <= 4; ++i) {
    // Five grid lines at quarters of the range, counted from the top because the device's y grows
    // downwards: for -1 to 1 the figures are 1, 0.5, 0, -0.5 and -1.
    const double value = high - (high - low) * i / 4;
    const double yy = frame.top() + frame.height() * i / 4;
    page.Pen(Faint, 0.1);
    p.drawLine(QPointF(frame.left(), yy), QPointF(frame.right(), yy));
    // The faint grid pen has to be replaced before each figure, or the figure would be drawn in
    // grey.
    p.setPen(Ink);
    p.drawText(QRectF(frame.left() - figureWidth - page.Dots(1), yy - page.Dots(2), figureWidth,
                      page.Dots(4)),
               Qt::AlignRight | Qt::AlignVCenter, Q(FormatFixedPoint(value, places)));
  }
  for (int i = 0; i <= 4; ++i) {
    const double value = left + (right - left) * i / 4;
    const double xx = frame.left() + frame.width() * i / 4;
    page.Pen(Faint, 0.1);
    p.drawLine(QPointF(xx, frame.top()), QPointF(xx, frame.bottom()));
    p.setPen(Ink);
    p.drawText(
        QRectF(xx - page.Dots(10), frame.bottom() + page.Dots(0.5), page.Dots(20), page.Dots(4)),
        Qt::AlignHCenter | Qt::AlignTop, Q(FormatFixedPoint(value, 1)));
  }
  p.drawText(QRectF(frame.left(), frame.bottom() + page.Dots(4), frame.width(), page.Dots(4)),
             Qt::AlignHCenter | Qt::AlignTop, across);
  page.Font(BodyPoints, true);
  // Starts 20 mm left of the frame, which is the left edge of the block that PlotFrame was given.
  p.drawText(QRectF(frame.left() - page.Dots(20), frame.top() - page.Dots(11),
                    frame.width() + page.Dots(20), page.Dots(5)),
             Qt::AlignLeft | Qt::AlignVCenter, title + QStringLiteral(" \u2014 ") + up);
}

// A curve of (across, up) values in the frame.
void Curve(Page& page, const QRectF& frame, double left, double right, double low, double high,
           const std::vector<QPointF>& values, const QColor& colour) {
  // An empty or reversed range would divide by zero or mirror the curve, so nothing is drawn.
  // Written as negations, the tests also turn away a range that is not a number.
  if (values.empty() || !(right > left) || !(high > low)) return;
  QPainterPath path;
  bool first = true;
  for (const QPointF& v : values) {
    // Maps the value linearly onto the frame. With a range of 0 to 360, station 90 lands a quarter
    // of the way across; the height is taken off the bottom edge so that larger values lie higher.
    const QPointF at(frame.left() + (v.x() - left) / (right - left) * frame.width(),
                     frame.bottom() - (v.y() - low) / (high - low) * frame.height());
    if (first) {
      path.moveTo(at);
      first = false;
    } else {
      path.lineTo(at);
    }
  }
  page.Pen(colour, 0.2);
  page.Painter().setBrush(Qt::NoBrush);
  page.Painter().drawPath(path);
}

// A key of coloured lines at the plot frame's top right.
void Key(Page& page, const QRectF& frame, const std::vector<std::pair<QString, QColor>>& entries) {
  QPainter& p = page.Painter();
  page.Font(BodyPoints - 1.5);
  double right = frame.right();
  // From the right edge leftwards, the last entry first.
  for (std::size_t i = entries.size(); i-- > 0;) {
    const auto& [caption, colour] = entries[i];
    // Measured for the painter's device, since widths in screen dots would be wrong at the PDF's
    // resolution.
    const double textWidth = QFontMetricsF(p.font(), p.device()).horizontalAdvance(caption);
    // An entry takes its caption's width plus 7 mm: 5 for the line, 1 between line and caption,
    // and 1 to spare. The next entry ends 3 mm to the left of it.
    const double left = right - textWidth - page.Dots(7);
    const double y = frame.top() - page.Dots(3.5);
    page.Pen(colour, 0.4);
    p.drawLine(QPointF(left, y), QPointF(left + page.Dots(5), y));
    p.setPen(Ink);
    p.drawText(
        QRectF(left + page.Dots(6), y - page.Dots(2), textWidth + page.Dots(1), page.Dots(4)),
        Qt::AlignLeft | Qt::AlignVCenter, caption);
    right = left - page.Dots(3);
  }
}

// The plot is symmetrical about zero, which puts the tolerance band in the middle of the frame.
// Lengths in the report are in inches and are converted here for drawing.
void DeviationPlot(Page& page, double x, double y, double w, double h, const JobSheet& sheet) {
  const LengthUnit unit = sheet.Settings.Unit;
  const CheckReport& check = sheet.Check;
  // At least twice the tolerance is shown, so small deviations leave the band's edges in view; a
  // larger deviation widens the range.
  double extent = 2 * check.Tolerance;
  for (const PointDeviation& point : check.Points) {
    // Points never ground are left out both here and from the curve. The curve then runs straight
    // across the gap between their neighbours.
    if (point.Ground) extent = std::max(extent, std::fabs(point.Deviation));
  }
  extent = FromInches(extent * 1.15, unit);
  const QRectF frame = PlotFrame(page, x, y, w, h);
  const double tolerance = FromInches(check.Tolerance, unit);
  QPainter& p = page.Painter();
  // Half the band's height in dots. When no deviation exceeds twice the tolerance, the extent is
  // 2.3 tolerances and the band reaches about 43% of the way from the middle to each edge.
  const double band = frame.height() / 2 * tolerance / extent;
  // Filled before the axes and the curve, which would otherwise be hidden under it.
  p.fillRect(QRectF(frame.left(), frame.center().y() - band, frame.width(), 2 * band), BandColour);
  std::vector<QPointF> values;
  for (const PointDeviation& point : check.Points) {
    if (point.Ground) values.emplace_back(point.StationDegrees, FromInches(point.Deviation, unit));
  }
  // Curve joins the points in the order it gets them, so they have to run by station angle or the
  // line would double back.
  std::sort(values.begin(), values.end(),
            [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  Axes(
      page, frame, 0, 360, -extent, extent, QStringLiteral("station angle (deg)"),
      QStringLiteral("deviation (%1): + metal left, - overcut").arg(Q(std::string(UnitName(unit)))),
      QStringLiteral("Deviation of the ground cam"), unit == LengthUnit::Millimetre ? 4 : 5);
  Curve(page, frame, 0, 360, -extent, extent, values, GroundColour);
  Key(page, frame,
      {{QStringLiteral("tolerance \u00b1") + Q(LengthText(check.Tolerance, unit, 4)),
        BandColour.darker(130)},
       {QStringLiteral("ground less design"), GroundColour}});
}

// `h` covers two plots of equal height, the lift error above and the acceleration below. The
// report's values are plotted as they stand and labelled with the report's own unit.
void FollowerPlots(Page& page, double x, double y, double w, double h,
                   const KinematicsReport& report) {
  if (report.Rows.empty()) return;
  const double left = report.Rows.front().TableAngle;
  // A single row would give a range of no width, which Curve refuses; at least one degree is
  // shown.
  const double right = std::max(report.Rows.back().TableAngle, left + 1);
  const std::string unit(UnitName(report.Unit));
  std::vector<QPointF> error;
  std::vector<QPointF> grind;
  std::vector<QPointF> table;
  std::vector<QPointF> predicted;
  double errorExtent = 0;
  // Both limits start from zero, so the acceleration plot includes the zero level even when the
  // values are all of one sign.
  double low = 0;
  double high = 0;
  for (const KinematicsRow& row : report.Rows) {
    error.emplace_back(row.TableAngle, row.Error);
    grind.emplace_back(row.TableAngle, row.GrindError);
    errorExtent = std::max({errorExtent, std::fabs(row.Error), std::fabs(row.GrindError)});
    table.emplace_back(row.TableAngle, row.ATable);
    predicted.emplace_back(row.TableAngle, row.APredicted);
    low = std::min({low, row.ATable, row.APredicted});
    high = std::max({high, row.ATable, row.APredicted});
  }
  // The small fallback keeps the range open when every error is zero, so that the flat line is
  // still drawn.
  errorExtent = errorExtent > 0 ? errorExtent * 1.15 : 1e-6;
  const double half = h / 2;
  const QRectF errorFrame = PlotFrame(page, x, y, w, half);
  Axes(page, errorFrame, left, right, -errorExtent, errorExtent,
       QStringLiteral("table angle (deg)"), QStringLiteral("lift error (%1)").arg(Q(unit)),
       QStringLiteral("Follower's lift error"), report.Unit == LengthUnit::Millimetre ? 4 : 5);
  // The grinding part goes first so that the full error lies over it where the two meet.
  Curve(page, errorFrame, left, right, -errorExtent, errorExtent, grind, Faint);
  Curve(page, errorFrame, left, right, -errorExtent, errorExtent, error, GroundColour);
  Key(page, errorFrame,
      {{QStringLiteral("ground less table"), GroundColour},
       {QStringLiteral("ground less design"), Faint}});
  // Without an even table there is no acceleration plot, and the report's note stands in the lower
  // half instead.
  if (!report.Even) {
    page.Font(BodyPoints);
    page.Text(x, y + half + 2, w, QStringLiteral("Acceleration: ") + Q(report.Note));
    return;
  }
  // Adds 8% of the range above and below. The tiny constant keeps `high` above `low` when all
  // accelerations are zero.
  const double room = (high - low) * 0.08 + 1e-12;
  // The acceleration is per second squared when the report has a speed, and per degree squared of
  // table angle when it has none. The number of decimals below follows the same choice.
  const QString per = report.Rpm ? QStringLiteral("s\u00b2") : QStringLiteral("deg\u00b2");
  const QRectF accelFrame = PlotFrame(page, x, y + half, w, half);
  Axes(page, accelFrame, left, right, low - room, high + room, QStringLiteral("table angle (deg)"),
       QStringLiteral("acceleration (%1/%2)").arg(Q(unit), per), QStringLiteral("Acceleration"),
       report.Rpm ? 1 : 6);
  Curve(page, accelFrame, left, right, low - room, high + room, table, DesignColour);
  Curve(page, accelFrame, left, right, low - room, high + room, predicted, PredictedColour);
  Key(page, accelFrame,
      {{QStringLiteral("table"), DesignColour},
       {QStringLiteral("on the ground cam"), PredictedColour}});
}

QString ScaleText(double scale) {
  if (scale >= 1) return QStringLiteral("%1:1").arg(Q(WholeValueToText(scale)));
  // The inverse is rounded because fractions such as 0.05 are not exact in binary: 1 / 0.05 is
  // brought to 20 and printed as "1:20".
  return QStringLiteral("1:%1").arg(Q(WholeValueToText(std::round(1 / scale))));
}

// The cam to scale in a square box of side `side` millimetres; the height taken.
double CamDiagram(Page& page, double x, double y, double side, const CamOutlines& outlines) {
  // The outlines come in their own unit; this factor takes them to millimetres, so the scale holds
  // for either unit.
  const double mmPerUnit = outlines.Unit == LengthUnit::Millimetre ? 1 : MillimetresPerInch;
  // Half the room the drawing needs at 1:1, with 8% beyond the largest radius for the station
  // lines. The lower limit keeps it above zero for outlines without a radius.
  const double reach = std::max(outlines.MaxRadius * mmPerUnit, 1e-6) * DiagramRoom;
  // The smallest scale stands when none of them fits.
  double scale = Scales[std::size(Scales) - 1];
  for (const double s : Scales) {
    // The scales run from the largest down, so the first that fits is the one wanted. A radius of
    // 30 mm gives a reach of 32.4: in a 100 mm box 2:1 would need 129.6 mm, while 1:1 needs 64.8
    // and is taken.
    if (2 * reach * s <= side) {
      scale = s;
      break;
    }
  }
  page.Font(BodyPoints, true);
  const double title =
      page.Text(x, y, side, QStringLiteral("Cam diagram, scale ") + ScaleText(scale));
  page.Font(BodyPoints - 1);
  const double note = page.Text(
      x, y + title, side,
      QStringLiteral("Printed at 100% (no fit to page); station 0 up, stations clockwise. "
                     "Black: design; red: ground cam."));
  // The box starts below the title and the note, whose heights depend on how they wrap.
  const double top = y + title + note + 1;
  QPainter& p = page.Painter();
  page.Pen(Faint, 0.15);
  p.setBrush(Qt::NoBrush);
  p.drawRect(page.Box(x, top, side, side));
  const double cx = x + side / 2;
  const double cy = top + side / 2;
  auto place = [&](const ProfilePoint& q) {
    // The page's y grows downwards, so the cam's y is subtracted to put station 0 at the top.
    return page.At(cx + q.x * mmPerUnit * scale, cy - q.y * mmPerUnit * scale);
  };
  auto outline = [&](const std::vector<ProfilePoint>& points, const QColor& colour, double width) {
    if (points.empty()) return;
    QPolygonF polygon;
    for (const ProfilePoint& q : points) polygon << place(q);
    page.Pen(colour, width);
    // drawPolygon joins the last point to the first, so the outline need not repeat its start. It
    // stays unfilled because the brush was cleared above.
    p.drawPolygon(polygon);
  };
  outline(outlines.Design, DesignColour, 0.35);
  // Drawn after the design and with a thinner pen, so that where the two outlines coincide the
  // black still shows on both sides of the red.
  outline(outlines.Ground, GroundColour, 0.15);
  page.Pen(Faint, 0.15);
  const double cross = 3;
  p.drawLine(page.At(cx - cross, cy), page.At(cx + cross, cy));
  p.drawLine(page.At(cx, cy - cross), page.At(cx, cy + cross));
  // Both station lines end at the largest radius times DiagramRoom, just outside the outline but
  // still inside the box, since the scale was chosen with the same factor.
  const ProfilePoint zero{0, outlines.MaxRadius * DiagramRoom};
  const ProfilePoint nose = StationPoint(outlines.NoseDegrees, outlines.MaxRadius * DiagramRoom);
  p.drawLine(page.At(cx, cy), place(zero));
  p.drawLine(page.At(cx, cy), place(nose));
  // The nose's name on the side of its line away from the 0-degree line, and that one's on the
  // other side, so that the two never meet.
  page.Font(BodyPoints - 1.5);
  p.setPen(Ink);
  const double labelW = page.Dots(30);
  const double labelH = page.Dots(4);
  // A nose on the right half, or straight up or down, has its label on the right and "0 deg" goes
  // to the left; a nose on the left half swaps them.
  const bool noseRight = nose.x >= 0;
  auto label = [&](QPointF at, bool right, const QString& text) {
    const double left = right ? at.x() + page.Dots(1) : at.x() - page.Dots(1) - labelW;
    // Holds the label inside the diagram's box: a line that ends near an edge would otherwise push
    // its text over the frame.
    const QRectF box(std::clamp(left, page.Dots(x), page.Dots(x + side) - labelW),
                     std::clamp(at.y(), page.Dots(top), page.Dots(top + side) - labelH), labelW,
                     labelH);
    if (right) {
      p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    } else {
      p.drawText(box, Qt::AlignRight | Qt::AlignTop, text);
    }
  };
  label(place(zero), !noseRight, QStringLiteral("0 deg"));
  label(place(nose), noseRight,
        QStringLiteral("nose ") + Q(FormatFixedPoint(outlines.NoseDegrees, 1)) +
            QStringLiteral(" deg"));
  // The height from the y passed in, so the title and note are included as well as the box.
  return top + side - y;
}

void FirstPage(Page& page, const JobSheet& sheet) {
  const double x = Margin;
  const double w = page.Width();
  double y = Margin;
  page.Font(15, true);
  y += page.Text(x, y, w, QStringLiteral("Lobewright job sheet"));
  page.Font(11, true);
  // The height is not added to y, because the date is set on the same line, against the right
  // margin.
  page.Text(x, y, w, QStringLiteral("Job: ") + Q(sheet.Name));
  page.Font(BodyPoints);
  // Set 0.8 mm lower to sit better beside the larger type of the job's name. The step down is the
  // date's height plus 3 mm.
  y += page.Text(x, y + 0.8, w, QStringLiteral("Date: ") + Q(sheet.Date), Qt::AlignRight) + 3;

  // The job's rows are short; the check's figures take the wider column.
  const double column = 75;
  // On A4 the text width is 180 mm, which leaves 101 mm for the check's column.
  const double wide = w - Gap - column;
  const double rightX = x + column + Gap;
  page.Font(BodyPoints + 1, true);
  const double heading = page.Text(x, y, column, QStringLiteral("Job and program"));
  page.Text(rightX, y, wide, QStringLiteral("Check of the program"));
  page.Font(BodyPoints);
  // `left` is a height, whereas `right` is a position on the page; the sum that places the diagram
  // treats them differently for that reason.
  const double left = Rows(page, x, y + heading + 1, column, 36, JobRows(sheet));
  double right = y + heading + 1;
  // A verdict or a list of hollows long enough to crowd out the diagram is cut short: the
  // figures above say how many, and --check lists them all.
  QString verdict = Q(sheet.Verdict);
  if (verdict.size() > MaxVerdict) verdict = verdict.left(MaxVerdict) + QStringLiteral("\u2026");
  page.Font(BodyPoints, true);
  right += page.Text(rightX, right, wide, verdict) + 1.5;
  page.Font(BodyPoints);
  // The values get 42 mm and the labels the rest, because the labels carry the JSON keys.
  right += Rows(page, rightX, right, wide, wide - 42, FigureRows(sheet));
  const std::vector<std::string> hollows = HollowLines(sheet);
  for (std::size_t i = 0; i < hollows.size() && i < MaxHollows; ++i) {
    right += page.Text(rightX, right, wide, Q(hollows[i])) + 0.5;
  }
  if (hollows.size() > MaxHollows) {
    right += page.Text(rightX, right, wide,
                       QStringLiteral("... and %1 more hollows").arg(hollows.size() - MaxHollows));
  }
  // The diagram starts below the longer of the two columns.
  y = std::max(y + heading + 1 + left, right) + Gap;
  // The 12 mm are for the diagram's title and note. If y is 120 on A4, the bottom margin is at 282
  // and the box is 150 mm wide and high. However much room there is, the box is no wider than the
  // text.
  const double side = std::clamp(page.Bottom() - y - 12, 60.0, w);
  CamDiagram(page, x + (w - side) / 2, y, side, sheet.Outlines);
}

void SecondPage(Page& page, const JobSheet& sheet) {
  const double x = Margin;
  const double w = page.Width();
  double y = Margin;
  page.Font(11, true);
  y +=
      page.Text(x, y, w, QStringLiteral("Job: ") + Q(sheet.Name) + QStringLiteral(" (continued)")) +
      Gap;
  // With a follower there are three plots to fit above the program, so each is 58 mm high; the
  // deviation plot alone gets 80.
  const double plot = sheet.Kinematics ? 58 : 80;
  DeviationPlot(page, x, y, w, plot, sheet);
  y += plot + Gap;
  if (sheet.Kinematics) {
    // FollowerPlots halves this height, so its plots match the deviation plot's.
    FollowerPlots(page, x, y, w, 2 * plot, *sheet.Kinematics);
    y += 2 * plot + Gap;
  }
  page.Font(BodyPoints + 1, true);
  y += page.Text(x, y, w,
                 QStringLiteral("Program (%1): the first lines of %2")
                     .arg(Q(sheet.ProgramKind))
                     .arg(ProgramLineCount(sheet.Program))) +
       1;
  page.Font(BodyPoints - 0.5, false, true);
  // Reckons 3.6 mm for each program line and keeps 14 mm for the SHA-256 below. The maximum comes
  // before the cast, since converting a negative double to an unsigned type is undefined.
  const std::size_t fit = static_cast<std::size_t>(std::max(0.0, (page.Bottom() - y - 14) / 3.6));
  for (const std::string& line : ProgramHead(sheet.Program, std::min(HeadLines, fit))) {
    // Text would wrap a long line and upset the count of lines that fit, so the line is cut to the
    // column's width with an ellipsis. The metrics are those of the fixed font set just before.
    const QString text = page.Painter().fontMetrics().elidedText(Q(line), Qt::ElideRight,
                                                                 static_cast<int>(page.Dots(w)));
    y += page.Text(x, y, w, text);
  }
  y += 2;
  page.Font(BodyPoints, true);
  y += page.Text(x, y, w, QStringLiteral("SHA-256 of the program file:"));
  page.Font(BodyPoints, false, true);
  // Taken over the whole program, not just the lines printed above.
  page.Text(x, y, w, Q(ProgramSha256(sheet.Program)));
}

}  // namespace

std::string ProgramSha256(const std::string& program) {
  // Hashes the bytes as they are, line ends included: the same program with "\n" in place of
  // "\r\n" gives another value.
  return QCryptographicHash::hash(QByteArray::fromStdString(program), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

void PaintJobSheet(QPagedPaintDevice& device, const JobSheet& sheet) {
  QPainter painter;
  if (!painter.begin(&device)) throw std::runtime_error("Qt could not start the job sheet's pages");
  painter.setRenderHint(QPainter::Antialiasing);
  // The full sheet size is used, not the area inside the layout's margins, because Page keeps its
  // own margin.
  Page page(painter, device.pageLayout().fullRect(QPageLayout::Millimeter).size(),
            device.logicalDpiY());
  FirstPage(page, sheet);
  // The painter stays active across the page break, so what SecondPage draws through the same Page
  // lands on the new sheet.
  device.newPage();
  SecondPage(page, sheet);
  // Ended here so that the document is finished before the caller reads what the device wrote.
  painter.end();
}

std::string JobSheetPdf(const JobSheet& sheet, Paper paper) {
  // Fonts need a GUI application; the offscreen platform needs no display.
  static int argc = 3;
  // QGuiApplication keeps using argc and argv for as long as it lives, and takes them as writable.
  // They are therefore static arrays and not string literals or temporaries.
  static char name[] = "lobewright";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  std::unique_ptr<QGuiApplication> application;
  QtMessageHandler previous = nullptr;
  // Qt allows one application object at a time. When a window's application is already running it
  // is used as it is, and neither the message handler nor the platform is touched.
  if (QCoreApplication::instance() == nullptr) {
    // Qt's notes on the platform (no runtime folder, say) are not the companion's to print.
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
          if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "Qt: %s\n", message.toLocal8Bit().constData());
          }
        });
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  QByteArray bytes;
  {
    // The buffer and the writer live in this inner scope, so both are gone before `bytes` is read;
    // `bytes` is declared outside because the buffer writes into it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(Resolution);
    // No margins in the layout, or they would come on top of the one that Page keeps.
    writer.setPageLayout(
        QPageLayout(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Job sheet: ") + Q(sheet.Name));
    writer.setCreator(QStringLiteral("Lobewright"));
    PaintJobSheet(writer, sheet);
  }
  // Only a call that made the application has replaced the handler, so only that call puts the
  // earlier one back.
  if (application) qInstallMessageHandler(previous);
  return bytes.toStdString();
}

}  // namespace lw
