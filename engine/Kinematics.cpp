#include "Kinematics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "Errors.h"
#include "Followers.h"
#include "Geometry.h"
#include "NumberText.h"

namespace lw {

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
    return lift[(i + n + static_cast<std::size_t>(offset + 2) - 2) % n];
  };
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = (at(i, 1) - at(i, -1)) / (2 * step) * scale;
    a[i] = (at(i, 1) - 2 * lift[i] + at(i, -1)) / (step * step) * (scale * scale);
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
    const PointDeviation& point = check.Points[k++];
    if (!point.Ground) continue;
    const double scale = (radius + FromInches(point.Deviation, unit) * scaleDownFactor) / radius;
    ground.push_back({p.x * scale, p.y * scale});
  }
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
    if (std::isnan(out.PredictedLift) || std::isnan(out.DesignLift)) {
      throw EJobRefused("Row " + std::to_string(row.Row) +
                        ": no ground surface lies under the follower");
    }
    out.Error = out.PredictedLift - out.TableLift;
    out.GrindError = out.PredictedLift - out.DesignLift;
    report.Rows.push_back(out);
  }

  auto keep = [](double value, double degrees, double& best, double& bestDegrees) {
    if (std::fabs(value) > best) best = std::fabs(value), bestDegrees = degrees;
  };
  for (const KinematicsRow& row : report.Rows) {
    keep(row.Error, row.TableAngle, report.MaxLiftError, report.MaxLiftErrorDegrees);
    keep(row.GrindError, row.TableAngle, report.MaxGrindError, report.MaxGrindErrorDegrees);
  }

  const std::size_t n = report.Rows.size();
  const double step = DegreesPerTurn / static_cast<double>(n);
  report.Even = n >= 5;
  for (std::size_t i = 0; i < n && report.Even; ++i) {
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

namespace {

// A number in the shortest form that reads back to the same double, with a full stop.
std::string Shortest(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, end};
}

std::vector<double> RowFigures(const KinematicsRow& row) {
  return {row.TableAngle, row.TableLift, row.PredictedLift, row.Error,  row.VTable,
          row.VPredicted, row.ATable,    row.APredicted,    row.JTable, row.JPredicted};
}

}  // namespace

std::string KinematicsJson(const KinematicsReport& report, const CheckReport& check) {
  constexpr int Places = 7;
  constexpr int AnglePlaces = 3;
  auto field = [](std::string& json, const std::string& name, const std::string& value) {
    json += std::string(json.size() > 1 ? ", \"" : "\"") + name + "\": " + value;
  };
  // "_in" or "_mm" after a length's key.
  const std::string in = "_" + std::string(UnitName(report.Unit));
  std::string json = "{";
  field(json, "max_lift_error" + in, FormatFixedPoint(report.MaxLiftError, Places));
  field(json, "max_lift_error_deg", FormatFixedPoint(report.MaxLiftErrorDegrees, AnglePlaces));
  field(json, "max_grind_error" + in, FormatFixedPoint(report.MaxGrindError, Places));
  field(json, "max_grind_error_deg", FormatFixedPoint(report.MaxGrindErrorDegrees, AnglePlaces));
  field(json, "max_accel_diff", Shortest(report.MaxAccelDiff));
  field(json, "max_accel_diff_deg", FormatFixedPoint(report.MaxAccelDiffDegrees, AnglePlaces));
  field(json, "phase_deg", FormatFixedPoint(check.PhaseDegrees, 6));
  field(json, "max_height" + in, FormatFixedPoint(FromInches(check.MaxHeight, report.Unit), 8));
  field(json, "rpm", report.Rpm ? Shortest(*report.Rpm) : "null");
  field(json, "note", report.Note.empty() ? "null" : "\"" + report.Note + "\"");
  json += ", \"rows\": [";
  for (std::size_t i = 0; i < report.Rows.size(); ++i) {
    json += i > 0 ? ", [" : "[";
    const std::vector<double> figures = RowFigures(report.Rows[i]);
    for (std::size_t f = 0; f < figures.size(); ++f) {
      json += (f > 0 ? ", " : "") + Shortest(figures[f]);
    }
    json += "]";
  }
  return json + "]}";
}

std::string KinematicsCsv(const KinematicsReport& report) {
  std::string csv =
      "table_angle,lift_table,lift_predicted,error,v_table,v_predicted,a_table,a_predicted,"
      "j_table,j_predicted\n";
  for (const KinematicsRow& row : report.Rows) {
    const std::vector<double> figures = RowFigures(row);
    for (std::size_t f = 0; f < figures.size(); ++f) {
      csv += (f > 0 ? "," : "") + Shortest(figures[f]);
    }
    csv += '\n';
  }
  return csv;
}

KinematicsReport DesignKinematics(const DesignTexts& texts,
                                  const std::vector<ProfilePoint>& designPoints,
                                  const CheckReport& check, double scaleDownFactor,
                                  std::optional<double> rpm, LengthUnit unit) {
  const LiftDesign lift = ReadLiftDesign(texts);
  return FollowerKinematics(lift.Table, lift.Kind, lift.BaseRadius, lift.Shift, designPoints, check,
                            scaleDownFactor, rpm, unit);
}

}  // namespace lw
