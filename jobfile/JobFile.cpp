// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobfile/JobFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/PastedRows.h"

namespace lw {
namespace {

// One row of a job file: its name, a tab, its text and a line feed.
void AppendRow(std::string& text, std::string_view name, const std::string& value) {
  // Nothing is escaped. ReadJobFile cuts a row right after its name and tab, so a tab inside
  // `value` stays part of the text, but a line feed would start another row.
  text.append(name);
  text += '\t';
  text += value;
  text += '\n';
}

// The longest of the three marks. Its three bytes are how many Feed gathers before it decides on
// the encoding.
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";
constexpr std::size_t ChunkBytes = 1 << 16;

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of being read past its end.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Closes a descriptor the reader opened; standard input stays open.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    // A failed open leaves -1 here, which this test passes over as well as standard input.
    if (fd_ > STDIN_FILENO) ::close(fd_);
  }
  // A copy would close the same descriptor number a second time, perhaps after it had been given
  // to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

LineDecoder::LineDecoder(LineHandler onLine) : onLine_(std::move(onLine)) {}

bool LineDecoder::Feed(std::string_view bytes) {
  // A failure is final: the state may stand in the middle of a character, so later bytes could not
  // be read in step.
  if (failed_) return false;
  std::size_t i = 0;
  if (encoding_ == Encoding::Unknown) {
    // The mark decides; without one the text is UTF-8.
    while (i < bytes.size() && head_.size() < Utf8Mark.size()) head_ += bytes[i++];
    // Too few bytes to tell the mark yet, so they wait in head_ for the next piece. A whole text
    // of "7\n" stays here until Finish decodes it.
    if (head_.size() < Utf8Mark.size() && i == bytes.size()) return true;
    std::string head;
    head.swap(head_);
    if (StartsWith(head, Utf8Mark)) {
      encoding_ = Encoding::Utf8;
      head.erase(0, Utf8Mark.size());
    } else if (StartsWith(head, Utf16LeMark)) {
      encoding_ = Encoding::Utf16Le;
      head.erase(0, Utf16LeMark.size());
    } else if (StartsWith(head, Utf16BeMark)) {
      encoding_ = Encoding::Utf16Be;
      head.erase(0, Utf16BeMark.size());
    } else {
      encoding_ = Encoding::Utf8;
    }
    // What is left of the head is text and goes through the decoder before the rest. After FF FE
    // 41 the 41 is the first half of a UTF-16 unit. `i` already stands past these bytes, so the
    // loop below does not take them again.
    for (const char c : head) {
      if (!DecodeByte(static_cast<unsigned char>(c))) return false;
    }
  }
  for (; i < bytes.size(); ++i) {
    if (!DecodeByte(static_cast<unsigned char>(bytes[i]))) return false;
  }
  return true;
}

bool LineDecoder::Finish() {
  if (failed_) return false;
  // The text had fewer than three bytes, so Feed never settled the encoding. A whole UTF-8 mark
  // cannot be among them; a lone EF is decoded as a lead byte and then refused below for its
  // missing continuation bytes.
  if (encoding_ == Encoding::Unknown) {
    std::string head;
    head.swap(head_);
    encoding_ = Encoding::Utf8;
    if (StartsWith(head, Utf16LeMark) || StartsWith(head, Utf16BeMark)) {
      encoding_ = StartsWith(head, Utf16LeMark) ? Encoding::Utf16Le : Encoding::Utf16Be;
      // Both UTF-16 marks are two bytes long, so one size serves for either.
      head.erase(0, Utf16LeMark.size());
    }
    for (const char c : head) {
      if (!DecodeByte(static_cast<unsigned char>(c))) return false;
    }
  }
  // Something begun was not ended: a UTF-8 sequence lacking bytes, half a UTF-16 unit, or a high
  // surrogate without its low one.
  if (pending_ != 0 || unitBytes_ != 0 || highSurrogate_ != 0) {
    failed_ = true;
    return false;
  }
  // Gives out a last line that has no break after it. After a break line_ is empty, so "a\n" and
  // "a" both give one line.
  if (!line_.empty()) EndLine();
  return true;
}

// UTF-8 bytes are checked and passed on as they are, while UTF-16 bytes are paired into units that
// TakeUnit turns into UTF-8. Either way TakeUtf8 sees one form of text.
bool LineDecoder::DecodeByte(unsigned char byte) {
  if (encoding_ == Encoding::Utf8) {
    if (pending_ > 0) {
      if (byte < low_ || byte > high_) return failed_ = true, false;
      // The lead byte narrows the range of the first continuation byte alone. Putting the full
      // range back here also leaves it ready for the next lead byte, which sets a bound only where
      // it differs.
      low_ = 0x80;
      high_ = 0xBF;
      --pending_;
    } else if (byte == 0) {
      // This also stops plain UTF-16 text that lacks its mark, since one byte of each ASCII
      // character's pair is zero.
      return failed_ = true, false;
    } else if (byte >= 0x80) {
      // The lead byte sets how many continuation bytes follow and the range of the first, so
      // that overlong forms, surrogates and code points beyond U+10FFFF are refused.
      if (byte >= 0xC2 && byte <= 0xDF) {
        pending_ = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        pending_ = 2;
        // E0 A0 80 is U+0800, the first code point that needs three bytes; a smaller second byte
        // would be an overlong form.
        if (byte == 0xE0) low_ = 0xA0;
        // ED 9F BF is U+D7FF, the last code point before the surrogates.
        if (byte == 0xED) high_ = 0x9F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        pending_ = 3;
        if (byte == 0xF0) low_ = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point there is.
        if (byte == 0xF4) high_ = 0x8F;
      } else {
        // A continuation byte with no lead before it, C0 or C1 (which could only start overlong
        // forms), or F5 and above.
        return failed_ = true, false;
      }
    }
    // Bytes are passed on before their character is complete. If the sequence then proves bad, the
    // part already in line_ is not given out, because the failure stops both Feed and Finish
    // before the line ends.
    TakeUtf8(byte);
    return true;
  }
  // Little endian puts the first byte low and the second eight bits up; big endian shifts the
  // first up to make room. 41 00 and 00 41 both give 0x0041.
  unit_ = encoding_ == Encoding::Utf16Le ? unit_ | (std::uint32_t{byte} << (8 * unitBytes_))
                                         : (unit_ << 8) | byte;
  if (++unitBytes_ < 2) return true;
  const std::uint32_t unit = unit_;
  // The next unit is built by OR and shift on top of unit_, so it has to start from zero.
  unit_ = 0;
  unitBytes_ = 0;
  return TakeUnit(unit);
}

bool LineDecoder::TakeUnit(std::uint32_t unit) {
  constexpr std::uint32_t HighFirst = 0xD800;
  constexpr std::uint32_t LowFirst = 0xDC00;
  constexpr std::uint32_t LowLast = 0xDFFF;
  if (highSurrogate_ != 0) {
    if (unit < LowFirst || unit > LowLast) return failed_ = true, false;
    // Each surrogate carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const std::uint32_t code = 0x10000 + ((highSurrogate_ - HighFirst) << 10) + (unit - LowFirst);
    highSurrogate_ = 0;
    return TakeCodePoint(code);
  }
  if (unit >= HighFirst && unit < LowFirst) {
    highSurrogate_ = unit;
    return true;
  }
  // A low surrogate with no high one before it.
  if (unit >= LowFirst && unit <= LowLast) return failed_ = true, false;
  return TakeCodePoint(unit);
}

// Writes the code point as UTF-8, six bits to a continuation byte: U+20AC becomes E2 82 AC.
// Surrogates never arrive here because TakeUnit has joined or refused them.
bool LineDecoder::TakeCodePoint(std::uint32_t code) {
  if (code == 0) return failed_ = true, false;
  if (code < 0x80) {
    TakeUtf8(static_cast<unsigned char>(code));
  } else if (code < 0x800) {
    TakeUtf8(static_cast<unsigned char>(0xC0 | (code >> 6)));
    TakeUtf8(static_cast<unsigned char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    TakeUtf8(static_cast<unsigned char>(0xE0 | (code >> 12)));
    TakeUtf8(static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F)));
    TakeUtf8(static_cast<unsigned char>(0x80 | (code & 0x3F)));
  } else {
    TakeUtf8(static_cast<unsigned char>(0xF0 | (code >> 18)));
    TakeUtf8(static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F)));
    TakeUtf8(static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F)));
    TakeUtf8(static_cast<unsigned char>(0x80 | (code & 0x3F)));
  }
  return true;
}

