#include "CheckWindow.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Geometry.h"
#include "NumberText.h"
#include "Platform.h"

namespace ui {
namespace {

constexpr QSize PlotSize{600, 260};
constexpr int Margin = 36;  // room for the axis captions
constexpr int DotSize = 2;

}  // namespace

TDeviationPlot::TDeviationPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DeviationPlot"));
  setMinimumSize(PlotSize);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void TDeviationPlot::SetReport(const lw::CheckReport& report) {
  report_ = report;
  update();
}

void TDeviationPlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect area = rect().adjusted(Margin, Margin / 2, -Margin / 2, -Margin);
  // The scale holds every deviation and twice the band.
  double extent = 2 * report_.Tolerance;
  for (const lw::PointDeviation& point : report_.Points) {
    if (point.Ground) extent = std::max(extent, std::fabs(point.Deviation));
  }
  auto x = [&](double degrees) {
    return area.left() + degrees / lw::DegreesPerTurn * area.width();
  };
  auto y = [&](double deviation) {
    return area.center().y() - deviation / extent * (area.height() / 2.0);
  };
  painter.fillRect(QRectF(QPointF(area.left(), y(report_.Tolerance)),
                          QPointF(area.right(), y(-report_.Tolerance))),
                   QColor(220, 240, 220));
  painter.setPen(Qt::gray);
  painter.drawRect(area);
  painter.drawLine(QPointF(area.left(), y(0)), QPointF(area.right(), y(0)));
  for (int degrees = 0; degrees <= 360; degrees += 45) {
    painter.drawText(QPointF(x(degrees) - 8, area.bottom() + 14), QString::number(degrees));
  }
  painter.drawText(QPointF(2, area.top() + 10),
                   QString::fromStdString(lw::FormatFixed(extent, lw::ListingPlaces)));
  painter.drawText(QPointF(2, area.bottom()),
                   QString::fromStdString(lw::FormatFixed(-extent, lw::ListingPlaces)));
  painter.drawText(QPointF(area.center().x() - 60, area.bottom() + 28),
                   QStringLiteral("station angle (Degrees)"));
  for (const lw::PointDeviation& point : report_.Points) {
    const bool outside = !point.Ground || std::fabs(point.Deviation) > report_.Tolerance;
    painter.setPen(outside ? Qt::red : Qt::black);
    const double row = point.Ground ? y(point.Deviation) : area.top() + 2;
    painter.drawRect(QRectF(x(point.StationDegrees), row, DotSize, DotSize));
  }
}

TCheckForm::TCheckForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CheckForm"));
  setWindowTitle(QStringLiteral("Marvok Lobewright Ground Check"));
  setFont(WindowFont());
  auto* layout = new QVBoxLayout(this);
  Plot = new TDeviationPlot(this);
  ReportMemo = new QPlainTextEdit(this);
  ReportMemo->setObjectName(QStringLiteral("ReportMemo"));
  ReportMemo->setReadOnly(true);
  layout->addWidget(Plot, 1);
  layout->addWidget(ReportMemo);
}

void TCheckForm::SetReport(const lw::CheckReport& report, const QString& verdict) {
  Plot->SetReport(report);
  ReportMemo->setPlainText(verdict + QStringLiteral("\n\n") +
                           QString::fromStdString(lw::CheckJson(report)));
}

}  // namespace ui
