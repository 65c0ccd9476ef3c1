// SPDX-License-Identifier: GPL-3.0-or-later
// The RS-274 program writer from the fuzzer's bytes: the options (timing, passes, machine limits
// within their bounds, the unit, the feed text), the decimal separator, then a listing written
// as the companion writes one in that separator. Every program is refused with a message or has
// no comma outside its comments, no number in exponent form, no line a controller cannot hold and
// no comment that reads as the interpreter's own complaint.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "listing/CheckProgram.h"
#include "listing/Program.h"
#include "listing/ProgramLimits.h"

namespace {

constexpr std::size_t OptionBytes = 16;
constexpr std::size_t MostLines = 48;  // a fuzzing budget
// LinuxCNC's interpreter reads lines of at most this many characters.
constexpr std::size_t LongestLine = 255;

// A value within `range` picked by two bytes: either end or a step between them.
double Within(const lw::OptionRange& range, std::uint8_t high, std::uint8_t low) {
  const double share = ((high << 8U) | low) / 65535.0;
  const double least = range.Least > 0 ? range.Least : range.Most * 1e-9;
  return least * std::pow(range.Most / least, share);
}

void CheckProgram(const std::string& program) {
  std::size_t start = 0;
  while (start < program.size()) {
    const std::size_t end = program.find('\n', start);
    if (end == std::string::npos) std::abort();  // every line ends
    const std::string_view line(program.data() + start, end - start);
    if (line.size() > LongestLine) std::abort();
    if (line.front() == '(') {
      std::string lower(line);
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower.find("error") != std::string::npos || lower.find("unknown") != std::string::npos) {
        std::abort();
      }
    } else {
      if (line.find(',') != std::string_view::npos) std::abort();
      for (std::size_t i = 1; i < line.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i - 1])) != 0;
        if (digit && (line[i] == 'e' || line[i] == 'E')) std::abort();
      }
    }
    start = end + 1;
  }
  if (program.size() < 3 || program.compare(program.size() - 3, 3, "M2\n") != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < OptionBytes) return 0;
  const char separator = (data[0] & 1U) != 0 ? ',' : '.';
  lw::SetDecimalSeparator(separator);
  lw::ProgramOptions options;
  options.Unit = (data[0] & 2U) != 0 ? lw::LengthUnit::Millimetre : lw::LengthUnit::Inch;
  const int timing = data[1] % 3;
  options.Timing = timing == 0   ? lw::TimingKind::Feed
                   : timing == 1 ? lw::TimingKind::WorkSpeed
                                 : lw::TimingKind::SurfaceSpeed;
  options.TurnSeconds = Within(lw::TurnSecondsRange, data[2], data[3]);
  options.SurfaceSpeed = Within(lw::InUnit(lw::SurfaceSpeedRange, options.Unit), data[4], data[5]);
  options.RoughPasses = data[6] % 4;
  options.Stock = Within(lw::InUnit(lw::StockRange, options.Unit), data[7], data[7]);
  options.SparkOutTurns = data[8] % 3;
  if (options.Timing != lw::TimingKind::Feed) {
    const std::uint8_t which = data[9];
    if ((which & 1U) != 0)
      options.Limits.RotationSpeed = Within(lw::RotationSpeedRange, data[10], 0);
    if ((which & 2U) != 0) {
      options.Limits.RotationAcceleration = Within(lw::RotationAccelerationRange, data[11], 0);
    }
    if ((which & 4U) != 0) {
      options.Limits.YSpeed = Within(lw::InUnit(lw::YSpeedRange, options.Unit), data[12], 0);
    }
    if ((which & 8U) != 0) {
      options.Limits.YAcceleration =
          Within(lw::InUnit(lw::YAccelerationRange, options.Unit), data[13], 0);
    }
  }
  // The feed: a value of its range written plainly or in exponent form, as a user may type it.
  const double feed = Within(lw::FeedRange, data[14], data[15]);
  char exponent[32];
  std::snprintf(exponent, sizeof exponent, "%.3e", feed);
  std::string feedText = (data[1] & 8U) != 0 ? std::string(exponent) : lw::FormatFixed(feed, 4);
  if (separator == ',') std::replace(feedText.begin(), feedText.end(), '.', ',');
  options.Feed = feedText;

  // The listing: each further pair of bytes a rotation step and a Y, printed as the companion does.
  const bool a = (data[0] & 4U) != 0;
  const int rotationPlaces = a ? 4 : options.Unit == lw::LengthUnit::Millimetre ? 3 : 4;
  const int yPlaces = 3 + data[0] % 5;
  std::vector<std::string> lines;
  double rotation = 0;
  for (std::size_t i = OptionBytes; i + 1 < size && lines.size() < MostLines; i += 2) {
    const std::string r = lw::FormatFixed(rotation, rotationPlaces, separator);
    const std::string y =
        lw::FormatFixed(-static_cast<double>(data[i + 1]) / 500, yPlaces, separator);
    lines.push_back(std::string(1, a ? 'A' : 'Z') + r + ' ' + 'Y' + y);
    const double unit = a ? 1.0 : options.Unit == lw::LengthUnit::Millimetre ? 0.1 : 0.004;
    rotation += unit * (data[i] % 16) / 4;
  }
  if (options.Timing == lw::TimingKind::SurfaceSpeed) {
    options.ContactPath.assign(lines.size(), 0.0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      options.ContactPath[i] = data[OptionBytes + 2 * i] % 4 == 0 ? 0 : 0.001 * (data[i] % 32);
    }
  }
  try {
    CheckProgram(lw::Rs274Program(lines, options));
  } catch (const lw::EJobRefused& refusal) {
    if (std::string_view(refusal.what()).size() > 600) std::abort();
  }
  return 0;
}
