// SPDX-License-Identifier: GPL-3.0-or-later
// Lift tables in: a follower's lift at any step of angle, turned into the cam's radius at the
// 82 stations by enveloping the follower over one turn.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Followers.h"
#include "engine/Stations.h"
#include "engine/Units.h"

namespace lw {

// A lift table or a conversion value the tool refuses; the message names the row or the value.
class ELiftTableError : public EngineError {
 public:
  using EngineError::EngineError;
};

inline constexpr std::size_t MinLiftRows = 8;
// A table kept as a design (of lifts or of radii) holds at most this many rows, and at most as
// many other lines.
inline constexpr std::size_t MaxTableRows = 36000;
// A lift table turned into the 82 stations holds at most this many rows: its rows are all it
// keeps, some 24 MB.
inline constexpr std::size_t MaxLiftRows = 1000000;
inline constexpr double MaxLiftGapDegrees = 10;
inline constexpr int RadiusPlaces = 6;  // the distance texts the conversion writes
// How far the cam made may let the follower fall below the table's lift before it is flagged.
inline constexpr double FollowTolerance = 0.0001;  // inches

struct LiftRow {
  double Angle = 0;     // degrees as written
  double Lift = 0;      // inches
  std::size_t Row = 0;  // line number in the table, from 1
};

// The rows of a table, in the order written.
struct LiftTable {
  std::vector<LiftRow> Rows;
};

// The longest line a table (of lifts or radii) may hold, in bytes: a row's number texts with
// room to spare, so that a 64 MiB line is refused before it is read as a number.
inline constexpr std::size_t MaxTableLineBytes = 4096;
// "Line N of the <table> holds B bytes; a table's line holds at most 4096.", or nothing for a
// line within MaxTableLineBytes.
std::optional<std::string> LongLineMessage(std::string_view table, std::size_t line,
                                           std::size_t bytes);

// A line of a table (lifts or radii): an angle, a tab and a value, as its reader splits it.
struct TableLine {
  enum class Kind {
    Row,     // the angle is a number
    Blank,   // no tab, or nothing but blanks in its fields
    Unread,  // an angle that is not a number: a heading before the first row, else a mistake
  };
  Kind Is = Kind::Blank;
  long double Angle = 0;
  std::string_view AngleText;
  std::string_view ValueText;  // the text after the tab, up to any next tab
};
// Splits a table line, the angle read with the locale's separator and blanks around it allowed.
// Throws EOverflow for an angle beyond the double range.
TableLine SplitTableLine(std::string_view line);

// Reads lift rows a line at a time, each an angle, a tab and a lift, with the locale's separator
// and blanks around the numbers allowed; keeps only the rows, so that memory grows with the rows
// and not with the lines. A blank line or a line without a tab is skipped, as is a heading (a line
// whose angle is not a number) before the first row; each is counted in the row numbers the
// messages give.
class LiftTableReader {
 public:
  // Throws ELiftTableError for a line longer than MaxTableLineBytes, a row whose lift is not a
  // number, a line after the first row whose angle is not a number (naming the row), and the row
  // beyond MaxLiftRows; EOverflow for a number beyond the double range.
  void AddLine(std::string_view line);
  // The rows read so far.
  std::size_t Rows() const { return table_.Rows.size(); }
  // The table read; the reader starts again. Throws ELiftTableError for two rows at one angle
  // (modulo 360), fewer than MinLiftRows rows, or a gap of more than MaxLiftGapDegrees between
  // neighbouring rows (around the turn).
  LiftTable Finish();

