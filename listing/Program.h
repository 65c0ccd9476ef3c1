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

// A number of a listing line with a full stop, which a controller reads whatever the locale the
// listing was written in: `number` with the process-wide separator replaced. Never throws.
std::string PointedNumber(const std::string& number);

// A program's first line: its units ("G20", or "G21" for millimetres), absolute positions, feed
// per minute, ending in "\n". Never throws.
std::string ModeLine(LengthUnit unit);

// The blending a program of the listing starting at `first` needs: "G64 P<tol> Q<tol>\n", held to
// half the finest printed step of its Y and rotation words (BlendTolerance). Never throws.
std::string BlendLine(const ListingBlock& first);

// The options' clearance as a Y word's number with a full stop: to the decimals of `first`'s Y
// word, or more (at most 6) where they would round it. Never throws.
std::string ClearanceText(const ListingBlock& first, const ProgramOptions& options);

// The line that sets the parameter `name` ("#<start>") to the first whole number of turns at or
// past where the rotation stands less `rotation` (LinuxCNC's #5422 for `axis` Z, #5423 for A), a
// turn being `turn`; a rotation a millionth of a turn short of a whole turn counts as on it.
// `rotation` and `turn` are numbers with a full stop. Never throws.
std::string TurnStart(std::string_view name, char axis, const std::string& rotation,
                      const std::string& turn);

// One turn of the listing as a program's lines: every rotation word "<letter>[<number>+<rotation>]"
// (the listing's number as printed with a full stop), every Y word "Y[<number>+<raise>]", or its
// number as printed when `raise` is empty; the first line the infeed "G1 ... F<feed>" (led by
// "G94" when the turn is timed in inverse time and `raise` is given, as a turn after another is),
// then "G93" and every further line with its F from `timing` when timed in inverse time. Throws
// as FeedWord does.
std::string TurnLines(const std::vector<ListingBlock>& blocks, const ProgramOptions& options,
                      const TurnTiming& timing, std::string_view rotation, std::string_view raise);

}  // namespace lw
