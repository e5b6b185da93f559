#include "files/settings.h"

#include <algorithm>
#include <array>

#include "files/lines.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, kSettingsLineCount + 1> kFieldNames = {
    "",
    "whitePawnCount",   "whiteKnightCount", "whiteBishopCount", "whiteRookCount",
    "whiteQueenCount",  "blackPawnCount",   "blackKnightCount", "blackBishopCount",
    "blackRookCount",   "blackQueenCount",  "cellSize",         "blackKingZone",
    "whitePawnTopRank", "keyPieceName",     "pauseInterval",    "minDefences"};

constexpr int kKeyPieceLine = 14;

// The numeric fields by line; line 14 is the key piece's name.
constexpr std::array<SettingsNumberField, kSettingsLineCount + 1> kNumberFields = {
    nullptr,
    &MaterialSettings::whitePawnCount,   &MaterialSettings::whiteKnightCount,
    &MaterialSettings::whiteBishopCount, &MaterialSettings::whiteRookCount,
    &MaterialSettings::whiteQueenCount,  &MaterialSettings::blackPawnCount,
    &MaterialSettings::blackKnightCount, &MaterialSettings::blackBishopCount,
    &MaterialSettings::blackRookCount,   &MaterialSettings::blackQueenCount,
    &MaterialSettings::cellSize,         &MaterialSettings::blackKingZone,
    &MaterialSettings::whitePawnTopRank, nullptr,
    &MaterialSettings::pauseInterval,    &MaterialSettings::minDefences};

struct Keyword {
  std::string_view name;
  PieceCode piece;
};

// Compared in this order, byte for byte over the whole line; "любая" names no piece.
constexpr std::array<Keyword, 7> kKeywords = {{{"пешка", kPawn},
                                               {"конь", kKnight},
                                               {"слон", kBishop},
                                               {"ладья", kRook},
                                               {"ферзь", kQueen},
                                               {"король", kKing},
                                               {"любая", 0}}};

int digitValue(char c, int base) {
  int value = 99;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

}  // namespace

std::int32_t blackKingSpanOf(std::int32_t zone) {
  switch (zone) {
    case 0: return 7;
    case 1: return 5;
    case 2: return 3;
    case 3: return 1;
    default: return 0;
  }
}

