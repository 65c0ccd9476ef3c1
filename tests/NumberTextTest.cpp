// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

// One text and the value its parse should give, held in long double because values such as 1e4932
// lie far beyond a double. An empty value means the text must be refused; the grammar test checks
// that in each of the three ways of reading, the hostile-text test through ReadNumber alone.
struct ParseCase {
  std::string text;
  std::optional<long double> value;  // nothing: not a number
};

// Spaces around the number are skipped but tabs are not, an exponent mark without digits counts as
// no exponent ("2e" is 2), and a lone separator is zero. The 80-bit maximum is about 1.19e4932, so
// 1e4932 reads while 2e4932 is refused rather than turned into infinity.
TEST(ParseNumber, FollowsTheGrammar) {
  const ParseCase cases[] = {
      {"4.5", 4.5L},
      {"  4.5  ", 4.5L},
      {"+4.5", 4.5L},
      {"-.5", -0.5L},
      {"4.", 4.0L},
      {".", 0.0L},
      {"-.", -0.0L},
      {"2e3", 2000.0L},
      {"2E+3", 2000.0L},
      {"2000e0", 2000.0L},
      {"2e", 2.0L},
      {"2.5e-1", 0.25L},
      {"1e500", 1e500L},
      {"1e4932", 1e4932L},
      {"1e0000000000", 1.0L},
      {"0.1", 0.1L},
      {"007", 7.0L},
      {"1e5000", std::nullopt},
      {"2e4932", std::nullopt},
      {"1e4999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"4,5", std::nullopt},
      {"1,000.5", std::nullopt},
      {"\t4.5", std::nullopt},
      {"4.5\t", std::nullopt},
      {"4.5mm", std::nullopt},
      {"1.2.3", std::nullopt},
      {"INF", std::nullopt},
      {"NAN", std::nullopt},
      {"+-1", std::nullopt},
      {"1 000", std::nullopt},
      {"0x10", std::nullopt},
      {"e5", std::nullopt},
      {"1e+-5", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(ReadNumber(c.text), c.value);
    // No text in the table reads as -7, so getting -7 back can only mean that the fallback was
    // used.
    EXPECT_EQ(ParseNumberOr(c.text, -7), c.value.value_or(-7));
    if (c.value) {
      EXPECT_EQ(ParseNumber(c.text), *c.value);
    } else {
      EXPECT_THROW(ParseNumber(c.text), EConvertError);
    }
  }
  // Minus zero equals plus zero under ==, so the table's "-." row would pass with the sign lost;
  // only the sign bit shows that it was kept.
  EXPECT_TRUE(std::signbit(*ReadNumber("-0")));
  EXPECT_TRUE(std::signbit(*ReadNumber("-.")));
}

// The long digit strings catch a reader that builds up rounding errors digit by digit. 1e-4950 is
// subnormal in the 80-bit format, only about three times the smallest value above zero.
TEST(ParseNumber, RoundsCorrectlyInExtendedPrecision) {
  // Each literal is the long double nearest to the text, as the compiler rounds it.
  const std::pair<std::string, long double> cases[] = {
      {"0.1", 0.1L},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
      {"1.0000000000000000000000000000000000000001", 1.0L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"1e-4950", 1e-4950L},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseNumber(text), value) << text;
  }
}

// The quoted text keeps its outer spaces, although reading skips them: ' 4.5x ' appears whole.
TEST(ParseNumber, MessageQuotesTheTextUnchanged) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "'abc' is not a valid floating point value"},
      {" 4.5x ", "' 4.5x ' is not a valid floating point value"},
      {"", "'' is not a valid floating point value"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseNumber(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(ParseNumber, SurvivesHostileTexts) {
  const std::string manyDigits(200000, '7');
  // The first digit other than zero stands at the 1000001st decimal. Such a text is still a
  // number, so it reads as zero instead of being refused.
  const std::string tinyFraction = "0." + std::string(1000000, '0') + "1";
  const std::string longFraction = "1." + std::string(100000, '9');
  const std::string exponentDigits = "1e" + std::string(5000, '0') + "5";
  // The length is given because a constructor from a plain C string would stop at the NUL and
  // leave "4", a good number. The literal is in two pieces because "\05" would be a single octal
  // escape.
  const std::string withNul(
      "4\0"
      "5",
      3);
  const ParseCase cases[] = {
      {manyDigits, std::nullopt},   // 7.7e199999 is beyond the 80-bit range
      {tinyFraction, 0.0L},         // far below the smallest subnormal
      {longFraction, 2.0L},         // rounds up to 2 in extended precision
      {exponentDigits, 100000.0L},  // leading zeros keep the exponent below its stop
      {"1e" + std::string(5000, '9'), std::nullopt},
      {withNul, std::nullopt},
      {"4\xC3\xA9", std::nullopt},
      {"\xFF\xFE\xFD", std::nullopt},
      {std::string(100000, ' '), std::nullopt},
      {std::string(100000, ' ') + "1" + std::string(100000, ' '), 1.0L},
  };
  for (const ParseCase& c : cases) {
    // The trace gives the size and the first bytes only, since some of these texts run to a
    // million characters.
    SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " bytes starting " +
                 c.text.substr(0, 12));
    EXPECT_EQ(ReadNumber(c.text), c.value);
  }
}

// Reading and storing are separate steps: 1e500 is a good long double and fails only when
// narrowed. Too small is no error: 1e-400 becomes zero, and 4.9e-324 the smallest subnormal
// double.
TEST(StoreDouble, RaisesOverflowBeyondTheDoubleRange) {
  EXPECT_THROW(StoreDouble(ParseNumber("1e500")), EOverflow);
  EXPECT_THROW(StoreDouble(ParseNumber("-1e309")), EOverflow);
  EXPECT_EQ(StoreDouble(ParseNumber("1e-400")), 0.0);
  EXPECT_EQ(StoreDouble(ParseNumber("4.9e-324")), std::numeric_limits<double>::denorm_min());
  try {
    StoreDouble(1e500L);
    ADD_FAILURE() << "1e500 stored as a double";
  } catch (const EOverflow& error) {
    // Both sides are C strings here, so EXPECT_EQ would compare their addresses.
    EXPECT_STREQ(error.what(), "Floating point overflow");
  }
}

struct FormatCase {
  double value;
  int places;
  std::string text;
};

// Ties are judged on the stored binary value: 0.03125 is exact and goes up to 0.0313, while
// 0.00015 is stored just below the tie and gives 0.0001. A result of zero loses its minus. Digits
// end after 18 significant ones, so 12345678901.234567 at 8 places ends in a padding 0; from 1e18
// the text turns to exponent form with at most 15.
TEST(FormatFixed, RoundsTheExactDoubleHalfAwayFromZero) {
  const FormatCase cases[] = {
      {0.0, 4, "0.0000"},
      {-0.0, 4, "0.0000"},
      {0.05, 4, "0.0500"},
      {-1.5, 4, "-1.5000"},
      {123.45678, 4, "123.4568"},
      {-0.00004, 4, "0.0000"},
      {-0.00006, 4, "-0.0001"},
      {-0.000000004, 4, "0.0000"},
      {0.03125, 4, "0.0313"},
      {-0.03125, 4, "-0.0313"},
      {0.00015, 4, "0.0001"},
      {0.00025, 4, "0.0003"},
      {0.99996, 4, "1.0000"},
      {9.99995, 4, "10.0000"},
      {0.001953125, 8, "0.00195313"},
      {2, 8, "2.00000000"},
      {-999999.9, 8, "-999999.90000000"},
      {3.4999999999999996, 8, "3.50000000"},
      {1e-300, 8, "0.00000000"},
      {1e14, 4, "100000000000000.0000"},
      {123456789012345678.0, 4, "123456789012345680.0000"},
      {12345678901.234567, 8, "12345678901.23456760"},
      {1e18, 4, "1E18"},
      {-2.5e20, 4, "-2.5E20"},
      {1.23456789012345678e25, 8, "1.23456789012346E25"},
      {9.999999999999999e22, 4, "1E23"},
      {std::numeric_limits<double>::max(), 4, "1.79769313486232E308"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.places), c.text)
        << "value " << c.value << " at " << c.places << " places";
  }
}