// Splits lines byte by byte. That is sound in UTF-8, where the bytes of LF, CR and tab do not
// occur inside a longer character.
void LineDecoder::TakeUtf8(unsigned char byte) {
  if (byte == '\n') {
    if (afterCr_) {
      afterCr_ = false;  // the LF of a CR LF pair
      return;
    }
    EndLine();
    return;
  }
  afterCr_ = false;
  // The line ends at the CR without waiting for the next byte, which may be in a later piece.
  // afterCr_ then swallows an LF that follows directly, so CR LF is one break and CR CR is two.
  if (byte == '\r') {
    EndLine();
    afterCr_ = true;
    return;
  }
  if (!afterTab_) {
    line_ += static_cast<char>(byte);
    afterTab_ = byte == '\t';
    return;
  }
  // After the tab only the first MaxDistanceChars characters are read; the rest is not kept.
  if ((byte & 0xC0) != 0x80) ++charsAfterTab_;
  // Continuation bytes do not raise the count, so a character is kept or dropped whole and the
  // kept line stays valid UTF-8. The first tab is not counted, but later ones are.
  if (charsAfterTab_ <= MaxDistanceChars) line_ += static_cast<char>(byte);
}

void LineDecoder::EndLine() {
  // The handler gets a view of line_, which is cleared right after the call, so it must copy
  // whatever it wants to keep.
  onLine_(line_);
  line_.clear();
  afterTab_ = false;
  charsAfterTab_ = 0;
}

