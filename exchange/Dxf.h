// SPDX-License-Identifier: GPL-3.0-or-later
// The cam's outlines as a DXF drawing for CAD and wire EDM, written by dxflib.
#pragma once

#include <string>

#include "exchange/CamDrawing.h"

namespace lw {

// The layers of the drawing, each with its own colour.
inline constexpr const char* DesignLayer = "DESIGN";
inline constexpr const char* GroundLayer = "GROUND";
inline constexpr const char* WheelPathLayer = "WHEEL_PATH";
inline constexpr const char* MarksLayer = "MARKS";

// $INSUNITS of a drawing in `unit`: 1 for inches, 4 for millimetres.
constexpr int InsUnits(LengthUnit unit) {
  return unit == LengthUnit::Millimetre ? 4 : 1;
}

// The outlines as DXF R2000 (AC1015) text with $INSUNITS and $MEASUREMENT in the header: DESIGN,
// GROUND and WHEEL_PATH each one closed LWPOLYLINE through their points in order (a layer without
// points has no polyline); MARKS the centre (a point and a small cross), the 0-degree line and
// the nose's line, each named in a TEXT. Numbers with a full stop, whatever the locale.
// Throws FileWriteError when the library's temporary file cannot be made or read back.
std::string DxfText(const CamOutlines& outlines);

}  // namespace lw
