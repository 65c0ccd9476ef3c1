// SPDX-License-Identifier: GPL-3.0-or-later
// Program Settings: the sweep's step, the rotation word and the decimals of a job's program, and
// the fit of the program to a tolerance with the figures it reached.
#pragma once

#include <QDialog>

#include <functional>

#include "listing/Fit.h"
#include "listing/ProgramSettings.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ui {

class TProgramSettingsDialog : public QDialog {
 public:
  // Makes the job's outline and fits its program to `tolerance` from `start`; throws EJobRefused
  // with the reason shown to the user.
  using FitJob = std::function<lw::Fit(double tolerance, const lw::ProgramSettings& start)>;
  TProgramSettingsDialog(QWidget* parent, const lw::ProgramSettings& settings, FitJob fit);

  // The settings the dialog was accepted with (the ones it opened with until then).
  const lw::ProgramSettings& Settings() const { return settings_; }

  void accept() override;

 protected:
  // Return in the tolerance field fits rather than closing the dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* StepEdit;
  QComboBox* WordCombo;  // Z, A
  QSpinBox* RotationPlacesSpin;
  QSpinBox* YPlacesSpin;
  QLineEdit* ToleranceEdit;
  QPushButton* FitButton;
  QLabel* FitLabel;  // what the last fit chose and reached, or why it was refused
  QPushButton* DefaultsButton;
  QDialogButtonBox* Buttons;

  // The settings the controls show; throws EJobRefused naming the step.
  lw::ProgramSettings Shown() const;
  void Show(const lw::ProgramSettings& settings);
  void Fit();

  lw::ProgramSettings settings_;
  FitJob fit_;
};

}  // namespace ui
