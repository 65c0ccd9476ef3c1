// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/PastedRows.h"

namespace lw {
namespace {

// These tests cover text pasted as rows of angle, tab and distance. PastedLines splits the text,
// ReadPastedRow turns a line into an angle key and a distance text or into nothing, and
// CutToReadRows shortens over-long rows. The cut is tied to the reading by loading both the full
// and the cut text through DistanceLoader, which must end up with the same texts.
struct RowCase {
  std::string line;
  std::optional<std::string> key;  // nothing: the row names nothing
  std::string distance;
};

TEST(ReadPastedRow, NamesAStationByItsWholeAngle) {
  // The angle is read as a number and a whole one is written back plainly, so 030, +30 and 3E1
  // share the key 30. What follows the first tab is kept untouched, further tabs and trailing
  // blanks included. Without a tab the row names nothing.
  const RowCase cases[] = {
      {"30\t1.25", "30", "1.25"},
      {"30.0\t1.25", "30", "1.25"},
      {"030\t1.25", "30", "1.25"},
      {" +30 \t1.25", "30", "1.25"},
      {"3E1\t1.25", "30", "1.25"},
      {"-0\t1.25", "0", "1.25"},
      {"1e-400\t1.25", "0", "1.25"},  // an angle too small for a double is held as 0
      {"30\t1.25  ", "30", "1.25  "},
      {"30\t1.25\t7", "30", "1.25\t7"},
      {"30\t", "30", ""},
      {"18\t1.25", "18", "1.25"},  // a whole angle, which then finds no station
      {"360\t1.25", "360", "1.25"},
      {"1e20\t1", "100000000000000000000", "1"},
      {"2.5\t1.25", "2.5", "1.25"},  // a fractional angle keeps its own text
      {"-2\t1.25", std::nullopt, ""},
      {"abc\t1.25", std::nullopt, ""},
      {"\t1.25", std::nullopt, ""},
      {"30 1.25", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const RowCase& c : cases) {
    const std::optional<PastedRow> row = ReadPastedRow(c.line);
    // An assertion, because the dereference of c.key below needs both sides to agree on whether
    // there is a row.
    ASSERT_EQ(row.has_value(), c.key.has_value()) << c.line;
    if (!row) continue;
    EXPECT_EQ(row->AngleKey, *c.key) << c.line;
    EXPECT_EQ(row->DistanceText, c.distance) << c.line;
  }
}

TEST(ReadPastedRow, KeepsAtMost999CharactersOfDistance) {
  const std::string ascii(1200, '7');
  EXPECT_EQ(ReadPastedRow("30\t" + ascii)->DistanceText, ascii.substr(0, 999));
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "\xC3\xA9";  // 1000 two-byte characters
  // The limit counts characters, not bytes: 999 two-byte characters keep 1998 bytes.
  EXPECT_EQ(ReadPastedRow("30\t" + wide)->DistanceText, wide.substr(0, std::size_t{999} * 2));
  EXPECT_EQ(ReadPastedRow("30\t" + ascii.substr(0, 999))->DistanceText.size(), 999u);
}

TEST(ReadPastedRow, AngleBeyondTheDoubleRangeOverflows) {
  // Too large an angle throws, whereas one too small, such as 1e-400, is held as 0.
  EXPECT_THROW(ReadPastedRow("1e400\t1.25"), EOverflow);
}

TEST(ReadPastedRow, FollowsTheDecimalSeparator) {
  test::SeparatorScope comma(',');
  EXPECT_EQ(ReadPastedRow("30,0\t1")->AngleKey, "30");
  // With the comma in force, 30.0 is no number and the row names nothing.
  EXPECT_FALSE(ReadPastedRow("30.0\t1"));
}

TEST(CutToReadRows, KeepsWhatARowIsReadWith) {
  const std::string many(1200, '7');
  const std::string kept(999, '7');
  // Line ends survive the cut as they were, even a doubled carriage return.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"30\t1.25\r\n2\t1\n", "30\t1.25\r\n2\t1\n"},
      {"30\t" + many + "\n2\t" + many, "30\t" + kept + "\n2\t" + kept},
      {"30\t" + many + "\r\r\n\n", "30\t" + kept + "\r\r\n\n"},
      {"0030" + many + "\t1", "0030" + many + "\t1"},  // the angle is never cut
      {many, kept},                                    // a line without a tab names nothing
      {"30\t" + std::string(1000, '7') + "\xC3\xA9", "30\t" + kept},
  };
  for (const auto& [text, cut] : cases) {
    EXPECT_EQ(CutToReadRows(text), cut) << text.substr(0, 40);
    DistanceLoader whole;
    DistanceLoader fromCut;
    whole.AddText(text);
    fromCut.AddText(cut);
    EXPECT_EQ(whole.Texts(), fromCut.Texts()) << text.substr(0, 40);
  }
}

TEST(PastedLines, SplitsAsPasted) {
  // A final line break adds no empty line, and a carriage return counts as part of a break just
  // when a line feed follows it.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\rb", {"a\rb"}},
  };
  for (const auto& [text, lines] : cases) {
    const auto views = PastedLines(text);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), lines) << text;
  }
}

}  // namespace
}  // namespace lw
