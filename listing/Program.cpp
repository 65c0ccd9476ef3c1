// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Program.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "listing/Planner.h"
#include "listing/ProgramLimits.h"

namespace lw {
namespace {

constexpr double SecondsPerMinute = 60;
// A printed F may differ from the exact inverse time by at most this part of it.
constexpr double FeedTolerance = 1e-4;
constexpr int FewestFeedPlaces = 4;
constexpr int MostFeedPlaces = 12;
// The decimals of a feed word at most: a thousandth of a unit a minute is the slowest feed.
constexpr int FeedPlaces = 6;
// LinuxCNC's interpreter runs an inverse-time move at no less than this many units per minute
// along its path, whatever its F asks.
constexpr double SlowestInverseRate = 0.1;
// Sweeps over neighbouring pairs before the acceleration limits slow the whole turn instead.
constexpr int PairSweeps = 200;
// Slows a little more than exactly to the limit, so that rounding never leaves a block above it.
constexpr double SlowMargin = 1 + 1e-9;
constexpr double InchClearance = 0.1;
constexpr double MillimetreClearance = 2.5;
// Turns counted from this part of a turn short of where the rotation stands, so that a rotation a
// rounding short of a whole turn does not go one more turn on.
constexpr std::string_view TurnSlack = "0.000001";
constexpr int MostClearancePlaces = 6;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string LineName(std::size_t index, const std::string& line) {
  return "Line " + WholeToText(static_cast<std::int32_t>(index + 1)) + " of the listing, '" + line +
         "',";
}

// The value of a word of a program line: a double, read whatever the decimal separator.
double PlainValue(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A number of a listing line with a full stop, which a controller reads whatever the locale the
// listing was written in.
std::string PointedNumber(const std::string& number) {
  std::string text = number;
  std::replace(text.begin(), text.end(), DecimalSeparator(), '.');
  return text;
}

std::string Figure(double value, int places) {
  return FormatFixedPoint(value, places);
}

// " in" or " mm" after a figure.
std::string Units(LengthUnit unit) {
  return " " + std::string(UnitName(unit));
}

// The program's first line: its units, absolute positions, feed per minute.
std::string ModeLine(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? "G21 G90 G94\n" : "G20 G90 G94\n";
}

// The decimals of a word's number as printed.
int PlacesOf(std::string_view number) {
  const std::size_t point = number.find_first_not_of("-0123456789");
  return point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

struct Moves {
  std::vector<double> Degrees;  // the rotation of the move to each line
  std::vector<double> Y;        // its Y move
};

Moves MovesOf(const std::vector<ListingBlock>& blocks, double span) {
  Moves moves{std::vector<double>(blocks.size(), 0.0), std::vector<double>(blocks.size(), 0.0)};
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    moves.Degrees[i] = (blocks[i].Rotation - blocks[i - 1].Rotation) * DegreesPerTurn / span;
    moves.Y[i] = blocks[i].Y - blocks[i - 1].Y;
  }
  return moves;
}

// The neighbouring pairs of timed blocks: each block and the next, and the last with the first.
std::vector<std::pair<std::size_t, std::size_t>> Pairs(std::size_t count) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 1; i + 1 < count; ++i) pairs.emplace_back(i, i + 1);
  if (count > 2) pairs.emplace_back(count - 1, 1);
  return pairs;
}

// The acceleration between two blocks (moves per second squared): the change of their speeds
// over the mean of their times; 0 when either takes no time.
double Acceleration(double moveA, double minutesA, double moveB, double minutesB) {
  if (!(minutesA > 0) || !(minutesB > 0)) return 0;
  const double secondsA = minutesA * SecondsPerMinute;
  const double secondsB = minutesB * SecondsPerMinute;
  return std::fabs(moveB / secondsB - moveA / secondsA) / ((secondsA + secondsB) * 0.5);
}

// The largest ratio of a pair's acceleration to its limit, over both axes.
double PairExcess(const Moves& moves, const std::vector<double>& minutes, std::size_t a,
                  std::size_t b, const MachineLimits& limits) {
  double excess = 0;
  if (limits.RotationAcceleration > 0) {
    excess =
        std::max(excess, Acceleration(moves.Degrees[a], minutes[a], moves.Degrees[b], minutes[b]) /
                             limits.RotationAcceleration);
  }
  if (limits.YAcceleration > 0) {
    excess = std::max(excess, Acceleration(moves.Y[a], minutes[a], moves.Y[b], minutes[b]) /
                                  limits.YAcceleration);
  }
  return excess;
}

void SlowToLimits(const Moves& moves, const MachineLimits& limits, std::vector<double>& minutes) {
  for (std::size_t i = 1; i < minutes.size(); ++i) {
    double least = 0;
    if (limits.RotationSpeed > 0) least = std::fabs(moves.Degrees[i]) / limits.RotationSpeed;
    if (limits.YSpeed > 0) least = std::max(least, std::fabs(moves.Y[i]) / limits.YSpeed);
    if (minutes[i] < least) minutes[i] = least * SlowMargin;
  }
  if (!(limits.RotationAcceleration > 0) && !(limits.YAcceleration > 0)) return;
  const auto pairs = Pairs(minutes.size());
  // Slowing both blocks of a pair by c divides its acceleration by c squared.
  for (int sweep = 0; sweep < PairSweeps; ++sweep) {
    bool slowed = false;
    for (const auto& [a, b] : pairs) {
      const double excess = PairExcess(moves, minutes, a, b, limits);
      if (excess > 1) {
        const double c = std::sqrt(excess) * SlowMargin;
        minutes[a] *= c;
        minutes[b] *= c;
        slowed = true;
      }
    }
    if (!slowed) return;
  }
  double excess = 0;
  for (const auto& [a, b] : pairs)
    excess = std::max(excess, PairExcess(moves, minutes, a, b, limits));
  if (excess > 1) {
    const double c = std::sqrt(excess) * SlowMargin;
    for (double& m : minutes) m *= c;
  }
}

// The F words of the blocks: 1 / minutes with the fewest decimals that keep every block within
// FeedTolerance of its time.
std::vector<std::string> FeedTexts(const std::vector<double>& minutes) {
  for (int places = FewestFeedPlaces;; ++places) {
    std::vector<std::string> texts(minutes.size());
    bool close = true;
    for (std::size_t i = 1; i < minutes.size(); ++i) {
      const double exact = 1 / minutes[i];
      texts[i] = Figure(exact, places);
      const double printed = PlainValue(texts[i]);
      if (!(printed > 0) || std::fabs(printed - exact) > FeedTolerance * exact) close = false;
    }
    if (close || places == MostFeedPlaces) return texts;
  }
}

void MeasureFigures(const Moves& moves, TurnTiming& timing) {
  const std::vector<double>& minutes = timing.BlockMinutes;
  for (std::size_t i = 1; i < minutes.size(); ++i) {
    timing.Seconds += minutes[i] * SecondsPerMinute;
    if (!(minutes[i] > 0)) continue;
    timing.MaxRotationSpeed =
        std::max(timing.MaxRotationSpeed, std::fabs(moves.Degrees[i]) / minutes[i]);
    timing.MaxYSpeed = std::max(timing.MaxYSpeed, std::fabs(moves.Y[i]) / minutes[i]);
  }
  for (const auto& [a, b] : Pairs(minutes.size())) {
    timing.MaxRotationAcceleration =
        std::max(timing.MaxRotationAcceleration,
                 Acceleration(moves.Degrees[a], minutes[a], moves.Degrees[b], minutes[b]));
    timing.MaxYAcceleration = std::max(
        timing.MaxYAcceleration, Acceleration(moves.Y[a], minutes[a], moves.Y[b], minutes[b]));
  }
}

// The length the controller divides by a move's time: the linear axes' path, or the rotation
// alone when no linear axis moves.
double PathLength(char axis, double turn, double y) {
  return ControllerPathLength(axis != 'Z', turn, y);
}

// The time of each block as the controller reads the options, before any limit.
std::vector<double> PlannedMinutes(const std::vector<ListingBlock>& blocks, const Moves& moves,
                                   double span, const ProgramOptions& options,
                                   const std::vector<std::string>& lines) {
  std::vector<double> minutes(blocks.size(), 0.0);
  if (options.Timing == TimingKind::Feed) {
    const double feed = PlainValue(FeedWord(options.Feed));
    for (std::size_t i = 1; i < blocks.size(); ++i) {
      const double turn = blocks[i].Rotation - blocks[i - 1].Rotation;
      const double y = moves.Y[i];
      const double length = PathLength(blocks[i].Axis, turn, y);
      minutes[i] = feed > 0 ? length / feed : 0;
    }
    return minutes;
  }
  if (options.Timing == TimingKind::SurfaceSpeed && options.ContactPath.size() != blocks.size()) {
    throw EJobRefused("The contact path has " +
                      WholeToText(static_cast<std::int32_t>(options.ContactPath.size())) +
                      " moves for a listing of " +
                      WholeToText(static_cast<std::int32_t>(blocks.size())) + " lines.");
  }
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    if (options.Timing == TimingKind::WorkSpeed) {
      minutes[i] = options.TurnSeconds / SecondsPerMinute *
                   ((blocks[i].Rotation - blocks[i - 1].Rotation) / span);
    } else {
      minutes[i] = options.ContactPath[i] / options.SurfaceSpeed;
      if (!(minutes[i] > 0) && moves.Degrees[i] > 0) {
        if (!(options.Limits.RotationSpeed > 0)) {
          throw EJobRefused(LineName(i, lines[i]) +
                            " turns the cam about a corner of its outline, where the contact "
                            "point stands still: give the machine's largest rotation speed to "
                            "time it.");
        }
        minutes[i] = moves.Degrees[i] / options.Limits.RotationSpeed;
      }
    }
    if (!(minutes[i] > 0) || !std::isfinite(1 / minutes[i])) {
      throw EJobRefused(LineName(i, lines[i]) +
                        " would take no time: the rotation must increase from line to line.");
    }
  }
  return minutes;
}

