#include "Job.h"

#include "Listings.h"
#include "Profile.h"
#include "Sweep.h"

namespace lw {

JobOutcome RunJob(const CamJob& job) {
  const Validation validation = ValidateJob(job);
  if (!validation.Values) return {std::nullopt, validation.Message};
  const JobValues values = *validation.Values;
  const CamProfile profile = BuildProfile(BuildStationLines(job), values.ScaleDownFactor);
  const SweepTable table = SweepWheel(profile, values.WheelRadius, nullptr);
  VectorSink grinder;
  VectorSink spreadsheet;
  WriteListings(table, table.MaxContactHeight, grinder, spreadsheet);
  return {JobListings{std::move(grinder.Lines), std::move(spreadsheet.Lines)}, {}};
}

}  // namespace lw
