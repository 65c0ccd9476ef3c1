// SPDX-License-Identifier: GPL-3.0-or-later
// lobewright-cli: the grinder or spreadsheet listing of a job file, on standard output.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "DesignJob.h"
#include "Errors.h"
#include "Job.h"
#include "JobFile.h"
#include "Kinematics.h"
#include "LiftTable.h"
#include "NumberText.h"
#include "Outline.h"
#include "Program.h"
#include "ProgramSettings.h"
#include "ReplaceFile.h"
#include "ReportJson.h"
#include "Stations.h"
#include "Units.h"

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitFailure = 2;
constexpr int ExitOutOfTolerance = 3;
constexpr int ExitUsage = 64;

constexpr std::string_view Usage =
    "Usage: lobewright-cli [--wheel TEXT] [--scale TEXT] [--units in|mm]\n"
    "                      [--format grinder|spreadsheet] [--crlf]\n"
    "                      [--program rs274 [--feed F] [PROGRAM OPTIONS]] [--limits]\n"
    "                      [--check [--tolerance IN] [--strict]]\n"
    "                      [--output OUT] [FILE]\n"
    "       lobewright-cli --lift LIFTS --base RB --follower knife|roller:RF|flat [--shift DEG]\n"
    "                      [--outline design|stations] [--emit-job] [the options above but FILE]\n"
    "                      [--kinematics [--rpm N] [--kinematics-csv FILE]] (with --outline "
    "design)\n"
    "       lobewright-cli --radii RADII [--emit-job] [the options above but FILE]\n"
    "       program settings, with any of them: [--step DEG] [--axis z|a] [--places R,Y]\n"
    "                      [--fit TOL]\n"
    "\n"
    "Writes the cam grinder listing of a job to standard output.\n"
    "FILE (standard input when absent or \"-\") holds rows of an angle in degrees, a tab and\n"
    "the cam's radius in inches at that angle; rows naming no station are ignored, later rows\n"
    "win. It may also hold the rows \"Wheel diameter<TAB>TEXT\" and \"Scale down "
    "factor<TAB>TEXT\".\n"
    "UTF-8 (with or without its mark) and UTF-16 with its mark are read; lines end at LF, CR LF\n"
    "or CR. Numbers are read with the decimal separator of the locale.\n"
    "\n"
    "  --wheel TEXT           the grinding wheel diameter, 4 to 6 inches (wins over the file's "
    "row)\n"
    "  --scale TEXT           the scale-down factor every distance is divided by (likewise)\n"
    "  --units in|mm          the job's lengths (wheel, distances, tables, tolerances, stock,\n"
    "                         Y speeds) and the program's words: mm writes G21, Y and Z to 3\n"
    "                         decimals of a millimetre (Z 5.08 per turn), every figure in mm;\n"
    "                         the wheel is then 101.6 to 152.4 (wins over the file's row\n"
    "                         \"Units<TAB>mm\"; inches without either)\n"
    "  --format grinder       \"Z... Y...\" lines for the grinder (the default)\n"
    "  --format spreadsheet   the same with a tab between the words\n"
    "  --crlf                 end lines with CR LF instead of LF\n"
    "  --program rs274        the grinder listing as a program an RS-274 controller runs:\n"
    "                         \"G20 G90 G94\", \"G64 P.. Q..\" (blending within half the printed\n"
    "                         step), the lift to the clearance, the rotation forward\n"
    "                         to the next whole turn and the infeed at the feed before it, the\n"
    "                         lift and \"M2\" after it\n"
    "  --feed F               the feed of --program rs274 (default 10), in units per minute;\n"
    "                         with the options below the feed of every turn's first line\n"
    "  --clearance DIST       the height above the nose's Y0 every program first lifts the\n"
    "                         wheel to (Y alone), turns the cam forward to its start at, and\n"
    "                         lifts to after its last line: above 0, in the job's unit\n"
    "                         (default 0.1 in, 2.5 mm)\n"
    "  --rev-time SECONDS     inverse-time feed (G93): every line after the first carries\n"
    "                         F = 1 / its time in minutes, its share of one turn of SECONDS by\n"
    "                         its rotation as printed (the cam turns at one speed); G94 at the\n"
    "                         end\n"
    "  --surface-speed IPM    inverse-time feed (G93) instead at one speed of the grinding\n"
    "                         point along the cam's surface, inches per minute: a line's time\n"
    "                         is the path of the sweep's touching points over its move at that\n"
    "                         speed (a move about a corner of the outline, where the touching\n"
    "                         point stands still, at --max-rot-speed); the turn's time follows\n"
    "  --rough N --stock S    N roughing turns with Y raised by S, S(N-1)/N, ... S/N inches\n"
    "                         before the finish turn; the turn is written once, as subroutine\n"
    "                         o100 called with its Y offset and turn number, and the rotation\n"
    "                         goes on from turn to turn\n"
    "  --spark-out K          K more turns at the finish height\n"
    "  --max-rot-speed DPM    the machine's largest rotation speed, degrees per minute\n"
    "  --max-rot-accel DPS2   its largest rotation acceleration, degrees per second squared\n"
    "  --max-y-speed IPM      its largest Y speed, inches per minute\n"
    "  --max-y-accel IPS2     its largest Y acceleration, inches per second squared: blocks\n"
    "                         that would exceed a limit are slowed (with --rev-time or\n"
    "                         --surface-speed); the program's header says by how much the\n"
    "                         turn became longer\n"
    "  --limits               instead of the program, the figures of its turn as one JSON\n"
    "                         object (timing, turn_s, program_s: the whole program from the\n"
    "                         wheel at the clearance, its turns, infeeds and (with\n"
    "                         --max-y-speed) final lift, unlimited_turn_s, slowed_blocks, blocks,\n"
    "                         max_rot_speed_deg_per_min, max_rot_accel_deg_per_s2,\n"
    "                         max_y_speed_in_per_min, max_y_accel_in_per_s2)\n"
    "  --check                instead of the listing, how far the ground cam will be from the\n"
    "                         design, as one JSON object (max_left_in, max_left_deg,\n"
    "                         max_overcut_in, max_overcut_deg, out_of_tolerance, never_ground,\n"
    "                         tolerance_in, concave: [[from_deg, to_deg, smallest_radius_in]],\n"
    "                         phase_deg, max_height_in, step_deg, lines)\n"
    "  --tolerance IN         the tolerance of --check (default 0.0005 in), and with --strict\n"
    "                         of --kinematics's lift error\n"
    "  --strict               with --check, exit 3 when a point is out of tolerance or never\n"
    "                         ground (concave stretches included); with --kinematics, when\n"
    "                         the largest lift error exceeds the tolerance\n"
    "  --kinematics           for a lift table kept as the design, instead of the listing, the\n"
    "                         lift its follower will see on the ground cam, as one JSON object\n"
    "                         (max_lift_error_in, max_lift_error_deg, max_grind_error_in,\n"
    "                         max_grind_error_deg, max_accel_diff, max_accel_diff_deg, phase_deg,\n"
    "                         max_height_in, rpm, note, rows: [[table_angle, lift_table,\n"
    "                         lift_predicted, error, v_table, v_predicted, a_table, a_predicted,\n"
    "                         j_table, j_predicted]]); derivatives per degree of table angle;\n"
    "                         lengths in the job's unit (max_lift_error_mm, ... in mm)\n"
    "  --rpm N                with --kinematics, the derivatives per second at N cam rpm\n"
    "  --kinematics-csv FILE  with --kinematics, the rows also as CSV (replaced only once\n"
    "                         complete)\n"
    "  --lift LIFTS           take the 82 distances from a lift table (rows of an angle, a tab\n"
    "                         and the follower's lift in inches) for a follower on a base\n"
    "                         circle of RB: the cam's radius where the follower envelopes it\n"
    "  --shift DEG            table angle A is station angle (A + DEG) mod 360 (default 0)\n"
    "  --outline design       grind the lift table's enveloped surface itself, not its radius\n"
    "                         at the 82 stations (--outline stations, the default)\n"
    "  --radii RADII          grind the design a radius table gives: rows of an angle, a tab and\n"
    "                         the cam's radius in inches, 3 to 36000 rows in any order, the\n"
    "                         outline the polygon through them\n"
    "  --step DEG             the sweep's step: 360 / DEG a whole number from 36 to 36000\n"
    "                         (default 1.5)\n"
    "  --axis z|a             the rotation word: Z, 0.2 per turn (the default), or A, degrees\n"
    "                         from 0 to 360\n"
    "  --places R,Y           the decimals of the rotation word and of Y, 0 to 9 (default 4,4;\n"
    "                         3,3 in millimetres, an A word keeping 4)\n"
    "  --fit TOL              choose the coarsest step of 1.5, 1, 0.5, 0.25, 0.1 and 0.05 degrees\n"
    "                         (with decimals to match) whose program stays within TOL inches of\n"
    "                         the design; the choice as a Note: line on standard error\n"
    "  --emit-job             print the job instead of the listing: for stations the wheel and\n"
    "                         factor rows when given, then the 82 station rows; for a design the\n"
    "                         table with its parameters and the program settings\n"
    "  --output OUT           write to OUT instead of stdout: replaced only once complete, with\n"
    "                         its permissions kept; a symbolic link is written through to the\n"
    "                         file it names; an OUT that exists and is not a regular file (a\n"
    "                         device, a FIFO, a folder, a link to one) is refused\n"
    "\n"
    "Exit status:\n"
    "  0   the listing was written\n"
    "  1   the job is refused: a value is missing, out of range, not a number or negative, the\n"
    "      outline is too large to grind, or the wheel cannot reach it; or the lift table or a\n"
    "      value of its conversion is refused (message on stderr; warnings never change it)\n"
    "  2   any other failure: the job file cannot be read, is larger than 64 MiB or is not\n"
    "      text; a number beyond the double range; the listing cannot be written or OUT is not\n"
    "      a regular file (OUT is then left as it was)\n"
    "  3   with --strict, the check or the follower's lift is out of tolerance (the JSON is\n"
    "      written all the same)\n"
    "  64  the command line is wrong\n";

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
  bool Strict = false;
  bool Kinematics = false;
  std::optional<std::string> Rpm;
  std::optional<std::string> KinematicsCsv;
  std::optional<std::string> Tolerance;
  std::optional<std::string> Feed;
  std::optional<std::string> Clearance;  // read once the job's unit is known (ClearanceOf)
  lw::ProgramOptions Program274;
  bool ProgramOptionGiven = false;
  int Timings = 0;  // --rev-time and --surface-speed given
  bool Limits = false;
  std::optional<std::string> Output;
  std::string File = "-";
};

