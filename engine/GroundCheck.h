// SPDX-License-Identifier: GPL-3.0-or-later
// The ground-profile check: the cam the grinder will make from a listing, against the drawing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Profile.h"
#include "engine/Units.h"

namespace lw {

inline constexpr double DefaultTolerance = 0.0005;  // inches

// A run of consecutive stations at which the outline turns against its sense of travel more
// tightly than the wheel can follow: the circle through a station and its two neighbours is
// smaller than the wheel.
struct ConcaveStretch {
  double FromDegrees = 0;  // station angles, first and last of the run
  double ToDegrees = 0;
  double SmallestRadius = 0;  // inches
};

// One outline point's verdict.
struct PointDeviation {
  double StationDegrees = 0;  // (90 - the point's polar angle) mod 360
  double Deviation = 0;       // ground radius less the point's radius; + metal left, - overcut
  double GroundRadius = 0;    // where the ray through the point first enters the wheel (if Ground)
  bool Ground = false;        // false: no wheel position ever meets the point's ray
  bool InConcave = false;     // within one of the report's concave stretches
};

struct CheckReport {
  double MaxLeft = 0;  // inches of metal left at most (0 when nowhere)
  double MaxLeftDegrees = 0;
  double MaxOvercut = 0;  // inches ground below the outline at most (0 when nowhere)
  double MaxOvercutDegrees = 0;
  int OutOfTolerance = 0;  // points whose deviation exceeds the tolerance either way
  int NeverGround = 0;     // points no wheel position ever meets
  double Tolerance = DefaultTolerance;
  std::vector<ConcaveStretch> Concave;
  std::vector<PointDeviation> Points;  // in outline order, the centre's points left out
  // The program checked: its PhaseOffset in degrees, the largest wheel-centre height over the
  // sweep's steps (Y is measured from it), its step in degrees and its line count.
  double PhaseDegrees = 0;
  double MaxHeight = 0;
  double StepDegrees = 0;
  int Lines = 0;
  bool Stopped = false;  // see CheckPath
};

// Where one program line puts the wheel: the cam's rotation in radians (PhaseOffset included)
// and the wheel centre's height.
struct WheelCorner {
  double Rotation = 0;
  double Height = 0;
};

// The rotation of the cam at a line whose rotation word is Z (0.2 per turn from -180 degrees):
// ((Z / 0.2) x 360 - 180) degrees + PhaseOffset; and for A (degrees from 0 to 360):
// (A - 180) degrees + PhaseOffset.
double RotationOfZ(double z, double phaseOffset);
double RotationOfA(double a, double phaseOffset);

// The most a checked path may turn the cam, in turns, back and forth together: a listing turns it
// once, and a hand-edited word can ask for more turns than the check could ever sample.
inline constexpr double MaxCheckedTurns = 16;
// "Line <n> of the listing turns the cam past 16 turns in all; a listing turns it once."
std::string MaxCheckedTurnsMessage(std::size_t line);

// The check of the path through `corners` as CheckGround defines it. A station outline is
// measured at its points, with its concave stretches found at the stations; a design at its
// DesignPoints, with the stretches `concave` (see DesignStretches). With `stopBeyond` set, the
// check stops at the first point outside the stretches that is never ground or deviates by more
// than that, and says so in `Stopped` (its figures then cover the points before it only).
// Throws EConvertError (MaxCheckedTurnsMessage) at the first corner by which the path has turned
// the cam more than MaxCheckedTurns in all, or at a corner whose rotation is not finite.
CheckReport CheckPath(const CamProfile& profile, double wheelRadius,
                      const std::vector<WheelCorner>& corners, double tolerance,
                      const std::vector<ConcaveStretch>& concave,
                      std::optional<double> stopBeyond = std::nullopt);

// A design's concave stretches: runs of consecutive design points at each of which the design
// turns against its sense of travel more tightly than the wheel (the circle through the point and
// its two neighbours smaller than the wheel), kept where the wheel, grinding at the exact contact
// height at every 0.05 degree, leaves more than a tenth of `tolerance` of metal at one of them.
// A lift table's rows are joined linearly, so its envelope has a tiny kink at every row: such a
// kink is a stretch only where it leaves that much metal. Empty for a station outline.
std::vector<ConcaveStretch> DesignStretches(const CamProfile& profile, double wheelRadius,
                                            double tolerance);

// One line of a listing as printed: its rotation word's letter ('Z' or 'A') and the values its
// rotation and Y words stand for.
struct PrintedLine {
  char Axis = 'Z';
  double Rotation = 0;
  double Y = 0;
};

// The program's lines as the wheel meets them: line i turns the cam to RotationOfZ(Z) (or
// RotationOfA(A)) and puts the wheel centre at maxContactHeight + Y, Z and Y in `unit` taken into
// inches. Throws nothing.
std::vector<WheelCorner> ListingCorners(const CamProfile& profile, double maxContactHeight,
                                        const std::vector<PrintedLine>& lines, LengthUnit unit);

// The wheel centre in the cam's frame along the path through `corners` (rotation and height
// change linearly between them, as the check takes the path): at the first corner and at every
// quarter degree of rotation or less up to each next one. Throws as CheckPath does.
std::vector<ProfilePoint> WheelCentres(const std::vector<WheelCorner>& corners);

// The path the listing sends the wheel along: line i turns the cam to RotationOfZ(Z) (or
// RotationOfA(A), for a line with an A word) and puts the wheel centre at maxContactHeight + Y
// (Z and Y in `unit`, taken into inches); between lines both change linearly (a straight feed).
// For each outline point other than the centre, the ground radius is where the ray from the
// centre through it first enters a wheel disc anywhere on that path. Every figure is within
// 0.000002 in of the exact minimum over the continuous path. Throws as CheckPath does, naming the
// line.
CheckReport CheckGround(const CamProfile& profile, double wheelRadius, double maxContactHeight,
                        const std::vector<PrintedLine>& lines, double tolerance = DefaultTolerance,
                        LengthUnit unit = LengthUnit::Inch);

// The largest metal left and overcut over the ground points outside the concave stretches, and
// whether a point outside them is never ground: what a fit to a tolerance must hold.
struct OutsideConcave {
  double MaxLeft = 0;
  double MaxLeftDegrees = 0;
  double MaxOvercut = 0;
  double MaxOvercutDegrees = 0;
  int NeverGround = 0;
};
OutsideConcave FiguresOutsideConcave(const CheckReport& report);

// Whether the ground cam keeps the report's tolerance: no metal left or overcut beyond it, no
// point the wheel never reaches, no hollow tighter than the wheel. The one test every verdict uses.
bool WithinTolerance(const CheckReport& report);

// A station angle as reports print it, `format`ted to `places` decimals: one that rounds up to a
// full turn is written as 0.
std::string StationAngleText(double degrees, int places, std::string (*format)(double, int));

}  // namespace lw
