// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/WheelLife.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <variant>

#include "engine/Errors.h"
#include "engine/GroundCheck.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "listing/Listings.h"

namespace lw {
namespace {

// A diameter in steps of the range's grid (0.001 in, 0.01 mm).
using Steps = long long;

// The design points a search's checks measure at most; the band found is checked at all of them.
constexpr std::size_t SampledPoints = 360;

double Grid(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? 0.01 : 0.001;
}

std::string DiameterText(Steps steps, LengthUnit unit, char separator) {
  return FormatFixed(static_cast<double>(steps) * Grid(unit), WheelLifePlaces(unit), separator);
}

// How one program grinds with one wheel: within tolerance, and its largest deviation (inches).
struct Verdict {
  bool Within = false;
  double Worst = 0;
};

// The programs made at the band diameters tried and their re-simulations, each made once.
class BandSearch {
 public:
  BandSearch(Request request, LengthUnit unit) : request_(std::move(request)), unit_(unit) {}

  // The wheel whose concave stretches a search's checks leave out: the band's largest, whose
  // stretches are the widest, so that the search is never stricter than the whole check.
  Steps stretchesOf = 0;

  // The band from `top` down to `bottom`, when it holds: its program at their middle (rounded
  // down to the grid) within tolerance with the wheels at both ends and, `whole`, at that middle
  // and at every point of the design; otherwise at a design's every few points, which a search
  // tries first because each check costs as much as its points.
  std::optional<WheelBand> Band(Steps top, Steps bottom, bool whole) {
    const Steps middle = bottom + (top - bottom) / 2;
    stretchesOf = top;
    WheelBand band;
    // The ends first: they fail first, and a failing check stops at its first point beyond.
    for (const Steps wheel : {bottom, top, middle}) {
      if (!whole && wheel == middle) break;
      const Verdict verdict = Check(middle, wheel, whole);
      if (!verdict.Within) return std::nullopt;
      band.Worst = std::max(band.Worst, verdict.Worst);
    }
    band.From = static_cast<double>(top) * Grid(unit_);
    band.To = static_cast<double>(bottom) * Grid(unit_);
    band.Diameter = DiameterText(middle, unit_, '.');
    return band;
  }

 private:
  struct Made {
    CamProfile Profile;
    CamProfile Sampled;  // the same with a design's points thinned to at most SampledPoints
    std::vector<PrintedLine> Printed;
    WheelCorner Nose;  // the line of the greatest height: where Y0 is touched off
  };

  const Made& Program(Steps diameter) {
    auto found = made_.find(diameter);
    if (found != made_.end()) return found->second;
    Request at = request_;
    at.WheelText = DiameterText(diameter, unit_, request_.Separator);
    at.Checked = false;  // checked below with every wheel of the band, its own included
    RequestResult result = Run(at);
    // A design is read once: the next programs start from it as read.
    if (std::holds_alternative<DesignTexts>(request_.Source)) request_.Source = result.Drawn;
    Made made;
    made.Printed = ReadPrintedLines(result.Grinder);
    const std::vector<WheelCorner> corners =
        ListingCorners(result.Profile, result.MaxContactHeight, made.Printed, unit_);
    made.Nose = *std::max_element(
        corners.begin(), corners.end(),
        [](const WheelCorner& a, const WheelCorner& b) { return a.Height < b.Height; });
    made.Sampled = result.Profile;
    std::vector<ProfilePoint>& points = made.Sampled.DesignPoints;
    const std::size_t every = (points.size() + SampledPoints - 1) / SampledPoints;
    if (every > 1) {
      std::vector<ProfilePoint> kept;
      for (std::size_t i = 0; i < points.size(); i += every) kept.push_back(points[i]);
      points = std::move(kept);
    }
    made.Profile = std::move(result.Profile);
    return made_.emplace(diameter, std::move(made)).first->second;
  }

  // The program made for `program` ground by the wheel `wheel`, touched off on the nose; at every
  // point of a design or (not `whole`) at the sampled ones.
  Verdict Check(Steps program, Steps wheel, bool whole) {
    const std::tuple key{program, wheel, whole};
    if (auto found = checked_.find(key); found != checked_.end()) return found->second;
    const Made& made = Program(program);
    const CamProfile& profile = whole ? made.Profile : made.Sampled;
    const double radius = ToInches(static_cast<double>(wheel) * Grid(unit_), unit_) * 0.5;
    const double touchOff = ComputeSweepStep(profile, radius, made.Nose.Rotation).ContactHeight();
    const std::vector<WheelCorner> corners = ListingCorners(profile, touchOff, made.Printed, unit_);
    const std::vector<ConcaveStretch>& concave =
        Stretches(made.Profile, whole ? wheel : stretchesOf);
    const CheckReport report =
        CheckPath(profile, radius, corners, request_.Tolerance, concave, request_.Tolerance);
    Verdict verdict{!report.Stopped, 0};
    for (const PointDeviation& point : report.Points) {
      if (point.InConcave) continue;
      if (!point.Ground || std::fabs(point.Deviation) > request_.Tolerance) verdict.Within = false;
      if (point.Ground) verdict.Worst = std::max(verdict.Worst, std::fabs(point.Deviation));
    }
    checked_.emplace(key, verdict);
    return verdict;
  }

