// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SweepContacts.h"

#include <algorithm>
#include <cmath>

#include "engine/NumberText.h"

namespace lw {
namespace {

// Points per run: small enough that the runs near the top are few points, large enough that the
// runs' bounds cost little beside the points they skip.
constexpr std::size_t RunPoints = 16;

}  // namespace

ContactFinder::ContactFinder(const CamProfile& profile, double wheelRadius)
    : wheelRadius_(wheelRadius), squaredRadius_(wheelRadius * wheelRadius) {
  const std::vector<ProfilePoint>& points = profile.Points;
  polar_.reserve(points.size());
  for (const ProfilePoint& p : points) polar_.push_back(PolarOf(p));
  // A turned point's computed height differs from the exact one by a few units in the last
  // place of R + r; this margin is a million times that, and still far below any gap that
  // decides which run touches.
  const double margin = 1e-9 * (1 + std::fabs(wheelRadius) + profile.MaxRadius);
  for (std::size_t begin = 0; begin < points.size(); begin += RunPoints) {
    Run run;
    run.Begin = begin;
    run.End = std::min(points.size(), begin + RunPoints);
    double left = points[begin].x;
    double right = left;
    double low = points[begin].y;
    double high = low;
    for (std::size_t i = begin; i < run.End; ++i) {
      left = std::min(left, points[i].x);
      right = std::max(right, points[i].x);
      low = std::min(low, points[i].y);
      high = std::max(high, points[i].y);
    }
    run.CentreX = (left + right) / 2;
    run.CentreY = (low + high) / 2;
    double reach = 0;
    for (std::size_t i = begin; i < run.End; ++i) {
      reach = std::max(reach, std::hypot(points[i].x - run.CentreX, points[i].y - run.CentreY));
    }
    run.Reach = reach + margin;
    runs_.push_back(run);
  }
  tops_.resize(runs_.size());
}

Contact ContactFinder::At(double rotation) const {
  double sine = 0;
  double cosine = 0;
  SinCos(rotation, sine, cosine);
  // The highest any point of each run can rise: the turned disc's top, plus the wheel radius.
  std::size_t highest = 0;
  for (std::size_t k = 0; k < runs_.size(); ++k) {
    const Run& run = runs_[k];
    tops_[k] = wheelRadius_ + (run.CentreX * sine + run.CentreY * cosine) + run.Reach;
    if (tops_[k] > tops_[highest]) highest = k;
  }
  // Turned and compared exactly as the full sweep does.
  auto height = [&](std::size_t i, ProfilePoint& q) {
    const double r = polar_[i].x;
    double s = 0;
    double c = 0;
    SinCos(polar_[i].y + rotation, s, c);
    q = {c * r, s * r};
    return WheelCentreHeight(squaredRadius_, q);
  };
  // A height some point reaches: runs whose every point stays below it cannot hold the contact.
  double floor = NoContact;
  ProfilePoint q;
  if (!runs_.empty()) {
    for (std::size_t i = runs_[highest].Begin; i < runs_[highest].End; ++i) {
      if (const std::optional<double> v = height(i, q); v && *v > floor) floor = *v;
    }
  }
  Contact contact;
  for (std::size_t k = 0; k < runs_.size(); ++k) {
    if (tops_[k] < floor) continue;
    for (std::size_t i = runs_[k].Begin; i < runs_[k].End; ++i) {
      if (const std::optional<double> v = height(i, q); v && *v >= contact.Height) {
        contact.Height = *v;
        contact.Touching = q;
      }
    }
  }
  return contact;
}

std::vector<Contact> SweepContacts(const CamProfile& profile, double wheelRadius,
                                   double stepDegrees, int stepCount,
                                   const SweepProgress& progress) {
  const ContactFinder finder(profile, wheelRadius);
  std::vector<Contact> contacts;
  contacts.reserve(static_cast<std::size_t>(std::max(0, stepCount)));
  for (int k = 0; k < stepCount; ++k) {
    const double angle = SweepAngleOf(k, stepDegrees);
    if (progress) progress(angle, TruncateToWhole(angle + 180));
    contacts.push_back(finder.At(angle * Pi * OneOver180 + profile.PhaseOffset));
  }
  return contacts;
}

}  // namespace lw