 private:
  LiftTable table_;
  std::size_t lines_ = 0;
};

// The lines through a LiftTableReader; throws as it does.
LiftTable ReadLiftTable(const std::vector<std::string>& lines);

// A follower by an entry's name, with its parameter after a colon when it takes one: "knife",
// "roller:RF" or "flat" (RF with the locale's separator). Throws ELiftTableError for a name no
// entry has (listing them) and as ReadLiftValue does for the parameter.
Follower ReadFollower(std::string_view text);
// The follower as it touches the cam: one whose parameter is 0 as its entry's ZeroActsAs (a roller
// of radius 0 is a knife).
Follower ActingFollower(Follower follower);
// A base or roller radius, or a shift: a number (of 0 or more for a radius). Throws
// ELiftTableError naming `what`.
double ReadLiftValue(std::string_view text, std::string_view what, bool mayBeNegative);

struct LiftConversion {
  std::array<double, StationCount> Radii{};
  std::array<std::string, StationCount> DistanceTexts;  // the radii with RadiusPlaces decimals
  // Where the follower cannot follow the table (the cam made gives less lift), if anywhere: the
  // stretches of rows, by table angle and row, with the most lift lost in each; last, always,
  // how far the 82-station outline strays from the enveloped surface.
  std::vector<std::string> Warnings;
  double LargestChordGap = 0;  // between the stations' chords and the surface, in the table's unit
  double ChordGapDegrees = 0;  // station angle of that gap
};

// True when every radius is 0 to RadiusPlaces decimals: a cam made of them grinds nothing.
bool LeavesNoCam(const std::vector<double>& radii);
// The refusal of such a cam, in `unit`: "Every radius of the cam made is 0 (to 0.000001 in): "
// followed by `why`.
std::string NoCamMessage(LengthUnit unit, const std::string& why);

// The station angle in degrees of a table row at `tableAngle`: (tableAngle + shift) mod 360 in
// [0, 360), the shift taken as fmod(shift, 360) first (exact) so that a huge shift is not
// rounded into the sum.
double StationAngleOfRow(double tableAngle, double shift);

// The cam radius at each station for a radial translating follower on a base circle of
// `baseRadius`, the table's angle A taken as station angle (A + shift) mod 360 and the lift
// linear in angle between rows. Knife: rb + L. Roller: where the ray first enters a roller disc.
// Flat face: the least distance along the ray to a face line within 90 degrees. Each radius is
// exact to 0.000001 in for the piecewise-linear lift. The shift acts as fmod(shift, 360), taken
// before it is added. The cam made is then run in reverse: each row's follower lowered onto the
// enveloped surface; rows whose follower rests more than `followTolerance` below the table's lift
// are warned of (never for a knife, which touches the cam at its own lift). A roller of radius 0
// is a knife. A roller whose rim touches the cam's centre (base plus lift 0) bounds each ray on its
// side by its far boundary (see RayEntry). Throws ELiftTableError for a negative base or roller
// radius, a shift or radius that is not finite, a row whose lift puts the follower past the cam's
// centre (base plus lift below 0, naming the row), base plus lift 0 at every row, or a cam made
// whose every station radius is 0 to RadiusPlaces (no cam). The table, follower, base circle and
// the radii made are in `unit` (`followTolerance` in inches); the warnings and messages name it.
LiftConversion StationRadii(const LiftTable& table, Follower follower, double baseRadius,
                            double shift, double followTolerance = FollowTolerance,
                            LengthUnit unit = LengthUnit::Inch);

// StationRadii's warning of the rows the follower cannot follow on the enveloped surface, alone,
// for an outline that grinds that surface itself. Empty when every row is followed or the
// follower is a knife. Throws as StationRadii does before it makes the radii.
std::vector<std::string> FollowWarnings(const LiftTable& table, Follower follower,
                                        double baseRadius, double shift,
                                        double followTolerance = FollowTolerance,
                                        LengthUnit unit = LengthUnit::Inch);

// The enveloped surface's radius at each station angle of `degrees`, as StationRadii envelops it
// (its searches a little shorter, as exact for the purpose: see DesignGoldenSteps), the table in
// `unit`. Throws as StationRadii does (its every station radius 0 refused before the rest are
// made).
std::vector<double> EnvelopeRadii(const LiftTable& table, Follower follower, double baseRadius,
                                  double shift, const std::vector<double>& degrees,
                                  LengthUnit unit = LengthUnit::Inch);

// The rows' station angles, (A + shift) mod 360, in the order written.
std::vector<double> RowStationDegrees(const LiftTable& table, double shift);

}  // namespace lw
