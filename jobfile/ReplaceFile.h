// SPDX-License-Identifier: GPL-3.0-or-later
// Files out: a file is replaced only once its new content is complete, and only if it is a
// regular file; the window and the companion both write through here.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace lw {

// The temporary file's name beside the target: TARGET + PartialMark + 6 random characters.
inline constexpr std::string_view PartialMark = ".lobewright-partial.";

// A file that could not be written; what() names it ("'NAME' is not a regular file", "cannot
// write 'NAME': reason"), Reason() says why without the name.
class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::string& message, std::string reason)
      : std::runtime_error(message), reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// Writes `bytes` to `path`: into a temporary file beside the target, synced, then renamed over
// it. A symbolic link is written through: its target is replaced and the link stays. A target
// that exists and is not a regular file (a device, a FIFO, a folder, a link to one of those or
// to nothing) is refused before anything is created. The replacement keeps the old file's
// permission bits (and owner, where the process may set it); a new file gets 0666 less the
// umask. While writing, SIGINT, SIGTERM and SIGHUP (when not ignored or handled) remove the
// temporary file before the process ends; a temporary file left by a killed writer is removed
// by the next write to the same target. Throws FileWriteError; the target is then as it was.
void ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace lw
