// SPDX-License-Identifier: GPL-3.0-or-later
// lobewright-cli: the grinder or spreadsheet listing of a job file, on standard output.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CamDrawing.h"
#include "DesignJob.h"
#include "Dxf.h"
#include "Errors.h"
#include "Job.h"
#include "JobFile.h"
#include "JobSheet.h"
#include "JobSheetPdf.h"
#include "Kinematics.h"
#include "LiftTable.h"
#include "Listings.h"
#include "NumberText.h"
#include "Outline.h"
#include "Program.h"
#include "ProgramLimits.h"
#include "ProgramSettings.h"
#include "ReplaceFile.h"
#include "ReportJson.h"
#include "Stations.h"
#include "Units.h"
#include "Words.h"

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
    "                      [--output OUT | --dxf DXF | --sheet PDF [--paper a4|letter]] [FILE]\n"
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
    "  --feed F               the feed of --program rs274 (default 10), in units per minute,\n"
    "                         0.001 to 10000, written as a plain decimal of at most 6\n"
    "                         decimals; with the options below the feed of every turn's first\n"
    "                         line\n"
    "  --clearance DIST       the height above the nose's Y0 every program first lifts the\n"
    "                         wheel to (Y alone), turns the cam forward to its start at, and\n"
    "                         lifts to after its last line, in the job's unit: above 0 and at\n"
    "                         most 10 in (254 mm); default 0.1 in, 2.5 mm\n"
    "  --rev-time SECONDS     inverse-time feed (G93): every line after the first carries\n"
    "                         F = 1 / its time in minutes, its share of one turn of SECONDS by\n"
    "                         its rotation as printed (the cam turns at one speed); G94 at the\n"
    "                         end; SECONDS from 0.1 to 86400\n"
    "  --surface-speed IPM    inverse-time feed (G93) instead at one speed of the grinding\n"
    "                         point along the cam's surface, inches per minute: a line's time\n"
    "                         is the path of the sweep's touching points over its move at that\n"
    "                         speed (a move about a corner of the outline, where the touching\n"
    "                         point stands still, at --max-rot-speed); the turn's time follows;\n"
    "                         at most 100000 in/min (2540000 mm/min)\n"
    "  --rough N --stock S    N roughing turns with Y raised by S, S(N-1)/N, ... S/N inches\n"
    "                         before the finish turn; the turn is written once, as subroutine\n"
    "                         o100 called with its Y offset and turn number, and the rotation\n"
    "                         goes on from turn to turn; N up to 1000, S from 0.000001 to 1\n"
    "                         inch\n"
    "  --spark-out K          K more turns at the finish height (up to 1000)\n"
    "  --max-rot-speed DPM    the machine's largest rotation speed, degrees per minute (at most\n"
    "                         360000)\n"
    "  --max-rot-accel DPS2   its largest rotation acceleration, degrees per second squared (at\n"
    "                         most 360000)\n"
    "  --max-y-speed IPM      its largest Y speed, inches per minute (at most 10000; 254000 mm)\n"
    "  --max-y-accel IPS2     its largest Y acceleration, inches per second squared (at most\n"
    "                         1000; 25400 mm): blocks that would exceed a limit are slowed\n"
    "                         (with --rev-time or --surface-speed); the program's header says\n"
    "                         by how much the turn became longer\n"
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
    "                         outline the polygon through them (a heading line before the first\n"
    "                         row is skipped, a later line whose angle is not a number refused)\n"
    "  --step DEG             the sweep's step: 360 / DEG a whole number from 36 to 36000\n"
    "                         (default 1.5)\n"
    "  --axis z|a             the rotation word: Z, 0.2 per turn (the default), or A, degrees\n"
    "                         from 0 to 360\n"
    "  --places R,Y           the decimals of the rotation word and of Y, 0 to 9 (default 4,4;\n"
    "                         3,3 in millimetres, an A word keeping 4); a rotation word whose\n"
    "                         last digit turns the cam more than the step is refused\n"
    "  --fit TOL              choose the coarsest step of 1.5, 1, 0.5, 0.25, 0.1 and 0.05 degrees\n"
    "                         (with decimals to match) whose program stays within TOL inches of\n"
    "                         the design (TOL from 0.000001 to 1 inch); the choice as a Note:\n"
    "                         line on standard error\n"
    "  --emit-job             print the job instead of the listing: for stations the wheel and\n"
    "                         factor rows when given, then the 82 station rows; for a design the\n"
    "                         table with its parameters and the program settings\n"
    "  --dxf DXF              instead of the listing, write the cam as a DXF drawing (R2000,\n"
    "                         $INSUNITS 1 for inches, 4 for millimetres) in the job's unit at\n"
    "                         the cam's size (the drawing divided by the factor), its centre at\n"
    "                         the origin, station 0 on +Y, stations clockwise: closed\n"
    "                         LWPOLYLINEs on the layers DESIGN (the radius table's rows, the\n"
    "                         lift table's envelope or the 82 stations), GROUND (the cam as the\n"
    "                         program grinds it, at the check's points) and WHEEL_PATH (the\n"
    "                         wheel centre in the cam's frame); MARKS holds the centre, the\n"
    "                         0-degree line and the nose's line with their names\n"
    "  --sheet PDF            instead of the listing, write the job sheet: the job, its program\n"
    "                         settings, the check's verdict and figures (as --check writes\n"
    "                         them, at --tolerance), the cam to a stated scale, the deviation\n"
    "                         plot (and a lift design's lift error and acceleration), the\n"
    "                         program's first lines and the SHA-256 of the program this command\n"
    "                         writes without --sheet; with --dxf and --sheet both are written\n"
    "  --paper a4|letter      the sheet's paper (default a4)\n"
    "  --output OUT           write to OUT instead of stdout: replaced only once complete, with\n"
    "                         its permissions kept; a symbolic link is written through to the\n"
    "                         file it names; an OUT that exists and is not a regular file (a\n"
    "                         device, a FIFO, a folder, a link to one), that is an input or the\n"
    "                         other output, that the user may not write or that has other hard\n"
    "                         links is refused before anything is written\n"
    "\n"
    "Exit status:\n"
    "  0   the listing was written\n"
    "  1   the job is refused: a value is missing, out of range, not a number or negative, the\n"
    "      outline is too large to grind, the factor makes the cam reach beyond 30 in, or the\n"
    "      wheel cannot reach it; or a table, a row of a design job or a value of the lift\n"
    "      table's conversion is refused (message on stderr; warnings never change it)\n"
    "  2   any other failure: the job file cannot be read, is larger than 64 MiB or is not\n"
    "      text; a number beyond the double range; the listing cannot be written or OUT is\n"
    "      refused as above (OUT is then left as it was); likewise DXF and PDF\n"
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
  // Read once the job's unit is known (ListingOf), as --stock is.
  std::optional<std::string> SurfaceSpeed;
  std::optional<std::string> MaxYSpeed;
  std::optional<std::string> MaxYAcceleration;
  std::optional<std::string> Clearance;
  lw::ProgramOptions Program274;
  bool ProgramOptionGiven = false;
  int Timings = 0;  // --rev-time and --surface-speed given
  bool Limits = false;
  std::optional<std::string> Output;
  std::optional<std::string> Dxf;
  std::optional<std::string> Sheet;
  std::optional<lw::Paper> Paper;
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
                     ", not '" + lw::Excerpt(text) + "'"};
  }
  return static_cast<double>(*value);
}

