// The grinder listing ("Z… Y…") and the spreadsheet listing, with runs of equal height compacted.
#pragma once

#include <string>
#include <vector>

#include "Sweep.h"

namespace lw {

// An ordered store of lines: the results window's text boxes, or a vector.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::string& line) = 0;
  // Removes the line at `index`; the lines behind it move up.
  virtual void Delete(std::size_t index) = 0;
};

class VectorSink final : public LineSink {
 public:
  void Clear() override { Lines.clear(); }
  void Append(const std::string& line) override { Lines.push_back(line); }
  void Delete(std::size_t index) override;
  std::vector<std::string> Lines;
};

// Clears both sinks and writes one line per sweep step (Z 0 to 0.2 per turn, Y the step's key
// height less `maxContactHeight`), keeping only the first and last line of every run of equal Y
// texts. Throws EListIndexError when the table has fewer than 241 steps, and EConvertError when
// a key no longer reads back (the decimal separator changed since the sweep); the sinks then hold
// the lines written so far.
void WriteListings(const SweepTable& table, double maxContactHeight, LineSink& grinder,
                   LineSink& spreadsheet);

}  // namespace lw
