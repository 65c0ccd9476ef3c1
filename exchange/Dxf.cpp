// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/Dxf.h"

#include <dl_dxf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/NumberText.h"
#include "jobfile/ReplaceFile.h"

namespace lw {
namespace {

constexpr int ColourByLayer = 256;
constexpr int WidthByLayer = -1;
constexpr int WidthDefault = -3;
// With a largest radius of 2, the lines end at 2.3 and the text is 0.1 high.
constexpr double MarkReach = 1.15;   // the marks' lines reach this far past the largest radius
constexpr double TextHeight = 0.05;  // of the largest radius
// dxflib keeps the text style's handle for the dimension style only when it is named so.
constexpr const char* TextStyle = "Standard";

struct LayerColour {
  const char* Name;
  int Colour;  // AutoCAD colour index
};
// The layer table is written from this list, its length included, so a layer added here is
// declared without further change; the entities refer to layers by name.
constexpr LayerColour Layers[] = {
    {DesignLayer, 7}, {GroundLayer, 1}, {WheelPathLayer, 5}, {MarksLayer, 3}};

// A folder of the process's own under the temporary folder, removed with everything in it.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/lobewright-dxf.XXXXXX";
    // mkdtemp fills in the X's within pattern itself, so the folder's real name is known only
    // after the call. When it fails, the constructor throws and the destructor does not run, but
    // there is no folder to remove.
    if (::mkdtemp(pattern.data()) == nullptr) {
      const std::string reason = std::strerror(errno);
      throw FileWriteError("cannot make a temporary folder for the DXF: " + reason, reason);
    }
    path_ = pattern;
  }
  ~PrivateFolder() {
    // The error_code form keeps a failed removal from throwing out of a destructor, which could
    // end the program during another exception; the folder then simply stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void WritePolyline(DL_Dxf& dxf, DL_WriterA& dw, const char* layer,
                   const std::vector<ProfilePoint>& points) {
  if (points.empty()) return;
  const DL_Attributes attributes(layer, ColourByLayer, WidthByLayer, "BYLAYER", 1.0);
  // The closed flag joins the last vertex to the first, so callers pass the points without
  // repeating the first. The vertex count is announced ahead of the vertices and must match the
  // number written.
  constexpr int Closed = 1;
  dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(points.size()), 0, 0, Closed), attributes);
  for (const ProfilePoint& p : points) dxf.writeVertex(dw, DL_VertexData(p.x, p.y));
  dxf.writePolylineEnd(dw);
}

void WriteMarks(DL_Dxf& dxf, DL_WriterA& dw, const CamOutlines& outlines) {
  const DL_Attributes attributes(MarksLayer, ColourByLayer, WidthByLayer, "BYLAYER", 1.0);
  // Without a design radius the marks are sized for one inch in the drawing's unit, so that
  // neither lines nor text shrink to nothing.
  const double size = outlines.MaxRadius > 0 ? outlines.MaxRadius : FromInches(1, outlines.Unit);
  const double height = size * TextHeight;
  auto line = [&](ProfilePoint a, ProfilePoint b) {
    dxf.writeLine(dw, DL_LineData(a.x, a.y, 0, b.x, b.y, 0), attributes);
  };
  auto text = [&](ProfilePoint at, const std::string& words) {
    dxf.writeText(
        dw, DL_TextData(at.x, at.y, 0, at.x, at.y, 0, height, 1, 0, 0, 0, words, TextStyle, 0),
        attributes);
  };
  dxf.writePoint(dw, DL_PointData(0, 0, 0), attributes);
  line({-height, 0}, {height, 0});
  line({0, -height}, {0, height});
  text({height, -2 * height}, "centre");
  const double reach = size * MarkReach;
  line({0, 0}, {0, reach});
  text({height / 2, reach}, "0 deg");
  // StationPoint gives the nose's direction at the same reach as the 0-degree line. Both values
  // are already in the drawing's unit, so nothing is converted here.
  const ProfilePoint nose = StationPoint(outlines.NoseDegrees, reach);
  line({0, 0}, nose);
  text({nose.x + height / 2, nose.y}, "nose " + FormatFixedPoint(outlines.NoseDegrees, 3) + " deg");
}

