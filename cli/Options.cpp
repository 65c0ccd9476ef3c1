// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include <cmath>

#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace cli {

const std::string_view Usage =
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

double PositiveValue(const std::string& option, const std::string& text, double most) {
  const std::optional<long double> value = lw::ReadNumber(text);
  if (!value || !(*value > 0) || *value > most) {
    throw UsageError{option + " takes a number above 0 and at most " + lw::WholeValueToText(most) +
                     ", not '" + lw::Excerpt(text) + "'"};
  }
  return static_cast<double>(*value);
}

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

double StockOf(const std::string& text, lw::LengthUnit unit) {
  if (unit == lw::LengthUnit::Inch) {
    const double stock = PositiveValue("--stock", text, lw::StockRange.Most);
    if (stock < lw::StockRange.Least) {
      throw UsageError{"--stock takes at least 0.000001 in, not '" + lw::Excerpt(text) + "'"};
    }
    return stock;
  }
  const std::optional<long double> value = lw::ReadNumber(text);
  const double most = lw::FromInches(lw::StockRange.Most, unit);
  const double least = lw::FromInches(lw::StockRange.Least, unit);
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

}  // namespace cli
