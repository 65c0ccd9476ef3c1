// SPDX-License-Identifier: GPL-3.0-or-later
// One generate request, the road the window and the companion both take: the request validated
// once, its outline, the program at its settings (or fitted to a tolerance), the check, the
// diagram.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Measured.h"
#include "engine/Outline.h"
#include "engine/Profile.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "engine/Units.h"
#include "listing/Fit.h"
#include "listing/MakeProgram.h"
#include "listing/ProgramSettings.h"

namespace lw {

// A station job's 82 distance texts, in station order.
using StationTexts = std::array<std::string, StationCount>;

// What one request grinds and how. Its lengths are in Settings.Unit: the wheel, the distances, a
// design's rows and the program's words.
struct Request {
  // The cam: a station job's distances, a design's texts (read when the request runs) or a design
  // already read.
  std::variant<StationTexts, DesignTexts, Design> Source;
  std::string WheelText;   // the wheel's diameter
  std::string FactorText;  // the scale down factor
  ProgramSettings Settings;
  double Tolerance = DefaultTolerance;  // inches, of the check
  bool Checked = true;                  // false: the program alone, the result's Check left empty
  std::optional<double> FitTolerance;   // inches: fit the step and decimals to it (FitProgram)
  char Separator = '.';                 // of the texts read and the lines written
  // What a design's texts are ground less: each design row's value less its amount
  // (CorrectedDesign); empty for none, and for a station job or a design already read.
  Correction Corrected;
  // A station job's program ground without its chords' ripple where it is within the check's
  // tolerance (WithoutChordRipple at Tolerance), checked against the chords; ignored for a design.
  bool WithoutRipple = false;
};

// The request of a station job at the default settings in the job's unit.
Request StationRequest(const CamJob& job, char separator);

// What a caller hears of a request's progress.
struct RequestHooks {
  std::function<void()> SweepStarting;  // the request is valid and the sweep about to start
  SweepProgress Progress;               // before each step of the program's sweep (not a fit's)
};

// What one request yields, for the window and the companion to show.
struct RequestResult {
  JobValues Values;
  CamProfile Profile;  // in inches whatever the job's unit
  Design Drawn;        // a design job's design as read, before the factor; empty for a station job
  ProgramSettings Settings;            // the program's: the request's, or the fit's choice
  SweepStep Diagram;                   // the step at cam angle 0, which the results window draws
  double MaxContactHeight = 0;         // inches; Y is measured down from it
  LengthUnit Unit = LengthUnit::Inch;  // of the listings' Z and Y words
  std::vector<std::string> Grinder;
  std::vector<std::string> Spreadsheet;
  std::vector<ProfilePoint> Contacts;  // where the wheel touched the cam at each sweep step
  CheckReport Check;                   // of the grinder listing as printed, at the tolerance
  // A fit's choice, report and figures when one was asked (its program is in the fields above).
  std::optional<Fit> Fitted;
  int RippleFreeIntervals = 0;  // of a program without the chords' ripple, as WithoutChordRipple
};

// Runs one request, in this order: the wheel and factor (and a station job's distances) read,
// a design read (less its correction), the outline; the settings' rotation word checked (unless
// fitted); SweepStarting; the program (MakeProgram, or FitProgram from the settings); its check at
// the tolerance (a design's concave stretches found at it); the diagram's step. At the default
// settings the lines are the station listing's. Throws EJobRefused, with the message the user is
// shown, for a request the user must change: a failed validation (naming the field), an outline too
// large to grind, a rotation word too coarse for the step, a wheel that cannot reach the outline at
// some step, a fit that reaches no step. Throws what the steps and the hooks throw otherwise
// (EOverflow, ELiftTableError); EJobRefused for a correction that does not fit the design
// (CorrectedDesign).
RequestResult Run(const Request& request, const RequestHooks& hooks = {});

}  // namespace lw
