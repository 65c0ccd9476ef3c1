// The main window: the job's fields, the pasted-distance loader and the generate command.
#pragma once

#include <QWidget>

#include <array>
#include <optional>

#include "Platform.h"
#include "Profile.h"
#include "Stations.h"
#include "Sweep.h"

class QLabel;
class QProgressBar;
class QScrollArea;

namespace ui {

class TResultForm;

class TForm1 : public QWidget {
 public:
  TForm1();
  // The results window the generate command fills and shows; it must outlive this window's use.
  void AttachResultForm(TResultForm& resultForm) { resultForm_ = &resultForm; }

  // Controls, owned by the window.
  QScrollArea* ScrollBox;
  TLabeledEdit* WheelDiameterEdit;
  TLabeledEdit* ScaleDownFactorEdit;
  QLabel* DegreeInstructionLabel;
  std::array<TLabeledEdit*, lw::StationCount> StationEdits{};  // Degree0Edit … Degree358Edit
  QLabel* Label1;                                              // the caption over the paste box
  TPasteMemo* CopyMemo;
  TButton* LoadDistancesButton;
  QLabel* VersionLabel;
  QLabel* LoadNoteLabel;  // under "Load Distances": says when a press found nothing to load
  TButton* ProcessButton;
  QProgressBar* ProgressBar;

  // What the generate command and the results window share.
  std::optional<lw::CamProfile> CamProfile;  // from the last request that passed validation
  bool ActivatedOnce = false;
  std::optional<SortedStringList<TLabeledEdit*>> StationIndex;  // built at the first activation
  int DiagramStep = 0;
  lw::SweepTable SweepTable;  // filled from a sweep until the results window closes

  // Event handlers; the window runs each of them guarded.
  void FormActivate();
  void FormClose();
  void LoadDistancesButtonClick();
  void ProcessButtonClick();

  // True from the start of a sweep until its results window has closed and the sweep is released.
  bool RequestRunning() const { return requestRunning_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class Request;
  struct RequestAbandoned {};

  lw::CamJob CollectJob() const;
  // Scrolls a station or parameter field that takes the focus fully into view.
  void FocusChanged(QWidget* old, QWidget* now);

  TResultForm* resultForm_ = nullptr;
  bool requestRunning_ = false;
  bool closePending_ = false;
  bool placed_ = false;
};

}  // namespace ui
