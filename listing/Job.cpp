// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Job.h"

#include <algorithm>
#include <utility>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "listing/Program.h"

namespace lw {
namespace {

// The request up to its sweep, every step's records still held.
struct Swept {
  JobValues Values;
  CamProfile Profile;
  SweepTable Table;
};

Swept SweepJob(const CamJob& job, char separator, const RequestHooks& hooks) {
  const Validation validation = ValidateJob(job, separator);
  if (!validation.Values) {
    throw EJobRefused(validation.Message, validation.Field, validation.Station,
                      SeparatorNote(job, separator));
  }
  Swept swept{*validation.Values, BuildProfile(*validation.Values), {}};
  if (hooks.SweepStarting) hooks.SweepStarting();
  swept.Table = SweepWheel(swept.Profile, swept.Values.WheelRadius, hooks.Progress);
  // A step without contact would send the wheel to NoContact, a million inches away.
  const auto missed = std::count_if(swept.Table.Entries.begin(), swept.Table.Entries.end(),
                                    [](const SweepEntry& entry) { return !entry.Step.Touched(); });
  if (missed > 0) throw EJobRefused(NoContactMessage(static_cast<int>(missed)));
  return swept;
}

}  // namespace

std::string NoContactMessage(int stepsWithoutContact, int steps) {
  return "The wheel cannot reach the outline at " + WholeToText(stepsWithoutContact) + " of " +
         WholeToText(steps) + " steps; check the distances and the scale down factor.";
}

RequestResult RunRequest(const CamJob& job, char separator, const ProgramSettings& settings,
                         const RequestHooks& hooks) {
  Swept swept = SweepJob(job, separator, hooks);
  RequestResult result;
  result.Values = swept.Values;
  const double wheelRadius = swept.Values.WheelRadius;
  // Only the diagram's step keeps its records past the listings.
  auto keepDiagram = [&result, &swept] {
    result.Diagram = std::move(swept.Table.Entries[DiagramStepIndex].Step);
    swept.Table = {};
  };
  if (settings.IsDefault()) {
    const double height = swept.Table.MaxContactHeight;
    ListingTexts listings = WriteListings(swept.Table, height, separator);
    result.Contacts = ContactPointsOnCam(swept.Table, swept.Profile);
    keepDiagram();
    result.MaxContactHeight = height;
    result.Check = CheckGround(swept.Profile, wheelRadius, height, listings.Printed);
    result.Grinder = std::move(listings.Grinder);
    result.Spreadsheet = std::move(listings.Spreadsheet);
  } else {
    keepDiagram();  // the program sweeps at its own step
    Program program = MakeProgram(swept.Profile, wheelRadius, settings, separator);
    result.Check =
        CheckProgram(swept.Profile, wheelRadius, program, settings, DefaultTolerance, {});
    result.MaxContactHeight = program.MaxHeight;
    result.Unit = settings.Unit;
    result.Contacts = std::move(program.CamContacts);
    result.Grinder = std::move(program.Grinder);
    result.Spreadsheet = std::move(program.Spreadsheet);
  }
  result.Profile = std::move(swept.Profile);
  return result;
}

JobListings RunJob(const CamJob& job, char separator) {
  const Swept swept = SweepJob(job, separator, {});
  ListingTexts listings = WriteListings(swept.Table, swept.Table.MaxContactHeight, separator);
  return {std::move(listings.Grinder), std::move(listings.Spreadsheet),
          ContactPointsOnCam(swept.Table, swept.Profile)};
}

JobCheck RunCheck(const CamJob& job, char separator, double tolerance) {
  const Swept swept = SweepJob(job, separator, {});
  const ListingTexts listings = WriteListings(swept.Table, swept.Table.MaxContactHeight, separator);
  JobCheck check;
  check.Report = CheckGround(swept.Profile, swept.Values.WheelRadius, swept.Table.MaxContactHeight,
                             listings.Printed, tolerance);
  return check;
}

}  // namespace lw
