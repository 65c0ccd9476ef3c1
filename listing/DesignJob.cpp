// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/DesignJob.h"

#include <utility>

#include "engine/Errors.h"
#include "engine/Geometry.h"

namespace lw {

JobValues ReadDesignValues(const std::string& wheelText, const std::string& factorText,
                           LengthUnit unit, char separator) {
  // The distances pass, so that only the wheel and the factor can fail.
  CamJob probe;
  probe.Unit = unit;
  probe.WheelDiameterText = wheelText;
  probe.ScaleDownFactorText = factorText;
  probe.DistanceTexts.fill("0");
  const Validation validation = ValidateJob(probe, separator);
  if (!validation.Values) {
    throw EJobRefused(validation.Message, validation.Field, 0, SeparatorNote(probe, separator));
  }
  return *validation.Values;
}

RequestResult RunDesignRequest(const std::string& wheelText, const std::string& factorText,
                               char separator, const Design& design,
                               const ProgramSettings& settings, double tolerance,
                               const SweepProgress& progress) {
  RequestResult result;
  result.Values = ReadDesignValues(wheelText, factorText, settings.Unit, separator);
  const double wheelRadius = result.Values.WheelRadius;
  result.Profile = DesignProfile(design, result.Values.ScaleDownFactor, settings.Unit);
  Program program = MakeProgram(result.Profile, wheelRadius, settings, separator, progress);
  result.Check = CheckProgram(result.Profile, wheelRadius, program, settings, tolerance,
                              DesignStretches(result.Profile, wheelRadius, tolerance));
  result.Diagram = ComputeSweepStep(result.Profile, wheelRadius,
                                    DegreesToRadians(0) + result.Profile.PhaseOffset);
  result.MaxContactHeight = program.MaxHeight;
  result.Unit = settings.Unit;
  result.Contacts = std::move(program.CamContacts);
  result.Grinder = std::move(program.Grinder);
  result.Spreadsheet = std::move(program.Spreadsheet);
  return result;
}

}  // namespace lw
