// SPDX-License-Identifier: GPL-3.0-or-later
// Errors of the computation: each kind carries the exact message the user is shown.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace lw {

// The most of a text a message quotes.
inline constexpr std::size_t ExcerptBytes = 40;

// A text as a message quotes it: whole up to ExcerptBytes (or once the blanks around it are
// dropped), else its first bytes (never half a UTF-8 character), "..." and its length.
inline std::string Excerpt(std::string_view text) {
  if (text.size() <= ExcerptBytes) return std::string(text);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() <= ExcerptBytes) return std::string(text);
  std::size_t end = ExcerptBytes - 8;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Base of every error the computation raises; what() is the message as shown to the user.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that had to be a number was not: "'<text>' is not a valid floating point value".
class EConvertError : public EngineError {
 public:
  using EngineError::EngineError;
  static EConvertError NotANumber(std::string_view text) {
    return EConvertError{"'" + Excerpt(text) + "' is not a valid floating point value"};
  }
};

// A value too large for a double was stored as one: always "Floating point overflow".
class EOverflow : public EngineError {
 public:
  EOverflow() : EngineError("Floating point overflow") {}
};

// A job refused for the size of the cam its scale down factor makes: what() is "The scale down
// factor " and Reach() ("makes the cam reach ... can be ground."), for a front end that names the
// factor's own field or option instead.
class EScaleRefused;

// A list was read at a position it does not have: "List index out of bounds (<index>)".
class EListIndexError : public EngineError {
 public:
  explicit EListIndexError(std::size_t index)
      : EngineError("List index out of bounds (" + std::to_string(index) + ")") {}
};

// The input a refusal is about, so that a window can take the user to it.
enum class JobField { None, Wheel, Factor, Station };

// A job the user must change (a failed validation, an outline too large to grind, a wheel that
// cannot reach the outline): the window shows it in the "Error" box, the companion exits 1.
class EJobRefused : public EngineError {
 public:
  explicit EJobRefused(const std::string& message, JobField field = JobField::None,
                       std::size_t station = 0, std::string note = {})
      : EngineError(message), Note(std::move(note)), field_(field), station_(station) {}
  JobField Field() const { return field_; }
  std::size_t Station() const { return station_; }  // in station order, for JobField::Station
  // A second line under the message (the window's box; the companion's "Note: " line), where
  // the message alone would send the user looking in the wrong place; often empty.
  std::string Note;

 private:
  JobField field_;
  std::size_t station_;
};

class EScaleRefused : public EJobRefused {
 public:
  EScaleRefused(const std::string& message, std::string reach)
      : EJobRefused(message, JobField::Factor), reach_(std::move(reach)) {}
  const std::string& Reach() const { return reach_; }

 private:
  std::string reach_;
};

}  // namespace lw
