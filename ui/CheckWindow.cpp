// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheckWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "engine/Ticks.h"
#include "listing/ReportJson.h"
#include "listing/Words.h"
#include "ui/Platform.h"
#include "ui/ProgramName.h"

namespace ui {
namespace {

// Shows how far a ground outline departs from the one wanted, as a plot and as a report in words,
// both made from the same lw::CheckReport. TCheckForm::SetReport hands that report to the plot,
// builds the text and the JSON, and clears what an earlier follower left; SetFollower or
// SetFollowerFailure may then add a second part, so they must come after it. Figures stay in
// inches until they are turned into text or rounded for the axis. In the plot, drawing goes
// through Place, which depends on PlotArea for the frame and on Extent for the vertical scale.
constexpr QSize PlotSize{640, 300};
// For the deviation figures and the axis caption: as wide as the follower plot's, so that the
// plots stacked in the window start at the same x and an angle lies on one vertical line.
constexpr int LeftRoom = 84;
constexpr int TopRoom = 24;  // for the key
constexpr int RightRoom = 12;
constexpr int BottomRoom = 36;     // for the angle figures and the axis caption
constexpr double Headroom = 1.15;  // the extremes stay this far inside the frame
constexpr int DotSize = 3;
// The same decimals in millimetres: the verdict's 0.0001 mm, finer than the inch figures.
constexpr int DeviationPlaces = 4;  // deviations, as the listing prints heights
constexpr int RadiusPlaces = 3;     // radii of hollows and wheels

const QColor BandColour(214, 238, 214);
const QColor WithinColour(40, 40, 40);
const QColor OutColour(200, 30, 30);
const QColor NeverColour(230, 140, 0);

// A deviation or a radius held in inches, in the job's unit.
QString Deviation(double inches, lw::LengthUnit unit) {
  return QString::fromStdString(lw::LengthText(inches, unit, DeviationPlaces));
}

// The decimals depend on the unit here, unlike in Deviation and RadiusText, which use a fixed
// count for both units.
QString Measured(double inches, lw::LengthUnit unit) {
  return QString::fromStdString(lw::LengthText(inches, unit, lw::MeasuredPlaces(unit)));
}

QString RadiusText(double inches, lw::LengthUnit unit) {
  return QString::fromStdString(lw::LengthText(inches, unit, RadiusPlaces));
}

// The wheels the job allows, "(4 to 6 in)" or "(101.6 to 152.4 mm)".
QString WheelRange(lw::LengthUnit unit) {
  // The millimetre limits are held as diameters and printed as they are; the inch limits are held
  // as radii, so they are doubled below, a radius of 2 giving "4".
  if (unit == lw::LengthUnit::Millimetre) {
    return QStringLiteral("(%1 to %2 mm)")
        .arg(QString::fromStdString(lw::FormatFixed(lw::SmallestWheelDiameterMm, 1)),
             QString::fromStdString(lw::FormatFixed(lw::LargestWheelDiameterMm, 1)));
  }
  return QStringLiteral("(%1 to %2 in)")
      .arg(QString::fromStdString(
               lw::WholeToText(static_cast<std::int32_t>(2 * lw::SmallestWheelRadius))),
           QString::fromStdString(
               lw::WholeToText(static_cast<std::int32_t>(2 * lw::LargestWheelRadius))));
}

// Words one hollow: where it is, its radius against the wheel's, and the remedy. `hollow` and
// `wheelRadius` are in inches; only the text is in `unit`.
QString HollowText(const lw::ConcaveStretch& hollow, double wheelRadius, lw::LengthUnit unit) {
  // A hollow that starts and ends at the same angle is told as one place, "at 60 Degrees", instead
  // of as a range from 60 to 60.
  const QString where =
      hollow.FromDegrees == hollow.ToDegrees
          ? QStringLiteral("at %1 Degrees").arg(StationDegreesText(hollow.FromDegrees))
          : QStringLiteral("from %1 to %2 Degrees")
                .arg(StationDegreesText(hollow.FromDegrees), StationDegreesText(hollow.ToDegrees));
  QString text =
      QStringLiteral("%1: radius %2, wheel radius %3 \u2014 ")
          .arg(where, RadiusText(hollow.SmallestRadius, unit), RadiusText(wheelRadius, unit));
  const QString range = WheelRange(unit);
  // The test is against the smallest wheel the job allows, not the wheel in use. A hollow of
  // radius 1.5 in is tighter than the 2 in radius of a 4 in wheel, so no change of wheel within
  // the range helps. A radius equal to the limit falls to the other branch, as that smallest wheel
  // still fits.
  if (hollow.SmallestRadius < lw::SmallestWheelRadius) {
    text += QStringLiteral(
                "no wheel the job allows %1 can follow; change the design or grind it "
                "on a smaller wheel.")
                .arg(range);
  } else {
    // Wheels are named by diameter, so the hollow's radius is doubled: a radius of 2.5 in allows a
    // wheel of at most 5 in across.
    text += QStringLiteral(
                "a wheel of at most %1 across %2 can follow; dress or change the wheel "
                "to that, or change the design.")
                .arg(RadiusText(2 * hollow.SmallestRadius, unit), range);
  }
  return text;
}

}  // namespace

std::vector<double> AngleTicks(double width, const QFontMetrics& metrics) {
  // Room for the widest figure, "360", and a gap on either side.
  const int room = metrics.horizontalAdvance(QStringLiteral("360")) + metrics.averageCharWidth();
  // As many figures as fit side by side: 544 pixels with 32 for each allow 17. At least two are
  // asked for however narrow the plot, since both ends must be labelled.
  const int most = std::max(2, static_cast<int>(width / room));
  std::vector<double> ticks = lw::RoundTicks(0, lw::DegreesPerTurn, most).Values;
  // Both ends labelled: a full turn whose step does not reach 360 takes it in place of the last.
  if (ticks.back() < lw::DegreesPerTurn) ticks.back() = lw::DegreesPerTurn;
  return ticks;
}

QString StationDegreesText(double degrees) {
  // The lw:: is needed: without it the name would mean this function itself.
  return QString::fromStdString(lw::StationDegreesText(degrees));
}

QString CheckReportText(const lw::CheckReport& report, double wheelRadius, lw::LengthUnit unit) {
  // The extremes are printed with Measured's decimals, the tolerance with Deviation's, so the two
  // may show different numbers of places.
  const auto length = [unit](double inches) { return Measured(inches, unit); };
  const QString tolerance = Deviation(report.Tolerance, unit);
  QStringList lines;
  // Decides both the opening line and whether the closing advice is given, so the two can't
  // contradict each other.
  const bool within = lw::WithinTolerance(report);
  lines << (within ? QStringLiteral("Within %1: the program grinds the outline to within the "
                                    "tolerance at every point.")
                         .arg(tolerance)
                   : QStringLiteral("Out of tolerance (%1).").arg(tolerance));
  lines << QString();
  // An angle is given only for an amount above zero; with no metal left there is no place to name,
  // and the line says "none". The overcut line below works the same way.
  lines << QStringLiteral("Metal left, at most: %1")
               .arg(report.MaxLeft > 0
                        ? length(report.MaxLeft) + QStringLiteral(" at ") +
                              StationDegreesText(report.MaxLeftDegrees) + QStringLiteral(" Degrees")
                        : QStringLiteral("none"));
  lines << QStringLiteral("Ground below the outline (overcut), at most: %1")
               .arg(report.MaxOvercut > 0 ? length(report.MaxOvercut) + QStringLiteral(" at ") +
                                                StationDegreesText(report.MaxOvercutDegrees) +
                                                QStringLiteral(" Degrees")
                                          : QStringLiteral("none"));
  lines << QStringLiteral("Outline points beyond the tolerance: %1 of %2")
               .arg(report.OutOfTolerance)
               .arg(report.Points.size());
  lines << QStringLiteral("Outline points the wheel never reaches: %1").arg(report.NeverGround);
  // This section depends on the hollows alone, not on the verdict, so a report within tolerance
  // can list them too.
  if (!report.Concave.empty()) {
    lines << QString();
    lines << QStringLiteral(
        "Hollows tighter than the wheel (its radius is half the diameter "
        "typed):");
    for (const lw::ConcaveStretch& hollow : report.Concave) {
      lines << QStringLiteral("- ") + HollowText(hollow, wheelRadius, unit);
    }
  }
  if (!within) {
    lines << QString();
    // Hollows come first as the cause, because no change to the program removes metal the wheel
    // can't reach. The steps are blamed only when there are no hollows and one of the extremes
    // exceeds the tolerance; otherwise no cause is given.
    if (!report.Concave.empty()) {
      lines << QStringLiteral(
          "Metal is left in the hollows whatever the program: the wheel "
          "bridges them.");
    } else if (report.MaxLeft > report.Tolerance || report.MaxOvercut > report.Tolerance) {
      lines << QStringLiteral(
          "The program's steps miss the outline between its lines: check the "
          "outline's distances near the angles above.");
    }
  }
  return lines.join(QLatin1Char('\n'));
}

TDeviationPlot::TDeviationPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DeviationPlot"));
  setMinimumSize(PlotSize);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

// Keeps its own copy of the report, since painting happens later, whenever Qt asks for it, and the
// caller's report may be gone by then.
void TDeviationPlot::SetReport(const lw::CheckReport& report, lw::LengthUnit unit) {
  report_ = report;
  unit_ = unit;
  update();
}

// Half the height of the plot as a deviation in inches, the same above and below zero so that zero
// stays in the middle.
double TDeviationPlot::Extent() const {
  double extent = 2 * report_.Tolerance;  // the band takes half the height at least
  for (const lw::PointDeviation& point : report_.Points) {
    // Points the wheel never reached are passed over: they are marked along the top, not at a
    // deviation, and must not stretch the scale.
    if (point.Ground) extent = std::max(extent, std::fabs(point.Deviation));
  }
  // The top figure a round number of the unit shown.
  if (extent > 0 && std::isfinite(extent)) {
    // Rounded in the unit shown and turned back to inches, because a round number of millimetres
    // isn't a round number of inches.
    extent = lw::ToInches(lw::RoundUp(lw::FromInches(extent, unit_)), unit_);
  }
  // The room is added after the rounding, so dividing by Headroom gives the round figure back;
  // DeviationFigures and paintEvent both rely on that for the top label.
  return extent * Headroom;
}

QRectF TDeviationPlot::PlotArea() const {
  return QRectF(rect()).adjusted(LeftRoom, TopRoom, -RightRoom, -BottomRoom);
}

// At the minimum size the frame runs from x 84 to 628 and y 24 to 264. Station 90 then lands at 84
// + 90 / 360 * 544 = 220, and a deviation of half the extent at 144 - 0.5 * 120 = 84. Positive
// deviations go up, so they are subtracted from y. Neither value is clamped to the frame.
QPointF TDeviationPlot::Place(double stationDegrees, double deviation) const {
  const QRectF area = PlotArea();
  return {area.left() + stationDegrees / lw::DegreesPerTurn * area.width(),
          area.center().y() - deviation / Extent() * (area.height() / 2)};
}

QString TDeviationPlot::DeviationCaption() const {
  return QStringLiteral("deviation (%1)").arg(QString::fromLatin1(lw::UnitName(unit_).data()));
}

QStringList TDeviationPlot::DeviationFigures() const {
  QStringList figures;
  const double top = Extent() / Headroom;
  // paintEvent walks the same five values in the same order and takes these texts by position, so
  // a change to one list must be made in the other.
  for (const double value : {top, report_.Tolerance, 0.0, -report_.Tolerance, -top}) {
    QString figure =
        QString::fromStdString(lw::FormatFixed(lw::FromInches(value, unit_), DeviationPlaces));
    // Only values above zero get a plus sign: in inches a tolerance of 0.001 reads "+0.0010",
    // while zero stays unsigned.
    if (value > 0) figure.prepend(QLatin1Char('+'));
    figures << figure;
  }
  return figures;
}

QString TDeviationPlot::BandCaption() const {
  return QStringLiteral("tolerance \u00b1") + Deviation(report_.Tolerance, unit_);
}

void TDeviationPlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  const QColor text = palette().color(QPalette::Text);
  const QRectF area = PlotArea();
  const double extent = Extent();
  // Only the height is wanted, so any station angle would do; 0 is passed.
  auto y = [&](double deviation) { return Place(0, deviation).y(); };