  // A design's concave stretches for a wheel, found once per wheel (they do not depend on the
  // program).
  const std::vector<ConcaveStretch>& Stretches(const CamProfile& profile, Steps wheel) {
    auto found = stretches_.find(wheel);
    if (found != stretches_.end()) return found->second;
    // A smaller wheel reaches into every hollow a larger one reaches: where a wheel finds no
    // stretch, none smaller does (the search goes from the new wheel down).
    if (wheel <= withoutStretches_)
      return stretches_.emplace(wheel, std::vector<ConcaveStretch>{}).first->second;
    const double radius = ToInches(static_cast<double>(wheel) * Grid(unit_), unit_) * 0.5;
    std::vector<ConcaveStretch> stretches =
        profile.DesignPoints.empty() ? std::vector<ConcaveStretch>{}
                                     : DesignStretches(profile, radius, request_.Tolerance);
    if (stretches.empty()) withoutStretches_ = std::max(withoutStretches_, wheel);
    return stretches_.emplace(wheel, std::move(stretches)).first->second;
  }

  Request request_;
  LengthUnit unit_;
  std::map<Steps, Made> made_;
  std::map<Steps, std::vector<ConcaveStretch>> stretches_;
  Steps withoutStretches_ = 0;  // the largest wheel known to find no stretch
  std::map<std::tuple<Steps, Steps, bool>, Verdict> checked_;
};

}  // namespace

int WheelLifePlaces(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? 2 : 3;
}

WheelRangeReading ReadWheelRange(std::string_view option, std::string_view text, LengthUnit unit) {
  const std::string name(option);
  const std::string unitName(UnitName(unit));
  const std::string smallest = unit == LengthUnit::Millimetre
                                   ? FormatFixed(SmallestWheelDiameterMm, 1)
                                   : WholeValueToText(2 * SmallestWheelRadius);
  const std::string largest = unit == LengthUnit::Millimetre
                                  ? FormatFixed(LargestWheelDiameterMm, 1)
                                  : WholeValueToText(2 * LargestWheelRadius);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
    return {std::nullopt, name +
                              " takes NEW:WORN, two wheel diameters with a colon between, not '" +
                              Excerpt(std::string(text)) + "'"};
  }
  double diameters[2] = {0, 0};
  const std::string_view parts[2] = {text.substr(0, colon), text.substr(colon + 1)};
  for (int i = 0; i < 2; ++i) {
    const std::string part(parts[i]);
    const bool within = WheelRadiusOf(part, unit).has_value();
    const std::optional<long double> value = ReadNumber(part);
    if (!within || !value) {
      std::string message = name;
      message += ": the ";
      message += i == 0 ? "new" : "worn";
      message += " wheel's diameter must be between " + smallest;
      message += " and " + largest;
      message += " " + unitName;
      message += ", not '" + Excerpt(part);
      message += "'";
      return {std::nullopt, message};
    }
    diameters[i] = StoreDouble(*value);
    const double steps = diameters[i] / Grid(unit);
    if (std::fabs(steps - std::round(steps)) > 1e-6) {
      return {std::nullopt,
              name + ": the " + (i == 0 ? "new" : "worn") + " wheel's diameter takes at most " +
                  WholeToText(WheelLifePlaces(unit)) + " decimals, not '" + Excerpt(part) + "'"};
    }
  }
  if (!(diameters[0] > diameters[1])) {
    return {std::nullopt, name + " takes NEW:WORN, the new wheel larger than the worn one, not '" +
                              Excerpt(std::string(text)) + "'"};
  }
  return {WheelRange{diameters[0], diameters[1]}, {}};
}

