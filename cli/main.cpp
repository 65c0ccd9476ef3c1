// lobewright-cli: the grinder or spreadsheet listing of a job file, on standard output.
#include <clocale>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Errors.h"
#include "Job.h"
#include "NumberText.h"
#include "PastedRows.h"
#include "Stations.h"

namespace {

constexpr int ExitInvalidJob = 1;
constexpr int ExitFailure = 2;
constexpr int ExitUsage = 64;

constexpr std::string_view Usage =
    "Usage: lobewright-cli --wheel TEXT --scale TEXT [--format grinder|spreadsheet] [--crlf] "
    "[FILE]\n"
    "\n"
    "Writes the cam grinder listing of a job to standard output.\n"
    "FILE (standard input when absent or \"-\") holds rows of an angle in degrees, a tab and\n"
    "the cam's radius in inches at that angle; rows naming no station are ignored, later rows\n"
    "win. --wheel is the grinding wheel diameter (4 to 6 inches), --scale the scale-down factor\n"
    "every distance is divided by.\n"
    "\n"
    "  --format grinder       \"Z... Y...\" lines for the grinder (the default)\n"
    "  --format spreadsheet   the same with a tab between the words\n"
    "  --crlf                 end lines with CR LF instead of LF\n"
    "\n"
    "Exit status: 0 done, 1 the job is refused (invalid, or too large to grind), 2 any other\n"
    "failure.\n";

struct Options {
  std::string Wheel;
  std::string Scale;
  bool Spreadsheet = false;
  bool Crlf = false;
  std::string File = "-";
};

struct UsageError {
  std::string Message;
};

Options ReadOptions(const std::vector<std::string>& args) {
  Options options;
  bool wheel = false;
  bool scale = false;
  bool file = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    if (arg == "--wheel") {
      options.Wheel = value();
      wheel = true;
    } else if (arg == "--scale") {
      options.Scale = value();
      scale = true;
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
  if (!wheel || !scale) throw UsageError{"--wheel and --scale are required"};
  return options;
}

std::string ReadAll(const std::string& path) {
  if (path == "-") {
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) throw lw::EngineError("cannot read the job file '" + path + "'");
  return text.str();
}

// The distance texts the rows name, as "Load Distances" fills the station fields.
std::array<std::string, lw::StationCount> LoadDistances(std::string_view pasted) {
  lw::DistanceLoader loader;
  loader.AddText(pasted);
  if (loader.Failure()) std::rethrow_exception(loader.Failure());
  std::array<std::string, lw::StationCount> distances;
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    distances[k] = loader.Texts()[k].value_or("");
  }
  return distances;
}

int Run(const Options& options) {
  lw::CamJob job;
  job.WheelDiameterText = options.Wheel;
  job.ScaleDownFactorText = options.Scale;
  job.DistanceTexts = LoadDistances(ReadAll(options.File));
  const lw::JobListings listings = lw::RunJob(job);
  const auto& lines = options.Spreadsheet ? listings.Spreadsheet : listings.Grinder;
  std::string text;
  for (const std::string& line : lines) text += line + (options.Crlf ? "\r\n" : "\n");
  std::cout << text << std::flush;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  lw::SetDecimalSeparator(lw::SeparatorFromSetting(std::localeconv()->decimal_point));
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return 0;
    }
  }
  try {
    return Run(ReadOptions(args));
  } catch (const lw::EJobRefused& refusal) {
    std::cerr << "Error: " << refusal.what() << '\n';
    return ExitInvalidJob;
  } catch (const UsageError& error) {
    std::cerr << "lobewright-cli: " << error.Message << "\n\n" << Usage;
    return ExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "Error: " << error.what() << '\n';
    return ExitFailure;
  }
}
