// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Sweep.h"

#include <cmath>

#include "engine/Errors.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

// Radius and angle of every point, in the records a step's turned points take. Both are the same
// for every step, and each turned point is then exactly what RotatePoint makes of its point.
std::vector<ProfilePoint> PolarRecords(const CamProfile& profile) {
  std::vector<ProfilePoint> records;
  records.reserve(profile.Points.size() + FirstTurnedRecord);
  records.resize(FirstTurnedRecord);
  for (const ProfilePoint& p : profile.Points) {
    records.push_back(PolarOf(p));
  }
  return records;
}

// Turns the polar records into `turned` (which may be the same vector) and fills its header and
// touching point.
void TurnStep(const std::vector<ProfilePoint>& polar, std::vector<ProfilePoint>& turned,
              double wheelRadius, double rotation) {
  const double squaredRadius = wheelRadius * wheelRadius;
  double best = NoContact;
  ProfilePoint touching{};
  const std::size_t count = polar.size();
  for (std::size_t i = FirstTurnedRecord; i < count; ++i) {
    const double r = polar[i].x;
    double sine = 0;
    double cosine = 0;
    SinCos(polar[i].y + rotation, sine, cosine);
    const ProfilePoint q{cosine * r, sine * r};
    if (const std::optional<double> v = WheelCentreHeight(squaredRadius, q); v && *v >= best) {
      best = *v;
      touching = q;
    }
    turned[i] = q;
  }
  turned[HeaderRecord] = {best, wheelRadius};
  turned[TouchingRecord] = touching;
}

}  // namespace

double KeyHeight(double contactHeight) {
  const std::string key = FormatFixed(contactHeight, KeyPlaces, '.');
  const std::optional<long double> value = ReadNumber(key, '.');
  if (!value) throw EConvertError::NotANumber(key);
  return StoreDouble(*value);
}

ProfilePoint PolarOf(ProfilePoint point) {
  return {std::sqrt(point.x * point.x + point.y * point.y), PointAngle(point.y, point.x)};
}

ProfilePoint RotatePoint(ProfilePoint point, double rotation) {
  const ProfilePoint polar = PolarOf(point);
  const double a = polar.y + rotation;
  return {std::cos(a) * polar.x, std::sin(a) * polar.x};
}

SweepStep ComputeSweepStep(const CamProfile& profile, double wheelRadius, double rotation) {
  SweepStep step{PolarRecords(profile)};
  TurnStep(step.Records, step.Records, wheelRadius, rotation);
  return step;
}

SweepTable SweepWheel(const CamProfile& profile, double wheelRadius,
                      const SweepProgress& progress) {
  SweepTable table;
  table.Entries.reserve(SweepStepCount);
  // Step k turns `source` into `step`, which may hold the source itself.
  auto addStep = [&](int k, const std::vector<ProfilePoint>& source, SweepStep& step) {
    const double angle = SweepAngle(k);
    if (progress) progress(angle, TruncateToWhole(angle + 180));
    const double rotation = DegreesToRadians(angle) + profile.PhaseOffset;
    TurnStep(source, step.Records, wheelRadius, rotation);
    const double h = step.ContactHeight();
    if (h > table.MaxContactHeight) table.MaxContactHeight = h;
    table.Entries.push_back({KeyHeight(h), std::move(step)});
  };
  std::vector<ProfilePoint> polar = PolarRecords(profile);
  for (int k = 0; k + 1 < SweepStepCount; ++k) {
    SweepStep step{std::vector<ProfilePoint>(polar.size())};
    addStep(k, polar, step);
  }
  // The polar records become the last step's records, turned in place, so that the sweep's peak
  // is its 241 steps and nothing more.
  SweepStep last{std::move(polar)};
  addStep(SweepStepCount - 1, last.Records, last);
  return table;
}

}  // namespace lw
