// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "listing/ProgramLimits.h"

namespace cli {
namespace {

// The options read so far and what the command line gave: each option's name, and a value
// option's name with its value ("--format spreadsheet"), which the rules ask for.
struct Reading {
  // Filled by the readers in Declarations while the line is parsed, then by CheckRead with the
  // FILE and the program option mark. ReadOptions returns a copy of it.
  Options Read;
  // The transparent comparison lets the rules look up a string_view without building a string.
  // After "--format spreadsheet job.txt" the set holds "--format", "--format spreadsheet" and
  // "FILE", so a rule can ask for an option, for an option with one particular value, or for the
  // job file, through the same lookup.
  std::set<std::string, std::less<>> Given;
};

using Reader = void (*)(Reading&, const std::string&);

// Value and Flag entries are registered with the parser by AppFor. A HelpLine is skipped there and
// gives only a row of the help, so it has neither a name nor a reader.
enum class Takes { Value, Flag, HelpLine };

// One option: how it is spelt, what the help says of it and how its value is read.
struct Declared {
  // Spelt with its leading dashes, exactly as the terms in Rules spell it, because the same text
  // goes into Given and is compared there.
  std::string_view Name;  // empty for a line of the help alone
  Takes Kind;
  // It may be at most 22 characters wide if the help's columns are to stay aligned, see HelpRow.
  // "--wheel-range NEW:WORN" uses all 22.
  std::string_view Shown;  // the help's left column; empty: no line of its own
  // Also the name a rule uses in brackets: "[Program options]" stands for the named entries of
  // that group. Moving an option to another group therefore changes which rules apply to it.
  std::string_view Group;
  // Null for a HelpLine. The readers are lambdas without captures, which is what lets them convert
  // to this plain function pointer. They reach the options through the Reading they are given.
  Reader Read;
  // The help's right column, its lines apart by '\n', a bound named in braces ("{feed.most}").
  std::string_view Help;
};

// A field holds one line; in an emitted job a line break would start another row.
std::string OneLine(std::string_view option, const std::string& text) {
  // Either character alone is refused, since both a lone CR and a lone LF end a line in the job
  // format. An empty text passes here.
  if (text.find_first_of("\r\n") != std::string::npos) {
    throw UsageError{std::string(option) + " takes one line of text"};
  }
  return text;
}

// Which of two words `text` is: 0 or 1. Throws UsageError naming the option.
int Choice(std::string_view option, const std::string& text, std::string_view first,
           std::string_view second) {
  // The comparison is exact, so case and surrounding blanks count: "Grinder" is refused for
  // --format. Callers compare the result with 0 or 1, so the order in which they pass the two
  // words matters.
  if (text == first) return 0;
  if (text == second) return 1;
  throw UsageError{std::string(option) + " takes " + std::string(first) + " or " +
                   std::string(second) + ", not '" + lw::Excerpt(text) + "'"};
}

// A program option's value in its own unit (the feed in the program's). Throws UsageError.
double Checked(lw::ProgramField field, const std::string& text,
               lw::LengthUnit unit = lw::LengthUnit::Inch) {
  // The default unit suits the options whose value does not depend on the job's unit, such as
  // seconds or degrees. For the lengths and Y speeds ProgramOptionsIn passes the job's unit. The
  // refusal is built from the same field, text and unit as the reading, so the message states the
  // bounds that were applied.
  const std::optional<double> value = lw::FieldValue(field, text, unit);
  if (!value) throw UsageError{lw::OptionRefusal(field, text, unit)};
  return *value;
}

// A number of turns from `least` to the most a program takes. Throws UsageError naming the option.
int Turns(std::string_view option, const std::string& text, int least) {
  // The lower bound is the caller's: --rough passes 1 and --spark-out passes 0, so "0" is accepted
  // as a number of spark-out turns but refused as a number of roughing turns.
  const std::optional<int> turns = lw::TurnsValue(text, least);
  if (!turns) {
    throw UsageError{std::string(option) + " takes " + lw::TurnsText(least) + ", not '" +
                     lw::Excerpt(text) + "'"};
  }
  return *turns;
}

// A number above 0 with no upper bound here. Throws UsageError naming the option.
long double AboveZero(std::string_view option, const std::string& text) {
  const std::optional<long double> value = lw::ReadNumber(text);
  // Written as a negated comparison so that a NaN, for which every comparison is false, is refused
  // together with 0 and the negative numbers. The result stays a long double, and callers narrow
  // it themselves.
  if (!value || !(*value > 0)) {
    throw UsageError{std::string(option) + " takes a number above 0, not '" + lw::Excerpt(text) +
                     "'"};
  }
  return *value;
}

// AppFor makes this the app's description, and UsageFormatter prints it ahead of the option rows
// as it stands. Braces are not replaced here: WithFigures runs over the help texts of Declarations
// alone, so a bound written into this text has to be kept up by hand.
const std::string_view Synopsis =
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
    "       a design job (FILE, --lift with --outline design, or --radii) and\n"
    "                      --measured MEASURED | --correct MEASURED [--gain G] [--emit-job]\n"
    "       lobewright-cli --lift LIFTS ... | --radii RADII --smooth TOL [--emit-job]\n"
    "       program settings, with any of them: [--step DEG] [--axis z|a] [--places R,Y]\n"
    "                      [--fit TOL]\n"
    "       lobewright-cli --wheel-range NEW:WORN [--wheel-bands] [--tolerance IN]\n"
    "                      [--feed F] [PROGRAM OPTIONS] [the job's options but --wheel] [FILE]\n"
    "       lobewright-cli --camshaft SHAFT [--phasing] [--feed F] [PROGRAM OPTIONS]\n"
    "                      [--wheel TEXT] [--scale TEXT] [--units in|mm] [program settings]\n"
    "\n"
    "Writes the cam grinder listing of a job to standard output.\n"
    "FILE (standard input when absent or \"-\") holds rows of an angle in degrees, a tab and\n"
    "the cam's radius in inches at that angle; rows naming no station are ignored, later rows\n"
    "win. It may also hold the rows \"Wheel diameter<TAB>TEXT\" and \"Scale down "
    "factor<TAB>TEXT\".\n"
    "UTF-8 (with or without its mark) and UTF-16 with its mark are read; lines end at LF, CR LF\n"
    "or CR. Numbers are read with the decimal separator of the locale.\n"
    "\n";

// Printed after the last option row as the app's footer. It opens with a blank line because the
// row before it has already ended its own line.
const std::string_view ExitStatuses =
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

// Every option in the order the help lists them.
const Declared Declarations[] =
    {
        {"--wheel", Takes::Value, "--wheel TEXT", "Job",
         [](Reading& r, const std::string& v) { r.Read.Wheel = OneLine("--wheel", v); },
         "the grinding wheel diameter, 4 to 6 inches (wins over the file's row)"},
        {"--scale", Takes::Value, "--scale TEXT", "Job",
         [](Reading& r, const std::string& v) { r.Read.Scale = OneLine("--scale", v); },
         "the scale-down factor every distance is divided by (likewise)"},
        {"--units", Takes::Value, "--units in|mm", "Job",
         [](Reading& r, const std::string& v) {
           // Stored as an optional, so that a job without --units can be told from one that asks
           // for inches. Other lengths on the command line may come before or after this option,
           // which is why their readers keep the text and leave the conversion until later.
           r.Read.Units = lw::UnitNamed(v);
           if (!r.Read.Units)
             throw UsageError{"--units takes in or mm, not '" + lw::Excerpt(v) + "'"};
         },
         "the job's lengths (wheel, distances, tables, tolerances, stock,\n"
         "Y speeds) and the program's words: mm writes G21, Y and Z to 3\n"
         "decimals of a millimetre (Z 5.08 per turn), every figure in mm;\n"
         "the wheel is then 101.6 to 152.4 (wins over the file's row\n"
         "\"Units<TAB>mm\"; inches without either)"},
        {"--format", Takes::Value, "--format grinder", "Output",
         [](Reading& r, const std::string& v) {
           // The flag is assigned for both words and not just set for the second, so in "--format
           // spreadsheet --format grinder" the later word wins. The callback in AppFor does the
           // same for the facts the rules see.
           r.Read.Spreadsheet = Choice("--format", v, "grinder", "spreadsheet") == 1;
         },
         "\"Z... Y...\" lines for the grinder (the default)"},
        {"", Takes::HelpLine, "--format spreadsheet", "", nullptr,
         "the same with a tab between the words"},
        {"--crlf", Takes::Flag, "--crlf", "Output",
         [](Reading& r, const std::string& /*flag*/) { r.Read.Crlf = true; },
         "end lines with CR LF instead of LF"},
        {"--program", Takes::Value, "--program rs274", "Output",
         [](Reading& r, const std::string& v) {
           // One dialect is known, so the word is tested and then dropped. What remains is the
           // flag that a program is wanted.
           if (v != "rs274")
             throw UsageError{"--program takes rs274, not '" + lw::Excerpt(v) + "'"};
           r.Read.Program = true;
         },
         "the grinder listing as a program an RS-274 controller runs:\n"
         "\"G20 G90 G94\", \"G64 P.. Q..\" (blending within half the printed\n"
         "step), the lift to the clearance, the rotation forward\n"
         "to the next whole turn and the infeed at the feed before it, the\n"
         "lift and \"M2\" after it"},
        {"--feed", Takes::Value, "--feed F", "Output",
         [](Reading& r, const std::string& v) {
           // The text itself is kept, because ProgramOptionsIn passes it on as text. The call
           // below is made for its refusal alone and its number is dropped, so a bad feed is
           // reported while the line is being read.
           r.Read.Feed = v;
           Checked(lw::ProgramField::Feed, v);
         },
         "the feed of --program rs274 (default 10), in units per minute,\n"
         "{feed.least} to {feed.most}, written as a plain decimal of at most 6\n"
         "decimals; with the options below the feed of every turn's first\n"
         "line"},
        {"--clearance", Takes::Value, "--clearance DIST", "Output",
         [](Reading& r, const std::string& v) {
           r.Read.Clearance = v;  // read once the job's unit is known
         },
         "the height above the nose's Y0 every program first lifts the\n"
         "wheel to (Y alone), turns the cam forward to its start at, and\n"
         "lifts to after its last line, in the job's unit: above 0 and at\n"
         "most {clearance.most} in ({clearance.most.mm} mm); default 0.1 in, 2.5 mm"},
        {"--rev-time", Takes::Value, "--rev-time SECONDS", "Program options",
         [](Reading& r, const std::string& v) {
           // Choosing this timing happens by giving its value, so the kind and the seconds are set
           // together. --surface-speed writes the same Timing field; a line with both is refused
           // by the rules after parsing, so the order of the two does not decide the result.
           r.Read.Program274.Timing = lw::TimingKind::WorkSpeed;
           r.Read.Program274.TurnSeconds = Checked(lw::ProgramField::TurnSeconds, v);
           // Counts occurrences of --rev-time and --surface-speed together, repeats included:
           // "--rev-time 5 --rev-time 6" leaves TurnSeconds at 6 and this count at 2.
           ++r.Read.Timings;
         },
         "inverse-time feed (G93): every line after the first carries\n"
         "F = 1 / its time in minutes, its share of one turn of SECONDS by\n"
         "its rotation as printed (the cam turns at one speed); G94 at the\n"
         "end; SECONDS from {rev-time.least} to {rev-time.most}"},
        {"--surface-speed", Takes::Value, "--surface-speed IPM", "Program options",
         [](Reading& r, const std::string& v) {
           // The kind of timing can be settled at once, but the speed is a length per minute and
           // depends on the job's unit. Its text is kept, and ProgramOptionsIn checks it and
           // stores the number.
           r.Read.Program274.Timing = lw::TimingKind::SurfaceSpeed;
           r.Read.SurfaceSpeed = v;
           ++r.Read.Timings;
         },
         "inverse-time feed (G93) instead at one speed of the grinding\n"
         "point along the cam's surface, inches per minute: a line's time\n"
         "is the path of the sweep's touching points over its move at that\n"
         "speed (a move about a corner of the outline, where the touching\n"
         "point stands still, at --max-rot-speed); the turn's time follows;\n"
         "at most {surface-speed.most} in/min ({surface-speed.most.mm} mm/min)"},
        {"--rough", Takes::Value, "--rough N --stock S", "Program options",
         [](Reading& r, const std::string& v) {
           // The stock height comes from the separate option --stock. Rules holds the pair in both
           // directions, so neither can be given without the other.
           r.Read.Program274.RoughPasses = Turns("--rough", v, 1);
         },
         "N roughing turns with Y raised by S, S(N-1)/N, ... S/N inches\n"
         "before the finish turn; the turn is written once, as subroutine\n"
         "o100 called with its Y offset and turn number, and the rotation\n"
         "goes on from turn to turn; N up to {turns}, S from {stock.least} to {stock.most}\n"
         "inch"},
        {"--stock", Takes::Value, "", "Program options",
         [](Reading& r, const std::string& v) { r.Read.Stock = v; }, ""},
        {"--spark-out", Takes::Value, "--spark-out K", "Program options",
         [](Reading& r, const std::string& v) {
           // Zero is a valid count here and asks for no turn beyond the finish turn.
           r.Read.Program274.SparkOutTurns = Turns("--spark-out", v, 0);
         },
         "K more turns at the finish height (up to {turns})"},
        {"--max-rot-speed", Takes::Value, "--max-rot-speed DPM", "Program options",
         [](Reading& r, const std::string& v) {
           // Degrees per minute do not change with the job's unit, so this limit can be converted
           // and range-checked at once, as the rotation acceleration below is. The two Y limits
           // have to wait.
           r.Read.Program274.Limits.RotationSpeed = Checked(lw::ProgramField::RotationSpeed, v);
         },
         "the machine's largest rotation speed, degrees per minute (at most\n"
         "{max-rot-speed.most})"},
        {"--max-rot-accel", Takes::Value, "--max-rot-accel DPS2", "Program options",
         [](Reading& r, const std::string& v) {
           r.Read.Program274.Limits.RotationAcceleration =
               Checked(lw::ProgramField::RotationAcceleration, v);
         },
         "its largest rotation acceleration, degrees per second squared (at\n"
         "most {max-rot-accel.most})"},
        {"--max-y-speed", Takes::Value, "--max-y-speed IPM", "Program options",
         [](Reading& r, const std::string& v) {
           r.Read.MaxYSpeed = v;
           // The 1 is a mark and not a speed. ProgramOptionsIn overwrites it with the checked
           // value whenever MaxYSpeed holds a text, so code that needs the real limit must take it
           // from there and not from Program274.
           r.Read.Program274.Limits.YSpeed = 1;  // given; its value waits for the job's unit
         },
         "its largest Y speed, inches per minute (at most {max-y-speed.most}; "
         "{max-y-speed.most.mm} mm)"},
        {"--max-y-accel", Takes::Value, "--max-y-accel IPS2", "Program options",
         [](Reading& r, const std::string& v) {
           r.Read.MaxYAcceleration = v;
           // The same kind of mark as for the Y speed: it shows that the limit was given, and
           // ProgramOptionsIn replaces it with the number read from MaxYAcceleration.
           r.Read.Program274.Limits.YAcceleration = 1;
         },
         "its largest Y acceleration, inches per second squared (at most\n"
         "{max-y-accel.most}; {max-y-accel.most.mm} mm): blocks that would exceed a limit are "
         "slowed\n"
         "(with --rev-time or --surface-speed); the program's header says\n"
         "by how much the turn became longer"},
        {"--limits", Takes::Flag, "--limits", "Output",
         [](Reading& r, const std::string& /*flag*/) { r.Read.Limits = true; },
         "instead of the program, the figures of its turn as one JSON\n"
         "object (timing, turn_s, program_s: the whole program from the\n"
         "wheel at the clearance, its turns, infeeds and (with\n"
         "--max-y-speed) final lift, unlimited_turn_s, slowed_blocks, blocks,\n"
         "max_rot_speed_deg_per_min, max_rot_accel_deg_per_s2,\n"
         "max_y_speed_in_per_min, max_y_accel_in_per_s2)"},
        {"--check", Takes::Flag, "--check", "Check",
         [](Reading& r, const std::string& /*flag*/) { r.Read.Check = true; },
         "instead of the listing, how far the ground cam will be from the\n"
         "design, as one JSON object (max_left_in, max_left_deg,\n"
         "max_overcut_in, max_overcut_deg, out_of_tolerance, never_ground,\n"
         "tolerance_in, concave: [[from_deg, to_deg, smallest_radius_in]],\n"
         "phase_deg, max_height_in, step_deg, lines)"},
        {"--no-chord-ripple", Takes::Flag, "--no-chord-ripple", "Check",
         [](Reading& r, const std::string& /*flag*/) { r.Read.NoChordRipple = true; },
         "a station job's timed or passed program (and its --limits and\n"
         "--check) ground from a smooth curve through the stations instead\n"
         "of the chords between them, on each interval where the curve,\n"
         "lowered by half the chord's dip, stays within 0.8 of the tolerance\n"
         "of the chords: fewer corners where Y turns back; the program says\n"
         "on how many intervals"},
        {"--tolerance", Takes::Value, "--tolerance IN", "Check",
         [](Reading& r, const std::string& v) {
           // Both forms are kept, the text as typed and the number. The check here is just that
           // the number is above 0; no upper bound is applied at this point.
           r.Read.Tolerance = v;
           r.Read.ToleranceValue = lw::StoreDouble(AboveZero("--tolerance", v));
         },
         "the tolerance of --check (default 0.0005 in), and with --strict\n"
         "of --kinematics's lift error"},
        {"--strict", Takes::Flag, "--strict", "Check",
         [](Reading& r, const std::string& /*flag*/) { r.Read.Strict = true; },
         "with --check, exit 3 when a point is out of tolerance or never\n"
         "ground (concave stretches included); with --kinematics, when\n"
         "the largest lift error exceeds the tolerance"},
        {"--kinematics", Takes::Flag, "--kinematics", "Check",
         [](Reading& r, const std::string& /*flag*/) { r.Read.Kinematics = true; },
         "for a lift table kept as the design, instead of the listing, the\n"
         "lift its follower will see on the ground cam, as one JSON object\n"
         "(max_lift_error_in, max_lift_error_deg, max_grind_error_in,\n"
         "max_grind_error_deg, max_accel_diff, max_accel_diff_deg, phase_deg,\n"
         "max_height_in, rpm, note, rows: [[table_angle, lift_table,\n"
         "lift_predicted, error, v_table, v_predicted, a_table, a_predicted,\n"
         "j_table, j_predicted]]); derivatives per degree of table angle;\n"
         "lengths in the job's unit (max_lift_error_mm, ... in mm)"},
        {"--rpm", Takes::Value, "--rpm N", "Check",
         [](Reading& r, const std::string& v) {
           // The text is stored before the value is checked. If PositiveValue throws, the whole
           // reading is abandoned with the exception, so a text without its value does not reach
           // the caller of ReadOptions.
           r.Read.Rpm = v;
           r.Read.RpmValue = PositiveValue("--rpm", v, MaxRpm);
         },
         "with --kinematics, the derivatives per second at N cam rpm"},
        {"--kinematics-csv", Takes::Value, "--kinematics-csv FILE", "Check",
         [](Reading& r, const std::string& v) { r.Read.KinematicsCsv = v; },
         "with --kinematics, the rows also as CSV (replaced only once\n"
         "complete)"},
        {"--lift", Takes::Value, "--lift LIFTS", "Job",
         [](Reading& r, const std::string& v) { r.Read.Lift = v; },
         "take the 82 distances from a lift table (rows of an angle, a tab\n"
         "and the follower's lift in inches) for a follower on a base\n"
         "circle of RB: the cam's radius where the follower envelopes it"},
        {"--base", Takes::Value, "", "Job",
         [](Reading& r, const std::string& v) { r.Read.Base = v; }, ""},
        {"--follower", Takes::Value, "", "Job",
         [](Reading& r, const std::string& v) { r.Read.Follower = v; }, ""},
        {"--shift", Takes::Value, "--shift DEG", "Job",
         [](Reading& r, const std::string& v) { r.Read.Shift = v; },
         "table angle A is station angle (A + DEG) mod 360 (default 0)"},
        {"--outline", Takes::Value, "--outline design", "Job",
         [](Reading& r, const std::string& v) {
           // Choice gives 0 for "design" and 1 for "stations". The first therefore sets
           // DesignOutline, and the second clears it and sets Outline, which records that stations
           // were asked for by name.
           r.Read.DesignOutline = Choice("--outline", v, "design", "stations") == 0;
           if (!r.Read.DesignOutline) r.Read.Outline = true;
         },
         "grind the lift table's enveloped surface itself, not its radius\n"
         "at the 82 stations (--outline stations, the default)"},
        {"--radii", Takes::Value, "--radii RADII", "Job",
         [](Reading& r, const std::string& v) { r.Read.Radii = v; },
         "grind the design a radius table gives: rows of an angle, a tab and\n"
         "the cam's radius in inches, 3 to 36000 rows in any order, the\n"
         "outline the polygon through them (a heading line before the first\n"
         "row is skipped, a later line whose angle is not a number refused)"},
        {"--step", Takes::Value, "--step DEG", "Program settings",
         [](Reading& r, const std::string& v) { r.Read.Step = v; },
         "the sweep's step: 360 / DEG a whole number from 36 to 36000\n"
         "(default 1.5)"},
        {"--axis", Takes::Value, "--axis z|a", "Program settings",
         [](Reading& r, const std::string& v) {
           // Called for its refusal; the index it returns is not needed, since the word itself is
           // what is stored.
           Choice("--axis", v, "z", "a");
           r.Read.Axis = v;
         },
         "the rotation word: Z, 0.2 per turn (the default), or A, degrees\n"
         "from 0 to 360"},
        {"--places", Takes::Value, "--places R,Y", "Program settings",
         [](Reading& r, const std::string& v) {
           // Splits at the first comma: "3,4" gives "3" and "4", while "3,4,5" gives "3" and
           // "4,5". This reader makes sure just that a comma is there. The two parts are stored as
           // text and are not checked as numbers here.
           const std::size_t comma = v.find(',');
           if (comma == std::string::npos) {
             throw UsageError{"--places takes R,Y (two whole numbers), not '" + lw::Excerpt(v) +
                              "'"};
           }
           r.Read.RotationPlaces = v.substr(0, comma);
           r.Read.YPlaces = v.substr(comma + 1);
         },
         "the decimals of the rotation word and of Y, 0 to 9 (default 4,4;\n"
         "3,3 in millimetres, an A word keeping 4); a rotation word whose\n"
         "last digit turns the cam more than the step is refused"},
        {"--fit", Takes::Value, "--fit TOL", "Program settings",
         [](Reading& r, const std::string& v) {
           r.Read.Fit = v;
           // Beyond the double range it is out of range (FitToleranceOf), not a failure.
           r.Read.FitValue = static_cast<double>(AboveZero("--fit", v));
         },
         "choose the coarsest step of 1.5, 1, 0.5, 0.25, 0.1 and 0.05 degrees\n"
         "(with decimals to match) whose program stays within TOL inches of\n"
         "the design (TOL from {fit.least} to {fit.most} inch); the choice as a Note:\n"
         "line on standard error"},
        {"--measured", Takes::Value, "--measured MEASURED", "Measured",
         [](Reading& r, const std::string& v) { r.Read.Measured = v; },
         "for a design job (a lift table kept as the design, or a radius\n"
         "table), instead of the listing, the checker's table MEASURED (rows\n"
         "of its angle, a tab and the lift, or radius, in the job's unit, at\n"
         "least 36 in one turn, any angular and lift zero) laid over the\n"
         "design, as one JSON object (zero_deg, lift_offset_in, max_error_in,\n"
         "max_error_deg, rms_error_in, smoothing, rows: [[table_angle,\n"
         "design_lift, measured_aligned, error, error_smoothed]])"},
        {"--correct", Takes::Value, "--correct MEASURED", "Measured",
         [](Reading& r, const std::string& v) { r.Read.Correct = v; },
         "the design job corrected by that measurement: its program (or with\n"
         "--emit-job the job, its design kept and the correction added),\n"
         "the lift ground being the design less gain times each\n"
         "measurement's smoothed error; the alignment and the error before\n"
         "as a Note: line on standard error"},
        {"--gain", Takes::Value, "--gain G", "Measured",
         [](Reading& r, const std::string& v) { r.Read.GainValue = PositiveValue("--gain", v, 1); },
         "the share of the error --correct takes off, above 0 and at most 1\n"
         "(default 1)"},
        {"--smooth", Takes::Value, "--smooth TOL", "Measured",
         [](Reading& r, const std::string& v) {
           // As with --fit, this step refuses what is not a number above 0. The bounds depend on
           // the job's unit and are applied by SmoothToleranceOf, which quotes this stored text in
           // its message.
           r.Read.Smooth = v;
           r.Read.SmoothValue = static_cast<double>(AboveZero("--smooth", v));
         },
         "instead of the listing, the --lift or --radii table (a measured cam\n"
         "to copy) smoothed: the smoothest table (least squared third\n"
         "difference) within TOL of every row, TOL in the job's unit from\n"
         "0.000001 to 1 inch, in increasing angle to 8 decimals; with\n"
         "--emit-job a design job of it"},
        {"--emit-job", Takes::Flag, "--emit-job", "Job",
         [](Reading& r, const std::string& /*flag*/) { r.Read.EmitJob = true; },
         "print the job instead of the listing: for stations the wheel and\n"
         "factor rows when given, then the 82 station rows; for a design the\n"
         "table with its parameters and the program settings"},
        {"--dxf", Takes::Value, "--dxf DXF", "Output",
         [](Reading& r, const std::string& v) { r.Read.Dxf = v; },
         "instead of the listing, write the cam as a DXF drawing (R2000,\n"
         "$INSUNITS 1 for inches, 4 for millimetres) in the job's unit at\n"
         "the cam's size (the drawing divided by the factor), its centre at\n"
         "the origin, station 0 on +Y, stations clockwise: closed\n"
         "LWPOLYLINEs on the layers DESIGN (the radius table's rows, the\n"
         "lift table's envelope or the 82 stations), GROUND (the cam as the\n"
         "program grinds it, at the check's points) and WHEEL_PATH (the\n"
         "wheel centre in the cam's frame); MARKS holds the centre, the\n"
         "0-degree line and the nose's line with their names"},
        {"--sheet", Takes::Value, "--sheet PDF", "Output",
         [](Reading& r, const std::string& v) { r.Read.Sheet = v; },
         "instead of the listing, write the job sheet: the job, its program\n"
         "settings, the check's verdict and figures (as --check writes\n"
         "them, at --tolerance), the cam to a stated scale, the deviation\n"
         "plot (and a lift design's lift error and acceleration), the\n"
         "program's first lines and the SHA-256 of the program this command\n"
         "writes without --sheet; with --dxf and --sheet both are written"},
        {"--paper", Takes::Value, "--paper a4|letter", "Output",
         [](Reading& r, const std::string& v) {
           // The result is an optional: an unknown name leaves it empty, and the next line turns
           // that into a refusal. Without --paper it also stays empty, so a default can be told
           // from a choice.
           r.Read.Paper = lw::PaperNamed(v);
           if (!r.Read.Paper) throw UsageError{"--paper takes a4 or letter, not '" + v + "'"};
         },
         "the sheet's paper (default a4)"},
        // The wheel's whole life.
        {"--wheel-range", Takes::Value, "--wheel-range NEW:WORN", "Wheel life",
         [](Reading& r, const std::string& v) {
           r.Read.WheelRange = OneLine("--wheel-range", v);  // read once the job's unit is known
         },
         "one program for the wheel from its NEW diameter down to WORN (a\n"
         "colon between, both within the job's wheels, to 0.001 in or\n"
         "0.01 mm), instead of the job's wheel: the fewest bands of\n"
         "diameter whose programs keep every wheel of their band within\n"
         "--tolerance of the design (checked at the band's ends and middle,\n"
         "Y0 touched off on the nose), chosen when it runs by the current\n"
         "tool's diameter (#5410), the program stopping before any move\n"
         "when that is outside the range; takes the program options"},
        {"--wheel-bands", Takes::Flag, "--wheel-bands", "Wheel life",
         [](Reading& r, const std::string& /*flag*/) { r.Read.WheelBands = true; },
         "with --wheel-range, print the bands as JSON instead: from, to, the\n"
         "diameter its program is made for, its largest deviation"},
        // Whole camshafts.
        {"--camshaft", Takes::Value, "--camshaft SHAFT", "Camshaft",
         [](Reading& r, const std::string& v) { r.Read.Camshaft = v; },
         "one program for every lobe of a shaft instead of a job: SHAFT holds\n"
         "a header row, then a row per lobe of its position along the shaft\n"
         "(the job's unit), its index angle (its nose from the shaft's zero,\n"
         "0 to less than 360 degrees, the way the stations run) and its job\n"
         "file (relative to SHAFT), apart by tabs; each lobe: the lift to the\n"
         "clearance, X to its position, the rotation forward to its start,\n"
         "its turns (one subroutine per distinct job); takes the program\n"
         "options, which apply to every lobe"},
        {"--phasing", Takes::Flag, "--phasing", "Camshaft",
         [](Reading& r, const std::string& /*flag*/) { r.Read.Phasing = true; },
         "with --camshaft, print the lobes as ground as JSON instead, read\n"
         "back from the program: row, job, index_deg, position, nose (the\n"
         "rotation word of the nose), nose_deg, from_previous_deg,\n"
         "from_first_deg"},
        {"--output", Takes::Value, "--output OUT", "Output",
         [](Reading& r, const std::string& v) { r.Read.Output = v; },
         "write to OUT instead of stdout: replaced only once complete, with\n"
         "its permissions kept; a symbolic link is written through to the\n"
         "file it names; an OUT that exists and is not a regular file (a\n"
         "device, a FIFO, a folder, a link to one), that is an input or the\n"
         "other output, that the user may not write or that has other hard\n"
         "links is refused before anything is written"},
};

// A rule of which option goes with which. Terms are apart by '|' (any of them); a term joins
// options given together by '+'; "[Group]" is any option of that group.
struct Rule {
  // For a list "A|B" the two kinds read differently: a rule that needs is content with A or B,
  // whereas a rule that excludes is broken by A or by B. CheckRead gets both from one comparison
  // with this flag.
  bool Needs;  // When needs one of With; otherwise When excludes every one of With
  // The rule applies as soon as one of its '|' terms holds. In
  // "--measured+--lift|--correct+--lift" a term holds when both of its options are given, so
  // --measured with --radii does not bring the rule into play.
  std::string_view When;
  // A term may also carry a value, as in "--outline design" or "--format spreadsheet". It must
  // then match the option and the word as given, with one space between them. Terms are compared
  // as they stand, so no blanks may surround '|' or '+'.
  std::string_view With;
  // Shown to the user as it is when the rule breaks. It repeats the options of With in words, so a
  // change to one has to be made in the other as well.
  std::string_view Message;
};

// In the order they are checked: the first broken one is reported.
const Rule Rules[] = {
    {false, "FILE", "--lift", "a job FILE and --lift exclude each other"},
    {true, "--lift", "--base+--follower", "--lift needs --base and --follower"},
    {false, "FILE", "--radii", "a job FILE and --radii exclude each other"},
    {false, "--radii", "--lift", "--radii and --lift exclude each other"},
    {true, "--base|--follower|--shift|--outline", "--lift",
     "--base, --follower, --shift and --outline go with --lift"},
    {true, "--feed", "--program|--limits|--wheel-range|--camshaft",
     "--feed goes with --program rs274"},
    {true, "--clearance", "--program|--limits|--wheel-range|--camshaft",
     "--clearance goes with --program rs274"},
    {true, "--no-chord-ripple", "--program|--limits|--check",
     "--no-chord-ripple goes with a timed or passed --program rs274, --limits or --check"},
    {true, "[Program options]", "--program|--limits|--wheel-range|--camshaft",
     "--rev-time, --surface-speed, --rough, --stock, --spark-out and --max-... go with "
     "--program rs274 or --limits"},
    {false, "--rev-time", "--surface-speed", "--rev-time and --surface-speed exclude each other"},
    {true, "--rough", "--stock", "--rough and --stock go together"},
    {true, "--stock", "--rough", "--rough and --stock go together"},
    {false, "--limits", "--check|--format spreadsheet|--emit-job",
     "--limits excludes --check, --format spreadsheet and --emit-job"},
    {true, "--emit-job", "--lift|--radii|--correct",
     "--emit-job goes with --lift, --radii or --correct"},
    {false, "--measured", "--correct", "--measured and --correct exclude each other"},
    {true, "--gain", "--correct", "--gain goes with --correct"},
    {false, "--measured", "--check|--program|--emit-job|--limits|--kinematics|--fit|--dxf|--sheet",
     "--measured prints the measurement, not a listing: leave out --check, --program, "
     "--emit-job, --limits, --kinematics, --fit, --dxf and --sheet"},
    {false, "--correct", "--check|--limits|--kinematics|--dxf|--sheet",
     "--correct writes the corrected program or job: leave out --check, --limits, --kinematics, "
     "--dxf and --sheet"},
    {true, "--measured+--lift|--correct+--lift", "--outline design",
     "--measured and --correct need the lift table kept as the design: add --outline design"},
    {true, "--smooth", "--lift|--radii",
     "--smooth goes with --lift or --radii, the table it smooths"},
    {false, "--smooth",
     "--measured|--correct|--check|--program|--limits|--kinematics|--fit|--dxf|--sheet",
     "--smooth prints the smoothed table: leave out --measured, --correct, --check, --program, "
     "--limits, --kinematics, --fit, --dxf and --sheet"},
    {false, "--fit", "--step", "--fit chooses the step: leave out --step"},
    {true, "--tolerance", "--check|--dxf|--sheet|--kinematics+--strict|--wheel-range",
     "--tolerance goes with --check, --dxf, --sheet or --wheel-range, or with --kinematics "
     "--strict"},
    {true, "--strict", "--check|--kinematics", "--strict goes with --check or --kinematics"},
    {true, "--paper", "--sheet", "--paper goes with --sheet"},
    {false, "--dxf|--sheet", "--output|--check|--limits|--kinematics|--emit-job",
     "--dxf and --sheet write only those files: leave out --output, --check, --limits, "
     "--kinematics and --emit-job"},
    {false, "--emit-job", "--check|--program",
     "--emit-job prints the job, not a listing: leave out --check and --program"},
    {false, "--check", "--program", "--check and --program exclude each other"},
    {true, "--rpm|--kinematics-csv", "--kinematics",
     "--rpm and --kinematics-csv go with --kinematics"},
    {false, "--kinematics", "--check|--program|--emit-job|--limits",
     "--kinematics excludes --check, --program, --emit-job and --limits"},
    {true, "--kinematics+--lift", "--outline design",
     "--kinematics needs the lift table kept as the design: add --outline design"},
    // The wheel's whole life.
    {true, "--wheel-bands", "--wheel-range", "--wheel-bands goes with --wheel-range"},
    {false, "--wheel-range",
     "--wheel|--check|--limits|--emit-job|--dxf|--sheet|--kinematics|--format spreadsheet",
     "--wheel-range chooses the wheels and writes a program: leave out --wheel, --check, "
     "--limits, --emit-job, --dxf, --sheet, --kinematics and --format spreadsheet"},
    {false, "--wheel-bands", "--program|--feed|--clearance|[Program options]|--crlf",
     "--wheel-bands prints the bands, not a program: leave out --program, --feed, --clearance, "
     "--crlf and the program options"},
    {false, "--program", "--format spreadsheet",
     "--program rs274 wraps the grinder listing, not the spreadsheet one"},
    // Whole camshafts.
    {true, "--phasing", "--camshaft", "--phasing goes with --camshaft"},
    {false, "--camshaft",
     "FILE|--lift|--radii|--check|--limits|--emit-job|--dxf|--sheet|--kinematics|--format "
     "spreadsheet|--wheel-range|--measured|--correct|--smooth|--tolerance",
     "--camshaft grinds the shaft file's jobs: leave out FILE, --lift, --radii, --check, "
     "--limits, --emit-job, --dxf, --sheet, --kinematics, --format spreadsheet, --wheel-range, "
     "--measured, --correct, --smooth and --tolerance"},
};

// The part of `text` before `separator`, taken off `text`.
std::string_view NextPart(std::string_view& text, char separator) {
  // With no separator left, find gives npos, the whole text is the part and `text` becomes empty,
  // which ends the callers' loops. "a|b" yields "a" and leaves "b", and the next call yields "b"
  // and leaves nothing. A separator at the very end yields no empty last part.
  const std::size_t end = text.find(separator);
  const std::string_view part = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return part;
}

// Answers for the three forms a term can have: a group in brackets, an option's name, and an
// option with its value. The last two, and "FILE", are entries of Given and need no treatment of
// their own.
bool IsGiven(const Reading& reading, std::string_view name) {
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    const std::string_view group = name.substr(1, name.size() - 2);
    return std::any_of(std::begin(Declarations), std::end(Declarations), [&](const Declared& d) {
      // Walks the declarations and not the facts, so a new option of the group is covered by the
      // group's rules with no change to Rules. Entries without a name are help lines, which cannot
      // be given.
      return d.Group == group && !d.Name.empty() && reading.Given.contains(d.Name);
    });
  }
  return reading.Given.contains(name);
}

// Whether any of the '|' terms holds: every '+' option of it given.
bool AnyGiven(const Reading& reading, std::string_view terms) {
  // '+' binds more tightly than '|'. With "--check|--kinematics+--strict", --check alone is
  // enough, --kinematics alone is not, and --kinematics with --strict is. An empty list of terms
  // gives false.
  while (!terms.empty()) {
    std::string_view term = NextPart(terms, '|');
    // Starts true and falls at the first option of the term that is not given, which also ends the
    // inner loop. A later term starts afresh, so one that failed does not affect the next.
    bool all = true;
    while (all && !term.empty()) all = IsGiven(reading, NextPart(term, '+'));
    if (all) return true;
  }
  return false;
}

// The figure a help text names in braces, from the bounds the options are read with:
// "{<option>.least}", "{<option>.most}", "{<option>.most.mm}" of a program option (or "fit"),
// "{turns}". Throws std::logic_error for a name no bound has.
std::string HelpFigure(std::string_view name) {
  // This name has no dot and no least or most, so it is answered before the name is taken apart.
  if (name == "turns") return lw::WholeToText(lw::MostTurns);
  // "clearance.most.mm" splits at its first dot into "clearance" and ".most.mm". The second part
  // keeps its dot. A name without a dot leaves it empty, which the test before the result refuses.
  const std::string_view option = name.substr(0, name.find('.'));
  const std::string_view which = name.substr(option.size());
  std::optional<lw::OptionRange> range;
  if (option == "fit") range = lw::FitToleranceRange;
  // Goes through the fields by number, from 0 up to and including YAcceleration, and stops once a
  // range is found. A field placed after YAcceleration in the enumeration would not be searched,
  // and a help text naming it would then throw.
  for (int f = 0; !range && f <= static_cast<int>(lw::ProgramField::YAcceleration); ++f) {
    const auto field = static_cast<lw::ProgramField>(f);
    // The limits carry the option's name with its two leading dashes, whereas the braces in the
    // help leave them out, so the first two characters are dropped before comparing.
    if (lw::LimitOf(field).Option.substr(2) == option) {
      range = lw::RangeOf(
          field, which.ends_with(".mm") ? lw::LengthUnit::Millimetre : lw::LengthUnit::Inch);
    }
  }
  // Catches an unknown option as well as an unknown ending. It is a logic_error and not a
  // UsageError because the name comes from the help texts in Declarations and nothing the user
  // types can cause it.
  if (!range || (which != ".least" && which != ".most" && which != ".most.mm")) {
    throw std::logic_error("the help names no bound '" + std::string(name) + "'");
  }
  // The unit was settled when the range was fetched, so ".most" and ".most.mm" both take the upper
  // bound here.
  return lw::BoundText(which == ".least" ? range->Least : range->Most);
}

// A help text with each "{name}" replaced by HelpFigure(name).
std::string WithFigures(std::string_view help) {
  std::string text;
  // `help` is shortened from the front at each pass, so every search starts behind the last
  // replacement. A figure that has been put in is not searched for braces again.
  for (std::size_t open = help.find('{'); open != std::string_view::npos; open = help.find('{')) {
    const std::size_t close = help.find('}', open);
    text += help.substr(0, open);
    text += HelpFigure(help.substr(open + 1, close - open - 1));
    // Drops the text already copied together with the closing brace. For "at most {turns})" the
    // first pass copies "at most ", adds the figure and leaves ")", which the return statement
    // appends.
    help.remove_prefix(close + 1);
  }
  return text + std::string(help);
}

// The help's lines of one option: its left column 23 wide, the rest under its right column.
std::string HelpRow(const Declared& declared) {
  std::string row = "  " + std::string(declared.Shown);
  // The two leading blanks and a text of up to 22 characters fit in 25 columns with at least one
  // blank after them. A longer text still gets its one blank, through size + 1, but pushes its
  // first help line to the right of the column.
  row.resize(std::max<std::size_t>(row.size() + 1, 25), ' ');
  // Kept in a variable because the string_view in the loop points into it; a view of the temporary
  // result would be left dangling.
  const std::string figured = WithFigures(declared.Help);
  for (std::string_view help = figured; !help.empty();) {
    row += NextPart(help, '\n');
    row += '\n';
    // Indents the next line, so it is added only while there is text left. After the last line the
    // row ends with its line break, and the next option starts at the left edge.
    if (!help.empty()) row += std::string(25, ' ');
  }
  return row;
}

// The help as the declarations give it; the synopsis and the exit statuses are the app's
// description and footer.
class UsageFormatter : public CLI::FormatterBase {
 public:
  // Replaces CLI11's own layout altogether: the name and the mode it passes are ignored, and the
  // rows come from Declarations in their order there, not sorted by the groups the options are
  // registered with.
  std::string make_help(const CLI::App* app, std::string /*name*/,
                        CLI::AppFormatMode /*mode*/) const override {
    std::string text = app->get_description();
    for (const Declared& declared : Declarations) {
      // An option with an empty help has no row of its own. --stock, --base and --follower are
      // such options; --stock is named in the row of --rough, and the other two in the synopsis.
      if (!declared.Help.empty()) text += HelpRow(declared);
    }
    return text + app->get_footer();
  }
};

// Whether a rule's term is one option alone, as CLI11 states a rule.
bool IsOptionAlone(std::string_view term) {
  // Leaves out "FILE" and "[Program options]", which are not options of the parser, as well as a
  // term with a value and one joined by '+', which CLI11's needs and excludes cannot express
  // between two options.
  return term.starts_with("--") && term.find_first_of(" +[") == std::string_view::npos;
}

// States `rule` to CLI11 where it can say it itself: an option that excludes others, or needs
// every one of its options; a choice among options, a value or a group stays ReadOptions' check.
void StateRule(CLI::App& app, const Rule& rule) {
  // CLI11 demands every option passed to needs. "--base+--follower" can be stated that way, but
  // for "--program|--limits" it would ask for both where one is enough, so such a rule is left to
  // CheckRead.
  const bool needsAll = rule.With.find('|') == std::string_view::npos;
  if (rule.Needs && !needsAll) return;
  for (std::string_view when = rule.When; !when.empty();) {
    const std::string_view option = NextPart(when, '|');
    if (!IsOptionAlone(option)) continue;
    // get_option throws for a name that is not registered. A misspelt plain option in a rule that
    // gets this far therefore shows as soon as an app is built, whatever the command line holds.
    CLI::Option* stated = app.get_option(std::string(option));
    for (std::string_view with = rule.With; !with.empty();) {
      // An excluding list is split at '|', since each of its terms is forbidden by itself. A
      // needing list that reaches this point has no '|' and is split at '+', since its parts are
      // wanted together.
      const std::string_view other = NextPart(with, rule.Needs ? '+' : '|');
      if (!IsOptionAlone(other)) continue;
      if (rule.Needs) {
        stated->needs(app.get_option(std::string(other)));
      } else {
        stated->excludes(app.get_option(std::string(other)));
      }
    }
  }
}

// The command line's parser, every declared option reading into `reading` as it is met, in the
// order given. Unknown options and FILEs are left for ReadOptions (the app's remaining
// arguments), so that each is refused in the companion's words.
std::unique_ptr<CLI::App> AppFor(Reading& reading) {
  // The callbacks registered below hold a reference to `reading`, so it must outlive every parse
  // made with the returned app. They also refer to the entries of Declarations, which last for the
  // whole program.
  auto app = std::make_unique<CLI::App>(std::string(Synopsis), "lobewright-cli");
  app->footer(std::string(ExitStatuses));
  app->formatter(std::make_shared<UsageFormatter>());
  app->set_help_flag();  // main answers --help before anything is read
  app->allow_extras();
  for (const Declared& declared : Declarations) {
    const std::string name(declared.Name);
    // Stays null for a HelpLine, which has nothing to register. The test after the two branches
    // relies on that.
    CLI::Option* option = nullptr;
    if (declared.Kind == Takes::Flag) {
      option = app->add_flag_callback(name, [&reading, &declared] {
        // The reader runs before the fact is recorded, so an option whose reader throws leaves no
        // trace in Given. A flag has no value, hence the empty string, which the flags' readers
        // ignore.
        declared.Read(reading, {});
        reading.Given.emplace(declared.Name);
      });
    } else if (declared.Kind == Takes::Value) {
      option = app->add_option_function<std::string>(
          name, [&reading, &declared](const std::string& value) {
            declared.Read(reading, value);
            // The last value given counts, as it does for the options read.
            const std::string prefix = std::string(declared.Name) + ' ';
            // The blank at the end of the prefix keeps the plain name "--format" in the set, and
            // keeps "--wheel " from matching "--wheel-range ...". After "--format spreadsheet
            // --format grinder" the facts are "--format" and "--format grinder". Were the first
            // value left in, the rules against the spreadsheet format would still apply.
            std::erase_if(reading.Given,
                          [&prefix](const std::string& fact) { return fact.starts_with(prefix); });
            reading.Given.emplace(declared.Name);
            reading.Given.emplace(prefix + value);
          });
    }
    // trigger_on_parse runs the callback at each occurrence and not once after parsing. That gives
    // refusals of values in the order typed and lets a repeated option overwrite its earlier
    // value. It also means that Given is filled by the time CLI11 tests its own rules, which
    // ReadOptions counts on when it catches their failure.
    if (option != nullptr) option->group(std::string(declared.Group))->trigger_on_parse();
  }
  // Comes after the loop over the declarations because StateRule looks options up by name, and a
  // rule may name one that is declared later than its own.
  for (const Rule& rule : Rules) StateRule(*app, rule);
  return app;
}

// What CLI11 leaves to the companion: unknown options, the FILE, and every rule in the order of
// Rules, each refused in the companion's words. Throws UsageError.
void CheckRead(const CLI::App& app, Reading& reading) {
  // The FILE is dealt with before the rules, since several of them ask for the fact "FILE".
  // Unknown options and a second FILE are therefore reported ahead of a broken rule.
  bool file = false;
  for (const std::string& arg : app.remaining()) {
    // The length test lets a lone "-" through as a FILE, which stands for standard input. Longer
    // arguments starting with a dash that the parser did not recognise are refused here, so a
    // mistyped option is not taken for a file name.
    if (arg.size() > 1 && arg[0] == '-') throw UsageError{"unknown option " + lw::Excerpt(arg)};
    if (file) throw UsageError{"more than one FILE given"};
    reading.Read.File = arg;
    file = true;
    reading.Given.emplace("FILE");
  }
  // Puts the group's answer into the options, because the facts themselves stay behind in Reading
  // when ReadOptions returns.
  reading.Read.ProgramOptionGiven = IsGiven(reading, "[Program options]");
  // Goes through every rule, including those already stated to CLI11, since the first broken one
  // in this order supplies the message. Reordering Rules changes which message a line with several
  // conflicts gets.
  for (const Rule& rule : Rules) {
    // One comparison serves both kinds. A rule that needs (true) is broken when With does not
    // hold. A rule that excludes (false) is broken when it does. "--strict" alone gives false
    // against true and is refused; "--limits --check" gives true against false and is refused too.
    if (AnyGiven(reading, rule.When) && AnyGiven(reading, rule.With) != rule.Needs) {
      throw UsageError{std::string(rule.Message)};
    }
  }
}

}  // namespace

