// SPDX-License-Identifier: GPL-3.0-or-later
// Files out: only a regular file is replaced, only once complete, with its permissions, and no
// temporary file outlives its writer.
#include "jobfile/ReplaceFile.h"
#include "tests/TestPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace lw {
namespace {

namespace fs = std::filesystem;

fs::path TestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(lw::test::TestDir()) / info->test_suite_name() / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Held(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The temporary files beside the targets in `dir`.
int Partials(const fs::path& dir) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    count += entry.path().filename().string().find(PartialMark) != std::string::npos ? 1 : 0;
  }
  return count;
}

std::string Refusal(const fs::path& path) {
  try {
    ReplaceFile(path.string(), "new\n");
  } catch (const FileWriteError& error) {
    return error.what();
  }
  return "";
}

TEST(ReplaceFile, RefusesWhatIsNotARegularFileAndTouchesNothing) {
  const fs::path dir = TestDir();
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  fs::create_symlink(dir / "missing", dir / "link-to-nothing");
  fs::create_symlink(dir / "folder", dir / "link-to-folder");
  const bool device = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (device) fs::create_symlink(dir / "null", dir / "link-to-device");
  struct Case {
    const char* name;
  };
  const Case cases[] = {{"fifo"},           {"folder"}, {"link-to-fifo"},  {"link-to-nothing"},
                        {"link-to-folder"}, {"null"},   {"link-to-device"}};
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    if (!fs::exists(fs::symlink_status(path))) continue;  // no device node without root
    const auto before = fs::symlink_status(path).type();
    EXPECT_EQ(Refusal(path), "'" + path.string() + "' is not a regular file") << c.name;
    EXPECT_EQ(fs::symlink_status(path).type(), before) << c.name;
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_EQ(Partials(dir), 0);
  if (!device) GTEST_SKIP() << "no device node: mknod needs root";
}

TEST(ReplaceFile, KeepsPermissionsAndWritesThroughALink) {
  const fs::path dir = TestDir();
  Write(dir / "private.ngc", "old\n");
  fs::permissions(dir / "private.ngc", fs::perms::owner_read | fs::perms::owner_write);
  ReplaceFile((dir / "private.ngc").string(), "new\n");
  EXPECT_EQ(Held(dir / "private.ngc"), "new\n");
  EXPECT_EQ(fs::status(dir / "private.ngc").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  Write(dir / "target.ngc", "old\n");
  fs::permissions(dir / "target.ngc", fs::perms::owner_all | fs::perms::group_read);
  fs::create_directory(dir / "links");
  fs::create_symlink("../target.ngc", dir / "links" / "link.ngc");
  ReplaceFile((dir / "links" / "link.ngc").string(), "through\n");
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "link.ngc"));
  EXPECT_EQ(Held(dir / "target.ngc"), "through\n");
  EXPECT_EQ(fs::status(dir / "target.ngc").permissions(),
            fs::perms::owner_all | fs::perms::group_read);

  // A new file: 0666 less the umask.
  const mode_t mask = ::umask(027);
  ReplaceFile((dir / "new.ngc").string(), "made\n");
  ::umask(mask);
  EXPECT_EQ(fs::status(dir / "new.ngc").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Partials(dir), 0);
  EXPECT_EQ(Partials(dir / "links"), 0);
}

// A writer in a child process, ended by `signal` while its temporary file is being written.
// Returns false when the write finished before the signal could arrive.
bool EndWriterBySignal(const fs::path& target, int signal) {
  constexpr std::size_t Bytes = std::size_t{256} << 20;
  const pid_t child = ::fork();
  if (child == 0) {
    // Untouched anonymous pages: a large write at no cost in memory.
    void* zeros = ::mmap(nullptr, Bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    try {
      ReplaceFile(target.string(), {static_cast<const char*>(zeros), Bytes});
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  // Once the temporary file has content, the writer is past its set-up.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool sent = false;
  while (!sent && std::chrono::steady_clock::now() < end) {
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
      std::error_code error;
      if (entry.path().filename().string().find(PartialMark) != std::string::npos &&
          fs::file_size(entry.path(), error) > 0 && !error) {
        ::kill(child, signal);
        sent = true;
        break;
      }
    }
    if (::waitpid(child, nullptr, WNOHANG) == child) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return sent && WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// A file with other hard links is refused rather than parted from them; the window's saves and
// the companion's outputs both come through here.
TEST(ReplaceFile, RefusesAFileWithOtherHardLinksAndKnowsOneFileByAnyName) {
  const fs::path dir = TestDir();
  std::ofstream(dir / "first.ngc") << "kept\n";
  fs::create_hard_link(dir / "first.ngc", dir / "second.ngc");
  fs::create_symlink("first.ngc", dir / "link.ngc");
  for (const char* name : {"first.ngc", "second.ngc", "link.ngc"}) {
    try {
      ReplaceFile((dir / name).string(), "new\n");
      ADD_FAILURE() << name << " replaced";
    } catch (const FileWriteError& error) {
      EXPECT_EQ(error.Reason(), "it has 2 hard links, which replacing it would part") << name;
    }
    EXPECT_THROW(CheckReplaceable((dir / name).string()), FileWriteError) << name;
  }
  EXPECT_EQ(Held(dir / "second.ngc"), "kept\n");
  EXPECT_EQ(fs::hard_link_count(dir / "first.ngc"), 2u);
  // One file by its names, a link and a path through the folder; a new file by its path.
  const std::string first = (dir / "first.ngc").string();
  EXPECT_TRUE(SameFile(first, (dir / "second.ngc").string()));
  EXPECT_TRUE(SameFile(first, (dir / "link.ngc").string()));
  EXPECT_TRUE(SameFile((dir / "new.ngc").string(), (dir / "." / "new.ngc").string()));
  EXPECT_FALSE(SameFile(first, (dir / "new.ngc").string()));
  EXPECT_NO_THROW(CheckReplaceable((dir / "new.ngc").string()));
  EXPECT_FALSE(fs::exists(dir / "new.ngc"));
}

TEST(ReplaceFile, LeavesNoTemporaryFileBehindASignal) {
  const fs::path dir = TestDir();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Write(dir / "out.ngc", "old\n");
    ASSERT_TRUE(EndWriterBySignal(dir / "out.ngc", signal)) << signal;
    EXPECT_EQ(Held(dir / "out.ngc"), "old\n") << signal;
    EXPECT_EQ(Partials(dir), 0) << signal;
  }
}

TEST(ReplaceFile, TheNextWriteRemovesWhatAKilledWriterLeft) {
  const fs::path dir = TestDir();
  Write(dir / "out.ngc", "old\n");
  ASSERT_TRUE(EndWriterBySignal(dir / "out.ngc", SIGKILL));
  EXPECT_EQ(Held(dir / "out.ngc"), "old\n");
  EXPECT_EQ(Partials(dir), 1);
  // A live writer's file (locked) and another target's stay.
  const fs::path live = dir / ("out.ngc" + std::string(PartialMark) + "abcdef");
  const fs::path other = dir / ("other.ngc" + std::string(PartialMark) + "abcdef");
  Write(live, "half");
  Write(other, "half");
  const int fd = ::open(live.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ReplaceFile((dir / "out.ngc").string(), "new\n");
  ::close(fd);
  EXPECT_EQ(Held(dir / "out.ngc"), "new\n");
  EXPECT_EQ(Partials(dir), 2);
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
}  // namespace lw
