// Any text as FEN: it is either refused with FenError or read into a board that
// survives being written out as FEN and read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/fen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace twomover;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const Board board = parseFen(text);
    if (parseFen(boardToFen(board)) != board) std::abort();
  } catch (const FenError&) {
  }
  try {
    const Board board = parsePlacement(text);
    if (parsePlacement(placementOf(board)) != board) std::abort();
  } catch (const FenError&) {
  }
  return 0;
}
