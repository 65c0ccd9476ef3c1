// SPDX-License-Identifier: GPL-3.0-or-later
// The words a user reads about a check, a program's turn and a job's skipped rows: one owner for
// the windows and the companion.
#pragma once

#include <string>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Units.h"
#include "listing/Program.h"

namespace lw {

// A station angle as the verdict and the check's report name it: the whole degree when within
// 0.05 of one ("60"), else one decimal ("64.9"); one that rounds to a full turn is "0". With the
// process-wide separator. Never throws.
std::string StationDegreesText(double degrees);

// The decimals a measured deviation is told to in words, as the companion's JSON tells it in
// inches: 6 in inches, 4 in millimetres, so that a figure beyond the tolerance never reads as the
// tolerance ("0.000534 in", not "0.0005 in"). Never throws.
constexpr int MeasuredPlaces(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? 4 : 6;
}

// The check's verdict in words, longest first, each shorter than the one before it, so that a
// line of any width shows the longest that fits: "Within 0.0005 in of the outline at every
// point", "Within 0.0005 in"; or "Out of tolerance: <metal left>; <overcut>; <points never
// reached>; <hollows>", with " — see Check..." and down to "Out of tolerance — see Check...".
// The tolerance in `unit` to the listing's 4 decimals, measured lengths to MeasuredPlaces.
// `liftError` ("lift error 0.00032 in"), when not empty, is added to each wording, and the wordings
// without it follow. Never throws.
std::vector<std::string> VerdictWordings(const CheckReport& report, LengthUnit unit,
                                         const std::string& liftError = {});

// The verdict in one line for a page or a report that stands alone: the longest wording, with no
// pointer to the Check window. Never throws.
std::string VerdictLine(const CheckReport& report, LengthUnit unit);

// A program's turn in one sentence: "One turn: 4.351 s; rotation up to 4964.5 deg/min, 5.98
// deg/s²; Y up to 0.8471 in/min, 0.09133 in/s²", then "; the limits slowed N blocks, S s longer"
// when they slowed any, and a full stop. Figures with the process-wide separator. Never throws.
std::string TurnSummary(const TurnTiming& timing, LengthUnit unit);

// The whole program's time beside one turn's, for a program of several passes: "The whole
// program, every pass: 221.700 s (3.7 min)." Empty when the timing has no whole-program time.
// Never throws.
std::string CycleSummary(const TurnTiming& timing);

// The note on rows that name no station: "'<source>': 3 rows at no station's angle were
// skipped." (without "'<source>': " when `source` is empty); when they look like a table at other
// angles, then " They look like a table at other angles: " and `liftTableHint`, which says how
// this front end reads a lift table. Never throws.
std::string SkippedRowsNote(std::size_t rows, bool looksLikeOtherAngles, const std::string& source,
                            const std::string& liftTableHint);

// What a program written without the chords' ripple on `intervals` of the 82 station intervals
// says of it: "the program is ground from a smooth curve through the stations on 75 of 82
// intervals, ...".
std::string RippleFreeNote(int intervals);

}  // namespace lw
