// SPDX-License-Identifier: GPL-3.0-or-later
// Measured cams: a checker's table of lift (or radius) against its own angle, laid over the
// design (angle and lift zero), its error at the design's rows, that error smoothed, and the
// correction a job keeps beside its design.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Outline.h"
#include "engine/Units.h"

namespace lw {

inline constexpr std::size_t MinMeasuredRows = 36;
inline constexpr double MaxMeasuredGapDegrees = 10;
// The first and last rows of a table that runs a whole turn inclusive are one point: they may
// differ by the checker's noise and no more (inches).
inline constexpr double ClosedTurnSlack = 0.001;
// An aligned measurement further than this from the design is of another cam or follower (inches).
inline constexpr double MaxMeasuredError = 0.01;
// Alignment's angle is found to within this (degrees).
inline constexpr double AlignmentDegrees = 0.001;
// The smoothing of a measured error halves a ripple of this period (degrees): the checker's noise
// of a few hundred-thousandths of an inch, row to row, then stays out of the cam's acceleration,
// while a machine's errors, which change over tens of degrees, pass.
inline constexpr double ErrorCutoffDegrees = 12;

// One row of a measured table: the checker's angle (degrees) and lift or radius (the job's unit).
struct MeasuredRow {
  double Angle = 0;
  double Value = 0;
  std::size_t Row = 0;  // line number in the file, from 1
};

// A checker's table in increasing angle, one turn at most: a last row a whole turn past the first
// is dropped once checked against it.
struct MeasuredTable {
  std::vector<MeasuredRow> Rows;
};

// Reads a measured table's lines: rows of an angle, a tab and a value (the locale's separator,
// blanks around the numbers allowed); blank lines, lines without a tab and a heading before the
// first row are skipped, each counted in the row numbers the messages give. `what` names the
// value in messages ("lift" or "radius"), `unit` the unit of the messages' lengths.
// Throws EJobRefused naming the row for a line longer than MaxTableLineBytes, a value or (after
// the first row) an angle that is not a number, an angle not past the row before; naming the count
// for fewer than MinMeasuredRows rows; naming the gap for rows more than MaxMeasuredGapDegrees
// apart (around the turn too), the span for more than a turn; naming both rows and their distance
// for a table that is not one closed turn (a last row a turn past the first more than
// ClosedTurnSlack from it, or the step from the last row round to the first far beyond the steps
// between the other rows). EOverflow for a number beyond the double range.
MeasuredTable ReadMeasuredTable(const std::vector<std::string>& lines, std::string_view what,
                                LengthUnit unit = LengthUnit::Inch);

// A periodic curve through points in increasing angle within a turn: cubic between them, its slope
// at each point that of the parabola through it and its two neighbours (around the turn), so that
// it is exact for a parabola's values on any spacing, and within a small part of the rows'
// spacing cubed times the third derivative elsewhere.
class PeriodicCurve {
 public:
  // Needs at least 3 points, angles increasing and within one turn. Throws nothing.
  PeriodicCurve(std::vector<double> angles, std::vector<double> values);
  // The value at `degrees`, any angle (taken mod 360).
  double At(double degrees) const;

