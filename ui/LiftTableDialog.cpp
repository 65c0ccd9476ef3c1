#include "LiftTableDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "FileDialogs.h"
#include "Geometry.h"
#include "JobFile.h"
#include "Platform.h"
#include "Stations.h"

namespace ui {
namespace {

constexpr QSize PlotSize{520, 200};
constexpr int Margin = 8;

}  // namespace

TLiftPlot::TLiftPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LiftPlot"));
  setMinimumSize(PlotSize);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void TLiftPlot::SetCurves(std::vector<std::pair<double, double>> lift, std::vector<double> radii) {
  lift_ = std::move(lift);
  radii_ = std::move(radii);
  update();
}

void TLiftPlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Left: the lift against the station angle; right: the outline, TDC up.
  const QRect whole = rect().adjusted(Margin, Margin, -Margin, -Margin);
  const QRect left(whole.topLeft(), QSize(whole.width() - whole.height() - Margin, whole.height()));
  const QRect right(QPoint(whole.right() - whole.height(), whole.top()),
                    QSize(whole.height(), whole.height()));
  painter.setPen(Qt::gray);
  painter.drawRect(left);
  painter.drawRect(right);
  if (!lift_.empty()) {
    double top = 0;
    for (const auto& [angle, lift] : lift_) top = std::max(top, std::fabs(lift));
    if (top == 0) top = 1;
    QPolygonF curve;
    for (const auto& [angle, lift] : lift_) {
      curve << QPointF(left.left() + angle / lw::DegreesPerTurn * left.width(),
                       left.bottom() - lift / top * (left.height() - 1));
    }
    painter.setPen(Qt::darkBlue);
    painter.drawPolyline(curve);
  }
  if (!radii_.empty()) {
    const double largest = *std::max_element(radii_.begin(), radii_.end());
    if (largest > 0) {
      const double scale = (right.width() / 2.0 - 2) / largest;
      QPolygonF outline;
      for (std::size_t k = 0; k < radii_.size(); ++k) {
        const lw::ProfilePoint p = lw::StationPoint(lw::StationTable::Angles()[k], radii_[k]);
        outline << QPointF(right.center().x() + p.x * scale, right.center().y() - p.y * scale);
      }
      painter.setPen(Qt::black);
      painter.drawPolygon(outline);
    }
  }
}

TLiftTableDialog::TLiftTableDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LiftTableDialog"));
  setWindowTitle(QStringLiteral("Import Lift Table"));
  setFont(WindowFont());
  FileEdit = new QLineEdit(this);
  FileEdit->setObjectName(QStringLiteral("FileEdit"));
  BrowseButton = new QPushButton(QStringLiteral("Browse..."), this);
  BrowseButton->setAutoDefault(false);
  BaseEdit = new QLineEdit(this);
  BaseEdit->setObjectName(QStringLiteral("BaseEdit"));
  FollowerCombo = new QComboBox(this);
  FollowerCombo->setObjectName(QStringLiteral("FollowerCombo"));
  FollowerCombo->addItems({QStringLiteral("Knife edge (a point)"), QStringLiteral("Roller"),
                           QStringLiteral("Flat face")});
  RollerEdit = new QLineEdit(this);
  RollerEdit->setObjectName(QStringLiteral("RollerEdit"));
  ShiftEdit = new QLineEdit(QStringLiteral("0"), this);
  ShiftEdit->setObjectName(QStringLiteral("ShiftEdit"));
  Plot = new TLiftPlot(this);
  WarningsMemo = new QPlainTextEdit(this);
  WarningsMemo->setObjectName(QStringLiteral("WarningsMemo"));
  WarningsMemo->setReadOnly(true);
  WarningsMemo->setMaximumHeight(90);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* file = new QHBoxLayout;
  file->addWidget(FileEdit, 1);
  file->addWidget(BrowseButton);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Lift table (angle, tab, lift in inches):"), file);
  form->addRow(QStringLiteral("Base circle radius (inches):"), BaseEdit);
  form->addRow(QStringLiteral("Follower:"), FollowerCombo);
  form->addRow(QStringLiteral("Roller radius (inches):"), RollerEdit);
  form->addRow(QStringLiteral("Shift (degrees added to the table's angles):"), ShiftEdit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Plot, 1);
  layout->addWidget(WarningsMemo);
  layout->addWidget(Buttons);

  for (QLineEdit* edit : {FileEdit, BaseEdit, RollerEdit, ShiftEdit}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { Convert(); }); });
  }
  connect(FollowerCombo, &QComboBox::currentIndexChanged, this,
          [this] { RunGuarded([this] { Convert(); }); });
  connect(BrowseButton, &QPushButton::clicked, this, Guarded(this, &TLiftTableDialog::Browse));
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Convert();
}

void TLiftTableDialog::Browse() {
  if (const auto path =
          AskOpenPath(this, QStringLiteral("Open Lift Table"), QString::fromLatin1(LiftFilter))) {
    FileEdit->setText(*path);
  }
}

void TLiftTableDialog::Convert() {
  const bool roller = FollowerCombo->currentIndex() == 1;
  RollerEdit->setEnabled(roller);
  distances_.reset();
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
  if (FileEdit->text().isEmpty() || BaseEdit->text().isEmpty()) {
    WarningsMemo->setPlainText(QStringLiteral("Choose a lift table and give the base circle."));
    Plot->SetCurves({}, {});
    return;
  }
  try {
    const lw::LiftTable table =
        lw::ReadLiftTableFile(QFile::encodeName(FileEdit->text()).toStdString());
    const double base =
        lw::ReadLiftValue(BaseEdit->text().toStdString(), "base circle radius", false);
    const double shift = lw::ReadLiftValue(ShiftEdit->text().toStdString(), "shift", true);
    lw::Follower follower{lw::FollowerKind::Knife, 0};
    if (roller) {
      follower = {lw::FollowerKind::Roller,
                  lw::ReadLiftValue(RollerEdit->text().toStdString(), "roller radius", false)};
    } else if (FollowerCombo->currentIndex() == 2) {
      follower.Kind = lw::FollowerKind::Flat;
    }
    const lw::LiftConversion conversion = lw::StationRadii(table, follower, base, shift);
    std::vector<std::pair<double, double>> lift;
    for (const lw::LiftRow& row : table.Rows) {
      lift.emplace_back(lw::WrapDegrees(row.Angle + std::fmod(shift, lw::DegreesPerTurn)),
                        row.Lift);
    }
    std::sort(lift.begin(), lift.end());
    Plot->SetCurves(std::move(lift),
                    std::vector<double>(conversion.Radii.begin(), conversion.Radii.end()));
    QStringList warnings;
    for (const std::string& warning : conversion.Warnings) {
      warnings << QString::fromStdString(warning);
    }
    WarningsMemo->setPlainText(warnings.join(QLatin1Char('\n')));
    distances_ = conversion.DistanceTexts;
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
  } catch (const std::exception& error) {
    WarningsMemo->setPlainText(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
    Plot->SetCurves({}, {});
  }
}

}  // namespace ui
