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
// by the next write to the same target. What CheckReplaceable refuses is refused first. Throws
// FileWriteError; the target is then as it was.
void ReplaceFile(const std::string& path, std::string_view bytes);

// Refuses, before anything is written, what ReplaceFile would refuse or do harm to: a target
// that is not a regular file, an existing file the process may not write (access(2) with the
// effective ids, as a shell's redirection would find), and a file with other hard links (a
// replacement would part it from them). A target that does not exist passes. Throws
// FileWriteError naming the path; changes nothing.
void CheckReplaceable(const std::string& path);

// Whether two paths name one file: the same device and inode when both exist (through symbolic
// links), else the same path once made absolute with its links resolved. Throws nothing.
bool SameFile(const std::string& a, const std::string& b);

// Whether `path` names the file open as `fd` (standard input, for one): the same device and
// inode. Throws nothing.
bool IsOpenFile(const std::string& path, int fd);

}  // namespace lw
