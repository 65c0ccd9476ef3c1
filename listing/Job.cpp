// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Job.h"
#include "listing/CheckProgram.h"

#include <type_traits>
#include <utility>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "listing/DesignJob.h"

namespace lw {
namespace {

// The request's values and outline, and its design as read.
struct Valid {
  JobValues Values;
  CamProfile Profile;
  Design Drawn;
};

// Brings the three kinds of source to one form, so that Run needs no case for reading them. A
// refusal is thrown from here, before SweepStarting is called or a sweep begun.
Valid Validate(const Request& request) {
  const LengthUnit unit = request.Settings.Unit;
  const char separator = request.Separator;
  if (const auto* stations = std::get_if<StationTexts>(&request.Source)) {
    const CamJob job{request.WheelText, request.FactorText, *stations, unit};
    const Validation validation = ValidateJob(job, separator);
    if (!validation.Values) {
      throw EJobRefused(validation.Message, validation.Field, validation.Station,
                        SeparatorNote(job, separator));
    }
    // Drawn stays empty for a station job.
    return {*validation.Values, BuildProfile(*validation.Values), {}};
  }
  Valid valid;
  // The wheel and factor are read before a design's texts, so a job wrong in both is refused for
  // the wheel or factor first.
  valid.Values = ReadDesignValues(request.WheelText, request.FactorText, unit, separator);
  if (const auto* texts = std::get_if<DesignTexts>(&request.Source)) {
    valid.Drawn = CorrectedDesign(*texts, request.Corrected, unit);
  } else {
    valid.Drawn = std::get<Design>(request.Source);
  }
  // The factor goes into the profile alone; Drawn keeps the design's own size.
  valid.Profile = DesignProfile(valid.Drawn, valid.Values.ScaleDownFactor, unit);
  return valid;
}

}  // namespace

Request StationRequest(const CamJob& job, char separator) {
  Request request;
  request.Source = job.DistanceTexts;
  request.WheelText = job.WheelDiameterText;
  request.FactorText = job.ScaleDownFactorText;
  // Validate later reads the wheel and distance texts in Settings.Unit, so the job's unit has to
  // be carried over here.
  request.Settings = InUnit({}, job.Unit);
  request.Separator = separator;
  return request;
}

RequestResult Run(const Request& request, const RequestHooks& hooks) {
  Valid valid = Validate(request);
  // A fit may raise the rotation decimals for each step it tries, so the request's own count is
  // not yet the one the program will use.
  if (!request.FitTolerance) CheckRotationPlaces(request.Settings);
  if (hooks.SweepStarting) hooks.SweepStarting();
  const double wheelRadius = valid.Values.WheelRadius;
  const CamProfile& profile = valid.Profile;
  RequestResult result;
  Listing program;
  // A fit comes first: WithoutRipple is not looked at then, and RippleFreeIntervals stays 0.
  if (request.FitTolerance) {
    Fit fit = FitProgram(profile, wheelRadius, *request.FitTolerance, request.Separator,
                         request.Settings);
    program = std::move(fit.Made);
    // The lines now belong to `program`. A moved-from listing holds unspecified contents, so it is
    // reset before the fit is stored in the result.
    fit.Made = {};
    result.Fitted = std::move(fit);
    result.Settings = result.Fitted->Settings;
  } else if (request.WithoutRipple && profile.DesignPoints.empty()) {
    const RippleFree smooth = WithoutChordRipple(profile, request.Tolerance);
    // Only the program is made from the smoothed profile. `profile` still holds the chords, and
    // the check and the diagram below go by it.
    program = MakeProgram(smooth.Profile, wheelRadius, request.Settings, request.Separator,
                          hooks.Progress);
    result.Settings = request.Settings;
    result.RippleFreeIntervals = smooth.Intervals;
  } else {
    program =
        MakeProgram(profile, wheelRadius, request.Settings, request.Separator, hooks.Progress);
    result.Settings = request.Settings;
  }
  // The sweep's contacts are done with: released before the check, whose scratch then reuses
  // their memory instead of growing the heap (and returning it) on every request.
  program.Contacts = {};
  // A fit checked its program whole at its own tolerance; at that tolerance its report stands.
  if (request.Checked && result.Fitted && result.Fitted->Report.Tolerance == request.Tolerance) {
    result.Check = result.Fitted->Report;
  } else if (request.Checked) {
    const std::vector<ConcaveStretch> concave =
        profile.DesignPoints.empty() ? std::vector<ConcaveStretch>{}
                                     : DesignStretches(profile, wheelRadius, request.Tolerance);
    // Uses result.Settings, not the request's, because a fit may have chosen another step; a fit
    // checked here had a tolerance different from the request's.
    result.Check =
        CheckProgram(profile, wheelRadius, program, result.Settings, request.Tolerance, concave);
  }
  result.Diagram =
      ComputeSweepStep(profile, wheelRadius, DegreesToRadians(0) + profile.PhaseOffset);
  result.Values = valid.Values;
  result.Drawn = std::move(valid.Drawn);
  result.MaxContactHeight = program.MaxHeight;
  result.Unit = result.Settings.Unit;
  result.Grinder = std::move(program.Grinder);
  result.Spreadsheet = std::move(program.Spreadsheet);
  // These are not the Contacts emptied above: CamContacts is a separate list, kept until now for
  // the result.
  result.Contacts = std::move(program.CamContacts);
  // `profile` is a reference to valid.Profile, so this move must follow its last use, the
  // diagram's step.
  result.Profile = std::move(valid.Profile);
  return result;
}

}  // namespace lw
