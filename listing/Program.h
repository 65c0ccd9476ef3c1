// SPDX-License-Identifier: GPL-3.0-or-later
// Programs a controller runs as they are: the grinder listing wrapped for an RS-274 interpreter,
// timed per block in inverse-time mode, ground in passes, kept within the machine's limits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Units.h"
#include "listing/ContactPaths.h"
#include "listing/Listings.h"
#include "listing/ProgramOptions.h"
#include "listing/Timing.h"

namespace lw {

// The listing's lines, each ending in "\n".
std::string ListingText(const std::vector<std::string>& lines);

// The plain program at `feed`: Rs274Program(lines, options) with only the unit and the feed
// given. Throws as that one does.
std::string Rs274Program(const std::vector<std::string>& lines, std::string_view feed,
                         LengthUnit unit = LengthUnit::Inch);

// The listing as a program under the options, safe to run again from wherever it ended: "G20 G90
// G94" ("G21" for words in millimetres), "G64 P<tol> Q<tol>" (path blending held to half the finest
// printed step of Y and the rotation: 0.00005 for 4 decimals), a rapid lift of Y alone to the
// clearance, the rotation brought forward at rapid, never back, to the first whole number of turns
// at or past where it stands (LinuxCNC's #5422 for Z, #5423 for A) as #<start>; every rotation word
// is the listing's number as printed plus #<start>, its Y words as printed. The first line is fed
// in at the feed ("G1 ... F<feed>"); then
// - plain (IsPlain): every further line, no header; given the machine's limits, a comment line
//   first with the planner's time at the feed (a turn, the whole program) and its "Note:" line;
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

}  // namespace lw
