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

// A blend arc takes this share of the plane's acceleration along its path
// (BLEND_ACC_RATIO_TANGENTIAL); the rest turns it.
constexpr double TangentialShare = 0.5;
// Without a tolerance, a blend may stray this share of the shorter block.
constexpr double ToleranceShare = 0.25;
// A block left shorter than this many servo periods at its arc's speed is dropped, the arc
// joining the next (arcBlendGapCycles).
constexpr double GapCycles = 4;

// What joins a block to the next.
enum class Join { Tangent, Arc, Stop };

struct Corner {
  Join Kind = Join::Stop;
  double Speed = 0;   // the most the path may move at the join (Tangent), or the arc's top speed
  double Length = 0;  // the arc's
  double Trim = 0;    // what the arc takes off each block
  PlanBound Bound = PlanBound::Corner;  // what holds the arc's speed
};

// How block `b` follows block `a` (with `left` of a's length not yet taken by an arc before it):
// straight on where the change of direction stays within a tenth of the acceleration in one servo
// period; else an arc within the tolerance and half of each block, at the speed the plane's
// acceleration holds on it, unless the corner's own speed is faster; a reversal stops.
Corner Join(const Block& a, const Block& b, double left, const PlannerMachine& machine) {
  Corner corner;
  const double dot = a.Direction[0] * b.Direction[0] + a.Direction[1] * b.Direction[1];
  const double sharp = SharpCornerRadians * SharpCornerRadians;
  if (2 + 2 * dot < sharp) return corner;
  const double top = std::min(a.Top, b.Top);
  const std::array<double, 2> limits{machine.RotationAcceleration, machine.YAcceleration};
  const double instant =
      top / machine.CycleSeconds + (std::isfinite(b.Acceleration) ? b.Acceleration : 0);
  double scale = 0;
  for (std::size_t k = 0; k < 2; ++k) {
    if (!(limits[k] > 0)) continue;
    scale = std::max(scale, std::fabs(instant * (b.Direction[k] - a.Direction[k])) / limits[k]);
  }
  corner.Kind = Join::Tangent;
  corner.Speed = top;
  if (scale < KinkRatio) return corner;
  corner.Speed = top * KinkRatio / scale;
  // The arc turns in the plane of both axes: the least axis acceleration holds it every way.
  double plane = Unlimited;
  for (const double limit : limits) {
    if (limit > 0) plane = std::min(plane, limit);
  }
  const double turn = std::acos(std::clamp(dot, -1.0, 1.0));
  if (!std::isfinite(plane) || !(turn > 0)) return corner;
  const double half = (3.14159265358979323846 - turn) / 2;  // between each block and the bisector
  double tolerance = ToleranceShare * std::min(a.Length, b.Length);
  if (machine.Tolerance > 0) tolerance = std::min(tolerance, machine.Tolerance);
  const double reach = std::cos(half) * tolerance / (1 - std::sin(half));
  const double along =
      std::min({reach, std::min(left, BlendShare * a.Length), BlendShare * b.Length});
  const double normal = NormalAccelerationRatio * plane;
  const double curved = std::sqrt(normal * std::tan(half) * along);
  const double speed = std::min(curved, std::max(a.Top, b.Top));
  if (!(speed > corner.Speed)) return corner;
  if (!(curved < speed)) corner.Bound = a.Top > b.Top ? a.TopBound : b.TopBound;
  // The arc is no larger than it needs to reach its speed, unless the blocks are short.
  const double parabolic = plane * TangentialShare;
  const double blend = std::min(std::sqrt(2 * parabolic * along), speed) / parabolic * speed / turn;
  const double radius = std::max(speed * speed / normal, std::min(blend, std::tan(half) * along));
  corner.Kind = Join::Arc;
  corner.Speed = speed;
  corner.Length = radius * turn;
  corner.Trim = radius / std::tan(half);
  return corner;
}

// A stretch of the controller's path: what is left of a block, or a blend arc.
struct Segment {
  double Length = 0;
  double Top = Unlimited;
  double Acceleration = Unlimited;
  double End = 0;         // the most its end may move at: its join to the next
  std::size_t Block = 0;  // the block it belongs to (an arc: the one it leaves)
  bool Arc = false;
  PlanBound Bound = PlanBound::None;  // what holds its top below the speed asked
};