void ReadJobLines(const std::string& path, const LineHandler& onLine, std::string_view kind) {
  const std::string name = "the " + std::string(kind) + " '" + path + "'";
  auto failure = [&](int error) {
    return JobFileError("cannot read " + name + ": " + std::strerror(error));
  };
  const Descriptor file(path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) throw failure(errno);
  const std::string tooLarge = name + " is larger than 64 MiB";
  // A regular file is measured before it is read: a huge one is refused at once.
  struct stat status {};
  // A pipe or terminal has no size to ask for, so for those the running total below is the limit.
  // That total also catches a file that grows while it is read.
  if (::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) > MaxJobFileBytes) {
    throw JobFileError(tooLarge);
  }
  LineDecoder decoder(onLine);
  std::vector<char> buffer(ChunkBytes);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
    if (got < 0) {
      // A signal interrupted the read before any byte came; it is simply tried again.
      if (errno == EINTR) continue;
      throw failure(errno);
    }
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    // Exactly MaxJobFileBytes is still accepted. By the time this throws, the lines of earlier
    // chunks have already gone to `onLine`, so a caller must not treat them as a complete file.
    if (total > MaxJobFileBytes) throw JobFileError(tooLarge);
    if (!decoder.Feed({buffer.data(), static_cast<std::size_t>(got)})) {
      throw JobFileError(name + " is not UTF-8 or UTF-16 text");
    }
  }
  if (!decoder.Finish()) throw JobFileError(name + " is not UTF-8 or UTF-16 text");
}

void JobReader::AddLine(std::string_view line) {
  // The tab belongs to the prefix, so a line with the bare name is left to the distance loader. A
  // repeated row replaces the earlier text.
  const auto wheelRow = std::string(WheelRowName) + '\t';
  const auto factorRow = std::string(FactorRowName) + '\t';
  if (StartsWith(line, wheelRow)) {
    wheel_ = std::string(line.substr(wheelRow.size()));
  } else if (StartsWith(line, factorRow)) {
    factor_ = std::string(line.substr(factorRow.size()));
  } else {
    distances_.AddLine(line);
  }
}