const std::string& UsageText() {
  // Built at the first call and kept, so the returned reference stays valid for later callers. If
  // building it throws, the variable counts as not yet initialised and the next call tries again.
  static const std::string text = [] {
    // Needed just because AppFor binds its callbacks to one. Nothing is parsed here, so it stays
    // empty and can go out of scope with the app once the text has been made.
    Reading reading;
    return AppFor(reading)->help();
  }();
  return text;
}

double PositiveValue(const std::string& option, const std::string& text, double most) {
  const std::optional<long double> value = lw::ReadNumber(text);
  // The upper bound itself is accepted: with `most` 1, as for --gain, "1" passes while "0" and
  // "1.5" are refused. The negated test also refuses a NaN. The comparison is made on the long
  // double, before narrowing, so a number beyond the double range is refused here.
  if (!value || !(*value > 0) || *value > most) {
    throw UsageError{option + " takes a number above 0 and at most " + lw::WholeValueToText(most) +
                     ", not '" + lw::Excerpt(text) + "'"};
  }
  return static_cast<double>(*value);
}

double StockOf(const std::string& text, lw::LengthUnit unit) {
  // In inches the two ends have separate messages: PositiveValue refuses what is not above 0 or
  // exceeds the largest stock, and the test after it refuses what is above 0 but below the
  // smallest.
  if (unit == lw::LengthUnit::Inch) {
    const double stock = PositiveValue("--stock", text, lw::StockRange.Most);
    if (stock < lw::StockRange.Least) {
      throw UsageError{"--stock takes at least " + lw::BoundText(lw::StockRange.Least) +
                       " in, not '" + lw::Excerpt(text) + "'"};
    }
    return stock;
  }
  const std::optional<long double> value = lw::ReadNumber(text);
  // The bounds are held in inches and converted to the job's unit, so the number typed is compared
  // as it stands and returned in that unit. Both ends are accepted. The message prints the
  // smallest bound with 7 decimals because a small one would otherwise round away.
  const double most = lw::FromInches(lw::StockRange.Most, unit);
  const double least = lw::FromInches(lw::StockRange.Least, unit);
  if (!value || !(*value >= least) || *value > most) {
    throw UsageError{"--stock takes a number from " + lw::FormatFixed(least, 7) + " to " +
                     lw::FormatFixed(most, 1) + " mm, not '" + lw::Excerpt(text) + "'"};
  }
  return static_cast<double>(*value);
}

