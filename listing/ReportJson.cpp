// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/ReportJson.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Geometry.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

// A number for a program to read: with `places` decimals when that reads back as the same
// double, else in the shortest form that does (1e-300, not 0.000000).
std::string ExactNumber(double value, int places) {
  std::string fixed = FormatFixedPoint(value, places);
  double back = 0;
  const auto read = std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
  // At 6 places 0.0001 becomes 0.000100 and is kept, while 0.0000001 becomes 0.000000, reads back
  // as 0 and falls through to the shortest form.
  if (read.ec == std::errc() && back == value) return fixed;
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // the result's error code need not be tested.
  std::array<char, 32> shortest{};
  const auto written = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value);
  return {shortest.data(), written.ptr};
}

// A number in the shortest form that reads back to the same double, with a full stop.
std::string Shortest(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, end};
}

// The order here is the column order of both the JSON rows and the CSV. The CSV's header is a
// separate text, so a figure added or moved here must be added or moved there too.
std::vector<double> RowFigures(const KinematicsRow& row) {
  return {row.TableAngle, row.TableLift, row.PredictedLift, row.Error,  row.VTable,
          row.VPredicted, row.ATable,    row.APredicted,    row.JTable, row.JPredicted};
}

// The fields as one JSON object, with `rest` (", ...") before its closing brace.
std::string JsonObject(const std::vector<JsonField>& fields, const std::string& rest = {}) {
  std::string json = "{";
  for (const JsonField& field : fields) {
    // A length above 1 means that a field already follows the opening brace, so a comma is due.
    // Values go in as they stand: a caller must already have quoted a text, and may pass a whole
    // array or object.
    json += (json.size() > 1 ? ", \"" : "\"") + field.Key + "\": " + field.Value;
  }
  return json + rest + "}";
}

}  // namespace

// The report holds its lengths in inches, and they are converted here as they are printed. Angles
// of the outline go through StationAngleText, while the phase and the step are plain numbers with
// three more decimals. The tolerance is printed by ExactNumber, so that a reader gets back the
// very value and a tiny one does not print as zero.
std::vector<JsonField> CheckJsonFields(const CheckReport& report, LengthUnit unit) {
  constexpr int Places = 6;
  constexpr int AnglePlaces = 3;
  auto number = [](double value, int places) { return FormatFixedPoint(value, places); };
  auto length = [unit](double inches, int places) {
    return FormatFixedPoint(FromInches(inches, unit), places);
  };
  // "_in" or "_mm" after a length's key.
  const std::string in = "_" + std::string(UnitName(unit));
  auto angle = [](double value) { return StationAngleText(value, AnglePlaces, FormatFixedPoint); };
  // Builds the array as text, one [from, to, smallest radius] for each stretch; a report without
  // stretches gives [].
  std::string concave = "[";
  for (std::size_t i = 0; i < report.Concave.size(); ++i) {
    const ConcaveStretch& stretch = report.Concave[i];
    concave += (i > 0 ? ", [" : "[") + angle(stretch.FromDegrees) + ", " +
               angle(stretch.ToDegrees) + ", " + length(stretch.SmallestRadius, Places) + "]";
  }
  concave += "]";
  return {{"max_left" + in, length(report.MaxLeft, Places)},
          {"max_left_deg", angle(report.MaxLeftDegrees)},
          {"max_overcut" + in, length(report.MaxOvercut, Places)},
          {"max_overcut_deg", angle(report.MaxOvercutDegrees)},
          {"out_of_tolerance", WholeToText(report.OutOfTolerance)},
          {"never_ground", WholeToText(report.NeverGround)},
          {"tolerance" + in, ExactNumber(FromInches(report.Tolerance, unit), Places)},
          {"concave", concave},
          {"phase_deg", number(report.PhaseDegrees, AnglePlaces + 3)},
          {"max_height" + in, length(report.MaxHeight, Places + 2)},
          {"step_deg", number(report.StepDegrees, AnglePlaces + 3)},
          {"lines", WholeToText(report.Lines)}};
}

std::string CheckJson(const CheckReport& report, LengthUnit unit) {
  return JsonObject(CheckJsonFields(report, unit));
}

