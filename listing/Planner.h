// SPDX-License-Identifier: GPL-3.0-or-later
// The time a look-ahead trajectory planner (LinuxCNC's, as Debian ships it) takes over a run of
// straight blocks of the rotation and Y: speed and acceleration limits per axis along each block,
// the corners' speed under the program's blending, the look-ahead's reach, rotary blending.
#pragma once

#include <string>
#include <vector>

namespace lw {

// The machine as the planner sees it; speeds per second, lengths in the program's own units (the
// rotation word's: Z units or degrees). A limit of 0 is none.
struct PlannerMachine {
  double RotationSpeed = 0;
  double RotationAcceleration = 0;
  double YSpeed = 0;
  double YAcceleration = 0;
  // Whether the rotation is a rotary axis (A): the planner then neither blends with arcs nor
  // looks ahead, but overlaps each block's stop with the next one's start at half acceleration.
  bool Rotary = false;
  double Tolerance = 0;         // the blending tolerance the program states (G64 P)
  double CycleSeconds = 0.001;  // the servo period
  int LookAhead = 50;           // blocks the planner plans ahead (ARC_BLEND_OPTIMIZATION_DEPTH)
};

// One block: its moves and the speed the program asks along the controller's path (per second).
struct PlanMove {
  double Rotation = 0;
  double Y = 0;
  double Speed = 0;
};

// What holds a block below the speed it asks.
enum class PlanBound {
  None,
  RotationSpeed,
  YSpeed,
  Acceleration,
  Corner,
  LookAhead,
  RotaryBlend,
  ServoPeriod,
};

struct PlannedRun {
  std::vector<double> Seconds;  // each block's, from the run's start at rest to its end at rest
  double TotalSeconds = 0;
  PlanBound Bound = PlanBound::None;  // the bound that costs the most time
};

// The length the controller divides a move's time by: the path of the linear axes (rotation as
// Z and Y), or with a rotary rotation Y alone, the rotation only when Y stands.
double ControllerPathLength(bool rotary, double rotation, double y);

// The blocks run one after the other from rest to rest. Linear: each block's top speed is the
// least of its asked speed, each axis's speed limit over its share of the path and the length a
// servo period can cover; its acceleration the least of each axis's over its share; a corner's
// speed is the block's top speed where the change of direction stays within a tenth of the
// acceleration in one servo period, else the larger of that tenth's speed and the speed of an arc
// within the tolerance and half the shorter block; a reversal stops; every block ends slow enough
// to stop within the next LookAhead segments (a blend arc being one). Rotary: each block runs at
// the least of its asked speed, the axes' limits and the speed it can stop from in half its length
// at half acceleration, with a stop from rest at its start and at its end, and three servo periods
// for each handover. Returns every block's time and the bound that costs the most; blocks of no
// length take no time.
PlannedRun PlanRun(const std::vector<PlanMove>& moves, const PlannerMachine& machine);

// The bound in words ("the rotation's speed limit", ...); "" for None.
std::string BoundText(PlanBound bound);

}  // namespace lw
