#include "DesignJob.h"

#include "Errors.h"
#include "Geometry.h"

namespace lw {

JobValues ReadDesignValues(const std::string& wheelText, const std::string& factorText,
                           LengthUnit unit) {
  // The distances pass, so that only the wheel and the factor can fail.
  CamJob probe;
  probe.Unit = unit;
  probe.WheelDiameterText = wheelText;
  probe.ScaleDownFactorText = factorText;
  probe.DistanceTexts.fill("0");
  const Validation validation = ValidateJob(probe);
  if (!validation.Values) {
    throw EJobRefused(validation.Message, validation.Field, 0, SeparatorNote(probe));
  }
  return *validation.Values;
}

DesignRequest RunDesignRequest(const std::string& wheelText, const std::string& factorText,
                               const Design& design, const ProgramSettings& settings,
                               double tolerance, const SweepProgress& progress) {
  DesignRequest request;
  request.Values = ReadDesignValues(wheelText, factorText, settings.Unit);
  const double wheelRadius = request.Values.WheelRadius;
  request.Profile = DesignProfile(design, request.Values.ScaleDownFactor, settings.Unit);
  request.Made = MakeProgram(request.Profile, wheelRadius, settings, progress);
  request.Report = CheckProgram(request.Profile, wheelRadius, request.Made, settings, tolerance,
                                DesignStretches(request.Profile, wheelRadius, tolerance));
  request.Diagram.Entries.resize(static_cast<std::size_t>(settings.StepCount()));
  request.Diagram.Entries[static_cast<std::size_t>(settings.DiagramStep())].Step = ComputeSweepStep(
      request.Profile, wheelRadius, DegreesToRadians(0) + request.Profile.PhaseOffset);
  request.Diagram.MaxContactHeight = request.Made.MaxHeight;
  return request;
}

}  // namespace lw
