// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Kinematics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/Errors.h"
#include "engine/Followers.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"

namespace lw {

// Predicts the follower's motion on the ground cam by rebuilding that surface and resting the
// follower on it. The check's deviations first move the design points along their rays. At each
// row's station angle the follower's distance is then taken on both the design and the rebuilt
// surface, and turned into lifts and errors. Velocity, acceleration and jerk come last, since
// their differences need neighbouring lifts and rows evenly spaced around the turn. The check must
// have been made on the same points, in the same order and with the same scale-down factor.
double FollowerDistance(const std::vector<ProfilePoint>& surface, Follower follower,
                        double degrees) {
  follower = ActingFollower(follower);
  return RuleOf(follower.Kind).Distance(surface, follower.RollerRadius, degrees);
}

namespace {

// Rows count as evenly spaced when every gap is within this of the mean (degrees).
constexpr double EvenSlack = 1e-9;

// The central differences of a periodic, evenly spaced series: v, a, j at step `step`, each
// multiplied by `scale` to the power of its order.
void Derivatives(const std::vector<double>& lift, double step, double scale, std::vector<double>& v,
                 std::vector<double>& a, std::vector<double>& j) {
  const std::size_t n = lift.size();
  v.assign(n, 0);
  a.assign(n, 0);
  j.assign(n, 0);
  auto at = [&lift, n](std::size_t i, int offset) {
    // Adding 2 before the cast keeps it from wrapping a negative offset, and n keeps the sum above
    // zero. With n = 360, i = 0 and offset -1 this is (0 + 360 + 1 - 2) % 360 = 359, the last row.
    return lift[(i + n + static_cast<std::size_t>(offset + 2) - 2) % n];
  };
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = (at(i, 1) - at(i, -1)) / (2 * step) * scale;
    // The second difference magnifies small lift errors: at step 1 and scale 1, 0.0001 too much at
    // one row lowers its own a by 0.0002.
    a[i] = (at(i, 1) - 2 * lift[i] + at(i, -1)) / (step * step) * (scale * scale);
    // Reaches two rows to each side. For a lift of x cubed at step 1, the value at 0 is (8 - 2 - 2
    // + 8) / 2 = 6, the exact third derivative.
    j[i] = (at(i, 2) - 2 * at(i, 1) + 2 * at(i, -1) - at(i, -2)) / (2 * step * step * step) *
           (scale * scale * scale);
  }
}

}  // namespace

