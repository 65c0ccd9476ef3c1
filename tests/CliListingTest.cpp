// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's listings: golden files, input encodings and locales, outputs written whole,
// failures on standard error, the command line and its help.
#include "CliHarness.h"
#include "tests/TestPaths.h"

namespace {

using namespace clitest;

// The plain program of an inch listing of Z words at `feed`, as a controller is to read it: Y
// alone lifted to 0.1 in, the cam turned forward to its next whole turn, the first line fed in,
// the listing moved by that many turns, Y lifted again.
std::string PlainProgram(const std::string& listing, const std::string& feed) {
  // FUP rounds up, so Z moves forward to a multiple of 0.2000. From 0.45 the quotient is 2.25,
  // which rounds up to 3 and gives 0.6. The small amount taken off keeps a Z already on a multiple
  // where it is: at 0.4 the quotient 2 becomes 1.999999 and rounds back to 2, not on to 3.
  std::string text =
      "G20 G90 G94\nG64 P0.00005 Q0.00005\nG0 Y0.1000\n#<start> = [FUP[[#5422 - 0.0000] / 0.2000 "
      "- 0.000001] * "
      "0.2000]\nG0 Z[0.0000+#<start>]\n";
  std::istringstream lines(listing);
  bool first = true;
  for (std::string line; std::getline(lines, line);) {
    // The blank parts the two words. "Z0.0100 Y0.5000" becomes "Z[0.0100+#<start>] Y0.5000": the
    // number after the Z goes into the brackets, and the rest is copied with its blank. A listing
    // parted by tabs would not fit this helper.
    const std::size_t blank = line.find(' ');
    text += first ? "G1 " : "";
    text += "Z[" + line.substr(1, blank - 1) + "+#<start>]" + line.substr(blank);
    // G1 and the feed stand on the first line alone, since both stay in force until they are
    // changed.
    text += first ? " F" + feed + "\n" : "\n";
    first = false;
  }
  return text + "G0 Y0.1000\nM2\n";
}

// One line of the list: the file holding the expected listing and the arguments that must produce
// it.
struct GoldenCase {
  std::string expected;  // file under tests/data
  std::vector<std::string> args;
};

// The cases of tests/data/golden.list, which scripts/update-golden also reads.
std::vector<GoldenCase> GoldenCases() {
  std::vector<GoldenCase> cases;
  // A list that cannot be read gives empty text and so no cases; the test that uses them asserts a
  // least number for that reason.
  std::istringstream list(ReadFile(Data + "golden.list"));
  for (std::string line; std::getline(list, line);) {
    // Blank lines and lines starting with # are skipped.
    if (line.empty() || line[0] == '#') continue;
    // Words are split at white space without regard to quotes, so an argument in the list cannot
    // contain a blank.
    std::istringstream words(line);
    GoldenCase c;
    words >> c.expected;
    for (std::string word; words >> word;) {
      // Example files are named relative to the source tree, but the tests may run from another
      // folder. A word starting with "examples/" is made a full path; other words pass unchanged.
      c.args.push_back(word.rfind("examples/", 0) == 0 ? lw::test::SourceDir() + "/" + word : word);
    }
    cases.push_back(c);
  }
  return cases;
}

// The text in UTF-16 with its mark, low byte first or high byte first (ASCII text only).
std::string Utf16(const std::string& text, bool littleEndian) {
  // The byte order mark is FF FE with the low byte first and FE FF with the high byte first.
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  // Each character becomes two bytes: "A" is 41 00 with the low byte first and 00 41 otherwise.
  // The braces build a string of two characters, so the zero byte is kept.
  for (char c : text) bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

// One run that writes to a file. Its OUT is replaced by a path of its own that already holds an
// old program, so a replaced file can be told from one left alone.
struct OutputCase {
  std::string name;
  std::vector<std::string> args;  // OUT stands for the output file of the case
  int code;
  std::string err;           // the start of standard error
  // A case that leaves this empty is checked like "old": its prepared file must be unchanged even
  // when the arguments do not name it.
  std::string expectedFile;  // what OUT then holds: "golden", "program", "old"
  std::string shell{};       // a command run before the companion in the same shell
};

TEST(Cli, PrintsTheGoldenListings) {
  const std::vector<GoldenCase> cases = GoldenCases();
  // Without this, a missing or emptied list would let the loop below pass with nothing compared.
  ASSERT_GE(cases.size(), 4u);
  for (const GoldenCase& c : cases) {
    const Result result = RunCli(c.args);
    EXPECT_EQ(result.code, 0) << c.expected << ": " << result.err;
    EXPECT_EQ(result.err, "") << c.expected;
    const std::string expected = ReadFile(Data + c.expected);
    // A plain comparison rather than EXPECT_EQ, which would print both listings whole. The actual
    // output is saved for inspection and the message shows at most five differing lines.
    if (result.out != expected) {
      const std::string actual = TestDir() + c.expected + ".actual";
      std::ofstream(actual, std::ios::binary) << result.out;
      ADD_FAILURE() << c.expected << " differs; the output is in " << actual << "\n"
                    << ShortDiff(expected, result.out)
                    << "(bash scripts/update-golden rewrites the expected files)";
    }
    // Every line a grinder or spreadsheet reads: nothing else, no line too many.
    const std::regex line(R"(Z0\.[0-9]{4}[ \t]Y-?[0-9]+\.[0-9]{4})");
    std::istringstream lines(result.out);
    int count = 0;
    // Counting goes on after a line that does not match, so one run reports each bad line as well
    // as a wrong total.
    for (std::string text; std::getline(lines, text); ++count) {
      EXPECT_TRUE(std::regex_match(text, line)) << c.expected << ": " << text;
    }
    EXPECT_LE(count, 241) << c.expected;
  }
}

TEST(Cli, ReadsStandardInputAndEndsLinesAsAsked) {
  const std::string job = ReadFile(Examples + "engine-lobe.lobe");
  const std::string expected = ReadFile(Data + "engine-lobe.grinder.expected");
  // Standard input is read both when no file is named and when the name is "-".
  EXPECT_EQ(RunCli({"--wheel", "5.5", "--scale", "1"}, job).out, expected);
  EXPECT_EQ(RunCli({"--wheel", "5.5", "--scale", "1", "-"}, job).out, expected);
  // The expected text is built from the golden file, so --crlf may change the line ends and
  // nothing else.
  std::string crlf;
  for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(RunCli({"--crlf", "--wheel", "5.5", "--scale", "1"}, job).out, crlf);
}

TEST(Cli, LoadsRowsAsTheMainWindowDoes) {
  // Junk, duplicates and the other spellings of an angle: only whole station angles count,
  // later rows win.
  std::string job = "junk line\nAngle\tDistance\n30.0\t9\n+30\t9\n3E1\t9\n";
  job += ReadFile(Examples + "circle-radius-1.lobe");
  // The rows with distance 5 come after the example, where nothing could overrule them: were 360,
  // 18, 2.5, -2 or the empty angle taken as a station, the listing would change.
  job += "360\t5\n18\t5\n2.5\t5\n-2\t5\n\t5\n030\t1\n";
  EXPECT_EQ(RunCli({"--wheel", "5", "--scale", "1"}, job).out,
            ReadFile(Data + "circle-radius-1.grinder.expected"));
}

TEST(Cli, SaysHowManyRowsItSkippedAndWhenTheyLookLikeALiftTable) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string err;  // the whole of standard error
  };
  // The circle alone is a complete job, so the cases built on it differ just by the rows added
  // around it.
  const std::string circle = ReadFile(Examples + "circle-radius-1.lobe");
  const std::string tableHint =
      " They look like a table at other angles: a follower's lift table is read with --lift FILE "
      "--base R --follower KIND.\n";
  // A row counts as skipped when it has an angle that is no station; headings and junk are passed
  // over without a note. One stray row gets the note alone, while the lift table also gets the
  // hint. Piped input is named '-' in the note.
  const Case cases[] = {
      {"none skipped", {}, circle, ""},
      {"one stray row",
       {},
       circle + "18\t5\n",
       "Note: '-': 1 row at no station's angle was skipped.\n"},
      {"headings and junk are no rows", {}, "Angle\tDistance\njunk\n" + circle, ""},
      {"a lift table",
       {Examples + "lift-roller.txt"},
       "",
       "Note: '" + Examples + "lift-roller.txt': 278 rows at no station's angle were skipped." +
           tableHint},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The options are appended, so a file named by the case comes first on the command line.
    args.insert(args.end(), {"--wheel", "5", "--scale", "1"});
    const Result result = RunCli(args, c.input);
    EXPECT_EQ(result.code, 0) << c.name;  // the listing is printed as before
    EXPECT_NE(result.out, "") << c.name;
    // The whole text is compared, not its start, so a case that expects nothing also fails on an
    // unexpected note.
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

TEST(Cli, ReportsFailuresOnStandardErrorOnly) {
  // Later rows win, so a bad row appended to this complete job replaces the good one at its angle
  // and is the single fault in the input.
  const std::string circle = ReadFile(Examples + "circle-radius-1.lobe");
  // Status 1 marks a value that is refused, 64 a command line that is wrong, and 2 an unreadable
  // input, an overflow or a row without its distance. The factor of 0.001 enlarges a radius of 1
  // in to 1000 in, past the 30 in allowed. In the text case, the byte E9 would open a sequence of
  // three bytes in UTF-8, but a line end follows it.
  const FailureCase cases[] = {
      {"bad wheel",
       {"--wheel", "7", "--scale", "1"},
       circle,
       1,
       "Error: The wheel diameter must be between 4 and 6.\n"},
      {"bad factor",
       {"--wheel", "5", "--scale", "0"},
       circle,
       1,
       "Error: The scale down factor must be greater than 0.\n"},
      {"missing station",
       {"--wheel", "5", "--scale", "1"},
       "0\t1\n",
       1,
       "Error: One of the distances is missing.\n"},
      {"factor overflow",
       {"--wheel", "5", "--scale", "1e400"},
       circle,
       2,
       "Error: Floating point overflow\n"},
      {"blank distance",
       {"--wheel", "5", "--scale", "1"},
       circle + "90\t \n",
       2,
       "Error: List index out of bounds (1)\n"},
      {"too large",
       {"--wheel", "5", "--scale", "1"},
       circle + "90\t1e6\n",
       1,
       "Error: The cam outline would have "},
      {"not a number",
       {"--wheel", "5", "--scale", "1"},
       circle + "25\t0.65in\n",
       1,
       "Error: The distance at 25 Degrees is not a number.\n"},
      {"negative",
       {"--wheel", "5", "--scale", "1"},
       circle + "30\t-0.9010\n",
       1,
       "Error: The distance at 30 Degrees must not be negative.\n"},
      {"cam too large for its factor",
       {"--wheel", "5", "--scale", "0.001"},
       circle,
       1,
       "Error: --scale 0.001 makes the cam reach 1000.0 in from its centre; at most 30.0 in can "
       "be ground.\n"},
      {"missing file",
       {"--wheel", "5", "--scale", "1", "/nonexistent/job.txt"},
       "",
       2,
       "Error: cannot read the job file '/nonexistent/job.txt': No such file or directory\n"},
      {"a folder",
       {"--wheel", "5", "--scale", "1", "/"},
       "",
       2,
       "Error: cannot read the job file '/': Is a directory\n"},
      {"not text",
       {"--wheel", "5", "--scale", "1"},
       "0\t1\n2\t\xE9\n",
       2,
       "Error: the job file '-' is not UTF-8 or UTF-16 text\n"},
      {"no wheel", {"--scale", "1"}, "0\t1\n", 64, "Error: --wheel is needed"},
      {"no factor", {"--wheel", "5"}, "0\t1\n", 64, "Error: --scale is needed"},
      {"bad format",
       {"--wheel", "5", "--scale", "1", "--format", "csv"},
       circle,
       64,
       "Error: --format takes"},
  };
  ExpectFailures(cases);
}

// The redirections replace the capture file, so the checks rest on the exit status and standard
// error. Output is commonly buffered, so a failed write may not show until the buffer is flushed;
// a program that ignored that late error would end with status 0.
TEST(Cli, NeverReportsAFailedWriteAsSuccess) {
  const std::string circle = ReadFile(Examples + "circle-radius-1.lobe");
  // /dev/full accepts the open and fails each write for want of space; >&- starts the companion
  // with standard output closed.
  const std::pair<std::string, std::string> cases[] = {
      {">/dev/full", "Error: cannot write the listing: No space left on device\n"},
      {">&-", "Error: cannot write the listing: Bad file descriptor\n"},
  };
  for (const auto& [redirection, message] : cases) {
    const Result result =
        RunCli(Invocation{{"--wheel", "5", "--scale", "1"}, circle, "C", redirection, ""});
    EXPECT_EQ(result.code, 2) << redirection;
    EXPECT_EQ(result.err, message) << redirection;
  }
}

// A file is measured before it is read; a FIFO is refused once 64 MiB have streamed through it.
// The FIFO's lines are long so that the refusal costs the reading, not a line handler per byte.
TEST(Cli, RefusesAJobFileLargerThan64MiB) {
  const std::string path = TestDir() + "large.txt";
  const std::string fifo = TestDir() + "large.fifo";
  {
    std::ofstream large(path, std::ios::binary);
    // A block is 1 MiB with its line end in the last byte. Sixty-four of them are exactly 64 MiB,
    // and the single line end written after them puts the file one byte over the limit.
    std::string block(1 << 20, 'x');
    block.back() = '\n';
    for (int i = 0; i < 64; ++i) large << block;
    large << "\n";
  }
  struct Case {
    std::vector<std::string> args;
    std::string before;
    std::string named;
  };
  // Opening a FIFO for writing waits for a reader, so cat must run in the background or the shell
  // would never get to start the companion. Its errors are dropped because the companion may stop
  // reading while cat still writes. A FIFO left by an earlier run is removed first, since mkfifo
  // fails on an existing name.
  const Case cases[] = {
      {{"--wheel", "5", "--scale", "1", path}, "", path},
      {{"--wheel", "5", "--scale", "1", fifo},
       "rm -f " + Quoted(fifo) + "; mkfifo " + Quoted(fifo) + "; cat " + Quoted(path) + " >" +
           Quoted(fifo) + " 2>/dev/null &",
       fifo},
  };
  for (const Case& c : cases) {
    const Result result = RunCli(Invocation{c.args, "", "C", "", c.before});
    EXPECT_EQ(result.code, 2) << c.named;
    EXPECT_EQ(result.out, "") << c.named;
    EXPECT_EQ(result.err, "Error: the job file '" + c.named + "' is larger than 64 MiB\n");
  }
  // The large file would otherwise stay in the build tree after the run.
  std::filesystem::remove(path);
  std::filesystem::remove(fifo);
}

TEST(Cli, ReadsTheEncodingsAndLineEndsSpreadsheetsWrite) {
  const std::string lf = ReadFile(Examples + "engine-lobe.lobe");
  const std::string expected = ReadFile(Data + "engine-lobe.grinder.expected");
  // The same job is given in eight forms that must produce one listing. A lone CR has to end a
  // line by itself, and the marks must not become part of the first row. In UTF-16 the line ends
  // are replaced before the text is widened, so CR and LF are two bytes each as well.
  const std::pair<std::string, std::string> cases[] = {
      {"LF", lf},
      {"CR LF", Replaced(lf, "\n", "\r\n")},
      {"lone CR", Replaced(lf, "\n", "\r")},
      {"UTF-8 mark", "\xEF\xBB\xBF" + lf},
      {"UTF-8 mark, CR LF", "\xEF\xBB\xBF" + Replaced(lf, "\n", "\r\n")},
      {"UTF-16 LE", Utf16(Replaced(lf, "\n", "\r\n"), true)},
      {"UTF-16 BE", Utf16(lf, false)},
      {"UTF-16 LE, lone CR", Utf16(Replaced(lf, "\n", "\r"), true)},
  };
  for (const auto& [name, job] : cases) {
    const Result result = RunCli({"--wheel", "5.5", "--scale", "1"}, job);
    EXPECT_EQ(result.code, 0) << name << ": " << result.err;
    EXPECT_EQ(result.out, expected) << name;
  }
}

TEST(Cli, TakesWheelAndFactorFromTheJobFileUnlessGiven) {
  // The two settings are ordinary rows ahead of the distances, which lets the first run work with
  // no options at all.
  const std::string job =
      "Wheel diameter\t5.5\nScale down factor\t1\n" + ReadFile(Examples + "engine-lobe.lobe");
  const std::string expected = ReadFile(Data + "engine-lobe.grinder.expected");
  EXPECT_EQ(RunCli({}, job).out, expected);
  // A wheel of 9 is outside the 4 to 6 allowed, so this run succeeds only if the option displaces
  // the job's value before it is checked.
  EXPECT_EQ(RunCli({"--wheel", "5.5"}, Replaced(job, "diameter\t5.5", "diameter\t9")).out,
            expected);
  // The reverse case: the job's factor of 1 is good, but the given 0 is refused and not replaced
  // by it.
  const Result refused = RunCli({"--scale", "0"}, job);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "Error: The scale down factor must be greater than 0.\n");
}

// Needs the de_DE.UTF-8 locale, which scripts/install-deps generates.
TEST(Cli, ReadsAndWritesTheDecimalCommaOfTheLocale) {
  // The quoted row at 30 degrees comes last and so takes the place of the example's; the quotes
  // must be taken off in both locales for the listings to agree.
  const std::string dots = ReadFile(Examples + "engine-lobe.lobe") + "30\t\"0.8800\"\n";
  const Result withDots = RunCli({"--wheel", "5.5", "--scale", "2.5"}, dots);
  ASSERT_EQ(withDots.code, 0) << withDots.err;
  // Replacing each point changes the quoted number too, and the line ends become CR LF, as in a
  // table exported by a spreadsheet in that locale.
  const std::string commas = Replaced(Replaced(dots, ".", ","), "\n", "\r\n");
  const Result withCommas =
      RunCli(Invocation{{"--wheel", "5,5", "--scale", "2,5"}, commas, "de_DE.UTF-8", "", ""});
  // A missing locale is a likely cause of failure here, so the message asks about it before
  // showing the error.
  ASSERT_EQ(withCommas.code, 0) << "is the de_DE.UTF-8 locale installed? " << withCommas.err;
  EXPECT_EQ(withCommas.out, Replaced(withDots.out, ".", ","));

  // The wheel has the decimal comma, so it is accepted and the fault lies in the job's points. The
  // first distance is refused, and the note after the error explains why a number that looks right
  // is not read.
  const Result refused =
      RunCli(Invocation{{"--wheel", "5,5", "--scale", "1"}, dots, "de_DE.UTF-8", "", ""});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "Error: The distance at 0 Degrees is not a number.\n"
            "Note: In this locale numbers are written with a decimal comma (1,5), not a point.\n");
}