// The turn as the controller's planner runs it from rest to rest on a machine of the options'
// limits, each block at the speed its time asks; with a Note when it takes longer than asked.
void PlanTurn(const std::vector<ListingBlock>& blocks, double span, const ProgramOptions& options,
              const std::vector<double>& askedMinutes, TurnTiming& timing) {
  const MachineLimits& limits = options.Limits;
  const double unitsPerDegree = span / DegreesPerTurn;
  PlannerMachine machine;
  machine.RotationSpeed = limits.RotationSpeed / SecondsPerMinute * unitsPerDegree;
  machine.RotationAcceleration = limits.RotationAcceleration * unitsPerDegree;
  machine.YSpeed = limits.YSpeed / SecondsPerMinute;
  machine.YAcceleration = limits.YAcceleration;
  machine.Rotary = blocks.front().Axis != 'Z';
  machine.Tolerance = BlendTolerance(blocks.front());
  auto movesAt = [&](const std::vector<double>& minutes) {
    std::vector<PlanMove> moves(blocks.size() - 1);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
      PlanMove& move = moves[i - 1];
      move.Rotation = blocks[i].Rotation - blocks[i - 1].Rotation;
      move.Y = blocks[i].Y - blocks[i - 1].Y;
      const double seconds = minutes[i] * SecondsPerMinute;
      move.Speed =
          seconds > 0 ? ControllerPathLength(machine.Rotary, move.Rotation, move.Y) / seconds : 0;
    }
    return moves;
  };
  const PlannedRun run = PlanRun(movesAt(timing.BlockMinutes), machine);
  timing.PlannedSeconds = run.TotalSeconds;
  // What binds is what holds the turn as asked, before the limits slowed its blocks.
  timing.Bound = BoundText(PlanRun(movesAt(askedMinutes), machine).Bound);
  const double asked =
      options.Timing == TimingKind::WorkSpeed ? options.TurnSeconds : timing.UnlimitedSeconds;
  // A claim within a thousandth of the time asked needs no word.
  if (run.TotalSeconds > asked * 1.001 && !timing.Bound.empty()) {
    timing.Note = "one turn was asked to take " + Figure(asked, 3) + " s; on the controller's " +
                  "planner it takes " + Figure(run.TotalSeconds, 3) + " s, held by " +
                  timing.Bound + ".";
  }
}

