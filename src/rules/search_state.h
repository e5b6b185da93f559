#pragma once
// The position model and the state that every operation of the rules and the solver
// works on: the board, the search's move lists and levels, and the solver's results.
// Coordinates are [file][row]: files 1..8 are a..h, rows 1..8 run from the top of the
// diagram, so row 1 is the eighth rank.

#include <array>
#include <cstdint>

namespace twomover {

using PieceCode = std::int32_t;

// Piece codes: White positive, Black negated.
inline constexpr PieceCode kEmpty = 0;
inline constexpr PieceCode kPawn = 2;
inline constexpr PieceCode kKnight = 3;
inline constexpr PieceCode kBishop = 4;
inline constexpr PieceCode kRook = 5;
inline constexpr PieceCode kQueen = 9;
inline constexpr PieceCode kKing = 100;
// Only in the `placed` column: an en-passant capture (+20 White, -20 Black).
inline constexpr PieceCode kEnPassant = 20;

inline constexpr int kWhite = +1;
inline constexpr int kBlack = -1;

// 10 x 10 with a border that is zero for the whole run, so a look one square
// beyond the board reads an empty square.
using Board = std::array<std::array<PieceCode, 10>, 10>;
// Copy of files and rows 1..8 of the board.
using SavedBoard = std::array<std::array<PieceCode, 9>, 9>;

struct Move {
  std::int32_t fromFile = 0;
  std::int32_t fromRow = 0;
  std::int32_t toFile = 0;
  std::int32_t toRow = 0;
  PieceCode mover = 0;   // signed: tells the colour too
  PieceCode placed = 0;  // what the destination receives; +-20 for en passant
  bool operator==(const Move&) const = default;
};

// No position can list more entries than this for one side: at most 64 pieces,
// and no piece has more than 27 entries (a queen in the centre has 27; a pawn at
// most 12 promotion entries plus 2 en-passant ones; a rook 14, a bishop 13, a
// knight or a king 8). Settings may crowd the board with queens, so the classic
// 218-move bound of real games does not hold here.
inline constexpr int kMoveListCapacity = 64 * 27;

// Entries live at indices 1..count; index 0 is never a move.
struct MoveList {
  std::int32_t count = 0;
  std::array<Move, kMoveListCapacity + 1> entry{};

  Move& operator[](int i) { return entry[static_cast<std::size_t>(i)]; }
  const Move& operator[](int i) const { return entry[static_cast<std::size_t>(i)]; }
  void append(const Move& m) { entry[static_cast<std::size_t>(++count)] = m; }
};

struct KeyMove {
  std::int32_t fromFile = 0;
  std::int32_t fromRow = 0;
  std::int32_t toFile = 0;
  std::int32_t toRow = 0;
  bool operator==(const KeyMove&) const = default;
};

// The levels of the search, each named after the move that leads to it. Move
// generation offers en passant by the level and its file (see movegen.h).
inline constexpr int kDiagramLevel = 0;     // White to play the first move
inline constexpr int kKeyLevel = 1;         // Black to reply to White's first move
inline constexpr int kDefenceLevel = 2;     // White to play after Black's reply
inline constexpr int kSecondMoveLevel = 3;  // Black to move after White's second move

struct SearchState {
  Board board{};
  SavedBoard savedBoard{};

  std::int32_t SideToMove = kWhite;
  std::int32_t inCheck = 0;

  MoveList currentList;
  MoveList keyList;
  MoveList defenceList;
  MoveList secondMoveList;
  MoveList threatList;

  // The level of the search (kDiagramLevel ... kSecondMoveLevel) and the file a pawn
  // has just passed on each, set and restored by the rules' make and unmake alone
  // (legal.h; Position and the scopes of position.h call them).
  std::int32_t searchLevel = 0;
  std::int32_t epFileAfterKey = 0;
  std::int32_t epFileAfterDefence = 0;
  std::int32_t epFileAfterSecondMove = 0;

  // Where each check test last found its king; checked before any scan.
  std::int32_t whiteKingFile = 0;
  std::int32_t whiteKingRow = 0;
  std::int32_t blackKingFile = 0;
  std::int32_t blackKingRow = 0;

  // Solver results and working state.
  std::int32_t keyCount = 0;
  KeyMove foundKey;
  std::int32_t keyPiece = 0;
  std::int32_t threatFlag = 0;
  std::int32_t mateFound = 0;
  std::int32_t noReplyFlag = 0;
  // Of the last candidate judged, as far as the search followed it: what its
  // destination held, its defences answered by mate, whether one is a king move.
  PieceCode keyCaptured = 0;
  std::int32_t answeredCount = 0;
  std::int32_t kingDefenceFlag = 0;
  // Order hints of the fast search: the defence that last refuted a candidate and
  // the move that last mated are tried first. They change no result.
  Move killerDefence;
  Move killerMate;

  // The verdict's least number of defences after the key (the settings' line 16).
  std::int32_t minDefences = 0;
};

// Helpers on the model.
inline int colourOf(PieceCode code) { return code > 0 ? kWhite : (code < 0 ? kBlack : 0); }
inline PieceCode typeOf(PieceCode code) { return code < 0 ? -code : code; }
inline constexpr bool onBoard(int file, int row) { return file >= 1 && file <= 8 && row >= 1 && row <= 8; }

// The file on which the other side may take en passant after `m`: that of a pawn
// of either side moved two squares from its first row, else 0.
inline int enPassantFileAfter(const Move& m) {
  const bool white = m.placed == kPawn && m.fromRow == 7 && m.toRow == 5;
  const bool black = m.placed == -kPawn && m.fromRow == 2 && m.toRow == 4;
  return white || black ? m.toFile : 0;
}

// Whether two moves are the same: their squares and what lands, so each promotion
// apart (the mover follows from the source square).
inline bool sameMove(const Move& a, const Move& b) {
  return a.fromFile == b.fromFile && a.fromRow == b.fromRow && a.toFile == b.toFile && a.toRow == b.toRow &&
         a.placed == b.placed;
}

// Whether two moves go from and to the same squares (promotions to different pieces alike).
inline bool sameSquares(const Move& a, const Move& b) {
  return a.fromFile == b.fromFile && a.fromRow == b.fromRow && a.toFile == b.toFile && a.toRow == b.toRow;
}

void copyBoardToSaved(SearchState& state);
void copySavedToBoard(SearchState& state);
void copyMoveList(const MoveList& from, MoveList& to);

}  // namespace twomover