  // The band, the grid and the frame.
  painter.fillRect(QRectF(QPointF(area.left(), y(report_.Tolerance)),
                          QPointF(area.right(), y(-report_.Tolerance))),
                   BandColour);
  const std::vector<double> angles = AngleTicks(area.width(), metrics);
  painter.setPen(QColor(220, 220, 220));
  for (const double degrees : angles) {
    const double x = Place(degrees, 0).x();
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
  painter.setPen(Qt::gray);
  // No brush has been set yet, so this draws just the outline. With a brush it would paint over
  // the band and the grid, and for that reason brushes are first set at the points below.
  painter.drawRect(area);
  painter.setPen(QPen(text, 1));
  painter.drawLine(QPointF(area.left(), y(0)), QPointF(area.right(), y(0)));  // zero

  // The angle axis.
  for (const double degrees : angles) {
    const QString figure = QString::number(degrees);
    // Half the figure's width is taken off so that it sits centred under its grid line; the
    // figures at 0 and 360 therefore reach a little outside the frame.
    painter.drawText(QPointF(Place(degrees, 0).x() - metrics.horizontalAdvance(figure) / 2.0,
                             area.bottom() + metrics.height()),
                     figure);
  }
  const QString across = QStringLiteral("station angle (Degrees)");
  painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(across) / 2.0,
                           area.bottom() + 2 * metrics.height() + 2),
                   across);

  // The deviation axis: the extremes the frame holds, the band's edges and zero, in the unit.
  const double top = extent / Headroom;
  const QStringList figures = DeviationFigures();
  int shown = 0;
  for (const double value : {top, report_.Tolerance, 0.0, -report_.Tolerance, -top}) {
    const QString& figure = figures[shown++];
    // The text is set right-aligned, ending 4 pixels left of the frame, and a 3-pixel tick joins
    // the frame at the exact height of the value.
    const double at = y(value);
    painter.drawText(QPointF(area.left() - metrics.horizontalAdvance(figure) - 4,
                             at + metrics.ascent() / 2.0 - 1),
                     figure);
    painter.drawLine(QPointF(area.left() - 3, at), QPointF(area.left(), at));
  }
  // The caption reads upwards, so the painter is moved to the left edge at mid-height and turned
  // by -90 degrees. Without the restore, everything drawn afterwards would be shifted and turned
  // as well.
  painter.save();
  painter.translate(metrics.height(), area.center().y());
  painter.rotate(-90);
  const QString up = DeviationCaption();
  painter.drawText(QPointF(-metrics.horizontalAdvance(up) / 2.0, 0), up);
  painter.restore();
  painter.setPen(Qt::darkGray);
  painter.drawText(QPointF(area.left() + 4, area.top() + metrics.ascent() + 2),
                   QStringLiteral("+ metal left"));
  painter.drawText(QPointF(area.left() + 4, area.bottom() - 4), QStringLiteral("\u2212 overcut"));

  // The points.
  for (const lw::PointDeviation& point : report_.Points) {
    // A point the wheel never reached is put just under the top edge at its station angle, and the
    // loop moves on before its deviation is used.
    if (!point.Ground) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(NeverColour);
      painter.drawRect(
          QRectF(Place(point.StationDegrees, 0).x() - 1, area.top() + 1, DotSize, DotSize));
      continue;
    }
    // The size counts, not the sign, so metal left and overcut are treated alike. A deviation
    // exactly at the tolerance is drawn as within.
    const bool outside = std::fabs(point.Deviation) > report_.Tolerance;
    painter.setPen(Qt::NoPen);
    painter.setBrush(outside ? OutColour : WithinColour);
    const QPointF at = Place(point.StationDegrees, point.Deviation);
    // Starting one pixel up and left centres the 3-pixel square on the pixel of the point.
    painter.drawRect(QRectF(at.x() - 1, at.y() - 1, DotSize, DotSize));
  }

  // The key, above the frame.
  double x = area.left();
  const double keyY = TopRoom / 2.0;
  // Draws one entry at `x` and then moves `x` past it, so the order of the calls below is the
  // order from left to right. A caption 40 pixels wide puts the next entry 18 + 40 + 14 = 72
  // further on. The band gets an outlined swatch, the points a small square like their marks.
  auto key = [&](const QColor& colour, const QString& caption, bool band) {
    painter.setPen(band ? QPen(Qt::gray) : QPen(Qt::NoPen));
    painter.setBrush(colour);
    painter.drawRect(band ? QRectF(x, keyY - 5, 14, 10) : QRectF(x + 4, keyY - 2, 5, 5));
    painter.setPen(text);
    painter.drawText(QPointF(x + 18, keyY + metrics.ascent() / 2.0 - 1), caption);
    x += 18 + metrics.horizontalAdvance(caption) + 14;
  };
  key(BandColour, BandCaption(), true);
  key(WithinColour, QStringLiteral("within"), false);
  key(OutColour, QStringLiteral("out of tolerance"), false);
  key(NeverColour, QStringLiteral("never reached (along the top)"), false);
}

