// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's command line: its options declared once (the usage text, the reading, the
// rules of which goes with which and the ranges all come from that table), and the number values
// that are read only once the job's unit is known.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Units.h"
#include "exchange/JobSheet.h"
#include "listing/Program.h"
#include "listing/ProgramLimits.h"

namespace cli {

// The usage --help prints: the synopsis, every option with what it does, the exit statuses.
const std::string& UsageText();

struct Options {
  std::optional<std::string> Wheel;
  std::optional<std::string> Scale;
  std::optional<lw::LengthUnit> Units;
  std::optional<std::string> Stock;
  bool Spreadsheet = false;
  bool Crlf = false;
  bool Program = false;
  std::optional<std::string> Lift;
  bool Outline = false;  // --outline given as stations
  std::optional<std::string> Base;
  std::optional<std::string> Follower;
  std::optional<std::string> Shift;
  bool DesignOutline = false;
  std::optional<std::string> Radii;
  std::optional<std::string> Step;
  std::optional<std::string> Axis;
  std::optional<std::string> RotationPlaces;
  std::optional<std::string> YPlaces;
  std::optional<std::string> Fit;
  bool EmitJob = false;
  bool Check = false;
  bool NoChordRipple = false;  // a station job's timed program without the chords' ripple
  bool Strict = false;
  bool Kinematics = false;
  std::optional<std::string> Rpm;
  std::optional<std::string> KinematicsCsv;
  std::optional<std::string> Tolerance;
  // The numbers --tolerance, --fit and --rpm give, read once with their texts.
  std::optional<double> ToleranceValue;
  std::optional<double> FitValue;
  std::optional<double> RpmValue;
  std::optional<std::string> Feed;
  // Read once the job's unit is known (ListingOf), as --stock is.
  std::optional<std::string> SurfaceSpeed;
  std::optional<std::string> MaxYSpeed;
  std::optional<std::string> MaxYAcceleration;
  std::optional<std::string> Clearance;
  lw::ProgramOptions Program274;
  bool ProgramOptionGiven = false;
  int Timings = 0;  // --rev-time and --surface-speed given
  bool Limits = false;
  // A checker's table of the cam ground from the job: --measured compares, --correct corrects
  // by --gain times its smoothed error; --smooth TOL smooths the --lift or --radii table itself.
  std::optional<std::string> Measured;
  std::optional<std::string> Correct;
  std::optional<double> GainValue;
  std::optional<std::string> Smooth;
  std::optional<double> SmoothValue;
  std::optional<std::string> Output;
  std::optional<std::string> Dxf;
  std::optional<std::string> Sheet;
  std::optional<lw::Paper> Paper;
  std::string File = "-";
  // The wheel's whole life: the NEW:WORN text, read once the job's unit is known.
  std::optional<std::string> WheelRange;
  bool WheelBands = false;
  // A whole camshaft: the shaft file, and its phasing read back instead of the program.
  std::optional<std::string> Camshaft;
  bool Phasing = false;
};

// A wrong command line, with what is wrong.
struct UsageError {
  std::string Message;
};

// The fastest cam speed --rpm takes.
inline constexpr double MaxRpm = 100000;

// A number option's value: above 0 and at most `most`. Throws UsageError naming the option.
double PositiveValue(const std::string& option, const std::string& text, double most);
// The --stock text in the job's unit: from a millionth of an inch to an inch. Throws UsageError.
double StockOf(const std::string& text, lw::LengthUnit unit);

// The --fit tolerance in `unit`, from a millionth of an inch to an inch. Throws UsageError.
double FitToleranceOf(const Options& options, lw::LengthUnit unit);
// The --smooth tolerance in `unit`, over the same range. Throws UsageError.
double SmoothToleranceOf(const Options& options, lw::LengthUnit unit);
// The program options with the values read once the job's unit is known (--stock,
// --surface-speed, --max-y-speed, --max-y-accel, --clearance) in `unit`, the feed as given or the
// default. Throws UsageError naming the option.
lw::ProgramOptions ProgramOptionsIn(const Options& options, lw::LengthUnit unit);

// The options of a command line (without the program's name), each checked as far as it can be
// without the job, and the rules of which goes with which. Throws UsageError.
Options ReadOptions(const std::vector<std::string>& args);

}  // namespace cli
