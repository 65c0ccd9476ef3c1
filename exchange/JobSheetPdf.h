// SPDX-License-Identifier: GPL-3.0-or-later
// The job sheet as PDF pages, drawn with Qt's PDF writer: the one place outside the windows that
// uses Qt's GUI library (on its offscreen platform when no application runs, so that the
// companion needs no display).
#pragma once

#include <string>

#include "exchange/JobSheet.h"

namespace lw {

// Two pages on `paper`: the first the job, its settings, the check's verdict and figures (the
// concave stretches with the wheel that could follow them) and the cam diagram to a stated scale
// (the largest of 10:1 ... 1:1 ... 1:50 at which it fits); the second the deviation plot, for a
// lift table design the lift error and acceleration plots, and the program's first lines with
// its SHA-256. Makes a QGuiApplication on the offscreen platform for the call when none runs.
// Throws std::runtime_error when Qt cannot draw the document, or when the program was built
// without Qt's GUI library (LOBEWRIGHT_SHEET off).
std::string JobSheetPdf(const JobSheet& sheet, Paper paper);

// The program's SHA-256 as 64 lowercase hex digits, as the sheet prints it.
std::string ProgramSha256(const std::string& program);

}  // namespace lw
