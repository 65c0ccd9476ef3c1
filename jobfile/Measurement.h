// SPDX-License-Identifier: GPL-3.0-or-later
// A design job and a checker's table: the table file laid over the design, and the job's
// correction after it. The companion's --measured and --correct and the window's Compare Measured
// Lift take this one road.
#pragma once

#include <optional>
#include <string>

#include "engine/Measured.h"
#include "engine/Outline.h"
#include "engine/Units.h"
#include "jobfile/JobFile.h"

namespace lw {

// The checker's table in the file at `path` (decoded as job files are) laid over `design`, both
// in `unit`: CompareMeasured of ReadMeasuredTable of its lines, the value named "lift" for a lift
// table design and "radius" for a radius table. Throws JobFileError naming "the measured table
// 'path'" as ReadJobLines does, EJobRefused for a file of more than twice MaxTableRows lines, and
// what DesignRowsOf, ReadMeasuredTable and CompareMeasured throw (naming the row or the figure).
MeasuredReport MeasureFile(const std::string& path, const DesignTexts& design, LengthUnit unit);

// A design job's correction after one more measurement, as its file holds it, and the Note that
// tells it (CorrectionNote: the checker's zeros, the error before, the corrections so far).
struct CorrectedJob {
  CorrectionTexts Texts;
  std::string Note;
};

// `before` (none for a design not yet corrected) with `gain` times the report's smoothed error
// added (AddMeasurement), written as a job file writes it: the count, the last error to 6 decimals
// and CorrectionLines. Throws what ReadCorrection throws for a `before` that does not fit the
// design, and what DesignRowsOf throws.
CorrectedJob CorrectJob(const DesignTexts& design, const std::optional<CorrectionTexts>& before,
                        const MeasuredReport& report, double gain);

// The gain a correction takes, typed with `separator`: above 0 and at most 1. Throws EJobRefused
// naming the gain and the text for anything else (not a number, 0 or less, more than 1).
double ReadGain(const std::string& text, char separator);

}  // namespace lw