// Refuses a turn with a move the controller would run faster than its time, being slower than
// SlowestInverseRate.
void CheckSlowest(const std::vector<ListingBlock>& blocks, const std::vector<double>& minutes,
                  const std::vector<double>& planned, const ProgramOptions& options) {
  double slowest = 0;
  std::size_t at = 0;
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const double rate = PathLength(blocks[i].Axis, blocks[i].Rotation - blocks[i - 1].Rotation,
                                   blocks[i].Y - blocks[i - 1].Y) /
                        minutes[i];
    if (at == 0 || rate < slowest) {
      slowest = rate;
      at = i;
    }
  }
  if (!(slowest < SlowestInverseRate)) return;
  const ListingBlock& block = blocks[at];
  std::string message =
      LineName(at, std::string(1, block.Axis) + block.RotationText + " Y" + block.YText) +
      " would move at " + Figure(slowest, 4) +
      " per minute along its path; a controller runs no inverse-time move "
      "slower than 0.1 per minute, so it would be done early.";
  const double ratio = slowest / SlowestInverseRate;
  if (minutes[at] > planned[at]) {
    message += " The machine's limits slow it that far.";
  } else if (options.Timing == TimingKind::WorkSpeed) {
    message += " With this listing one turn may take at most " +
               Figure(std::floor(options.TurnSeconds * ratio * 1000) / 1000, 3) + " s.";
  } else {
    message += " The surface speed must be at least " +
               Figure(std::ceil(options.SurfaceSpeed / ratio * 1000) / 1000, 3) +
               Units(options.Unit) + "/min.";
  }
  throw EJobRefused(message);
}