// Zeros before the separator must stay: 1500 at 2 places is "1500", not "15".
TEST(FormatTrimmed, DropsOnlyTheZerosOfTheDecimals) {
  const FormatCase cases[] = {
      {12.5, 6, "12.5"},  {30, 6, "30"},         {0.00254, 7, "0.00254"},
      {100, 0, "100"},    {0, 0, "0"},           {0, 4, "0"},
      {-0.00004, 4, "0"}, {1e20, 4, "1E20"},     {-2.5e20, 4, "-2.5E20"},
      {1500, 2, "1500"},  {0.1 + 0.2, 6, "0.3"}, {-7.25, 3, "-7.25"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatTrimmed(c.value, c.places), c.text)
        << "value " << c.value << " at " << c.places << " places";
  }
  EXPECT_EQ(FormatTrimmed(2.50, 3, ','), "2,5");
}

TEST(FormatFixed, EveryTextReadsBackToTheSameText) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 17);
  for (int i = 0; i < 20000; ++i) {
    // Magnitudes reach up to 2^51, about 2.25e15, which keeps the texts below the 1e18 where
    // exponent form begins.
    const double value = std::ldexp(mantissa(random), exponent(random) * 3);
    for (int places : {ListingPlaces, KeyPlaces}) {
      const std::string text = FormatFixed(value, places);
      const double back = StoreDouble(ParseNumber(text));
      ASSERT_EQ(FormatFixed(back, places), text) << "value " << value;
      // Half a unit of the last place is the rounding itself. The relative term covers the limits
      // of a double and of the digits written, and outweighs the first for large values.
      ASSERT_LE(std::fabs(back - value),
                std::pow(10.0, -places) * 0.5 * (1 + 1e-9) + std::fabs(value) * 1e-15)
          << text;
    }
  }
}

