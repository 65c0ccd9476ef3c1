// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of a program to a tolerance: the coarsest step (with decimals to match) whose listing
// stays within it of the design.
#pragma once

#include <string>

#include "engine/GroundCheck.h"
#include "engine/Profile.h"
#include "listing/MakeProgram.h"
#include "listing/ProgramSettings.h"

namespace lw {

// The steps a fit tries, coarsest first.
inline constexpr double FitSteps[] = {1.5, 1, 0.5, 0.25, 0.1, 0.05};

struct Fit {
  ProgramSettings Settings;
  Listing Made;
  CheckReport Report;
  OutsideConcave Figures;
};

// The coarsest of FitSteps whose program keeps metal left and overcut within `tolerance` at every
// point outside the concave stretches, each step with decimals fine enough: the rotation word's
// rounding at most a twentieth of the step, Y at least 5 decimals and rounding at most a
// twentieth of the tolerance (never fewer than `start` has); the word and unit are `start`'s.
// `tolerance` is in inches; the refusal and FitNote give lengths in `start`'s unit.
// Throws EJobRefused when no step reaches the tolerance, with the figures at the finest step,
// where they are, and the concave stretches; and as MakeProgram does (its lines written with
// `separator`).
Fit FitProgram(const CamProfile& profile, double wheelRadius, double tolerance, char separator,
               const ProgramSettings& start = {});

// What a fit chose and reached, in one line.
std::string FitNote(const Fit& fit);

}  // namespace lw
