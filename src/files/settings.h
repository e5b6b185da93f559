#pragma once
// The material settings file `set_figure.txt`: sixteen lines, one value each,
// read once before composing starts and never written by the composer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_io.h"
#include "rules/search_state.h"

namespace twomover {

struct MaterialSettings {
  std::int32_t whitePawnCount = 0;
  std::int32_t whiteKnightCount = 0;
  std::int32_t whiteBishopCount = 0;
  std::int32_t whiteRookCount = 0;
  std::int32_t whiteQueenCount = 0;
  std::int32_t blackPawnCount = 0;
  std::int32_t blackKnightCount = 0;
  std::int32_t blackBishopCount = 0;
  std::int32_t blackRookCount = 0;
  std::int32_t blackQueenCount = 0;
  std::int32_t cellSize = 0;
  std::int32_t blackKingZone = 0;
  std::int32_t whitePawnTopRank = 0;
  std::string keyPieceName;
  std::int32_t pauseInterval = 0;
  std::int32_t minDefences = 0;
  // Derived from the lines above.
  std::int32_t blackKingSpan = 0;
  std::int32_t requiredKeyPiece = 0;
  // What reading the file met that the writer may not have meant: text ignored
  // after a number, a line without a number (read as 0), a number cut to its low
  // 32 bits, a zero byte taken as a line end, lines missing at the end. The line's
  // number and the note, in line order; the values above are read all the same.
  std::vector<std::pair<std::int32_t, std::string>> readingNotes{};
};

inline constexpr std::string_view kSettingsFileName = "set_figure.txt";
inline constexpr int kSettingsLineCount = 16;
// The largest settings file read: 1 MiB, hundreds of times the sixteen values and
// their explanation. A larger file is refused before it is read.
inline constexpr std::uint64_t kMaxSettingsBytes = std::uint64_t{1} << 20;

// Largest square, in pixels, that the window will draw. The window is ten squares
// wide, so 400 already makes it 4000 pixels, wider than a 4K screen; the 26 square
// pictures then take about 16 MB. Anything larger is a typing error, not a wish.
inline constexpr std::int32_t kMaxCellSize = 400;

// What a missing settings file is created with: a small, quickly productive
// material (see defaultSettingsText for the file itself).
extern const MaterialSettings kDefaultMaterialSettings;

// The squares of the Black king's zone on a side, derived from line 12: 7 for zone 0
// (the whole board), 5 for 1, 3 for 2, 1 for 3.
std::int32_t blackKingSpanOf(std::int32_t zone);

// The field name of lines 1 to 16 ("whitePawnCount" ... "minDefences").
std::string_view settingsFieldName(int line);

// The numeric field of lines 1 to 16, as in `settings.*settingsNumberField(1)`;
// nullptr for line 14, the key piece's name, and for lines outside 1 to 16.
using SettingsNumberField = std::int32_t MaterialSettings::*;
SettingsNumberField settingsNumberField(int line);

// One numeric line as read: blanks and tabs are skipped, an optional sign follows,
// then digits, decimal, or hexadecimal after "$", or binary after "%", up to the
// first character that is none; the rest of the line is ignored. A line without
// a digit there reads 0. The number is accumulated in 64 bits (which wrap),
// negated after a minus sign, and its low 32 bits are the value.
struct SettingsNumber {
  std::int32_t value = 0;
  bool hasDigit = false;
  // What follows the digits, without the blanks and tabs around it: "pixels" of "60 pixels".
  std::string_view ignored;
  // The number as written lies outside -2147483648 to 2147483647, or even outside
  // what 64 bits hold; either way `value` is its low 32 bits.
  bool past32Bits = false;
  bool past64Bits = false;
};
SettingsNumber readSettingsNumber(std::string_view line);

// The settings held in the bytes of a settings file, derived values included.
// Lines end at CR LF, LF, CR or a zero byte; anything after line 16 is ignored,
// and lines missing at the end read as empty lines. Every line reads a value;
// what may not be what the writer meant is in `readingNotes`, e.g. 'line 11
// (cellSize): "60 pixels" reads 60: the text after the number, "pixels", is ignored'.
MaterialSettings parseMaterialSettings(std::string_view bytes);

// The text of a freshly created settings file: the sixteen default values, then
// lines explaining each of them (never read, since reading stops after line 16).
std::string defaultSettingsText();

struct MaterialSettingsFile {
  MaterialSettings settings;
  FileReport file;
};

// Reads `set_figure.txt` in `dir`. A missing file is created with the defaults,
// which are then used, and `file.created` says so; a missing `dir` is a FileError
// saying so. Throws FileError when the file
// exists but cannot be read or is larger than kMaxSettingsBytes, or cannot be created.
MaterialSettingsFile readMaterialSettings(const std::filesystem::path& dir);

// The most legal moves Black's (White's) configured material can make in any position:
// the bound of the defences (the tries) a problem composed with it can have.
std::int64_t maxBlackMoves(const MaterialSettings& settings);
std::int64_t maxWhiteMoves(const MaterialSettings& settings);

// What is wrong with the settings for composing: counts below 0, a Black king zone
// or White pawn rank that leaves the board, material that may not fit on the squares
// allowed to it, a key piece that White does not have, a square size that cannot be drawn.
// One message per fault, in line order, each naming the line, its field, the value
// read and what is allowed (settingsNotes says how a line was read),
// e.g. "line 13 (whitePawnTopRank): 0 is not allowed; use 2 to 7". Empty when the
// settings are fit to compose with.
std::vector<std::string> validateMaterialSettings(const MaterialSettings& settings);

// What may not mean what was written, though the settings may work: the reading
// notes, a line 14 that is none of the seven words, which means "любая" (with the
// word probably meant when it can be told: capitals, blanks around it, the Windows
// Cyrillic encoding, the English name), e.g. 'line 14 (keyPieceName): "Ферзь" is
// none of ..., so it means любая: the first key found decides the piece; for the
// queen write ферзь', and a line 15 of 0 or less, which pauses before every
// position. One line each, in line order, naming the line. Empty when all is plain.
std::vector<std::string> settingsNotes(const MaterialSettings& settings);

// The text in quotes, with control characters and bytes that are not UTF-8 shown
// as \xNN, so that blanks around a keyword and stray bytes can be seen.
std::string visibleSettingsText(std::string_view text);

}  // namespace twomover