TEST(Cli, WritesTheListingOrTheProgramToAFileWhole) {
  const std::string dir = TestDir();
  const std::string golden = ReadFile(Data + "engine-lobe.grinder.expected");
  const std::string job = ReadFile(Examples + "engine-lobe.lobe");
  // A folder to be named as the output, which must be refused.
  std::filesystem::create_directories(dir + "folder");
  // The feed " 25 " must appear as F25, so the blanks around it are dropped. "No room" limits the
  // size of files written from that shell, which makes the write fail partway; the old program
  // must then be intact. The remaining failures are refused before anything is written.
  const OutputCase cases[] = {
      {"listing", {"--output", "OUT"}, 0, "", "golden"},
      {"program", {"--program", "rs274", "--feed", " 25 ", "--output", "OUT"}, 0, "", "program"},
      {"a folder",
       {"--output", dir + "folder"},
       2,
       "Error: '" + dir + "folder' is not a regular file\n",
       ""},
      {"no such folder",
       {"--output", dir + "none/out.ngc"},
       2,
       "Error: cannot write '" + dir + "none/out.ngc': No such file or directory\n",
       ""},
      {"no room",
       {"--output", "OUT"},
       2,
       "Error: cannot write 'OUT': File too large\n",
       "old",
       "ulimit -f 1;"},
      {"unknown program", {"--program", "fanuc"}, 64, "Error: --program takes rs274", ""},
      {"feed 0",
       {"--program", "rs274", "--feed", "0"},
       64,
       "Error: --feed takes a number from 0.001 to 10000 units a minute, not '0'",
       ""},
      {"feed alone", {"--feed", "10"}, 64, "Error: --feed goes with --program rs274", ""},
      {"clearance 0",
       {"--program", "rs274", "--clearance", "0"},
       64,
       "Error: --clearance takes a number above 0 and at most 10 in, not '0'",
       ""},
      {"clearance below the nose",
       {"--program", "rs274", "--clearance", "-0.1", "--output", "OUT"},
       64,
       "Error: --clearance takes a number above 0 and at most 10 in, not '-0.1'",
       "old"},
      {"clearance alone",
       {"--clearance", "0.1"},
       64,
       "Error: --clearance goes with --program rs274",
       ""},
      {"program of the spreadsheet",
       {"--program", "rs274", "--format", "spreadsheet"},
       64,
       "Error: --program rs274 wraps the grinder",
       ""},
  };
  for (const OutputCase& c : cases) {
    // The case's index in the array numbers its file, so cases do not share an output. This needs
    // the loop variable to be a reference, since a copy would have an address outside the array.
    const std::string out = dir + "out-" + std::to_string(&c - cases) + ".ngc";
    std::ofstream(out, std::ios::binary) << "old program\n";
    std::vector<std::string> args;
    // An argument is replaced when it is exactly OUT; in the message OUT is searched for, because
    // there it stands inside a sentence.
    for (const std::string& arg : c.args) args.push_back(arg == "OUT" ? out : arg);
    std::string err = c.err;
    for (std::size_t at; (at = err.find("OUT")) != std::string::npos;) err.replace(at, 3, out);
    const Result result = RunCli(Invocation{args, job, "C", "", c.shell});
    EXPECT_EQ(result.code, c.code) << c.name << ": " << result.err;
    // Standard output stays empty on success too, because the listing goes to the file.
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err.substr(0, err.size()), err) << c.name;
    const std::string held = ReadFile(out);
    // The expected program is derived from the golden listing, so a change to that listing carries
    // over to both cases.
    const std::string expected = c.expectedFile == "golden"    ? golden
                                 : c.expectedFile == "program" ? PlainProgram(golden, "25")
                                                               : "old program\n";
    EXPECT_EQ(held, expected) << c.name;
    // No temporary file is left behind.
    int files = 0;
    // The outputs end in .ngc, so a name with something after ".ngc." is taken as a leftover of an
    // unfinished write. The loop runs after failures as well as successes.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      files += entry.path().filename().string().find(".ngc.") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(files, 0) << c.name;
  }
}

