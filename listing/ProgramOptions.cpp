// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/ProgramOptions.h"

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "listing/ProgramLimits.h"

namespace lw {
namespace {

// The decimals of a feed word at most: a thousandth of a unit a minute is the slowest feed.
constexpr int FeedPlaces = 6;
constexpr double InchClearance = 0.1;
// A round figure of its own, not 0.1 in converted, which would be 2.54.
constexpr double MillimetreClearance = 2.5;

// Strips spaces only, not tabs, and returns a view into the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

double DefaultClearance(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? MillimetreClearance : InchClearance;
}

double ClearanceOf(const ProgramOptions& options) {
  // A clearance of 0 cannot be asked for as such: it selects the unit's default.
  return options.Clearance > 0 ? options.Clearance : DefaultClearance(options.Unit);
}

bool IsFeed(std::string_view feed) {
  return ValueInRange(feed, FeedRange).has_value();
}

std::string FeedWord(std::string_view feed) {
  const std::optional<double> value = ValueInRange(feed, FeedRange);
  if (!value) {
    throw EJobRefused("The feed must be a number " + RangeText(FeedRange) + " a minute, not '" +
                      Excerpt(Trimmed(feed)) + "'.");
  }
  // The full stop is passed explicitly, whatever separator the text was read with. The slowest
  // feed allowed, 0.001, still fits in the 6 decimals, so an accepted feed is not written as 0.
  return FormatTrimmed(*value, FeedPlaces, '.');
}

ProgramOptions OptionsInUnit(ProgramOptions inches, LengthUnit unit) {
  ProgramOptions options = std::move(inches);
  options.Unit = unit;
  if (unit == LengthUnit::Inch) return options;
  // A feed of "10" becomes "254". Text that is no number stays as it is, so FeedWord can refuse it
  // later. The range is checked there too, after the conversion: 500 in becomes 12700 mm, above
  // the limit.
  if (const std::optional<long double> feed = ReadNumber(Trimmed(options.Feed))) {
    options.Feed = FormatTrimmed(FromInches(static_cast<double>(*feed), unit), 6);
  }
  // The rotation's limits are in degrees and the turn time in seconds, so neither is scaled.
  options.SurfaceSpeed = FromInches(options.SurfaceSpeed, unit);
  options.Stock = FromInches(options.Stock, unit);
  options.Limits.YSpeed = FromInches(options.Limits.YSpeed, unit);
  options.Limits.YAcceleration = FromInches(options.Limits.YAcceleration, unit);
  options.Clearance = FromInches(options.Clearance, unit);
  return options;
}

bool IsPlain(const ProgramOptions& options) {
  // True when nothing beyond the plain program is asked for. The machine's limits are not looked
  // at here, which is why StatesTiming tests them separately.
  return options.Timing == TimingKind::Feed && options.RoughPasses == 0 &&
         options.SparkOutTurns == 0;
}

bool HasLimits(const MachineLimits& limits) {
  return limits.RotationSpeed > 0 || limits.RotationAcceleration > 0 || limits.YSpeed > 0 ||
         limits.YAcceleration > 0;
}

bool StatesTiming(const ProgramOptions& options) {
  return !IsPlain(options) || HasLimits(options.Limits);
}

}  // namespace lw