// A number option's value within what a grinder can do; `units` names its unit in the refusal.
double RangeValue(const std::string& option, const std::string& text, const lw::OptionRange& range,
                  const std::string& units) {
  const std::optional<double> value = lw::ValueInRange(text, range);
  if (!value) {
    throw UsageError{option + " takes a number " + lw::RangeText(range) + " " + units + ", not '" +
                     lw::Excerpt(text) + "'"};
  }
  return *value;
}

int WholeValue(const std::string& option, const std::string& text, int least, int most) {
  const std::optional<long double> value = lw::ReadNumber(text);
  if (!value || *value != std::floor(*value) || *value < least || *value > most) {
    throw UsageError{option + " takes a whole number from " + lw::WholeToText(least) + " to " +
                     lw::WholeToText(most) + ", not '" + lw::Excerpt(text) + "'"};
  }
  return static_cast<int>(*value);
}

constexpr double MostStock = lw::StockRange.Most;
constexpr double LeastStock = lw::StockRange.Least;

// The --stock text in the job's unit: above 0, from a millionth of an inch to an inch.
double StockOf(const std::string& text, lw::LengthUnit unit) {
  if (unit == lw::LengthUnit::Inch) {
    const double stock = PositiveValue("--stock", text, MostStock);
    if (stock < LeastStock) {
      throw UsageError{"--stock takes at least 0.000001 in, not '" + lw::Excerpt(text) + "'"};
    }
    return stock;
  }
  const std::optional<long double> value = lw::ReadNumber(text);
  const double most = lw::FromInches(MostStock, unit);
  const double least = lw::FromInches(LeastStock, unit);
  if (!value || !(*value >= least) || *value > most) {
    throw UsageError{"--stock takes a number from " + lw::FormatFixed(least, 7) + " to " +
                     lw::FormatFixed(most, 1) + " mm, not '" + lw::Excerpt(text) + "'"};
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
      if (!options.Units)
        throw UsageError{"--units takes in or mm, not '" + lw::Excerpt(units) + "'"};
    } else if (arg == "--format") {
      const std::string& format = value();
      if (format != "grinder" && format != "spreadsheet") {
        throw UsageError{"--format takes grinder or spreadsheet, not '" + lw::Excerpt(format) +
                         "'"};
      }
      options.Spreadsheet = format == "spreadsheet";
    } else if (arg == "--crlf") {
      options.Crlf = true;
    } else if (arg == "--program") {
      const std::string& program = value();
      if (program != "rs274")
        throw UsageError{"--program takes rs274, not '" + lw::Excerpt(program) + "'"};
      options.Program = true;
    } else if (arg == "--feed") {
      options.Feed = value();
      RangeValue(arg, *options.Feed, lw::FeedRange, "units a minute");
    } else if (arg == "--clearance") {
      options.Clearance = value();
    } else if (arg == "--rev-time") {
      options.Program274.Timing = lw::TimingKind::WorkSpeed;
      options.Program274.TurnSeconds = RangeValue(arg, value(), lw::TurnSecondsRange, "s");
      options.ProgramOptionGiven = true;
      ++options.Timings;
    } else if (arg == "--surface-speed") {
      options.Program274.Timing = lw::TimingKind::SurfaceSpeed;
      options.SurfaceSpeed = value();
      options.ProgramOptionGiven = true;
      ++options.Timings;
    } else if (arg == "--rough") {
      options.Program274.RoughPasses = WholeValue(arg, value(), 1, lw::MostTurns);
      options.ProgramOptionGiven = true;
    } else if (arg == "--stock") {
      options.Stock = value();  // read once the job's unit is known (StockOf)
      options.ProgramOptionGiven = true;
    } else if (arg == "--spark-out") {
      options.Program274.SparkOutTurns = WholeValue(arg, value(), 0, lw::MostTurns);
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-rot-speed") {
      options.Program274.Limits.RotationSpeed =
          RangeValue(arg, value(), lw::RotationSpeedRange, "deg/min");
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-rot-accel") {
      options.Program274.Limits.RotationAcceleration =
          RangeValue(arg, value(), lw::RotationAccelerationRange, "deg/s2");
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-y-speed") {
      options.MaxYSpeed = value();
      // Only whether it is given counts before the job's unit is known.
      options.Program274.Limits.YSpeed = 1;
      options.ProgramOptionGiven = true;
    } else if (arg == "--max-y-accel") {
      options.MaxYAcceleration = value();
      options.Program274.Limits.YAcceleration = 1;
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
        throw UsageError{"--outline takes design or stations, not '" + lw::Excerpt(outline) + "'"};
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
        throw UsageError{"--axis takes z or a, not '" + lw::Excerpt(*options.Axis) + "'"};
      }
    } else if (arg == "--places") {
      const std::string& places = value();
      const std::size_t comma = places.find(',');
      if (comma == std::string::npos) {
        throw UsageError{"--places takes R,Y (two whole numbers), not '" + lw::Excerpt(places) +
                         "'"};
      }
      options.RotationPlaces = places.substr(0, comma);
      options.YPlaces = places.substr(comma + 1);
    } else if (arg == "--fit") {
      options.Fit = value();
      const std::optional<long double> fit = lw::ReadNumber(*options.Fit);
      if (!fit || !(*fit > 0)) {
        throw UsageError{"--fit takes a number above 0, not '" + lw::Excerpt(*options.Fit) + "'"};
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
        throw UsageError{"--tolerance takes a number above 0, not '" +
                         lw::Excerpt(*options.Tolerance) + "'"};
      }
    } else if (arg == "--output") {
      options.Output = value();
    } else if (arg == "--dxf") {
      options.Dxf = value();
    } else if (arg == "--sheet") {
      options.Sheet = value();
    } else if (arg == "--paper") {
      const std::string& paper = value();
      options.Paper = lw::PaperNamed(paper);
      if (!options.Paper) throw UsageError{"--paper takes a4 or letter, not '" + paper + "'"};
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      throw UsageError{"unknown option " + lw::Excerpt(arg)};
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
  const bool exporting = options.Dxf || options.Sheet;
  if (options.Tolerance && !options.Check && !exporting &&
      !(options.Kinematics && options.Strict)) {
    throw UsageError{
        "--tolerance goes with --check, --dxf or --sheet, or with --kinematics --strict"};
  }
  if (options.Strict && !options.Check && !options.Kinematics) {
    throw UsageError{"--strict goes with --check or --kinematics"};
  }
  if (options.Paper && !options.Sheet) throw UsageError{"--paper goes with --sheet"};
  if (exporting && (options.Output || options.Check || options.Limits || options.Kinematics ||
                    options.EmitJob)) {
    throw UsageError{
        "--dxf and --sheet write only those files: leave out --output, --check, --limits, "
        "--kinematics and --emit-job"};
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
    request.Design->Lines = lw::ReadTableLines(*options.Radii, lw::DesignKind::RadiusTable);
  } else if (options.Lift && options.DesignOutline) {
    request.Design = lw::DesignTexts{lw::DesignKind::LiftTable,
                                     lw::ReadTableLines(*options.Lift, lw::DesignKind::LiftTable),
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

// The tolerance --fit asks for, in `unit`.
double FitTolerance(const Options& options, lw::LengthUnit unit) {
  return RangeValue("--fit", *options.Fit, lw::InUnit(lw::FitToleranceRange, unit),
                    std::string(lw::UnitName(unit)));
}

// The fit the options ask for, its choice told on standard error.
lw::Fit FitOf(const Options& options, const Ground& ground, const lw::ProgramSettings& start) {
  lw::Fit fit = lw::FitProgram(ground.Profile, ground.WheelRadius,
                               lw::ToInches(FitTolerance(options, start.Unit), start.Unit),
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
  const std::string units(lw::UnitName(unit));
  if (options.SurfaceSpeed) {
    program.SurfaceSpeed = RangeValue("--surface-speed", *options.SurfaceSpeed,
                                      lw::InUnit(lw::SurfaceSpeedRange, unit), units + "/min");
  }
  if (options.MaxYSpeed) {
    program.Limits.YSpeed = RangeValue("--max-y-speed", *options.MaxYSpeed,
                                       lw::InUnit(lw::YSpeedRange, unit), units + "/min");
  }
  if (options.MaxYAcceleration) {
    program.Limits.YAcceleration =
        RangeValue("--max-y-accel", *options.MaxYAcceleration,
                   lw::InUnit(lw::YAccelerationRange, unit), units + "/s2");
  }
  if (options.Clearance) {
    program.Clearance =
        RangeValue("--clearance", *options.Clearance, lw::InUnit(lw::ClearanceRange, unit), units);
  }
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

// Refuses, before anything is read or written, outputs that would destroy an input or each
// other, and outputs ReplaceFile would refuse.
void CheckOutputs(const Options& options) {
  std::vector<std::pair<std::string, std::string>> outputs;  // the option, the path
  if (options.Output) outputs.emplace_back("--output", *options.Output);
  if (options.KinematicsCsv) outputs.emplace_back("--kinematics-csv", *options.KinematicsCsv);
  std::vector<std::pair<std::string, std::string>> inputs;  // what it is, the path
  if (options.Radii) {
    inputs.emplace_back("the radius table", *options.Radii);
  } else if (options.Lift) {
    inputs.emplace_back("the lift table", *options.Lift);
  } else {
    inputs.emplace_back("the job file", options.File);
  }
  for (const auto& [option, path] : outputs) {
    for (const auto& [what, input] : inputs) {
      const bool same =
          input == "-" ? lw::IsOpenFile(path, STDIN_FILENO) : lw::SameFile(path, input);
      if (same) {
        std::string message = option;
        message += " '";
        message += path;
        message += "' is ";
        message += what;
        message += " it reads";
        if (input == "-") message += " (standard input)";
        message += "; writing it would destroy that input";
        throw OutputError(message);
      }
    }
  }
  if (outputs.size() == 2 && lw::SameFile(outputs[0].second, outputs[1].second)) {
    throw OutputError("--output '" + outputs[0].second + "' and --kinematics-csv '" +
                      outputs[1].second + "' are one file; each needs its own");
  }
  for (const auto& output : outputs) lw::CheckReplaceable(output.second);
}

// What the job came from, for the sheet: the job file's, the radius table's or the lift table's
// name without its folder.
std::string JobName(const Options& options) {
  const std::string& path = options.Radii  ? *options.Radii
                            : options.Lift ? *options.Lift
                                           : options.File;
  if (path == "-") return "standard input";
  return std::filesystem::path(path).filename().string();
}

// Refuses an output that is one of the run's inputs, or both outputs the same file.
void RefuseInputAsOutput(const Options& options) {
  std::vector<std::pair<std::string, std::string>> inputs;
  if (options.Radii) inputs.emplace_back("--radii", *options.Radii);
  if (options.Lift) inputs.emplace_back("--lift", *options.Lift);
  if (!options.Radii && !options.Lift && options.File != "-")
    inputs.emplace_back("FILE", options.File);
  if (options.Dxf && options.Sheet) inputs.emplace_back("--dxf", *options.Dxf);
  for (const auto& [option, out] :
       {std::pair{"--dxf", options.Dxf}, std::pair{"--sheet", options.Sheet}}) {
    if (!out) continue;
    for (const auto& [name, in] : inputs) {
      // The same file, or (one not yet written) the same name.
      std::error_code error;
      const bool same = std::filesystem::equivalent(*out, in, error) ||
                        std::filesystem::weakly_canonical(*out, error) ==
                            std::filesystem::weakly_canonical(in, error);
      if (name != option && same) {
        throw UsageError{std::string(option) + " '" + *out + "' is the file of " + name +
                         ": nothing was written"};
      }
    }
  }
}

// --dxf and --sheet: the program the same command writes without them, its check (at
// --tolerance) and the outlines, written to those files only once both are complete.
int Export(const Options& options, const Request& request, double tolerance) {
  RefuseInputAsOutput(options);
  const lw::LengthUnit unit = request.Unit;
  lw::CamProfile profile;
  double wheelRadius = 0;
  std::vector<std::string> grinder;
  std::vector<std::string> spreadsheet;
  std::vector<lw::ProfilePoint> contacts;
  double maxHeight = 0;
  lw::CheckReport report;
  Ground ground;
  lw::ProgramSettings settings = request.Settings;
  if (!request.Design && request.Settings.IsDefault() && !options.Fit) {
    // A station job's own road, as --check and the listing take it.
    lw::RequestResult result =
        lw::RunRequest(JobOf(options, request.File, unit), lw::DecimalSeparator(), settings);
    wheelRadius = result.Values.WheelRadius;
    maxHeight = result.MaxContactHeight;
    report = tolerance == lw::DefaultTolerance
                 ? std::move(result.Check)
                 : lw::CheckListing(result.Profile, wheelRadius, maxHeight, result.Grinder,
                                    tolerance, unit);
    profile = std::move(result.Profile);
    grinder = std::move(result.Grinder);
    spreadsheet = std::move(result.Spreadsheet);
    contacts = std::move(result.Contacts);
  } else {
    ground = GroundOf(options, request);
    lw::Program program;
    if (options.Fit) {
      lw::Fit fit = FitOf(options, ground, settings);
      settings = fit.Settings;
      program = std::move(fit.Made);
    } else {
      program =
          lw::MakeProgram(ground.Profile, ground.WheelRadius, settings, lw::DecimalSeparator());
    }
    const std::vector<lw::ConcaveStretch> concave =
        ground.Profile.DesignPoints.empty()
            ? std::vector<lw::ConcaveStretch>{}
            : lw::DesignStretches(ground.Profile, ground.WheelRadius, tolerance);
    report =
        lw::CheckProgram(ground.Profile, ground.WheelRadius, program, settings, tolerance, concave);
    profile = ground.Profile;
    wheelRadius = ground.WheelRadius;
    maxHeight = program.MaxHeight;
    grinder = std::move(program.Grinder);
    spreadsheet = std::move(program.Spreadsheet);
    contacts = std::move(program.CamContacts);
  }
  settings.Unit = unit;
  const lw::CamOutlines outlines = lw::CamOutlinesOf(profile, ground.Drawn.Corners, ground.Factor,
                                                     report, grinder, maxHeight, unit);
  std::string dxf;
  std::string pdf;
  if (options.Dxf) dxf = lw::DxfText(outlines);
  if (options.Sheet) {
    lw::JobSheet sheet;
    sheet.Name = JobName(options);
    sheet.Date = lw::TodayText();
    sheet.WheelText = request.Wheel.value_or("");
    sheet.FactorText = request.Scale.value_or("");
    sheet.WheelRadius = wheelRadius;
    sheet.Design = request.Design;
    sheet.Settings = settings;
    sheet.Check = report;
    sheet.Verdict = lw::VerdictLine(report, unit);
    sheet.Outlines = outlines;
    if (request.Design && request.Design->Kind == lw::DesignKind::LiftTable) {
      sheet.Kinematics = lw::DesignKinematics(*request.Design, ground.Drawn.CheckPoints, report,
                                              ground.Factor, std::nullopt, unit);
    }
    sheet.ProgramKind = options.Program       ? "RS-274 program"
                        : options.Spreadsheet ? "spreadsheet listing"
                                              : "grinder listing";
    sheet.Program = ListingOf(options, options.Spreadsheet ? spreadsheet : grinder, contacts, unit);
    pdf = lw::JobSheetPdf(sheet, options.Paper.value_or(lw::Paper::A4));
  }
  if (options.Dxf) lw::ReplaceFile(*options.Dxf, dxf);
  if (options.Sheet) lw::ReplaceFile(*options.Sheet, pdf);
  return 0;
}

int Run(const Options& options) {
  CheckOutputs(options);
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
    if (options.Fit) {
      settings = FitOf(options, GroundOf(options, request), settings).Settings;
    } else {
      lw::CheckRotationPlaces(settings);
    }
    const lw::SettingsTexts texts{lw::StepText(settings.StepDegrees), lw::WordText(settings.Word),
                                  lw::WholeToText(settings.RotationPlaces),
                                  lw::WholeToText(settings.YPlaces),
                                  metric ? std::string(lw::UnitName(unit)) : std::string()};
    Deliver(options, lw::DesignJobFileText(request.Wheel, request.Scale, texts, *request.Design));
    return 0;
  }
  // Lengths asked in the job's unit, in inches.
  const double asked = options.Tolerance ? lw::ToInches(NumberOf(*options.Tolerance), unit) : 0;
  if (options.Dxf || options.Sheet) {
    return Export(options, request,
                  options.Tolerance ? asked
                  : options.Fit     ? lw::ToInches(NumberOf(*options.Fit), unit)
                                    : lw::DefaultTolerance);
  }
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
                                : options.Fit     ? lw::ToInches(FitTolerance(options, unit), unit)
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
  std::optional<Options> options;
  try {
    for (const std::string& arg : args) {
      if (arg == "--help" || arg == "-h") {
        WriteOut(Usage);
        return 0;
      }
    }
    options = ReadOptions(args);
    return Run(*options);
  } catch (const lw::EScaleRefused& refusal) {
    // The factor named as the user gave it: the option, or the job file's row.
    std::cerr << "Error: "
              << (options && options->Scale ? "--scale " + *options->Scale
                                            : std::string("The job file's scale down factor"))
              << ' ' << refusal.Reach() << '\n';
    return ExitRefused;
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
