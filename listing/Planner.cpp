// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace lw {
namespace {

constexpr double Unlimited = std::numeric_limits<double>::infinity();
// A segment must last this many servo periods at least.
constexpr double MinSegmentCycles = 1.02;
// The share of the acceleration a change of direction may take in one servo period and still
// pass as tangent (ARC_BLEND_KINK_RATIO).
constexpr double KinkRatio = 0.1;
// The share of the acceleration a blend arc may spend across its path.
constexpr double NormalAccelerationRatio = 0.8660254037844386;
// Blocks whose directions are this close to opposite reverse: the planner stops between them.
constexpr double SharpCornerRadians = 2.0 * 3.14159265358979323846 / 180;
// Servo periods each rotary block's handover to the next costs: the next block starts only in the
// period after the one in which the speed has fallen below the blend speed, and each ramp is
// stepped a period at a time (measured on the simulated grinder: 3.4 ms a block at 1 ms).
constexpr double RotaryHandoverCycles = 3;
// A blend may take at most this share of a block (BLEND_DIST_FRACTION).
constexpr double BlendShare = 0.5;

// A limit over an axis's share of the path: the path's limit that holds the axis to it.
double OverShare(double limit, double share) {
  if (!(limit > 0)) return Unlimited;
  share = std::fabs(share);
  return share > 0 ? limit / share : Unlimited;
}

struct Block {
  double Length = 0;
  std::array<double, 2> Direction{};  // the rotation's and Y's share of the path
  double Asked = Unlimited;
  double Top = Unlimited;  // the top speed along the path
  PlanBound TopBound = PlanBound::None;
  double Acceleration = Unlimited;
};

Block BlockOf(const PlanMove& move, const PlannerMachine& machine) {
  Block block;
  block.Length = ControllerPathLength(machine.Rotary, move.Rotation, move.Y);
  if (!(block.Length > 0)) return block;
  block.Direction = {move.Rotation / block.Length, move.Y / block.Length};
  if (move.Speed > 0) block.Asked = move.Speed;
  block.Top = block.Asked;
  const double rotation = OverShare(machine.RotationSpeed, block.Direction[0]);
  const double y = OverShare(machine.YSpeed, block.Direction[1]);
  if (rotation < block.Top) {
    block.Top = rotation;
    block.TopBound = PlanBound::RotationSpeed;
  }
  if (y < block.Top) {
    block.Top = y;
    block.TopBound = PlanBound::YSpeed;
  }
  const double sampled = block.Length / (machine.CycleSeconds * MinSegmentCycles);
  if (machine.CycleSeconds > 0 && sampled < block.Top) {
    block.Top = sampled;
    block.TopBound = PlanBound::ServoPeriod;
  }
  block.Acceleration = std::min(OverShare(machine.RotationAcceleration, block.Direction[0]),
                                OverShare(machine.YAcceleration, block.Direction[1]));
  return block;
}

// The time of a block of `length` entered at `start`, left at `end`, at most `top` between, at
// `acceleration`.
double TrapezoidSeconds(double length, double start, double end, double top, double acceleration) {
  if (!(length > 0)) return 0;
  if (!std::isfinite(acceleration)) return length / top;
  const double peak =
      std::min(top, std::sqrt((2 * acceleration * length + start * start + end * end) / 2));
  const double rising = (peak * peak - start * start) / (2 * acceleration);
  const double falling = (peak * peak - end * end) / (2 * acceleration);
  const double cruise = std::max(0.0, length - rising - falling);
  return (peak - start) / acceleration + (peak - end) / acceleration + cruise / peak;
}

// The speed a linear block may end at into the next under blending.
double CornerSpeed(const Block& a, const Block& b, const PlannerMachine& machine) {
  const double dot = a.Direction[0] * b.Direction[0] + a.Direction[1] * b.Direction[1];
  const double sharp = SharpCornerRadians * SharpCornerRadians;
  if (2 + 2 * dot < sharp) return 0;
  const double top = std::min(a.Top, b.Top);
  const std::array<double, 2> limits{machine.RotationAcceleration, machine.YAcceleration};
  const double instant =
      top / machine.CycleSeconds + (std::isfinite(b.Acceleration) ? b.Acceleration : 0);
  double scale = 0;
  for (std::size_t k = 0; k < 2; ++k) {
    if (!(limits[k] > 0)) continue;
    scale = std::max(scale, std::fabs(instant * (b.Direction[k] - a.Direction[k])) / limits[k]);
  }
  if (scale < KinkRatio) return top;
  const double kink = top * KinkRatio / scale;
  const double turn = std::acos(std::clamp(dot, -1.0, 1.0));
  double radius = Unlimited;
  if (machine.Tolerance > 0) radius = machine.Tolerance / (1 / std::cos(turn / 2) - 1);
  radius = std::min(radius, BlendShare * std::min(a.Length, b.Length) / std::tan(turn / 2));
  // The arc turns in the plane of both axes: the least axis acceleration holds it every way.
  double plane = Unlimited;
  for (const double limit : limits) {
    if (limit > 0) plane = std::min(plane, limit);
  }
  const double arc = std::sqrt(NormalAccelerationRatio * plane * radius);
  return std::min(top, std::max(kink, arc));
}

PlanBound WorstBound(const std::array<double, 8>& lost) {
  const auto worst = std::max_element(lost.begin(), lost.end());
  if (!(*worst > 0)) return PlanBound::None;
  return static_cast<PlanBound>(worst - lost.begin());
}

PlannedRun PlanLinear(const std::vector<Block>& blocks, const PlannerMachine& machine) {
  const std::size_t n = blocks.size();
  std::vector<double> corner(n, 0.0);  // the speed at the end of each block, rest at the last
  for (std::size_t i = 0; i + 1 < n; ++i)
    corner[i] = CornerSpeed(blocks[i], blocks[i + 1], machine);
  // The end speed each block's look-ahead allows: a stop within the blocks it sees.
  std::vector<double> reach(n, 0.0);
  const auto depth = static_cast<std::size_t>(std::max(1, machine.LookAhead));
  // A corner the planner joins with a blend arc is a segment of its own in the look-ahead.
  std::vector<std::size_t> segments(n, 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!(corner[i] >= std::min(blocks[i].Top, blocks[i + 1].Top))) segments[i + 1] = 2;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t last = i;
    for (std::size_t seen = 0; last + 1 < n && seen + segments[last + 1] <= depth;) {
      ++last;
      seen += segments[last];
    }
    double v = 0;  // at rest after the last block it sees
    for (std::size_t j = last; j > i; --j) {
      v = std::min(std::sqrt(v * v + 2 * blocks[j].Acceleration * blocks[j].Length), blocks[j].Top);
      v = std::min(v, corner[j - 1]);
    }
    reach[i] = v;
  }
  PlannedRun run;
  run.Seconds.assign(n, 0.0);
  std::array<double, 8> lost{};
  double start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Block& block = blocks[i];
    double end = i + 1 < n ? std::min({corner[i], reach[i], blocks[i + 1].Top}) : 0.0;
    end = std::min(end, std::sqrt(start * start + 2 * block.Acceleration * block.Length));
    const double seconds =
        TrapezoidSeconds(block.Length, start, end, block.Top, block.Acceleration);
    run.Seconds[i] = seconds;
    run.TotalSeconds += seconds;
    // The time lost to the top speed, then the rest to what slows the block below it.
    const double asked = std::isfinite(block.Asked) ? block.Length / block.Asked : 0;
    const double atTop = block.Length / block.Top;
    const double peak =
        std::isfinite(block.Acceleration)
            ? std::sqrt((2 * block.Acceleration * block.Length + start * start + end * end) / 2)
            : Unlimited;
    const bool reachesTop = peak >= block.Top * (1 - 1e-9);
    if (reachesTop && block.TopBound != PlanBound::None && atTop > asked) {
      lost[static_cast<std::size_t>(block.TopBound)] += atTop - asked;
    }
    if (!reachesTop) {
      // Never at its top: the speeds it must enter or leave at hold it.
      PlanBound bound = PlanBound::Acceleration;
      if (i + 1 < n) bound = corner[i] <= reach[i] ? PlanBound::Corner : PlanBound::LookAhead;
      lost[static_cast<std::size_t>(bound)] += seconds - asked;
    } else if (seconds > std::max(atTop, asked)) {
      PlanBound bound = PlanBound::Acceleration;
      if (i + 1 < n && end < block.Top * (1 - 1e-9)) {
        bound = corner[i] <= reach[i] ? PlanBound::Corner : PlanBound::LookAhead;
      }
      lost[static_cast<std::size_t>(bound)] += seconds - std::max(atTop, asked);
    }
    start = end;
  }
  run.Bound = WorstBound(lost);
  return run;
}