double FitToleranceOf(const Options& options, lw::LengthUnit unit) {
  const lw::OptionRange range = lw::InUnit(lw::FitToleranceRange, unit);
  // The value was read without knowing the unit, so the range is converted to the unit and not the
  // value. The first test covers options without --fit, which end in a refusal too; callers should
  // ask for the tolerance only when the option was given.
  if (!options.FitValue || !range.Contains(*options.FitValue)) {
    throw UsageError{"--fit takes a number " + lw::RangeText(range) + " " +
                     std::string(lw::UnitName(unit)) + ", not '" +
                     lw::Excerpt(options.Fit.value_or("")) + "'"};
  }
  return *options.FitValue;
}

double SmoothToleranceOf(const Options& options, lw::LengthUnit unit) {
  const lw::OptionRange range = lw::InUnit(lw::FitToleranceRange, unit);
  // Uses the same range as --fit, converted to the job's unit in the same way, so a change to
  // FitToleranceRange moves the bounds of both options.
  if (!options.SmoothValue || !range.Contains(*options.SmoothValue)) {
    throw UsageError{"--smooth takes a number " + lw::RangeText(range) + " " +
                     std::string(lw::UnitName(unit)) + ", not '" +
                     lw::Excerpt(options.Smooth.value_or("")) + "'"};
  }
  return *options.SmoothValue;
}

