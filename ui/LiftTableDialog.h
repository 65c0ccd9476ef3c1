// Import Lift Table: a follower's lift table turned into the 82 station distances, previewed
// with its warnings before anything is filled in. The table is read and converted off the
// window's thread; the last request wins.
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LiftTable.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace ui {

// The lift against the station angle (left, axes in degrees and inches), and the cam outline the
// conversion makes (right, TDC up, at its own scale).
class TLiftPlot : public QWidget {
 public:
  explicit TLiftPlot(QWidget* parent);
  void SetCurves(std::vector<std::pair<double, double>> lift, std::vector<double> radii);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::pair<double, double>> lift_;  // (station degrees, lift)
  std::vector<double> radii_;                    // at the 82 stations
};

class LiftWork;  // the conversions under way, shared with the thread that runs them

class TLiftTableDialog : public QDialog {
 public:
  explicit TLiftTableDialog(QWidget* parent);
  ~TLiftTableDialog() override;
  TLiftTableDialog(const TLiftTableDialog&) = delete;
  TLiftTableDialog& operator=(const TLiftTableDialog&) = delete;

  QLineEdit* FileEdit;
  QPushButton* BrowseButton;
  QLineEdit* BaseEdit;
  QComboBox* FollowerCombo;  // knife, roller, flat face
  QLineEdit* RollerEdit;
  QLineEdit* ShiftEdit;
  QLabel* BusyLabel;  // shown while a conversion runs
  TLiftPlot* Plot;
  QPlainTextEdit* WarningsMemo;
  QDialogButtonBox* Buttons;

  // The 82 distance texts of the last conversion that succeeded for the inputs as they stand;
  // nothing while the inputs are refused or their conversion runs.
  const std::optional<std::array<std::string, lw::StationCount>>& Distances() const {
    return distances_;
  }
  // Whether a conversion of the inputs as they stand is still running.
  bool Busy() const { return busy_; }

 private:
  void Convert();
  void Browse();
  void TakeOutcome();

  std::optional<std::array<std::string, lw::StationCount>> distances_;
  std::shared_ptr<LiftWork> work_;
  QTimer* poll_;
  unsigned long long generation_ = 0;  // of the latest request
  bool busy_ = false;
};

}  // namespace ui
