// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/ProgramSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace lw {
namespace {

// Turns the texts a job gives for the step, the rotation word, the decimals and the units into
// settings, and refuses with EJobRefused what does not fit. StepsPerTurn decides whether a step is
// usable, both when it is read and when the steps are counted. ReadSettings runs the readers in an
// order that matters: word, unit, then decimals. CheckRotationPlaces is a separate call which the
// readers do not make, because a step and a count of decimals that are each in range may still not
// fit together.
constexpr double DegreesPerZ = DegreesPerTurn / ZPerTurn;
// A digit of the rotation word equal to the step up to rounding still tells the steps apart.
constexpr double StepSlack = 1 + 1e-9;

// 360 / S when it is a whole number (to far within rounding), else 0.
double StepsPerTurn(double stepDegrees) {
  // Written as a negation so that NaN ends here too, along with zero and negative steps.
  if (!(stepDegrees > 0)) return 0;
  const double steps = 360 / stepDegrees;
  const double whole = std::round(steps);
  // The slack grows with the count: a step of 0.7 gives 514.29, which is 0.29 from 514 and so
  // yields 0. A step above 720 rounds to 0 turns' parts and yields 0 as well.
  return std::fabs(steps - whole) <= 1e-9 * whole ? whole : 0;
}

std::string Trimmed(double value) {
  return FormatTrimmed(value, MaxPlaces);
}

}  // namespace

int ProgramSettings::StepCount() const {
  // One more than the divisions, as both -180 and 180 are entries: a step of 0.5 gives 720 + 1 =
  // 721, and the diagram's step is then 360.
  return static_cast<int>(StepsPerTurn(StepDegrees)) + 1;
}

double ReadStepDegrees(std::string_view text) {
  const std::optional<long double> value = DistanceNumber(text);
  // A text that is no number becomes a step of 0, for which StepsPerTurn gives 0, so the range
  // test below refuses it with the same message.
  const double step = value ? StoreDouble(*value) : 0;
  const double steps = StepsPerTurn(step);
  if (!(steps >= MinStepsPerTurn && steps <= MaxStepsPerTurn)) {
    throw EJobRefused("The step '" + Excerpt(text) +
                      "' must divide 360 degrees into a whole number of steps from 36 to 36000.");
  }
  return step;
}

RotationAxis ReadRotationWord(std::string_view text) {
  if (text == "z" || text == "Z") return RotationAxis::Z;
  if (text == "a" || text == "A") return RotationAxis::A;
  throw EJobRefused("The rotation word must be Z or A, not '" + Excerpt(text) + "'.");
}

int ReadPlaces(std::string_view text, std::string_view what) {
  const std::optional<long double> value = DistanceNumber(text);
  // The missing value must be tested first, since the other tests read it. The range is settled
  // before the cast to int below, and a fraction such as 2.5 differs from its floor.
  if (!value || *value < 0 || *value > MaxPlaces || *value != std::floor(*value)) {
    throw EJobRefused("The decimals of " + std::string(what) +
                      " must be a whole number from 0 to " + WholeToText(MaxPlaces) + ", not '" +
                      Excerpt(text) + "'.");
  }
  return static_cast<int>(*value);
}

std::string StepText(double stepDegrees) {
  return Trimmed(stepDegrees);
}

std::string WordText(RotationAxis word) {
  return word == RotationAxis::Z ? "Z" : "A";
}

LengthUnit ReadUnits(std::string_view text) {
  const std::optional<LengthUnit> unit = UnitNamed(text);
  if (!unit) throw EJobRefused("The units must be in or mm, not '" + Excerpt(text) + "'.");
  return *unit;
}

ProgramSettings InUnit(ProgramSettings settings, LengthUnit unit) {
  auto places = [&settings](LengthUnit of, bool rotation) {
    return of == LengthUnit::Millimetre && !(rotation && settings.Word == RotationAxis::A)
               ? MetricPlaces
               : ListingPlaces;
  };
  // Compared with the default of the unit being left, so settings.Unit must not change until both
  // counts are done. A count set on purpose to that default cannot be told from an untouched one
  // and is converted too.
  if (settings.RotationPlaces == places(settings.Unit, true)) {
    settings.RotationPlaces = places(unit, true);
  }
  if (settings.YPlaces == places(settings.Unit, false)) settings.YPlaces = places(unit, false);
  settings.Unit = unit;
  return settings;
}

ProgramSettings ReadSettings(const std::optional<std::string>& step,
                             const std::optional<std::string>& word,
                             const std::optional<std::string>& rotationPlaces,
                             const std::optional<std::string>& yPlaces, LengthUnit unit) {
  ProgramSettings settings;
  if (step) settings.StepDegrees = ReadStepDegrees(*step);
  if (word) settings.Word = ReadRotationWord(*word);
  // After the word, because the default decimals differ between Z and A in millimetres, and before
  // the given decimals, which InUnit could otherwise take for defaults and replace.
  settings = InUnit(settings, unit);
  if (rotationPlaces) settings.RotationPlaces = ReadPlaces(*rotationPlaces, "the rotation word");
  if (yPlaces) settings.YPlaces = ReadPlaces(*yPlaces, "Y");
  return settings;
}

double RotationDigitDegrees(RotationAxis word, int places, LengthUnit unit) {
  // In inches Z turns 360 / 0.2 = 1800 degrees per unit, so its fourth decimal is worth 0.18
  // degrees.
  const double perUnit = word == RotationAxis::Z ? DegreesPerZ / UnitsPerInch(unit) : 1;
  return std::pow(10.0, -places) * perUnit;
}

int RotationPlacesFor(double stepDegrees, RotationAxis word, LengthUnit unit) {
  for (int places = 0; places < MaxPlaces; ++places) {
    // For a step of 0.5 on Z in inches, three decimals turn 1.8 degrees and fail, four turn 0.18
    // and pass.
    if (RotationDigitDegrees(word, places, unit) <= stepDegrees * StepSlack) return places;
  }
  return MaxPlaces;
}

void CheckRotationPlaces(const ProgramSettings& settings) {
  const double digit = RotationDigitDegrees(settings.Word, settings.RotationPlaces, settings.Unit);
  // A digit equal to the step passes: Z in inches to four decimals with a step of 0.18.
  if (digit <= settings.StepDegrees * StepSlack) return;
  const std::string word = WordText(settings.Word);
  const auto decimals = [](int places) {
    return WholeToText(places) + (places == 1 ? " decimal" : " decimals");
  };
  throw EJobRefused(
      word + " to " + decimals(settings.RotationPlaces) + " turns the cam " + Trimmed(digit) +
      " degrees a digit, more than the step of " + StepText(settings.StepDegrees) +
      " degrees, so that steps would print alike: the step needs " + word + " to at least " +
      decimals(RotationPlacesFor(settings.StepDegrees, settings.Word, settings.Unit)) + ".");
}

}  // namespace lw
