// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "TestJobs.h"
#include "engine/NumberText.h"
#include "engine/Sweep.h"

namespace lw {
namespace {

using test::ProfileOf;
using test::UniformJob;

// Checks the wheel sweep against a slow reference and against shapes whose contact height is
// known. This helper takes a job the whole way: validation gives the wheel radius, ProfileOf the
// outline, and SweepWheel the table, with progress calls collected on request. The job must be
// valid, as the values are dereferenced unchecked. Records hold the contact height and wheel
// radius first, then the touching point, then the turned outline.
SweepTable Sweep(const CamJob& job, std::vector<std::pair<double, int>>* calls = nullptr) {
  const JobValues values = *ValidateJob(job).Values;
  return SweepWheel(ProfileOf(job), values.WheelRadius, [calls](double angle, int position) {
    if (calls) calls->emplace_back(angle, position);
  });
}

// One step as the definition reads, point by point with RotatePoint: the sweep must give
// these records bit for bit.
std::vector<ProfilePoint> ReferenceStep(const CamProfile& profile, double r, double rotation) {
  double best = NoContact;
  ProfilePoint touching{};
  std::vector<ProfilePoint> turned;
  for (const ProfilePoint& p : profile.Points) {
    const ProfilePoint q = RotatePoint(p, rotation);
    // A point too far sideways for the wheel gives no height and is skipped. With >= the last of
    // several equal heights wins, and the sweep must settle ties the same way to match.
    if (const auto v = WheelCentreHeight(r * r, q); v && *v >= best) {
      best = *v;
      touching = q;
    }
    turned.push_back(q);
  }
  // Inserted in reverse, so the height and radius end up at index 0 and the touching point at 1.
  // If nothing touched, these are NoContact and the origin.
  turned.insert(turned.begin(), touching);
  turned.insert(turned.begin(), {best, r});
  return turned;
}

CamJob LobeJob() {
  CamJob job = UniformJob("0.75", "5.5", "1");
  for (std::size_t k = 0; k < StationCount; ++k) {
    const double a = StationTable::Angles()[k];
    // The lift peaks at 120 degrees, where the text is 0.75 + 0.3 = 1.0500, and the negative half
    // of the wave is cut to 0. The cosine repeats every 144 degrees, so there is a second rise
    // near 264.
    const double lift = std::max(0.0, std::cos((a - 120) * Pi / 180 * 2.5));
    job.DistanceTexts[k] = FormatFixed(0.75 + 0.3 * lift, 4);
  }
  return job;
}

TEST(SweepWheel, MatchesTheStepByStepDefinitionBitForBit) {
  for (const CamJob& job : {UniformJob("1"), LobeJob(), UniformJob("0")}) {
    const CamProfile profile = ProfileOf(job);
    const double r = ValidateJob(job).Values->WheelRadius;
    const SweepTable table = SweepWheel(profile, r, nullptr);
    ASSERT_EQ(table.Entries.size(), 241u);
    for (int k = 0; k < SweepStepCount; k += 8) {
      // Written with the operations in this order because another order could round differently
      // and break the exact comparison.
      const double rotation = SweepAngle(k) * Pi * OneOver180 + profile.PhaseOffset;
      const auto expected = ReferenceStep(profile, r, rotation);
      ASSERT_EQ(table.Entries[k].Step.Records, expected) << "step " << k;
      ASSERT_EQ(ComputeSweepStep(profile, r, rotation).Records, expected) << "step " << k;
    }
    // The literal 180 shows that the last step lands exactly on the half turn, with no drift from
    // 240 steps of 1.5.
    ASSERT_EQ(table.Entries[240].Step.Records,
              ReferenceStep(profile, r, 180 * Pi * OneOver180 + profile.PhaseOffset));
  }
}

TEST(SweepWheel, CircleOfOneRestsTheWheelAtThreeAndAHalf) {
  const SweepTable table = Sweep(UniformJob("1"));
  ASSERT_EQ(table.Entries.size(), 241u);
  for (const SweepEntry& entry : table.Entries) {
    EXPECT_EQ(entry.Step.Records.size(), 1293u + 2);
    // The top height is 1 + 2.5 = 3.5. The outline is made of points, and where none lies right on
    // the y axis the wheel rests slightly lower.
    EXPECT_GE(entry.Step.ContactHeight(), 3.499);
    EXPECT_LE(entry.Step.ContactHeight(), 3.5 + 1e-9);
    // The height is the contact height to 8 decimals: 3.49xxxxxx or 3.5.
    EXPECT_NEAR(entry.Height, entry.Step.ContactHeight(), 5e-9 + 1e-15) << entry.Height;
    EXPECT_EQ(entry.Height, std::round(entry.Height * 1e8) / 1e8) << entry.Height;
    EXPECT_EQ(entry.Step.Records[0].y, 2.5);
  }
  EXPECT_EQ(table.Entries[DiagramStepIndex].Height, 3.5);
  EXPECT_NEAR(table.MaxContactHeight, 3.5, 1e-9);
}

TEST(SweepWheel, AllZeroJobTouchesTheLastPointAtTheWheelRadius) {
  const SweepTable table = Sweep(UniformJob("0"));
  for (const SweepEntry& entry : table.Entries) {
    // All points stay at the centre whatever the turn, so the height is the wheel radius.
    EXPECT_EQ(entry.Height, 2.5);
    EXPECT_EQ(entry.Step.ContactHeight(), 2.5);
    EXPECT_EQ(entry.Step.Records[1], entry.Step.Records.back());
  }
  EXPECT_EQ(table.MaxContactHeight, 2.5);
}

TEST(SweepWheel, UnreachableOutlineRecordsNoContact) {
  // Two points far out, half a degree off the 1.5-degree grid: no step turns either of them
  // within the wheel's reach of the y axis.
  const double a = 0.5 * Pi * OneOver180;
  // At best a step leaves a point half a degree from the y axis, about 8727 to the side at this
  // distance, against a reach of 3.
  CamProfile profile;
  profile.Points = {{1e6 * std::cos(a), 1e6 * std::sin(a)},
                    {-1e6 * std::cos(a), -1e6 * std::sin(a)}};
  const SweepTable table = SweepWheel(profile, 3, nullptr);
  ASSERT_EQ(table.Entries.size(), 241u);
  for (const SweepEntry& entry : table.Entries) {
    EXPECT_EQ(entry.Height, -999999.9);
    EXPECT_EQ(entry.Step.ContactHeight(), NoContact);
  }
  EXPECT_EQ(table.MaxContactHeight, 0);
}

TEST(SweepWheel, ReportsProgressBeforeEachStep) {
  std::vector<std::pair<double, int>> calls;
  Sweep(UniformJob("1"), &calls);
  ASSERT_EQ(calls.size(), 241u);
  for (std::size_t k = 0; k < calls.size(); ++k) {
    EXPECT_EQ(calls[k].first, -180 + 1.5 * static_cast<double>(k));
    // The position is the angle travelled, cut to a whole degree: 1.5 gives 1 and 3.0 gives 3.
    EXPECT_EQ(calls[k].second, static_cast<int>(1.5 * static_cast<double>(k))) << k;
  }
  EXPECT_EQ(calls[1].second, 1);
  EXPECT_EQ(calls[2].second, 3);
  EXPECT_EQ(calls.back().second, 360);
}

TEST(ComputeSweepStep, PointAtFullReachGivesItsOwnHeight) {
  CamProfile profile;
  // On the x axis the turn by 0 is exact: (2.5, -0.5) would not be, (2.5, 0) is.
  profile.Points = {{10, 0}, {2.5, 0}, {-30, 0}};
  // With x equal to the radius the height above the point is sqrt(6.25 - 6.25) = 0, and this still
  // counts as contact. The points at 10 and -30 are out of reach but are recorded all the same.
  const SweepStep step = ComputeSweepStep(profile, 2.5, 0);
  ASSERT_EQ(step.Records.size(), 5u);
  EXPECT_EQ(step.Records[3], (ProfilePoint{2.5, 0}));
  EXPECT_EQ(step.ContactHeight(), 0);
  EXPECT_EQ(step.Records[1], (ProfilePoint{2.5, 0}));
}

TEST(RotatePoint, TurnsCounterclockwise) {
  EXPECT_EQ(RotatePoint({0, 0}, 1.0), (ProfilePoint{0, 0}));
  const ProfilePoint turned = RotatePoint({1, 0}, HalfPi);
  // The cosine of a rounded quarter turn is not exactly 0, hence the tolerance, while its sine
  // rounds to exactly 1.
  EXPECT_NEAR(turned.x, 0, 1e-11);
  EXPECT_EQ(turned.y, 1);
  const ProfilePoint back = RotatePoint({0, 2}, -HalfPi);
  EXPECT_NEAR(back.x, 2, 1e-12);
  EXPECT_NEAR(back.y, 0, 1e-12);
}

}  // namespace
}  // namespace lw