struct UsageError {
  std::string Message;
};

// A failure of the companion's own: the output could not be written.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number option's value: above 0 and at most `most`.
// The fastest cam speed --rpm takes.
constexpr double MaxRpm = 100000;

double PositiveValue(const std::string& option, const std::string& text, double most) {
  const std::optional<long double> value = lw::ReadNumber(text);
  if (!value || !(*value > 0) || *value > most) {
    throw UsageError{option + " takes a number above 0 and at most " + lw::WholeValueToText(most) +
                     ", not '" + text + "'"};
  }
  return static_cast<double>(*value);
}

int WholeValue(const std::string& option, const std::string& text, int least, int most) {
  const std::optional<long double> value = lw::ReadNumber(text);
  if (!value || *value != std::floor(*value) || *value < least || *value > most) {
    throw UsageError{option + " takes a whole number from " + lw::WholeToText(least) + " to " +
                     lw::WholeToText(most) + ", not '" + text + "'"};
  }
  return static_cast<int>(*value);
}

constexpr double MostSeconds = 86400;
constexpr double MostSpeed = 1e9;
constexpr double MostStock = 1;
constexpr double LeastStock = 0.000001;
constexpr int MostTurns = 1000;

constexpr double MostClearance = 10;

// The --clearance text in the job's unit: above 0 and at most ten inches.
double ClearanceOf(const std::string& text, lw::LengthUnit unit) {
  const std::optional<long double> value = lw::ReadNumber(text);
  const double most = lw::FromInches(MostClearance, unit);
  if (!value || !(*value > 0) || *value > most) {
    throw UsageError{"--clearance takes a number above 0 and at most " +
                     lw::WholeValueToText(most) + " " + std::string(lw::UnitName(unit)) +
                     ", not '" + text + "'"};
  }
  return static_cast<double>(*value);
}

