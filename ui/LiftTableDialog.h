// Import Lift Table: a follower's lift table turned into the 82 station distances, previewed
// with its warnings before anything is filled in.
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "LiftTable.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

// The lift against the station angle, and the cam outline the conversion makes.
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

class TLiftTableDialog : public QDialog {
 public:
  explicit TLiftTableDialog(QWidget* parent);

  QLineEdit* FileEdit;
  QPushButton* BrowseButton;
  QLineEdit* BaseEdit;
  QComboBox* FollowerCombo;  // knife, roller, flat face
  QLineEdit* RollerEdit;
  QLineEdit* ShiftEdit;
  TLiftPlot* Plot;
  QPlainTextEdit* WarningsMemo;
  QDialogButtonBox* Buttons;

  // The 82 distance texts of the last conversion that succeeded; nothing while the inputs are
  // refused.
  const std::optional<std::array<std::string, lw::StationCount>>& Distances() const {
    return distances_;
  }

 private:
  void Convert();
  void Browse();

  std::optional<std::array<std::string, lw::StationCount>> distances_;
};

}  // namespace ui
