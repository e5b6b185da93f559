#include <algorithm>
#include <array>

#include "files/settings.h"

namespace twomover {
namespace {

// The random position generator draws until every piece has found an empty square
// among those allowed to it, so each count must fit in the worst case: whatever
// squares the kings and the kinds placed before it may have taken. The kings
// themselves always fit, since a failed pair of draws is simply repeated.

constexpr int kSquares = 64;
constexpr int kBlackPawnSquares = 48;  // ranks 2 to 7
// Most White pawns ever placed: ranks 2 to 7 less the squares both kings may take.
constexpr int kMaxWhitePawns = 46;

struct Fault {
  int line;
  std::string message;
};

struct PieceKind {
  int line;
  std::string_view name;  // plural, as in "the White knights"
};

// Pieces after the pawns, in the order they are placed, on any empty square.
constexpr std::array<PieceKind, 8> kPiecesInPlacementOrder = {{
    {2, "White knights"},
    {7, "Black knights"},
    {3, "White bishops"},
    {8, "Black bishops"},
    {4, "White rooks"},
    {9, "Black rooks"},
    {5, "White queens"},
    {10, "Black queens"},
}};

std::string refusal(int line, std::int32_t value, const std::string& allowed) {
  return "line " + std::to_string(line) + " (" + std::string(settingsFieldName(line)) +
         "): " + std::to_string(value) + " is not allowed; " + allowed;
}

std::string upTo(std::int64_t most) {
  return most == 0 ? "use 0" : "use 0 to " + std::to_string(most);
}

std::string pawns(std::int64_t n, std::string_view colour) {
  return std::to_string(n) + " " + std::string(colour) + (n == 1 ? " pawn" : " pawns");
}

}  // namespace

std::int64_t maxBlackMoves(const MaterialSettings& s) {
  auto count = [](std::int32_t value) { return std::max<std::int64_t>(value, 0); };
  // A king has 8 moves at most; a pawn 12 (three squares to promote on, four pieces
  // each); a knight 8, a bishop 13, a rook 14, a queen 27.
  return 8 + 12 * count(s.blackPawnCount) + 8 * count(s.blackKnightCount) + 13 * count(s.blackBishopCount) +
         14 * count(s.blackRookCount) + 27 * count(s.blackQueenCount);
}

std::int64_t maxWhiteMoves(const MaterialSettings& s) {
  auto count = [](std::int32_t value) { return std::max<std::int64_t>(value, 0); };
  return 8 + 12 * count(s.whitePawnCount) + 8 * count(s.whiteKnightCount) + 13 * count(s.whiteBishopCount) +
         14 * count(s.whiteRookCount) + 27 * count(s.whiteQueenCount);
}

std::vector<std::string> validateMaterialSettings(const MaterialSettings& s) {
  std::vector<Fault> faults;
  auto refuse = [&faults](int line, std::int32_t value, const std::string& allowed) {
    faults.push_back({line, refusal(line, value, allowed)});
  };

  for (int line = 1; line <= 10; ++line) {
    const std::int32_t value = s.*settingsNumberField(line);
    if (value < 0) refuse(line, value, "use 0 or more");
  }
  if (s.cellSize < 1 || s.cellSize > kMaxCellSize)
    refuse(11, s.cellSize, "use 1 to " + std::to_string(kMaxCellSize));
  bool zoneValid = s.blackKingZone >= 0 && s.blackKingZone <= 7;
  if (!zoneValid) {
    refuse(12, s.blackKingZone, "use 0 to 7");
  } else if (s.blackKingSpan < 0 || s.blackKingZone + 1 + s.blackKingSpan > 8) {
    // Only settings made by hand get here: a read file derives the span from the zone.
    faults.push_back({12, "line 12 (blackKingZone): " + std::to_string(s.blackKingZone) +
                              " does not go with blackKingSpan " + std::to_string(s.blackKingSpan) +
                              ", which would put the Black king off the board"});
    zoneValid = false;
  }
  const bool topRankValid = s.whitePawnTopRank >= 2 && s.whitePawnTopRank <= 7;
  if (!topRankValid) refuse(13, s.whitePawnTopRank, "use 2 to 7");

  auto count = [](std::int32_t value) { return std::max<std::int64_t>(value, 0); };
  // Whether the Black king may stand on a row from `first` to `last` (rows count
  // from the top); its zone spans all files of those rows. Unknown zone: assume so.
  auto blackKingMayStandOnRows = [&](int first, int last) {
    if (!zoneValid) return true;
    const int zoneFirst = s.blackKingZone + 1;
    const int zoneLast = zoneFirst + s.blackKingSpan;
    return zoneFirst <= last && zoneLast >= first;
  };
  auto kingsPhrase = [](int kings) { return kings == 2 ? "the kings" : "the White king"; };

  // White pawns: ranks 2 to whitePawnTopRank, shared with both kings if they may stand there.
  std::int64_t whitePawns = std::min<std::int64_t>(count(s.whitePawnCount), kMaxWhitePawns);
  if (topRankValid) {
    const int squares = 8 * (s.whitePawnTopRank - 1);
    const int kings = 1 + (blackKingMayStandOnRows(9 - s.whitePawnTopRank, 7) ? 1 : 0);
    const std::int64_t room = squares - kings;
    if (whitePawns > room) {
      const std::string ranks = s.whitePawnTopRank == 2
                                    ? "rank 2"
                                    : "ranks 2 to " + std::to_string(s.whitePawnTopRank);
      refuse(1, s.whitePawnCount,
             upTo(room) + ", since " + kingsPhrase(kings) + " may take " + std::to_string(kings) +
                 " of the " + std::to_string(squares) + " squares on " + ranks);
    }
    whitePawns = std::min(whitePawns, room);
  }

  // Black pawns: ranks 2 to 7, where every White pawn stands too.
  std::int64_t blackPawns = count(s.blackPawnCount);
  {
    const int kings = 1 + (blackKingMayStandOnRows(2, 7) ? 1 : 0);
    const std::int64_t room = kBlackPawnSquares - kings - whitePawns;
    if (blackPawns > room) {
      std::string who = kingsPhrase(kings);
      if (whitePawns > 0) who += " and the " + pawns(whitePawns, "White");
      refuse(6, s.blackPawnCount,
             upTo(room) + ", since " + who + " may take " + std::to_string(kings + whitePawns) +
                 " of the " + std::to_string(kBlackPawnSquares) + " squares on ranks 2 to 7");
    }
    blackPawns = std::min(blackPawns, room);
  }

  // The other pieces go anywhere: the first kind that overflows the board is named;
  // the kinds after it depend on how it is mended.
  std::int64_t taken = 2 + whitePawns + blackPawns;
  for (const PieceKind& kind : kPiecesInPlacementOrder) {
    const std::int32_t value = s.*settingsNumberField(kind.line);
    const std::int64_t pieces = count(value);
    const std::int64_t room = kSquares - taken;
    if (pieces > room) {
      const std::string before =
          taken == 2 ? "the kings take 2"
                     : "the kings and the " + std::to_string(taken - 2) + " pieces placed before the " +
                           std::string(kind.name) + " take " + std::to_string(taken);
      refuse(kind.line, value,
             upTo(room) + ", since " + before + " of the " + std::to_string(kSquares) + " squares");
      break;
    }
    taken += pieces;
  }

  // A defence is a legal Black move: no position of this material gives Black more
  // than its king, pawns (with promotions), knights, bishops, rooks and queens can
  // make at the most, so a larger least number of defences could never be met.
  {
    const std::int64_t most = maxBlackMoves(s);
    if (s.minDefences > most)
      refuse(16, s.minDefences,
             "use 0 to " + std::to_string(most) + ", the most legal moves the Black material can ever have");
  }

  // The key is a White move, made by the named piece (a promotion is the pawn's
  // move), so that piece must be in the material; the king always is.
  struct KeyMaterial {
    PieceCode piece;
    int line;
    const char* name;
  };
  constexpr std::array<KeyMaterial, 5> kKeyMaterial = {{{kPawn, 1, "pawn"},
                                                        {kKnight, 2, "knight"},
                                                        {kBishop, 3, "bishop"},
                                                        {kRook, 4, "rook"},
                                                        {kQueen, 5, "queen"}}};
  for (const KeyMaterial& k : kKeyMaterial) {
    if (s.requiredKeyPiece != k.piece || s.*settingsNumberField(k.line) > 0) continue;
    faults.push_back({14, "line 14 (keyPieceName): " + s.keyPieceName + " asks for a " + k.name +
                              " key, but line " + std::to_string(k.line) + " (" +
                              std::string(settingsFieldName(k.line)) + ") gives White no " + k.name +
                              "; give White one or name another piece"});
  }

  std::stable_sort(faults.begin(), faults.end(),
                   [](const Fault& a, const Fault& b) { return a.line < b.line; });
  std::vector<std::string> messages;
  messages.reserve(faults.size());
  for (Fault& fault : faults) messages.push_back(std::move(fault.message));
  return messages;
}

}  // namespace twomover