void JobReader::AddText(std::string_view text) {
  try {
    for (std::string_view line : PastedLines(text)) AddLine(line);
  } catch (...) {
    // The lines before the failing one stay loaded; the caller has to look at Failure() to learn
    // that the reading stopped.
    failure_ = std::current_exception();
  }
}

JobFile ReadJobFile(const std::string& path) {
  JobFile job;
  JobReader reader;
  // Rows of a name, a tab and a text, kept in the job's field.
  const std::pair<std::string_view, std::optional<std::string>*> rows[] = {
      {StepRowName, &job.StepText},
      {WordRowName, &job.WordText},
      {RotationPlacesRowName, &job.RotationPlacesText},
      {YPlacesRowName, &job.YPlacesText},
      {UnitsRowName, &job.UnitsText},
  };
  // These wait outside the job because their rows stand before the table line, and job.Design is
  // not made until that line.
  std::optional<std::string> follower;
  std::optional<std::string> base;
  std::optional<std::string> shift;
  const std::pair<std::string_view, std::optional<std::string>*> liftRows[] = {
      {FollowerRowName, &follower}, {BaseRowName, &base}, {ShiftRowName, &shift}};
  auto named = [](std::string_view line, std::string_view name) {
    return line.size() > name.size() && StartsWith(line, name) && line[name.size()] == '\t';
  };
  const std::string file = "the job file '" + path + "'";
  auto rowOf = [&file](std::size_t row) {
    return "Row " + WholeToText(static_cast<std::int32_t>(row)) + " of " + file;
  };
  // Rows count from 1, which lets 0 mean "none seen" in the row variables below.
  std::size_t row = 0;
  std::size_t firstLiftRow = 0;  // the first Follower, Base circle radius or Shift row
  std::string firstLiftName;
  std::size_t firstStationRow = 0;  // the first row of an angle, a tab and a text
  std::optional<TableLinesReader> table;
  std::optional<std::string> corrections;
  std::optional<std::string> lastError;
  std::size_t correctionRow = 0;  // the "Correction table" line
  bool inCorrection = false;
  ReadJobLines(path, [&](std::string_view line) {
    ++row;
    // Once the table line is passed, every line is the table's, even one that looks like a
    // settings row. The order of the tests in this handler decides whose a line is.
    if (table) {
      table->AddLine(line);
      return;
    }
    if (line == CorrectionTableLine && !job.Correction) {
      job.Correction = CorrectionTexts{};
      correctionRow = row;
      inCorrection = true;
      return;
    }
    // Only a design's table line ends the correction. A settings or Corrections row placed after
    // the "Correction table" line is kept as one of the correction's lines, and so is a second
    // "Correction table" line.
    if (inCorrection && line != RadiusTableLine && line != LiftTableLine) {
      if (job.Correction->Lines.size() == 2 * MaxTableRows) {
        throw EJobRefused(rowOf(row) + ": the correction table has more than " +
                          WholeToText(static_cast<std::int32_t>(2 * MaxTableRows)) + " lines.");
      }
      job.Correction->Lines.emplace_back(line);
      return;
    }
    if (named(line, CorrectionsRowName)) {
      return void(corrections = std::string(line.substr(CorrectionsRowName.size() + 1)));
    }
    if (named(line, LastErrorRowName)) {
      return void(lastError = std::string(line.substr(LastErrorRowName.size() + 1)));
    }
    if (line == RadiusTableLine || line == LiftTableLine) {
      inCorrection = false;
      const DesignKind kind =
          line == RadiusTableLine ? DesignKind::RadiusTable : DesignKind::LiftTable;
      // A design job holds no station rows: a table line in a station job is not read past.
      if (firstStationRow > 0) {
        throw EJobRefused(rowOf(firstStationRow) +
                          " is a station row, but the job is a design: its '" + std::string(line) +
                          "' line is row " + WholeToText(static_cast<std::int32_t>(row)) + ".");
      }
      if (kind == DesignKind::RadiusTable && firstLiftRow > 0) {
        throw EJobRefused(rowOf(firstLiftRow) + ": the " + firstLiftName +
                          " row goes with a lift table, but the job's table is a radius table.");
      }
      job.Design = DesignTexts{};
      job.Design->Kind = kind;
      table.emplace(kind);
      return;
    }
    for (const auto& [name, field] : rows) {
      if (named(line, name)) return void(*field = std::string(line.substr(name.size() + 1)));
    }
    for (const auto& [name, field] : liftRows) {
      if (named(line, name)) {
        // The first such row is remembered for the messages, while the texts themselves come from
        // the last row of each name.
        if (firstLiftRow == 0) {
          firstLiftRow = row;
          firstLiftName = name;
        }
        return void(*field = std::string(line.substr(name.size() + 1)));
      }
    }
    const DistanceLoader& loader = reader.Distances();
    // The loader does not say what it made of a line, so its state is compared before and after. A
    // change means the line was a row at an angle, whether it named a station or was skipped;
    // headings and the wheel and factor rows change nothing.
    const bool wasNamed = loader.AnyNamed();
    const std::size_t wasSkipped = loader.Skipped();
    reader.AddLine(line);
    if (firstStationRow == 0 && (loader.AnyNamed() != wasNamed || loader.Skipped() != wasSkipped)) {
      firstStationRow = row;
    }
  });
  // These checks wait for the end of the file, since the table line that would satisfy them could
  // still have come.
  if (job.Correction && !job.Design) {
    throw EJobRefused(rowOf(correctionRow) + ": a '" + std::string(CorrectionTableLine) +
                      "' goes before a design's table line, and the job has none after it.");
  }
  if (job.Correction) {
    if (!corrections) {
      throw EJobRefused("The correction of " + file + " has no '" +
                        std::string(CorrectionsRowName) + "' row before its '" +
                        std::string(CorrectionTableLine) + "' line.");
    }
    job.Correction->Count = *corrections;
    job.Correction->LastError = lastError.value_or("");
  }
  // Only a job with no table at all gets here with such a row; a radius table after one was
  // refused at its table line.
  if (!job.Design && firstLiftRow > 0) {
    throw EJobRefused(rowOf(firstLiftRow) + ": the " + firstLiftName +
                      " row goes with a lift table, but the job has no '" +
                      std::string(LiftTableLine) + "' line.");
  }
  job.WheelDiameterText = reader.WheelDiameterText();
  job.ScaleDownFactorText = reader.ScaleDownFactorText();
  const DistanceLoader& loader = reader.Distances();
  for (std::size_t k = 0; k < StationCount; ++k) job.DistanceTexts[k] = loader.Texts()[k];
  job.AnyStation = loader.AnyNamed();
  job.SkippedRows = loader.Skipped();
  job.LooksLikeOtherAngles = loader.LooksLikeOtherAngles();
  if (job.Design) {
    // `table` is made together with job.Design, so it is always there when the design is.
    job.Design->Lines = table->Finish();
    if (job.Design->Kind == DesignKind::LiftTable) {
      for (const auto& [name, field] : liftRows) {
        // Shift may be left out and is then "0"; the other two have no default.
        if (!*field && name != ShiftRowName) {
          throw EJobRefused("The lift table of " + file + " has no '" + std::string(name) +
                            "' row before its '" + std::string(LiftTableLine) + "' line.");
        }
      }
    }
    job.Design->Follower = follower.value_or("");
    job.Design->Base = base.value_or("");
    job.Design->Shift = shift.value_or("0");
  }
  return job;
}