TEST(DecimalSeparator, ChangesReadingAndWritingAlike) {
  // The object needs its name: an unnamed temporary would be destroyed before the first
  // expectation runs.
  test::SeparatorScope comma(',');
  EXPECT_EQ(FormatFixed(1.5, 4), "1,5000");
  EXPECT_EQ(FormatFixed(-2.5e20, 4), "-2,5E20");
  EXPECT_EQ(ReadNumber("4,5"), 4.5L);
  EXPECT_EQ(ReadNumber("4.5"), std::nullopt);
  EXPECT_EQ(ReadNumber(","), 0.0L);
}

// The separator is a single char, so a setting of two bytes cannot be held and the point is used.
TEST(DecimalSeparator, IsTheSettingsOnlyCharacter) {
  EXPECT_EQ(SeparatorFromSetting(","), ',');
  EXPECT_EQ(SeparatorFromSetting("."), '.');
  EXPECT_EQ(SeparatorFromSetting(""), '.');
  EXPECT_EQ(SeparatorFromSetting("\xD9\xAB"), '.');  // a separator of two bytes
}

TEST(WholeNumbers, WriteAndTruncate) {
  const std::pair<std::int32_t, std::string> texts[] = {
      {0, "0"}, {358, "358"}, {-5, "-5"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& [n, text] : texts) EXPECT_EQ(WholeToText(n), text);

  // The fraction is dropped before the range is judged, so 2147483647.9 still fits while
  // 2147483648.0 overflows.
  const std::pair<double, std::int32_t> truncations[] = {{359.9, 359},
                                                         {-0.9, 0},
                                                         {2.7, 2},
                                                         {-2.7, -2},
                                                         {0.999, 0},
                                                         {-0.5, 0},
                                                         {2147483647.9, 2147483647},
                                                         {-2147483648.9, -2147483647 - 1}};
  for (const auto& [x, n] : truncations) EXPECT_EQ(TruncateToWhole(x), n) << x;
  // NaN needs its own case, as it compares false with both limits and could slip past a plain
  // range test.
  for (double x : {2147483648.0, -2147483649.0, 1e300, std::nan("")}) {
    EXPECT_THROW(TruncateToWhole(x), EOverflow) << x;
  }

  EXPECT_EQ(WholeValueToText(-0.0), "0");
  EXPECT_EQ(WholeValueToText(30), "30");
  // Whole values are written out in full even beyond 32 bits, where FormatTrimmed gives "1E20".
  EXPECT_EQ(WholeValueToText(1e20), "100000000000000000000");
}

}  // namespace
}  // namespace lw
