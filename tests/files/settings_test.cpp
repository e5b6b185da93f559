#include "files/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "files/lines.h"
#include "files_test_support.h"

namespace twomover {
namespace {

using namespace std::string_literals;
using testing::describe;
using testing::joinLines;
using testing::TempDir;

const std::vector<std::string> kSampleLines = {"1", "1", "0", "1",  "0",     "2",   "0", "1",
                                               "0", "0", "60", "1", "7", "ферзь", "500", "2"};

MaterialSettings sampleSettings() {
  return {.whitePawnCount = 1,
          .whiteKnightCount = 1,
          .whiteBishopCount = 0,
          .whiteRookCount = 1,
          .whiteQueenCount = 0,
          .blackPawnCount = 2,
          .blackKnightCount = 0,
          .blackBishopCount = 1,
          .blackRookCount = 0,
          .blackQueenCount = 0,
          .cellSize = 60,
          .blackKingZone = 1,
          .whitePawnTopRank = 7,
          .keyPieceName = "ферзь",
          .pauseInterval = 500,
          .minDefences = 2,
          .blackKingSpan = 5,
          .requiredKeyPiece = kQueen};
}

// The sample lines, each ended by the next of `endings` in turn.
std::string sampleWithEndings(const std::vector<std::string>& endings) {
  std::string text;
  for (std::size_t i = 0; i < kSampleLines.size(); ++i) text += kSampleLines[i] + endings[i % endings.size()];
  return text;
}

std::string withoutLastByte(std::string text) {
  text.pop_back();
  return text;
}

struct FileCase {
  const char* name;
  std::string bytes;
  MaterialSettings expected;
  friend void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }
};

class ParseSettingsTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(ParseSettingsTest, ReadsEveryField) {
  EXPECT_EQ(describe(parseMaterialSettings(GetParam().bytes)), describe(GetParam().expected));
}

MaterialSettings firstTenLinesOnly() {
  MaterialSettings s = sampleSettings();
  s.cellSize = s.blackKingZone = s.whitePawnTopRank = s.pauseInterval = s.minDefences = 0;
  s.keyPieceName.clear();
  s.requiredKeyPiece = 0;
  s.blackKingSpan = 7;
  s.readingNotes = {{11, "the file ends after line 10: lines 11 to 16 are missing and read as empty lines "
                         "(numbers 0, and line 14 names no piece)"}};
  return s;
}

MaterialSettings withKeyLine(const std::string& keyLine) {
  MaterialSettings s = sampleSettings();
  s.keyPieceName = keyLine;
  s.requiredKeyPiece = 0;
  return s;
}

std::string sampleWithKeyLine(const std::string& keyLine) {
  std::vector<std::string> lines = kSampleLines;
  lines[13] = keyLine;
  return joinLines(lines, "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParseSettingsTest,
    ::testing::Values(
        FileCase{"SampleLf", sampleWithEndings({"\n"}), sampleSettings()},
        FileCase{"SampleCrLf", sampleWithEndings({"\r\n"}), sampleSettings()},
        FileCase{"SampleCr", sampleWithEndings({"\r"}), sampleSettings()},
        FileCase{"SampleMixedEndings", sampleWithEndings({"\r\n", "\n", "\r"}), sampleSettings()},
        FileCase{"LastLineWithoutEnding", withoutLastByte(sampleWithEndings({"\n"})), sampleSettings()},
        FileCase{"LinesAfterSixteenIgnored", sampleWithEndings({"\n"}) + "9\n9\nконь\n", sampleSettings()},
        FileCase{"EndsAfterLineTen",
                 joinLines({kSampleLines.begin(), kSampleLines.begin() + 10}, "\r\n"), firstTenLinesOnly()},
        FileCase{"Empty", "", [] {
                   MaterialSettings zeros;
                   zeros.blackKingSpan = 7;  // zone 0: the whole board
                   zeros.readingNotes = {{1, "the file is empty: lines 1 to 16 are missing and read as empty "
                                             "lines (numbers 0, and line 14 names no piece)"}};
                   return zeros;
                 }()},
        // Line 14 is kept whole, blanks included, and then names no piece.
        FileCase{"KeyLineWithBlanks", sampleWithKeyLine(" ферзь "), withKeyLine(" ферзь ")},
        FileCase{"KeyLineNotUtf8", sampleWithKeyLine("\xd1\xd1"), withKeyLine("\xd1\xd1")}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* text;
  std::int32_t value;
  // What the note of the line says after its name, or nothing when the line is plain.
  std::string note;
};

class SettingsNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SettingsNumberTest, ReadsTheLeadingNumberAndSaysWhatMayNotBeMeant) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(readSettingsNumber(c.text).value, c.value) << "[" << c.text << "]";
  // The same text as line 16 of a file: the value is read, a note says how.
  std::vector<std::string> lines = kSampleLines;
  lines[15] = c.text;
  const MaterialSettings s = parseMaterialSettings(joinLines(lines, "\n"));
  EXPECT_EQ(s.minDefences, c.value) << "[" << c.text << "]";
  std::vector<std::pair<std::int32_t, std::string>> notes;
  if (!c.note.empty()) notes.emplace_back(16, "line 16 (minDefences): " + c.note);
  EXPECT_EQ(s.readingNotes, notes) << "[" << c.text << "]";
}

const std::string kIgnored = ": the text after the number, ";
const std::string kNoNumber = " reads 0: it starts with no number";
const std::string kPast32 =
    ": the number is past the 32-bit range (-2147483648 to 2147483647) and keeps only its low 32 bits";
const std::string kPast64 = ": the number is past 64 bits, wraps as it is accumulated, and keeps only its low 32 bits";

INSTANTIATE_TEST_SUITE_P(
    Numbers, SettingsNumberTest,
    ::testing::Values(
        // Plain forms.
        NumberCase{"  -3", -3, ""}, NumberCase{"\t \t17", 17, ""}, NumberCase{"007", 7, ""},
        NumberCase{"5 \t", 5, ""}, NumberCase{"+4", 4, ""}, NumberCase{"-0", 0, ""}, NumberCase{"$ff", 255, ""},
        NumberCase{"$1F4", 500, ""}, NumberCase{"-$10", -16, ""}, NumberCase{"+$1F", 31, ""},
        NumberCase{"%101", 5, ""}, NumberCase{"-%11", -3, ""}, NumberCase{"%1111101000", 1000, ""},
        NumberCase{"2147483647", 2147483647, ""}, NumberCase{"-2147483648", -2147483647 - 1, ""},
        // Text after the number.
        NumberCase{"+4x", 4, "\"+4x\" reads 4" + kIgnored + "\"x\", is ignored"},
        NumberCase{"60 pixels", 60, "\"60 pixels\" reads 60" + kIgnored + "\"pixels\", is ignored"},
        NumberCase{"  %1111101000 positions", 1000,
                   "\"  %1111101000 positions\" reads 1000" + kIgnored + "\"positions\", is ignored"},
        NumberCase{"1.9", 1, "\"1.9\" reads 1" + kIgnored + "\".9\", is ignored"},
        NumberCase{"3.0", 3, "\"3.0\" reads 3" + kIgnored + "\".0\", is ignored"},
        NumberCase{"12 34", 12, "\"12 34\" reads 12" + kIgnored + "\"34\", is ignored"},
        NumberCase{"1e3", 1, "\"1e3\" reads 1" + kIgnored + "\"e3\", is ignored"},
        NumberCase{"$FFg", 255, "\"$FFg\" reads 255" + kIgnored + "\"g\", is ignored"},
        NumberCase{"%102", 2, "\"%102\" reads 2" + kIgnored + "\"2\", is ignored"},
        // No number where one may start: 0.
        NumberCase{"", 0, "the empty line reads 0"}, NumberCase{"  \t", 0, "a line of blanks reads 0"},
        NumberCase{"one", 0, "\"one\"" + kNoNumber}, NumberCase{"- 3", 0, "\"- 3\"" + kNoNumber},
        NumberCase{"-+3", 0, "\"-+3\"" + kNoNumber}, NumberCase{"\v5", 0, "\"\\x0B5\"" + kNoNumber},
        NumberCase{"-", 0, "\"-\"" + kNoNumber}, NumberCase{"$", 0, "\"$\"" + kNoNumber},
        NumberCase{"$-1", 0, "\"$-1\"" + kNoNumber}, NumberCase{"%", 0, "\"%\"" + kNoNumber},
        // Past 32 bits: the low 32 bits, as a signed value.
        NumberCase{"2147483648", -2147483647 - 1, "\"2147483648\" reads -2147483648" + kPast32},
        NumberCase{"-2147483649", 2147483647, "\"-2147483649\" reads 2147483647" + kPast32},
        NumberCase{"4294967297", 1, "\"4294967297\" reads 1" + kPast32},
        NumberCase{"4294967301", 5, "\"4294967301\" reads 5" + kPast32},
        NumberCase{"-4294967295", 1, "\"-4294967295\" reads 1" + kPast32},
        NumberCase{"$1FFFFFFFF", -1, "\"$1FFFFFFFF\" reads -1" + kPast32},
        NumberCase{"18446744073709551615", -1, "\"18446744073709551615\" reads -1" + kPast32},
        // Past 64 bits the accumulation wraps; the low 32 bits are those of the number as written.
        NumberCase{"18446744073709551621", 5, "\"18446744073709551621\" reads 5" + kPast64},
        NumberCase{"-18446744073709551621", -5, "\"-18446744073709551621\" reads -5" + kPast64},
        NumberCase{"$10000000000000005", 5, "\"$10000000000000005\" reads 5" + kPast64},
        NumberCase{"99999999999999999999999999", -469762049,
                   "\"99999999999999999999999999\" reads -469762049" + kPast64},
        NumberCase{"4294967356 pixels", 60,
                   "\"4294967356 pixels\" reads 60" + kIgnored + "\"pixels\", is ignored" +
                       "; the number is past the 32-bit range (-2147483648 to 2147483647) and keeps only its low 32 bits"}));

// Odd files as a whole: what each line reads, what is said about it, and what no run can use.
struct OddFileCase {
  const char* name;
  std::vector<std::string> lines;  // each ended by CR LF
  std::function<void(MaterialSettings&)> change;  // from the sample's values
  std::vector<std::string> notes;   // settingsNotes
  std::vector<std::string> errors;  // validateMaterialSettings, the sample's own fault apart
  friend void PrintTo(const OddFileCase& c, std::ostream* out) { *out << c.name; }
};

class OddSettingsFileTest : public ::testing::TestWithParam<OddFileCase> {};

// The sample asks for a queen key and gives White no queen.
const std::string kSampleFault =
    "line 14 (keyPieceName): ферзь asks for a queen key, but line 5 (whiteQueenCount) gives White no queen; give "
    "White one or name another piece";

TEST_P(OddSettingsFileTest, ReadsEveryLineAndSaysWhatMayNotBeMeant) {
  const OddFileCase& c = GetParam();
  const MaterialSettings s = parseMaterialSettings(joinLines(c.lines, "\r\n"));
  MaterialSettings expected = sampleSettings();
  c.change(expected);
  expected.readingNotes = s.readingNotes;  // compared below, as settingsNotes says them
  EXPECT_EQ(describe(s), describe(expected));
  EXPECT_EQ(settingsNotes(s), c.notes);
  std::vector<std::string> errors = validateMaterialSettings(s);
  std::erase(errors, kSampleFault);
  EXPECT_EQ(errors, c.errors);
}

std::vector<std::string> sampleWith(std::initializer_list<std::pair<int, std::string>> changes) {
  std::vector<std::string> lines = kSampleLines;
  for (const auto& [line, text] : changes) lines[static_cast<std::size_t>(line - 1)] = text;
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddSettingsFileTest,
    ::testing::Values(
        OddFileCase{"Sample", kSampleLines, [](MaterialSettings&) {}, {}, {}},
        OddFileCase{"SignsLettersAndAnEmptyLine",
                    sampleWith({{16, "  -3"}, {2, "+4x"}, {3, "abc"}, {6, ""}}),
                    [](MaterialSettings& s) { s.minDefences = -3, s.whiteKnightCount = 4, s.blackPawnCount = 0; },
                    {"line 2 (whiteKnightCount): \"+4x\" reads 4: the text after the number, \"x\", is ignored",
                     "line 3 (whiteBishopCount): \"abc\" reads 0: it starts with no number",
                     "line 6 (blackPawnCount): the empty line reads 0"},
                    {}},
        OddFileCase{"UnitsAfterTheNumbers",
                    sampleWith({{11, "60 pixels"}, {15, "  %1111101000 positions"}, {5, "$1 queen"}}),
                    [](MaterialSettings& s) { s.pauseInterval = 1000, s.whiteQueenCount = 1; },
                    {"line 5 (whiteQueenCount): \"$1 queen\" reads 1: the text after the number, \"queen\", is "
                     "ignored",
                     "line 11 (cellSize): \"60 pixels\" reads 60: the text after the number, \"pixels\", is ignored",
                     "line 15 (pauseInterval): \"  %1111101000 positions\" reads 1000: the text after the number, "
                     "\"positions\", is ignored"},
                    {}},
        OddFileCase{"HexadecimalAndBinary", sampleWith({{15, "$1F4"}, {11, "%111100"}, {16, "+$2"}}),
                    [](MaterialSettings&) {}, {}, {}},
        OddFileCase{"PastThirtyTwoBits", sampleWith({{15, "4294967301"}, {1, "4294967297"}}),
                    [](MaterialSettings& s) { s.pauseInterval = 5; },
                    {"line 1 (whitePawnCount): \"4294967297\" reads 1" + kPast32,
                     "line 15 (pauseInterval): \"4294967301\" reads 5" + kPast32},
                    {}},
        // A count that cut to 32 bits is negative is of no use to any run.
        OddFileCase{"PastThirtyTwoBitsToANegativeCount", sampleWith({{4, "4294967295"}}),
                    [](MaterialSettings& s) { s.whiteRookCount = -1; },
                    {"line 4 (whiteRookCount): \"4294967295\" reads -1" + kPast32},
                    {"line 4 (whiteRookCount): -1 is not allowed; use 0 or more"}},
        OddFileCase{"PastSixtyFourBits", sampleWith({{15, "99999999999999999999999999"}}),
                    [](MaterialSettings& s) { s.pauseInterval = -469762049; },
                    {"line 15 (pauseInterval): \"99999999999999999999999999\" reads -469762049" + kPast64,
                     "line 15 (pauseInterval): -469762049 pauses the composer 10 s before every position; for "
                     "long runs write a large number (as 10000000), or compose with --no-pause"},
                    {}},
        // A zero byte ends its line: the rest of it is the next line, and every later line moves down one.
        OddFileCase{"ZeroByteMidLine", sampleWith({{11, "6\0"s "0"}}),
                    [](MaterialSettings& s) {
                      s.cellSize = 6, s.blackKingZone = 0, s.blackKingSpan = 7, s.whitePawnTopRank = 1;
                      s.keyPieceName = "7", s.requiredKeyPiece = 0, s.pauseInterval = 0, s.minDefences = 500;
                    },
                    {"line 11 (cellSize) ends at a zero byte, taken as a line end: what follows it is line 12",
                     "line 14 (keyPieceName): \"7\" is none of пешка, конь, слон, ладья, ферзь, король, любая, so "
                     "it means любая: the first key found decides the piece",
                     "line 15 (pauseInterval): \"ферзь\" reads 0: it starts with no number",
                     "line 15 (pauseInterval): 0 pauses the composer 10 s before every position; for long runs "
                     "write a large number (as 10000000), or compose with --no-pause"},
                    {"line 13 (whitePawnTopRank): 1 is not allowed; use 2 to 7",
                     "line 16 (minDefences): 500 is not allowed; use 0 to 45, the most legal moves the Black "
                     "material can ever have"}},
        // Before the line's own ending, a zero byte leaves an empty line behind it.
        OddFileCase{"ZeroByteBeforeTheLineEnd", sampleWith({{14, "ферзь\0"s}}),
                    [](MaterialSettings& s) { s.pauseInterval = 0, s.minDefences = 500; },
                    {"line 14 (keyPieceName) ends at a zero byte, taken as a line end: what follows it is line 15",
                     "line 15 (pauseInterval): the empty line reads 0",
                     "line 15 (pauseInterval): 0 pauses the composer 10 s before every position; for long runs "
                     "write a large number (as 10000000), or compose with --no-pause"},
                    {"line 16 (minDefences): 500 is not allowed; use 0 to 45, the most legal moves the Black "
                     "material can ever have"}},
        OddFileCase{"ZeroByteEndingLine16", sampleWith({{16, "2\0"s "9"}}), [](MaterialSettings&) {},
                    {"line 16 (minDefences) ends at a zero byte, taken as a line end; nothing after it is read"},
                    {}},
        OddFileCase{"EndsAfterLineTen", {kSampleLines.begin(), kSampleLines.begin() + 10},
                    [](MaterialSettings& s) {
                      s.cellSize = s.blackKingZone = s.whitePawnTopRank = s.pauseInterval = s.minDefences = 0;
                      s.keyPieceName.clear(), s.requiredKeyPiece = 0, s.blackKingSpan = 7;
                    },
                    {"the file ends after line 10: lines 11 to 16 are missing and read as empty lines (numbers 0, "
                     "and line 14 names no piece)",
                     "line 14 (keyPieceName): \"\" is none of пешка, конь, слон, ладья, ферзь, король, любая, so "
                     "it means любая: the first key found decides the piece",
                     "line 15 (pauseInterval): 0 pauses the composer 10 s before every position; for long runs "
                     "write a large number (as 10000000), or compose with --no-pause"},
                    {"line 11 (cellSize): 0 is not allowed; use 1 to 400",
                     "line 13 (whitePawnTopRank): 0 is not allowed; use 2 to 7"}},
        OddFileCase{"EndsAfterLineFifteen", {kSampleLines.begin(), kSampleLines.begin() + 15},
                    [](MaterialSettings& s) { s.minDefences = 0; },
                    {"the file ends after line 15: line 16 is missing and reads as an empty line (0)"}, {}},
        OddFileCase{"ZoneFourPawnsOnRankTwo", sampleWith({{12, "4"}, {13, "2"}}),
                    [](MaterialSettings& s) { s.blackKingZone = 4, s.blackKingSpan = 0, s.whitePawnTopRank = 2; },
                    {}, {}},
        OddFileCase{"KingKey", sampleWith({{14, "король"}}),
                    [](MaterialSettings& s) { s.keyPieceName = "король", s.requiredKeyPiece = kKing; }, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeywordCase {
  const char* line;
  std::int32_t piece;
};

class KeywordTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordTest, NamesThePieceOnlyWhenTheWholeLineMatches) {
  const MaterialSettings s = parseMaterialSettings(sampleWithKeyLine(GetParam().line));
  EXPECT_EQ(s.keyPieceName, GetParam().line);
  EXPECT_EQ(s.requiredKeyPiece, GetParam().piece) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, KeywordTest,
    ::testing::Values(KeywordCase{"пешка", kPawn}, KeywordCase{"конь", kKnight},
                      KeywordCase{"слон", kBishop}, KeywordCase{"ладья", kRook},
                      KeywordCase{"ферзь", kQueen}, KeywordCase{"король", kKing},
                      KeywordCase{"любая", 0}, KeywordCase{"Ферзь", 0}, KeywordCase{"Ладья", 0},
                      KeywordCase{"queen", 0}, KeywordCase{"", 0}, KeywordCase{" конь", 0},
                      KeywordCase{"конь ", 0}, KeywordCase{"конь\t", 0}, KeywordCase{"кон", 0},
                      KeywordCase{"коньконь", 0}));

// A byte-order mark is skipped; elsewhere the same bytes are text like any other.
TEST(SettingsFile, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  const MaterialSettings read = parseMaterialSettings(bom + sampleWithEndings({"\r\n"}));
  EXPECT_EQ(describe(read), describe(sampleSettings()));
  std::vector<std::string> lines = kSampleLines;
  lines[13] = bom + "ферзь";
  EXPECT_EQ(parseMaterialSettings(joinLines(lines, "\n")).requiredKeyPiece, 0);
}

struct NoteCase {
  const char* name;
  std::string line14;
  std::vector<std::string> notes;
  friend void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }
};

class SettingsNotesTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(SettingsNotesTest, SayWhatLine14MeansWhenItIsNoneOfTheWords) {
  std::vector<std::string> lines = kSampleLines;
  lines[13] = GetParam().line14;
  const MaterialSettings s = parseMaterialSettings(joinLines(lines, "\r\n"));
  EXPECT_EQ(s.requiredKeyPiece, GetParam().notes.empty() ? kQueen : 0);
  EXPECT_EQ(settingsNotes(s), GetParam().notes);
}

std::vector<std::string> anyPieceNote(const std::string& shown, const std::string& hint) {
  return {"line 14 (keyPieceName): " + shown +
          " is none of пешка, конь, слон, ладья, ферзь, король, любая, so it means любая: the first key found "
          "decides the piece" + hint};
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsNotesTest,
    ::testing::Values(
        NoteCase{"Keyword", "ферзь", {}},
        NoteCase{"Capital", "Ферзь", anyPieceNote("\"Ферзь\"", "; for the queen write ферзь")},
        NoteCase{"AllCapitals", "ЛАДЬЯ", anyPieceNote("\"ЛАДЬЯ\"", "; for the rook write ладья")},
        NoteCase{"TrailingBlank", "ферзь ", anyPieceNote("\"ферзь \"", "; for the queen write ферзь")},
        NoteCase{"Windows1251", "\xF4\xE5\xF0\xE7\xFC",
                 anyPieceNote("\"\\xF4\\xE5\\xF0\\xE7\\xFC\"", "; for the queen write ферзь")},
        NoteCase{"English", "Knight", anyPieceNote("\"Knight\"", "; for the knight write конь")},
        NoteCase{"EnglishAny", "any", anyPieceNote("\"any\"", "; for any piece write любая")},
        NoteCase{"OtherWord", "пешки", anyPieceNote("\"пешки\"", "")},
        NoteCase{"Empty", "", anyPieceNote("\"\"", "")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlackKingSpan, FollowsTheZone) {
  const std::vector<std::pair<int, int>> zoneAndSpan = {{0, 7}, {1, 5}, {2, 3}, {3, 1}, {4, 0},
                                                        {7, 0}, {8, 0}, {-1, 0}};
  for (const auto& [zone, span] : zoneAndSpan) {
    std::vector<std::string> lines = kSampleLines;
    lines[11] = std::to_string(zone);
    const MaterialSettings s = parseMaterialSettings(joinLines(lines, "\n"));
    EXPECT_EQ(s.blackKingZone, zone);
    EXPECT_EQ(s.blackKingSpan, span) << "zone " << zone;
  }
}

TEST(SettingsFile, IsReadFromTheGivenDirectory) {
  TempDir dir;
  dir.write("set_figure.txt", joinLines(kSampleLines, "\r\n"));
  const MaterialSettingsFile file = readMaterialSettings(dir.path());
  EXPECT_FALSE(file.file.created);
  EXPECT_EQ(file.file.path, dir / "set_figure.txt");
  EXPECT_EQ(describe(file.settings), describe(sampleSettings()));
  EXPECT_EQ(dir.read("set_figure.txt"), joinLines(kSampleLines, "\r\n")) << "never written";
}

TEST(SettingsFile, MissingIsCreatedWithWorkingDefaults) {
  TempDir dir;
  const MaterialSettingsFile file = readMaterialSettings(dir.path());
  EXPECT_TRUE(file.file.created);
  EXPECT_EQ(describe(file.settings), describe(kDefaultMaterialSettings));
  EXPECT_TRUE(validateMaterialSettings(file.settings).empty());

  // The file holds the sixteen values and, below them, what each one means.
  const std::string text = dir.read("set_figure.txt");
  EXPECT_EQ(text, defaultSettingsText());
  EXPECT_EQ(describe(parseMaterialSettings(text)), describe(kDefaultMaterialSettings));
  const std::vector<std::string_view> lines = splitLines(text);
  ASSERT_GT(lines.size(), 16u + 16u);
  EXPECT_EQ(lines[13], "любая");
  EXPECT_NE(text.find("whitePawnTopRank"), std::string::npos);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "written with CR LF";

  // The next start reads it as any other file.
  const MaterialSettingsFile again = readMaterialSettings(dir.path());
  EXPECT_FALSE(again.file.created);
  EXPECT_EQ(describe(again.settings), describe(kDefaultMaterialSettings));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"set_figure.txt"});
}

TEST(SettingsFile, ThatCannotBeReadIsAnError) {
  TempDir dir;
  std::filesystem::create_directory(dir / "set_figure.txt");
  try {
    readMaterialSettings(dir.path());
    FAIL() << "a directory was read as settings";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot read " + (dir / "set_figure.txt").string() + ": Is a directory");
  }
}

TEST(SettingsFile, LargerThanTheLimitIsRefused) {
  TempDir dir;
  std::string text = defaultSettingsText();
  text.resize(kMaxSettingsBytes, ' ');
  dir.write("set_figure.txt", text);
  EXPECT_EQ(readMaterialSettings(dir.path()).settings.minDefences, kDefaultMaterialSettings.minDefences);
  dir.write("set_figure.txt", text + " ");
  try {
    readMaterialSettings(dir.path());
    FAIL() << "a settings file over the limit was read";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + (dir / "set_figure.txt").string() +
                                         ": it is 1048577 bytes, more than the limit of 1048576 bytes");
  }
}

TEST(SettingsFile, APipeIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "set_figure.txt").c_str(), 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(readMaterialSettings(dir.path()), FileError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(SettingsFile, UnderARegularFileIsAnError) {
  TempDir dir;
  dir.write("plain", "");
  try {
    readMaterialSettings(dir / "plain");
    FAIL() << "settings created under a regular file";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot read " + (dir / "plain" / "set_figure.txt").string() + ": Not a directory");
  }
}

}  // namespace
}  // namespace twomover
