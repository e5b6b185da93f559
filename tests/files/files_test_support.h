#pragma once
// Shared helpers of the file tests: settings as one line of text, so that a failed
// comparison shows every field.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "rules/search_state.h"
#include "test_support.h"

namespace twomover::testing {

inline std::string describe(const MaterialSettings& s) {
  std::ostringstream out;
  out << "pawns " << s.whitePawnCount << "/" << s.blackPawnCount << " knights " << s.whiteKnightCount
      << "/" << s.blackKnightCount << " bishops " << s.whiteBishopCount << "/" << s.blackBishopCount
      << " rooks " << s.whiteRookCount << "/" << s.blackRookCount << " queens " << s.whiteQueenCount
      << "/" << s.blackQueenCount << " cellSize " << s.cellSize << " blackKingZone "
      << s.blackKingZone << " whitePawnTopRank " << s.whitePawnTopRank << " keyPieceName ["
      << s.keyPieceName << "] pauseInterval " << s.pauseInterval << " minDefences " << s.minDefences
      << " blackKingSpan " << s.blackKingSpan << " requiredKeyPiece " << s.requiredKeyPiece;
  for (const auto& [line, note] : s.readingNotes) out << " note " << line << " [" << note << "]";
  return out.str();
}

// The lines joined, each followed by `ending`.
inline std::string joinLines(const std::vector<std::string>& lines, const std::string& ending) {
  std::string text;
  for (const std::string& line : lines) text += line + ending;
  return text;
}

}  // namespace twomover::testing