// The second stage of reading: ReadOptions stores texts for what depends on the unit, and this
// turns them into numbers once the caller knows whether the job is in inches or millimetres. It
// can throw UsageError for values the first stage let pass, such as a clearance out of range.
lw::ProgramOptions ProgramOptionsIn(const Options& options, lw::LengthUnit unit) {
  // Works on a copy, so `options` is unchanged and the function can be called again with another
  // unit. What was settled during reading, such as the timing kind, the turn counts and the
  // rotation limits, comes along with it.
  lw::ProgramOptions program = options.Program274;
  program.Unit = unit;
  // Passed on as text. When given, it was already checked by the reader of --feed; when not, the
  // default takes its place.
  program.Feed = options.Feed.value_or(std::string(lw::DefaultFeed));
  // An option that was not given leaves the copied field alone, so its default is whatever
  // ProgramOptions itself starts with. The same holds for the options below.
  if (options.Stock) program.Stock = StockOf(*options.Stock, unit);
  if (options.SurfaceSpeed) {
    program.SurfaceSpeed = Checked(lw::ProgramField::SurfaceSpeed, *options.SurfaceSpeed, unit);
  }
  if (options.MaxYSpeed) {
    // Puts the real limit in place of the 1 that the reader of --max-y-speed left as a mark.
    program.Limits.YSpeed = Checked(lw::ProgramField::YSpeed, *options.MaxYSpeed, unit);
  }
  if (options.MaxYAcceleration) {
    program.Limits.YAcceleration =
        Checked(lw::ProgramField::YAcceleration, *options.MaxYAcceleration, unit);
  }
  if (options.Clearance) {
    // Refusals name the bounds in the job's unit, because Checked passes the unit on to the
    // message as well.
    program.Clearance = Checked(lw::ProgramField::Clearance, *options.Clearance, unit);
  }
  return program;
}

Options ReadOptions(const std::vector<std::string>& args) {
  // Declared ahead of the app, whose callbacks refer to it, so that it is destroyed after the app.
  Reading reading;
  const std::unique_ptr<CLI::App> app = AppFor(reading);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
  try {
    // A refused value leaves this call as the UsageError its reader threw. The handlers below deal
    // with CLI11's own errors; ArgumentMismatch comes first because it is derived from ParseError
    // and the general handler would otherwise take it.
    app->parse(reversed);
  } catch (const CLI::ArgumentMismatch&) {
    // Only a value option at the end of the line runs out of values.
    throw UsageError{args.back() + " needs a value"};
  } catch (const CLI::ParseError& error) {
    // A rule CLI11 states broken: the companion's check names it in its own words.
    CheckRead(*app, reading);
    // Reached when CheckRead found nothing to refuse, so the error is one that Rules does not
    // describe, and CLI11's own text is passed on. In both cases the caller sees a UsageError.
    throw UsageError{error.what()};
  }
  // Still needed after a parse that succeeded, because CLI11 was told only the rules it can
  // express. Choices, values, groups and the FILE are tested here, and the FILE is stored in the
  // options here as well.
  CheckRead(*app, reading);
  return reading.Read;
}

}  // namespace cli
