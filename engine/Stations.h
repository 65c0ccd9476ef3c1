// SPDX-License-Identifier: GPL-3.0-or-later
// The station table, one request's job texts, their validation and the closed station list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Units.h"

namespace lw {

inline constexpr std::size_t StationCount = 82;
// Lines of the closed station list: every station, then station 0 again at 360 degrees.
inline constexpr std::size_t StationLineCount = StationCount + 1;

// The 82 fixed stations in ascending angle (degrees from TDC).
struct StationTable {
  static const std::array<std::int32_t, StationCount>& Angles();
  // The station whose angle's whole-number text is exactly `key`, if any ("20" yes; "020" no).
  static std::optional<std::size_t> FindKey(std::string_view key);
};

// The texts of one request exactly as typed, nothing trimmed.
struct CamJob {
  std::string WheelDiameterText;
  std::string ScaleDownFactorText;
  std::array<std::string, StationCount> DistanceTexts;  // in station order
  LengthUnit Unit = LengthUnit::Inch;                   // of the wheel and the distances
};

// The wheels a job allows, by radius (4 to 6 inches across).
inline constexpr double SmallestWheelRadius = 2;
inline constexpr double LargestWheelRadius = 3;
// The same wheels across in millimetres, as a user types them.
inline constexpr double SmallestWheelDiameterMm = 101.6;
inline constexpr double LargestWheelDiameterMm = 152.4;
static_assert(SmallestWheelDiameterMm == 2 * SmallestWheelRadius * MillimetresPerInch);
static_assert(LargestWheelDiameterMm - 2 * LargestWheelRadius * MillimetresPerInch < 1e-12 &&
              2 * LargestWheelRadius * MillimetresPerInch - LargestWheelDiameterMm < 1e-12);

// What a valid job yields: its numbers, read once.
struct JobValues {
  double WheelRadius = 0;              // inches, 2 to 3 inclusive
  double ScaleDownFactor = 0;          // greater than 0
  LengthUnit Unit = LengthUnit::Inch;  // of the distances; WheelRadius is in inches
  // Each station's distance, not negative, in station order; NaN for a text of blanks only and
  // infinite beyond the double range: the outline refuses both, in station order.
  std::array<double, StationCount> Distances{};
};

inline constexpr std::string_view WheelMessage = "The wheel diameter must be between 4 and 6.";
inline constexpr std::string_view FactorMessage = "The scale down factor must be greater than 0.";
// WheelMessage for a job in inches; for one in millimetres the range in millimetres.
std::string WheelMessageOf(LengthUnit unit);
inline constexpr std::string_view MissingDistanceMessage = "One of the distances is missing.";

// The outcome of ValidateJob: the values, or the message of the first failed check and the
// field it is about (for a missing distance, the first empty station).
struct Validation {
  std::optional<JobValues> Values;
  std::string Message;
  JobField Field = JobField::None;
  std::size_t Station = 0;  // in station order, for JobField::Station
};

// The message naming a station, by "<angle> Degrees", whose distance is not a number, or is
// negative.
std::string NotANumberMessage(std::size_t station);
std::string NegativeDistanceMessage(std::size_t station);

// The number a distance text holds: the text without the blanks (codes 1 to 32) around it and
// without one pair of double quotes enclosing all of it, read by the number grammar. Nothing when
// that is not a number, or when the text is blanks only (see `IsBlankOnly`).
std::optional<long double> DistanceNumber(std::string_view text);
// DistanceNumber with `separator` for the decimal separator.
std::optional<long double> DistanceNumber(std::string_view text, char separator);
// Whether a text is made only of blanks (codes 1 to 32); the empty text is not.
bool IsBlankOnly(std::string_view text);

// The wheel radius in inches of a diameter text, when it is a number from 4 to 6 inches (101.6
// to 152.4 millimetres for `unit` millimetres), else nothing (WheelMessageOf). Throws EOverflow
// beyond the double range.
std::optional<double> WheelRadiusOf(std::string_view text, LengthUnit unit = LengthUnit::Inch);
std::optional<double> WheelRadiusOf(std::string_view text, LengthUnit unit, char separator);
// The factor of a scale down factor text, when it is a number above 0 (else FactorMessage).
// Throws EOverflow beyond the double range.
std::optional<double> ScaleDownFactorOf(std::string_view text);
std::optional<double> ScaleDownFactorOf(std::string_view text, char separator);

// Checks wheel (in the job's unit), factor, the 82 distances for an exactly empty text, then, in
// one pass in station order, each distance for a number (blanks only pass here: they fail as the
// outline is built) that is not negative (-0 passes); reports the first failure only. Numbers are
// read with `separator`. Throws EOverflow when the wheel radius or the factor is beyond the double
// range.
Validation ValidateJob(const CamJob& job, char separator);
// ValidateJob with the process-wide separator.
Validation ValidateJob(const CamJob& job);

// The line added under a refusal of `job` when the wheel, factor or distance text that failed
// would pass with the other decimal separator ('.' and ',' swapped): which separator this locale
// uses, `separator` being the one the job was read with. Empty when no such text is to blame.
// Each text is tried alone, the others made valid.
std::string SeparatorNote(const CamJob& job, char separator);

}  // namespace lw