KinematicsReport FollowerKinematics(const LiftTable& table, Follower follower, double baseRadius,
                                    double shift, const std::vector<ProfilePoint>& designPoints,
                                    const CheckReport& check, double scaleDownFactor,
                                    std::optional<double> rpm, LengthUnit unit) {
  // The ground surface, unscaled: each measured design point moved along its ray by its
  // deviation (in the design's unit) times the factor.
  std::vector<ProfilePoint> ground;
  ground.reserve(designPoints.size());
  std::size_t k = 0;
  for (const ProfilePoint p : designPoints) {
    const double radius = std::hypot(p.x, p.y);
    if (p.x / scaleDownFactor == 0 && p.y / scaleDownFactor == 0) continue;  // the check skips it
    if (k >= check.Points.size())
      throw EJobRefused("The check was not made at the design's points");
    // k advances for unground points too; otherwise later deviations would be paired with the
    // wrong design points.
    const PointDeviation& point = check.Points[k++];
    if (!point.Ground) continue;
    // With radius 2, deviation 0.001 and factor 2, all in inches, the scale is 2.002 / 2 = 1.001.
    const double scale = (radius + FromInches(point.Deviation, unit) * scaleDownFactor) / radius;
    ground.push_back({p.x * scale, p.y * scale});
  }
  // Leftover check points or a stopped check mean the pairing above cannot be relied on.
  if (k != check.Points.size() || check.Stopped || ground.size() > designPoints.size() ||
      (k == 0 && !designPoints.empty())) {
    throw EJobRefused("The check was not made at the design's points");
  }

  KinematicsReport report;
  report.Unit = unit;
  report.Rpm = rpm;
  const double lead = RuleOf(follower.Kind).Lead(follower.RollerRadius);
  const std::vector<double> stations = RowStationDegrees(table, shift);
  std::vector<std::size_t> order(table.Rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts indices, not rows, because stations runs parallel to table.Rows and is looked up by the
  // original index.
  std::sort(order.begin(), order.end(), [&table](std::size_t a, std::size_t b) {
    return WrapDegrees(table.Rows[a].Angle) < WrapDegrees(table.Rows[b].Angle);
  });
  for (const std::size_t i : order) {
    const LiftRow& row = table.Rows[i];
    KinematicsRow out;
    out.TableAngle = row.Angle;
    out.TableLift = row.Lift;
    out.DesignLift = FollowerDistance(designPoints, follower, stations[i]) - baseRadius - lead;
    out.PredictedLift = FollowerDistance(ground, follower, stations[i]) - baseRadius - lead;
    // Refused here because a NaN fails the comparison in keep and would silently drop out of the
    // maxima.
    if (std::isnan(out.PredictedLift) || std::isnan(out.DesignLift)) {
      throw EJobRefused("Row " + std::to_string(row.Row) +
                        ": no ground surface lies under the follower");
    }
    out.Error = out.PredictedLift - out.TableLift;
    out.GrindError = out.PredictedLift - out.DesignLift;
    report.Rows.push_back(out);
  }

  // The strict comparison keeps the first row of a tie; if every value is 0, the angle stays 0.
  auto keep = [](double value, double degrees, double& best, double& bestDegrees) {
    if (std::fabs(value) > best) best = std::fabs(value), bestDegrees = degrees;
  };
  for (const KinematicsRow& row : report.Rows) {
    keep(row.Error, row.TableAngle, report.MaxLiftError, report.MaxLiftErrorDegrees);
    keep(row.GrindError, row.TableAngle, report.MaxGrindError, report.MaxGrindErrorDegrees);
  }

  const std::size_t n = report.Rows.size();
  const double step = DegreesPerTurn / static_cast<double>(n);
  // The jerk difference spans five rows, so fewer would use the same row twice.
  report.Even = n >= 5;
  for (std::size_t i = 0; i < n && report.Even; ++i) {
    // The outer wrap closes the turn: from 359 to 0 the gap is -359, which wraps to 1.
    const double gap = WrapDegrees(WrapDegrees(report.Rows[(i + 1) % n].TableAngle) -
                                   WrapDegrees(report.Rows[i].TableAngle));
    report.Even = std::fabs(gap - step) <= EvenSlack;
  }
  if (!report.Even) {
    report.Note =
        "The table's rows are not evenly spaced around the turn: lift error only, no "
        "velocity, acceleration or jerk";
    return report;
  }
  report.StepDegrees = step;
  // One turn a minute is 360 / 60 = 6 degrees per second, so 1000 rpm gives 6000 and multiplies
  // acceleration by 36,000,000.
  const double scale = rpm ? 6 * *rpm : 1;  // degrees per second at rpm
  std::vector<double> lifts[3];
  for (const KinematicsRow& row : report.Rows) {
    lifts[0].push_back(row.TableLift);
    lifts[1].push_back(row.DesignLift);
    lifts[2].push_back(row.PredictedLift);
  }
  std::vector<double> v[3], a[3], j[3];
  for (int s = 0; s < 3; ++s) Derivatives(lifts[s], step, scale, v[s], a[s], j[s]);
  for (std::size_t i = 0; i < n; ++i) {
    KinematicsRow& row = report.Rows[i];
    row.VTable = v[0][i], row.VDesign = v[1][i], row.VPredicted = v[2][i];
    row.ATable = a[0][i], row.ADesign = a[1][i], row.APredicted = a[2][i];
    row.JTable = j[0][i], row.JDesign = j[1][i], row.JPredicted = j[2][i];
    keep(row.APredicted - row.ATable, row.TableAngle, report.MaxAccelDiff,
         report.MaxAccelDiffDegrees);
  }
  return report;
}

KinematicsReport DesignKinematics(const DesignTexts& texts,
                                  const std::vector<ProfilePoint>& designPoints,
                                  const CheckReport& check, double scaleDownFactor,
                                  std::optional<double> rpm, LengthUnit unit) {
  // The shift read here sets the station angles, so designPoints must come from the same texts.
  const LiftDesign lift = ReadLiftDesign(texts);
  return FollowerKinematics(lift.Table, lift.Kind, lift.BaseRadius, lift.Shift, designPoints, check,
                            scaleDownFactor, rpm, unit);
}

}  // namespace lw