std::vector<WheelBand> FindWheelBands(const Request& request, const WheelRange& range,
                                      std::string_view option) {
  const LengthUnit unit = request.Settings.Unit;
  const Steps worn = std::llround(range.Worn / Grid(unit));
  BandSearch search(request, unit);
  std::vector<WheelBand> bands;
  Steps width = 0;  // the last band's, where the next one's search starts
  for (Steps top = std::llround(range.New / Grid(unit)); top > worn;) {
    const Steps rest = top - worn;
    const auto holds = [&](Steps wide) { return search.Band(top, top - wide, false).has_value(); };
    Steps held = 0;
    if (holds(rest)) {
      held = rest;
    } else {
      // The widest band that holds, searched near the last one's width (bands narrow slowly as
      // the wheel wears): steps growing away from that guess until the answer is bracketed, then
      // halved down to one step of the grid.
      Steps fails = rest;
      const Steps guess = std::clamp<Steps>(width > 0 ? width : rest / 8, 1, rest);
      Steps step = std::max<Steps>(1, guess / 32);
      for (Steps trial = guess; trial > held && trial < fails; step *= 2) {
        if (holds(trial)) {
          held = trial;
          trial = held + step;
        } else {
          fails = trial;
          trial = std::max<Steps>(held + 1, fails - step);
        }
        if (held > 0 && fails < rest) break;
      }
      while (fails - held > 1) {
        const Steps trial = held + (fails - held) / 2;
        (holds(trial) ? held : fails) = trial;
      }
    }
    // Checked at every point, and at the program's own wheel; narrowed in the rare case that a
    // point between the sampled ones is what fails.
    std::optional<WheelBand> best;
    while (held > 0 && !(best = search.Band(top, top - held, true))) {
      held -= std::max<Steps>(1, held / 64);
    }
    if (!best) {
      throw EJobRefused(std::string(option) + ": no program keeps even the wheels from " +
                        DiameterText(top, unit, DecimalSeparator()) + " to " +
                        DiameterText(top - 1, unit, DecimalSeparator()) + " " +
                        std::string(UnitName(unit)) + " within " +
                        FormatFixed(FromInches(request.Tolerance, unit), 6) + " " +
                        std::string(UnitName(unit)) +
                        " of the design; the program at one wheel is out of tolerance itself "
                        "(--check shows where): try a finer --step or --fit");
    }
    width = held;
    top -= held;
    bands.push_back(std::move(*best));
  }
  return bands;
}

std::string WheelBandsJson(const std::vector<WheelBand>& bands, LengthUnit unit) {
  const int places = WheelLifePlaces(unit);
  std::string json = R"({"bands": [)";
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const WheelBand& band = bands[k];
    if (k > 0) json += ", ";
    json += R"({"from": )" + FormatFixedPoint(band.From, places);
    json += R"(, "to": )" + FormatFixedPoint(band.To, places);
    json += R"(, "diameter": ")" + band.Diameter;
    json += R"(", "worst_)" + std::string(UnitName(unit));
    json += R"(": )" + FormatFixedPoint(FromInches(band.Worst, unit), 6);
    json += "}";
  }
  return json + "]}";
}

std::string WheelLifeProgram(const std::vector<WheelBand>& bands,
                             const std::vector<std::string>& programs, LengthUnit unit) {
  if (bands.size() != programs.size() || bands.empty()) {
    throw std::invalid_argument("one program for each band");
  }
  const int places = WheelLifePlaces(unit);
  const std::string units = " " + std::string(UnitName(unit));
  auto figure = [places](double value) { return FormatFixedPoint(value, places); };
  std::string text = "(wheel life: " + WholeToText(static_cast<std::int32_t>(bands.size())) +
                     " bands from " + figure(bands.front().From) + " to " +
                     figure(bands.back().To) + units +
                     ", chosen by the current tool's diameter in the tool table, #5410)\n";
  text += "(touch off Y0 on the nose again after every dressing)\n";
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const WheelBand& band = bands[k];
    text += "(band " + WholeToText(static_cast<std::int32_t>(k + 1));
    text += ": wheel " + figure(band.From);
    text += " to " + figure(band.To);
    text += units + ", program for ";
    text += band.Diameter + units;
    text += ", largest deviation " + FormatFixedPoint(FromInches(band.Worst, unit), 6);
    text += units + ")\n";
  }
  // Numbered clear of the passes' o100 to o102 that every band's program may hold.
  text += "o900 if [[#5410 GT " + figure(bands.front().From) + "] OR [#5410 LT " +
          figure(bands.back().To) + "]]\n";
  text += "(abort, the wheel's diameter in the tool table, #5410, is outside " +
          figure(bands.back().To) + " to " + figure(bands.front().From) + units + ")\n";
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const std::string& program = programs[k];
    constexpr std::string_view End = "M2\n";
    if (!program.ends_with(End)) throw std::invalid_argument("a band's program ends in M2");
    text += "o900 elseif [#5410 GE " + figure(bands[k].To) + "]\n";
    text += "(band " + WholeToText(static_cast<std::int32_t>(k + 1)) + ")\n";
    text += program.substr(0, program.size() - End.size());
  }
  text += "o900 endif\n";
  text += "M2\n";
  return text;
}

}  // namespace lw
