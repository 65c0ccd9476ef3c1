// SPDX-License-Identifier: GPL-3.0-or-later
// Job file bytes: decoded whole or in pieces of any size, the lines and the verdict are the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PastedRows.h"
#include "jobfile/JobFile.h"

namespace {

struct Decoded {
  std::vector<std::string> lines;
  bool text = false;
};

// A refused Feed ends the loop and skips Finish, so text is true only when both accept. The piece
// must be above 0, or the loop never advances.
Decoded Decode(std::string_view bytes, std::size_t piece) {
  Decoded decoded;
  lw::LineDecoder decoder([&](std::string_view line) { decoded.lines.emplace_back(line); });
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += piece) {
    ok = decoder.Feed(bytes.substr(at, piece));
  }
  decoded.text = ok && decoder.Finish();
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // From 1 to 7: a first byte of 9 gives 3, so 10 bytes go in as 3, 3, 3 and 1.
  const std::size_t piece = 1 + data[0] % 7;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The added 1 keeps the piece above 0 when no bytes follow the first.
  const Decoded whole = Decode(bytes, bytes.size() + 1);
  const Decoded pieces = Decode(bytes, piece);
  if (whole.text != pieces.text) std::abort();
  if (!whole.text) return 0;
  if (whole.lines != pieces.lines) std::abort();
  for (const std::string& line : whole.lines) {
    // The length 3 keeps the NUL in the searched set, where a plain literal would end before it.
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos && line.size() - tab - 1 > 4 * lw::MaxDistanceChars) std::abort();
  }
  return 0;
}