// The clearance the options ask for, in the listing's unit.
double ClearanceOf(const ProgramOptions& options) {
  return options.Clearance > 0 ? options.Clearance : DefaultClearance(options.Unit);
}

// The seconds of a move of Y alone by `distance` from standstill to standstill at `speed` units a
// minute, reaching it at `acceleration` units a second squared (0: at once).
double YMoveSeconds(double distance, double speed, double acceleration) {
  distance = std::fabs(distance);
  if (!(distance > 0) || !(speed > 0)) return 0;
  const double top = speed / SecondsPerMinute;
  if (!(acceleration > 0)) return distance / top;
  if (distance >= top * top / acceleration) return distance / top + top / acceleration;
  return 2 * std::sqrt(distance / acceleration);
}

// The turns' time with every turn's infeed at the feed (from the clearance, then from where the
// last turn ended) and the final lift at the largest Y speed.
void TimeProgram(const std::vector<ListingBlock>& blocks, const ProgramOptions& options,
                 TurnTiming& timing) {
  const MachineLimits& limits = options.Limits;
  const double clearance = ClearanceOf(options);
  const double given = PlainValue(FeedWord(options.Feed));
  const double feed = limits.YSpeed > 0 ? std::min(given, limits.YSpeed) : given;
  const int rough = options.RoughPasses;
  const int turns = rough + 1 + options.SparkOutTurns;
  double seconds = 0;
  double y = clearance;
  for (int k = 0; k < turns; ++k) {
    const double offset = k < rough ? options.Stock * (rough - k) / rough : 0;
    seconds += YMoveSeconds(blocks.front().Y + offset - y, feed, limits.YAcceleration);
    seconds += timing.PlannedSeconds;
    y = blocks.back().Y + offset;
  }
  timing.LiftCounted = limits.YSpeed > 0;
  if (timing.LiftCounted) {
    seconds += YMoveSeconds(clearance - y, limits.YSpeed, limits.YAcceleration);
  }
  timing.ProgramSeconds = seconds;
}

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

