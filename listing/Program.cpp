// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Program.h"

#include <algorithm>
#include <cmath>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "listing/Words.h"

namespace lw {
namespace {

// Turns counted from this part of a turn short of where the rotation stands, so that a rotation a
// rounding short of a whole turn does not go one more turn on.
constexpr std::string_view TurnSlack = "0.000001";
// Stops the search in ClearanceText for a clearance that has no short decimal form, such as one
// third of a unit, so the Y word keeps a bounded length.
constexpr int MostClearancePlaces = 6;

std::string Figure(double value, int places) {
  return FormatFixedPoint(value, places);
}

// " in" or " mm" after a figure.
std::string Units(LengthUnit unit) {
  return " " + std::string(UnitName(unit));
}

// Both inverse-time kinds return from inside the switch. Only Feed breaks out of it, to the
// per-minute line at the end, and that line is the only one to quote the feed.
std::string TimingLine(const TurnTiming& timing, const ProgramOptions& options) {
  switch (timing.Timing) {
    case TimingKind::WorkSpeed:
      return "(one turn: " + Figure(timing.Seconds, 3) +
             " s, inverse time G93, constant work speed)";
    case TimingKind::SurfaceSpeed:
      return "(one turn: " + Figure(timing.Seconds, 3) + " s, inverse time G93, surface speed " +
             Figure(options.SurfaceSpeed, 3) + Units(options.Unit) + "/min)";
    case TimingKind::Feed:
      break;
  }
  return "(one turn: " + Figure(timing.Seconds, 3) + " s at feed " + FeedWord(options.Feed) +
         " per minute G94)";
}

// The plain program's header, given the machine's limits: the time the planner takes at its feed,
// and the Note when that is longer than the feed's own arithmetic.
std::string PlainHeader(const TurnTiming& timing, const ProgramOptions& options) {
  // PlannedSeconds covers one turn from rest to rest, while ProgramSeconds also takes in the moves
  // around it. The servo period and look-ahead are written here as fixed text, so they must be
  // kept in step with the defaults of PlannerMachine.
  std::string text = "(on the controller's planner at feed " + FeedWord(options.Feed) +
                     " per minute G94: one turn " + Figure(timing.PlannedSeconds, 3) +
                     " s from rest to rest, the whole program " + Figure(timing.ProgramSeconds, 3) +
                     " s from the wheel at the clearance; a 1 ms servo period, 50 blocks of "
                     "look-ahead)\n";
  if (!timing.Note.empty()) text += "(Note: " + timing.Note + ")\n";
  return text;
}

std::string Header(const TurnTiming& timing, const ProgramOptions& options) {
  std::string text = TimingLine(timing, options) + "\n";
  text += "(largest rotation speed " + Figure(timing.MaxRotationSpeed, 1) +
          " deg/min, acceleration " + Figure(timing.MaxRotationAcceleration, 2) + " deg/s2)\n";
  const std::string units = Units(options.Unit);
  text += "(largest Y speed " + Figure(timing.MaxYSpeed, 4) + units + "/min, acceleration " +
          Figure(timing.MaxYAcceleration, 5) + units + "/s2)\n";
  const MachineLimits& limits = options.Limits;
  // One limit above 0 is enough. With none given the slowed-block figures are left out, as is the
  // planner's line below.
  if (limits.RotationSpeed > 0 || limits.RotationAcceleration > 0 || limits.YSpeed > 0 ||
      limits.YAcceleration > 0) {
    // The added time is the difference between the turn as timed with the limits and the same turn
    // without them, so 62.5 s against 60 s prints as 2.500 s longer.
    text += "(machine limits: " + WholeToText(timing.SlowedBlocks) +
            " blocks slowed, the turn takes " +
            Figure(timing.Seconds - timing.UnlimitedSeconds, 3) + " s longer)\n";
  }
  if (limits.RotationSpeed > 0 || limits.RotationAcceleration > 0 || limits.YSpeed > 0 ||
      limits.YAcceleration > 0) {
    text += "(on the controller's planner one turn takes " + Figure(timing.PlannedSeconds, 3) +
            " s from rest to rest: a 1 ms servo period, 50 blocks of look-ahead)\n";
  }
  if (!timing.Note.empty()) text += "(Note: " + timing.Note + ")\n";
  text += "(whole program: " + Figure(timing.ProgramSeconds, 3) +
          " s from the wheel at the clearance: every turn and its infeed at the feed" +
          (timing.LiftCounted ? std::string(", the final lift") : std::string()) + ")\n";
  if (options.RippleFreeIntervals > 0)
    text += "(" + RippleFreeNote(options.RippleFreeIntervals) + ")\n";
  if (options.RoughPasses > 0 || options.SparkOutTurns > 0) {
    text += "(passes: " + WholeToText(options.RoughPasses) + " roughing from " +
            Figure(options.Stock, 6) + units + " of stock, the finish turn, " +
            WholeToText(options.SparkOutTurns) +
            " spark-out; each turn begins with its infeed at the feed)\n";
  }
  return text;
}

// A listing word moved by a parameter: "<letter>[<number as printed>+<parameter>]".
std::string Shifted(char letter, const std::string& number, std::string_view parameter) {
  std::string word(1, letter);
  word += '[';
  word += number;
  word += '+';
  word += parameter;
  word += ']';
  return word;
}

// The lift of Y alone to the clearance, then the rotation forward at rapid to the first whole
// number of turns (#<start>) at or past where it stands, never back under the wheel.
std::string Approach(const std::vector<ListingBlock>& blocks, double span,
                     const std::string& clearance) {
  // The first block gives the axis letter and the rotation word that the turns are counted from.
  // The last block gives only the number of decimals for the turn's length.
  const ListingBlock& first = blocks.front();
  const std::string turn = Figure(span, PrintedPlaces(blocks.back().RotationText));
  const std::string rotation = PointedNumber(first.RotationText);
  // Y has a line of its own ahead of the rotation, because one G0 line with both words would turn
  // the cam while the wheel is still near it.
  std::string text = "G0 Y" + clearance + "\n";
  text += TurnStart("#<start>", first.Axis, rotation, turn);
  text += "G0 " + Shifted(first.Axis, rotation, "#<start>") + "\n";
  return text;
}

}  // namespace

std::string PointedNumber(const std::string& number) {
  std::string text = number;
  std::replace(text.begin(), text.end(), DecimalSeparator(), '.');
  return text;
}

std::string ModeLine(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? "G21 G90 G94\n" : "G20 G90 G94\n";
}

std::string ClearanceText(const ListingBlock& first, const ProgramOptions& options) {
  const double clearance = ClearanceOf(options);
  int places = PrintedPlaces(first.YText);
  // Adds decimals until the printed number matches the clearance to a billionth of its size. With
  // a Y word of 2 decimals, a clearance of 0.125 is off by 0.005 at first, so a third decimal is
  // added and 0.125 is written. A clearance of 0.1 keeps the 2 decimals as 0.10.
  while (places < MostClearancePlaces &&
         std::fabs(PointedValue(Figure(clearance, places)) - clearance) > 1e-9 * clearance) {
    ++places;
  }
  return Figure(clearance, places);
}

// Left to blend as it likes (G64 without P), LinuxCNC's planner cuts the corners between blocks
// by as much as it likes; held to half the finest printed step, the cam is ground as printed.
std::string BlendLine(const ListingBlock& first) {
  // Half of a decimal step needs one decimal more than the step itself: for words of 4 decimals
  // the half is 0.00005, which would be rounded away at 4.
  const int places = std::max(PrintedPlaces(first.YText), PrintedPlaces(first.RotationText)) + 1;
  const std::string half = Figure(BlendTolerance(first), places);
  return "G64 P" + half + " Q" + half + "\n";
}

std::string TurnStart(std::string_view name, char axis, const std::string& rotation,
                      const std::string& turn) {
  const std::string position = axis == 'A' ? "#5423" : "#5422";
  std::string text(name);
  // FUP rounds up to a whole number. With the rotation at 725, a first word of 0 and a turn of
  // 360, 725 / 360 is 2.0139, which rounds up to 3 and sets the parameter to 1080. At 720.0001 the
  // quotient is 2.0000003, and taking off the slack brings it under 2, so the result is 720 and
  // not a further turn.
  text += " = [FUP[[" + position + " - " + rotation + "] / " + turn + " - ";
  text += TurnSlack;
  text += "] * " + turn + "]\n";
  return text;
}

// Serves both program shapes: called with an empty `raise` for a single turn in the main program,
// and with "#1" for the body of the subroutine, where the offset changes from call to call.
// `timing` is read only in inverse time, and must then hold a feed text for each block after the
// first.
std::string TurnLines(const std::vector<ListingBlock>& blocks, const ProgramOptions& options,
                      const TurnTiming& timing, std::string_view rotation, std::string_view raise) {
  const bool inverse = options.Timing != TimingKind::Feed;
  const std::string feed = FeedWord(options.Feed);
  std::string text;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const ListingBlock& block = blocks[i];
    // A turn after another starts where that one left the controller: in inverse time.
    if (i == 0) text += inverse && !raise.empty() ? "G94 G1 " : "G1 ";
    text += Shifted(block.Axis, PointedNumber(block.RotationText), rotation);
    text += raise.empty() ? " Y" + PointedNumber(block.YText)
                          : " " + Shifted('Y', PointedNumber(block.YText), raise);
    // In feed timing this is the turn's only F word. The lines after it rely on the feed staying
    // in force.
    if (i == 0) text += " F" + feed;
    // In inverse time F belongs to a single move, so each line after the infeed carries its own,
    // taken at the same index as its block.
    if (i > 0 && inverse) text += " F" + timing.FeedTexts[i];
    text += '\n';
    // The switch to G93 comes after the infeed line, so that the infeed's F is still read as units
    // per minute. Written earlier, the same number would be taken as an inverse time.
    if (i == 0 && inverse) text += "G93\n";
  }
  return text;
}

