#include "rules/fen.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "rules/move_fact.h"

namespace twomover {
namespace {

PieceCode codeOfLetter(char c) {
  switch (c) {
    case 'P': return kPawn;
    case 'N': return kKnight;
    case 'B': return kBishop;
    case 'R': return kRook;
    case 'Q': return kQueen;
    case 'K': return kKing;
    case 'p': return -kPawn;
    case 'n': return -kKnight;
    case 'b': return -kBishop;
    case 'r': return -kRook;
    case 'q': return -kQueen;
    case 'k': return -kKing;
    default: return kEmpty;
  }
}

}  // namespace

char pieceLetter(PieceCode code) {
  char c = '?';
  switch (typeOf(code)) {
    case kPawn: c = 'P'; break;
    case kKnight: c = 'N'; break;
    case kBishop: c = 'B'; break;
    case kRook: c = 'R'; break;
    case kQueen: c = 'Q'; break;
    case kKing: c = 'K'; break;
    default: break;
  }
  return code < 0 ? static_cast<char>(std::tolower(c)) : c;
}

namespace {

std::vector<std::string> splitFields(std::string_view text) {
  std::vector<std::string> fields;
  std::string current;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!current.empty()) fields.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) fields.push_back(current);
  return fields;
}

bool isCounter(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

Board parsePlacement(std::string_view placement) {
  Board board{};
  int rank = 8, file = 1;
  for (std::size_t i = 0; i < placement.size(); ++i) {
    const char c = placement[i];
    if (c == '/') {
      if (file != 9) throw FenError("rank " + std::to_string(rank) + " does not describe 8 squares");
      if (rank == 1) throw FenError("more than 8 ranks in the placement");
      --rank;
      file = 1;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 9) throw FenError("rank " + std::to_string(rank) + " describes more than 8 squares");
    } else if (PieceCode code = codeOfLetter(c); code != kEmpty) {
      if (file > 8) throw FenError("rank " + std::to_string(rank) + " describes more than 8 squares");
      board[file][9 - rank] = code;
      ++file;
    } else {
      throw FenError(std::string("unexpected character '") + c + "' in the placement");
    }
  }
  if (rank != 1) throw FenError("the placement has " + std::to_string(9 - rank) + " ranks instead of 8");
  if (file != 9) throw FenError("rank 1 does not describe 8 squares");
  return board;
}

Board parseFen(std::string_view fen) {
  const std::vector<std::string> fields = splitFields(fen);
  if (fields.empty()) throw FenError("empty FEN");
  if (fields.size() > 6) throw FenError("too many fields (a FEN has at most 6)");
  const Board board = parsePlacement(fields[0]);

  if (fields.size() > 1) {
    if (fields[1] == "b") throw FenError("Black to move: only positions with White to move can be judged");
    if (fields[1] != "w") throw FenError("side to move must be 'w', not '" + fields[1] + "'");
  }
  if (fields.size() > 2 && fields[2] != "-")
    throw FenError("castling rights '" + fields[2] + "' given: there is no castling here, use '-'");
  if (fields.size() > 3 && fields[3] != "-")
    throw FenError("en-passant square '" + fields[3] + "' given: a problem has no move before it, use '-'");
  for (std::size_t i = 4; i < fields.size(); ++i)
    if (!isCounter(fields[i])) throw FenError("move counter '" + fields[i] + "' is not a number");

  int whiteKings = 0, blackKings = 0;
  for (int f = 1; f <= 8; ++f) {
    for (int r = 1; r <= 8; ++r) {
      const PieceCode code = board[f][r];
      if (code == kKing) ++whiteKings;
      if (code == -kKing) ++blackKings;
      if (typeOf(code) == kPawn && (r == 1 || r == 8))
        throw FenError("pawn on " + squareName(f, r) + ": pawns cannot stand on the first or eighth rank");
    }
  }
  if (whiteKings != 1) throw FenError(std::to_string(whiteKings) + " White kings: exactly one is needed");
  if (blackKings != 1) throw FenError(std::to_string(blackKings) + " Black kings: exactly one is needed");
  return board;
}

namespace {
std::string withoutZeroBytes(std::string text) {
  for (std::size_t at = 0; (at = text.find('\0', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\0");
  return text;
}
}  // namespace

FenError::FenError(const std::string& what) : std::runtime_error(withoutZeroBytes(what)) {}

std::string materialFault(const Board& board) {
  for (const int side : {kWhite, kBlack}) {
    const std::string colour = side == kWhite ? " White " : " Black ";
    int count[kKing + 1] = {};
    int men = 0;
    for (int f = 1; f <= 8; ++f)
      for (int r = 1; r <= 8; ++r) {
        const PieceCode code = board[f][r];
        if (code == kEmpty || (code > 0) != (side == kWhite)) continue;
        ++men;
        const PieceCode type = code > 0 ? code : -code;
        if (type <= kKing) ++count[type];
      }
    const int pawns = count[kPawn];
    if (pawns > 8) return std::to_string(pawns) + colour + "pawns";
    if (men > 16) return std::to_string(men) + colour + "men";
    struct Kind {
      PieceCode type;
      int start;
      const char* name;
    };
    const Kind kinds[] = {{kQueen, 1, "queens"}, {kRook, 2, "rooks"}, {kBishop, 2, "bishops"}, {kKnight, 2, "knights"}};
    int promoted = 0;
    std::string over;
    for (const Kind& k : kinds) {
      if (count[k.type] <= k.start) continue;
      promoted += count[k.type] - k.start;
      over += (over.empty() ? "" : ", ") + std::to_string(count[k.type]) + colour + k.name;
    }
    if (promoted > 8 - pawns)
      return over + " and " + std::to_string(pawns) + colour + (pawns == 1 ? "pawn" : "pawns") +
             ": more men than promotions could give";
  }
  return "";
}

std::string placementOf(const Board& board) {
  std::string out;
  for (int row = 1; row <= 8; ++row) {
    int empty = 0;
    for (int file = 1; file <= 8; ++file) {
      const PieceCode code = board[file][row];
      if (code == kEmpty) {
        ++empty;
        continue;
      }
      if (empty > 0) out += static_cast<char>('0' + empty);
      empty = 0;
      out += pieceLetter(code);
    }
    if (empty > 0) out += static_cast<char>('0' + empty);
    if (row < 8) out += '/';
  }
  return out;
}

std::string boardToFen(const Board& board) { return placementOf(board) + " w - - 0 1"; }

std::string squareName(int file, int row) {
  return std::string{static_cast<char>('a' + file - 1), static_cast<char>('0' + 9 - row)};
}

std::string moveName(const Board& before, const Move& m, const MoveList& sideMoves) {
  return algebraic(moveFact(before, m, sideMoves));
}

}  // namespace twomover