// The --stock text in the job's unit: above 0, from a millionth of an inch to an inch.
double StockOf(const std::string& text, lw::LengthUnit unit) {
  if (unit == lw::LengthUnit::Inch) {
    const double stock = PositiveValue("--stock", text, MostStock);
    if (stock < LeastStock) {
      throw UsageError{"--stock takes at least 0.000001 in, not '" + text + "'"};
    }
    return stock;
  }
  const std::optional<long double> value = lw::ReadNumber(text);
  const double most = lw::FromInches(MostStock, unit);
  const double least = lw::FromInches(LeastStock, unit);
  if (!value || !(*value >= least) || *value > most) {
    throw UsageError{"--stock takes a number from " + lw::FormatFixed(least, 7) + " to " +
                     lw::FormatFixed(most, 1) + " mm, not '" + text + "'"};
  }
  return static_cast<double>(*value);
}

Options ReadOptions(const std::vector<std::string>& args) {
  Options options;
  bool file = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    // A field holds one line; in an emitted job a line break would start another row.
    auto oneLine = [&](const std::string& text) {
      if (text.find_first_of("\r\n") != std::string::npos) {
        throw UsageError{arg + " takes one line of text"};
      }
      return text;
    };
    if (arg == "--wheel") {
      options.Wheel = oneLine(value());
    } else if (arg == "--scale") {
      options.Scale = oneLine(value());
    } else if (arg == "--units") {
      const std::string& units = value();
      options.Units = lw::UnitNamed(units);
      if (!options.Units) throw UsageError{"--units takes in or mm, not '" + units + "'"};
    } else if (arg == "--format") {
      const std::string& format = value();
      if (format != "grinder" && format != "spreadsheet") {
        throw UsageError{"--format takes grinder or spreadsheet, not '" + format + "'"};
      }
      options.Spreadsheet = format == "spreadsheet";
    } else if (arg == "--crlf") {
      options.Crlf = true;
    } else if (arg == "--program") {
      const std::string& program = value();
      if (program != "rs274") throw UsageError{"--program takes rs274, not '" + program + "'"};
      options.Program = true;
    } else if (arg == "--feed") {
      options.Feed = value();
      if (!lw::IsFeed(*options.Feed)) {
        throw UsageError{"--feed takes a number above 0, not '" + *options.Feed + "'"};
      }
    } else if (arg == "--clearance") {
      options.Clearance = value();
    } else if (arg == "--rev-time") {
      options.Program274.Timing = lw::TimingKind::WorkSpeed;
      options.Program274.TurnSeconds = PositiveValue(arg, value(), MostSeconds);
      options.ProgramOptionGiven = true;
      ++options.Timings;
    } else if (arg == "--surface-speed") {
      options.Program274.Timing = lw::TimingKind::SurfaceSpeed;
      options.Program274.SurfaceSpeed = PositiveValue(arg, value(), MostSpeed);
      options.ProgramOptionGiven = true;
      ++options.Timings;
    } else if (arg == "--rough") {
      options.Program274.RoughPasses = WholeValue(arg, value(), 1, MostTurns);
      options.ProgramOptionGiven = true;
    } else if (arg == "--stock") {
      options.Stock = value();  // read once the job's unit is known (StockOf)
      options.ProgramOptionGiven = true;
    } else if (arg == "--spark-out") {
      options.Program274.SparkOutTurns = WholeValue(arg, value(), 0, MostTurns);
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-rot-speed") {
      options.Program274.Limits.RotationSpeed = PositiveValue(arg, value(), MostSpeed);
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-rot-accel") {
      options.Program274.Limits.RotationAcceleration = PositiveValue(arg, value(), MostSpeed);
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-y-speed") {
      options.Program274.Limits.YSpeed = PositiveValue(arg, value(), MostSpeed);
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-y-accel") {
      options.Program274.Limits.YAcceleration = PositiveValue(arg, value(), MostSpeed);
      options.ProgramOptionGiven = true;
    } else if (arg == "--limits") {
      options.Limits = true;
    } else if (arg == "--lift") {
      options.Lift = value();
    } else if (arg == "--base") {
      options.Base = value();
    } else if (arg == "--follower") {
      options.Follower = value();
    } else if (arg == "--shift") {
      options.Shift = value();
    } else if (arg == "--outline") {
      const std::string& outline = value();
      if (outline != "design" && outline != "stations") {
        throw UsageError{"--outline takes design or stations, not '" + outline + "'"};
      }
      options.DesignOutline = outline == "design";
      if (!options.DesignOutline) options.Outline = true;
    } else if (arg == "--radii") {
      options.Radii = value();
    } else if (arg == "--step") {
      options.Step = value();
    } else if (arg == "--axis") {
      options.Axis = value();
      if (*options.Axis != "z" && *options.Axis != "a") {
        throw UsageError{"--axis takes z or a, not '" + *options.Axis + "'"};
      }
    } else if (arg == "--places") {
      const std::string& places = value();
      const std::size_t comma = places.find(',');
      if (comma == std::string::npos) {
        throw UsageError{"--places takes R,Y (two whole numbers), not '" + places + "'"};
      }
      options.RotationPlaces = places.substr(0, comma);
      options.YPlaces = places.substr(comma + 1);
    } else if (arg == "--fit") {
      options.Fit = value();
      const std::optional<long double> fit = lw::ReadNumber(*options.Fit);
      if (!fit || !(*fit > 0)) {
        throw UsageError{"--fit takes a number above 0, not '" + *options.Fit + "'"};
      }
    } else if (arg == "--emit-job") {
      options.EmitJob = true;
    } else if (arg == "--check") {
      options.Check = true;
    } else if (arg == "--strict") {
      options.Strict = true;
    } else if (arg == "--kinematics") {
      options.Kinematics = true;
    } else if (arg == "--rpm") {
      options.Rpm = value();
      PositiveValue("--rpm", *options.Rpm, MaxRpm);
    } else if (arg == "--kinematics-csv") {
      options.KinematicsCsv = value();
    } else if (arg == "--tolerance") {
      options.Tolerance = value();
      const std::optional<long double> tolerance = lw::ReadNumber(*options.Tolerance);
      if (!tolerance || !(*tolerance > 0)) {
        throw UsageError{"--tolerance takes a number above 0, not '" + *options.Tolerance + "'"};
      }
    } else if (arg == "--output") {
      options.Output = value();
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      throw UsageError{"unknown option " + arg};
    } else if (!file) {
      options.File = arg;
      file = true;
      if (options.Lift) throw UsageError{"a job FILE and --lift exclude each other"};
      if (options.Radii) throw UsageError{"a job FILE and --radii exclude each other"};
    } else {
      throw UsageError{"more than one FILE given"};
    }
  }
  if (options.Lift && file) throw UsageError{"a job FILE and --lift exclude each other"};
  if (options.Lift && (!options.Base || !options.Follower)) {
    throw UsageError{"--lift needs --base and --follower"};
  }
  if (options.Radii && file) throw UsageError{"a job FILE and --radii exclude each other"};
  if (options.Radii && options.Lift) throw UsageError{"--radii and --lift exclude each other"};
  if (!options.Lift && (options.Base || options.Follower || options.Shift ||
                        options.DesignOutline || options.Outline)) {
    throw UsageError{"--base, --follower, --shift and --outline go with --lift"};
  }
  if (options.Feed && !options.Program && !options.Limits) {
    throw UsageError{"--feed goes with --program rs274"};
  }
  if (options.Clearance && !options.Program && !options.Limits) {
    throw UsageError{"--clearance goes with --program rs274"};
  }
  if (options.ProgramOptionGiven && !options.Program && !options.Limits) {
    throw UsageError{
        "--rev-time, --surface-speed, --rough, --stock, --spark-out and --max-... go with "
        "--program rs274 or --limits"};
  }
  if (options.Timings > 1) throw UsageError{"--rev-time and --surface-speed exclude each other"};
  const lw::ProgramOptions& program = options.Program274;
  if ((program.RoughPasses > 0) != options.Stock.has_value()) {
    throw UsageError{"--rough and --stock go together"};
  }
  const lw::MachineLimits& limits = program.Limits;
  if ((limits.RotationSpeed > 0 || limits.RotationAcceleration > 0 || limits.YSpeed > 0 ||
       limits.YAcceleration > 0) &&
      program.Timing == lw::TimingKind::Feed) {
    throw UsageError{
        "--max-rot-speed, --max-rot-accel, --max-y-speed and --max-y-accel go "
        "with --rev-time or --surface-speed"};
  }
  if (options.Limits && (options.Check || options.Spreadsheet || options.EmitJob)) {
    throw UsageError{"--limits excludes --check, --format spreadsheet and --emit-job"};
  }
  if (!options.Lift && !options.Radii && options.EmitJob) {
    throw UsageError{"--emit-job goes with --lift or --radii"};
  }
  if (options.Fit && options.Step) throw UsageError{"--fit chooses the step: leave out --step"};
  if (options.Tolerance && !options.Check && !(options.Kinematics && options.Strict)) {
    throw UsageError{"--tolerance goes with --check, or with --kinematics --strict"};
  }
  if (options.Strict && !options.Check && !options.Kinematics) {
    throw UsageError{"--strict goes with --check or --kinematics"};
  }
  if (options.EmitJob && (options.Check || options.Program)) {
    throw UsageError{"--emit-job prints the job, not a listing: leave out --check and --program"};
  }
  if (options.Check && options.Program)
    throw UsageError{"--check and --program exclude each other"};
  if ((options.Rpm || options.KinematicsCsv) && !options.Kinematics) {
    throw UsageError{"--rpm and --kinematics-csv go with --kinematics"};
  }
  if (options.Kinematics &&
      (options.Check || options.Program || options.EmitJob || options.Limits)) {
    throw UsageError{"--kinematics excludes --check, --program, --emit-job and --limits"};
  }
  if (options.Kinematics && options.Lift && !options.DesignOutline) {
    throw UsageError{"--kinematics needs the lift table kept as the design: add --outline design"};
  }
  if (options.Program && options.Spreadsheet) {
    throw UsageError{"--program rs274 wraps the grinder listing, not the spreadsheet one"};
  }
  return options;
}