namespace {

std::int32_t keyPieceOf(std::string_view name) {
  for (const Keyword& keyword : kKeywords)
    if (name == keyword.name) return keyword.piece;
  return 0;
}

// Why each line is there, for the explanation written below line 16.
static_assert(kMaxCellSize == 400, "the help of line 11 names the largest square");
constexpr std::array<std::string_view, kSettingsLineCount + 1> kFieldHelp = {
    "",
    "White pawns in each random position",
    "White knights",
    "White bishops",
    "White rooks",
    "White queens",
    "Black pawns",
    "Black knights",
    "Black bishops",
    "Black rooks",
    "Black queens",
    "side of a board square in pixels, 1 to 400",
    "Black king's distance from the edge: 0 anywhere, 1 b2 to g7, 2 c3 to f6, "
    "3 d4 to e5; 4, 5, 6, 7 fix it on e4, f3, g2, h1",
    "highest rank of a White pawn, 2 to 7 (Black pawns stand on ranks 2 to 7); "
    "7 lets nearly every key be a promotion",
    "piece that must make the key: пешка, конь, слон, ладья, ферзь, король, "
    "or любая (then the first key found decides for the whole run; with compose --improve or "
    "--any-key-piece each problem keeps its own)",
    "positions between pauses of 10 seconds (0 or less: a pause before every position)",
    "least number of Black replies after the key"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string lineName(int line) {
  return "line " + std::to_string(line) + " (" + std::string(settingsFieldName(line)) + ")";
}

// What a numeric line reads when that may not be what was written; empty when it is plain.
std::string numberNote(int line, std::string_view text) {
  if (withoutBlanks(text).empty())
    return lineName(line) + ": " + (text.empty() ? "the empty line" : "a line of blanks") + " reads 0";
  const SettingsNumber number = readSettingsNumber(text);
  std::vector<std::string> why;
  if (!number.hasDigit) why.push_back("it starts with no number");
  else if (!number.ignored.empty())
    why.push_back("the text after the number, " + visibleSettingsText(number.ignored) + ", is ignored");
  if (number.past64Bits)
    why.push_back("the number is past 64 bits, wraps as it is accumulated, and keeps only its low 32 bits");
  else if (number.past32Bits)
    why.push_back("the number is past the 32-bit range (-2147483648 to 2147483647) and keeps only its low 32 bits");
  if (why.empty()) return "";
  std::string note =
      lineName(line) + ": " + visibleSettingsText(text) + " reads " + std::to_string(number.value) + ": ";
  for (std::size_t i = 0; i < why.size(); ++i) note += (i == 0 ? "" : "; ") + why[i];
  return note;
}

std::string missingLinesNote(std::size_t linesRead) {
  const int first = static_cast<int>(linesRead) + 1;
  const std::string start =
      linesRead == 0 ? "the file is empty: " : "the file ends after line " + std::to_string(linesRead) + ": ";
  const std::string missing = first == kSettingsLineCount
                                  ? "line 16 is missing and reads as an empty line"
                                  : "lines " + std::to_string(first) + " to " + std::to_string(kSettingsLineCount) +
                                        " are missing and read as empty lines";
  return start + missing + (first <= kKeyPieceLine ? " (numbers 0, and line 14 names no piece)" : " (0)");
}

}  // namespace

SettingsNumber readSettingsNumber(std::string_view line) {
  SettingsNumber number;
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  bool negative = false;
  if (!line.empty() && (line[0] == '-' || line[0] == '+')) {
    negative = line[0] == '-';
    line.remove_prefix(1);
  }
  int base = 10;
  if (!line.empty() && (line[0] == '$' || line[0] == '%')) {
    base = line[0] == '$' ? 16 : 2;
    line.remove_prefix(1);
  }
  // Unsigned, so that a number past 64 bits wraps as a 64-bit register does; its low
  // 32 bits are those of the number as written all the same.
  std::uint64_t accumulated = 0;
  std::size_t digits = 0;
  for (; digits < line.size(); ++digits) {
    const int digit = digitValue(line[digits], base);
    if (digit < 0) break;
    const auto b = static_cast<std::uint64_t>(base);
    const auto d = static_cast<std::uint64_t>(digit);
    if (accumulated > (UINT64_MAX - d) / b) number.past64Bits = true;
    accumulated = accumulated * b + d;
  }
  number.hasDigit = digits > 0;
  number.ignored = withoutBlanks(line.substr(digits));
  constexpr std::uint64_t kLargestPositive = (std::uint64_t{1} << 31) - 1;
  number.past32Bits = number.past64Bits || accumulated > kLargestPositive + (negative ? 1 : 0);
  if (negative) accumulated = 0 - accumulated;
  number.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(accumulated));
  return number;
}

const MaterialSettings kDefaultMaterialSettings = {
    .whitePawnCount = 1,
    .whiteKnightCount = 1,
    .whiteBishopCount = 1,
    .whiteRookCount = 1,
    .whiteQueenCount = 0,
    .blackPawnCount = 1,
    .blackKnightCount = 0,
    .blackBishopCount = 0,
    .blackRookCount = 0,
    .blackQueenCount = 0,
    .cellSize = 60,
    .blackKingZone = 1,
    // A pawn on the seventh rank makes nearly every key a promotion, a weak key;
    // kept off it, the keys are quiet piece moves and most problems are dual-free.
    .whitePawnTopRank = 6,
    .keyPieceName = "любая",
    .pauseInterval = 10000000,
    .minDefences = 2,
    .blackKingSpan = blackKingSpanOf(1),
    .requiredKeyPiece = keyPieceOf("любая"),
};