std::string ListingText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string Rs274Program(const std::vector<std::string>& lines, std::string_view feed,
                         LengthUnit unit) {
  // Only the unit and feed are set. Timing, passes and limits keep their defaults, which makes the
  // options plain and gives a program without a header.
  ProgramOptions options;
  options.Unit = unit;
  options.Feed = std::string(feed);
  return Rs274Program(lines, options);
}

std::string Rs274Program(const std::vector<std::string>& lines, const ProgramOptions& options) {
  const std::vector<ListingBlock> blocks = ReadListingBlocks(lines);
  const double span = ListingSpan(blocks);
  const bool plain = IsPlain(options);
  // The plain program without the machine's limits is the listing wrapped, with no header.
  const bool limited = HasLimits(options.Limits);
  // Left empty only for a plain program without limits. Such a program gets no header and is timed
  // by the feed, so nothing below reads the empty figures.
  const TurnTiming timing = StatesTiming(options) ? TimeTurn(blocks, options) : TurnTiming{};
  const std::string feed = FeedWord(options.Feed);
  const bool inverse = options.Timing != TimingKind::Feed;
  const std::string clearance = ClearanceText(blocks.front(), options);
  // A plain program starts from an empty text, and the next line fills it with the short header
  // only when the machine has limits. Any other program gets the full header.
  std::string text = plain ? std::string() : Header(timing, options);
  if (plain && limited) text = PlainHeader(timing, options);
  text += ModeLine(options.Unit);
  text += BlendLine(blocks.front());
  text += Approach(blocks, span, clearance);
  // Inverse time alone does not need the subroutine: one turn is written straight into the program
  // unless roughing or spark-out turns are asked for.
  const bool passes = options.RoughPasses > 0 || options.SparkOutTurns > 0;
  if (!passes) {
    text += TurnLines(blocks, options, timing, "#<start>", "");
  } else {
    const ListingBlock& last = blocks.back();
    // The subroutine is written ahead of the loop that calls it. LinuxCNC keeps a named parameter
    // without a leading underscore local to its subroutine, so #<start> cannot be read in here and
    // arrives as #3.
    text += "o100 sub\n";
    text += "(one turn: #1 raises Y, #2 counts the turns before it, #3 is where the first began)\n";
    // Each turn goes on from the end of the one before: with a start of 1080 and a turn of 360,
    // turn 2 is offset by 1800. The rotation is not wound back between turns.
    text += "#<along> = [#3 + #2 * " + Figure(span, PrintedPlaces(last.RotationText)) + "]\n";
    text += TurnLines(blocks, options, timing, "#<along>", "#1");
    text += "o100 endsub\n";
    text += "#<rough> = " + WholeToText(options.RoughPasses) + "\n";
    text += "#<stock> = " + Figure(options.Stock, 6) + "\n";
    // The 1 is the finish turn. With 2 roughing and 1 spark-out turns the loop runs 4 times, with
    // #<turn> going from 0 to 3.
    text += "#<turns> = [#<rough> + 1 + " + WholeToText(options.SparkOutTurns) + "]\n";
    text += "#<turn> = 0\n";
    text += "o101 while [#<turn> LT #<turns>]\n";
    // Set back to 0 on each pass, so the finish and spark-out turns, which skip the branch below,
    // run at the listing's own Y.
    text += "#<offset> = 0\n";
    text += "o102 if [#<turn> LT #<rough>]\n";
    // With a stock of 0.01 and 2 roughing turns the offsets are 0.01 and then 0.005. Without
    // roughing turns the condition above is false from the start, so the division by #<rough> is
    // not reached.
    text += "#<offset> = [#<stock> * [#<rough> - #<turn>] / #<rough>]\n";
    text += "o102 endif\n";
    text += "o100 call [#<offset>] [#<turn>] [#<start>]\n";
    text += "#<turn> = [#<turn> + 1]\n";
    text += "o101 endwhile\n";
  }
  // Puts the controller back to feed per minute with a feed to match, since the last F in force
  // was an inverse time.
  if (inverse) text += "G94 F" + feed + "\n";
  text += "G0 Y" + clearance + "\n";
  text += "M2\n";
  return text;
}

}  // namespace lw
