// SPDX-License-Identifier: GPL-3.0-or-later
// The follower's lift on the cam as it will be ground: its error against the lift table and the
// design, with its velocity, acceleration and jerk.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/LiftTable.h"
#include "engine/Outline.h"
#include "engine/Profile.h"
#include "engine/Units.h"

namespace lw {

// One row of the table (in increasing angle), lengths in the report's unit and degrees of table
// angle. The derivatives are 0 for an uneven table.
struct KinematicsRow {
  double TableAngle = 0;  // degrees as written
  double TableLift = 0;
  double DesignLift = 0;                           // the follower on the design's own points
  double PredictedLift = 0;                        // the follower on the ground surface
  double Error = 0;                                // predicted - table
  double GrindError = 0;                           // predicted - design
  double VTable = 0, VDesign = 0, VPredicted = 0;  // in/deg (mm/deg), or in/s with a speed
  double ATable = 0, ADesign = 0, APredicted = 0;  // in/deg², or in/s²
  double JTable = 0, JDesign = 0, JPredicted = 0;  // in/deg³, or in/s³
};

struct KinematicsReport {
  LengthUnit Unit = LengthUnit::Inch;  // of every length, velocity, acceleration and jerk
  std::vector<KinematicsRow> Rows;
  bool Even = false;       // rows evenly spaced around the turn: the derivatives are filled
  double StepDegrees = 0;  // their spacing when even
  std::optional<double> Rpm;
  std::string Note;         // why there are no derivatives, when there are none
  double MaxLiftError = 0;  // the largest |Error| and the row's table angle
  double MaxLiftErrorDegrees = 0;
  double MaxGrindError = 0;  // the largest |GrindError|
  double MaxGrindErrorDegrees = 0;
  double MaxAccelDiff = 0;  // the largest |APredicted - ATable|
  double MaxAccelDiffDegrees = 0;
};

// The follower's distance from the centre (centre of a roller, face of a flat face, tip of a
// knife) when it rests on `surface` at station angle `degrees` (0 at the top, 90 to the right),
// with u its axis and v the perpendicular: knife, the radius along the ray, linear by angle
// between the neighbouring points (`surface` in increasing station angle); roller of radius rf,
// the largest q·u + sqrt(rf² - (q·v)²) over the points with |q·v| <= rf; flat face, the largest
// q·u; a roller of radius 0 as a knife. NaN when no point lies under the follower.
double FollowerDistance(const std::vector<ProfilePoint>& surface, Follower follower,
                        double degrees);

// The lift the table's follower sees on the design (`designPoints`, unscaled, in increasing
// station angle: LiftTableDesign's check points) and on the cam ground as `check` found it at
// those points scaled down by `scaleDownFactor` (deviations multiplied back; points never ground
// left out), at every row's station angle (A + shift) mod 360. Derivatives for a table whose rows
// are evenly spaced around the turn, by central differences (periodic), per degree or, with
// `rpm`, per second at that cam speed. The table, follower, base circle and design points are in
// `unit`, the check in inches (as it measures); the report is in `unit`. Throws EJobRefused when
// `check` was not made at the design points, or no ground point lies under the follower at some
// row (naming it).
KinematicsReport FollowerKinematics(const LiftTable& table, Follower follower, double baseRadius,
                                    double shift, const std::vector<ProfilePoint>& designPoints,
                                    const CheckReport& check, double scaleDownFactor,
                                    std::optional<double> rpm = std::nullopt,
                                    LengthUnit unit = LengthUnit::Inch);

// FollowerKinematics of a lift table design job drawn in `unit`: the table, follower, base circle
// and shift read from `texts`. Throws as ReadLiftDesign and FollowerKinematics do.
KinematicsReport DesignKinematics(const DesignTexts& texts,
                                  const std::vector<ProfilePoint>& designPoints,
                                  const CheckReport& check, double scaleDownFactor,
                                  std::optional<double> rpm = std::nullopt,
                                  LengthUnit unit = LengthUnit::Inch);

}  // namespace lw