PlannedRun PlanRotary(const std::vector<Block>& blocks, const PlannerMachine& machine) {
  const std::size_t n = blocks.size();
  PlannedRun run;
  run.Seconds.assign(n, 0.0);
  std::array<double, 8> lost{};
  for (std::size_t i = 0; i < n; ++i) {
    const Block& block = blocks[i];
    if (!(block.Length > 0)) continue;
    const double half = block.Acceleration / 2;
    double speed = block.Top;
    PlanBound bound = block.TopBound;
    const double blend = std::sqrt(half * block.Length);
    if (blend < speed) {
      speed = blend;
      bound = PlanBound::RotaryBlend;
    }
    if (i + 1 < n && machine.Tolerance > 0) {
      // Opposite Y moves blend within the tolerance: the stop's path reaches it.
      const double dot =
          blocks[i].Direction[1] * blocks[i + 1].Direction[1] < 0 && blocks[i + 1].Length > 0 ? -1.0
                                                                                              : 0.0;
      if (dot < 0) {
        const double tolerance = 2 * std::sqrt(half * machine.Tolerance);
        if (tolerance < speed) {
          speed = tolerance;
          bound = PlanBound::Corner;
        }
      }
    }
    double seconds = block.Length / speed + RotaryHandoverCycles * machine.CycleSeconds;
    if (i + 1 == n && std::isfinite(half)) seconds += speed / half;
    run.Seconds[i] = seconds;
    run.TotalSeconds += seconds;
    const double asked = std::isfinite(block.Asked) ? block.Length / block.Asked : 0;
    if (seconds > asked) {
      if (bound == PlanBound::None) bound = PlanBound::Acceleration;
      lost[static_cast<std::size_t>(bound)] += seconds - asked;
    }
  }
  run.Bound = WorstBound(lost);
  return run;
}

}  // namespace

