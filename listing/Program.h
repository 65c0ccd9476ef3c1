// SPDX-License-Identifier: GPL-3.0-or-later
// Programs a controller runs as they are: the grinder listing wrapped for an RS-274 interpreter,
// timed per block in inverse-time mode, ground in passes, kept within the machine's limits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Profile.h"
#include "engine/Sweep.h"
#include "engine/Units.h"
#include "listing/Listings.h"

namespace lw {

inline constexpr std::string_view DefaultFeed = "10";

// The listing's lines, each ending in "\n".
std::string ListingText(const std::vector<std::string>& lines);

// The plain program at `feed`: Rs274Program(lines, options) with only the unit and the feed
// given. Throws as that one does.
std::string Rs274Program(const std::vector<std::string>& lines, std::string_view feed,
                         LengthUnit unit = LengthUnit::Inch);

// The clearance a program lifts the wheel to when none is given: 0.1 in, or 2.5 mm.
double DefaultClearance(LengthUnit unit);

// Whether a feed text is a number in FeedRange (blanks around it allowed).
bool IsFeed(std::string_view feed);

// A feed text (in the process-wide separator) as a program writes it after F: a plain decimal
// with a full stop, at most 6 decimals and no trailing zeros ("1e2" is "100"). Throws
// EJobRefused quoting the text when it is no number in FeedRange.
std::string FeedWord(std::string_view feed);

// The listing's lines read back: "<Z|A><number> Y<number>" (a blank or a tab between the words),
// numbers in the current decimal separator. Throws EJobRefused naming the line when a line
// is not a listing line, when the lines mix rotation words, when there are fewer than two lines,
// or when the rotation does not increase from line to line.
std::vector<ListingBlock> ReadListingBlocks(const std::vector<std::string>& lines);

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
};

// Options given in inches (as the window's fields name them) for a listing whose words are in
// `unit`: the feed, the surface speed, the stock and the Y limits times 25.4 for millimetres (the
// feed as a text with at most 6 decimals) and a clearance given (0, the unit's default, stays 0);
// the contact path is ContactPaths' in that unit.
ProgramOptions OptionsInUnit(ProgramOptions inches, LengthUnit unit);

// Whether the options ask for more than the plain program.
bool IsPlain(const ProgramOptions& options);

// One turn's timing as the program prints it: the time of the move to each line (the first's 0),
// the figures of the fastest blocks and what the machine's limits changed.
struct TurnTiming {
  TimingKind Timing = TimingKind::Feed;
  std::vector<double> BlockMinutes;    // as the printed F gives them (G93) or the feed (G94)
  std::vector<std::string> FeedTexts;  // G93: the F of each line (the first's empty)
  double Seconds = 0;                  // one turn as printed
  // The whole program from its first motion to its last when it starts with the wheel at the
  // clearance above its start: every turn's infeed at the feed, every turn, and the final lift at
  // the largest Y speed (not counted without it). Moves of Y alone, each from standstill to
  // standstill at the Y limits.
  double ProgramSeconds = 0;
  bool LiftCounted = false;     // whether the final lift is in ProgramSeconds
  double UnlimitedSeconds = 0;  // one turn before the limits slowed any block
  int SlowedBlocks = 0;
  // One turn as the controller's look-ahead planner runs it under the limits, from rest to rest
  // (PlanRun), the whole program's time counting this; Seconds where no limit is given.
  double PlannedSeconds = 0;
  std::string Bound;  // what holds the planned turn longer than asked ("" when nothing does)
  // When the turn asked cannot be met: asked, achievable and the bound, in a sentence; "".
  std::string Note;
  double MaxRotationSpeed = 0;         // degrees per minute
  double MaxRotationAcceleration = 0;  // degrees per second squared
  double MaxYSpeed = 0;                // units per minute
  double MaxYAcceleration = 0;         // units per second squared
};

// The timing of one turn of `blocks` under the options. A block's speed is its move over its
// time; an acceleration is the change of speed between two neighbouring blocks over the mean of
// their times, the last block of the turn followed by the first (the rotation goes on from turn
// to turn). Blocks that exceed a limit are slowed (first each block to the speed limits, then
// neighbouring pairs to the acceleration limits, and as a last resort the whole turn) until
// none exceeds one. G93 feeds are printed with the fewest decimals, 4 or more, that keep every
// block within 0.01 % of its time; PlannedSeconds is the turn as PlanRun runs it on a machine of
// these limits (a 1 ms servo period, 50 blocks of look-ahead, the program's blending), and
// ProgramSeconds adds the planned turns, infeeds and the final lift.
// Throws EJobRefused when a timed block would take no time.
TurnTiming TimeTurn(const std::vector<ListingBlock>& blocks, const ProgramOptions& options);

// The blending tolerance the program states: half the finest printed step of Y and the rotation
// of `first` (0.00005 for 4 decimals).
double BlendTolerance(const ListingBlock& first);

// The listing as a program under the options, safe to run again from wherever it ended: "G20 G90
// G94" ("G21" for words in millimetres), "G64 P<tol> Q<tol>" (path blending held to half the finest
// printed step of Y and the rotation: 0.00005 for 4 decimals), a rapid lift of Y alone to the
// clearance, the rotation brought forward at rapid, never back, to the first whole number of turns
// at or past where it stands (LinuxCNC's #5422 for Z, #5423 for A) as #<start>; every rotation word
// is the listing's number as printed plus #<start>, its Y words as printed. The first line is fed
// in at the feed ("G1 ... F<feed>"); then
// - plain (IsPlain): every further line, no header;
// - G93: a comment header with the timing's figures first (the planner's time of a turn, and a
//   "Note:" line when the turn asked takes longer on the planner); "G93" and every further line
//   with its F;
// - passes: the turn once as subroutine o100 (#1 the Y offset, #2 the turn number, #3 #<start>,
//   rotation advanced by #2 turns past #3), called in a loop for the roughing turns (offsets
//   Stock·(N−k)/N), the finish turn and the spark-out turns (offset 0); every turn's first line
//   is its infeed at the feed.
// "G94 F<feed>" whenever G93 was used, a rapid lift of Y to the clearance, "M2". Throws as
// ReadListingBlocks, TimeTurn and FeedWord do, and EJobRefused when the listing does not turn the
// cam. Every number it writes has a full stop whatever the locale: the listing's words as printed
// but for their decimal separator, the feed as FeedWord writes it.
std::string Rs274Program(const std::vector<std::string>& lines, const ProgramOptions& options);

// The length of the contact point's path along the cam over the move to each line (the first's
// 0): the distances between the contact points of the steps the move spans, summed, in `unit`
// (the contact points are in inches). A line
// stands at the step its rotation's share of the turn names, rounded; `contacts` holds one point
// per step, the first at the listing's first line and the last at its last.
std::vector<double> ContactPaths(const std::vector<ListingBlock>& blocks,
                                 const std::vector<ProfilePoint>& contacts,
                                 LengthUnit unit = LengthUnit::Inch);

// The figures of the program's turn (ReadListingBlocks, then TimeTurn).
TurnTiming ProgramTiming(const std::vector<std::string>& lines, const ProgramOptions& options);

}  // namespace lw
