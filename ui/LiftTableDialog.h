// SPDX-License-Identifier: GPL-3.0-or-later
// Import Lift Table: a follower's lift table kept as the design (the default) or turned into the
// 82 station distances, previewed with its warnings before anything is filled in. The table is read
// and converted off the window's thread; the last request wins.
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/LiftTable.h"
#include "engine/Outline.h"
#include "engine/Units.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace ui {

// The lift against the station angle (left, axes in degrees and the job's unit), and the cam
// outline the conversion makes (right, TDC up, at its own scale).
class TLiftPlot : public QWidget {
 public:
  TLiftPlot(QWidget* parent, lw::LengthUnit unit);
  void SetCurves(std::vector<std::pair<double, double>> lift, std::vector<double> radii);
  // The lift axis's unit caption, "(in)" or "(mm)", as drawn.
  QString UnitCaption() const;
  // The caption drawn under the outline ("outline, largest radius 1.234 in"); empty without one.
  QString OutlineCaption() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::pair<double, double>> lift_;  // (station degrees, lift)
  std::vector<double> radii_;                    // at the 82 stations
  lw::LengthUnit unit_;
};

class LiftWork;  // the conversions under way, shared with the thread that runs them

// The table, base circle and roller are read in `unit` (the job's), the radii made are in it, and
// the captions, warnings and refusals name it.
class TLiftTableDialog : public QDialog {
 public:
  explicit TLiftTableDialog(QWidget* parent, lw::LengthUnit unit = lw::LengthUnit::Inch);
  ~TLiftTableDialog() override;
  TLiftTableDialog(const TLiftTableDialog&) = delete;
  TLiftTableDialog& operator=(const TLiftTableDialog&) = delete;

  // The lift table's file as typed or browsed to.
  QString FilePath() const;
  // The follower chosen in FollowerCombo.
  lw::FollowerKind SelectedFollower() const;
  // Whether the user chose to keep the table as the design.
  bool KeepDesign() const;
  // The design's texts as the fields give them: the follower as FollowerText writes it, the
  // base circle radius and the shift; its lines are the file's (FileEdit).
  lw::DesignTexts DesignTexts() const;

  // The 82 distance texts of the last conversion that succeeded for the inputs as they stand;
  // nothing while the inputs are refused or their conversion runs.
  const std::optional<std::array<std::string, lw::StationCount>>& Distances() const {
    return distances_;
  }
  // Whether a conversion of the inputs as they stand is still running.
  bool Busy() const { return busy_; }

 private:
  QLineEdit* FileEdit;
  QPushButton* BrowseButton;
  QLineEdit* BaseEdit;
  QComboBox* FollowerCombo;  // the followers' captions, each with its kind as its data
  QLineEdit* RollerEdit;
  QLineEdit* ShiftEdit;
  QLabel* BusyLabel;  // shown while a conversion runs
  TLiftPlot* Plot;
  QPlainTextEdit* WarningsMemo;
  QRadioButton* DesignRadio;    // keep the table as the design: the job grinds its envelope
  QRadioButton* StationsRadio;  // fill the 82 station fields with its radii, as ever
  QDialogButtonBox* Buttons;

  void Convert();
  void Browse();
  void TakeOutcome();
  // The conversion's warnings; how far the 82-station outline strays only while the stations
  // are chosen, since a design grinds the enveloped surface itself.
  void ShowWarnings();

  std::optional<std::array<std::string, lw::StationCount>> distances_;
  QStringList warnings_;
  QString stationWarning_;
  std::shared_ptr<LiftWork> work_;
  QTimer* poll_;
  unsigned long long generation_ = 0;  // of the latest request
  bool busy_ = false;
  lw::LengthUnit unit_;
};

}  // namespace ui