LiftTable ReadLiftTableFile(const std::string& path) {
  LiftTableReader reader;
  ReadJobLines(
      path, [&reader](std::string_view line) { reader.AddLine(line); }, "lift table");
  return reader.Finish();
}

std::string JobFileText(const CamJob& job) {
  std::string text;
  auto row = [&text](std::string_view name, const std::string& value) {
    AppendRow(text, name, value);
  };
  row(WheelRowName, job.WheelDiameterText);
  row(FactorRowName, job.ScaleDownFactorText);
  for (std::size_t k = 0; k < StationCount; ++k) {
    row(WholeToText(StationTable::Angles()[k]), job.DistanceTexts[k]);
  }
  return text;
}

std::string JobFileText(const CamJob& job, const SettingsTexts& settings) {
  std::string text = JobFileText(job);
  auto row = [&text](std::string_view name, const std::string& value) {
    AppendRow(text, name, value);
  };
  row(StepRowName, settings.Step);
  row(WordRowName, settings.Word);
  row(RotationPlacesRowName, settings.RotationPlaces);
  row(YPlacesRowName, settings.YPlaces);
  // With no row written, UnitsText stays unset when the job is read back, which stands for inches.
  if (!settings.Units.empty()) row(UnitsRowName, settings.Units);
  return text;
}

