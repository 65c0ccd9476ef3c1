// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "jobfile/JobFile.h"
#include "tests/TestPaths.h"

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

TEST(JobFile, SavedAndOpenedGivesTheSameTextsByteForByte) {
  CamJob job;
  job.WheelDiameterText = " 5,5 \t";
  job.ScaleDownFactorText = "";
  for (std::size_t k = 0; k < StationCount; ++k) job.DistanceTexts[k] = std::to_string(k) + ".25";
  job.DistanceTexts[1] = "abc";
  job.DistanceTexts[2] = "   ";
  job.DistanceTexts[3] = "";
  job.DistanceTexts[4] = "\"0,8800\"";
  job.DistanceTexts[5] = "1.25\t7";
  job.DistanceTexts[6] =
      "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 1\xE2\x80\xAF"
      "000";
  job.DistanceTexts[81] = std::string(999, '9');
  const std::string text = JobFileText(job);
  EXPECT_EQ(text.rfind("Wheel diameter\t 5,5 \t\nScale down factor\t\n0\t0.25\n2\tabc\n", 0), 0u);
  EXPECT_EQ(text.back(), '\n');

  const std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "JobFile";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "round-trip.lobe").string();
  std::ofstream(path, std::ios::binary) << text;
  const JobFile read = ReadJobFile(path);
  EXPECT_EQ(read.WheelDiameterText, job.WheelDiameterText);
  EXPECT_EQ(read.ScaleDownFactorText, job.ScaleDownFactorText);
  for (std::size_t k = 0; k < StationCount; ++k) {
    EXPECT_EQ(read.DistanceTexts[k], job.DistanceTexts[k]) << "station " << k;
  }
  EXPECT_TRUE(read.AnyStation);
  EXPECT_EQ(JobFileText(CamJob{*read.WheelDiameterText, *read.ScaleDownFactorText,
                               [&] {
                                 std::array<std::string, StationCount> texts;
                                 for (std::size_t k = 0; k < StationCount; ++k)
                                   texts[k] = *read.DistanceTexts[k];
                                 return texts;
                               }()}),
            text);
}

// A job in millimetres says so in a row of its own; a job in inches has none, as before.
TEST(JobFile, KeepsTheUnitsRowOfAJobInMillimetres) {
  CamJob job;
  job.WheelDiameterText = "127";
  job.ScaleDownFactorText = "1";
  job.DistanceTexts.fill("25.4");
  struct Case {
    std::string units;
    std::optional<std::string> read;
  };
  const Case cases[] = {{"mm", "mm"}, {"", std::nullopt}};
  const std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "JobFile";
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    const SettingsTexts settings{"1.5", "Z", "3", "3", c.units};
    const std::string text = JobFileText(job, settings);
    EXPECT_EQ(text.find("Units\t") != std::string::npos, !c.units.empty()) << c.units;
    const std::string path = (dir / "units.lobe").string();
    std::ofstream(path, std::ios::binary) << text;
    const JobFile read = ReadJobFile(path);
    EXPECT_EQ(read.UnitsText, c.read) << c.units;
    EXPECT_EQ(read.DistanceTexts[0], "25.4");
    EXPECT_EQ(read.SkippedRows, 0u) << "the row is no station row";
  }
}