std::string Header(const TurnTiming& timing, const ProgramOptions& options) {
  std::string text = TimingLine(timing, options) + "\n";
  text += "(largest rotation speed " + Figure(timing.MaxRotationSpeed, 1) +
          " deg/min, acceleration " + Figure(timing.MaxRotationAcceleration, 2) + " deg/s2)\n";
  const std::string units = Units(options.Unit);
  text += "(largest Y speed " + Figure(timing.MaxYSpeed, 4) + units + "/min, acceleration " +
          Figure(timing.MaxYAcceleration, 5) + units + "/s2)\n";
  const MachineLimits& limits = options.Limits;
  if (limits.RotationSpeed > 0 || limits.RotationAcceleration > 0 || limits.YSpeed > 0 ||
      limits.YAcceleration > 0) {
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

// The rotation from the listing's first line to its last, in its words' units; throws when the
// listing does not turn the cam.
double SpanOf(const std::vector<ListingBlock>& blocks) {
  const double span = blocks.back().Rotation - blocks.front().Rotation;
  if (!(span > 0)) {
    throw EJobRefused("The listing does not turn the cam: its rotation runs from " +
                      blocks.front().RotationText + " to " + blocks.back().RotationText + ".");
  }
  return span;
}

// The clearance as a Y word's number: the listing's Y decimals, or more where they would round it.
std::string ClearanceText(const ListingBlock& first, const ProgramOptions& options) {
  const double clearance = ClearanceOf(options);
  int places = PlacesOf(first.YText);
  while (places < MostClearancePlaces &&
         std::fabs(PlainValue(Figure(clearance, places)) - clearance) > 1e-9 * clearance) {
    ++places;
  }
  return Figure(clearance, places);
}

// The blending the program needs: LinuxCNC's planner, left to blend as it likes (G64 without P),
// cuts the corners between blocks by as much as it likes; held to half the finest printed step of
// Y and the rotation (Q joins no blocks beyond it either), the cam is ground as printed.
std::string BlendLine(const ListingBlock& first) {
  const int places = std::max(PlacesOf(first.YText), PlacesOf(first.RotationText)) + 1;
  const std::string half = Figure(BlendTolerance(first), places);
  return "G64 P" + half + " Q" + half + "\n";
}

// The lift of Y alone to the clearance, then the rotation forward at rapid to the first whole
// number of turns (#<start>) at or past where it stands, never back under the wheel.
std::string Approach(const std::vector<ListingBlock>& blocks, double span,
                     const std::string& clearance) {
  const ListingBlock& first = blocks.front();
  const std::string turn = Figure(span, PlacesOf(blocks.back().RotationText));
  const std::string position = first.Axis == 'A' ? "#5423" : "#5422";
  const std::string rotation = PointedNumber(first.RotationText);
  std::string text = "G0 Y" + clearance + "\n";
  text += "#<start> = [FUP[[" + position + " - " + rotation + "] / " + turn + " - ";
  text += TurnSlack;
  text += "] * " + turn + "]\n";
  text += "G0 " + Shifted(first.Axis, rotation, "#<start>") + "\n";
  return text;
}

}  // namespace

double BlendTolerance(const ListingBlock& first) {
  const int places = std::max(PlacesOf(first.YText), PlacesOf(first.RotationText)) + 1;
  return 5 * std::pow(10.0, -places);
}

double DefaultClearance(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? MillimetreClearance : InchClearance;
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
  ProgramOptions options;
  options.Unit = unit;
  options.Feed = std::string(feed);
  return Rs274Program(lines, options);
}

bool IsFeed(std::string_view feed) {
  return ValueInRange(feed, FeedRange).has_value();
}

std::string FeedWord(std::string_view feed) {
  const std::optional<double> value = ValueInRange(feed, FeedRange);
  if (!value) {
    throw EJobRefused("The feed must be a number " + RangeText(FeedRange) + " a minute, not '" +
                      Excerpt(Trimmed(feed)) + "'.");
  }
  return FormatTrimmed(*value, FeedPlaces, '.');
}

std::vector<ListingBlock> ReadListingBlocks(const std::vector<std::string>& lines) {
  std::vector<ListingBlock> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<ListingBlock> block = ReadListingLine(lines[i]);
    if (!block) {
      throw EJobRefused(LineName(i, lines[i]) + " is not a listing line (a Z or A word, then Y).");
    }
    if (!blocks.empty() && block->Axis != blocks.front().Axis) {
      throw EJobRefused(LineName(i, lines[i]) + " turns the cam by another word than line 1.");
    }
    blocks.push_back(std::move(*block));
  }
  if (blocks.size() < 2) {
    throw EJobRefused("A program needs a listing of at least two lines; this one has " +
                      WholeToText(static_cast<std::int32_t>(blocks.size())) + ".");
  }
  return blocks;
}

