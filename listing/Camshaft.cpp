// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Camshaft.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string_view>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "listing/ContactPaths.h"
#include "listing/Listings.h"
#include "listing/Program.h"
#include "listing/Timing.h"

namespace lw {
namespace {

// Turns a tab-separated shaft file into one grinding program for a whole camshaft, and reads such
// a program back to find where its noses lie. ReadShaft lists the lobes and the distinct jobs they
// use, RunShaftJobs computes each job, and CamshaftProgram writes a subroutine per job and a call
// per lobe. A lobe's Job number ties these together: it indexes Shaft.Jobs, the run jobs and the
// turns, so their order must stay the same. Rotations are held as whole counts of the last printed
// decimal, so adding turns brings in no rounding. ReadPhasing matches the exact wording that
// CamshaftProgram writes, so the two must change together.
constexpr double FullTurnDegrees = 360;
constexpr double MostPosition = 100000;
constexpr int PositionPlaces = 6;

std::string Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  const std::size_t to = text.find_last_not_of(" \t");
  return std::string(text.substr(from, to - from + 1));
}

// Empty fields at the end are dropped but those between tabs keep their place: "1.5", tab, tab,
// "cam.job", tab gives three fields, the second empty. A blank line therefore gives none, which
// ReadShaft uses to skip it.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
    fields.push_back(Trimmed(std::string_view(line).substr(from, tab - from)));
    from = tab + 1;
  }
  fields.push_back(Trimmed(std::string_view(line).substr(from)));
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

// Ten to the power `places`: the rotation's counts per word unit.
long long Scale(int places) {
  long long scale = 1;
  for (int k = 0; k < places; ++k) scale *= 10;
  return scale;
}

// A count of 10^-places as a number with a full stop, exactly.
std::string CountText(long long count, int places) {
  // With 3 places, -1234 becomes "-1.234" and 5 becomes "0.005": the remainder is padded with
  // zeros on the left, and the sign is written apart so that -5 does not lose it to a whole part
  // of 0.
  const long long scale = Scale(places);
  const bool negative = count < 0;
  const long long magnitude = negative ? -count : count;
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / scale);
  if (places > 0) {
    std::string fraction = std::to_string(magnitude % scale);
    text += '.' + std::string(static_cast<std::size_t>(places) - fraction.size(), '0') + fraction;
  }
  return text;
}

// Rounding to a whole count removes the binary error of the decimal: "12.345" at a scale of 1000
// is 12345 exactly.
long long Counts(const std::string& listingNumber, long long scale) {
  return std::llround(PointedValue(PointedNumber(listingNumber)) * static_cast<double>(scale));
}

// A whole turn in the rotation word's units: 360 degrees of A, or Z's 0.2 in (5.08 mm).
double TurnOf(char axis, LengthUnit unit) {
  if (axis == 'A') return FullTurnDegrees;
  return FromInches(0.2, unit);
}

// Comment text the controller reads as one comment: no parenthesis of its own, and short enough
// for its line (LinuxCNC reads at most 255 characters).
std::string CommentText(std::string text) {
  constexpr std::size_t Longest = 200;
  // Cut before the brackets are swapped; the swap is one character for one, so the length stays at
  // most 200.
  if (text.size() > Longest) text = text.substr(0, Longest - 3) + "...";
  std::replace(text.begin(), text.end(), '(', '[');
  std::replace(text.begin(), text.end(), ')', ']');
  return text;
}

// A job's turn as the program words it.
struct JobWords {
  std::vector<ListingBlock> Blocks;
  long long First = 0;  // the first line's rotation, in counts
  long long Span = 0;   // the turn's, in counts
  // Middle of the longest stretch at the highest Y; it can lie past the turn's end when that
  // stretch crosses the seam.
  double Nose = 0;      // counts
  std::string Shift;    // how far its Y words are moved, as written
};

}  // namespace

// The row is the line's number in the file counted from 1, header and blank lines included, so
// that a refusal points to the line an editor shows.
std::string ShaftRowName(const std::string& path, std::size_t row) {
  return "Row " + std::to_string(row) + " of the shaft file '" + path + "'";
}

