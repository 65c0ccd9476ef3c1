// SPDX-License-Identifier: GPL-3.0-or-later
// The Compare Measured Lift window: a checker's table laid over a design job's design, drawn
// against the table angle (the aligned measurement over the design above, the error and the
// smoothed error below, on one angle axis), the alignment and the figures, and Correct, which
// makes the job ground less the smoothed error times the gain, as one undoable step.
#pragma once

#include <QDialog>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "engine/Measured.h"
#include "ui/PlotPanel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

inline constexpr const char* MeasuredFilter = "Measured tables (*.txt *.tsv *.csv);;All files (*)";

class JobDocument;
class TButton;

// The two panels of a measurement: the design and the aligned measurement (lift, or radius) above,
// the error and the smoothed error below, both across the table angle from 0 to 360 degrees.
class TComparePlot : public QWidget {
 public:
  explicit TComparePlot(QWidget* parent);
  // `what` names the value ("lift" or "radius").
  void SetReport(const lw::MeasuredReport& report, const QString& what);

  // The panels' frames and contents: their angle axes are one axis.
  QRectF ValueArea() const;
  QRectF ErrorArea() const;
  const PlotPanel& ValuePanel() const { return value_; }
  const PlotPanel& ErrorPanel() const { return error_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlotPanel value_;
  PlotPanel error_;
};

// A figure of the window in the report's unit: 6 decimals in inches, 4 in millimetres.
QString MeasuredFigure(double value, lw::LengthUnit unit);

class TCompareWindow : public QDialog {
 public:
  // The window of `report`, the measurement of the file `measuredName` laid over the design of
  // `document`, which Correct corrects (the document must hold a design and outlive the window).
  TCompareWindow(QWidget* parent, JobDocument& document, lw::MeasuredReport report,
                 const QString& measuredName);

  // Sizes the window to fit `usable` (the screen less its panels), no larger than it opens, and
  // centres it there, its title bar inside. Done at the first showing on the window's screen.
  void PlaceOn(QRect usable);

  // Correct: the gain read (a bad one refused in a box naming it, the job left as it was), the
  // job corrected by the measurement (lw::CorrectJob) as one step; the window then closes.
  void CorrectClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  JobDocument& document_;
  lw::MeasuredReport report_;
  bool placed_ = false;

  // Controls, owned by the window; tests find them by their objectNames.
  TComparePlot* Plot;
  QLabel* ZeroLabel;      // the table angle of the checker's angle 0
  QLabel* OffsetLabel;    // the checker's lift (or radius) at the design's zero
  QLabel* MaxErrorLabel;  // the largest error and its table angle
  QLabel* RmsLabel;
  QLabel* SmoothingLabel;
  QLineEdit* GainEdit;
  QPushButton* CorrectButton;
  QPushButton* CloseButton;
};

}  // namespace ui
