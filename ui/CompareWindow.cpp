// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CompareWindow.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "engine/Errors.h"
#include "engine/GroundCheck.h"
#include "engine/NumberText.h"
#include "jobfile/Measurement.h"
#include "ui/JobDocument.h"
#include "ui/Platform.h"

namespace ui {
namespace {

// Builds the dialog that shows a measurement against the design and corrects the job by it. The
// constructor takes the report over, hands it to the plot and the figure labels and wires the
// buttons. SetReport turns the rows into two stored panels, so a repaint only places and draws
// them for the widget's present size. The first showing fits the window to its screen.
// CorrectClick reads the gain, works out new texts from the same report, gives them to the
// document and then closes the window.
constexpr QSize OpeningSize{760, 560};
constexpr QSize PlotLeast{420, 220};
constexpr int AnglePlaces = 3;  // as the companion's JSON gives angles
constexpr int ValueSteps = 5;
constexpr int ErrorSteps = 4;
constexpr int CaptionRoom = 18;  // under the lower panel, for the angle axis's caption

const QColor DesignColour(30, 80, 200);
const QColor MeasuredColour(200, 30, 30);
const QColor SmoothedColour(20, 140, 60);

// The table angle across both panels: a whole turn, a figure every eighth of it.
PlotAxis TurnAxis() {
  PlotAxis axis{0, 360, {}, 0};
  // The end is included, so there are nine ticks: 0, 45, 90 and on to 360, one at each edge of the
  // panel.
  for (int degrees = 0; degrees <= 360; degrees += 45) axis.Ticks.push_back(degrees);
  return axis;
}

QString UnitText(lw::LengthUnit unit) {
  // Only the pointer is passed, so the text is read up to its terminating zero: UnitName must
  // return text that ends in one.
  return QString::fromLatin1(lw::UnitName(unit).data());
}

QString AngleFigure(double degrees) {
  return QString::fromStdString(lw::StationAngleText(degrees, AnglePlaces, lw::FormatFixed));
}

}  // namespace

QString MeasuredFigure(double value, lw::LengthUnit unit) {
  // 0.0001 mm is about 0.000004 inch, so four places in millimetres come near to what six places
  // show in inches.
  const int places = unit == lw::LengthUnit::Millimetre ? 4 : 6;
  return QString::fromStdString(lw::FormatFixed(value, places)) + QLatin1Char(' ') + UnitText(unit);
}

TComparePlot::TComparePlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ComparePlot"));
  setAccessibleName(QStringLiteral("Measured against design plot"));
  setMinimumSize(PlotLeast);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

// One pass over the rows gathers the four curves and the ranges of both value axes. Both panels
// are replaced whole, so nothing of an earlier report remains.
void TComparePlot::SetReport(const lw::MeasuredReport& report, const QString& what) {
  const QString unit = UnitText(report.Unit);
  PlotSeries design{DesignColour, QStringLiteral("design"), {}};
  PlotSeries measured{MeasuredColour, QStringLiteral("measured, aligned"), {}};
  PlotSeries error{MeasuredColour, QStringLiteral("measured \u2212 design"), {}};
  PlotSeries smoothed{SmoothedColour, QStringLiteral("smoothed"), {}};
  // Starting from 0 keeps zero in the upper panel's range: values from 0.9 to 1.2 give 0 to 1.2.
  double low = 0;
  double high = 0;
  double extent = 0;
  for (const lw::MeasuredErrorRow& row : report.Rows) {
    design.Points.emplace_back(row.TableAngle, row.Design);
    measured.Points.emplace_back(row.TableAngle, row.Aligned);
    error.Points.emplace_back(row.TableAngle, row.Error);
    smoothed.Points.emplace_back(row.TableAngle, row.Smoothed);
    low = std::min({low, row.Design, row.Aligned});
    high = std::max({high, row.Design, row.Aligned});
    // The error axis is symmetric about zero, so only the size counts: errors of -0.0003 and
    // 0.0002 give an extent of 0.0003 and a range from -0.0003 to 0.0003.
    extent = std::max({extent, std::fabs(row.Error), std::fabs(row.Smoothed)});
  }
  // A whole turn: the first row again at 360 degrees closes each curve.
  for (PlotSeries* one : {&design, &measured, &error, &smoothed}) {
    // An empty curve has no front to copy. The sum is a temporary made before the vector grows, so
    // a reallocation cannot spoil it. A first row at 0 degrees is repeated at 360 with the same
    // value.
    if (!one->Points.empty()) one->Points.emplace_back(one->Points.front() + QPointF(360, 0));
  }
  // A millionth of an inch in the report's unit, 0.0000254 in millimetres. It goes to RoundAxis
  // with each range, since a range can be 0 to 0: the error's is when there are no rows or every
  // error is zero.
  const double least = lw::FromInches(0.000001, report.Unit);
  value_ = {TurnAxis(),
            RoundAxis(low, high, ValueSteps, least),
            QStringLiteral("%1 (%2)").arg(what, unit),
            {design, measured}};
  error_ = {TurnAxis(),
            RoundAxis(-extent, extent, ErrorSteps, least),
            QStringLiteral("error (%1)").arg(unit),
            {error, smoothed}};
  update();
}

// The caption's room comes off first and the rest is halved; each half holds the room above a
// panel, the panel and the room for its angle figures. At the least height of 220 a half is (220 -
// 18) / 2 = 101.
QRectF TComparePlot::ValueArea() const {
  const double half = (height() - CaptionRoom) / 2.0;
  return {static_cast<double>(PanelLeftRoom), static_cast<double>(PanelTopRoom),
          static_cast<double>(width() - PanelLeftRoom - PanelRightRoom),
          half - PanelTopRoom - PanelAngleRoom};
}

QRectF TComparePlot::ErrorArea() const {
  const QRectF value = ValueArea();
  // The shift adds up to exactly one half, 101 at a height of 220. Left edge and width stay the
  // same, which puts an angle on one vertical in both panels.
  return value.translated(0, value.height() + PanelAngleRoom + PanelTopRoom);
}

void TComparePlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  const QColor text = palette().color(QPalette::Text);
  PaintPanel(painter, ValueArea(), value_, text);
  PaintPanel(painter, ErrorArea(), error_, text);
  const QString caption = QStringLiteral("table angle (degrees)");
  const QFontMetrics metrics(font());
  const QRectF error = ErrorArea();
  painter.setPen(text);
  // drawText takes the baseline, so the ascent is added to bring the top of the letters below the
  // angle figures' room.
  painter.drawText(QPointF(error.center().x() - metrics.horizontalAdvance(caption) / 2.0,
                           error.bottom() + PanelAngleRoom + metrics.ascent()),
                   caption);
}