Shaft ReadShaft(const std::vector<std::string>& lines, const std::string& path) {
  namespace fs = std::filesystem;
  // For "-" there is no folder to start from, so relative job names stay relative to the working
  // directory.
  const fs::path folder = path == "-" ? fs::path() : fs::path(path).parent_path();
  Shaft shaft;
  std::map<std::string, std::size_t> jobs;       // a job file's path, its number
  std::map<std::string, std::size_t> positions;  // a position as written, its row
  bool header = true;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::vector<std::string> fields = Fields(lines[k]);
    // Tested before the header, so blank lines at the top are not mistaken for it.
    if (fields.empty()) continue;
    if (header) {
      header = false;
      continue;
    }
    const std::size_t row = k + 1;
    const std::string name = ShaftRowName(path, row);
    if (fields.size() < 3) {
      throw EJobRefused(name + " needs a position, an index angle and a job file, apart by tabs");
    }
    const std::optional<long double> position = ReadNumber(fields[0]);
    // Both limits are excluded, and the negated test refuses a NaN as well.
    if (!position || !(std::fabs(*position) < MostPosition)) {
      throw EJobRefused(name + ": the position must be a number between -100000 and 100000, not '" +
                        Excerpt(fields[0]) + "'");
    }
    const std::optional<long double> index = ReadNumber(fields[1]);
    if (!index || !(*index >= 0 && *index < FullTurnDegrees)) {
      throw EJobRefused(name +
                        ": the index angle must be a number of degrees from 0 to less than 360, "
                        "not '" +
                        Excerpt(fields[1]) + "'");
    }
    ShaftLobe lobe;
    lobe.Row = row;
    // This text is both the X word and the key for finding duplicates, so 12.5 and 12.50 count as
    // one position, as do two values that differ only beyond the sixth decimal.
    lobe.Position = FormatTrimmed(StoreDouble(*position), PositionPlaces, '.');
    lobe.Index = StoreDouble(*index);
    lobe.JobName = fields[2];
    if (const auto [at, added] = positions.emplace(lobe.Position, row); !added) {
      throw EJobRefused(name + ": a lobe is at position " + fields[0] + " already, on row " +
                        std::to_string(at->second));
    }
    // Relative names start from the shaft file's folder. Normalizing is done on the text alone, so
    // "x/../cam.job" and "cam.job" share one job, while a symbolic link and its target remain two.
    const fs::path job = fs::path(lobe.JobName).is_absolute()
                             ? fs::path(lobe.JobName)
                             : (folder / lobe.JobName).lexically_normal();
    // With an error code these calls do not throw; a path that cannot be examined gives false and
    // is refused like a missing one.
    std::error_code error;
    if (!fs::exists(job, error)) {
      throw EJobRefused(name + ": the job file '" + lobe.JobName + "' does not exist");
    }
    if (!fs::is_regular_file(job, error)) {
      throw EJobRefused(name + ": the job file '" + lobe.JobName + "' is not a file");
    }
    // The size before the push is the new job's number, and a path seen before keeps its old one:
    // rows using a, b, a give two jobs and the numbers 0, 1, 0.
    const auto [at, added] = jobs.emplace(job.string(), shaft.Jobs.size());
    if (added) shaft.Jobs.push_back(job.string());
    lobe.Job = at->second;
    shaft.Lobes.push_back(std::move(lobe));
  }
  if (shaft.Lobes.empty()) {
    throw EJobRefused("The shaft file '" + path +
                      "' has no lobe: a header row, then a row per lobe of its position, index "
                      "angle and job file");
  }
  return shaft;
}

// Finds the runs of neighbouring lines at the highest Y and returns the middle of the longest, in
// the unit of `rotations` and `turn`. There must be at least one Y and a rotation for each. With a
// turn of 360 and the highest Y at 0, 10, 350 and 360, the runs 0 to 10 and 350 to 360 join into
// 350 to 370, and the nose is at 360. The result may thus reach past the turn, and callers reduce
// it.
double NoseOf(const std::vector<double>& rotations, const std::vector<double>& ys, double turn) {
  const double highest = *std::max_element(ys.begin(), ys.end());
  struct Run {
    double From;
    double To;
  };
  std::vector<Run> runs;
  const std::size_t n = ys.size();
  for (std::size_t i = 0; i < n;) {
    if (ys[i] != highest) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < n && ys[j + 1] == highest) ++j;
    runs.push_back({rotations[i], rotations[j]});
    i = j + 1;
  }
  // The last line and the first are one place on the cam, a turn apart.
  if (runs.size() > 1 && ys.front() == highest && ys.back() == highest) {
    // Joined only when there are two runs or more: a cam at its highest all the way round is a
    // single run, which must not be joined to itself.
    runs.front() = {runs.back().From, runs.front().To + turn};
    runs.pop_back();
  }
  const Run* longest = runs.data();
  for (const Run& run : runs) {
    // The strict comparison keeps the earliest of equally long runs, so the result does not waver
    // between them.
    if (run.To - run.From > longest->To - longest->From) longest = &run;
  }
  return (longest->From + longest->To) / 2;
}

