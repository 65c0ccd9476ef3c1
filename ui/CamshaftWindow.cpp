// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CamshaftWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/Errors.h"
#include "engine/Measured.h"
#include "engine/NumberText.h"
#include "jobfile/JobFile.h"
#include "listing/Job.h"
#include "listing/ProgramSettings.h"
#include "listing/Words.h"
#include "ui/FileDialogs.h"
#include "ui/Platform.h"
#include "ui/ProgramName.h"

namespace ui {
namespace {

// Turns a shaft file into a dialog that lists its lobes, draws them end-on and saves the program
// that grinds them. OpenShaft does the reading and the running of the jobs before a window exists;
// its result is moved into TCamshaftWindow, which keeps it in shaft_ and doesn't change it
// afterwards. The constructor fills the table and the drawing's angles in one pass over the lobes,
// so row and label numbers agree. The program text isn't kept: GenerateClick has ShaftProgram make
// it at each click.
const QSize OpeningSize(760, 480);
constexpr int Margin = 28;  // room around the circle for the labels and the arrow

// The request of the job file at `path`, ground at its own rows, checked at the default tolerance.
lw::Request JobRequest(const std::string& path) {
  const lw::JobFile file = lw::ReadJobFile(path);
  // A job file with no units row is taken in inches. The unit is settled first because
  // ReadSettings needs it further down.
  const lw::LengthUnit unit =
      file.UnitsText ? lw::ReadUnits(*file.UnitsText) : lw::LengthUnit::Inch;
  // Both texts are dereferenced below, so a file lacking either row is refused before any of the
  // request is built.
  if (!file.WheelDiameterText) throw lw::EJobRefused("the job file has no wheel diameter row");
  if (!file.ScaleDownFactorText) throw lw::EJobRefused("the job file has no scale down factor row");
  lw::Request request;
  // A correction is read only beside a design, since reading it needs the design's own rows.
  // Without a design the station distances are the source, and a correction is not looked at.
  if (file.Design) {
    request.Source = *file.Design;
    if (file.Correction) {
      request.Corrected = lw::ReadCorrection(file.Correction->Lines, file.Correction->Count,
                                             lw::DesignRowsOf(*file.Design));
    }
  } else {
    // A station without a distance row goes in as an empty text, so the array keeps one entry for
    // each station, in station order.
    lw::StationTexts texts;
    for (std::size_t k = 0; k < lw::StationCount; ++k)
      texts[k] = file.DistanceTexts[k].value_or("");
    request.Source = texts;
  }
  request.WheelText = *file.WheelDiameterText;
  request.FactorText = *file.ScaleDownFactorText;
  request.Settings = lw::ReadSettings(file.StepText, file.WordText, file.RotationPlacesText,
                                      file.YPlacesText, unit);
  request.Separator = lw::DecimalSeparator();
  return request;
}

std::vector<std::string> ShaftLines(const std::string& path) {
  std::vector<std::string> lines;
  lw::ReadJobLines(
      path, [&lines](std::string_view line) { lines.emplace_back(line); }, "shaft file");
  return lines;
}

// Degrees run anticlockwise from the right. Widget y grows downwards, so the sine is subtracted:
// with centre (100, 100) and radius 50, 90 degrees gives (100, 50), straight up.
QPointF OnCircle(QPointF centre, double radius, double degrees) {
  const double rad = degrees * std::numbers::pi / 180;
  return {centre.x() + radius * std::cos(rad), centre.y() - radius * std::sin(rad)};
}

}  // namespace

OpenedShaft OpenShaft(const std::string& path) {
  OpenedShaft opened;
  opened.Path = path;
  opened.Shaft = lw::ReadShaft(ShaftLines(path), path);
  // Refers to the shaft inside `opened`, so the callback below looks up each job's path in the
  // very shaft that is returned.
  const lw::Shaft& shaft = opened.Shaft;
  opened.Jobs = lw::RunShaftJobs(
      path, shaft, [&shaft](std::size_t job) { return JobRequest(shaft.Jobs[job]); },
      [](lw::LengthUnit unit) {
        lw::ProgramOptions options;
        options.Unit = unit;
        return options;
      });
  // The first job's unit stands for the whole shaft: the table's heading, the verdicts and the
  // program are all written in it.
  opened.Unit = opened.Jobs.front().Made.Unit;
  return opened;
}

// Passes on only each job's turn, in the order of shaft.Jobs; the lobes find their job by its
// index, so that order must not change.
std::string ShaftProgram(const OpenedShaft& shaft) {
  std::vector<lw::JobTurn> turns;
  turns.reserve(shaft.Jobs.size());
  for (const lw::ShaftJob& job : shaft.Jobs) turns.push_back(job.Turn);
  return lw::CamshaftProgram(shaft.Path, shaft.Shaft, turns, shaft.Unit);
}

TShaftDrawing::TShaftDrawing(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 160);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TShaftDrawing::SetIndices(std::vector<double> indices) {
  indices_ = std::move(indices);
  update();
}

QPointF TShaftDrawing::Centre() const {
  return {width() / 2.0, height() / 2.0};
}

// Half the shorter side less the margin: at the minimum size of 160 by 160 that is 80 - 28 = 52.
// The floor of 10 keeps the radius positive in a very small widget.
double TShaftDrawing::Radius() const {
  return std::max(10.0, std::min(width(), height()) / 2.0 - Margin);
}

// Throws std::out_of_range for a lobe beyond the angles last given to SetIndices.
QPointF TShaftDrawing::NoseEnd(std::size_t lobe) const {
  return OnCircle(Centre(), Radius(), indices_.at(lobe));
}

void TShaftDrawing::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().base());
  const QColor ink = palette().text().color();
  const QPointF centre = Centre();
  const double radius = Radius();
  painter.setPen(QPen(ink, 1));
  painter.drawEllipse(centre, radius, radius);
  // The shaft's zero: a tick outside the circle and its label.
  painter.drawLine(OnCircle(centre, radius, 0), OnCircle(centre, radius + 8, 0));
  painter.drawText(QRectF(OnCircle(centre, radius + 10, 0) - QPointF(0, 8), QSizeF(Margin, 16)),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0°"));
  // The direction the index angles run: an arc inside the circle with its head.
  const double arc = radius * 0.35;
  // Qt counts arc angles in sixteenths of a degree, hence the factor 16: the arc starts at 20
  // degrees and spans 60, ending at 80, where the arrow's tip is put.
  painter.drawArc(QRectF(centre.x() - arc, centre.y() - arc, 2 * arc, 2 * arc), 20 * 16, 60 * 16);
  const QPointF head = OnCircle(centre, arc, 80);
  const QPointF back = OnCircle(centre, arc, 68);
  // The arrow's axis, from 68 to 80 degrees on the arc. Swapping its coordinates and negating one
  // turns it a quarter turn; half of that to either side makes the head's base as wide as the head
  // is long.
  const QPointF side = (head - back);
  QPainterPath arrow;
  arrow.moveTo(head);
  arrow.lineTo(back + QPointF(-side.y(), side.x()) * 0.5);
  arrow.lineTo(back + QPointF(side.y(), -side.x()) * 0.5);
  arrow.closeSubpath();
  painter.fillPath(arrow, ink);
  // Each lobe's nose: a line from the centre, labelled with its row of the table.
  painter.setPen(QPen(palette().highlight().color(), 2));
  for (std::size_t lobe = 0; lobe < indices_.size(); ++lobe) {
    painter.drawLine(centre, NoseEnd(lobe));
    // The label's box is 24 wide and centred 14 pixels outside the circle, so sideways it reaches
    // 14 + 12 = 26 pixels, just inside Margin.
    const QPointF label = OnCircle(centre, radius + 14, indices_[lobe]);
    painter.drawText(QRectF(label - QPointF(12, 8), QSizeF(24, 16)), Qt::AlignCenter,
                     QString::number(lobe + 1));
  }
}