TCheckForm::TCheckForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CheckForm"));
  setWindowTitle(ProgramTitle() + QStringLiteral(" Ground Check"));
  setFont(WindowFont());
  auto* layout = new QVBoxLayout(this);
  Plot = new TDeviationPlot(this);
  FollowerPlot = new TFollowerPlot(this);
  // Names a screen reader and a window test find each by, with its role.
  Plot->setAccessibleName(QStringLiteral("Deviation plot"));
  FollowerPlot->setAccessibleName(QStringLiteral("Follower plot"));
  // Stays hidden until SetFollower has something to draw; a hidden widget takes no room in the
  // layout.
  FollowerPlot->setVisible(false);
  ReportMemo = new QPlainTextEdit(this);
  ReportMemo->setAccessibleName(QStringLiteral("Check report"));
  ReportMemo->setObjectName(QStringLiteral("ReportMemo"));
  ReportMemo->setReadOnly(true);
  ReportMemo->setMinimumHeight(150);
  CopyButton = new QPushButton(QStringLiteral("&Copy Report"), this);
  CopyButton->setObjectName(QStringLiteral("CopyButton"));
  CopyJsonButton = new QPushButton(QStringLiteral("Copy &JSON"), this);
  CopyJsonButton->setObjectName(QStringLiteral("CopyJsonButton"));
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setDefault(true);
  // Buttons in a QDialog are auto-default unless told otherwise, and would take Enter while they
  // have the focus. With this off, Enter goes to Close.
  for (QPushButton* button : {CopyButton, CopyJsonButton}) button->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CopyButton);
  buttons->addWidget(CopyJsonButton);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  // The plots and the report scroll on a screen too low for them; the buttons stay in view.
  auto* body = new QVBoxLayout;
  // The plots share the spare height equally; the report has no stretch of its own.
  body->addWidget(Plot, 1);
  body->addWidget(FollowerPlot, 1);
  body->addWidget(ReportMemo);
  layout->addWidget(new TScrollBody(this, body), 1);
  layout->addLayout(buttons);
  // Takes the text from the memo at the moment of the click, so the follower's part is copied too
  // when it is shown.
  connect(CopyButton, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(ReportMemo->toPlainText()); });
  connect(CopyJsonButton, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(json_); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TCheckForm::showEvent(QShowEvent* event) {
  // Its whole size each time, the follower's plot shown or not; the screen may cut it down.
  resize(sizeHint());
  QDialog::showEvent(event);
}

// Starts afresh for a new request. The follower's plot is hidden and its text cleared before
// ShowTexts runs; otherwise the last request's follower would stand under this one's check.
void TCheckForm::SetReport(const lw::CheckReport& report, double wheelRadius, lw::LengthUnit unit) {
  Plot->SetReport(report, unit);
  FollowerPlot->setVisible(false);
  checkText_ = CheckReportText(report, wheelRadius, unit);
  followerText_.clear();
  ShowTexts();
  json_ = QString::fromStdString(lw::CheckJson(report, unit));
}

// Adds to what SetReport has shown and leaves the check's text alone. Calling it again replaces
// the follower's part, as the text is assigned and not appended.
void TCheckForm::SetFollower(const lw::KinematicsReport& report, double shiftDegrees) {
  FollowerPlot->SetReport(report, shiftDegrees);
  FollowerPlot->setVisible(true);
  followerText_ = FollowerReportText(report);
  ShowTexts();
}

void TCheckForm::SetFollowerFailure(const QString& failure) {
  // The plot may still hold an earlier follower's curves, so it is hidden and only the reason is
  // told.
  FollowerPlot->setVisible(false);
  followerText_ = QStringLiteral("The follower's lift could not be worked out: ") + failure;
  ShowTexts();
}

// Builds the memo from both parts each time, with a blank line between them; with no follower text
// the check stands alone, without trailing blank lines.
void TCheckForm::ShowTexts() {
  ReportMemo->setPlainText(
      followerText_.isEmpty() ? checkText_ : checkText_ + QStringLiteral("\n\n") + followerText_);
}

}  // namespace ui
