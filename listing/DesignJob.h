// SPDX-License-Identifier: GPL-3.0-or-later
// A design job's generate request: its wheel and factor by the station job's rules, the design's
// outline, the program at the job's settings and its check against the design.
#pragma once

#include <string>

#include "engine/GroundCheck.h"
#include "engine/Outline.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "listing/Job.h"
#include "listing/ProgramSettings.h"

namespace lw {

// The wheel and factor texts of a design job, read by the station job's rules and messages (the
// wheel in `unit`, numbers with `separator`).
// Throws EJobRefused naming the field (JobField::Wheel or Factor), EOverflow beyond the double
// range.
JobValues ReadDesignValues(const std::string& wheelText, const std::string& factorText,
                           LengthUnit unit, char separator);

// The whole request, in this order: the values, the outline, the program (`progress` before each
// of its steps), the check against the design (its concave stretches found at the tolerance), the
// design and wheel in the settings' unit, the texts read and the lines written with `separator`;
// the diagram is the step at cam angle 0. Throws as
// ReadDesignValues, DesignProfile and MakeProgram do.
RequestResult RunDesignRequest(const std::string& wheelText, const std::string& factorText,
                               char separator, const Design& design,
                               const ProgramSettings& settings, double tolerance,
                               const SweepProgress& progress = nullptr);

}  // namespace lw
