// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobfile/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace lw {
namespace {

constexpr std::string_view RandomPart = "XXXXXX";
constexpr mode_t NewFileMode = 0666;
constexpr mode_t PermissionBits = 07777;
constexpr int CreateAttempts = 8;
constexpr std::array<int, 3> CleanedSignals = {SIGINT, SIGTERM, SIGHUP};

// The temporary file a signal removes: written before `armed` is set, read only after.
std::array<char, 4096> armedPath{};
std::atomic<bool> armed{false};
// One write at a time owns the path above and the signal actions.
std::mutex writing;

extern "C" void RemovePartialAndEnd(int signal) {
  if (armed.load(std::memory_order_acquire)) ::unlink(armedPath.data());
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(signal, &standard, nullptr);
  // Still blocked in here: delivered, with the standard action, as the handler returns.
  ::raise(signal);
}

// Removes the temporary file if the process is ended by a signal while it is written; signals
// that are ignored or handled by the program are left alone.
class SignalGuard {
 public:
  explicit SignalGuard(const std::string& temporary) {
    if (temporary.size() >= armedPath.size()) return;
    std::memcpy(armedPath.data(), temporary.c_str(), temporary.size() + 1);
    armed.store(true, std::memory_order_release);
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i) {
      struct sigaction current {};
      if (::sigaction(CleanedSignals[i], nullptr, &current) != 0) continue;
      if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
      struct sigaction cleanup {};
      cleanup.sa_handler = RemovePartialAndEnd;
      sigemptyset(&cleanup.sa_mask);
      installed_[i] = ::sigaction(CleanedSignals[i], &cleanup, nullptr) == 0;
    }
  }
  ~SignalGuard() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i) {
      if (installed_[i]) ::sigaction(CleanedSignals[i], &standard, nullptr);
    }
    armed.store(false, std::memory_order_release);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  std::array<bool, CleanedSignals.size()> installed_{};
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

FileWriteError CannotWrite(const std::string& path, int error) {
  return {"cannot write '" + path + "': " + std::strerror(error), std::strerror(error)};
}

FileWriteError NotRegular(const std::string& path) {
  return {"'" + path + "' is not a regular file", "it is not a regular file"};
}

// The file to replace (a symbolic link's final target) and its state, if it exists.
struct Target {
  std::string Path;
  bool Exists = false;
  struct stat State {};
};

Target Resolve(const std::string& path) {
  Target target{path};
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return target;
    throw CannotWrite(path, errno);
  }
  if (S_ISLNK(link.st_mode)) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) throw NotRegular(path);  // a link to nothing, or a loop
    target.Path = real.get();
    if (::stat(target.Path.c_str(), &link) != 0) throw CannotWrite(path, errno);
  }
  if (!S_ISREG(link.st_mode)) throw NotRegular(path);
  target.Exists = true;
  target.State = link;
  return target;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of `target` whose writer has ended: a live writer holds a lock on
// its file, which the system releases however the writer ends.
void RemoveLeftovers(const std::string& target) {
  const std::string prefix = NameOf(target) + std::string(PartialMark);
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (folder == nullptr) return;
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + RandomPart.size() || name.substr(0, prefix.size()) != prefix)
      continue;
    const Descriptor file(
        ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat open {};
    struct stat named {};
    if (file.Get() < 0 || ::fstat(file.Get(), &open) != 0 || !S_ISREG(open.st_mode)) continue;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameInode(open, named)) {
      ::unlinkat(folderFd, entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

mode_t ProcessUmask() {
  // Read, not set and restored, so that no other thread ever creates a file under another mask.
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Umask:") {
      std::string value;
      status >> value;
      return static_cast<mode_t>(std::strtoul(value.c_str(), nullptr, 8));
    }
  }
  return 022;
}

// Creates the temporary file, locked for as long as it is open.
int CreateLocked(const std::string& target, std::string& temporary) {
  for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
    temporary = target + std::string(PartialMark) + std::string(RandomPart);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw CannotWrite(target, errno);
    struct stat open {};
    struct stat named {};
    // A cleaner may have taken it between its creation and the lock: then make another.
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &open) == 0 &&
        ::stat(temporary.c_str(), &named) == 0 && SameInode(open, named)) {
      return fd;
    }
    ::close(fd);
  }
  throw CannotWrite(target, EAGAIN);
}

// A file the writer may not write, or one a replacement would part from its other names.
void RefuseHarm(const std::string& path, const Target& target) {
  if (!target.Exists) return;
  if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
    throw CannotWrite(path, errno);
  }
  if (target.State.st_nlink > 1) {
    const std::string reason = "it has " + std::to_string(target.State.st_nlink) +
                               " hard links, which replacing it would part";
    throw FileWriteError("cannot write '" + path + "': " + reason, reason);
  }
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  const Target target = Resolve(path);
  RefuseHarm(path, target);
  const std::lock_guard<std::mutex> one(writing);
  RemoveLeftovers(target.Path);
  std::string temporary;
  const Descriptor file(CreateLocked(target.Path, temporary));
  const SignalGuard guard(temporary);
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return CannotWrite(path, error);
  };
  for (std::string_view rest = bytes; !rest.empty();) {
    const ssize_t written = ::write(file.Get(), rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw fail(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  mode_t mode = NewFileMode & ~ProcessUmask();
  if (target.Exists) {
    mode = target.State.st_mode & PermissionBits;
    // Only a privileged writer may give the file away; anyone else keeps it as theirs.
    if ((target.State.st_uid != ::geteuid() || target.State.st_gid != ::getegid()) &&
        ::fchown(file.Get(), target.State.st_uid, target.State.st_gid) != 0 && errno != EPERM) {
      throw fail(errno);
    }
  }
  if (::fchmod(file.Get(), mode) != 0 || ::fsync(file.Get()) != 0) throw fail(errno);
  // Renamed while still open and locked, so that no cleaner takes the finished file.
  if (::rename(temporary.c_str(), target.Path.c_str()) != 0) throw fail(errno);
}

void CheckReplaceable(const std::string& path) {
  RefuseHarm(path, Resolve(path));
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = ::stat(a.c_str(), &first) == 0;
  const bool secondExists = ::stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists) return SameInode(first, second);
  if (firstExists || secondExists) return false;
  std::error_code error;
  const std::filesystem::path x = std::filesystem::weakly_canonical(a, error);
  if (error) return a == b;
  const std::filesystem::path y = std::filesystem::weakly_canonical(b, error);
  if (error) return a == b;
  return x == y;
}

bool IsOpenFile(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && SameInode(named, open);
}

}  // namespace lw