ProgramOptions OptionsInUnit(ProgramOptions inches, LengthUnit unit) {
  ProgramOptions options = std::move(inches);
  options.Unit = unit;
  if (unit == LengthUnit::Inch) return options;
  if (const std::optional<long double> feed = ReadNumber(Trimmed(options.Feed))) {
    options.Feed = FormatTrimmed(FromInches(static_cast<double>(*feed), unit), 6);
  }
  options.SurfaceSpeed = FromInches(options.SurfaceSpeed, unit);
  options.Stock = FromInches(options.Stock, unit);
  options.Limits.YSpeed = FromInches(options.Limits.YSpeed, unit);
  options.Limits.YAcceleration = FromInches(options.Limits.YAcceleration, unit);
  options.Clearance = FromInches(options.Clearance, unit);
  return options;
}

bool IsPlain(const ProgramOptions& options) {
  return options.Timing == TimingKind::Feed && options.RoughPasses == 0 &&
         options.SparkOutTurns == 0;
}

TurnTiming TimeTurn(const std::vector<ListingBlock>& blocks, const ProgramOptions& options) {
  const double span = SpanOf(blocks);
  std::vector<std::string> lines;
  lines.reserve(blocks.size());
  for (const ListingBlock& block : blocks) {
    lines.push_back(std::string(1, block.Axis) + block.RotationText + " Y" + block.YText);
  }
  const Moves moves = MovesOf(blocks, span);
  TurnTiming timing;
  timing.Timing = options.Timing;
  std::vector<double> minutes = PlannedMinutes(blocks, moves, span, options, lines);
  for (const double m : minutes) timing.UnlimitedSeconds += m * SecondsPerMinute;
  if (options.Timing == TimingKind::Feed) {
    timing.BlockMinutes = std::move(minutes);
    MeasureFigures(moves, timing);
    PlanTurn(blocks, span, options, timing.BlockMinutes, timing);
    TimeProgram(blocks, options, timing);
    return timing;
  }
  const std::vector<double> planned = minutes;
  SlowToLimits(moves, options.Limits, minutes);
  for (std::size_t i = 1; i < minutes.size(); ++i) {
    if (minutes[i] > planned[i]) ++timing.SlowedBlocks;
  }
  CheckSlowest(blocks, minutes, planned, options);
  timing.FeedTexts = FeedTexts(minutes);
  timing.BlockMinutes.assign(minutes.size(), 0.0);
  for (std::size_t i = 1; i < minutes.size(); ++i) {
    timing.BlockMinutes[i] = 1 / PlainValue(timing.FeedTexts[i]);
  }
  MeasureFigures(moves, timing);
  PlanTurn(blocks, span, options, planned, timing);
  TimeProgram(blocks, options, timing);
  return timing;
}