// Writes all of `text` to standard output, or says why it could not.
void WriteOut(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw OutputError(std::string("cannot write the listing: ") + std::strerror(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The job file of the options, or one made of the lift table they name (its warnings on
// standard error).
lw::JobFile JobFileOf(const Options& options) {
  if (!options.Lift) {
    lw::JobFile job = lw::ReadJobFile(options.File);
    // Not an error (the job may be complete without them), but never silent: a lift table read
    // as a job file fills the stations with lifts.
    if (job.SkippedRows > 0) {
      const bool one = job.SkippedRows == 1;
      std::cerr << "Note: " << job.SkippedRows << (one ? " row" : " rows") << " of '"
                << options.File << (one ? "' names" : "' name") << " no station and "
                << (one ? "was" : "were") << " skipped.";
      if (job.LooksLikeOtherAngles) {
        std::cerr << " They look like a table at other angles; a follower's lift table is read "
                     "with --lift FILE --base R --follower KIND.";
      }
      std::cerr << '\n';
    }
    return job;
  }
  const lw::LiftTable table = lw::ReadLiftTableFile(*options.Lift);
  const lw::Follower follower = lw::ReadFollower(*options.Follower);
  const double base = lw::ReadLiftValue(*options.Base, "base circle radius", false);
  const double shift = options.Shift ? lw::ReadLiftValue(*options.Shift, "shift", true) : 0;
  const lw::LiftConversion conversion =
      lw::StationRadii(table, follower, base, shift, lw::FollowTolerance,
                       options.Units.value_or(lw::LengthUnit::Inch));
  for (const std::string& warning : conversion.Warnings)
    std::cerr << "Warning: " << warning << '\n';
  lw::JobFile job;
  for (std::size_t k = 0; k < lw::StationCount; ++k)
    job.DistanceTexts[k] = conversion.DistanceTexts[k];
  job.AnyStation = true;
  return job;
}

lw::CamJob JobOf(const Options& options, const lw::JobFile& file, lw::LengthUnit unit) {
  lw::CamJob job;
  job.Unit = unit;
  const std::optional<std::string> wheel = options.Wheel ? options.Wheel : file.WheelDiameterText;
  const std::optional<std::string> scale = options.Scale ? options.Scale : file.ScaleDownFactorText;
  if (!wheel) throw UsageError{"--wheel is needed: the job file has no wheel diameter row"};
  if (!scale) throw UsageError{"--scale is needed: the job file has no scale down factor row"};
  job.WheelDiameterText = *wheel;
  job.ScaleDownFactorText = *scale;
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    job.DistanceTexts[k] = file.DistanceTexts[k].value_or("");
  }
  return job;
}

// Writes `text` where the options say: the output file, or standard output.
void Deliver(const Options& options, const std::string& text) {
  if (options.Output) {
    lw::ReplaceFile(*options.Output, text);
  } else {
    WriteOut(text);
  }
}

std::string TimingName(lw::TimingKind timing) {
  switch (timing) {
    case lw::TimingKind::WorkSpeed:
      return "work-speed";
    case lw::TimingKind::SurfaceSpeed:
      return "surface-speed";
    case lw::TimingKind::Feed:
      break;
  }
  return "feed";
}

// The figures of a program's turn as one JSON object.
std::string LimitsJson(const lw::TurnTiming& timing, lw::LengthUnit unit) {
  auto field = [](std::string& text, const std::string& name, const std::string& value) {
    text += text.empty() ? "{" : ", ";
    text += '"';
    text += name;
    text += "\": ";
    text += value;
  };
  auto number = [](double value, int places) { return lw::FormatFixedPoint(value, places); };
  std::string text;
  field(text, "timing", '"' + TimingName(timing.Timing) + '"');
  field(text, "turn_s", number(timing.Seconds, 4));
  field(text, "program_s", number(timing.ProgramSeconds, 4));
  field(text, "unlimited_turn_s", number(timing.UnlimitedSeconds, 4));
  field(text, "slowed_blocks", lw::WholeToText(timing.SlowedBlocks));
  field(text, "blocks", lw::WholeToText(static_cast<std::int32_t>(timing.BlockMinutes.size()) - 1));
  field(text, "max_rot_speed_deg_per_min", number(timing.MaxRotationSpeed, 3));
  field(text, "max_rot_accel_deg_per_s2", number(timing.MaxRotationAcceleration, 3));
  const std::string units(lw::UnitName(unit));
  field(text, "max_y_speed_" + units + "_per_min", number(timing.MaxYSpeed, 6));
  field(text, "max_y_accel_" + units + "_per_s2", number(timing.MaxYAcceleration, 6));
  return text + "}";
}

// The lines of a table file, as job files are decoded.
std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  lw::ReadJobLines(path, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// What a request grinds (a station job, or a design) with the texts of its wheel, factor and
// program settings, the options winning over the job file's rows.
struct Request {
  lw::JobFile File;  // the job file read, or the one made of a lift table's 82 stations
  std::optional<lw::DesignTexts> Design;
  std::optional<std::string> Wheel;
  std::optional<std::string> Scale;
  lw::LengthUnit Unit = lw::LengthUnit::Inch;  // --units, else the job file's row
  lw::ProgramSettings Settings;
};

Request RequestOf(const Options& options) {
  Request request;
  std::optional<lw::JobFile> file;  // the rows a job file gave
  if (options.Radii) {
    request.Design = lw::DesignTexts{};
    request.Design->Lines = FileLines(*options.Radii);
  } else if (options.Lift && options.DesignOutline) {
    request.Design = lw::DesignTexts{lw::DesignKind::LiftTable, FileLines(*options.Lift),
                                     *options.Follower, *options.Base, options.Shift.value_or("0")};
  } else if (!options.Lift) {
    file = JobFileOf(options);
    request.File = *file;
    request.Design = file->Design;
  } else {
    request.File = JobFileOf(options);
  }
  request.Wheel = options.Wheel ? options.Wheel : file ? file->WheelDiameterText : std::nullopt;
  request.Scale = options.Scale ? options.Scale : file ? file->ScaleDownFactorText : std::nullopt;
  if (options.Units) {
    request.Unit = *options.Units;
  } else if (file && file->UnitsText) {
    request.Unit = lw::ReadUnits(*file->UnitsText);
  }
  auto either = [&file](const std::optional<std::string>& option,
                        std::optional<std::string> lw::JobFile::*row) {
    return option ? option : file ? (*file).*row : std::nullopt;
  };
  request.Settings = lw::ReadSettings(
      either(options.Step, &lw::JobFile::StepText), either(options.Axis, &lw::JobFile::WordText),
      either(options.RotationPlaces, &lw::JobFile::RotationPlacesText),
      either(options.YPlaces, &lw::JobFile::YPlacesText), request.Unit);
  return request;
}

// The outline a request grinds and its wheel radius.
struct Ground {
  lw::CamProfile Profile;
  double WheelRadius = 0;
  lw::Design Drawn;  // a design's own, unscaled
  double Factor = 1;
};

Ground GroundOf(const Options& options, const Request& request) {
  if (!request.Design) {
    const lw::CamJob job = JobOf(options, request.File, request.Unit);
    const lw::Validation validation = lw::ValidateJob(job, lw::DecimalSeparator());
    if (!validation.Values) {
      throw lw::EJobRefused(validation.Message, validation.Field, validation.Station,
                            lw::SeparatorNote(job, lw::DecimalSeparator()));
    }
    return {lw::BuildProfile(*validation.Values), validation.Values->WheelRadius, {}, 1};
  }
  if (!request.Wheel) throw UsageError{"--wheel is needed: the job has no wheel diameter row"};
  if (!request.Scale) throw UsageError{"--scale is needed: the job has no scale down factor row"};
  const lw::JobValues values =
      lw::ReadDesignValues(*request.Wheel, *request.Scale, request.Unit, lw::DecimalSeparator());
  lw::Design drawn = lw::ReadDesign(*request.Design, request.Unit);
  const double factor = values.ScaleDownFactor;
  lw::CamProfile profile = lw::DesignProfile(drawn, factor, request.Unit);
  return {std::move(profile), values.WheelRadius, std::move(drawn), factor};
}

double NumberOf(const std::string& text) {
  return lw::StoreDouble(lw::ParseNumber(text));
}

// The fit the options ask for, its choice told on standard error.
lw::Fit FitOf(const Options& options, const Ground& ground, const lw::ProgramSettings& start) {
  lw::Fit fit = lw::FitProgram(ground.Profile, ground.WheelRadius,
                               lw::ToInches(NumberOf(*options.Fit), start.Unit),
                               lw::DecimalSeparator(), start);
  std::cerr << "Note: " << lw::FitNote(fit) << '\n';
  return fit;
}

std::string WithLineEnds(const Options& options, std::string text) {
  if (!options.Crlf) return text;
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// The listing as the options ask for it: as it is, as a program, or the program's turn figures;
// `contacts` are where the wheel touched the cam at each step, in the cam's frame.
std::string ListingOf(const Options& options, const std::vector<std::string>& lines,
                      const std::vector<lw::ProfilePoint>& contacts, lw::LengthUnit unit) {
  lw::ProgramOptions program = options.Program274;
  program.Unit = unit;
  program.Feed = options.Feed.value_or(std::string(lw::DefaultFeed));
  if (options.Stock) program.Stock = StockOf(*options.Stock, unit);
  if (options.Clearance) program.Clearance = ClearanceOf(*options.Clearance, unit);
  if (program.Timing == lw::TimingKind::SurfaceSpeed) {
    program.ContactPath = lw::ContactPaths(lw::ReadListingBlocks(lines), contacts, unit);
  }
  if (options.Limits) return LimitsJson(lw::ProgramTiming(lines, program), unit) + "\n";
  return WithLineEnds(options,
                      options.Program ? lw::Rs274Program(lines, program) : lw::ListingText(lines));
}

// What the follower of a lift-table design sees on the program's cam; the rows also as CSV to
// the file --kinematics-csv names.
lw::KinematicsReport KinematicsOf(const Options& options, const lw::DesignTexts& texts,
                                  const Ground& ground, const lw::CheckReport& check,
                                  lw::LengthUnit unit) {
  const std::optional<double> rpm =
      options.Rpm ? std::optional<double>(NumberOf(*options.Rpm)) : std::nullopt;
  lw::KinematicsReport report =
      lw::DesignKinematics(texts, ground.Drawn.CheckPoints, check, ground.Factor, rpm, unit);
  if (!report.Note.empty()) std::cerr << "Note: " << report.Note << '\n';
  if (options.KinematicsCsv) lw::ReplaceFile(*options.KinematicsCsv, lw::KinematicsCsv(report));
  return report;
}

// The exit status of a check: with --strict, a point out of tolerance or never ground fails it.
int StrictStatus(const Options& options, const lw::CheckReport& report) {
  const bool failed = report.OutOfTolerance > 0 || report.NeverGround > 0;
  return options.Strict && failed ? ExitOutOfTolerance : 0;
}

int Run(const Options& options) {
  const lw::LengthUnit flagUnit = options.Units.value_or(lw::LengthUnit::Inch);
  if (options.EmitJob) {
    // The texts the job will hold, checked as the window checks its fields.
    if (options.Wheel && !lw::WheelRadiusOf(*options.Wheel, flagUnit)) {
      throw lw::EJobRefused(lw::WheelMessageOf(flagUnit));
    }
    if (options.Scale && !lw::ScaleDownFactorOf(*options.Scale)) {
      throw lw::EJobRefused(std::string(lw::FactorMessage));
    }
  }
  const Request request = RequestOf(options);
  const lw::LengthUnit unit = request.Unit;
  const bool metric = unit == lw::LengthUnit::Millimetre;
  if (request.Design) {
    for (const std::string& warning : lw::DesignWarnings(*request.Design, unit))
      std::cerr << "Warning: " << warning << '\n';
  }
  if (options.Kinematics &&
      (!request.Design || request.Design->Kind != lw::DesignKind::LiftTable)) {
    throw lw::EJobRefused(
        "--kinematics needs a lift table kept as the design: --lift with --outline design, or a "
        "job file holding a lift table");
  }
  if (options.EmitJob && !request.Design) {
    const lw::JobFile& file = request.File;
    std::string text;
    if (options.Wheel) text += std::string(lw::WheelRowName) + '\t' + *options.Wheel + '\n';
    if (options.Scale) text += std::string(lw::FactorRowName) + '\t' + *options.Scale + '\n';
    if (metric) text += std::string(lw::UnitsRowName) + "\tmm\n";
    for (std::size_t k = 0; k < lw::StationCount; ++k) {
      text += lw::WholeToText(lw::StationTable::Angles()[k]) + '\t' + *file.DistanceTexts[k] + '\n';
    }
    Deliver(options, text);
    return 0;
  }
  if (options.EmitJob) {
    lw::ProgramSettings settings = request.Settings;
    if (options.Fit) settings = FitOf(options, GroundOf(options, request), settings).Settings;
    const lw::SettingsTexts texts{lw::StepText(settings.StepDegrees), lw::WordText(settings.Word),
                                  lw::WholeToText(settings.RotationPlaces),
                                  lw::WholeToText(settings.YPlaces),
                                  metric ? std::string(lw::UnitName(unit)) : std::string()};
    Deliver(options, lw::DesignJobFileText(request.Wheel, request.Scale, texts, *request.Design));
    return 0;
  }
  // Lengths asked in the job's unit, in inches.
  const double asked = options.Tolerance ? lw::ToInches(NumberOf(*options.Tolerance), unit) : 0;
  if (!request.Design && request.Settings.IsDefault() && !options.Fit) {
    // A station job's own road.
    if (options.Check) {
      const lw::CamJob job = JobOf(options, request.File, unit);
      const lw::CheckReport report = lw::RunCheck(job, lw::DecimalSeparator(),
                                                  options.Tolerance ? asked : lw::DefaultTolerance)
                                         .Report;
      Deliver(options, lw::CheckJson(report) + "\n");
      return StrictStatus(options, report);
    }
    const lw::JobListings listings =
        lw::RunJob(JobOf(options, request.File, unit), lw::DecimalSeparator());
    Deliver(options,
            ListingOf(options, options.Spreadsheet ? listings.Spreadsheet : listings.Grinder,
                      listings.Contacts, unit));
    return 0;
  }
  const Ground ground = GroundOf(options, request);
  lw::ProgramSettings settings = request.Settings;
  lw::Program program;
  std::optional<lw::CheckReport> report;
  const double checkTolerance = options.Tolerance ? asked
                                : options.Fit     ? lw::ToInches(NumberOf(*options.Fit), unit)
                                                  : lw::DefaultTolerance;
  if (options.Fit) {
    lw::Fit fit = FitOf(options, ground, settings);
    settings = fit.Settings;
    program = std::move(fit.Made);
    if (fit.Report.Tolerance == checkTolerance) report = std::move(fit.Report);
  } else {
    program = lw::MakeProgram(ground.Profile, ground.WheelRadius, settings, lw::DecimalSeparator());
  }
  if (options.Kinematics) {
    if (!report) {
      report = lw::CheckProgram(ground.Profile, ground.WheelRadius, program, settings,
                                checkTolerance, {});
    }
    const lw::KinematicsReport kinematics =
        KinematicsOf(options, *request.Design, ground, *report, unit);
    Deliver(options, lw::KinematicsJson(kinematics, *report) + "\n");
    const double liftTolerance = options.Tolerance ? NumberOf(*options.Tolerance)
                                                   : lw::FromInches(lw::DefaultTolerance, unit);
    return options.Strict && kinematics.MaxLiftError > liftTolerance ? ExitOutOfTolerance : 0;
  }
  if (options.Check) {
    if (!report) {
      const std::vector<lw::ConcaveStretch> concave =
          ground.Profile.DesignPoints.empty()
              ? std::vector<lw::ConcaveStretch>{}
              : lw::DesignStretches(ground.Profile, ground.WheelRadius, checkTolerance);
      report = lw::CheckProgram(ground.Profile, ground.WheelRadius, program, settings,
                                checkTolerance, concave);
    }
    Deliver(options, lw::CheckJson(*report, unit) + "\n");
    return StrictStatus(options, *report);
  }
  Deliver(options, ListingOf(options, options.Spreadsheet ? program.Spreadsheet : program.Grinder,
                             program.CamContacts, unit));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write beyond the file size limit then fails with a reason instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_ALL, "");
  lw::SetDecimalSeparator(lw::SeparatorFromSetting(std::localeconv()->decimal_point));
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    for (const std::string& arg : args) {
      if (arg == "--help" || arg == "-h") {
        WriteOut(Usage);
        return 0;
      }
    }
    return Run(ReadOptions(args));
  } catch (const lw::EJobRefused& refusal) {
    std::cerr << "Error: " << refusal.what() << '\n';
    if (!refusal.Note.empty()) std::cerr << "Note: " << refusal.Note << '\n';
    return ExitRefused;
  } catch (const lw::ELiftTableError& refusal) {
    std::cerr << "Error: " << refusal.what() << '\n';
    return ExitRefused;
  } catch (const UsageError& error) {
    std::cerr << "lobewright-cli: " << error.Message << "\n\n" << Usage;
    return ExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "Error: " << error.what() << '\n';
    return ExitFailure;
  }
}