std::string LimitsJson(const TurnTiming& timing, LengthUnit unit) {
  const char* timingName = timing.Timing == TimingKind::WorkSpeed      ? "work-speed"
                           : timing.Timing == TimingKind::SurfaceSpeed ? "surface-speed"
                                                                       : "feed";
  const std::string units(UnitName(unit));
  // The unit merely names the keys of the Y figures, which are printed unconverted and so must
  // already be in it. The first entry of BlockMinutes belongs to the line the turn starts from,
  // which has no move, hence the 1 taken off: 721 lines make 720 blocks.
  return JsonObject(
      {{"timing", '"' + std::string(timingName) + '"'},
       {"turn_s", FormatFixedPoint(timing.Seconds, 4)},
       {"program_s", FormatFixedPoint(timing.ProgramSeconds, 4)},
       {"unlimited_turn_s", FormatFixedPoint(timing.UnlimitedSeconds, 4)},
       {"slowed_blocks", WholeToText(timing.SlowedBlocks)},
       {"blocks", WholeToText(static_cast<std::int32_t>(timing.BlockMinutes.size()) - 1)},
       {"max_rot_speed_deg_per_min", FormatFixedPoint(timing.MaxRotationSpeed, 3)},
       {"max_rot_accel_deg_per_s2", FormatFixedPoint(timing.MaxRotationAcceleration, 3)},
       {"max_y_speed_" + units + "_per_min", FormatFixedPoint(timing.MaxYSpeed, 6)},
       {"max_y_accel_" + units + "_per_s2", FormatFixedPoint(timing.MaxYAcceleration, 6)}});
}

std::vector<JsonField> KinematicsJsonFields(const KinematicsReport& report,
                                            const CheckReport& check) {
  constexpr int Places = 7;
  constexpr int AnglePlaces = 3;
  // "_in" or "_mm" after a length's key.
  const std::string in = "_" + std::string(UnitName(report.Unit));
  // The follower's figures are printed as they come, already in the report's unit, but the height
  // is from the check, which holds inches, and must be converted. The acceleration difference and
  // the speed use the shortest form, so they lose nothing to a fixed number of decimals. Without a
  // speed or a note the value is a bare null, not a quoted text.
  return {{"max_lift_error" + in, FormatFixedPoint(report.MaxLiftError, Places)},
          {"max_lift_error_deg", FormatFixedPoint(report.MaxLiftErrorDegrees, AnglePlaces)},
          {"max_grind_error" + in, FormatFixedPoint(report.MaxGrindError, Places)},
          {"max_grind_error_deg", FormatFixedPoint(report.MaxGrindErrorDegrees, AnglePlaces)},
          {"max_accel_diff", Shortest(report.MaxAccelDiff)},
          {"max_accel_diff_deg", FormatFixedPoint(report.MaxAccelDiffDegrees, AnglePlaces)},
          {"phase_deg", FormatFixedPoint(check.PhaseDegrees, 6)},
          {"max_height" + in, FormatFixedPoint(FromInches(check.MaxHeight, report.Unit), 8)},
          {"rpm", report.Rpm ? Shortest(*report.Rpm) : "null"},
          {"note", report.Note.empty() ? "null" : "\"" + report.Note + "\""}};
}

std::string KinematicsJson(const KinematicsReport& report, const CheckReport& check) {
  // Starts with a comma because JsonObject puts this text straight after the last field. The array
  // is closed in the call below and the brace by JsonObject, so a report without rows still gives
  // "rows": [].
  std::string rows = ", \"rows\": [";
  for (std::size_t i = 0; i < report.Rows.size(); ++i) {
    rows += i > 0 ? ", [" : "[";
    const std::vector<double> figures = RowFigures(report.Rows[i]);
    for (std::size_t f = 0; f < figures.size(); ++f) {
      rows += (f > 0 ? ", " : "") + Shortest(figures[f]);
    }
    rows += "]";
  }
  return JsonObject(KinematicsJsonFields(report, check), rows + "]");
}

std::string KinematicsCsv(const KinematicsReport& report) {
  // These names must stay in the order of RowFigures, which fills the columns below.
  std::string csv =
      "table_angle,lift_table,lift_predicted,error,v_table,v_predicted,a_table,a_predicted,"
      "j_table,j_predicted\n";
  for (const KinematicsRow& row : report.Rows) {
    const std::vector<double> figures = RowFigures(row);
    for (std::size_t f = 0; f < figures.size(); ++f) {
      // The numbers carry a full stop in any locale, so a comma can separate them without quotes.
      csv += (f > 0 ? "," : "") + Shortest(figures[f]);
    }
    csv += '\n';
  }
  return csv;
}