// `turns` must hold one entry per shaft job, in the same order, and the shaft at least one lobe.
// The jobs are first brought to a common count scale, then written as subroutines, then called
// lobe by lobe.
std::string CamshaftProgram(const std::string& shaftPath, const Shaft& shaft,
                            const std::vector<JobTurn>& turns, LengthUnit unit) {
  std::vector<JobWords> words(turns.size());
  // The most decimals in any job's rotation words set the common scale. The finest job is chosen
  // apart from this, by its Y words too, and supplies the clearance and the blend line for the
  // whole program.
  int places = 0;
  std::size_t finest = 0;  // the job whose printed steps are the finest
  int finestPlaces = -1;
  double highest = turns.front().MaxHeight;
  for (std::size_t j = 0; j < turns.size(); ++j) {
    words[j].Blocks = ReadListingBlocks(turns[j].Grinder);
    const ListingBlock& first = words[j].Blocks.front();
    places = std::max(places, PrintedPlaces(first.RotationText));
    const int printed = std::max(PrintedPlaces(first.RotationText), PrintedPlaces(first.YText));
    if (printed > finestPlaces) {
      finest = j;
      finestPlaces = printed;
    }
    // Each job's Y shift is its own height less this one: 0 for the tallest, and for a lobe of
    // 1.20 in beside one of 1.25 in, -0.05 in.
    highest = std::max(highest, turns[j].MaxHeight);
  }
  // One start, #<shaft>, serves the whole program, so the lobes cannot mix rotation words.
  const char axis = words[shaft.Lobes.front().Job].Blocks.front().Axis;
  for (const ShaftLobe& lobe : shaft.Lobes) {
    if (words[lobe.Job].Blocks.front().Axis != axis) {
      throw EJobRefused(ShaftRowName(shaftPath, lobe.Row) + ": its job turns the cam with " +
                        words[lobe.Job].Blocks.front().Axis + " words, the first lobe's with " +
                        axis + ": give every lobe one rotation word (--axis)");
    }
  }
  const long long scale = Scale(places);
  const double turnWords = TurnOf(axis, unit);
  // For A words with 3 decimals this is 360000 counts; for Z words in millimetres with 3 decimals,
  // 5080.
  const long long turn = std::llround(turnWords * static_cast<double>(scale));
  const std::string turnText = CountText(turn, places);
  for (std::size_t j = 0; j < turns.size(); ++j) {
    JobWords& job = words[j];
    std::vector<double> rotations;
    std::vector<double> ys;
    for (const ListingBlock& block : job.Blocks) {
      rotations.push_back(static_cast<double>(Counts(block.RotationText, scale)));
      ys.push_back(block.Y);
    }
    job.First = Counts(job.Blocks.front().RotationText, scale);
    job.Span = Counts(job.Blocks.back().RotationText, scale) - job.First;
    // Compared as whole counts, with no tolerance: the subroutine moves each further turn by
    // exactly this length, so any difference would open a step at the seam.
    if (job.Span != turn) throw EJobRefused("a lobe's listing does not turn its cam once");
    job.Nose = NoseOf(rotations, ys, static_cast<double>(turn));
    // Every lobe's Y0 is the highest nose's: each wheel centre is measured from the shaft's axis.
    job.Shift = FormatFixedPoint(FromInches(turns[j].MaxHeight - highest, unit),
                                 PrintedPlaces(job.Blocks.front().YText));
  }

  const ProgramOptions& options = turns[finest].Options;
  const std::string clearance = ClearanceText(words[finest].Blocks.front(), options);
  std::string text = "(camshaft: " + std::to_string(shaft.Lobes.size()) +
                     " lobes, X the position along the shaft, " + std::string(1, axis) +
                     " the rotation)\n";
  text += "(set the shaft's zero under the wheel at " + std::string(1, axis) +
          "0 and every whole turn; touch off Y0 on the highest nose, from which every lobe's Y "
          "words are measured)\n";
  for (std::size_t k = 0; k < shaft.Lobes.size(); ++k) {
    const ShaftLobe& lobe = shaft.Lobes[k];
    // A job's file name may hold parentheses, and a closing one would end the comment early;
    // CommentText swaps them.
    text += "(" +
            CommentText("lobe " + std::to_string(k + 1) + ": X" + lobe.Position + ", nose at " +
                        FormatTrimmed(lobe.Index, 6, '.') + " deg, '" + lobe.JobName + "', o" +
                        std::to_string(100 * (lobe.Job + 2))) +
            ")\n";
  }
  text += ModeLine(unit);
  text += BlendLine(words[finest].Blocks.front());

  // Each distinct job's turns once, with their passes and timing.
  for (std::size_t j = 0; j < turns.size(); ++j) {
    const ProgramOptions& own = turns[j].Options;
    const bool inverse = own.Timing != TimingKind::Feed;
    const TurnTiming timing = inverse ? TimeTurn(words[j].Blocks, own) : TurnTiming{};
    // Each job has a block of a hundred O numbers: the first uses o200 for the subroutine, o201
    // for its loop and o202 for the roughing test. The calls below compute the same number from
    // lobe.Job.
    const std::string o = "o" + std::to_string(100 * (j + 2));
    const std::string loop = "o" + std::to_string(100 * (j + 2) + 1);
    const std::string rough = "o" + std::to_string(100 * (j + 2) + 2);
    const std::string roughTurns = WholeToText(own.RoughPasses);
    text += o + " sub\n";
    text += "(#1 moves the rotation of its first turn, #2 its Y words)\n";
    // Roughing turns, one finishing turn, then the spark-out turns. The same sum sets `end` in the
    // lobe loop below and must stay equal to it.
    text += "#<turns> = " + WholeToText(own.RoughPasses + 1 + own.SparkOutTurns) + "\n";
    text += "#<turn> = 0\n";
    text += loop + " while [#<turn> LT #<turns>]\n";
    text += "#<raise> = #2\n";
    // Roughing leaves stock that shrinks by equal steps: 0.3 over 3 passes raises Y by 0.3, 0.2
    // and 0.1, and the turns after that run at #2 alone. Without roughing the block is left out,
    // which also avoids a division by zero.
    if (own.RoughPasses > 0) {
      text += rough;
      text += " if [#<turn> LT " + roughTurns + "]\n";
      text += "#<raise> = [#2 + " + FormatFixedPoint(own.Stock, 6);
      text += " * [" + roughTurns;
      text += " - #<turn>] / " + roughTurns + "]\n";
      text += rough + " endif\n";
    }
    // Each turn carries on from the one before, so the rotation never unwinds between passes.
    text += "#<along> = [#1 + #<turn> * " + turnText + "]\n";
    text += TurnLines(words[j].Blocks, own, timing, "#<along>", "#<raise>");
    text += "#<turn> = [#<turn> + 1]\n";
    text += loop + " endwhile\n";
    // Puts the feed back to units per minute, so that a job timed otherwise does not pass its feed
    // mode on to the next lobe.
    if (inverse) text += "G94 F" + FeedWord(own.Feed) + "\n";
    text += o + " endsub\n";
  }

  // Every lobe in order, the rotation only ever forward.
  text += "G0 Y" + clearance + "\n";
  long long end = 0;  // where the lobe before left the rotation, in counts past #<shaft>
  for (std::size_t k = 0; k < shaft.Lobes.size(); ++k) {
    const ShaftLobe& lobe = shaft.Lobes[k];
    const JobWords& job = words[lobe.Job];
    const ProgramOptions& own = turns[lobe.Job].Options;
    // The nose is measured in the job's own rotation, so index less nose is the offset that brings
    // it to the wanted angle.
    const double index = lobe.Index / FullTurnDegrees * static_cast<double>(turn);
    long long offset = std::llround(index - job.Nose) % turn;
    // The remainder keeps the sign of the dividend: with a turn of 360000, an index of 0 and a
    // nose at 90000 give -90000, and so 270000.
    if (offset < 0) offset += turn;
    // Adds the fewest whole turns that put this start at or past the last lobe's end, which leaves
    // the angle unchanged. With First 0, offset 0 and end 630000, (630000 + 359999) / 360000 is 2,
    // so the lobe starts at 720000.
    if (k > 0 && offset + job.First < end) {
      offset += (end - offset - job.First + turn - 1) / turn * turn;
    }
    const std::string start = CountText(offset + job.First, places);
    // Written once, before the first word that uses #<shaft>; every later rotation is an offset
    // from it.
    if (k == 0) text += TurnStart("#<shaft>", axis, start, turnText);
    text += "(lobe " + std::to_string(k + 1) + ")\n";
    // The wheel is already at the clearance, from the move before the loop or after the last call,
    // so it travels along the shaft clear of the lobes.
    text += "G0 X" + lobe.Position + "\n";
    text += "G0 " + std::string(1, axis) + "[" + start + "+#<shaft>]\n";
    // The offset goes without First, since the subroutine's own words already contain it; passing
    // `start` would count it twice.
    text += "o" + std::to_string(100 * (lobe.Job + 2)) + " call [" + CountText(offset, places) +
            "+#<shaft>] [" + job.Shift + "]\n";
    text += "G0 Y" + clearance + "\n";
    end = offset + job.First + (own.RoughPasses + 1 + own.SparkOutTurns) * job.Span;
  }
  text += "M2\n";
  return text;
}

