// SPDX-License-Identifier: GPL-3.0-or-later
// What a lift table's follower will see on the ground cam, drawn against the station angle: the
// lift error (as ground and of the design itself, against the table) above, the acceleration
// (of the design and as ground) below, each with named axes, units (the report's), a zero line and
// a key.
#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include "engine/Kinematics.h"

namespace ui {

class TFollowerPlot : public QWidget {
 public:
  explicit TFollowerPlot(QWidget* parent);
  // `shiftDegrees` is added to the table's angles to give the station angle the plot is drawn
  // against, as the Check window's deviation plot is.
  void SetReport(const lw::KinematicsReport& report, double shiftDegrees = 0);

  // The two panels' frames, and where a row's value lands in each.
  QRectF ErrorArea() const;
  QRectF AccelerationArea() const;
  QPointF PlaceError(double tableDegrees, double lift) const;
  QPointF PlaceAcceleration(double tableDegrees, double liftPerDegree2) const;
  // The panels' axis captions, in the report's unit: "lift error (in)", "acceleration (in/deg²)".
  QString ErrorCaption() const;
  QString AccelerationCaption() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The first row's table angle.
  double FirstDegrees() const;
  double X(const QRectF& area, double tableDegrees) const;
  double StationDegrees(double tableDegrees) const;  // in [0, 360)
  double ErrorExtent() const;  // the error at the top edge (and, below zero, the bottom edge)
  // The acceleration at the bottom and top edges.
  std::pair<double, double> AccelerationRange() const;

  lw::KinematicsReport report_;
  double shift_ = 0;
};

// The follower's figures in words, for the Check window's report: the largest lift error against
// the table and the grinding's part of it, and the acceleration's largest difference.
QString FollowerReportText(const lw::KinematicsReport& report);

}  // namespace ui