TEST(JobFile, RefusesWhatCannotBeReadNamingTheFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/job.lobe",
       "cannot read the job file '/nonexistent/job.lobe': No such file or directory"},
      {"/", "cannot read the job file '/': Is a directory"},
  };
  for (const auto& [path, message] : cases) {
    try {
      ReadJobFile(path);
      ADD_FAILURE() << path << " read";
    } catch (const JobFileError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

// A design job whose rows do not fit its kind is refused naming the row, never read as another
// kind of job: lifts are not radii, and a lift job's rows are not skipped.
TEST(JobFile, RefusesADesignJobWhoseRowsDoNotFitItsKind) {
  DesignTexts lift{DesignKind::LiftTable, {"Angle\tLift"}, "roller:0.35", "0.75", "285"};
  for (int a = 0; a < 360; a += 5) lift.Lines.push_back(std::to_string(a) + "\t0.1");
  const SettingsTexts settings{"1.5", "z", "4", "4", ""};
  const std::string liftJob = DesignJobFileText("5.5", "1", settings, lift);
  // Rows 1 to 6: wheel, factor, step, word, decimals; 7 to 9 the follower, base and shift.
  ASSERT_EQ(liftJob.find("Follower\t"), liftJob.find("\nFollower") + 1);
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "JobFile";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "design.lobe").string();
  const std::string file = "the job file '" + path + "'";
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"no table line", replaced(liftJob, "Lift table\n", ""),
       "Row 7 of " + file +
           ": the Follower row goes with a lift table, but the job has no 'Lift table' line."},
      {"a radius table in its place", replaced(liftJob, "Lift table\n", "Radius table\n"),
       "Row 7 of " + file +
           ": the Follower row goes with a lift table, but the job's table is a radius table."},
      {"a shift row in a radius job",
       replaced(replaced(replaced(liftJob, "Lift table\n", "Radius table\n"),
                         "Follower\troller:0.35\n", ""),
                "Base circle radius\t0.75\n", ""),
       "Row 7 of " + file +
           ": the Shift row goes with a lift table, but the job's table is a radius table."},
      {"a base circle row in a station job",
       "Wheel diameter\t5\nScale down factor\t1\n0\t1\nBase circle radius\t0.75\n",
       "Row 4 of " + file +
           ": the Base circle radius row goes with a lift table, but the job has no 'Lift table' "
           "line."},
      {"station rows before the table", replaced(liftJob, "Lift table\n", "0\t1.25\nLift table\n"),
       "Row 10 of " + file +
           " is a station row, but the job is a design: its 'Lift table' line "
           "is row 11."},
      {"no follower row", replaced(liftJob, "Follower\troller:0.35\n", ""),
       "The lift table of " + file + " has no 'Follower' row before its 'Lift table' line."},
      {"no base circle row", replaced(liftJob, "Base circle radius\t0.75\n", ""),
       "The lift table of " + file +
           " has no 'Base circle radius' row before its 'Lift table' line."},
      {"a mistyped angle in the table", replaced(liftJob, "\n15\t0.1\n", "\n1S\t0.1\n"),
       "Row 5 of the lift table: the angle '1S' is not a number."},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    try {
      const JobFile read = ReadJobFile(path);
      ADD_FAILURE() << c.name << ": read";
    } catch (const std::exception& refusal) {
      EXPECT_EQ(refusal.what(), c.message) << c.name;
    }
  }
  // The job as written, and the same job as a radius table without the lift rows, are read.
  std::ofstream(path, std::ios::binary) << liftJob;
  EXPECT_EQ(ReadJobFile(path).Design, lift);
  DesignTexts radii{DesignKind::RadiusTable, lift.Lines, "", "", "0"};
  std::ofstream(path, std::ios::binary) << DesignJobFileText("5.5", "1", settings, radii);
  EXPECT_EQ(ReadJobFile(path).Design, radii);
}

TEST(JobFile, ACorrectedDesignJobRoundTripsByteForByteAndAnOlderOneReadsAsBefore) {
  DesignTexts lift{DesignKind::LiftTable, {"Angle\tLift"}, "roller:0.35", "0.75", "285"};
  CorrectionTexts correction{"2", "0.000412", {}};
  for (int a = 0; a < 360; a += 5) {
    lift.Lines.push_back(std::to_string(a) + "\t0.1");
    correction.Lines.push_back(std::to_string(a) + "\t-0.00001234");
  }
  const SettingsTexts settings{"0.25", "Z", "6", "6", "mm"};
  const std::string text = DesignJobFileText("5.5", "1", settings, lift, correction);
  EXPECT_NE(text.find("Shift\t285\nCorrections\t2\nLast measured error\t0.000412\nCorrection "
                      "table\n0\t-0.00001234\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n355\t-0.00001234\nLift table\nAngle\tLift\n0\t0.1\n"), std::string::npos);
  const std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "JobFile";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "corrected.lobe").string();
  std::ofstream(path, std::ios::binary) << text;
  const JobFile read = ReadJobFile(path);
  ASSERT_TRUE(read.Design && read.Correction);
  EXPECT_EQ(*read.Design, lift);
  EXPECT_EQ(*read.Correction, correction);
  const SettingsTexts back{*read.StepText, *read.WordText, *read.RotationPlacesText,
                           *read.YPlacesText, *read.UnitsText};
  EXPECT_EQ(DesignJobFileText(read.WheelDiameterText, read.ScaleDownFactorText, back, *read.Design,
                              read.Correction),
            text);
  // A design job without a correction is written and read as before.
  std::ofstream(path, std::ios::binary) << DesignJobFileText("5.5", "1", settings, lift);
  EXPECT_FALSE(ReadJobFile(path).Correction);
  EXPECT_EQ(DesignJobFileText("5.5", "1", settings, lift),
            DesignJobFileText("5.5", "1", settings, lift, std::nullopt));

  auto replaced = [](std::string where, const std::string& from, const std::string& to) {
    return where.replace(where.find(from), from.size(), to);
  };
  const std::string file = "the job file '" + path + "'";
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"a correction in a station job",
       "Wheel diameter\t5\nCorrections\t1\nCorrection table\n0\t0.0001\n",
       "Row 3 of " + file +
           ": a 'Correction table' goes before a design's table line, and the job has none after "
           "it."},
      {"a correction without its count", replaced(text, "Corrections\t2\n", ""),
       "The correction of " + file +
           " has no 'Corrections' row before its 'Correction table' line."},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    try {
      ReadJobFile(path);
      ADD_FAILURE() << c.name << ": read";
    } catch (const std::exception& refusal) {
      EXPECT_EQ(refusal.what(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace lw