void TableLinesReader::AddLine(std::string_view line) {
  if (kind_ == DesignKind::RadiusTable) {
    // The kind's reader sees the line before it is kept, so its own complaint about a bad row
    // comes before the limit on lines.
    radii_.AddLine(line);
  } else {
    lifts_.AddLine(line);
    if (lifts_.Rows() > MaxTableRows) {
      throw EJobRefused("The lift table has more than " +
                        WholeToText(static_cast<std::int32_t>(MaxTableRows)) +
                        " rows; at most that many can be kept as the design.");
    }
  }
  // Every line kept counts here, whether or not it held a row. The test comes before the line is
  // added, so exactly twice MaxTableRows are accepted.
  if (lines_.size() == 2 * MaxTableRows) {
    throw EJobRefused("The " + std::string(TableName(kind_)) + " has more than " +
                      WholeToText(static_cast<std::int32_t>(2 * MaxTableRows)) +
                      " lines; at most that many can be read.");
  }
  lines_.emplace_back(line);
}

std::vector<std::string> TableLinesReader::Finish() {
  // The lines are taken out before the kind's reader finishes, so this reader holds none of them
  // even when that Finish throws; the lines are then lost to the caller.
  std::vector<std::string> lines = std::move(lines_);
  lines_ = {};
  if (kind_ == DesignKind::RadiusTable) {
    radii_.Finish();
  } else {
    lifts_.Finish();
  }
  return lines;
}

std::string_view TableName(DesignKind kind) {
  return kind == DesignKind::RadiusTable ? "radius table" : "lift table";
}

std::vector<std::string> ReadTableLines(const std::string& path, DesignKind kind) {
  TableLinesReader reader(kind);
  ReadJobLines(
      path, [&reader](std::string_view line) { reader.AddLine(line); }, TableName(kind));
  return reader.Finish();
}

std::string DesignJobFileText(const std::optional<std::string>& wheelText,
                              const std::optional<std::string>& factorText,
                              const SettingsTexts& settings, const DesignTexts& design,
                              const std::optional<CorrectionTexts>& correction) {
  std::string text;
  auto row = [&text](std::string_view name, const std::string& value) {
    AppendRow(text, name, value);
  };
  if (wheelText) row(WheelRowName, *wheelText);
  if (factorText) row(FactorRowName, *factorText);
  row(StepRowName, settings.Step);
  row(WordRowName, settings.Word);
  row(RotationPlacesRowName, settings.RotationPlaces);
  row(YPlacesRowName, settings.YPlaces);
  if (!settings.Units.empty()) row(UnitsRowName, settings.Units);
  // Written for a lift table only, because ReadJobFile refuses a job with these rows before a
  // radius table.
  if (design.Kind == DesignKind::LiftTable) {
    row(FollowerRowName, design.Follower);
    row(BaseRowName, design.Base);
    row(ShiftRowName, design.Shift);
  }
  if (correction) {
    // The count and last error have to stand before the "Correction table" line, after which
    // ReadJobFile takes the lines as the correction's own.
    row(CorrectionsRowName, correction->Count);
    if (!correction->LastError.empty()) row(LastErrorRowName, correction->LastError);
    text.append(CorrectionTableLine);
    text += '\n';
    for (const std::string& line : correction->Lines) {
      text += line;
      text += '\n';
    }
  }
  // The design's table goes last: its line ends a correction, and everything after it is read as
  // the table.
  text.append(design.Kind == DesignKind::RadiusTable ? RadiusTableLine : LiftTableLine);
  text += '\n';
  for (const std::string& line : design.Lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace lw
