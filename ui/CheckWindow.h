// SPDX-License-Identifier: GPL-3.0-or-later
// The ground-profile check in a window of its own, as a machinist reads it: the deviation of
// every outline point against its station angle, with named axes, the tolerance band and a key,
// and a report in words that says what is wrong and what can be done; Copy, Copy JSON, Close.
#pragma once

#include <QDialog>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Units.h"
#include "ui/FollowerPlot.h"

class QPlainTextEdit;
class QPushButton;

namespace ui {

// A station angle as the check's texts write it: whole where it is whole ("60"), else to a
// tenth ("57.5").
QString StationDegreesText(double degrees);

// The station angles a plot `width` pixels wide labels in `metrics`' font: round numbers (a step
// of 1, 2 or 5 × 10^k degrees, as many as fit) from 0 to 360, both ends among them.
std::vector<double> AngleTicks(double width, const QFontMetrics& metrics);

// The report in words: the largest figures, and each hollow tighter than the wheel with its
// radius, the wheel's radius and what can be done (the job's wheels are 4 to 6 in across);
// `report` and `wheelRadius` in inches, the texts in `unit`.
QString CheckReportText(const lw::CheckReport& report, double wheelRadius,
                        lw::LengthUnit unit = lw::LengthUnit::Inch);

// The plot: station angle 0 to 360 across, deviation up (metal left) and down (overcut) with room
// above and below the extremes, the zero line, the tolerance band; points the wheel never
// reaches marked along the top; a key to the band and the colours. The figures in `unit`.
class TDeviationPlot : public QWidget {
 public:
  explicit TDeviationPlot(QWidget* parent);
  void SetReport(const lw::CheckReport& report, lw::LengthUnit unit = lw::LengthUnit::Inch);
  // The rectangle the points are drawn in, and where a point lands in it (`deviation` in inches,
  // as the report holds it).
  QRectF PlotArea() const;
  QPointF Place(double stationDegrees, double deviation) const;
  // The texts drawn: the deviation axis's caption and figures (top to bottom), the band's key.
  QString DeviationCaption() const;
  QStringList DeviationFigures() const;
  QString BandCaption() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double Extent() const;  // the deviation at the top edge (and, below zero, the bottom edge)

  lw::CheckReport report_;
  lw::LengthUnit unit_ = lw::LengthUnit::Inch;
};

class TCheckForm : public QDialog {
 public:
  explicit TCheckForm(QWidget* parent);
  // Shows the report of one request, with the wheel radius its hollows are compared with (both in
  // inches), told in the job's `unit`; the follower's part is hidden until SetFollower.
  void SetReport(const lw::CheckReport& report, double wheelRadius,
                 lw::LengthUnit unit = lw::LengthUnit::Inch);
  // For a lift table design: what its follower will see, drawn under the deviations against the
  // same station angle (the table's angle + `shiftDegrees`) and told in the report (in the
  // report's unit); or, when it could not be worked out, why (`failure`, in
  // the report only).
  void SetFollower(const lw::KinematicsReport& report, double shiftDegrees = 0);
  void SetFollowerFailure(const QString& failure);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TDeviationPlot* Plot;
  TFollowerPlot* FollowerPlot;  // hidden but for a lift table design
  QPlainTextEdit* ReportMemo;   // the report in words
  QPushButton* CopyButton;      // copies the report in words
  QPushButton* CopyJsonButton;  // copies the report as the companion's --check writes it
  QPushButton* CloseButton;

  void ShowTexts();

  QString checkText_;
  QString followerText_;
  QString json_;
};

}  // namespace ui