// Works from the program's text alone, as a check on what was written rather than on what was
// meant. Turn lines are gathered per subroutine, and each call then adds its offset to that
// subroutine's nose. Throws std::invalid_argument for a call that comes too early, an empty
// subroutine or a program without lobes.
std::vector<LobePhase> ReadPhasing(const std::string& program) {
  const std::regex shaftLine(R"(^#<shaft> = \[FUP\[\[#542[23] - [-0-9.]+\] / ([0-9.]+) - )");
  const std::regex turnLine(
      R"(^(?:G94 )?(?:G1 )?[AZ]\[([-0-9.]+)\+#<along>\] Y\[([-0-9.]+)\+#<raise>\])");
  const std::regex subLine(R"(^o([0-9]+) sub$)");
  const std::regex callLine(R"(^o([0-9]+) call \[([-0-9.]+)\+#<shaft>\])");
  const std::regex traverse(R"(^G0 X([-0-9.]+)$)");
  struct Sub {
    std::vector<double> Rotations;
    std::vector<double> Ys;
    int Places = 0;
  };
  std::map<std::string, Sub> subs;
  // Points into the map, whose elements stay where they are as others are added. Null means no
  // subroutine is open, and turn lines are then ignored.
  Sub* open = nullptr;
  std::optional<double> turn;
  std::optional<double> position;
  std::vector<LobePhase> lobes;
  std::size_t number = 0;
  std::size_t from = 0;
  while (from < program.size()) {
    const std::size_t newline = program.find('\n', from);
    const std::string line =
        program.substr(from, newline == std::string::npos ? std::string::npos : newline - from);
    from = newline == std::string::npos ? program.size() : newline + 1;
    ++number;
    // Only builds the exception, with the current line quoted; the caller throws it.
    const auto refuse = [&](const std::string& why) {
      return std::invalid_argument("line " + std::to_string(number) + " of the program, '" +
                                   Excerpt(line) + "', " + why);
    };
    std::smatch match;
    if (std::regex_search(line, match, subLine)) {
      open = &subs[match[1]];
    } else if (open != nullptr && line.ends_with(" endsub")) {
      // NoseOf needs at least one Y word, so an empty subroutine is stopped here.
      if (open->Ys.empty()) throw refuse("ends a subroutine that grinds nothing");
      open = nullptr;
    } else if (open != nullptr && std::regex_search(line, match, turnLine)) {
      open->Rotations.push_back(PointedValue(match[1].str()));
      // The printed Y without #<raise>, which is the same for a whole turn and so does not move
      // the nose.
      open->Ys.push_back(PointedValue(match[2].str()));
      open->Places = std::max(open->Places, PrintedPlaces(match[1].str()));
    } else if (std::regex_search(line, match, shaftLine)) {
      turn = PointedValue(match[1].str());
    } else if (std::regex_search(line, match, traverse)) {
      position = PointedValue(match[1].str());
    } else if (std::regex_search(line, match, callLine)) {
      const auto sub = subs.find(match[1]);
      if (sub == subs.end() || !turn || !position) {
        throw refuse("calls a lobe before its subroutine, turn or position");
      }
      LobePhase lobe;
      lobe.Position = *position;
      lobe.Places = sub->second.Places;
      lobe.Nose =
          PointedValue(match[2].str()) + NoseOf(sub->second.Rotations, sub->second.Ys, *turn);
      // Brings the nose within one turn: with a turn of 5.08, a nose at 6.35 leaves 1.27, a
      // quarter, so 90 degrees.
      const double within = std::fmod(lobe.Nose, *turn);
      lobe.NoseDegrees = (within < 0 ? within + *turn : within) / *turn * FullTurnDegrees;
      // A tiny negative remainder plus the turn can round to the whole turn; 360 is then given as
      // 0.
      if (lobe.NoseDegrees >= FullTurnDegrees) lobe.NoseDegrees -= FullTurnDegrees;
      lobes.push_back(lobe);
    }
  }
  if (lobes.empty()) throw std::invalid_argument("the program grinds no lobe");
  return lobes;
}

