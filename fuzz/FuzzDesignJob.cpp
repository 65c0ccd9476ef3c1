// SPDX-License-Identifier: GPL-3.0-or-later
// A job file from the fuzzer's bytes, read as the companion and the window read one: its settings
// rows and, for a design job, its table section and the lift table's rows. A design job read is
// written back and read again to the same texts, and its settings and design are read as a run
// would read them. Every run ends so, or in a refusal naming the file, row, line or value.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Errors.h"
#include "engine/Outline.h"
#include "jobfile/JobFile.h"
#include "listing/ProgramSettings.h"

namespace {

// A fuzzing budget, not a limit of the tool: only tables this small are made into designs.
constexpr std::size_t DesignedLines = 200;

// A file in memory, named as the reader opens it.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("job", 0)) {}
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // Holds exactly `bytes`; false when it cannot.
  bool Hold(const char* bytes, std::size_t size) {
    if (fd_ < 0 || ::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    while (size > 0) {
      const ssize_t written = ::write(fd_, bytes, size);
      if (written <= 0) return false;
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  if (!file.Hold(reinterpret_cast<const char*>(data), size)) std::abort();
  try {
    const lw::JobFile job = lw::ReadJobFile(file.Path());
    const lw::LengthUnit unit =
        job.UnitsText ? lw::ReadUnits(*job.UnitsText) : lw::LengthUnit::Inch;
    const lw::ProgramSettings settings =
        lw::ReadSettings(job.StepText, job.WordText, job.RotationPlacesText, job.YPlacesText, unit);
    if (!job.Design) return 0;
    if (job.AnyStation || job.SkippedRows > 0) std::abort();  // no station rows in a design job
    // Written back as the companion emits it, the job reads again to the same texts.
    const lw::SettingsTexts texts{lw::StepText(settings.StepDegrees), lw::WordText(settings.Word),
                                  std::to_string(settings.RotationPlaces),
                                  std::to_string(settings.YPlaces),
                                  unit == lw::LengthUnit::Millimetre ? "mm" : ""};
    const std::string written =
        lw::DesignJobFileText(job.WheelDiameterText, job.ScaleDownFactorText, texts, *job.Design);
    if (!file.Hold(written.data(), written.size())) std::abort();
    const lw::JobFile again = lw::ReadJobFile(file.Path());
    if (again.Design != job.Design || again.WheelDiameterText != job.WheelDiameterText ||
        again.ScaleDownFactorText != job.ScaleDownFactorText) {
      std::abort();
    }
    if (job.Design->Lines.size() > DesignedLines) return 0;
    const lw::Design design = lw::ReadDesign(*job.Design, unit);
    if (design.Corners.empty()) std::abort();
  } catch (const lw::EngineError& refusal) {
    if (std::strlen(refusal.what()) == 0) std::abort();
  } catch (const lw::JobFileError& refusal) {
    if (std::strlen(refusal.what()) == 0) std::abort();
  }
  return 0;
}
