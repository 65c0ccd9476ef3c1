// SPDX-License-Identifier: GPL-3.0-or-later
// The ground check of an outline and a listing from the fuzzer's bytes: 82 station radii from
// the first bytes, the wheel from the next, then listing lines as text. Every run ends in a
// report of finite figures within their bounds, or in the refusal of a line that is no listing
// line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "GroundCheck.h"
#include "Listings.h"
#include "NumberText.h"
#include "Profile.h"
#include "ReportJson.h"
#include "Stations.h"

namespace {

constexpr std::size_t SettingBytes = lw::StationCount + 1;
constexpr std::size_t CheckedLines = 64;  // a fuzzing budget, as in the other targets

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < SettingBytes) return 0;
  lw::CamJob job;
  job.WheelDiameterText = "5";  // the check is handed its own wheel below
  job.ScaleDownFactorText = "1";
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    // Radii from 0 (the centre) to 2 in.
    job.DistanceTexts[k] = lw::FormatFixed(data[k] / 128.0, 4);
  }
  const double wheelRadius = 2 + data[lw::StationCount] / 255.0;
  std::vector<std::string> lines;
  std::string_view rest(reinterpret_cast<const char*>(data) + SettingBytes, size - SettingBytes);
  while (!rest.empty() && lines.size() < CheckedLines) {
    const std::size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  try {
    const lw::CamProfile profile = lw::BuildProfile(lw::ValidateJob(job, '.').Values.value());
    const lw::CheckReport report = lw::CheckListing(profile, wheelRadius, 0, lines);
    for (const double figure :
         {report.MaxLeft, report.MaxLeftDegrees, report.MaxOvercut, report.MaxOvercutDegrees}) {
      if (!std::isfinite(figure) || figure < 0) std::abort();
    }
    if (report.MaxLeftDegrees >= 360 || report.MaxOvercutDegrees >= 360) std::abort();
    const auto points = static_cast<int>(report.Points.size());
    if (report.NeverGround > points || report.OutOfTolerance > points) std::abort();
    for (const lw::PointDeviation& point : report.Points) {
      if (std::isnan(point.Deviation) || point.StationDegrees < 0 || point.StationDegrees >= 360) {
        std::abort();
      }
    }
    const std::string json = lw::CheckJson(report);
    if (json.front() != '{' || json.back() != '}' || json.find("nan") != std::string::npos ||
        json.find("inf") != std::string::npos) {
      std::abort();
    }
  } catch (const lw::EConvertError&) {
    // A line that is no listing line: refused, naming it.
  } catch (const lw::EOverflow&) {
    // A listing word beyond the double range.
  }
  return 0;
}
