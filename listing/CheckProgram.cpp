// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/CheckProgram.h"

namespace lw {

// Hands the listing's corners to CheckPath for the comparison with the outline, then copies in two
// figures that call is not given: the listing's maximum height and the settings' step.
CheckReport CheckProgram(const CamProfile& profile, double wheelRadius, const Listing& program,
                         const ProgramSettings& settings, double tolerance,
                         const std::vector<ConcaveStretch>& concave,
                         std::optional<double> stopBeyond) {
  CheckReport report =
      CheckPath(profile, wheelRadius, program.Corners, tolerance, concave, stopBeyond);
  report.MaxHeight = program.MaxHeight;
  report.StepDegrees = settings.StepDegrees;
  return report;
}

}  // namespace lw