// Prints the report's figures without conversion, since they are already in its unit. The zero and
// the angle of the largest error go through StationAngleText, whereas the row angles are printed
// as the table has them.
std::string MeasuredJson(const MeasuredReport& report) {
  constexpr int Places = 6;
  constexpr int RowPlaces = 8;
  constexpr int AnglePlaces = 3;
  const std::string in = "_" + std::string(UnitName(report.Unit));
  auto angle = [](double value) { return StationAngleText(value, AnglePlaces, FormatFixedPoint); };
  std::string rows = ", \"rows\": [";
  for (std::size_t i = 0; i < report.Rows.size(); ++i) {
    const MeasuredErrorRow& row = report.Rows[i];
    rows += (i > 0 ? ", [" : "[") + FormatFixedPoint(row.TableAngle, AnglePlaces);
    // The order fixes what a reader finds at each place after the angle, as the rows carry no
    // names.
    for (const double value : {row.Design, row.Aligned, row.Error, row.Smoothed}) {
      rows += ", " + FormatFixedPoint(value, RowPlaces);
    }
    rows += "]";
  }
  // An object of its own, handed over as a field's value; JsonObject adds no quotes, so it nests
  // as it is.
  const std::string smoothing =
      "{\"method\": \"periodic penalised least squares of the third difference\", "
      "\"cutoff_deg\": " +
      FormatFixedPoint(report.CutoffDegrees, AnglePlaces) + "}";
  return JsonObject({{"zero_deg", angle(report.Aligned.ZeroDegrees)},
                     {"lift_offset" + in, FormatFixedPoint(report.Aligned.Offset, Places)},
                     {"max_error" + in, FormatFixedPoint(report.MaxError, Places)},
                     {"max_error_deg", angle(report.MaxErrorDegrees)},
                     {"rms_error" + in, FormatFixedPoint(report.RmsError, Places)},
                     {"smoothing", smoothing}},
                    rows + "]");
}

namespace {

// A text as a JSON string, quoted and escaped.
std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    // Where char is signed, a byte of a UTF-8 letter such as 0xC3 would be negative, pass for a
    // control character below and index Hex out of range. As unsigned it is 195 and is copied
    // unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      constexpr std::string_view Hex = "0123456789abcdef";
      json += "\\u00";
      json += Hex[byte >> 4];
      json += Hex[byte & 0xf];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The angle forward from `from` to `to`, both in [0, 360).
double Forward(double from, double to) {
  // From 350 to 10 the difference is -340, which gives 20 forward. Equal angles give 0, not 360.
  const double angle = to - from;
  return angle < 0 ? angle + 360 : angle;
}

}  // namespace

std::string PhasingJson(const Shaft& shaft, const std::vector<LobePhase>& phases, LengthUnit unit) {
  // The loop pairs shaft lobes and phases by position and indexes both with one counter, so
  // unequal counts must stop here, before anything is read past an end.
  if (phases.size() != shaft.Lobes.size()) {
    throw std::invalid_argument("the program grinds another number of lobes than the shaft holds");
  }
  constexpr int DegreePlaces = 4;
  const int positionPlaces = unit == LengthUnit::Millimetre ? 3 : 4;
  std::string json = R"({"lobes": [)";
  for (std::size_t k = 0; k < phases.size(); ++k) {
    const ShaftLobe& lobe = shaft.Lobes[k];
    const LobePhase& phase = phases[k];
    if (k > 0) json += ", ";
    json += R"({"row": )" + std::to_string(lobe.Row);
    json += R"(, "job": )" + JsonString(lobe.JobName);
    json += R"(, "index_deg": )" + FormatFixedPoint(lobe.Index, DegreePlaces);
    json += R"(, "position": )" + FormatFixedPoint(phase.Position, positionPlaces);
    // The nose gets one decimal more than the count its phase carries.
    json += R"(, "nose": )" + FormatFixedPoint(phase.Nose, phase.Places + 1);
    json += R"(, "nose_deg": )" + FormatFixedPoint(phase.NoseDegrees, DegreePlaces);
    json += R"(, "from_previous_deg": )";
    // The first lobe has none before it, and this choice also keeps k - 1 from wrapping below
    // zero. Noses at 350, 110 and 230 degrees give null, 120 and 120 here, and 0, 120 and 240 from
    // the first.
    json += k == 0 ? std::string("null")
                   : FormatFixedPoint(Forward(phases[k - 1].NoseDegrees, phase.NoseDegrees),
                                      DegreePlaces);
    json += R"(, "from_first_deg": )" +
            FormatFixedPoint(Forward(phases.front().NoseDegrees, phase.NoseDegrees), DegreePlaces);
    json += "}";
  }
  return json + "]}";
}

}  // namespace lw
