// SPDX-License-Identifier: GPL-3.0-or-later
// The Save G-code dialog's timing, passes and machine limits, with the figures of the turn they
// make of the listing, shown as the options are typed.
#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "listing/Program.h"
#include "ui/Settings.h"

class QComboBox;
class QLabel;
class QCheckBox;
class QGridLayout;
class QLineEdit;

namespace ui {

// The options of ProgramOptionTexts with the feed, or the message that names the field in the
// way. Never throws.
std::variant<lw::ProgramOptions, QString> ReadProgramOptions(const ProgramOptionTexts& texts,
                                                             const QString& feed);

// The options of `texts` with `feed`, taken into `unit` (the listing's), with the contact paths of
// `lines` for a surface speed and timed against them, as Save G-code takes them; or the message
// that names what is in the way. Never throws.
std::variant<lw::ProgramOptions, QString> ProgramOptionsFor(
    const ProgramOptionTexts& texts, const QString& feed, const std::vector<std::string>& lines,
    const std::vector<lw::ProfilePoint>& contacts, lw::LengthUnit unit);

class ProgramOptionsBox : public QGroupBox {
 public:
  // `lines` is the listing the options time; `contacts` where the wheel touched the cam at each
  // sweep step (surface speed is offered only with them); `feed` gives the feed typed beside.
  // The figures follow every change of a field. The fields are in inches whatever `unit`, the
  // unit of the listing's words, is: the options are turned into it (OptionsInUnit).
  ProgramOptionsBox(std::vector<std::string> lines, std::vector<lw::ProfilePoint> contacts,
                    std::function<QString()> feed, QWidget* parent,
                    lw::LengthUnit unit = lw::LengthUnit::Inch);

  ProgramOptionTexts Texts() const;
  void SetTexts(const ProgramOptionTexts& texts);
  // The options with `feed` and the listing's contact paths, or the message naming what is in
  // the way (a field, or the listing's line the options cannot time).
  std::variant<lw::ProgramOptions, QString> Options() const;
  // Shows the turn's figures under the options, or what is in the way.
  void Refresh();

  QComboBox* TimingCombo;
  QLineEdit* TurnSecondsEdit;
  QLineEdit* SurfaceSpeedEdit;
  QLineEdit* RoughPassesEdit;
  QLineEdit* StockEdit;
  QLineEdit* SparkOutEdit;
  QLineEdit* MaxRotationSpeedEdit;
  QLineEdit* MaxRotationAccelerationEdit;
  QLineEdit* MaxYSpeedEdit;
  QLineEdit* MaxYAccelerationEdit;
  QLineEdit* ClearanceEdit;
  QLabel* FiguresLabel;

 private:
  std::vector<std::string> lines_;
  std::vector<lw::ProfilePoint> contacts_;
  std::function<QString()> feed_;
  lw::LengthUnit unit_;
};

// Puts a box of the options in a new row of `grid` (under the Save G-code dialog's wrapper option
// and feed), owned by `dialog`, enabled with the wrapper, its figures following the feed as well;
// the texts are the last remembered, and a line over the box (objectName "CarriedOverLabel")
// says so when they are not the defaults.
ProgramOptionsBox* AddProgramOptions(QGridLayout& grid, QWidget& dialog, QCheckBox& wrap,
                                     QLineEdit& feed, std::vector<std::string> lines,
                                     std::vector<lw::ProfilePoint> contacts,
                                     lw::LengthUnit unit = lw::LengthUnit::Inch);

}  // namespace ui
