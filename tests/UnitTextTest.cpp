// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/NumberText.h"
#include "engine/UnitText.h"

namespace lw {
namespace {

// Checks how a length written as text changes between inches and millimetres, alone or as the
// second column of a tab-separated line. The expectations are texts, because the trimmed zeros and
// the number of decimals matter as much as the value. Text that is no number gives nothing from
// LengthTextInUnit, while TableLineInUnit hands such a line back as it was.
struct LengthCase {
  std::string text;
  LengthUnit to;
  std::optional<std::string> converted;  // nothing: not a number
};

TEST(LengthTextInUnit, TurnsByExactly25Point4) {
  constexpr auto Mm = LengthUnit::Millimetre;
  constexpr auto In = LengthUnit::Inch;
  const LengthCase cases[] = {
      {"5.5", Mm, "139.7"},
      {"139.7", In, "5.5"},
      {"1", Mm, "25.4"},
      {"25.4", In, "1"},
      {"0.0005", Mm, "0.0127"},
      {" +2.50 ", Mm, "63.5"},
      {"-1.25", Mm, "-31.75"},
      {"-0", Mm, "0"},
      {"3E-1", Mm, "7.62"},
      {"2e2", Mm, "5080"},
      {"100", In, "3.937008"},       // 3.93700787..., 6 decimals at least
      {"0.001", In, "0.000039"},     // 0.0000393700..., still 6
      {"0.00001", In, "0.0000004"},  // 0.00000039370...: the 5 decimals + 2
      {"abc", Mm, std::nullopt},
      {"", Mm, std::nullopt},
      {"1,5", Mm, std::nullopt},  // the separator is the full stop here
  };
  for (const LengthCase& c : cases) {
    // A case names only the unit it ends in; it starts from the other one.
    const LengthUnit from = c.to == Mm ? In : Mm;
    EXPECT_EQ(LengthTextInUnit(c.text, from, c.to, '.'), c.converted) << c.text;
  }
  EXPECT_EQ(LengthTextInUnit("5,5", In, Mm, ','), "139,7");
  // With the same unit on both sides the text comes back untouched, spaces and last zero included,
  // where " +2.50 " above is rewritten.
  EXPECT_EQ(LengthTextInUnit(" 5.50", In, In, '.'), " 5.50");
}

TEST(LengthTextInUnit, InchesComeBackExactlyAndMillimetresToTheirDecimals) {
  // Every inch text of up to 4 decimals turns into millimetres and back to the same value; every
  // millimetre text of 3 decimals turns into inches that read back to it at 3 decimals.
  for (int tenThousandths = 0; tenThousandths <= 200000; tenThousandths += 7) {
    const std::string inches = FormatTrimmed(tenThousandths / 10000.0, 4, '.');
    const auto mm = LengthTextInUnit(inches, LengthUnit::Inch, LengthUnit::Millimetre, '.');
    ASSERT_TRUE(mm.has_value());
    // n ten-thousandths of an inch are n * 254 / 100000 mm, so 7 gives 1778 / 100000 = 0.01778.
    // The numerator is whole, which leaves the division as the only rounding and lets the test ask
    // for exact equality.
    EXPECT_EQ(*ReadNumber(*mm, '.'), std::round(tenThousandths * 254.0L) / 100000.0L) << inches;
    EXPECT_EQ(LengthTextInUnit(*mm, LengthUnit::Millimetre, LengthUnit::Inch, '.'), inches);
  }
  for (int thousandths = 1; thousandths <= 300000; thousandths += 13) {
    const std::string mm = FormatTrimmed(thousandths / 1000.0, 3, '.');
    const auto inches = LengthTextInUnit(mm, LengthUnit::Millimetre, LengthUnit::Inch, '.');
    ASSERT_TRUE(inches.has_value());
    const long double back = *ReadNumber(*inches, '.') * 25.4L;
    // Rounding to whole thousandths takes up what the inch text lost: 0.001 mm becomes 0.000039
    // in, which is 0.0009906 mm and rounds back to 1.
    EXPECT_EQ(std::llround(back * 1000), thousandths) << mm << " -> " << *inches;
  }
}

TEST(TableLineInUnit, TurnsTheLengthAfterTheFirstTab) {
  const std::pair<std::string, std::string> cases[] = {
      {"90\t0.25", "90\t6.35"},       {"90\t0.25\tnote", "90\t6.35\tnote"},
      {"angle\tlift", "angle\tlift"}, {"", ""},
      {"no tab", "no tab"},
  };
  for (const auto& [line, converted] : cases) {
    EXPECT_EQ(TableLineInUnit(line, LengthUnit::Inch, LengthUnit::Millimetre, '.'), converted);
  }
}

}  // namespace
}  // namespace lw
