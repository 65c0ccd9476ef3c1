// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/JobDocument.h"

#include <QByteArray>
#include <QFileInfo>

#include <utility>

#include "engine/NumberText.h"
#include "jobfile/JobFile.h"
#include "listing/Words.h"
#include "ui/FileDialogs.h"

namespace ui {
namespace {

lw::SettingsTexts TextsOf(const lw::ProgramSettings& settings) {
  const bool metric = settings.Unit == lw::LengthUnit::Millimetre;
  return {lw::StepText(settings.StepDegrees), lw::WordText(settings.Word),
          lw::WholeToText(settings.RotationPlaces), lw::WholeToText(settings.YPlaces),
          metric ? std::string(lw::UnitName(settings.Unit)) : std::string()};
}

}  // namespace

JobDocument::JobDocument(QObject* parent) : QObject(parent) {
  savedText_ = JobText();
}

QString JobDocument::Name() const {
  return path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
}

std::string JobDocument::JobText() const {
  if (design_) {
    auto row = [](const std::string& text) {
      return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    return lw::DesignJobFileText(row(texts_.WheelDiameterText), row(texts_.ScaleDownFactorText),
                                 TextsOf(settings_), *design_);
  }
  if (settings_.IsDefault()) return lw::JobFileText(texts_);
  return lw::JobFileText(texts_, TextsOf(settings_));
}

void JobDocument::Touch(bool pathChanged) {
  const bool modified = JobText() != savedText_;
  if (modified == modified_ && !pathChanged) return;
  modified_ = modified;
  emit CaptionChanged();
}

void JobDocument::SetWheelText(const std::string& text) {
  if (text == texts_.WheelDiameterText) return;
  texts_.WheelDiameterText = text;
  Touch();
}

void JobDocument::SetFactorText(const std::string& text) {
  if (text == texts_.ScaleDownFactorText) return;
  texts_.ScaleDownFactorText = text;
  Touch();
}

void JobDocument::SetStationText(std::size_t station, const std::string& text) {
  if (text == texts_.DistanceTexts.at(station)) return;
  texts_.DistanceTexts[station] = text;
  Touch();
}

void JobDocument::SetStationTexts(const std::array<std::string, lw::StationCount>& texts) {
  if (texts == texts_.DistanceTexts) return;
  texts_.DistanceTexts = texts;
  emit TextsChanged();
  Touch();
}

void JobDocument::SetUnitSettings(const lw::ProgramSettings& settings) {
  const bool unitChanged = settings.Unit != settings_.Unit;
  settings_ = settings;
  texts_.Unit = settings.Unit;
  if (unitChanged) emit UnitChanged();
}

void JobDocument::SetSettings(const lw::ProgramSettings& settings) {
  SetUnitSettings(settings);
  Touch();
}

void JobDocument::SetUnit(lw::LengthUnit unit) {
  SetSettings(lw::InUnit(settings_, unit));
}

void JobDocument::HoldDesign(const lw::DesignTexts& texts) {
  lw::Design drawn = lw::ReadDesign(texts, settings_.Unit);
  texts_.DistanceTexts = lw::DesignStationTexts(drawn);
  design_ = texts;
  drawn_ = std::move(drawn);
  emit TextsChanged();
  emit DesignChanged();
  Touch();
}

void JobDocument::DropDesign() {
  if (!design_) return;
  design_.reset();
  drawn_ = {};
  emit DesignChanged();
  Touch();
}

void JobDocument::Clear() {
  const bool pathChanged = !path_.isEmpty();
  const bool hadDesign = design_.has_value();
  design_.reset();
  drawn_ = {};
  texts_ = {};
  SetUnitSettings({});
  path_.clear();
  savedText_ = JobText();
  emit TextsChanged();
  if (hadDesign) emit DesignChanged();
  Touch(pathChanged);
}

void JobDocument::Open(const QString& path, const lw::CamJob& texts,
                       const lw::ProgramSettings& settings,
                       const std::optional<lw::DesignTexts>& design) {
  std::optional<lw::Design> drawn;
  if (design) drawn = lw::ReadDesign(*design, settings.Unit);
  const bool hadDesign = design_.has_value();
  texts_ = texts;
  if (drawn) {
    texts_.DistanceTexts = lw::DesignStationTexts(*drawn);
    drawn_ = std::move(*drawn);
  } else {
    drawn_ = {};
  }
  design_ = design;
  SetUnitSettings(settings);
  path_ = QFileInfo(path).absoluteFilePath();
  savedText_ = JobText();
  emit TextsChanged();
  if (hadDesign || design_) emit DesignChanged();
  Touch(true);
}

std::optional<QString> JobDocument::Save(const QString& path) {
  if (auto reason = WriteFileWhole(path, QByteArray::fromStdString(JobText()))) return reason;
  path_ = QFileInfo(path).absoluteFilePath();
  savedText_ = JobText();
  Touch(true);
  return std::nullopt;
}

void JobDocument::Detach() {
  const bool pathChanged = !path_.isEmpty();
  path_.clear();
  savedText_.clear();  // no job file's text: modified until saved
  Touch(pathChanged);
}

}  // namespace ui
