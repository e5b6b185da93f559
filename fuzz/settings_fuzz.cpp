// Any bytes as a settings file: reading and validating must not fail, and what
// is read must survive being written out in decimal and read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/settings.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace twomover;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const MaterialSettings s = parseMaterialSettings(bytes);

  check(s.keyPieceName.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  check(s.keyPieceName.size() <= size);
  const std::int32_t piece = s.requiredKeyPiece;
  check(piece == 0 || piece == kPawn || piece == kKnight || piece == kBishop || piece == kRook ||
        piece == kQueen || piece == kKing);
  check(s.blackKingSpan == (s.blackKingZone >= 0 && s.blackKingZone <= 3 ? 7 - 2 * s.blackKingZone : 0));

  for (const std::string& message : validateMaterialSettings(s)) check(message.rfind("line ", 0) == 0);
  for (const auto& [line, note] : s.readingNotes) check(line >= 1 && line <= kSettingsLineCount && !note.empty());

  const std::int32_t numbers[] = {s.whitePawnCount,   s.whiteKnightCount, s.whiteBishopCount,
                                  s.whiteRookCount,   s.whiteQueenCount,  s.blackPawnCount,
                                  s.blackKnightCount, s.blackBishopCount, s.blackRookCount,
                                  s.blackQueenCount,  s.cellSize,         s.blackKingZone,
                                  s.whitePawnTopRank};
  std::string text;
  for (std::int32_t n : numbers) text += std::to_string(n) + "\r\n";
  text += s.keyPieceName + "\n" + std::to_string(s.pauseInterval) + "\r" + std::to_string(s.minDefences);
  const MaterialSettings again = parseMaterialSettings(text);
  // Every value read is a value that can be written plainly: nothing in it needs a note.
  check(again.readingNotes.empty());
  check(again.whitePawnCount == s.whitePawnCount && again.blackQueenCount == s.blackQueenCount &&
        again.cellSize == s.cellSize && again.blackKingZone == s.blackKingZone &&
        again.whitePawnTopRank == s.whitePawnTopRank && again.keyPieceName == s.keyPieceName &&
        again.pauseInterval == s.pauseInterval && again.minDefences == s.minDefences &&
        again.blackKingSpan == s.blackKingSpan && again.requiredKeyPiece == s.requiredKeyPiece);
  return 0;
}