 private:
  std::vector<double> x_;  // angles, the first repeated a turn on at the end
  std::vector<double> y_;
  std::vector<double> slope_;
};

// The design's rows a measurement is laid over, in increasing table angle.
struct DesignRows {
  std::vector<double> Angles;      // table angle, degrees, 0 to below 360
  std::vector<double> Values;      // the design's lift (or radius), the job's unit
  std::vector<std::size_t> Order;  // the index of each in the table as written
};

// A lift design's table rows or a radius design's rows, by increasing table angle (wrapped).
// Throws as ReadLiftDesign or ReadRadiusTable do.
DesignRows DesignRowsOf(const DesignTexts& texts);

// Where the measured table lies on the design: the table angle at which the checker's angle 0 lies
// and the checker's lift at the design's zero lift.
struct Alignment {
  double ZeroDegrees = 0;  // in [0, 360)
  double Offset = 0;       // the job's unit
};

// The alignment that lays `measured` over `design` best: the least sum of squares over the design's
// rows of (measured value at table angle - zero, read on its PeriodicCurve) - offset - design
// value; the offset is their mean at each angle tried; the angle searched over the whole turn at 1
// degree, then to within AlignmentDegrees about the best. Throws nothing.
Alignment AlignMeasured(const MeasuredTable& measured, const DesignRows& design);

// One design row's figures, the job's unit.
struct MeasuredErrorRow {
  double TableAngle = 0;
  double Design = 0;
  double Aligned = 0;  // the measured value read at the row, less the offset
  double Error = 0;    // aligned - design
  double Smoothed = 0;
};

// A measurement laid over its design.
struct MeasuredReport {
  LengthUnit Unit = LengthUnit::Inch;
  Alignment Aligned;
  std::vector<MeasuredErrorRow> Rows;  // in increasing table angle
  double MaxError = 0;                 // the largest |Error| and its table angle
  double MaxErrorDegrees = 0;
  double RmsError = 0;
  double CutoffDegrees = ErrorCutoffDegrees;  // the smoothing's strength (see SmoothPeriodic)
};

// The measurement aligned (AlignMeasured), its error at every design row, and that error smoothed
// with SmoothPeriodic at ErrorCutoffDegrees; `unit` is the table's and design's. Throws
// EJobRefused naming the largest error and its angle when it exceeds MaxMeasuredError (in `unit`):
// the table is of another follower or another cam.
MeasuredReport CompareMeasured(const MeasuredTable& measured, const DesignRows& design,
                               LengthUnit unit = LengthUnit::Inch);

// The penalised least squares fit of `values` at `angles` (increasing, within one turn, at least 4)
// that minimises the sum over rows of w (s - value)² plus the sum over every four neighbouring rows
// (around the turn) of w' lambda (the third divided difference of s, times 6)², w and w' the turn's
// share of the row and of the four; lambda = (cutoff / 2 pi)^6, so that on even rows a ripple of
// `cutoffDegrees` period keeps half its height and a longer one nearly all of it. Periodic; solved
// as one sparse symmetric system. Throws nothing.
std::vector<double> SmoothPeriodic(const std::vector<double>& angles,
                                   const std::vector<double>& values, double cutoffDegrees);

// The decimals of a smoothed table's values.
inline constexpr int SmoothedPlaces = 8;

// The smoothest curve of SmoothPeriodic (the longest cutoff, to within 1 %) that stays within
// `tolerance` of every row, each value rounded to `places` decimals and checked again after.
struct SmoothedTable {
  std::vector<double> Values;
  double CutoffDegrees = 0;
  double MaxDeviation = 0;  // the largest |value - row| after rounding
};
// Throws nothing; a tolerance too tight for any smoothing gives the rows themselves (cutoff 0).
SmoothedTable SmoothWithin(const std::vector<double>& angles, const std::vector<double>& values,
                           double tolerance, int places);

// What --smooth says of a table it smoothed, in `unit`: "The table smoothed with a cutoff of
// 6.234 degrees: every row within 0.000098 in of its own (0.000100 in asked)." or, when no
// smoothing keeps the tolerance, that the rows are kept as they are. Throws nothing.
std::string SmoothNote(const SmoothedTable& table, double tolerance, LengthUnit unit);

// What a job keeps beside its design: the amount taken off each design row's value (in
// increasing table angle, the job's unit), the measurements that made it, and the largest error
// of the last one.
struct Correction {
  std::vector<double> Values;
  int Count = 0;
  double LastError = 0;
  bool Empty() const { return Values.empty(); }
};

// The correction a job's rows give: `lines` of a table angle and an amount (the locale's
// separator), one per design row in increasing table angle; `count` the measurements that made it.
// Throws EJobRefused naming the row for a line that is not an angle, a tab and a number, or whose
// angle is not the design row's of its place; naming both counts when the rows are more or fewer
// than the design's, and for a count that is not a whole number from 1.
Correction ReadCorrection(const std::vector<std::string>& lines, const std::string& count,
                          const DesignRows& design);
// The rows of a correction as a job file writes them: the design row's table angle (up to 6
// decimals) and the amount with 8, with the locale's separator. Throws nothing.
std::vector<std::string> CorrectionLines(const Correction& correction, const DesignRows& design);

// `correction` with `gain` times the report's smoothed error added (an empty one is all zeros).
// Throws nothing.
Correction AddMeasurement(const Correction& correction, const MeasuredReport& report, double gain);

// What a correction says of the measurement that made it: where the checker's zeros lie, the error
// before it and the corrections so far; `what` names the value ("lift" or "radius"). Throws
// nothing.
std::string CorrectionNote(const MeasuredReport& report, const Correction& after,
                           std::string_view what);

// The design of `texts` with each row's value less its correction, made as ReadDesign makes it
// (the lift table's envelope, the radius table's polygon). Throws EJobRefused when the correction
// has not one value per design row, and as ReadDesign does.
Design CorrectedDesign(const DesignTexts& texts, const Correction& correction, LengthUnit unit);

}  // namespace lw
