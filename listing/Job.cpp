#include "Job.h"

#include <algorithm>

#include "Errors.h"
#include "NumberText.h"
#include "Program.h"

namespace lw {

std::string NoContactMessage(int stepsWithoutContact, int steps) {
  return "The wheel cannot reach the outline at " + WholeToText(stepsWithoutContact) + " of " +
         WholeToText(steps) + " steps; check the distances and the scale down factor.";
}

JobValues RunRequest(const CamJob& job, std::optional<CamProfile>& profile, SweepTable& sweep,
                     LineSink& grinder, LineSink& spreadsheet, const RequestHooks& hooks) {
  const Validation validation = ValidateJob(job);
  if (!validation.Values) {
    throw EJobRefused(validation.Message, validation.Field, validation.Station, SeparatorNote(job));
  }
  const JobValues values = *validation.Values;
  profile = BuildProfile(BuildStationLines(job), values.ScaleDownFactor, values.Unit);
  if (hooks.SweepStarting) hooks.SweepStarting();
  SweepTable table = SweepWheel(*profile, values.WheelRadius, hooks.Progress);
  // A step without contact would send the wheel to NoContact, a million inches away.
  const auto missed = std::count_if(table.Entries.begin(), table.Entries.end(),
                                    [](const SweepEntry& entry) { return !entry.Step.Touched(); });
  if (missed > 0) throw EJobRefused(NoContactMessage(static_cast<int>(missed)));
  sweep = std::move(table);
  WriteListings(sweep, sweep.MaxContactHeight, grinder, spreadsheet);
  if (hooks.ListingsWritten) hooks.ListingsWritten(*profile, sweep);
  ReleaseStepsExcept(sweep, DiagramStepIndex);
  return values;
}

JobListings RunJob(const CamJob& job) {
  std::optional<CamProfile> profile;
  SweepTable sweep;
  VectorSink grinder;
  VectorSink spreadsheet;
  std::vector<ProfilePoint> contacts;
  RequestHooks hooks;
  hooks.ListingsWritten = [&contacts](const CamProfile& turned, const SweepTable& steps) {
    contacts = ContactPointsOnCam(steps, turned);
  };
  RunRequest(job, profile, sweep, grinder, spreadsheet, hooks);
  return {std::move(grinder.Lines), std::move(spreadsheet.Lines), std::move(contacts)};
}

JobCheck RunCheck(const CamJob& job, double tolerance) {
  std::optional<CamProfile> profile;
  SweepTable sweep;
  VectorSink grinder;
  VectorSink spreadsheet;
  const JobValues values = RunRequest(job, profile, sweep, grinder, spreadsheet);
  JobCheck check;
  check.Report =
      CheckGround(*profile, values.WheelRadius, sweep.MaxContactHeight, grinder.Lines, tolerance);
  check.Verdict = CheckVerdict(check.Report, values.WheelRadius, values.Unit);
  return check;
}

}  // namespace lw
