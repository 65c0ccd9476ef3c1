// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of a program to a tolerance and the check of design outlines, from the fuzzer's bytes:
// the --fit text, the wheel, the start settings, then a small radius table. The tolerance text
// is taken only within its range; a fit either is refused with a short message, or chooses
// settings whose rotation word tells its steps apart and whose program it checked within the
// tolerance. A coarse program of the same outline is checked to finite figures.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/Outline.h"
#include "listing/CheckProgram.h"
#include "listing/Fit.h"
#include "listing/ProgramLimits.h"
#include "listing/ProgramSettings.h"

namespace {

constexpr std::size_t SettingBytes = 4;
// A fuzzing budget: a small outline of few rows, and fits no finer than a hundredth, keep the
// pace of a fit that may sweep at every step down to 0.05 degree.
constexpr std::size_t MostRows = 8;
constexpr double FinestFit = 0.01;
// The longest message a user should have to read in one line.
constexpr std::size_t LongestMessage = 700;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos || size - end - 1 < SettingBytes) return 0;
  const std::string toleranceText(rest.substr(0, end));
  const std::uint8_t* settingBytes = data + end + 1;
  lw::SetDecimalSeparator('.');
  const std::optional<double> tolerance = lw::ValueInRange(toleranceText, lw::FitToleranceRange);
  lw::ProgramSettings start;
  start.Word = (settingBytes[0] & 1U) != 0 ? lw::RotationAxis::A : lw::RotationAxis::Z;
  start.Unit = (settingBytes[0] & 2U) != 0 ? lw::LengthUnit::Millimetre : lw::LengthUnit::Inch;
  start = lw::InUnit(start, start.Unit);
  start.RotationPlaces = settingBytes[1] % (lw::MaxPlaces + 1);
  start.YPlaces = settingBytes[2] % (lw::MaxPlaces + 1);
  const double wheelRadius = 2 + settingBytes[3] / 255.0;
  // The table: a radius from 0.1 to 0.35 in per byte, at angles evenly round the turn.
  lw::DesignTexts texts;
  const std::size_t rows = std::min(MostRows, size - end - 1 - SettingBytes);
  for (std::size_t k = 0; k < rows; ++k) {
    const double angle = 360.0 * static_cast<double>(k) / static_cast<double>(rows);
    const double radius = 0.1 + settingBytes[SettingBytes + k] / 1020.0;
    texts.Lines.push_back(lw::FormatFixed(angle, 4) + "\t" + lw::FormatFixed(radius, 4));
  }
  try {
    const lw::Design design = lw::ReadDesign(texts, lw::LengthUnit::Inch);
    const lw::CamProfile profile = lw::DesignProfile(design, 1, lw::LengthUnit::Inch);
    // A coarse program and its check.
    lw::ProgramSettings coarse;
    coarse.StepDegrees = 10;
    coarse.RotationPlaces = 4;
    const lw::Listing program = lw::MakeProgram(profile, wheelRadius, coarse, '.');
    const lw::CheckReport report =
        lw::CheckProgram(profile, wheelRadius, program, coarse, lw::DefaultTolerance, {});
    for (const double figure : {report.MaxLeft, report.MaxOvercut}) {
      if (!std::isfinite(figure) || figure < 0) std::abort();
    }
    if (!tolerance || *tolerance < FinestFit) return 0;
    const lw::Fit fit = lw::FitProgram(profile, wheelRadius, *tolerance, '.', start);
    lw::CheckRotationPlaces(fit.Settings);  // a fit never chooses a word too coarse
    if (fit.Figures.MaxLeft > *tolerance || fit.Figures.MaxOvercut > *tolerance) std::abort();
    if (lw::FitNote(fit).size() > LongestMessage) std::abort();
  } catch (const lw::EngineError& refusal) {
    // A table the design refuses, a wheel that reaches no point, or no step within the tolerance.
    if (std::string_view(refusal.what()).size() > LongestMessage) std::abort();
  }
  return 0;
}
