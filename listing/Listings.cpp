#include "Listings.h"

#include "Errors.h"
#include "Geometry.h"
#include "NumberText.h"

namespace lw {
namespace {

// Has one decimal, so it equals no Y text and the first line always opens a run.
constexpr std::string_view NoPreviousY = "999999.9";

std::string ListingLine(const std::string& z, char separator, const std::string& y) {
  std::string line = "Z";
  line += z;
  line += separator;
  line += 'Y';
  line += y;
  return line;
}

}  // namespace

void VectorSink::Delete(std::size_t index) {
  if (index >= Lines.size()) throw EListIndexError(index);
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(index));
}

void WriteListings(const SweepTable& table, double maxContactHeight, LineSink& grinder,
                   LineSink& spreadsheet) {
  if (table.Entries.size() < SweepStepCount) throw EListIndexError(table.Entries.size());
  grinder.Clear();
  spreadsheet.Clear();
  std::string previousY(NoPreviousY);
  bool inRun = false;
  std::size_t lines = 0;
  for (std::size_t k = 0; k < SweepStepCount; ++k) {
    // 1.5k is exact, as the repeated addition of 1.5 from 0 would be.
    const double a = SweepAngleStep * static_cast<double>(k);
    const double h = StoreDouble(ParseNumber(table.Entries[k].Key));
    const std::string z = FormatFixed(RotationWord(a), ListingPlaces);
    const std::string y = FormatFixed(h - maxContactHeight, ListingPlaces);
    if (y == previousY) {
      if (inRun) {
        --lines;
        grinder.Delete(lines);
        spreadsheet.Delete(lines);
      } else {
        inRun = true;
      }
    } else {
      inRun = false;
      previousY = y;
    }
    grinder.Append(ListingLine(z, ' ', y));
    spreadsheet.Append(ListingLine(z, '\t', y));
    ++lines;
  }
}

}  // namespace lw
