// The ground-profile check in a window of its own: the deviation of every outline point against
// its station angle with the tolerance band, and the report as text to copy.
#pragma once

#include <QDialog>
#include <QWidget>

#include "GroundCheck.h"

class QPlainTextEdit;

namespace ui {

// The plot: station angle 0 to 360 across, deviation up (metal left) and down (overcut), the
// tolerance band shaded; points the wheel never reaches marked along the top.
class TDeviationPlot : public QWidget {
 public:
  explicit TDeviationPlot(QWidget* parent);
  void SetReport(const lw::CheckReport& report);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  lw::CheckReport report_;
};

class TCheckForm : public QDialog {
 public:
  explicit TCheckForm(QWidget* parent);
  // Shows the report of one request and its verdict line.
  void SetReport(const lw::CheckReport& report, const QString& verdict);

  TDeviationPlot* Plot;
  QPlainTextEdit* ReportMemo;  // the verdict, the figures and the JSON, to copy
};

}  // namespace ui
