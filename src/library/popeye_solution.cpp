#include "library/popeye_solution.h"

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>
#include <tuple>

#include "rules/fen.h"

namespace twomover {
namespace {

// A step as (files right, ranks up); our rows count down from rank 8.
struct Step {
  int file;
  int rank;
};

// Popeye's vectors: the rook's four, then the bishop's (the queen and the king
// take all eight), and the knight's eight, each list in its table's order.
constexpr std::array<Step, 8> kLines = {
    {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}};
constexpr std::array<Step, 8> kKnightSteps = {
    {{-2, 1}, {-1, 2}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}}};

int sign(int n) { return (n > 0) - (n < 0); }

// Popeye numbers the squares from a1 along the ranks to h8.
int scanIndex(int file, int row) { return (8 - row) * 8 + (file - 1); }

template <std::size_t N>
int stepIndex(const std::array<Step, N>& steps, Step step) {
  for (std::size_t i = 0; i < N; ++i)
    if (steps[i].file == step.file && steps[i].rank == step.rank) return static_cast<int>(i);
  return static_cast<int>(N);
}

// Where a move stands in the sequence its man's generator pushes: a rider's lines
// one after the other, near squares first; a pawn's captures to the left and the
// right, then its steps forward (the mate generator: en passant to the right and the
// left, the steps, then the captures).
int generatedAt(const Move& m, PopeyeOrder order) {
  const Step step{m.toFile - m.fromFile, m.fromRow - m.toRow};
  const int distance = std::max(std::abs(step.file), std::abs(step.rank));
  const Step unit{sign(step.file), sign(step.rank)};
  switch (typeOf(m.mover)) {
    case kKnight: return stepIndex(kKnightSteps, step);
    case kKing: return stepIndex(kLines, step);
    case kRook:
    case kBishop:
    case kQueen: return stepIndex(kLines, unit) * 8 + distance;
    case kPawn: {
      const bool enPassant = typeOf(m.placed) == kEnPassant;
      if (order == PopeyeOrder::kMates) {
        if (enPassant) return step.file > 0 ? 0 : 1;
        if (step.file == 0) return 1 + distance;
        return step.file < 0 ? 4 : 5;
      }
      if (step.file != 0) return step.file < 0 ? 0 : 1;
      return 1 + distance;
    }
    default: return 0;
  }
}

// Promotions to one square in Popeye's sequence of promotees.
int promoteeAt(const Move& m) {
  if (typeOf(m.mover) != kPawn) return 0;
  switch (typeOf(m.placed)) {
    case kQueen: return 0;
    case kKnight: return 1;
    case kRook: return 2;
    case kBishop: return 3;
    default: return 0;
  }
}

// Whether `mates` holds a move to the squares and with the promotion of `move`.
bool holds(const std::vector<MateLine>& mates, const MoveFact& move) {
  return std::any_of(mates.begin(), mates.end(), [&](const MateLine& m) { return m.mate.move == move.move; });
}

// A Black move with every mate, as Popeye indents it.
void writeBlackMove(std::ostringstream& out, const BlackMoveLine& line) {
  out << "      1..." << popeyeMove(line.move) << "\n";
  std::vector<MoveFact> mates;
  for (const MateLine& mate : line.mates) mates.push_back(mate.mate);
  sortAsPopeye(mates, PopeyeOrder::kMates);
  for (const MoveFact& mate : mates) out << "          2." << popeyeMove(mate) << "\n";
}

// A first move of White's as Popeye prints it, key or try.
struct FirstMoveBlock {
  MoveFact move;
  bool key = false;
  const MoveFact* refutation = nullptr;           // a try's
  std::vector<const BlackMoveLine*> replies;      // every other legal Black move
};

void writeFirstMove(std::ostringstream& out, const FirstMoveBlock& block, SearchState& state) {
  const FirstMoveThreats threats = firstMoveThreats(state, block.move.move);
  // The judgement marks a key's check only when it judges any mate in two; Popeye
  // marks every checking first move.
  MoveFact shown = block.move;
  if (threats.check && !shown.checks()) shown.mark = MoveMark::kCheck;
  const std::string move = popeyeMove(shown);
  out << "   1." << move << (block.key ? " !" : " ?");
  if (!threats.threats.empty()) {
    out << " threat:\n";
    std::vector<MoveFact> sorted = threats.threats;
    sortAsPopeye(sorted, PopeyeOrder::kMates);
    for (const MoveFact& threat : sorted) out << "          2." << popeyeMove(threat) << "\n";
  } else {
    out << (threats.check ? "\n" : " zugzwang.\n");
  }
  std::vector<MoveFact> replies;
  for (const BlackMoveLine* line : block.replies) replies.push_back(line->move);
  sortAsPopeye(replies, PopeyeOrder::kMoves);
  for (const MoveFact& reply : replies) {
    const BlackMoveLine& line =
        **std::find_if(block.replies.begin(), block.replies.end(),
                       [&](const BlackMoveLine* l) { return l->move.move == reply.move; });
    // After a threat Popeye shows only the Black moves that stop one at least.
    const bool stopsAThreat = std::any_of(threats.threats.begin(), threats.threats.end(),
                                          [&](const MoveFact& t) { return !holds(line.mates, t); });
    if (threats.threats.empty() || stopsAThreat) writeBlackMove(out, line);
  }
  if (block.refutation != nullptr) out << "    but\n      1..." << popeyeMove(*block.refutation) << " !\n";
}

}  // namespace

