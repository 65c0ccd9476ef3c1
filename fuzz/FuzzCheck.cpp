// SPDX-License-Identifier: GPL-3.0-or-later
// The ground check of an outline and a listing from the fuzzer's bytes: 82 small station radii
// from the first bytes, the wheel from the next, then a few listing lines as text. Every run ends
// in a report of finite figures within their bounds, or in the refusal of a line that is no listing
// line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/GroundCheck.h"
#include "engine/NumberText.h"
#include "engine/Profile.h"
#include "engine/Stations.h"
#include "listing/Listings.h"
#include "listing/ReportJson.h"

namespace {

constexpr std::size_t SettingBytes = lw::StationCount + 1;
// A fuzzing budget, as in the other targets: a few lines over a small outline (at most a
// sixteenth of an inch from the centre, about a hundred points) keep thousands of checks a
// second.
constexpr std::size_t CheckedLines = 8;
constexpr double RadiusPerByte = 1 / 4096.0;
constexpr double CheckedTurn = 0.125;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < SettingBytes) return 0;
  lw::CamJob job;
  job.WheelDiameterText = "5";  // the check is handed its own wheel below
  job.ScaleDownFactorText = "1";
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    // Radii from 0 (the centre) to a sixteenth of an inch.
    job.DistanceTexts[k] = lw::FormatFixed(data[k] * RadiusPerByte, 4);
  }
  const double wheelRadius = 2 + data[lw::StationCount] / 255.0;
  std::vector<std::string> lines;
  std::string_view rest(reinterpret_cast<const char*>(data) + SettingBytes, size - SettingBytes);
  while (!rest.empty() && lines.size() < CheckedLines) {
    const std::size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  // The check walks the wheel along every turn the lines make, up to sixteen, at a fine step: a
  // budget of an eighth of a turn in all keeps its pace. Lines that are no listing lines are
  // checked, to be refused.
  double turned = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto from = lw::ReadListingLine(lines[i - 1]);
    const auto to = lw::ReadListingLine(lines[i]);
    if (!from || !to) break;
    turned += std::fabs(to->Rotation - from->Rotation) / (to->Axis == 'A' ? 360 : 0.2);
  }
  if (!(turned <= CheckedTurn)) return 0;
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