TCamshaftWindow::TCamshaftWindow(QWidget* parent, OpenedShaft shaft)
    : QDialog(parent), shaft_(std::move(shaft)) {
  setObjectName(QStringLiteral("CamshaftWindow"));
  setWindowTitle(ProgramTitle() +
                 QStringLiteral(" Camshaft - %1")
                     .arg(QFileInfo(QFile::decodeName(shaft_.Path.c_str())).fileName()));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  LobeTable = new QTableWidget(static_cast<int>(shaft_.Shaft.Lobes.size()), 4, this);
  LobeTable->setObjectName(QStringLiteral("LobeTable"));
  const QString unit = QString::fromLatin1(lw::UnitName(shaft_.Unit).data());
  LobeTable->setHorizontalHeaderLabels({QStringLiteral("Position (%1)").arg(unit),
                                        QStringLiteral("Index (deg)"), QStringLiteral("Job"),
                                        QStringLiteral("Check")});
  LobeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LobeTable->horizontalHeader()->setStretchLastSection(true);
  std::vector<double> indices;
  for (std::size_t row = 0; row < shaft_.Shaft.Lobes.size(); ++row) {
    const lw::ShaftLobe& lobe = shaft_.Shaft.Lobes[row];
    const int r = static_cast<int>(row);
    std::string position = lobe.Position;
    // The position stays the text that was read, with just its point exchanged for the program's
    // decimal separator, so no digit is rounded or lost.
    std::replace(position.begin(), position.end(), '.', lw::DecimalSeparator());
    LobeTable->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(position)));
    LobeTable->setItem(
        r, 1, new QTableWidgetItem(QString::fromStdString(lw::FormatTrimmed(lobe.Index, 6))));
    LobeTable->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(lobe.JobName)));
    // Lobes may share a job, so the verdict is found through the lobe's job index and not its row:
    // two lobes of one job show the same verdict.
    LobeTable->setItem(r, 3,
                       new QTableWidgetItem(QString::fromStdString(
                           lw::VerdictLine(shaft_.Jobs.at(lobe.Job).Made.Check, shaft_.Unit))));
    indices.push_back(lobe.Index);
  }
  LobeTable->resizeColumnsToContents();
  Drawing = new TShaftDrawing(this);
  Drawing->setObjectName(QStringLiteral("ShaftDrawing"));
  Drawing->SetIndices(std::move(indices));
  body->addWidget(LobeTable, 3);
  body->addWidget(Drawing, 2);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  GenerateButton = new TButton(QStringLiteral("&Generate..."), this);
  GenerateButton->setObjectName(QStringLiteral("GenerateButton"));
  CloseButton = new TButton(QStringLiteral("Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  buttons->addWidget(GenerateButton);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);
  connect(GenerateButton, &QPushButton::clicked, this,
          Guarded(this, &TCamshaftWindow::GenerateClick));
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  // Enter closes the window unless another button has the focus, so a program isn't generated by a
  // stray key.
  CloseButton->setDefault(true);
  resize(OpeningSize);
}

void TCamshaftWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placed at the first showing only; a later one keeps the size and position the user has given
  // the window.
  if (placed_) return;
  placed_ = true;
  if (const QScreen* screen = this->screen()) PlaceOn(screen->availableGeometry());
}

