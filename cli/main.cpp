// SPDX-License-Identifier: GPL-3.0-or-later
// lobewright-cli: the grinder or spreadsheet listing of a job file, on standard output.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "engine/Errors.h"
#include "engine/Kinematics.h"
#include "engine/LiftTable.h"
#include "engine/Measured.h"
#include "engine/NumberText.h"
#include "engine/Outline.h"
#include "engine/Stations.h"
#include "engine/Units.h"
#include "exchange/CamDrawing.h"
#include "exchange/Dxf.h"
#include "exchange/JobSheet.h"
#include "exchange/JobSheetPdf.h"
#include "jobfile/JobFile.h"
#include "jobfile/Measurement.h"
#include "jobfile/ReplaceFile.h"
#include "listing/Camshaft.h"
#include "listing/Job.h"
#include "listing/Listings.h"
#include "listing/Program.h"
#include "listing/ProgramLimits.h"
#include "listing/ProgramSettings.h"
#include "listing/ReportJson.h"
#include "listing/WheelLife.h"
#include "listing/Words.h"

namespace {

using cli::Options;
using cli::UsageError;

constexpr int ExitRefused = 1;
constexpr int ExitFailure = 2;
constexpr int ExitOutOfTolerance = 3;
constexpr int ExitUsage = 64;

// A failure of the companion's own: the output could not be written.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

// The job file of the options, or one made of the lift table they name (its warnings on
// standard error).
lw::JobFile JobFileOf(const Options& options) {
  if (!options.Lift) {
    lw::JobFile job = lw::ReadJobFile(options.File);
    // Not an error (the job may be complete without them), but never silent: a lift table read
    // as a job file fills the stations with lifts.
    if (job.SkippedRows > 0) {
      std::cerr << "Note: "
                << lw::SkippedRowsNote(job.SkippedRows, job.LooksLikeOtherAngles, options.File,
                                       "a follower's lift table is read with --lift FILE --base R "
                                       "--follower KIND.")
                << '\n';
    }
    return job;
  }
  const lw::LiftTable table = lw::ReadLiftTableFile(*options.Lift);
  const lw::Follower follower = lw::ReadFollower(*options.Follower);
  const double base = lw::ReadLiftValue(*options.Base, "base circle radius", false);
  const double shift = options.Shift ? lw::ReadLiftValue(*options.Shift, "shift", true) : 0;
  const lw::LiftConversion conversion =
      lw::StationRadii(table, follower, base, shift, lw::FollowTolerance,
                       options.Units.value_or(lw::LengthUnit::Inch));
  for (const std::string& warning : conversion.Warnings)
    std::cerr << "Warning: " << warning << '\n';
  lw::JobFile job;
  for (std::size_t k = 0; k < lw::StationCount; ++k)
    job.DistanceTexts[k] = conversion.DistanceTexts[k];
  job.AnyStation = true;
  return job;
}

lw::CamJob JobOf(const Options& options, const lw::JobFile& file, lw::LengthUnit unit) {
  lw::CamJob job;
  job.Unit = unit;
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

// Writes `text` where the options say: the output file, or standard output.
void Deliver(const Options& options, const std::string& text) {
  if (options.Output) {
    lw::ReplaceFile(*options.Output, text);
  } else {
    WriteOut(text);
  }
}

// What a request grinds (a station job, or a design) with the texts of its wheel, factor and
// program settings, the options winning over the job file's rows.
struct Request {
  lw::JobFile File;  // the job file read, or the one made of a lift table's 82 stations
  std::optional<lw::DesignTexts> Design;
  std::optional<std::string> Wheel;
  std::optional<std::string> Scale;
  lw::LengthUnit Unit = lw::LengthUnit::Inch;  // --units, else the job file's row
  lw::ProgramSettings Settings;
  std::optional<lw::CorrectionTexts> Correction;  // a corrected design job's, as written
};

Request RequestOf(const Options& options) {
  Request request;
  std::optional<lw::JobFile> file;  // the rows a job file gave
  if (options.Radii) {
    request.Design = lw::DesignTexts{};
    request.Design->Lines = lw::ReadTableLines(*options.Radii, lw::DesignKind::RadiusTable);
  } else if (options.Lift && (options.DesignOutline || options.Smooth)) {
    request.Design = lw::DesignTexts{lw::DesignKind::LiftTable,
                                     lw::ReadTableLines(*options.Lift, lw::DesignKind::LiftTable),
                                     *options.Follower, *options.Base, options.Shift.value_or("0")};
  } else if (!options.Lift) {
    file = JobFileOf(options);
    request.File = *file;
    request.Design = file->Design;
    request.Correction = file->Correction;
  } else {
    request.File = JobFileOf(options);
  }
  request.Wheel = options.Wheel ? options.Wheel : file ? file->WheelDiameterText : std::nullopt;
  request.Scale = options.Scale ? options.Scale : file ? file->ScaleDownFactorText : std::nullopt;
  if (options.Units) {
    request.Unit = *options.Units;
  } else if (file && file->UnitsText) {
    request.Unit = lw::ReadUnits(*file->UnitsText);
  }
  auto either = [&file](const std::optional<std::string>& option,
                        std::optional<std::string> lw::JobFile::*row) {
    return option ? option : file ? (*file).*row : std::nullopt;
  };
  request.Settings = lw::ReadSettings(
      either(options.Step, &lw::JobFile::StepText), either(options.Axis, &lw::JobFile::WordText),
      either(options.RotationPlaces, &lw::JobFile::RotationPlacesText),
      either(options.YPlaces, &lw::JobFile::YPlacesText), request.Unit);
  return request;
}

// The correction a corrected design job holds, or none.
lw::Correction CorrectionOf(const Request& request) {
  if (!request.Correction || !request.Design) return {};
  return lw::ReadCorrection(request.Correction->Lines, request.Correction->Count,
                            lw::DesignRowsOf(*request.Design));
}

// The request of the job the options give, checked at `tolerance` (inches; without one at the
// --fit tolerance, or the default), fitted when --fit asks.
lw::Request GrindRequest(const Options& options, const Request& request,
                         std::optional<double> tolerance) {
  lw::Request grind;
  if (!request.Design) {
    lw::CamJob job = JobOf(options, request.File, request.Unit);
    grind.Source = std::move(job.DistanceTexts);
    grind.WheelText = std::move(job.WheelDiameterText);
    grind.FactorText = std::move(job.ScaleDownFactorText);
  } else {
    if (!request.Wheel) throw UsageError{"--wheel is needed: the job has no wheel diameter row"};
    if (!request.Scale) throw UsageError{"--scale is needed: the job has no scale down factor row"};
    grind.Source = *request.Design;
    grind.WheelText = *request.Wheel;
    grind.FactorText = *request.Scale;
  }
  grind.Settings = request.Settings;
  if (request.Correction) grind.Corrected = CorrectionOf(request);
  if (options.Fit) {
    grind.FitTolerance = lw::ToInches(cli::FitToleranceOf(options, request.Unit), request.Unit);
  }
  grind.Tolerance = tolerance.value_or(grind.FitTolerance.value_or(lw::DefaultTolerance));
  grind.WithoutRipple = options.NoChordRipple;
  grind.Separator = lw::DecimalSeparator();
  return grind;
}

// The request run, a fit's choice told on standard error.
lw::RequestResult Grind(const lw::Request& grind) {
  lw::RequestResult made = lw::Run(grind);
  if (made.Fitted) std::cerr << "Note: " << lw::FitNote(*made.Fitted) << '\n';
  return made;
}

std::string WithLineEnds(const Options& options, std::string text) {
  if (!options.Crlf) return text;
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// The listing as the options ask for it: as it is, as a program, or the program's turn figures;
// `contacts` are where the wheel touched the cam at each step, in the cam's frame.
std::string ListingOf(const Options& options, const std::vector<std::string>& lines,
                      const std::vector<lw::ProfilePoint>& contacts, lw::LengthUnit unit,
                      int rippleFree = 0) {
  lw::ProgramOptions program = cli::ProgramOptionsIn(options, unit);
  program.RippleFreeIntervals = rippleFree;
  if (program.Timing == lw::TimingKind::SurfaceSpeed) {
    program.ContactPath = lw::ContactPaths(lw::ReadListingBlocks(lines), contacts, unit);
  }
  if (options.Limits || (options.Program && lw::StatesTiming(program))) {
    // A turn asked faster than the controller's planner will run it is said, never silent: the
    // program's own Note goes to standard error too.
    const lw::TurnTiming timing = lw::ProgramTiming(lines, program);
    if (!timing.Note.empty()) std::cerr << "Note: " << timing.Note << '\n';
    if (options.Limits) return lw::LimitsJson(timing, unit) + "\n";
  }
  return WithLineEnds(options,
                      options.Program ? lw::Rs274Program(lines, program) : lw::ListingText(lines));
}

// What the follower of a lift-table design sees on the program's cam; the rows also as CSV to
// the file --kinematics-csv names.
lw::KinematicsReport KinematicsOf(const Options& options, const lw::DesignTexts& texts,
                                  const lw::RequestResult& made, lw::LengthUnit unit) {
  lw::KinematicsReport report =
      lw::DesignKinematics(texts, made.Drawn.CheckPoints, made.Check, made.Values.ScaleDownFactor,
                           options.RpmValue, unit);
  if (!report.Note.empty()) std::cerr << "Note: " << report.Note << '\n';
  if (options.KinematicsCsv) lw::ReplaceFile(*options.KinematicsCsv, lw::KinematicsCsv(report));
  return report;
}

// The exit status of a check: with --strict, a point out of tolerance or never ground fails it.
int StrictStatus(const Options& options, const lw::CheckReport& report) {
  const bool failed = report.OutOfTolerance > 0 || report.NeverGround > 0;
  return options.Strict && failed ? ExitOutOfTolerance : 0;
}

// Refuses, before anything is read or written, outputs that would destroy an input or each
// other, and outputs ReplaceFile would refuse.
void CheckOutputs(const Options& options) {
  std::vector<std::pair<std::string, std::string>> outputs;  // the option, the path
  if (options.Output) outputs.emplace_back("--output", *options.Output);
  if (options.KinematicsCsv) outputs.emplace_back("--kinematics-csv", *options.KinematicsCsv);
  std::vector<std::pair<std::string, std::string>> inputs;  // what it is, the path
  if (options.Measured) inputs.emplace_back("the measured table", *options.Measured);
  if (options.Correct) inputs.emplace_back("the measured table", *options.Correct);
  if (options.Camshaft) inputs.emplace_back("the shaft file", *options.Camshaft);
  if (options.Radii) {
    inputs.emplace_back("the radius table", *options.Radii);
  } else if (options.Lift) {
    inputs.emplace_back("the lift table", *options.Lift);
  } else {
    inputs.emplace_back("the job file", options.File);
  }
  for (const auto& [option, path] : outputs) {
    for (const auto& [what, input] : inputs) {
      const bool same =
          input == "-" ? lw::IsOpenFile(path, STDIN_FILENO) : lw::SameFile(path, input);
      if (same) {
        std::string message = option;
        message += " '";
        message += path;
        message += "' is ";
        message += what;
        message += " it reads";
        if (input == "-") message += " (standard input)";
        message += "; writing it would destroy that input";
        throw OutputError(message);
      }
    }
  }
  if (outputs.size() == 2 && lw::SameFile(outputs[0].second, outputs[1].second)) {
    throw OutputError("--output '" + outputs[0].second + "' and --kinematics-csv '" +
                      outputs[1].second + "' are one file; each needs its own");
  }
  for (const auto& output : outputs) lw::CheckReplaceable(output.second);
}

// What the job came from, for the sheet: the job file's, the radius table's or the lift table's
// name without its folder.
std::string JobName(const Options& options) {
  const std::string& path = options.Radii  ? *options.Radii
                            : options.Lift ? *options.Lift
                                           : options.File;
  if (path == "-") return "standard input";
  return std::filesystem::path(path).filename().string();
}

// Refuses an output that is one of the run's inputs, or both outputs the same file.
void RefuseInputAsOutput(const Options& options) {
  std::vector<std::pair<std::string, std::string>> inputs;
  if (options.Radii) inputs.emplace_back("--radii", *options.Radii);
  if (options.Lift) inputs.emplace_back("--lift", *options.Lift);
  if (!options.Radii && !options.Lift && options.File != "-")
    inputs.emplace_back("FILE", options.File);
  if (options.Dxf && options.Sheet) inputs.emplace_back("--dxf", *options.Dxf);
  for (const auto& [option, out] :
       {std::pair{"--dxf", options.Dxf}, std::pair{"--sheet", options.Sheet}}) {
    if (!out) continue;
    for (const auto& [name, in] : inputs) {
      // The same file, or (one not yet written) the same name.
      std::error_code error;
      const bool same = std::filesystem::equivalent(*out, in, error) ||
                        std::filesystem::weakly_canonical(*out, error) ==
                            std::filesystem::weakly_canonical(in, error);
      if (name != option && same) {
        throw UsageError{std::string(option) + " '" + *out + "' is the file of " + name +
                         ": nothing was written"};
      }
    }
  }
}

// --dxf and --sheet: the program the same command writes without them, its check (at
// --tolerance) and the outlines, written to those files only once both are complete.
int Export(const Options& options, const Request& request, double tolerance) {
  RefuseInputAsOutput(options);
  const lw::LengthUnit unit = request.Unit;
  const lw::RequestResult made = Grind(GrindRequest(options, request, tolerance));
  lw::ProgramSettings settings = made.Settings;
  settings.Unit = unit;
  const lw::CamOutlines outlines =
      lw::CamOutlinesOf(made.Profile, made.Drawn.Corners, made.Values.ScaleDownFactor, made.Check,
                        made.Grinder, made.MaxContactHeight, unit);
  std::string dxf;
  std::string pdf;
  if (options.Dxf) dxf = lw::DxfText(outlines);
  if (options.Sheet) {
    lw::JobSheet sheet;
    sheet.Name = JobName(options);
    sheet.Date = lw::TodayText();
    sheet.WheelText = request.Wheel.value_or("");
    sheet.FactorText = request.Scale.value_or("");
    sheet.WheelRadius = made.Values.WheelRadius;
    sheet.Design = request.Design;
    sheet.Settings = settings;
    sheet.Check = made.Check;
    sheet.Verdict = lw::VerdictLine(made.Check, unit);
    sheet.Outlines = outlines;
    if (request.Design && request.Design->Kind == lw::DesignKind::LiftTable) {
      sheet.Kinematics = lw::DesignKinematics(*request.Design, made.Drawn.CheckPoints, made.Check,
                                              made.Values.ScaleDownFactor, std::nullopt, unit);
    }
    sheet.ProgramKind = options.Program       ? "RS-274 program"
                        : options.Spreadsheet ? "spreadsheet listing"
                                              : "grinder listing";
    sheet.Program = ListingOf(options, options.Spreadsheet ? made.Spreadsheet : made.Grinder,
                              made.Contacts, unit, made.RippleFreeIntervals);
    pdf = lw::JobSheetPdf(sheet, options.Paper.value_or(lw::Paper::A4));
  }
  if (options.Dxf) lw::ReplaceFile(*options.Dxf, dxf);
  if (options.Sheet) lw::ReplaceFile(*options.Sheet, pdf);
  return 0;
}

// The rows of the emitted job's settings.
lw::SettingsTexts SettingsTextsOf(const lw::ProgramSettings& settings, lw::LengthUnit unit) {
  const bool metric = unit == lw::LengthUnit::Millimetre;
  return {lw::StepText(settings.StepDegrees), lw::WordText(settings.Word),
          lw::WholeToText(settings.RotationPlaces), lw::WholeToText(settings.YPlaces),
          metric ? std::string(lw::UnitName(unit)) : std::string()};
}

// The settings an emitted design job holds: the fit's choice (of the design less any
// correction), or the request's with its rotation word checked.
lw::ProgramSettings EmittedSettings(const Options& options, const Request& request) {
  if (options.Fit) return Grind(GrindRequest(options, request, std::nullopt)).Settings;
  lw::CheckRotationPlaces(request.Settings);
  return request.Settings;
}

// --measured: the measurement as JSON. --correct: the job corrected by it, as its program or
// (--emit-job) as a job file.
int Measure(const Options& options, Request request) {
  if (!request.Design) {
    throw lw::EJobRefused(
        std::string(options.Measured ? "--measured" : "--correct") +
        " needs a design job: a job file holding a lift or radius table, --lift with --outline "
        "design, or --radii");
  }
  const lw::LengthUnit unit = request.Unit;
  const lw::MeasuredReport report = lw::MeasureFile(
      options.Measured ? *options.Measured : *options.Correct, *request.Design, unit);
  if (options.Measured) {
    Deliver(options, lw::MeasuredJson(report) + "\n");
    return 0;
  }
  lw::CorrectedJob corrected =
      lw::CorrectJob(*request.Design, request.Correction, report, options.GainValue.value_or(1));
  std::cerr << "Note: " << corrected.Note << '\n';
  request.Correction = std::move(corrected.Texts);
  if (options.EmitJob) {
    Deliver(options, lw::DesignJobFileText(request.Wheel, request.Scale,
                                           SettingsTextsOf(EmittedSettings(options, request), unit),
                                           *request.Design, request.Correction));
    return 0;
  }
  const lw::RequestResult made = Grind(GrindRequest(options, request, std::nullopt));
  Deliver(options, ListingOf(options, options.Spreadsheet ? made.Spreadsheet : made.Grinder,
                             made.Contacts, unit, made.RippleFreeIntervals));
  return 0;
}

// --smooth: the --lift or --radii table smoothed within the tolerance, in increasing angle; with
// --emit-job the design job of it.
int Smooth(const Options& options, Request request) {
  const lw::LengthUnit unit = request.Unit;
  const double tolerance = cli::SmoothToleranceOf(options, unit);
  const lw::DesignRows rows = lw::DesignRowsOf(*request.Design);
  const lw::SmoothedTable smooth =
      lw::SmoothWithin(rows.Angles, rows.Values, tolerance, lw::SmoothedPlaces);
  std::vector<std::string> lines;
  std::string table;
  for (std::size_t k = 0; k < rows.Angles.size(); ++k) {
    lines.push_back(lw::FormatTrimmed(rows.Angles[k], 6) + '\t' +
                    lw::FormatFixed(smooth.Values[k], lw::SmoothedPlaces));
    table += lines.back() + '\n';
  }
  std::cerr << "Note: " << lw::SmoothNote(smooth, tolerance, unit) << '\n';
  if (!options.EmitJob) {
    Deliver(options, table);
    return 0;
  }
  request.Design->Lines = std::move(lines);
  Deliver(options, lw::DesignJobFileText(request.Wheel, request.Scale,
                                         SettingsTextsOf(EmittedSettings(options, request), unit),
                                         *request.Design));
  return 0;
}

// --wheel-range: the bands of the wheel's whole life, as JSON (--wheel-bands) or as one program
// that chooses its band from the tool table; each band's program the one --wheel with its
// diameter writes.
int WheelLife(const Options& options, Request request) {
  const lw::LengthUnit unit = request.Unit;
  const lw::WheelRangeReading reading =
      lw::ReadWheelRange("--wheel-range", *options.WheelRange, unit);
  if (!reading.Range) throw UsageError{reading.Message};
  const auto diameterText = [](const std::string& printed) {
    std::string text = printed;
    std::replace(text.begin(), text.end(), '.', lw::DecimalSeparator());
    return text;
  };
  // The job's own wheel is not used: every band's program is made at its own diameter.
  const std::string newWheel =
      diameterText(lw::FormatFixedPoint(reading.Range->New, lw::WheelLifePlaces(unit)));
  request.Wheel = newWheel;
  request.File.WheelDiameterText = newWheel;
  const double tolerance = options.ToleranceValue ? lw::ToInches(*options.ToleranceValue, unit)
                           : options.Fit ? lw::ToInches(cli::FitToleranceOf(options, unit), unit)
                                         : lw::DefaultTolerance;
  const lw::Request grind = GrindRequest(options, request, tolerance);
  const std::vector<lw::WheelBand> bands =
      lw::FindWheelBands(grind, *reading.Range, "--wheel-range");
  if (options.WheelBands) {
    Deliver(options, lw::WheelBandsJson(bands, unit) + "\n");
    return 0;
  }
  Options single = options;
  single.Program = true;
  single.Crlf = false;  // the whole program's lines end as asked, once
  std::vector<std::string> programs;
  for (const lw::WheelBand& band : bands) {
    lw::Request at = grind;
    at.WheelText = diameterText(band.Diameter);
    at.Checked = false;
    const lw::RequestResult made = lw::Run(at);
    programs.push_back(ListingOf(single, made.Grinder, made.Contacts, unit));
  }
  Deliver(options, WithLineEnds(options, lw::WheelLifeProgram(bands, programs, unit)));
  return 0;
}

// The lines of the shaft file, decoded as job files are.
std::vector<std::string> ShaftLines(const std::string& path) {
  std::vector<std::string> lines;
  lw::ReadJobLines(
      path, [&lines](std::string_view line) { lines.emplace_back(line); }, "shaft file");
  return lines;
}

// --camshaft: one program for every lobe of the shaft (or, with --phasing, the lobes as it grinds
// them, read back from it), each distinct job's turn made once as its own job file and the
// options make it.
int Camshaft(const Options& options) {
  const std::string& path = *options.Camshaft;
  const lw::Shaft shaft = lw::ReadShaft(ShaftLines(path), path);
  const auto requestOf = [&](std::size_t j) {
    if (options.Output && lw::SameFile(*options.Output, shaft.Jobs[j])) {
      throw OutputError("--output '" + *options.Output + "' is the job file of " +
                        lw::ShaftJobName(path, shaft, j) + "; writing it would destroy that input");
    }
    Options one = options;
    one.File = shaft.Jobs[j];
    try {
      const Request request = RequestOf(one);
      if (request.Design) {
        for (const std::string& warning : lw::DesignWarnings(*request.Design, request.Unit))
          std::cerr << "Warning: " << lw::ShaftJobName(path, shaft, j) << ": " << warning << '\n';
      }
      lw::Request grind = GrindRequest(one, request, std::nullopt);
      grind.Checked = false;  // the program alone: --check tells of each job
      return grind;
    } catch (const UsageError& error) {
      throw lw::EJobRefused(error.Message);
    }
  };
  const auto optionsIn = [&options](lw::LengthUnit unit) {
    try {
      return cli::ProgramOptionsIn(options, unit);
    } catch (const UsageError& error) {
      throw lw::EJobRefused(error.Message);
    }
  };
  std::vector<lw::ShaftJob> jobs = lw::RunShaftJobs(path, shaft, requestOf, optionsIn);
  const lw::LengthUnit unit = jobs.front().Made.Unit;
  std::vector<lw::JobTurn> turns;
  turns.reserve(jobs.size());
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (jobs[j].Made.Fitted) {
      std::cerr << "Note: " << lw::ShaftJobName(path, shaft, j) << ": "
                << lw::FitNote(*jobs[j].Made.Fitted) << '\n';
    }
    turns.push_back(std::move(jobs[j].Turn));
  }
  const std::string program = lw::CamshaftProgram(path, shaft, turns, unit);
  if (options.Phasing) {
    Deliver(options, lw::PhasingJson(shaft, lw::ReadPhasing(program), unit) + "\n");
    return 0;
  }
  Deliver(options, WithLineEnds(options, program));
  return 0;
}

int Run(const Options& options) {
  CheckOutputs(options);
  if (options.Camshaft) return Camshaft(options);
  const lw::LengthUnit flagUnit = options.Units.value_or(lw::LengthUnit::Inch);
  if (options.EmitJob) {
    // The texts the job will hold, checked as the window checks its fields.
    if (options.Wheel && !lw::WheelRadiusOf(*options.Wheel, flagUnit)) {
      throw lw::EJobRefused(lw::WheelMessageOf(flagUnit));
    }
    if (options.Scale && !lw::ScaleDownFactorOf(*options.Scale)) {
      throw lw::EJobRefused(std::string(lw::FactorMessage));
    }
  }
  const Request request = RequestOf(options);
  const lw::LengthUnit unit = request.Unit;
  const bool metric = unit == lw::LengthUnit::Millimetre;
  if (request.Design) {
    for (const std::string& warning : lw::DesignWarnings(*request.Design, unit))
      std::cerr << "Warning: " << warning << '\n';
  }
  if (options.Smooth) return Smooth(options, request);
  if (options.Measured || options.Correct) return Measure(options, request);
  if (options.Kinematics &&
      (!request.Design || request.Design->Kind != lw::DesignKind::LiftTable)) {
    throw lw::EJobRefused(
        "--kinematics needs a lift table kept as the design: --lift with --outline design, or a "
        "job file holding a lift table");
  }
  if (options.EmitJob && !request.Design) {
    const lw::JobFile& file = request.File;
    std::string text;
    if (options.Wheel) text += std::string(lw::WheelRowName) + '\t' + *options.Wheel + '\n';
    if (options.Scale) text += std::string(lw::FactorRowName) + '\t' + *options.Scale + '\n';
    if (metric) text += std::string(lw::UnitsRowName) + "\tmm\n";
    for (std::size_t k = 0; k < lw::StationCount; ++k) {
      text += lw::WholeToText(lw::StationTable::Angles()[k]) + '\t' + *file.DistanceTexts[k] + '\n';
    }
    Deliver(options, text);
    return 0;
  }
  if (options.EmitJob) {
    Deliver(options, lw::DesignJobFileText(request.Wheel, request.Scale,
                                           SettingsTextsOf(EmittedSettings(options, request), unit),
                                           *request.Design, request.Correction));
    return 0;
  }
  if (options.WheelRange) return WheelLife(options, request);
  if (options.NoChordRipple && request.Design) {
    throw UsageError{"--no-chord-ripple is for a station job: a design has no stations' chords"};
  }
  if (options.NoChordRipple && (options.Program || options.Limits) &&
      lw::IsPlain(cli::ProgramOptionsIn(options, unit))) {
    throw UsageError{
        "--no-chord-ripple needs --rev-time, --surface-speed, --rough or --spark-out: the plain "
        "program is the grinder listing as printed"};
  }
  // Lengths asked in the job's unit, in inches.
  const double asked = options.ToleranceValue ? lw::ToInches(*options.ToleranceValue, unit) : 0;
  if (options.Dxf || options.Sheet) {
    return Export(options, request,
                  options.Tolerance ? asked
                  : options.Fit     ? lw::ToInches(cli::FitToleranceOf(options, unit), unit)
                                    : lw::DefaultTolerance);
  }
  const lw::RequestResult made = Grind(
      GrindRequest(options, request, options.Tolerance ? std::optional(asked) : std::nullopt));
  if (options.Kinematics) {
    const lw::KinematicsReport kinematics = KinematicsOf(options, *request.Design, made, unit);
    Deliver(options, lw::KinematicsJson(kinematics, made.Check) + "\n");
    const double liftTolerance = options.ToleranceValue
                                     ? *options.ToleranceValue
                                     : lw::FromInches(lw::DefaultTolerance, unit);
    return options.Strict && kinematics.MaxLiftError > liftTolerance ? ExitOutOfTolerance : 0;
  }
  if (options.Check) {
    if (options.NoChordRipple)
      std::cerr << "Note: " << lw::RippleFreeNote(made.RippleFreeIntervals) << '\n';
    Deliver(options, lw::CheckJson(made.Check, unit) + "\n");
    return StrictStatus(options, made.Check);
  }
  Deliver(options, ListingOf(options, options.Spreadsheet ? made.Spreadsheet : made.Grinder,
                             made.Contacts, unit, made.RippleFreeIntervals));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write beyond the file size limit then fails with a reason instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_ALL, "");
  lw::SetDecimalSeparator(lw::SeparatorFromSetting(std::localeconv()->decimal_point));
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<Options> options;
  try {
    for (const std::string& arg : args) {
      if (arg == "--help" || arg == "-h") {
        WriteOut(cli::UsageText());
        return 0;
      }
    }
    options = cli::ReadOptions(args);
    return Run(*options);
  } catch (const lw::EScaleRefused& refusal) {
    // The factor named as the user gave it: the option, or the job file's row.
    std::cerr << "Error: "
              << (options && options->Scale ? "--scale " + *options->Scale
                                            : std::string("The job file's scale down factor"))
              << ' ' << refusal.Reach() << '\n';
    return ExitRefused;
  } catch (const lw::EJobRefused& refusal) {
    std::cerr << "Error: " << refusal.what() << '\n';
    if (!refusal.Note.empty()) std::cerr << "Note: " << refusal.Note << '\n';
    return ExitRefused;
  } catch (const lw::ELiftTableError& refusal) {
    std::cerr << "Error: " << refusal.what() << '\n';
    return ExitRefused;
  } catch (const UsageError& error) {
    std::cerr << "Error: " << error.Message << "\nRun 'lobewright-cli --help' for the options.\n";
    return ExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "Error: " << error.what() << '\n';
    return ExitFailure;
  }
}
