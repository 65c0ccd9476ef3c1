// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "ui/Platform.h"

namespace ui {
namespace {

constexpr int MetricTolerancePlaces = 4;  // 0.0127 mm, the inch default's every digit

constexpr int FitLabelWidth = 360;

QSpinBox* PlacesSpin(QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  // The range also binds what is typed, so Shown can take the value without a check of its own.
  spin->setRange(0, lw::MaxPlaces);
  return spin;
}

}  // namespace

// The dialog works on a copy of the settings, which changes only when OK is accepted. The job's
// unit comes in with them and cannot be changed here; it decides how the tolerance is shown and
// read.
TProgramSettingsDialog::TProgramSettingsDialog(QWidget* parent, const lw::ProgramSettings& settings,
                                               FitJob fit)
    : QDialog(parent),
      StepEdit(new QLineEdit(this)),
      WordCombo(new QComboBox(this)),
      RotationPlacesSpin(PlacesSpin(this)),
      YPlacesSpin(PlacesSpin(this)),
      ToleranceEdit(new QLineEdit(this)),
      FitButton(new QPushButton(QStringLiteral("&Fit"), this)),
      FitLabel(new QLabel(this)),
      DefaultsButton(new QPushButton(QStringLiteral("&Defaults"), this)),
      Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      settings_(settings),
      fit_(std::move(fit)) {
  setObjectName(QStringLiteral("ProgramSettingsDialog"));
  setWindowTitle(QStringLiteral("Program Settings"));
  setFont(WindowFont());
  StepEdit->setObjectName(QStringLiteral("StepEdit"));
  WordCombo->setObjectName(QStringLiteral("WordCombo"));
  // The order of the two rows is fixed by Show and Shown, which take row 0 as Z and row 1 as A.
  WordCombo->addItem(QStringLiteral("Z (0.2 per turn)"));
  WordCombo->addItem(QStringLiteral("A (degrees, 0 to 360)"));
  RotationPlacesSpin->setObjectName(QStringLiteral("RotationPlacesSpin"));
  YPlacesSpin->setObjectName(QStringLiteral("YPlacesSpin"));
  ToleranceEdit->setObjectName(QStringLiteral("ToleranceEdit"));
  // Typed in the job's unit; the check takes inches.
  const bool metric = settings.Unit == lw::LengthUnit::Millimetre;
  // The default is held in inches and converted for display. In millimetres it needs its own
  // number of decimals: 0.0005 inch is 0.0127 mm.
  ToleranceEdit->setText(
      QString::fromStdString(lw::FormatFixed(lw::FromInches(lw::DefaultTolerance, settings.Unit),
                                             metric ? MetricTolerancePlaces : lw::ListingPlaces)));
  FitButton->setObjectName(QStringLiteral("FitButton"));
  FitButton->setToolTip(
      QStringLiteral("Choose the coarsest step whose program keeps within the tolerance"));
  FitLabel->setObjectName(QStringLiteral("FitLabel"));
  FitLabel->setWordWrap(true);
  FitLabel->setMinimumWidth(FitLabelWidth);
  FitLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  DefaultsButton->setObjectName(QStringLiteral("DefaultsButton"));
  Buttons->setObjectName(QStringLiteral("Buttons"));
  // The reset role keeps this button from closing the dialog: it sends neither accepted nor
  // rejected, so its click is connected separately below.
  Buttons->addButton(DefaultsButton, QDialogButtonBox::ResetRole);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Step (degrees):"), StepEdit);
  form->addRow(QStringLiteral("&Rotation word:"), WordCombo);
  form->addRow(QStringLiteral("Rotation &decimals:"), RotationPlacesSpin);
  form->addRow(QStringLiteral("&Y decimals:"), YPlacesSpin);
  auto* fitRow = new QHBoxLayout;
  fitRow->addWidget(ToleranceEdit);
  fitRow->addWidget(FitButton);
  // A row of two controls: its label names the edit as its buddy, so that Alt+T reaches it and
  // no "&" shows.
  auto* toleranceLabel = new QLabel(
      QStringLiteral("&Tolerance (%1):").arg(QString::fromLatin1(lw::UnitName(settings.Unit))),
      this);
  toleranceLabel->setObjectName(QStringLiteral("ToleranceLabel"));
  toleranceLabel->setBuddy(ToleranceEdit);
  form->addRow(toleranceLabel, fitRow);
  // The fields and the fit's figures scroll on a screen too low for them; the buttons stay.
  auto* body = new QVBoxLayout;
  body->addLayout(form);
  body->addWidget(FitLabel);
  auto* layout = new QVBoxLayout(this);
  // The stretch of 1 gives extra height to the scrolling part and leaves the button row at its own
  // height.
  layout->addWidget(new TScrollBody(this, body), 1);
  layout->addWidget(Buttons);

  connect(Buttons, &QDialogButtonBox::accepted, this, &TProgramSettingsDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Only the fields are filled with the defaults, taken into the job's unit; the stored settings
  // stay until OK, so Cancel still undoes this.
  connect(DefaultsButton, &QPushButton::clicked, this,
          [this] { Show(lw::InUnit({}, settings_.Unit)); });
  // Fit catches only a refused job itself; the guard shows any other error instead of letting it
  // escape into Qt.
  connect(FitButton, &QPushButton::clicked, this, Guarded(this, &TProgramSettingsDialog::Fit));
  Show(settings_);
}

// Fills the fields and stores nothing. The unit has no field, so Shown takes it from the stored
// settings; a rotation word other than Z is shown as A.
void TProgramSettingsDialog::Show(const lw::ProgramSettings& settings) {
  StepEdit->setText(QString::fromStdString(lw::StepText(settings.StepDegrees)));
  WordCombo->setCurrentIndex(settings.Word == lw::RotationAxis::Z ? 0 : 1);
  RotationPlacesSpin->setValue(settings.RotationPlaces);
  YPlacesSpin->setValue(settings.YPlaces);
}

// Reading the step can refuse the text typed, so both callers, accept and Fit, call this inside a
// try block that catches EJobRefused.
lw::ProgramSettings TProgramSettingsDialog::Shown() const {
  lw::ProgramSettings settings;
  settings.Unit = settings_.Unit;  // Program > Millimetres sets it
  settings.StepDegrees = lw::ReadStepDegrees(StepEdit->text().toStdString());
  settings.Word = WordCombo->currentIndex() == 0 ? lw::RotationAxis::Z : lw::RotationAxis::A;
  settings.RotationPlaces = RotationPlacesSpin->value();
  settings.YPlaces = YPlacesSpin->value();
  return settings;
}

void TProgramSettingsDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Without this, Enter in the tolerance field would press the dialog's default button and could
  // close the dialog before the fit was made. In the other fields Enter keeps its usual effect.
  if (enter && focusWidget() == ToleranceEdit) {
    FitButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TProgramSettingsDialog::accept() {
  try {
    // The entries are collected and checked in a local copy first, so a refusal leaves the stored
    // settings as they were and the dialog open for another try.
    const lw::ProgramSettings shown = Shown();
    lw::CheckRotationPlaces(shown);
    settings_ = shown;
  } catch (const lw::EJobRefused& refusal) {
    MessageBox(this, QString::fromUtf8(refusal.what()), QStringLiteral("Error"));
    StepEdit->setFocus();
    StepEdit->selectAll();
    return;
  }
  QDialog::accept();
}

void TProgramSettingsDialog::Fit() {
  const std::string text = ToleranceEdit->text().toStdString();
  const std::optional<long double> tolerance = lw::ReadNumber(text);
  // The negated comparison refuses 0, negative numbers and NaN alike, as NaN is not above 0.
  if (!tolerance || !(*tolerance > 0)) {
    FitLabel->setText(QStringLiteral("The tolerance must be a number of %1 above 0, not '%2'.")
                          .arg(settings_.Unit == lw::LengthUnit::Millimetre
                                   ? QStringLiteral("millimetres")
                                   : QStringLiteral("inches"),
                               ToleranceEdit->text()));
    ToleranceEdit->setFocus();
    ToleranceEdit->selectAll();
    // The message just set may wrap to more lines than the label had, so the dialog grows after
    // the text is in place.
    GrowToContent(*this);
    return;
  }
  try {
    // The fit starts from what is in the fields now, not from the stored settings, so changes not
    // yet accepted with OK count.
    const lw::ProgramSettings start = Shown();
    SetScreenCursor(ScreenCursor::Busy);
    // The fit works in inches whatever the job's unit: a tolerance of 0.0254 typed in millimetres
    // is passed as 0.001.
    const lw::Fit fit = fit_(lw::ToInches(lw::StoreDouble(*tolerance), settings_.Unit), start);
    SetScreenCursor(ScreenCursor::Default);
    // The result goes only into the fields, where it can still be changed; OK stores it and Cancel
    // drops it.
    Show(fit.Settings);
    FitLabel->setText(QStringLiteral("Fitted: ") + QString::fromStdString(lw::FitNote(fit)));
  } catch (const lw::EJobRefused& refusal) {
    SetScreenCursor(ScreenCursor::Default);
    // A refused fit leaves the fields as typed and gives its reason where the fit's figures would
    // stand, without a message box.
    FitLabel->setText(QString::fromUtf8(refusal.what()));
  }
  // The note may take more lines than the dialog had room for.
  GrowToContent(*this);
}

}  // namespace ui