std::string_view settingsFieldName(int line) {
  return line >= 1 && line <= kSettingsLineCount ? kFieldNames[static_cast<std::size_t>(line)] : "";
}

SettingsNumberField settingsNumberField(int line) {
  return line >= 1 && line <= kSettingsLineCount ? kNumberFields[static_cast<std::size_t>(line)] : nullptr;
}

MaterialSettings parseMaterialSettings(std::string_view bytes) {
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of line 1.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  const std::vector<std::string_view> lines = splitLines(bytes, kSettingsLineCount, ZeroByte::kEndsLine);
  MaterialSettings settings;
  auto note = [&settings](int line, std::string text) {
    if (!text.empty()) settings.readingNotes.emplace_back(line, std::move(text));
  };
  for (int line = 1; line <= kSettingsLineCount; ++line) {
    const std::size_t index = static_cast<std::size_t>(line - 1);
    if (index >= lines.size()) {
      if (index == lines.size()) note(line, missingLinesNote(lines.size()));
      continue;
    }
    const std::string_view text = lines[index];
    if (line == kKeyPieceLine) {
      settings.keyPieceName = std::string(text);
    } else {
      settings.*settingsNumberField(line) = readSettingsNumber(text).value;
      note(line, numberNote(line, text));
    }
    // The views point into `bytes`: the byte after a line is its ending.
    const std::size_t end = static_cast<std::size_t>(text.data() - bytes.data()) + text.size();
    if (end < bytes.size() && bytes[end] == '\0')
      note(line, lineName(line) + " ends at a zero byte, taken as a line end" +
                     (line < kSettingsLineCount ? ": what follows it is line " + std::to_string(line + 1)
                                                : "; nothing after it is read"));
  }
  settings.requiredKeyPiece = keyPieceOf(settings.keyPieceName);
  settings.blackKingSpan = blackKingSpanOf(settings.blackKingZone);
  return settings;
}

std::string defaultSettingsText() {
  const MaterialSettings& d = kDefaultMaterialSettings;
  std::string text;
  for (int line = 1; line <= kSettingsLineCount; ++line) {
    text += line == kKeyPieceLine ? d.keyPieceName
                                  : std::to_string(d.*settingsNumberField(line));
    text += "\r\n";
  }
  text += "\r\nLines 1 to 16 above are the settings of twomover, one value per line in this order;\r\n";
  text += "nothing below line 16 is read.\r\n";
  for (int line = 1; line <= kSettingsLineCount; ++line) {
    std::string name(kFieldNames[static_cast<std::size_t>(line)]);
    name.resize(18, ' ');
    if (line < 10) text += ' ';
    text += std::to_string(line);
    text += ' ';
    text += name;
    text += kFieldHelp[static_cast<std::size_t>(line)];
    text += "\r\n";
  }
  text += "Counts are 0 or more, and the two kings (always one of each colour) and all pieces\r\n";
  text += "must fit on the squares allowed to them. Numbers may also be written in\r\n";
  text += "hexadecimal after $ (as $1F) or in binary after % (as %101).\r\n";
  return text;
}

MaterialSettingsFile readMaterialSettings(const fs::path& dir) {
  const fs::path path = dir / kSettingsFileName;
  std::optional<std::string> bytes = readFileIfPresent(path, kMaxSettingsBytes);
  bool created = false;
  if (!bytes) {
    std::error_code error;
    if (!fs::exists(dir, error) && !error)
      throw FileError("the directory " + dir.string() + " does not exist; create it, or name another with --dir");
    const std::string text = defaultSettingsText();
    SafeFileWriter writer(path);
    writer.write(text);
    // Someone may have created the file meanwhile; then theirs is the one to read.
    if (writer.commitIfAbsent()) {
      created = true;
      bytes = text;
    } else {
      bytes = readFileIfPresent(path, kMaxSettingsBytes);
      if (!bytes) throw FileError("cannot read " + path.string() + ": it vanished while being created");
    }
  }
  return {parseMaterialSettings(*bytes), {path, created}};
}

}  // namespace twomover