std::vector<double> ContactPaths(const std::vector<ListingBlock>& blocks,
                                 const std::vector<ProfilePoint>& contacts, LengthUnit unit) {
  std::vector<double> paths(blocks.size(), 0.0);
  if (contacts.size() < 2 || blocks.size() < 2) return paths;
  const double first = blocks.front().Rotation;
  const double span = blocks.back().Rotation - first;
  const auto last = static_cast<double>(contacts.size() - 1);
  auto stepOf = [&](double rotation) {
    const double step = std::round((rotation - first) / span * last);
    return static_cast<std::size_t>(std::clamp(step, 0.0, last));
  };
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const std::size_t from = stepOf(blocks[i - 1].Rotation);
    const std::size_t to = stepOf(blocks[i].Rotation);
    for (std::size_t k = from + 1; k <= to; ++k) {
      paths[i] += std::hypot(contacts[k].x - contacts[k - 1].x, contacts[k].y - contacts[k - 1].y);
    }
    paths[i] = FromInches(paths[i], unit);
  }
  return paths;
}

TurnTiming ProgramTiming(const std::vector<std::string>& lines, const ProgramOptions& options) {
  return TimeTurn(ReadListingBlocks(lines), options);
}

std::string Rs274Program(const std::vector<std::string>& lines, const ProgramOptions& options) {
  const std::vector<ListingBlock> blocks = ReadListingBlocks(lines);
  const double span = SpanOf(blocks);
  const bool plain = IsPlain(options);
  const TurnTiming timing = plain ? TurnTiming{} : TimeTurn(blocks, options);
  const std::string feed = FeedWord(options.Feed);
  const bool inverse = options.Timing != TimingKind::Feed;
  const std::string clearance = ClearanceText(blocks.front(), options);
  std::string text = plain ? std::string() : Header(timing, options);
  text += ModeLine(options.Unit);
  text += BlendLine(blocks.front());
  text += Approach(blocks, span, clearance);
  const bool passes = options.RoughPasses > 0 || options.SparkOutTurns > 0;
  if (!passes) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const ListingBlock& block = blocks[i];
      if (i == 0) text += "G1 ";
      text += Shifted(block.Axis, PointedNumber(block.RotationText), "#<start>") + " Y" +
              PointedNumber(block.YText);
      if (i == 0) text += " F" + feed;
      if (i > 0 && inverse) text += " F" + timing.FeedTexts[i];
      text += '\n';
      if (i == 0 && inverse) text += "G93\n";
    }
  } else {
    const ListingBlock& last = blocks.back();
    text += "o100 sub\n";
    text += "(one turn: #1 raises Y, #2 counts the turns before it, #3 is where the first began)\n";
    text += "#<along> = [#3 + #2 * " + Figure(span, PlacesOf(last.RotationText)) + "]\n";
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const ListingBlock& block = blocks[i];
      if (i == 0) text += inverse ? "G94 G1 " : "G1 ";
      text += Shifted(block.Axis, PointedNumber(block.RotationText), "#<along>") + " " +
              Shifted('Y', PointedNumber(block.YText), "#1");
      if (i == 0) text += " F" + feed;
      if (i > 0 && inverse) text += " F" + timing.FeedTexts[i];
      text += '\n';
      if (i == 0 && inverse) text += "G93\n";
    }
    text += "o100 endsub\n";
    text += "#<rough> = " + WholeToText(options.RoughPasses) + "\n";
    text += "#<stock> = " + Figure(options.Stock, 6) + "\n";
    text += "#<turns> = [#<rough> + 1 + " + WholeToText(options.SparkOutTurns) + "]\n";
    text += "#<turn> = 0\n";
    text += "o101 while [#<turn> LT #<turns>]\n";
    text += "#<offset> = 0\n";
    text += "o102 if [#<turn> LT #<rough>]\n";
    text += "#<offset> = [#<stock> * [#<rough> - #<turn>] / #<rough>]\n";
    text += "o102 endif\n";
    text += "o100 call [#<offset>] [#<turn>] [#<start>]\n";
    text += "#<turn> = [#<turn> + 1]\n";
    text += "o101 endwhile\n";
  }
  if (inverse) text += "G94 F" + feed + "\n";
  text += "G0 Y" + clearance + "\n";
  text += "M2\n";
  return text;
}

}  // namespace lw
