// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Timing.h"

#include <algorithm>
#include <cmath>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "listing/Planner.h"

namespace lw {
namespace {

constexpr double SecondsPerMinute = 60;
// A printed F may differ from the exact inverse time by at most this part of it.
constexpr double FeedTolerance = 1e-4;
constexpr int FewestFeedPlaces = 4;
constexpr int MostFeedPlaces = 12;
// LinuxCNC's interpreter runs an inverse-time move at no less than this many units per minute
// along its path, whatever its F asks.
constexpr double SlowestInverseRate = 0.1;
// Sweeps over neighbouring pairs before the acceleration limits slow the whole turn instead.
constexpr int PairSweeps = 200;
// Slows a little more than exactly to the limit, so that rounding never leaves a block above it.
constexpr double SlowMargin = 1 + 1e-9;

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
      texts[i] = FormatFixedPoint(exact, places);
      const double printed = PointedValue(texts[i]);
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
    const double feed = PointedValue(FeedWord(options.Feed));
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
          throw EJobRefused(ListingLineName(i, lines[i]) +
                            " turns the cam about a corner of its outline, where the contact "
                            "point stands still: give the machine's largest rotation speed to "
                            "time it.");
        }
        minutes[i] = moves.Degrees[i] / options.Limits.RotationSpeed;
      }
    }
    if (!(minutes[i] > 0) || !std::isfinite(1 / minutes[i])) {
      throw EJobRefused(ListingLineName(i, lines[i]) +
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
    timing.Note = "one turn was asked to take " + FormatFixedPoint(asked, 3) +
                  " s; on the controller's " + "planner it takes " +
                  FormatFixedPoint(run.TotalSeconds, 3) + " s, held by " + timing.Bound + ".";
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
      ListingLineName(at, std::string(1, block.Axis) + block.RotationText + " Y" + block.YText) +
      " would move at " + FormatFixedPoint(slowest, 4) +
      " per minute along its path; a controller runs no inverse-time move "
      "slower than 0.1 per minute, so it would be done early.";
  const double ratio = slowest / SlowestInverseRate;
  if (minutes[at] > planned[at]) {
    message += " The machine's limits slow it that far.";
  } else if (options.Timing == TimingKind::WorkSpeed) {
    message += " With this listing one turn may take at most " +
               FormatFixedPoint(std::floor(options.TurnSeconds * ratio * 1000) / 1000, 3) + " s.";
  } else {
    message += " The surface speed must be at least " +
               FormatFixedPoint(std::ceil(options.SurfaceSpeed / ratio * 1000) / 1000, 3) + " " +
               std::string(UnitName(options.Unit)) + "/min.";
  }
  throw EJobRefused(message);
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
// last turn ended) and the final lift at the largest Y speed and half the Y acceleration.
void TimeProgram(const std::vector<ListingBlock>& blocks, const ProgramOptions& options,
                 TurnTiming& timing) {
  const MachineLimits& limits = options.Limits;
  const double clearance = ClearanceOf(options);
  const double given = PointedValue(FeedWord(options.Feed));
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
    // The program's last move is the last in the planner's queue, which keeps it ready to blend
    // with a move that never comes: at half the acceleration.
    seconds += YMoveSeconds(clearance - y, limits.YSpeed, limits.YAcceleration / 2);
  }
  timing.ProgramSeconds = seconds;
}

}  // namespace

double BlendTolerance(const ListingBlock& first) {
  const int places = std::max(PrintedPlaces(first.YText), PrintedPlaces(first.RotationText)) + 1;
  return 5 * std::pow(10.0, -places);
}

TurnTiming TimeTurn(const std::vector<ListingBlock>& blocks, const ProgramOptions& options) {
  const double span = ListingSpan(blocks);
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
    timing.BlockMinutes[i] = 1 / PointedValue(timing.FeedTexts[i]);
  }
  MeasureFigures(moves, timing);
  PlanTurn(blocks, span, options, planned, timing);
  TimeProgram(blocks, options, timing);
  return timing;
}

TurnTiming ProgramTiming(const std::vector<std::string>& lines, const ProgramOptions& options) {
  return TimeTurn(ReadListingBlocks(lines), options);
}

}  // namespace lw