TEST(Cli, ReplacesOnlyARegularFile) {
  const std::filesystem::path dir = TestDir();
  const std::string job = ReadFile(Examples + "engine-lobe.lobe");
  const std::string golden = ReadFile(Data + "engine-lobe.grinder.expected");
  // Names left by an earlier run would make mkfifo and the symbolic links fail. Removing a link
  // removes the link itself, not its target.
  for (const char* name : {"fifo", "null", "old.ngc", "link-to-fifo", "link-to-null", "link.ngc"}) {
    std::filesystem::remove(dir / name);
  }
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Device 1, 3 is the null device on Linux. Creating it needs privileges, so a failure is
  // remembered and does not stop the test.
  const bool device = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  std::ofstream(dir / "old.ngc") << "old program\n";
  // Owner-only permissions differ from what a new file commonly gets, so the check at the end can
  // tell whether they were carried over.
  std::filesystem::permissions(
      dir / "old.ngc", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");
  std::filesystem::create_symlink(dir / "null", dir / "link-to-null");
  // The target is relative, so it is resolved from the link's own folder, and replacing the link
  // instead of the file behind it would be noticed.
  std::filesystem::create_symlink("old.ngc", dir / "link.ngc");
  for (const char* name : {"fifo", "link-to-fifo", "null", "link-to-null"}) {
    const std::filesystem::path out = dir / name;
    // The status is that of the name itself, not of what it points to. Without the device node,
    // "null" is passed over, but "link-to-null" still exists as a dangling link and must be
    // refused as well.
    if (!std::filesystem::exists(std::filesystem::symlink_status(out))) continue;
    // The type is taken before the run and compared afterwards: a finished file renamed over the
    // name would turn a FIFO, device or link into a regular file. The FIFO has no reader, so a
    // plain open for writing would wait.
    const auto type = std::filesystem::symlink_status(out).type();
    const Result result = RunCli(Invocation{{"--output", out.string()}, job, "C", "", ""});
    EXPECT_EQ(result.code, 2) << name;
    EXPECT_EQ(result.err, "Error: '" + out.string() + "' is not a regular file\n") << name;
    EXPECT_EQ(std::filesystem::symlink_status(out).type(), type) << name;
  }
  // Through the link to a regular file: the file is replaced with its permissions, the link
  // stays.
  const Result through =
      RunCli(Invocation{{"--output", (dir / "link.ngc").string()}, job, "C", "", ""});
  EXPECT_EQ(through.code, 0) << through.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ngc"));
  EXPECT_EQ(ReadFile((dir / "old.ngc").string()), golden);
  EXPECT_EQ(std::filesystem::status(dir / "old.ngc").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The partial file would lie beside its target, so this folder is searched after both the
  // refusals and the successful replacement.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".lobewright-partial."), std::string::npos);
  }
  // The skip comes last, so the checks that need no device have already run.
  if (!device) GTEST_SKIP() << "no character device node: mknod needs root";
}

TEST(Cli, RefusesAnOutputThatWouldHarmAFile) {
  const std::string dir = TestDir();
  const std::string job = dir + "job.lobe";
  const std::string table = dir + "t.txt";
  const std::string lifts = dir + "lifts.txt";
  const std::string keep = dir + "keep.csv";
  const std::string out = dir + "out.json";
  const std::string linked = dir + "linked.ngc";
  const std::string readOnly = dir + "read-only.ngc";
  std::filesystem::create_directories(dir + "folder");
  // Restores the inputs and outputs before each case, so that damage done in one cannot show up in
  // another. The outputs are removed first: a hard link cannot be created over an existing name,
  // and a read-only file might not open for writing.
  auto reset = [&] {
    for (const std::string& path : {linked, dir + "other-name.ngc", out, keep, readOnly}) {
      std::filesystem::remove(path);
    }
    std::filesystem::copy_file(Examples + "engine-lobe.lobe", job,
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(table) << RoundTable(36);
    std::filesystem::copy_file(Examples + "lift-roller.txt", lifts,
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(keep) << "kept\n";
    std::ofstream(out) << "kept\n";
    std::ofstream(linked) << "kept\n";
    // The second name raises the link count to 2. Replacing the file by a rename would leave this
    // name on the old contents.
    std::filesystem::create_hard_link(linked, dir + "other-name.ngc");
  };
  // A complete run with two possible outputs, so cases can set --output and --kinematics-csv
  // against the inputs and against each other.
  const std::vector<std::string> kinematics = {
      "--lift", lifts,     "--base", "0.75",    "--follower", "roller:0.35", "--outline",
      "design", "--wheel", "5.5",    "--scale", "1",          "--kinematics"};
  auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string err;
    std::string input{};
  };
  // Files must be recognised as the same and not just by the spelling of their names:
  // "./lifts.txt" is the table under another path, and cli-in.txt is the file the harness connects
  // to standard input. For two new outputs there is no file yet to compare. The folder case has a
  // good first output, which must not be written when the second is refused.
  const Case cases[] = {
      {"the job file",
       {"--wheel", "5.5", "--scale", "1", job, "--output", job},
       "Error: --output '" + job +
           "' is the job file it reads; writing it would destroy that "
           "input\n"},
      {"the job file on standard input",
       {"--wheel", "5.5", "--scale", "1", "--output", dir + "cli-in.txt"},
       "Error: --output '" + dir + "cli-in.txt' is the job file it reads (standard input)"},
      {"the radius table",
       {"--radii", table, "--wheel", "5", "--scale", "1", "--output", table},
       "Error: --output '" + table + "' is the radius table it reads"},
      {"the lift table by another name",
       with(kinematics, {"--kinematics-csv", dir + "./lifts.txt"}),
       "Error: --kinematics-csv '" + dir + "./lifts.txt' is the lift table it reads"},
      {"one file for both outputs", with(kinematics, {"--kinematics-csv", out, "--output", out}),
       "Error: --output '" + out + "' and --kinematics-csv '" + out + "' are one file"},
      {"both outputs, new",
       with(kinematics, {"--kinematics-csv", dir + "new.csv", "--output", dir + "new.csv"}),
       "Error: --output '" + dir + "new.csv' and --kinematics-csv"},
      {"a folder after a good file",
       with(kinematics, {"--kinematics-csv", keep, "--output", dir + "folder"}),
       "Error: '" + dir + "folder' is not a regular file\n"},
      {"a hard link",
       {"--wheel", "5.5", "--scale", "1", job, "--output", linked},
       "Error: cannot write '" + linked +
           "': it has 2 hard links, which replacing it would part\n"},
  };
  for (const Case& c : cases) {
    reset();
    // The three inputs are joined into one text, so a single comparison after the run shows
    // whether one of them changed.
    const std::string before = ReadFile(job) + ReadFile(table) + ReadFile(lifts);
    // The job is piped into each run, which gives the standard input case its input; the cases
    // that name a file read that file.
    const Result result = RunCli(Invocation{c.args, ReadFile(job), "C", "", ""});
    EXPECT_EQ(result.code, 2) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.name << ": " << result.err;
    EXPECT_EQ(ReadFile(job) + ReadFile(table) + ReadFile(lifts), before) << c.name;
    // These files hold the same text before each case, and a refusal must leave them so, including
    // the good output of a pair whose other half is bad.
    for (const std::string& kept : {keep, out, linked}) {
      EXPECT_EQ(ReadFile(kept), "kept\n") << c.name << " " << kept;
    }
    // Checked in each case, though one names it: two outputs sharing a new file must be refused
    // before that file is created.
    EXPECT_FALSE(std::filesystem::exists(dir + "new.csv")) << c.name;
  }
  // A read-only file of the running user is refused as the shell's redirection refuses it. The
  // companion runs as an unprivileged user, for whom the permission bits hold.
  reset();
  std::ofstream(readOnly) << "kept\n";
  // Replacing a file by a rename needs write permission on the folder, not on the file, so the
  // companion has to respect these bits by its own check.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  std::string as;
  // Permission bits do not stop root. Run as root, the test gives the file to user 65534 and
  // starts the companion as that user, so that the owner is again the one refused.
  if (::geteuid() == 0) {
    if (::chown(readOnly.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "chown";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  // The harness puts the LC_ALL setting right after this prefix. Following another command's name,
  // the shell would not take it as an assignment, so env receives it and starts the companion;
  // with no prefix for root, env alone does the same.
  const Result refused = RunCli(Invocation{{"--wheel", "5.5", "--scale", "1", "--output", readOnly},
                                           ReadFile(job),
                                           "C",
                                           "",
                                           as + " env"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err, "Error: cannot write '" + readOnly + "': Permission denied\n");
  EXPECT_EQ(ReadFile(readOnly), "kept\n");
}

}  // namespace
