// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel's whole life: the fewest bands of wheel diameter, from a new wheel to a worn one, whose
// programs each keep every wheel of their band within the check's tolerance, and the one program
// that chooses its band from the controller's tool table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Units.h"
#include "listing/Job.h"

namespace lw {

// The diameters a wheel-life range and its bands are written to: 0.001 in, or 0.01 mm.
int WheelLifePlaces(LengthUnit unit);

// One band of wheel diameter, in the job's unit: the wheels from From (the newer, larger end) down
// to To, ground with the program made for Diameter.
struct WheelBand {
  double From = 0;
  double To = 0;
  std::string Diameter;  // as printed, with a full stop: the --wheel text of the band's program
  double Worst = 0;      // inches: the largest deviation over the band's checks
};

// A wheel-life range read from "NEW:WORN" (a colon between, so that a decimal comma reads), each
// diameter in `unit` within the job's wheels and to WheelLifePlaces decimals, NEW above WORN.
struct WheelRange {
  double New = 0;
  double Worn = 0;
};

// The range a text gives, or the reason it gives none, naming `option` ("--wheel-range takes
// NEW:WORN ..."). Never throws beyond EOverflow for a number past the double range.
struct WheelRangeReading {
  std::optional<WheelRange> Range;
  std::string Message;
};
WheelRangeReading ReadWheelRange(std::string_view option, std::string_view text, LengthUnit unit);

// The fewest bands (greedy from the new wheel down, each as wide as the check allows) covering
// the range: band k's program is `request` run at the band's Diameter (its WheelText replaced),
// and re-simulated with the wheels at the band's two ends and its Diameter, each touched off on
// the nose (Y0 where that wheel rests on the nose at the program's highest line), stays within
// request.Tolerance at every point of the design outside the concave stretches no wheel of that
// size can follow, and no such point is left unground. Bands in order of wear, the first From the
// range's New, the last To its Worn, each To the next one's From.
// Throws EJobRefused as Run does, and, naming `option`, when even a band of one step of
// WheelLifePlaces is out of tolerance (the program at that wheel is itself out of tolerance).
std::vector<WheelBand> FindWheelBands(const Request& request, const WheelRange& range,
                                      std::string_view option);

// The bands as one JSON object {"bands": [{"from": .., "to": .., "diameter": "..",
// "worst_in": ..}, ...]}, the deviation's key ending in the unit's name. Never throws.
std::string WheelBandsJson(const std::vector<WheelBand>& bands, LengthUnit unit);

// One program for every band: a header listing the bands, then an O-word if/elseif chain on the
// current tool's diameter (LinuxCNC's #5410, in the program's unit) that stops with "(abort, ...)"
// before any move when it is outside the range, and otherwise runs the program of the band it is
// in (a diameter on a boundary belongs to the newer band): `programs[k]` as written for
// bands[k], less its final "M2", which the chain's end gives once. Throws std::invalid_argument
// when the counts differ or a program does not end in "M2\n".
std::string WheelLifeProgram(const std::vector<WheelBand>& bands,
                             const std::vector<std::string>& programs, LengthUnit unit);

}  // namespace lw
