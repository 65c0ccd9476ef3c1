// SPDX-License-Identifier: GPL-3.0-or-later
// The time of a program's turn: per block in inverse-time mode or at the feed, kept within the
// machine's limits, as the controller's planner runs it, and the whole program with its passes.
#pragma once

#include <string>
#include <vector>

#include "listing/Listings.h"
#include "listing/ProgramOptions.h"

namespace lw {

// One turn's timing as the program prints it: the time of the move to each line (the first's 0),
// the figures of the fastest blocks and what the machine's limits changed.
struct TurnTiming {
  TimingKind Timing = TimingKind::Feed;
  std::vector<double> BlockMinutes;    // as the printed F gives them (G93) or the feed (G94)
  std::vector<std::string> FeedTexts;  // G93: the F of each line (the first's empty)
  double Seconds = 0;                  // one turn as printed
  // The whole program from its first motion to its last when it starts with the wheel at the
  // clearance above its start: every turn's infeed at the feed, every turn, and the final lift at
  // the largest Y speed and half the Y acceleration, as the planner runs its last move (not
  // counted without the speed). Moves of Y alone, each from standstill to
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

// The figures of the program's turn (ReadListingBlocks, then TimeTurn).
TurnTiming ProgramTiming(const std::vector<std::string>& lines, const ProgramOptions& options);

}  // namespace lw