std::string ShaftJobName(const std::string& path, const Shaft& shaft, std::size_t job) {
  // ReadShaft adds a job only along with a lobe that uses it, so the search finds one, and its
  // result is used without a test.
  const auto first = std::find_if(shaft.Lobes.begin(), shaft.Lobes.end(),
                                  [job](const ShaftLobe& lobe) { return lobe.Job == job; });
  return ShaftRowName(path, first->Row) + ", job '" + first->JobName + "'";
}

// Runs each distinct job once, in the order of shaft.Jobs, so that a lobe's Job number indexes the
// result. `optionsIn` is asked per job, with that job's unit.
std::vector<ShaftJob> RunShaftJobs(const std::string& path, const Shaft& shaft,
                                   const std::function<Request(std::size_t job)>& requestOf,
                                   const std::function<ProgramOptions(LengthUnit)>& optionsIn) {
  std::vector<ShaftJob> jobs;
  for (std::size_t j = 0; j < shaft.Jobs.size(); ++j) {
    const std::string row = ShaftJobName(path, shaft, j);
    try {
      const Request request = requestOf(j);
      const LengthUnit unit = request.Settings.Unit;
      // Checked before Run, so a job in the wrong unit costs no computation; the wheel can be
      // compared only afterwards, from the values the run returns.
      if (!jobs.empty() && unit != jobs.front().Made.Unit) {
        throw EJobRefused("its job is in " + std::string(UnitName(unit)) +
                          ", the first lobe's in " + std::string(UnitName(jobs.front().Made.Unit)) +
                          ": give every lobe one unit (--units)");
      }
      ShaftJob job{Run(request), {}};
      if (!jobs.empty() && job.Made.Values.WheelRadius != jobs.front().Made.Values.WheelRadius) {
        throw EJobRefused(
            "its job's wheel differs from the first lobe's: one wheel grinds the shaft (--wheel)");
      }
      job.Turn.Options = optionsIn(unit);
      // Contact paths are worked out for surface-speed timing alone; other kinds leave the field
      // as `optionsIn` gave it.
      if (job.Turn.Options.Timing == TimingKind::SurfaceSpeed) {
        job.Turn.Options.ContactPath =
            ContactPaths(ReadListingBlocks(job.Made.Grinder), job.Made.Contacts, unit);
      }
      job.Turn.Grinder = job.Made.Grinder;
      job.Turn.MaxHeight = job.Made.MaxContactHeight;
      jobs.push_back(std::move(job));
    } catch (const EJobRefused& refusal) {
      // Adds the row and job in front and carries the field, station and note over, so the caller
      // can still point to the figure at fault.
      throw EJobRefused(row + ": " + refusal.what(), refusal.Field(), refusal.Station(),
                        refusal.Note);
    } catch (const ELiftTableError& refusal) {
      // Lift table errors become EJobRefused too, so callers handle one type for both; other
      // exceptions pass through unchanged.
      throw EJobRefused(row + ": " + refusal.what());
    }
  }
  return jobs;
}

}  // namespace lw