// The blocks as the planner queues them: each trimmed by its arcs, with the arcs between, a block
// the arcs leave less than GapCycles of dropped.
std::vector<Segment> Segments(const std::vector<Block>& blocks, const PlannerMachine& machine) {
  const std::size_t n = blocks.size();
  std::vector<Segment> segments;
  segments.reserve(2 * n);
  double left = n > 0 ? blocks[0].Length : 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Block& block = blocks[i];
    Corner corner;
    if (i + 1 < n) corner = Join(block, blocks[i + 1], left, machine);
    Segment line{left - corner.Trim, block.Top, block.Acceleration, 0, i, false, block.TopBound};
    if (corner.Kind == Join::Tangent) line.End = std::min(corner.Speed, blocks[i + 1].Top);
    const bool dropped =
        corner.Kind == Join::Arc && line.Length < GapCycles * machine.CycleSeconds * corner.Speed;
    if (corner.Kind == Join::Arc) line.End = Unlimited;
    if (!dropped) segments.push_back(line);
    if (corner.Kind == Join::Arc) {
      double acceleration = Unlimited;
      for (const double limit : {machine.RotationAcceleration, machine.YAcceleration}) {
        if (limit > 0) acceleration = std::min(acceleration, limit);
      }
      segments.push_back({corner.Length, corner.Speed, acceleration * TangentialShare, Unlimited, i,
                          true, corner.Bound});
    }
    if (i + 1 < n) left = blocks[i + 1].Length - corner.Trim;
  }
  // Each segment ends no faster than either side's top.
  for (std::size_t k = 1; k < segments.size(); ++k) {
    Segment& before = segments[k - 1];
    before.End = std::min({before.End, before.Top, segments[k].Top});
  }
  if (!segments.empty()) segments.back().End = 0;
  return segments;
}

PlanBound WorstBound(const std::array<double, 8>& lost) {
  const auto worst = std::max_element(lost.begin(), lost.end());
  if (!(*worst > 0)) return PlanBound::None;
  return static_cast<PlanBound>(worst - lost.begin());
}

PlannedRun PlanLinear(const std::vector<Block>& blocks, const PlannerMachine& machine) {
  const std::vector<Segment> segments = Segments(blocks, machine);
  const std::size_t n = segments.size();
  // The end speed each segment's look-ahead allows: a stop within the segments it sees.
  const auto depth = static_cast<std::size_t>(std::max(1, machine.LookAhead));
  std::vector<double> reach(n, 0.0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t last = std::min(n - 1, i + depth);
    double v = 0;  // at rest after the last segment it sees
    for (std::size_t j = last; j > i; --j) {
      const Segment& s = segments[j];
      v = std::min(std::sqrt(v * v + 2 * s.Acceleration * s.Length), s.Top);
      v = std::min(v, segments[j - 1].End);
    }
    reach[i] = v;
  }
  PlannedRun run;
  run.Seconds.assign(blocks.size(), 0.0);
  std::array<double, 8> lost{};
  double start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Segment& s = segments[i];
    double end = i + 1 < n ? std::min(s.End, reach[i]) : 0.0;
    end = std::min(end, std::sqrt(start * start + 2 * s.Acceleration * s.Length));
    const double seconds = TrapezoidSeconds(s.Length, start, end, s.Top, s.Acceleration);
    run.Seconds[s.Block] += seconds;
    run.TotalSeconds += seconds;
    // The time lost to the top speed where the segment reaches it, then the rest to what held
    // the segment below it.
    const Block& block = blocks[s.Block];
    const double asked = std::isfinite(block.Asked) ? s.Length / block.Asked : 0;
    const double peak = std::sqrt((2 * s.Acceleration * s.Length + start * start + end * end) / 2);
    double beyond = seconds - asked;
    if (peak >= s.Top * (1 - 1e-9) && s.Length / s.Top > asked) {
      if (s.Bound != PlanBound::None) {
        lost[static_cast<std::size_t>(s.Bound)] += s.Length / s.Top - asked;
      }
      beyond = seconds - s.Length / s.Top;
    }
    if (beyond > 1e-12) {
      PlanBound bound = PlanBound::Corner;
      if (i + 1 < n && reach[i] < s.End && !s.Arc) {
        bound = PlanBound::LookAhead;
      } else if (!s.Arc && (i + 1 == n || !(s.End > 0)) && !(start > 0 && start < s.Top)) {
        bound = PlanBound::Acceleration;
      }
      lost[static_cast<std::size_t>(bound)] += beyond;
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
