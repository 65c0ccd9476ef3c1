// SPDX-License-Identifier: GPL-3.0-or-later
// What a program is asked for beyond its listing: the feed, how its turn is timed, passes, the
// machine's limits and the clearance, in the unit of the listing's words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Units.h"

namespace lw {

inline constexpr std::string_view DefaultFeed = "10";

// The clearance a program lifts the wheel to when none is given: 0.1 in, or 2.5 mm.
double DefaultClearance(LengthUnit unit);

// Whether a feed text is a number in FeedRange (blanks around it allowed).
bool IsFeed(std::string_view feed);

// A feed text (in the process-wide separator) as a program writes it after F: a plain decimal
// with a full stop, at most 6 decimals and no trailing zeros ("1e2" is "100"). Throws
// EJobRefused quoting the text when it is no number in FeedRange.
std::string FeedWord(std::string_view feed);

// The machine's limits; 0 for a limit the machine does not have.
struct MachineLimits {
  double RotationSpeed = 0;         // degrees per minute
  double RotationAcceleration = 0;  // degrees per second squared
  double YSpeed = 0;                // units per minute
  double YAcceleration = 0;         // units per second squared
};

// How the blocks of a turn are timed.
enum class TimingKind {
  Feed,          // G94: the feed along the path of the linear axes, as the controller reads it
  WorkSpeed,     // G93: each block's time its share of the turn by its rotation as printed
  SurfaceSpeed,  // G93: each block's time the contact point's path over it at one speed
};

// What the wrapper adds around the listing; the defaults write the plain program. Its lengths are
// in the unit of the listing's words ("units"), which the program states (G20 or G21).
struct ProgramOptions {
  LengthUnit Unit = LengthUnit::Inch;
  std::string Feed{DefaultFeed};  // units per minute, the feed of G94 moves and of every infeed
  TimingKind Timing = TimingKind::Feed;
  double TurnSeconds = 0;   // WorkSpeed: the time of one turn
  double SurfaceSpeed = 0;  // SurfaceSpeed: units per minute along the cam's surface
  // SurfaceSpeed: the length of the contact point's path over the move to line i, for every
  // line of the listing (the first's 0), as ContactPaths gives it. A move whose contact point
  // stands still (at a corner of the outline) is timed at Limits.RotationSpeed.
  std::vector<double> ContactPath;
  int RoughPasses = 0;  // turns with stock left before the finish turn
  double Stock = 0;     // the metal the first roughing turn leaves, units
  int SparkOutTurns = 0;
  MachineLimits Limits;
  // The height above the nose's Y0 the wheel is lifted to before and after grinding, units;
  // 0 for DefaultClearance(Unit).
  double Clearance = 0;
  // The station intervals the listing was written from a smooth curve on (WithoutChordRipple),
  // which the header says; 0 for the chords.
  int RippleFreeIntervals = 0;
};

// The clearance the options ask for, in their unit: Clearance, or DefaultClearance(Unit) for 0.
double ClearanceOf(const ProgramOptions& options);

// Options given in inches (as the window's fields name them) for a listing whose words are in
// `unit`: the feed, the surface speed, the stock and the Y limits times 25.4 for millimetres (the
// feed as a text with at most 6 decimals) and a clearance given (0, the unit's default, stays 0);
// the contact path is ContactPaths' in that unit.
ProgramOptions OptionsInUnit(ProgramOptions inches, LengthUnit unit);

// Whether the options ask for more than the plain program.
bool IsPlain(const ProgramOptions& options);

// Whether any of the machine's limits is given.
bool HasLimits(const MachineLimits& limits);

// Whether the program states its timing (the planner's time, and a Note when the time asked cannot
// be met): every program but the plain one without the machine's limits.
bool StatesTiming(const ProgramOptions& options);

}  // namespace lw
