// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Words.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace lw {
namespace {

// Turns the figures of a check or of a program's timing into finished English sentences, holding
// no state between calls. VerdictWordings does the most: it builds the verdict at several lengths
// from one set of findings, and when a lift error is given it calls itself without one and
// rewrites what comes back. VerdictLine takes the first of those wordings. Both rely on this
// suffix standing last in a wording, since they find it with EndsWith and cut it off by its
// length.
const std::string See = " \u2014 see Check...";

// The separator goes before each part but the first, so one part stands alone and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? "; " : "") + parts[i];
  return text;
}

// The sizes are compared first because they are unsigned: with a text shorter than `end` the
// subtraction would wrap round to a huge position and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string TurnSummary(const TurnTiming& timing, LengthUnit unit) {
  const std::string units(UnitName(unit));
  std::string text = "One turn: " + FormatFixed(timing.Seconds, 3) + " s; rotation up to " +
                     FormatFixed(timing.MaxRotationSpeed, 1) + " deg/min, " +
                     FormatFixed(timing.MaxRotationAcceleration, 2) + " deg/s\u00b2; Y up to " +
                     FormatFixed(timing.MaxYSpeed, 4) + " " + units + "/min, " +
                     FormatFixed(timing.MaxYAcceleration, 5) + " " + units + "/s\u00b2";
  if (timing.SlowedBlocks > 0) {
    text += "; the limits slowed " + WholeToText(timing.SlowedBlocks) + " blocks, " +
            FormatFixed(timing.Seconds - timing.UnlimitedSeconds, 3) + " s longer";
  }
  return text + ".";
}

std::string CycleSummary(const TurnTiming& timing) {
  // Negated so that a time that is not a number gives the empty string too, as 0 and below do.
  if (!(timing.ProgramSeconds > 0)) return {};
  constexpr double SecondsPerMinute = 60;
  return "The whole program, every pass: " + FormatFixed(timing.ProgramSeconds, 3) + " s (" +
         FormatFixed(timing.ProgramSeconds / SecondsPerMinute, 1) + " min).";
}

std::string SkippedRowsNote(std::size_t rows, bool looksLikeOtherAngles, const std::string& source,
                            const std::string& liftTableHint) {
  const bool one = rows == 1;
  std::string text = source.empty() ? std::string() : "'" + source + "': ";
  text += std::to_string(rows) + (one ? " row" : " rows") + " at no station's angle " +
          (one ? "was" : "were") + " skipped.";
  if (looksLikeOtherAngles) text += " They look like a table at other angles: " + liftTableHint;
  return text;
}

std::string StationDegreesText(double degrees) {
  const double whole = std::round(degrees);
  // The distance at which one decimal would read ".0": 64.96 is 0.04 from 65 and gives "65", while
  // 64.9 is 0.1 away and keeps its decimal.
  if (std::fabs(degrees - whole) < 0.05) {
    // 359.97 rounds to 360, which is the angle 0 again.
    return WholeToText(whole == 360 ? 0 : static_cast<std::int32_t>(whole));
  }
  return StationAngleText(degrees, 1, FormatFixed);
}

std::vector<std::string> VerdictWordings(const CheckReport& report, LengthUnit unit,
                                         const std::string& liftError) {
  if (!liftError.empty()) {
    // Called with the default empty lift error, so the recursion goes one level deep.
    const std::vector<std::string> without = VerdictWordings(report, unit);
    std::vector<std::string> with;
    with.reserve(2 * without.size());
    for (const std::string& wording : without) {
      // The lift error has to stand before the pointer to the Check window, so the pointer is
      // taken off, the error added and the pointer put back.
      const bool seeing = EndsWith(wording, See);
      std::string text = seeing ? wording.substr(0, wording.size() - See.size()) : wording;
      text += "; ";
      text += liftError;
      if (seeing) text += See;
      with.push_back(std::move(text));
    }
    with.insert(with.end(), without.begin(), without.end());
    return with;
  }
  const auto length = [unit](double value) {
    return LengthText(value, unit, MeasuredPlaces(unit));
  };
  if (WithinTolerance(report)) {
    const std::string tolerance = LengthText(report.Tolerance, unit, ListingPlaces);
    return {"Within " + tolerance + " of the outline at every point", "Within " + tolerance};
  }
  std::vector<std::string> longParts;
  std::vector<std::string> shortParts;
  std::vector<std::string> keyParts;  // what the shortest wordings keep: metal left and hollows
  if (report.MaxLeft > report.Tolerance) {
    longParts.push_back(length(report.MaxLeft) + " of metal left at " +
                        StationDegreesText(report.MaxLeftDegrees) + " Degrees");
    shortParts.push_back(length(report.MaxLeft) + " left at " +
                         StationDegreesText(report.MaxLeftDegrees) + "\u00b0");
    keyParts.push_back(shortParts.back());
  }
  if (report.MaxOvercut > report.Tolerance) {
    longParts.push_back(length(report.MaxOvercut) + " overcut at " +
                        StationDegreesText(report.MaxOvercutDegrees) + " Degrees");
    shortParts.push_back(length(report.MaxOvercut) + " overcut at " +
                         StationDegreesText(report.MaxOvercutDegrees) + "\u00b0");
  }
  if (report.NeverGround > 0) {
    longParts.push_back(WholeToText(report.NeverGround) + " points never reached");
    shortParts.push_back(WholeToText(report.NeverGround) + " unreached");
  }
  if (!report.Concave.empty()) {
    const auto hollows = static_cast<std::int32_t>(report.Concave.size());
    longParts.push_back(hollows == 1 ? "1 hollow tighter than the wheel"
                                     : WholeToText(hollows) + " hollows tighter than the wheel");
    shortParts.push_back(hollows == 1 ? "1 hollow" : WholeToText(hollows) + " hollows");
    keyParts.push_back(shortParts.back());
  }
  const std::string head = "Out of tolerance: ";
  const std::string longText = head + Joined(longParts);
  const std::string shortText = head + Joined(shortParts);
  // An overcut or unreached points alone leave keyParts empty; the short parts then stand in, so
  // that the head is not left without a reason.
  const std::string keyText = head + Joined(keyParts.empty() ? shortParts : keyParts);
  // front() needs at least one part: whenever WithinTolerance is false, one of the four conditions
  // above has to hold.
  return {longText + See, longText, shortText + See,           shortText,
          keyText + See,  keyText,  head + shortParts.front(), "Out of tolerance" + See};
}

std::string VerdictLine(const CheckReport& report, LengthUnit unit) {
  const std::vector<std::string> wordings = VerdictWordings(report, unit);
  const std::string& longest = wordings.front();
  return EndsWith(longest, See) ? longest.substr(0, longest.size() - See.size()) : longest;
}

std::string RippleFreeNote(int intervals) {
  // The two counts are formatted from values, but the 0.8 is fixed text: if that share of the
  // tolerance changes elsewhere, this sentence has to be changed with it.
  return "the program is ground from a smooth curve through the stations on " +
         WholeToText(intervals) + " of " + WholeToText(static_cast<std::int32_t>(StationCount)) +
         " intervals, where it stays within 0.8 of the check's tolerance of the chords; from the "
         "chords on the others.";
}

}  // namespace lw