// The initialiser list moves `report` away, so the body must read report_ and not the parameter.
TCompareWindow::TCompareWindow(QWidget* parent, JobDocument& document, lw::MeasuredReport report,
                               const QString& measuredName)
    : QDialog(parent), document_(document), report_(std::move(report)) {
  setObjectName(QStringLiteral("CompareWindow"));
  setWindowTitle(QStringLiteral("Compare Measured Lift"));
  setFont(WindowFont());
  setSizeGripEnabled(true);
  const bool lift = document_.Design()->Kind == lw::DesignKind::LiftTable;
  // This one word serves the heading, the upper axis and the offset's caption, so they agree on
  // what was measured.
  const QString what = lift ? QStringLiteral("lift") : QStringLiteral("radius");
  const lw::LengthUnit unit = report_.Unit;

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("'%1' laid over the design's %2 at its %3 rows")
                                 .arg(measuredName, what)
                                 .arg(report_.Rows.size()),
                             this);
  heading->setObjectName(QStringLiteral("CompareHeading"));
  heading->setWordWrap(true);
  layout->addWidget(heading);
  Plot = new TComparePlot(this);
  Plot->SetReport(report_, what);
  // The stretch gives the plot the height left over when the window grows; the heading and the
  // rows below have none.
  layout->addWidget(Plot, 1);

  auto* figures = new QGridLayout;
  // Makes one caption and value pair and returns the value's label for the member. A pair takes
  // two grid columns: column 1 here puts its caption in grid column 2 and its value in 3.
  auto figure = [&](int row, int column, const QString& name, const QString& caption,
                    const QString& value) {
    auto* label = new QLabel(value, this);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* shown = new QLabel(caption, this);
    shown->setBuddy(label);
    label->setAccessibleName(caption);
    figures->addWidget(shown, row, column * 2);
    figures->addWidget(label, row, column * 2 + 1);
    return label;
  };
  ZeroLabel = figure(0, 0, QStringLiteral("ZeroLabel"), QStringLiteral("Checker's 0 at:"),
                     AngleFigure(report_.Aligned.ZeroDegrees) + QStringLiteral(" degrees"));
  OffsetLabel = figure(1, 0, QStringLiteral("OffsetLabel"), QStringLiteral("%1 offset:").arg(what),
                       MeasuredFigure(report_.Aligned.Offset, unit));
  MaxErrorLabel = figure(0, 1, QStringLiteral("MaxErrorLabel"), QStringLiteral("Largest error:"),
                         MeasuredFigure(report_.MaxError, unit) + QStringLiteral(" at ") +
                             AngleFigure(report_.MaxErrorDegrees) + QStringLiteral(" degrees"));
  RmsLabel = figure(1, 1, QStringLiteral("RmsLabel"), QStringLiteral("RMS error:"),
                    MeasuredFigure(report_.RmsError, unit));
  SmoothingLabel = figure(
      2, 0, QStringLiteral("SmoothingLabel"), QStringLiteral("Smoothed:"),
      QStringLiteral("ripples shorter than %1 degrees taken out")
          .arg(QString::fromStdString(lw::FormatTrimmed(report_.CutoffDegrees, AnglePlaces))));
  // Grid columns 1 and 3 hold the values; they share the spare width, so the captions stay narrow.
  figures->setColumnStretch(1, 1);
  figures->setColumnStretch(3, 1);
  layout->addLayout(figures);

  auto* buttons = new QHBoxLayout;
  // A gain of 1 takes off the whole smoothed error. Written without a decimal separator, it reads
  // the same whichever separator the system uses.
  GainEdit = new QLineEdit(QStringLiteral("1"), this);
  GainEdit->setObjectName(QStringLiteral("GainEdit"));
  GainEdit->setToolTip(QStringLiteral(
      "The share of the smoothed error the correction takes off: above 0 and at most 1."));
  GainEdit->setMaximumWidth(80);
  auto* gainCaption = new QLabel(QStringLiteral("&Gain:"), this);
  gainCaption->setBuddy(GainEdit);
  CorrectButton = new TButton(QStringLiteral("&Correct"), this);
  CorrectButton->setObjectName(QStringLiteral("CorrectButton"));
  CorrectButton->setToolTip(QStringLiteral(
      "The job ground less the gain times the smoothed error, its design kept; Edit > Undo "
      "takes it back."));
  CloseButton = new TButton(QStringLiteral("Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  buttons->addWidget(gainCaption);
  buttons->addWidget(GainEdit);
  buttons->addWidget(CorrectButton);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);

  connect(CorrectButton, &QPushButton::clicked, this, Guarded(this, &TCompareWindow::CorrectClick));
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  // Enter in the gain field presses the default button, so it closes the window and leaves the job
  // alone; Correct has to be pressed itself.
  CloseButton->setDefault(true);
  resize(OpeningSize);
}

void TCompareWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A later showing keeps the size and place the window has by then.
  if (placed_) return;
  placed_ = true;
  if (const QScreen* screen = this->screen()) PlaceOn(screen->availableGeometry());
}

void TCompareWindow::PlaceOn(QRect usable) {
  // resize() sets the size inside the frame, so what the title bar and borders add is taken off
  // first. With 800 by 500 usable and a frame adding 4 by 34, the window becomes 760 by 466.
  const QSize frame = frameGeometry().size() - size();
  resize(std::min(OpeningSize.width(), usable.width() - frame.width()),
         std::min(OpeningSize.height(), usable.height() - frame.height()));
  // Centring comes after the resize because it depends on the new size.
  CentreFrameOn(*this, usable, usable);
}

void TCompareWindow::CorrectClick() {
  double gain = 1;
  try {
    // Only the reading of the gain is inside the try. A refusal keeps the window open with the
    // text selected, ready to be typed over; what CorrectJob throws is not caught here.
    gain = lw::ReadGain(GainEdit->text().toStdString(), lw::DecimalSeparator());
  } catch (const lw::EJobRefused& refusal) {
    MessageBox(this, QString::fromUtf8(refusal.what()), QStringLiteral("Error"));
    GainEdit->setFocus();
    GainEdit->selectAll();
    return;
  }
  // The new texts are complete before the document is touched, so a failure here leaves the job
  // unchanged and the window open. accept() comes last and lets a caller tell a correction from
  // Close, which rejects.
  const lw::CorrectedJob corrected =
      lw::CorrectJob(*document_.Design(), document_.Correction(), report_, gain);
  document_.Correct(corrected.Texts);
  accept();
}

}  // namespace ui
