// SPDX-License-Identifier: GPL-3.0-or-later
// Job files in and out: the encodings spreadsheets write, read as a stream within a size limit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/LiftTable.h"
#include "engine/Outline.h"
#include "engine/PastedRows.h"
#include "engine/Stations.h"

namespace lw {

inline constexpr std::uint64_t MaxJobFileBytes = std::uint64_t{64} << 20;  // 64 MiB
inline constexpr std::string_view WheelRowName = "Wheel diameter";
inline constexpr std::string_view FactorRowName = "Scale down factor";
// A design job's rows: a line holding only a table's name, every line after it the table's;
// the lift table's parameters; the program settings, which any job may hold.
inline constexpr std::string_view RadiusTableLine = "Radius table";
inline constexpr std::string_view LiftTableLine = "Lift table";
inline constexpr std::string_view FollowerRowName = "Follower";
inline constexpr std::string_view BaseRowName = "Base circle radius";
inline constexpr std::string_view ShiftRowName = "Shift";
inline constexpr std::string_view StepRowName = "Step";
inline constexpr std::string_view WordRowName = "Rotation word";
inline constexpr std::string_view RotationPlacesRowName = "Rotation decimals";
inline constexpr std::string_view YPlacesRowName = "Y decimals";
// "Units<TAB>mm": the job's lengths in millimetres; a job without the row is in inches.
inline constexpr std::string_view UnitsRowName = "Units";
// A corrected design job: how many measurements made its correction, the largest error of the
// last one, then a line holding only "Correction table" and a row per design row (its table angle
// and the amount taken off), before the design's table line.
inline constexpr std::string_view CorrectionsRowName = "Corrections";
inline constexpr std::string_view LastErrorRowName = "Last measured error";
inline constexpr std::string_view CorrectionTableLine = "Correction table";

// A job file that cannot be read, is too large or is not text; the message names the file.
class JobFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using LineHandler = std::function<void(std::string_view line)>;

// Turns bytes, fed in pieces of any size, into UTF-8 lines: UTF-8 with or without its mark,
// UTF-16 LE or BE with their mark; lines end at LF, CR LF or a lone CR, and a final empty line
// after the last break is not counted. Of each line it keeps what the pasted-row rule reads: the
// text up to the first tab and at most MaxDistanceChars characters after it.
class LineDecoder {
 public:
  explicit LineDecoder(LineHandler onLine);
  // Returns false, and takes nothing more, once the bytes are not text in those encodings
  // (invalid UTF-8 or UTF-16, or a NUL character).
  bool Feed(std::string_view bytes);
  // Ends the last line; false when the text ended inside a character.
  bool Finish();

 private:
  bool DecodeByte(unsigned char byte);
  bool TakeUnit(std::uint32_t unit);
  bool TakeCodePoint(std::uint32_t code);
  void TakeUtf8(unsigned char byte);
  void EndLine();

  enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };
  LineHandler onLine_;
  Encoding encoding_ = Encoding::Unknown;
  std::string head_;  // the first bytes, until the mark is known
  bool failed_ = false;
  // UTF-8 check state
  int pending_ = 0;  // continuation bytes still expected
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
  // UTF-16 state
  int unitBytes_ = 0;
  std::uint32_t unit_ = 0;
  std::uint32_t highSurrogate_ = 0;
  // the line being gathered
  std::string line_;
  bool afterCr_ = false;
  bool afterTab_ = false;
  std::size_t charsAfterTab_ = 0;
};

// Reads the file at `path` ("-" for standard input) line by line. Throws JobFileError naming the
// file ("the <kind> 'path'") when it cannot be read, is larger than MaxJobFileBytes, or is not
// text; what `onLine` throws passes through.
void ReadJobLines(const std::string& path, const LineHandler& onLine,
                  std::string_view kind = "job file");

// Reads a table kept as a design (a radius or lift table) line by line, keeping its lines and
// reading its rows as they come (RadiusTableReader or LiftTableReader), so that a bad row, the
// row beyond MaxTableRows or the line beyond twice that ends the reading at once: the lines kept
// are at most 72,000 of at most 4096 bytes.
class TableLinesReader {
 public:
  explicit TableLinesReader(DesignKind kind) : kind_(kind) {}
  // Throws as the kind's reader's AddLine does, then EJobRefused for the line beyond twice
  // MaxTableRows and the lift table's row beyond MaxTableRows.
  void AddLine(std::string_view line);
  // The lines kept; the reader starts again. Throws as the kind's reader's Finish does.
  std::vector<std::string> Finish();

 private:
  DesignKind kind_;
  RadiusTableReader radii_;
  LiftTableReader lifts_;
  std::vector<std::string> lines_;
};