// The sections go out in a fixed order: header, tables, blocks, entities, objects, end mark. The
// writer streams straight to the file, so each section or table must be ended before the next
// starts, and the counts given to the table calls must agree with the entries that follow.
void WriteDrawing(const std::string& path, const CamOutlines& outlines) {
  DL_Dxf dxf;
  const std::unique_ptr<DL_WriterA> dw(dxf.out(path.c_str(), DL_Codes::AC1015));
  if (!dw || dw->openFailed()) {
    const std::string reason = std::strerror(errno);
    throw FileWriteError("cannot write the DXF's temporary file: " + reason, reason);
  }
  dxf.writeHeader(*dw);
  // The header section is still open after writeHeader, which lets these variables be added before
  // sectionEnd closes it. Group 9 names a variable and group 70 carries its integer value.
  dw->dxfString(9, "$INSUNITS");
  dw->dxfInt(70, InsUnits(outlines.Unit));
  dw->dxfString(9, "$MEASUREMENT");
  dw->dxfInt(70, outlines.Unit == LengthUnit::Millimetre ? 1 : 0);
  dw->sectionEnd();

  dw->sectionTables();
  dxf.writeVPort(*dw);
  dw->tableLinetypes(3);
  dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  dw->tableEnd();
  // One more than the list, for layer "0" written first: five in all.
  dw->tableLayers(1 + static_cast<int>(std::size(Layers)));
  dxf.writeLayer(*dw, DL_LayerData("0", 0), DL_Attributes("", 7, WidthDefault, "CONTINUOUS", 1.0));
  for (const LayerColour& layer : Layers) {
    dxf.writeLayer(*dw, DL_LayerData(layer.Name, 0),
                   DL_Attributes("", layer.Colour, WidthDefault, "CONTINUOUS", 1.0));
  }
  dw->tableEnd();
  dw->tableStyle(1);
  dxf.writeStyle(*dw, DL_StyleData(TextStyle, 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw->tableEnd();
  dxf.writeView(*dw);
  dxf.writeUcs(*dw);
  dw->tableAppid(1);
  dxf.writeAppid(*dw, "ACAD");
  dw->tableEnd();
  dxf.writeDimStyle(*dw, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(*dw);
  dw->tableEnd();
  dw->sectionEnd();

  dw->sectionBlocks();
  for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(*dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, block);
  }
  dw->sectionEnd();

  dw->sectionEntities();
  WritePolyline(dxf, *dw, DesignLayer, outlines.Design);
  WritePolyline(dxf, *dw, GroundLayer, outlines.Ground);
  WritePolyline(dxf, *dw, WheelPathLayer, outlines.WheelPath);
  WriteMarks(dxf, *dw, outlines);
  dw->sectionEnd();
  dxf.writeObjects(*dw);
  dxf.writeObjectsEnd(*dw);
  dw->dxfEOF();
  // Closing flushes the file, which DxfText opens for reading as soon as this returns.
  dw->close();
}

}  // namespace

std::string DxfText(const CamOutlines& outlines) {
  // dxflib writes only to a named file: it writes one in a private folder, read back whole, so
  // that the target itself is replaced as every other file is.
  const PrivateFolder folder;
  const std::string path = folder.Path() + "/drawing.dxf";
  WriteDrawing(path, outlines);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in.is_open()) bytes << in.rdbuf();
  // Inserting an empty file's buffer sets the fail bit on bytes, so a file with nothing in it is
  // reported here as well as one that cannot be opened.
  if (!in.is_open() || !bytes) {
    throw FileWriteError("cannot read back the DXF's temporary file", "temporary file unreadable");
  }
  std::string text = std::move(bytes).str();
  // The end mark is the last thing WriteDrawing puts out, so its absence shows that the tail was
  // lost, as on a full disk, where the writes themselves are not checked. The folder is removed on
  // this throw too, when its object goes out of scope.
  if (text.find("EOF") == std::string::npos) {
    throw FileWriteError("the DXF's temporary file was cut short (is the temporary folder full?)",
                         "temporary file cut short");
  }
  return text;
}

}  // namespace lw
