// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Fit.h"
#include "listing/CheckProgram.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

constexpr double DegreesPerZ = DegreesPerTurn / ZPerTurn;
// The concave flanks a refused fit names; a star outline has hundreds, in one line.
constexpr std::size_t NamedStretches = 3;

// The fewest decimals whose rounding (half a unit of the last) stays within `limit`.
int PlacesWithin(double unitValue, double limit) {
  for (int places = 0; places < MaxPlaces; ++places) {
    if (0.5 * std::pow(10.0, -places) * unitValue <= limit) return places;
  }
  return MaxPlaces;
}

// A radius as the refusal names it: 4 decimals of an inch, 3 of a millimetre.
std::string LengthText(double inches, LengthUnit unit) {
  const int places = unit == LengthUnit::Millimetre ? 3 : 4;
  return FormatFixed(FromInches(inches, unit), places) + " " + std::string(UnitName(unit));
}

}  // namespace

Fit FitProgram(const CamProfile& profile, double wheelRadius, double tolerance, char separator,
               const ProgramSettings& start) {
  const std::vector<ConcaveStretch> concave =
      profile.DesignPoints.empty() ? std::vector<ConcaveStretch>{}
                                   : DesignStretches(profile, wheelRadius, tolerance);
  Fit fit;
  for (const double step : FitSteps) {
    const bool finest = step == FitSteps[std::size(FitSteps) - 1];
    ProgramSettings settings = start;
    settings.StepDegrees = step;
    // What one unit of each word moves, in degrees and in inches.
    const double perUnit = 1 / UnitsPerInch(start.Unit);
    const double unit = settings.Word == RotationAxis::Z ? DegreesPerZ * perUnit : 1;
    settings.RotationPlaces = std::max(start.RotationPlaces, PlacesWithin(unit, step / 20));
    // At least a hundred-thousandth of an inch.
    const int fewestY = start.Unit == LengthUnit::Millimetre ? 4 : 5;
    settings.YPlaces = std::max({start.YPlaces, fewestY, PlacesWithin(perUnit, tolerance / 20)});
    fit.Settings = settings;
    fit.Made = MakeProgram(profile, wheelRadius, settings, separator);
    // A coarser step is given up at its first point out of tolerance; the finest is checked
    // whole, for the figures of a refusal.
    fit.Report = CheckProgram(profile, wheelRadius, fit.Made, settings, tolerance, concave,
                              finest ? std::nullopt : std::optional<double>(tolerance));
    fit.Figures = FiguresOutsideConcave(fit.Report);
    if (!fit.Report.Stopped && fit.Figures.MaxLeft <= tolerance &&
        fit.Figures.MaxOvercut <= tolerance && fit.Figures.NeverGround == 0) {
      return fit;
    }
  }
  const LengthUnit unit = start.Unit;
  const auto inches = [unit](double value) {
    return FormatFixed(FromInches(value, unit), 6) + " " + std::string(UnitName(unit));
  };
  const auto degrees = [](double value) { return FormatFixed(value, 1) + " Degrees"; };
  std::string reason =
      "No step reaches " + inches(tolerance) + ": at " + StepText(fit.Settings.StepDegrees) +
      " degrees the program leaves " + inches(fit.Figures.MaxLeft) + " of metal at " +
      degrees(fit.Figures.MaxLeftDegrees) + " and grinds " + inches(fit.Figures.MaxOvercut) +
      " below the outline at " + degrees(fit.Figures.MaxOvercutDegrees);
  if (fit.Figures.NeverGround > 0) {
    reason += ", and never reaches " + WholeToText(fit.Figures.NeverGround) + " points";
  }
  const std::size_t named = std::min(fit.Report.Concave.size(), NamedStretches);
  for (std::size_t k = 0; k < named; ++k) {
    const ConcaveStretch& stretch = fit.Report.Concave[k];
    reason += "; the wheel cannot follow the concave flank from " +
              FormatFixed(stretch.FromDegrees, 1) + " to " + degrees(stretch.ToDegrees) +
              " (radius " + LengthText(stretch.SmallestRadius, unit) + " < wheel " +
              LengthText(wheelRadius, unit) + ")";
  }
  if (fit.Report.Concave.size() > named) {
    reason += "; and " + WholeToText(static_cast<std::int32_t>(fit.Report.Concave.size() - named)) +
              " more concave flanks";
  }
  throw EJobRefused(reason + ".");
}

std::string FitNote(const Fit& fit) {
  const ProgramSettings& s = fit.Settings;
  const auto length = [&s](double inches) {
    return FormatFixed(FromInches(inches, s.Unit), 6) + " " + std::string(UnitName(s.Unit));
  };
  std::string note = "fitted to " + length(fit.Report.Tolerance) + ": step " +
                     StepText(s.StepDegrees) + (s.StepDegrees == 1 ? " degree, " : " degrees, ") +
                     WordText(s.Word) + " to " + WholeToText(s.RotationPlaces) + " and Y to " +
                     WholeToText(s.YPlaces) + " decimals, " + WholeToText(fit.Report.Lines) +
                     " lines; " + length(fit.Figures.MaxLeft) + " of metal left and " +
                     length(fit.Figures.MaxOvercut) + " overcut at most";
  if (!fit.Report.Concave.empty()) note += " outside the concave stretches";
  return note;
}

}  // namespace lw
