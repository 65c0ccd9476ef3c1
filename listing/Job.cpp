#include "Job.h"

#include "Errors.h"

namespace lw {

void RunRequest(const CamJob& job, std::optional<CamProfile>& profile, SweepTable& sweep,
                LineSink& grinder, LineSink& spreadsheet, const RequestHooks& hooks) {
  const Validation validation = ValidateJob(job);
  if (!validation.Values) throw EJobRefused(validation.Message);
  const JobValues values = *validation.Values;
  profile = BuildProfile(BuildStationLines(job), values.ScaleDownFactor);
  if (hooks.SweepStarting) hooks.SweepStarting();
  sweep = {};
  sweep = SweepWheel(*profile, values.WheelRadius, hooks.Progress);
  WriteListings(sweep, sweep.MaxContactHeight, grinder, spreadsheet);
  ReleaseStepsExcept(sweep, DiagramStepIndex);
}

JobListings RunJob(const CamJob& job) {
  std::optional<CamProfile> profile;
  SweepTable sweep;
  VectorSink grinder;
  VectorSink spreadsheet;
  RunRequest(job, profile, sweep, grinder, spreadsheet);
  return {std::move(grinder.Lines), std::move(spreadsheet.Lines)};
}

}  // namespace lw
