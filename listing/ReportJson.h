// SPDX-License-Identifier: GPL-3.0-or-later
// What leaves the pipeline for other programs to read: the check's and the follower's reports as
// JSON (numbers with a full stop, whatever the locale) and the follower's rows as CSV.
#pragma once

#include <string>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Kinematics.h"
#include "engine/Measured.h"
#include "engine/Units.h"
#include "listing/Camshaft.h"
#include "listing/Program.h"

namespace lw {

// One field of a JSON object: its key and its value as written.
struct JsonField {
  std::string Key;
  std::string Value;
};

// The check's fields in the order CheckJson writes them, each value as written there.
std::vector<JsonField> CheckJsonFields(const CheckReport& report,
                                       LengthUnit unit = LengthUnit::Inch);
// The follower's figures in the order KinematicsJson writes them, its rows left out.
std::vector<JsonField> KinematicsJsonFields(const KinematicsReport& report,
                                            const CheckReport& check);

// The check's report as one JSON object, its fields those of CheckJsonFields; lengths in `unit`,
// whose name ends their keys
// ("max_left_in", "max_left_mm").
std::string CheckJson(const CheckReport& report, LengthUnit unit = LengthUnit::Inch);

// A program's turn as one JSON object: timing ("feed", "work-speed" or "surface-speed"), turn_s,
// program_s, unlimited_turn_s, slowed_blocks, blocks, the largest rotation speed and
// acceleration, and the largest Y speed and acceleration, whose keys end in `unit`'s name per
// minute or per second squared ("max_y_speed_in_per_min").
std::string LimitsJson(const TurnTiming& timing, LengthUnit unit);

// The follower's report as one JSON object: the maxima, the check's phase and height, and the rows
// [angle, lift_table, lift_predicted, error, v_table, v_predicted, a_table, a_predicted,
// j_table, j_predicted]; lengths in the report's unit, whose name ends their keys
// ("max_lift_error_in", "max_height_mm").
std::string KinematicsJson(const KinematicsReport& report, const CheckReport& check);
// The same rows as CSV with a header line.
std::string KinematicsCsv(const KinematicsReport& report);

// A measurement laid over its design as one JSON object: zero_deg, lift_offset_in, max_error_in,
// max_error_deg, rms_error_in, smoothing (its method and cutoff_deg), and the rows [table_angle,
// design_lift, measured_aligned, error, error_smoothed]; lengths in the report's unit, whose name
// ends their keys ("max_error_mm"), to 6 decimals (8 in the rows), angles to 3.
std::string MeasuredJson(const MeasuredReport& report);

// A camshaft's phasing as one JSON object: "lobes", for each lobe of the shaft in its order its
// "row" of the shaft file, "job" (as the row names it), "index_deg" (as the row asks), and as its
// program grinds it (ReadPhasing): "position" (in `unit`), "nose" (the rotation word at which its
// nose passes the wheel, the first lobe's start a whole number of turns from 0), "nose_deg" (that
// from the shaft's zero), "from_previous_deg" (from the lobe before's nose, forward; null for the
// first) and "from_first_deg". Throws std::invalid_argument when there are not as many phases as
// lobes.
std::string PhasingJson(const Shaft& shaft, const std::vector<LobePhase>& phases, LengthUnit unit);

}  // namespace lw
