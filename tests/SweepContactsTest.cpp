// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestJobs.h"
#include "engine/NumberText.h"
#include "engine/SweepContacts.h"

namespace lw {
namespace {

using test::ProfileOf;
using test::UniformJob;

CamProfile LobeProfile(double nose, double width) {
  CamJob job = UniformJob("0.75", "5.5", "1");
  for (std::size_t k = 0; k < StationCount; ++k) {
    const double a = StationTable::Angles()[k];
    const double lift = std::max(0.0, std::cos((a - 120) * Pi / 180 * width));
    job.DistanceTexts[k] = FormatFixed(0.75 + nose * lift, 4);
  }
  return ProfileOf(job);
}

// Two equal noses half a turn apart and the same top point three times in different runs: the
// contact must go to the last of equal heights, as the full sweep's comparison gives it.
CamProfile TiedProfile() {
  CamProfile profile = ProfileOf(UniformJob("1"));
  const std::vector<ProfilePoint> copy = profile.Points;
  for (std::size_t i = 0; i < copy.size(); i += 97) profile.Points.push_back(copy[i]);
  profile.Points.push_back({0, 1});
  profile.Points.insert(profile.Points.begin() + 40, {0, 1});
  profile.Points.insert(profile.Points.begin() + 5, {0, -1});
  return profile;
}

// Points far out on one line: many steps turn none of them within the wheel's reach.
CamProfile UnreachableProfile() {
  CamProfile profile;
  const double a = 0.3 * Pi * OneOver180;
  for (int i = 0; i < 40; ++i) {
    const double r = 1e3 + i;
    profile.Points.push_back({r * std::cos(a), r * std::sin(a)});
    profile.Points.push_back({-r * std::cos(a), -r * std::sin(a)});
  }
  return profile;
}

struct Case {
  const char* Name;
  std::function<CamProfile()> Make;
  double WheelRadius;
};

TEST(SweepContacts, EqualTheFullSweepBitForBitAtEveryStep) {
  const Case cases[] = {
      {"circle of one", [] { return ProfileOf(UniformJob("1")); }, 2.5},
      {"lobe", [] { return LobeProfile(0.3, 2.5); }, 2.75},
      {"sharp lobe", [] { return LobeProfile(0.6, 6); }, 2},
      {"ten-inch cam", [] { return ProfileOf(UniformJob("10", "6")); }, 3},
      {"all at the centre", [] { return ProfileOf(UniformJob("0")); }, 2.5},
      {"ties", TiedProfile, 2.5},
      {"unreachable steps", UnreachableProfile, 3},
  };
  for (const Case& c : cases) {
    const CamProfile profile = c.Make();
    for (const double step : {1.5, 0.25, 0.05}) {
      const int count = static_cast<int>(std::lround(360 / step)) + 1;
      const std::vector<Contact> contacts = SweepContacts(profile, c.WheelRadius, step, count);
      ASSERT_EQ(contacts.size(), static_cast<std::size_t>(count));
      // The full sweep turns every point at every step, which costs: the finest sweep and the
      // large outline are compared at every few steps (coprime with the count), and the last.
      const bool large = profile.Points.size() > 5000;
      const int stride = step < 0.1 ? (large ? 11 : 3) : (large ? 7 : 1);
      int missed = 0;
      for (int k = 0; k < count; ++k) {
        if (k % stride != 0 && k != count - 1) continue;
        const double rotation = SweepAngleOf(k, step) * Pi * OneOver180 + profile.PhaseOffset;
        const SweepStep full = ComputeSweepStep(profile, c.WheelRadius, rotation);
        const Contact expected{full.ContactHeight(), full.Records[TouchingRecord]};
        ASSERT_EQ(contacts[k], expected) << c.Name << " at step " << step << ", step " << k;
        missed += full.Touched() ? 0 : 1;
      }
      if (std::string(c.Name) == "unreachable steps") {
        EXPECT_GT(missed, 0) << step;
      }
    }
  }
}

TEST(SweepContacts, StepAnglesAndProgressFollowTheFullSweep) {
  for (int k = 0; k < SweepStepCount; ++k) {
    EXPECT_EQ(SweepAngleOf(k, SweepAngleStep), SweepAngle(k));
  }
  std::vector<std::pair<double, int>> calls;
  SweepContacts(ProfileOf(UniformJob("1")), 2.5, 0.25, 1441,
                [&calls](double angle, int position) { calls.emplace_back(angle, position); });
  ASSERT_EQ(calls.size(), 1441u);
  EXPECT_EQ(calls[1], (std::pair<double, int>{-179.75, 0}));
  EXPECT_EQ(calls[4], (std::pair<double, int>{-179, 1}));
  EXPECT_EQ(calls.back(), (std::pair<double, int>{180, 360}));
}

}  // namespace
}  // namespace lw