void TCamshaftWindow::PlaceOn(QRect usable) {
  // What the title bar and borders add to the contents. It is taken off the usable size, so the
  // whole frame fits: with 450 pixels of height and a frame of 30, the contents get 420 rather
  // than 480.
  const QSize frame = frameGeometry().size() - size();
  resize(std::min(OpeningSize.width(), usable.width() - frame.width()),
         std::min(OpeningSize.height(), usable.height() - frame.height()));
  CentreFrameOn(*this, usable, usable);
}

void TCamshaftWindow::GenerateClick() {
  std::string program;
  try {
    // The program is made before a path is asked for, so a refusal shows its message without the
    // user having chosen a file for nothing.
    program = ShaftProgram(shaft_);
  } catch (const std::exception& refusal) {
    MessageBox(this, QString::fromUtf8(refusal.what()), QStringLiteral("Error"));
    return;
  }
  const QString shaftPath = QFile::decodeName(shaft_.Path.c_str());
  const std::optional<QString> path =
      AskSavePath(this, QStringLiteral("Save Camshaft Program"), QString::fromLatin1(GcodeFilter),
                  QStringLiteral("ngc"), ProposedName(shaftPath, QStringLiteral("ngc")));
  // No path means the user cancelled; nothing is written and nothing is said.
  if (!path) return;
  if (const std::optional<QString> failure =
          WriteFileWhole(*path, QByteArray::fromStdString(program))) {
    MessageBox(this, *failure, QStringLiteral("Error"));
  }
}

}  // namespace ui