double ControllerPathLength(bool rotary, double rotation, double y) {
  if (!rotary) return std::hypot(rotation, y);
  return y != 0 ? std::fabs(y) : std::fabs(rotation);
}

PlannedRun PlanRun(const std::vector<PlanMove>& moves, const PlannerMachine& machine) {
  std::vector<Block> blocks;
  blocks.reserve(moves.size());
  for (const PlanMove& move : moves) {
    Block block = BlockOf(move, machine);
    if (block.Length > 0) blocks.push_back(block);
  }
  PlannedRun planned = machine.Rotary ? PlanRotary(blocks, machine) : PlanLinear(blocks, machine);
  // Back onto the moves given, those of no length taking no time.
  PlannedRun run;
  run.Seconds.assign(moves.size(), 0.0);
  run.TotalSeconds = planned.TotalSeconds;
  run.Bound = planned.Bound;
  std::size_t k = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (ControllerPathLength(machine.Rotary, moves[i].Rotation, moves[i].Y) > 0) {
      run.Seconds[i] = planned.Seconds[k++];
    }
  }
  return run;
}

std::string BoundText(PlanBound bound) {
  switch (bound) {
    case PlanBound::RotationSpeed:
      return "the rotation's speed limit";
    case PlanBound::YSpeed:
      return "Y's speed limit";
    case PlanBound::Acceleration:
      return "the axes' acceleration limits";
    case PlanBound::Corner:
      return "the corners between blocks under the program's blending";
    case PlanBound::LookAhead:
      return "the planner's look-ahead, which must be able to stop within 50 blocks";
    case PlanBound::RotaryBlend:
      return "the rotary axis's blending: each block stops into the next at half acceleration";
    case PlanBound::ServoPeriod:
      return "the servo period, which every block must outlast";
    case PlanBound::None:
      break;
  }
  return "";
}

}  // namespace lw
