#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobFile.h"

namespace lw {
namespace {

struct Decoded {
  std::vector<std::string> lines;
  bool text = false;
};

// Feeds the bytes in pieces of `piece` bytes, as a file read in chunks arrives.
Decoded Decode(const std::string& bytes, std::size_t piece) {
  Decoded decoded;
  LineDecoder decoder([&](std::string_view line) { decoded.lines.emplace_back(line); });
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += piece) {
    ok = decoder.Feed(std::string_view(bytes).substr(at, piece));
  }
  decoded.text = ok && decoder.Finish();
  return decoded;
}

struct DecodeCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;  // empty with text false: refused
  bool text = true;
};

TEST(LineDecoder, ReadsTheEncodingsAndLineEndsOfSpreadsheets) {
  const std::vector<std::string> rows = {"0\t1", "2\t\xC3\xA9"};
  const DecodeCase cases[] = {
      {"LF", "0\t1\n2\t\xC3\xA9\n", rows},
      {"no final break", "0\t1\n2\t\xC3\xA9", rows},
      {"CR LF", "0\t1\r\n2\t\xC3\xA9\r\n", rows},
      {"lone CR", "0\t1\r2\t\xC3\xA9\r", rows},
      {"empty lines kept", "a\n\n\r\rb", {"a", "", "", "", "b"}},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "0\t1\n2\t\xC3\xA9",
       rows},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "0\0\t\0"
                   "1\0\r\0\n\0"
                   "2\0\t\0\xE9\0",
                   18),
       rows},
      {"UTF-16 BE",
       std::string("\xFE\xFF\0"
                   "0\0\t\0"
                   "1\0\n\0"
                   "2\0\t\0\xE9",
                   16),
       rows},
      {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), {"\xF0\x9F\x98\x80"}},
      {"empty file", "", {}},
      {"a mark alone", "\xEF\xBB\xBF", {}},
      {"Latin-1", "2\t\xE9\n", {}, false},
      {"overlong", "\xC0\xAF", {}, false},
      {"surrogate in UTF-8", "\xED\xA0\x80", {}, false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}, false},
      {"cut inside a character", "2\t\xC3", {}, false},
      {"NUL", std::string("0\t1\0", 4), {}, false},
      {"UTF-16 without its low surrogate",
       std::string("\xFF\xFE\x3D\xD8"
                   "a\0",
                   6),
       {},
       false},
      {"UTF-16 odd length",
       std::string("\xFF\xFE"
                   "a",
                   3),
       {},
       false},
  };
  for (const DecodeCase& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
      const Decoded decoded = Decode(c.bytes, piece);
      EXPECT_EQ(decoded.text, c.text) << c.name << ", pieces of " << piece;
      if (c.text) {
        EXPECT_EQ(decoded.lines, c.lines) << c.name << ", pieces of " << piece;
      }
    }
  }
}

TEST(LineDecoder, KeepsWhatARowIsReadWith) {
  const std::string longText(5000, '7');
  const Decoded decoded = Decode("30\t" + longText + "\n" + longText + "\t1\n", 100);
  ASSERT_TRUE(decoded.text);
  ASSERT_EQ(decoded.lines.size(), 2u);
  EXPECT_EQ(decoded.lines[0], "30\t" + longText.substr(0, 999));
  EXPECT_EQ(decoded.lines[1], longText + "\t1");  // the text before the tab is whole
}

}  // namespace
}  // namespace lw
