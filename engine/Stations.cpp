// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Stations.h"

#include <algorithm>
#include <limits>

#include "engine/Errors.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

constexpr std::array<std::int32_t, StationCount> MakeAngles() {
  std::array<std::int32_t, StationCount> angles{};
  std::size_t k = 0;
  // Dense within 16 degrees of TDC, every 5 degrees elsewhere.
  for (std::int32_t a = 0; a <= 16; a += 2) angles[k++] = a;
  for (std::int32_t a = 20; a <= 340; a += 5) angles[k++] = a;
  for (std::int32_t a = 344; a <= 358; a += 2) angles[k++] = a;
  return angles;
}

constexpr auto Angles = MakeAngles();
static_assert(Angles[8] == 16 && Angles[9] == 20 && Angles[73] == 340 && Angles[81] == 358);

// A station as a refusal names it.
std::string AngleText(std::size_t station) {
  return WholeToText(lw::Angles.at(station)) + " Degrees";
}

bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

const std::array<std::int32_t, StationCount>& StationTable::Angles() {
  return lw::Angles;
}

std::optional<std::size_t> StationTable::FindKey(std::string_view key) {
  // Keys are the whole-number texts of the angles: no sign, no leading zero, at most 3 digits.
  constexpr std::size_t LongestKey = 3;
  if (key.empty() || key.size() > LongestKey || (key.size() > 1 && key[0] == '0')) {
    return std::nullopt;
  }
  std::int32_t angle = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    angle = angle * 10 + (c - '0');
  }
  const auto* it = std::lower_bound(lw::Angles.begin(), lw::Angles.end(), angle);
  if (it == lw::Angles.end() || *it != angle) return std::nullopt;
  return static_cast<std::size_t>(it - lw::Angles.begin());
}

std::string NotANumberMessage(std::size_t station) {
  return "The distance at " + AngleText(station) + " is not a number.";
}

std::string NegativeDistanceMessage(std::size_t station) {
  return "The distance at " + AngleText(station) + " must not be negative.";
}

bool IsBlankOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsBlank);
}

std::optional<long double> DistanceNumber(std::string_view text) {
  return DistanceNumber(text, DecimalSeparator());
}

std::optional<long double> DistanceNumber(std::string_view text, char separator) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return ReadNumber(text, separator);
}

std::optional<double> WheelRadiusOf(std::string_view text, LengthUnit unit) {
  return WheelRadiusOf(text, unit, DecimalSeparator());
}

std::optional<double> WheelRadiusOf(std::string_view text, LengthUnit unit, char separator) {
  if (unit == LengthUnit::Millimetre) {
    const double diameter = StoreDouble(ReadNumber(text, separator).value_or(0));
    if (!(diameter >= SmallestWheelDiameterMm && diameter <= LargestWheelDiameterMm)) {
      return std::nullopt;
    }
    return ToInches(diameter * 0.5, unit);
  }
  const double radius = StoreDouble(ReadNumber(text, separator).value_or(0) * 0.5L);
  if (!(radius >= SmallestWheelRadius && radius <= LargestWheelRadius)) return std::nullopt;
  return radius;
}

std::string WheelMessageOf(LengthUnit unit) {
  if (unit == LengthUnit::Inch) return std::string(WheelMessage);
  return "The wheel diameter must be between " + FormatFixed(SmallestWheelDiameterMm, 1) + " and " +
         FormatFixed(LargestWheelDiameterMm, 1) + " mm.";
}

std::optional<double> ScaleDownFactorOf(std::string_view text) {
  return ScaleDownFactorOf(text, DecimalSeparator());
}

std::optional<double> ScaleDownFactorOf(std::string_view text, char separator) {
  const double factor = StoreDouble(ReadNumber(text, separator).value_or(0));
  if (!(factor > 0)) return std::nullopt;
  return factor;
}

Validation ValidateJob(const CamJob& job) {
  return ValidateJob(job, DecimalSeparator());
}

Validation ValidateJob(const CamJob& job, char separator) {
  const std::optional<double> radius = WheelRadiusOf(job.WheelDiameterText, job.Unit, separator);
  if (!radius) return {std::nullopt, WheelMessageOf(job.Unit), JobField::Wheel};
  const std::optional<double> factor = ScaleDownFactorOf(job.ScaleDownFactorText, separator);
  if (!factor) return {std::nullopt, std::string(FactorMessage), JobField::Factor};
  for (std::size_t k = 0; k < StationCount; ++k) {
    if (job.DistanceTexts[k].empty()) {
      return {std::nullopt, std::string(MissingDistanceMessage), JobField::Station, k};
    }
  }
  JobValues values{*radius, *factor, job.Unit, {}};
  // A distance that is not a number, or a negative one, would be ground as some other cam.
  for (std::size_t k = 0; k < StationCount; ++k) {
    const std::string& distance = job.DistanceTexts[k];
    if (IsBlankOnly(distance)) {
      values.Distances[k] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    const std::optional<long double> value = DistanceNumber(distance, separator);
    if (!value) return {std::nullopt, NotANumberMessage(k), JobField::Station, k};
    if (*value < 0) return {std::nullopt, NegativeDistanceMessage(k), JobField::Station, k};
    // Beyond the double range the value becomes infinite, as the 80-bit to double store makes it.
    values.Distances[k] = static_cast<double>(*value);
  }
  return {values, {}};
}

namespace {

// Whether the job passes ValidateJob; a number beyond the double range does not.
bool Passes(const CamJob& job, char separator) {
  try {
    return ValidateJob(job, separator).Values.has_value();
  } catch (const EOverflow&) {
    return false;
  }
}

// Text i of a job in the order ValidateJob reads them: the wheel, the factor, the distances.
std::string& JobText(CamJob& job, std::size_t i) {
  if (i == 0) return job.WheelDiameterText;
  if (i == 1) return job.ScaleDownFactorText;
  return job.DistanceTexts.at(i - 2);
}

}  // namespace

std::string SeparatorNote(const CamJob& job, char separator) {
  const char own = separator;
  const char other = own == '.' ? ',' : '.';
  CamJob valid;
  valid.Unit = job.Unit;
  valid.WheelDiameterText = job.Unit == LengthUnit::Millimetre ? "127" : "5";
  valid.ScaleDownFactorText = "1";
  valid.DistanceTexts.fill("1");
  CamJob copy = job;
  // The first text refused on its own is the one to blame; the note only when swapping the
  // separators in it lets it pass.
  for (std::size_t i = 0; i < StationCount + 2; ++i) {
    CamJob probe = valid;
    std::string& text = JobText(probe, i);
    text = JobText(copy, i);
    if (Passes(probe, own)) continue;
    std::replace(text.begin(), text.end(), other, own);
    if (!Passes(probe, own)) return {};
    return own == ','
               ? "In this locale numbers are written with a decimal comma (1,5), not a point."
               : "In this locale numbers are written with a decimal point (1.5), not a comma.";
  }
  return {};
}

}  // namespace lw