// The name a table file of `kind` goes by in messages: "radius table" or "lift table".
std::string_view TableName(DesignKind kind);

// The lines of a table file of `kind`, decoded as job files are and read through a
// TableLinesReader. Throws JobFileError naming "the radius table 'path'" (or lift table) as
// ReadJobLines does, and what the TableLinesReader throws.
std::vector<std::string> ReadTableLines(const std::string& path, DesignKind kind);

// A lift table file, read as a stream as job files are (the same encodings and limit). Throws
// JobFileError naming "the lift table 'path'", and what LiftTableReader throws.
LiftTable ReadLiftTableFile(const std::string& path);

// A design job's correction as written: its count and last error rows and its table's lines.
struct CorrectionTexts {
  std::string Count;
  std::string LastError;
  std::vector<std::string> Lines;
  friend bool operator==(const CorrectionTexts&, const CorrectionTexts&) = default;
};

// What a job file holds: the parameter rows ("Wheel diameter<TAB>TEXT", "Scale down factor<TAB>
// TEXT") and the distance text of each station a row names (the pasted-row rule).
struct JobFile {
  std::optional<std::string> WheelDiameterText;
  std::optional<std::string> ScaleDownFactorText;
  std::array<std::optional<std::string>, StationCount> DistanceTexts;
  bool AnyStation = false;
  std::size_t SkippedRows = 0;        // rows at an angle that names no station
  bool LooksLikeOtherAngles = false;  // and enough of them to be a table at other angles
  // A design job: the table after its line, and the lift table's parameter rows.
  std::optional<DesignTexts> Design;
  // A corrected design job's correction (its rows as written).
  std::optional<CorrectionTexts> Correction;
  // The program settings rows, as written.
  std::optional<std::string> StepText;
  std::optional<std::string> WordText;
  std::optional<std::string> RotationPlacesText;
  std::optional<std::string> YPlacesText;
  std::optional<std::string> UnitsText;
};

// Reads the lines of a job file, or of pasted text, one at a time: the parameter rows, and the
// station rows by the pasted-row rule (DistanceLoader: the last row naming a slot wins).
class JobReader {
 public:
  JobReader() = default;  // slots are the stations, in station order
  JobReader(std::size_t slotCount, SlotFinder find) : distances_(slotCount, std::move(find)) {}
  // Throws EOverflow for a row whose angle is beyond the double range; rows before it count.
  void AddLine(std::string_view line);
  // Reads every line of pasted text (PastedLines); an error stops the reading and is kept.
  void AddText(std::string_view text);
  const DistanceLoader& Distances() const { return distances_; }
  const std::optional<std::string>& WheelDiameterText() const { return wheel_; }
  const std::optional<std::string>& ScaleDownFactorText() const { return factor_; }
  std::exception_ptr Failure() const { return failure_; }

 private:
  DistanceLoader distances_;
  std::optional<std::string> wheel_;
  std::optional<std::string> factor_;
  std::exception_ptr failure_;
};

// The program settings rows of a job file, as texts.
struct SettingsTexts {
  std::string Step;
  std::string Word;
  std::string RotationPlaces;
  std::string YPlaces;
  std::string Units;  // written as a row only when not empty
};

// Reads a job file. A design job's table is read through a TableLinesReader. Throws JobFileError
// as ReadJobLines does, EOverflow for a row whose angle is beyond the double range, what the
// TableLinesReader throws, and EJobRefused naming the file and the row for rows that do not fit
// the job's kind: a Follower, Base circle radius or Shift row in a job without a lift table, a
// station row in a design job, a correction in a job without a design table after it; and naming
// the missing row for a lift table without its Follower or Base circle radius row, a correction
// without its Corrections row.
JobFile ReadJobFile(const std::string& path);

// The text of a job file: the two parameter rows, then a row for each of the 82 stations, each
// line ending in "\n". Every text is written as it is, so that reading it back gives the same
// texts (texts hold no line break; a field never does).
std::string JobFileText(const CamJob& job);

// A station job file's text (JobFileText) with the program settings rows after the stations;
// reading it back gives the same texts.
std::string JobFileText(const CamJob& job, const SettingsTexts& settings);

// The text of a design job file: the wheel and factor rows (when given), the settings rows, the
// lift table's parameter rows, a correction's rows and table (when given), then the table's line
// and its lines as they were read; reading it back gives the same texts.
std::string DesignJobFileText(const std::optional<std::string>& wheelText,
                              const std::optional<std::string>& factorText,
                              const SettingsTexts& settings, const DesignTexts& design,
                              const std::optional<CorrectionTexts>& correction = std::nullopt);

}  // namespace lw
