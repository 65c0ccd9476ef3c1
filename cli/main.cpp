// lobewright-cli: the grinder or spreadsheet listing of a job file, on standard output.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Errors.h"
#include "Job.h"
#include "JobFile.h"
#include "NumberText.h"
#include "Stations.h"

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitFailure = 2;
constexpr int ExitUsage = 64;

constexpr std::string_view Usage =
    "Usage: lobewright-cli [--wheel TEXT] [--scale TEXT] [--format grinder|spreadsheet] [--crlf]\n"
    "                      [FILE]\n"
    "\n"
    "Writes the cam grinder listing of a job to standard output.\n"
    "FILE (standard input when absent or \"-\") holds rows of an angle in degrees, a tab and\n"
    "the cam's radius in inches at that angle; rows naming no station are ignored, later rows\n"
    "win. It may also hold the rows \"Wheel diameter<TAB>TEXT\" and \"Scale down "
    "factor<TAB>TEXT\".\n"
    "UTF-8 (with or without its mark) and UTF-16 with its mark are read; lines end at LF, CR LF\n"
    "or CR. Numbers are read with the decimal separator of the locale.\n"
    "\n"
    "  --wheel TEXT           the grinding wheel diameter, 4 to 6 inches (wins over the file's "
    "row)\n"
    "  --scale TEXT           the scale-down factor every distance is divided by (likewise)\n"
    "  --format grinder       \"Z... Y...\" lines for the grinder (the default)\n"
    "  --format spreadsheet   the same with a tab between the words\n"
    "  --crlf                 end lines with CR LF instead of LF\n"
    "\n"
    "Exit status:\n"
    "  0   the listing was written\n"
    "  1   the job is refused: a value is missing, out of range, not a number or negative, the\n"
    "      outline is too large to grind, or the wheel cannot reach it (message on stderr)\n"
    "  2   any other failure: the job file cannot be read, is larger than 64 MiB or is not\n"
    "      text; a number beyond the double range; the listing cannot be written\n"
    "  64  the command line is wrong\n";

struct Options {
  std::optional<std::string> Wheel;
  std::optional<std::string> Scale;
  bool Spreadsheet = false;
  bool Crlf = false;
  std::string File = "-";
};

struct UsageError {
  std::string Message;
};

// A failure of the companion's own: the output could not be written.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options ReadOptions(const std::vector<std::string>& args) {
  Options options;
  bool file = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    if (arg == "--wheel") {
      options.Wheel = value();
    } else if (arg == "--scale") {
      options.Scale = value();
    } else if (arg == "--format") {
      const std::string& format = value();
      if (format != "grinder" && format != "spreadsheet") {
        throw UsageError{"--format takes grinder or spreadsheet, not '" + format + "'"};
      }
      options.Spreadsheet = format == "spreadsheet";
    } else if (arg == "--crlf") {
      options.Crlf = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      throw UsageError{"unknown option " + arg};
    } else if (!file) {
      options.File = arg;
      file = true;
    } else {
      throw UsageError{"more than one FILE given"};
    }
  }
  return options;
}

// Writes all of `text` to standard output, or says why it could not.
void WriteOut(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw OutputError(std::string("cannot write the listing: ") + std::strerror(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

lw::CamJob JobOf(const Options& options) {
  const lw::JobFile file = lw::ReadJobFile(options.File);
  lw::CamJob job;
  const std::optional<std::string> wheel = options.Wheel ? options.Wheel : file.WheelDiameterText;
  const std::optional<std::string> scale = options.Scale ? options.Scale : file.ScaleDownFactorText;
  if (!wheel) throw UsageError{"--wheel is needed: the job file has no wheel diameter row"};
  if (!scale) throw UsageError{"--scale is needed: the job file has no scale down factor row"};
  job.WheelDiameterText = *wheel;
  job.ScaleDownFactorText = *scale;
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    job.DistanceTexts[k] = file.DistanceTexts[k].value_or("");
  }
  return job;
}

int Run(const Options& options) {
  const lw::JobListings listings = lw::RunJob(JobOf(options));
  const auto& lines = options.Spreadsheet ? listings.Spreadsheet : listings.Grinder;
  std::string text;
  for (const std::string& line : lines) text += line + (options.Crlf ? "\r\n" : "\n");
  WriteOut(text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  lw::SetDecimalSeparator(lw::SeparatorFromSetting(std::localeconv()->decimal_point));
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    for (const std::string& arg : args) {
      if (arg == "--help" || arg == "-h") {
        WriteOut(Usage);
        return 0;
      }
    }
    return Run(ReadOptions(args));
  } catch (const lw::EJobRefused& refusal) {
    std::cerr << "Error: " << refusal.what() << '\n';
    return ExitRefused;
  } catch (const UsageError& error) {
    std::cerr << "lobewright-cli: " << error.Message << "\n\n" << Usage;
    return ExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "Error: " << error.what() << '\n';
    return ExitFailure;
  }
}
