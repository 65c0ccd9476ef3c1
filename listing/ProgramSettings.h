// SPDX-License-Identifier: GPL-3.0-or-later
// Program settings (the sweep's step, the rotation word, the decimals): read from their texts,
// converted between units, and refused when the rotation word cannot tell the steps apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/NumberText.h"
#include "engine/Sweep.h"
#include "engine/Units.h"

namespace lw {

enum class RotationAxis {
  Z,  // 0.2 per turn, from 0 at the sweep's first step
  A,  // degrees from 0 to 360: the sweep angle + 180
};

inline constexpr int MinStepsPerTurn = 36;
inline constexpr int MaxStepsPerTurn = 36000;
inline constexpr int MaxPlaces = 9;
// The decimals of Y, and of a Z word, in millimetres unless a job says otherwise.
inline constexpr int MetricPlaces = 3;

struct ProgramSettings {
  double StepDegrees = SweepAngleStep;  // 360 / StepDegrees is whole, 36 to 36,000
  RotationAxis Word = RotationAxis::Z;
  int RotationPlaces = ListingPlaces;  // 0 to 9
  int YPlaces = ListingPlaces;         // 0 to 9
  // The words' unit: millimetres print Y and Z (5.08 per turn) in millimetres, for G21.
  LengthUnit Unit = LengthUnit::Inch;
  // The sweep's steps: 360 / StepDegrees + 1, from -180 to 180 degrees.
  int StepCount() const;
  // The step of the entry at cam angle 0, shown in the diagram.
  int DiagramStep() const { return (StepCount() - 1) / 2; }
  bool IsDefault() const { return *this == ProgramSettings{}; }
  friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

// A step text: a number S of degrees such that 360 / S is a whole number from 36 to 36,000.
// Throws EJobRefused naming the step otherwise.
double ReadStepDegrees(std::string_view text);
// "z" or "a", either case. Throws EJobRefused.
RotationAxis ReadRotationWord(std::string_view text);
// Decimals of a word, 0 to 9. Throws EJobRefused naming `what`.
int ReadPlaces(std::string_view text, std::string_view what);
// The settings as their texts read them back: the step with no trailing zeros, "Z" or "A".
std::string StepText(double stepDegrees);
std::string WordText(RotationAxis word);
// A units text: "in" or "mm". Throws EJobRefused naming the text otherwise.
LengthUnit ReadUnits(std::string_view text);
// The settings in `unit`: the decimals still at the other unit's defaults take this unit's (Y and
// a Z word to ListingPlaces in inches, MetricPlaces in millimetres; an A word keeps
// ListingPlaces).
ProgramSettings InUnit(ProgramSettings settings, LengthUnit unit);
// Settings from their texts; what is not given keeps its default, for millimetres Y and a Z word
// to MetricPlaces. Throws as the readers do.
ProgramSettings ReadSettings(const std::optional<std::string>& step,
                             const std::optional<std::string>& word,
                             const std::optional<std::string>& rotationPlaces,
                             const std::optional<std::string>& yPlaces,
                             LengthUnit unit = LengthUnit::Inch);

// The degrees the cam turns for one unit of the rotation word's last decimal at `places`: Z turns
// it 360 degrees per 0.2 in (5.08 mm), A a degree per degree.
double RotationDigitDegrees(RotationAxis word, int places, LengthUnit unit);
// The fewest decimals (up to MaxPlaces) whose last digit turns the cam at most `stepDegrees`, so
// that the word tells every step from the next.
int RotationPlacesFor(double stepDegrees, RotationAxis word, LengthUnit unit);
// Refuses settings whose rotation word cannot tell one step from the next (its last digit turns
// the cam more than the step): throws EJobRefused naming the word's decimals, what a digit turns
// and the decimals the step needs.
void CheckRotationPlaces(const ProgramSettings& settings);

}  // namespace lw
