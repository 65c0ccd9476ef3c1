// SPDX-License-Identifier: GPL-3.0-or-later
// Design outlines: a radius table or a lift table's enveloped surface, as the outline the sweep
// grinds and the points the check measures.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/LiftTable.h"
#include "engine/Profile.h"

namespace lw {

inline constexpr std::size_t MinRadiusRows = 3;
inline constexpr std::size_t MaxRadiusRows = MaxTableRows;
// A radius table's edges are measured at points at most this far apart (inches of the design).
inline constexpr double EdgeCheckSpacing = 0.0005;
// A lift table's envelope is taken at this step (degrees) and at every row's angle.
inline constexpr double EnvelopeStepDegrees = 0.02;

struct RadiusRow {
  double Angle = 0;     // station degrees, taken mod 360: 0 to below 360
  double Radius = 0;    // inches
  std::size_t Row = 0;  // line number in the table, from 1
};

// The rows of a radius table in increasing angle.
struct RadiusTable {
  std::vector<RadiusRow> Rows;
};

// Reads radius rows a line at a time, each an angle, a tab and a radius (the locale's separator,
// blanks around the numbers allowed), keeping only the rows: a blank line, a line without a tab
// and a heading (a line whose angle is not a number) before the first row are skipped, each
// counted in the row numbers the messages give.
class RadiusTableReader {
 public:
  // Throws EJobRefused naming the line for one longer than MaxTableLineBytes, naming the row for
  // a radius that is not a number or is negative and for a line after the first row whose angle
  // is not a number; for the row beyond MaxRadiusRows. EOverflow for a number beyond the double
  // range.
  void AddLine(std::string_view line);
  // The table read, in increasing angle; the reader starts again. Throws EJobRefused naming both
  // rows for two rows at one angle (mod 360), and for fewer than MinRadiusRows rows.
  RadiusTable Finish();

 private:
  RadiusTable table_;
  std::size_t lines_ = 0;
};

// The lines through a RadiusTableReader; throws as it does.
RadiusTable ReadRadiusTable(const std::vector<std::string>& lines);

// A design, unscaled: the closed polygon through its corners (in increasing station angle) is its
// outline, and the check measures the ground cam at its check points.
struct Design {
  std::vector<ProfilePoint> Corners;
  std::vector<ProfilePoint> CheckPoints;
};

// The polygon through the rows; checked at its corners and along each edge at points at most
// EdgeCheckSpacing apart. Throws EJobRefused (TooManyPointsMessage) when its outline would exceed
// MaxProfilePoints, before the check points are made.
Design RadiusTableDesign(const RadiusTable& table);

// The enveloped surface of the follower on the table (as StationRadii envelops it), taken at
// every EnvelopeStepDegrees from 0 and at every row's station angle: chords that short stay
// within 0.0000002 in of the surface wherever it bends no tighter than 0.1 in. The check points
// are the same. The table in `unit`, whose name its refusals give. Throws as StationRadii does.
Design LiftTableDesign(const LiftTable& table, Follower follower, double baseRadius, double shift,
                       LengthUnit unit = LengthUnit::Inch);

// The design's radius at each station angle: where the ray from the centre at that angle meets
// the closed polygon through the corners (a corner on the ray gives its own radius); 0 where no
// edge meets the ray. Throws nothing.
std::array<double, StationCount> DesignStationRadii(const Design& design);
// Those radii as distance texts with RadiusPlaces decimals, as a lift table's conversion writes.
std::array<std::string, StationCount> DesignStationTexts(const Design& design);

// A design as a job gives it: a radius table, or a lift table with its follower, base circle
// radius and shift, each as written.
enum class DesignKind { RadiusTable, LiftTable };
struct DesignTexts {
  DesignKind Kind = DesignKind::RadiusTable;
  std::vector<std::string> Lines;  // the table's lines
  std::string Follower;            // "knife", "roller:RF" or "flat"
  std::string Base;
  std::string Shift = "0";
  friend bool operator==(const DesignTexts&, const DesignTexts&) = default;
};

// A lift table design's parts, read from its texts.
struct LiftDesign {
  LiftTable Table;
  Follower Kind;
  double BaseRadius = 0;
  double Shift = 0;
};
// Throws as ReadLiftTable, ReadFollower and ReadLiftValue do.
LiftDesign ReadLiftDesign(const DesignTexts& texts);

// What a design's outline grinds that its texts did not ask for, in `unit`: for a lift table, the
// rows its follower cannot follow on the enveloped surface (FollowWarnings); none for a radius
// table. Throws as ReadLiftDesign and FollowWarnings do.
std::vector<std::string> DesignWarnings(const DesignTexts& texts, LengthUnit unit);

// The design the texts give, written in `unit`. Throws as ReadRadiusTable does, or as
// ReadLiftDesign and LiftTableDesign do; EJobRefused (NoCamMessage) for a radius table whose
// every radius is 0 to RadiusPlaces decimals.
Design ReadDesign(const DesignTexts& texts, LengthUnit unit = LengthUnit::Inch);

// The number of points DesignProfile makes of the design, whatever the factor.
double CountDesignPoints(const Design& design);

// The sweep's outline of a design drawn in `unit`, in inches: the corners in inches divided by the
// factor (> 0), filled in at
// PointsPerInch of unscaled outline along each edge as the station outline is (an edge of n
// pieces gives its first corner and n - 1 points between), starting at the corner of smallest
// station angle. PhaseOffset is that of the point of largest radius with the smallest station
// angle; DesignPoints are the check points divided by the factor; StationPoints stay empty.
// Throws EJobRefused (TooManyPointsMessage) before building anything when the outline would
// exceed MaxProfilePoints, then EScaleRefused (RefuseScaledReach) when a scaled corner lies beyond
// MaxCamRadius; EOverflow when a scaled point is beyond the double range.
CamProfile DesignProfile(const Design& design, double scaleDownFactor,
                         LengthUnit unit = LengthUnit::Inch);

}  // namespace lw