void sortAsPopeye(std::vector<MoveFact>& moves, PopeyeOrder order) {
  const auto key = [order](const MoveFact& text) {
    const Move& m = text.move;
    const int square = scanIndex(m.fromFile, m.fromRow);
    return std::make_tuple(order == PopeyeOrder::kMoves ? square : -square, -generatedAt(m, order), promoteeAt(m));
  };
  std::stable_sort(moves.begin(), moves.end(),
                   [&](const MoveFact& a, const MoveFact& b) { return key(a) < key(b); });
}

std::string popeyeMove(const MoveFact& move) {
  // Popeye's English piece letters: S for the knight, as problemists write.
  const Move& m = move.move;
  std::string out;
  if (typeOf(m.mover) != kPawn) out += pieceSymbol(m.mover, MoveNotation::kProblem);
  out += squareName(m.fromFile, m.fromRow);
  out += move.capture ? '*' : '-';
  out += squareName(m.toFile, m.toRow);
  if (move.promotes()) {
    out += '=';
    out += pieceSymbol(m.placed, MoveNotation::kProblem);
  }
  if (move.enPassant()) out += " ep.";
  if (move.checks()) out += " +";
  if (move.mates()) out += " #";
  return out;
}

std::string popeyeSolution(const Judgement& j, const Board& board) {
  std::vector<std::string> blocks;
  {
    std::vector<MoveFact> setMated;
    for (const BlackMoveLine& line : j.setPlay)
      if (!line.mates.empty()) setMated.push_back(line.move);
    sortAsPopeye(setMated, PopeyeOrder::kMoves);
    std::ostringstream out;
    for (const MoveFact& move : setMated)
      writeBlackMove(out, *std::find_if(j.setPlay.begin(), j.setPlay.end(),
                                        [&](const BlackMoveLine& l) { return l.move.move == move.move; }));
    if (!setMated.empty()) blocks.push_back(out.str());
  }
  if (j.sound) {
    std::vector<FirstMoveBlock> firstMoves;
    FirstMoveBlock key{j.key, true, nullptr, {}};
    for (const auto* lines : {&j.defences, &j.nonDefences})
      for (const BlackMoveLine& line : *lines) key.replies.push_back(&line);
    firstMoves.push_back(std::move(key));
    for (const TryLine& t : j.tries) {
      FirstMoveBlock block{t.move, false, &t.refutation, {}};
      for (const auto* lines : {&t.play, &t.nonDefences})
        for (const BlackMoveLine& line : *lines) block.replies.push_back(&line);
      firstMoves.push_back(std::move(block));
    }
    std::vector<MoveFact> order;
    for (const FirstMoveBlock& block : firstMoves) order.push_back(block.move);
    sortAsPopeye(order, PopeyeOrder::kMoves);
    auto state = std::make_unique<SearchState>();
    state->board = board;
    for (const MoveFact& move : order) {
      std::ostringstream out;
      writeFirstMove(out,
                     *std::find_if(firstMoves.begin(), firstMoves.end(),
                                   [&](const FirstMoveBlock& b) { return b.move.move == move.move; }),
                     *state);
      blocks.push_back(out.str());
    }
  }
  std::string text;
  for (const std::string& block : blocks) text += (text.empty() ? "" : "\n") + block;
  return text;
}

}  // namespace twomover
