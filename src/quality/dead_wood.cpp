#include "quality/dead_wood.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "quality/judgement.h"
#include "quality/key_play.h"
#include "quality/phases.h"
#include "quality/play.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "rules/legal.h"
#include "solver/general_verdict.h"
#include "solver/solver.h"

namespace twomover {
namespace {

using quality::moveOrder;

bool sameMoveSet(std::vector<Move> a, std::vector<Move> b) {
  if (a.size() != b.size()) return false;
  const auto order = [](const Move& x, const Move& y) { return moveOrder(x) < moveOrder(y); };
  std::sort(a.begin(), a.end(), order);
  std::sort(b.begin(), b.end(), order);
  return std::equal(a.begin(), a.end(), b.begin(), [](const Move& x, const Move& y) { return sameMove(x, y); });
}

std::vector<Move> matesOf(const BlackMoveLine& line) {
  std::vector<Move> mates;
  for (const MateLine& mate : line.mates) mates.push_back(mate.mate.move);
  return mates;
}

std::vector<Move> movesOf(const std::vector<MoveText>& texts) {
  std::vector<Move> moves;
  for (const MoveText& t : texts) moves.push_back(t.move);
  return moves;
}

// The same Black moves, each answered by the same mates (the phase's first move is the
// same in both, so the same mate is the same move).
bool samePlay(const std::vector<BlackMoveLine>& a, const std::vector<BlackMoveLine>& b) {
  if (a.size() != b.size()) return false;
  for (const BlackMoveLine& line : a) {
    const auto other = std::find_if(b.begin(), b.end(),
                                    [&](const BlackMoveLine& l) { return sameMove(l.move.move, line.move.move); });
    if (other == b.end() || !sameMoveSet(matesOf(line), matesOf(*other))) return false;
  }
  return true;
}

bool sameTry(const TryLine& a, const TryLine& b) {
  return sameMove(a.move.move, b.move.move) && sameMove(a.refutation.move, b.refutation.move) &&
         samePlay(a.play, b.play) && samePlay(a.nonDefences, b.nonDefences) &&
         sameMoveSet(movesOf(a.threats), movesOf(b.threats));
}

// Whether `reduced` keeps all of `whole` that dead wood must keep.
bool keepsTheProblem(const Judgement& whole, const Judgement& reduced) {
  if (!reduced.sound || !sameMove(whole.key.move, reduced.key.move)) return false;
  if (!sameMoveSet(movesOf(whole.threats), movesOf(reduced.threats))) return false;
  if (!samePlay(whole.defences, reduced.defences) || !samePlay(whole.nonDefences, reduced.nonDefences)) return false;
  if (!samePlay(whole.setPlay, reduced.setPlay)) return false;
  for (std::size_t i = 0; i < whole.tries.size(); ++i) {
    if (!quality::countedTry(whole, i)) continue;
    const bool kept = std::any_of(reduced.tries.begin(), reduced.tries.end(),
                                  [&](const TryLine& t) { return sameTry(whole.tries[i], t); });
    if (!kept) return false;
  }
  return true;
}

// The diagram squares of the men that move anywhere in the play dead wood must keep
// (or that the key takes): taking one off loses a move of that play.
struct Busy {
  bool square[9][9] = {};
  void mark(int file, int row) { square[file][row] = true; }
  // A White man's move after the phase's first move, traced back to the diagram.
  void markAfter(const Move& first, bool hasFirst, const Move& m) {
    if (hasFirst && m.fromFile == first.toFile && m.fromRow == first.toRow)
      mark(first.fromFile, first.fromRow);
    else
      mark(m.fromFile, m.fromRow);
  }
  void markLines(const std::vector<BlackMoveLine>& lines, const Move& first, bool hasFirst) {
    for (const BlackMoveLine& line : lines) {
      mark(line.move.move.fromFile, line.move.move.fromRow);
      for (const MateLine& mate : line.mates) markAfter(first, hasFirst, mate.mate.move);
    }
  }
};

Busy busyMen(const Judgement& j) {
  Busy busy;
  const Move& key = j.key.move;
  busy.mark(key.fromFile, key.fromRow);
  busy.mark(key.toFile, key.toRow);
  busy.markLines(j.defences, key, true);
  busy.markLines(j.nonDefences, key, true);
  for (const MoveText& t : j.threats) busy.markAfter(key, true, t.move);
  busy.markLines(j.setPlay, Move{}, false);
  for (std::size_t i = 0; i < j.tries.size(); ++i) {
    if (!quality::countedTry(j, i)) continue;
    const TryLine& t = j.tries[i];
    busy.mark(t.move.move.fromFile, t.move.move.fromRow);
    busy.mark(t.move.move.toFile, t.move.move.toRow);
    busy.mark(t.refutation.move.fromFile, t.refutation.move.fromRow);
    busy.markLines(t.play, t.move.move, true);
    busy.markLines(t.nonDefences, t.move.move, true);
    for (const MoveText& threat : t.threats) busy.markAfter(t.move.move, true, threat.move);
  }
  return busy;
}

// The search's order hints: what the caller solves next is searched as it would have
// been without the positions judged here.
struct OrderHints {
  Move killerDefence, killerMate;
  static OrderHints of(const SearchState& s) { return {s.killerDefence, s.killerMate}; }
  void restore(SearchState& s) const {
    s.killerDefence = killerDefence;
    s.killerMate = killerMate;
  }
};

class Remover {
 public:
  Remover(SearchState& s, const Judgement& whole, const JudgeOptions& options)
      : s_(s), whole_(whole), start_(s.board), options_(options), saved_(OrderHints::of(s)) {
    options_.playOnly = true;
    options_.wordVerdict = false;
  }
  // The caller finds the board and the order hints as it left them.
  ~Remover() {
    s_.board = start_;
    saved_.restore(s_);
  }
  Remover(const Remover&) = delete;
  Remover& operator=(const Remover&) = delete;

  // Whether the problem stays whole without the men.
  bool dead(std::initializer_list<DeadMan> men) {
    s_.board = start_;
    for (const DeadMan& man : men) s_.board[man.square.file][man.square.row] = kEmpty;
    const bool whole = legalWithWhiteToMove() && sameKeyPlayAtOnce() && sameSetPlayAtOnce() && sameKeyAtOnce() &&
                       (playChecked() || keepsTheProblem(whole_, judgePosition(s_, options_)));
    s_.board = start_;
    return whole;
  }

 private:
  // Black may not stand in check with White to move.
  bool legalWithWhiteToMove() {
    if (!locateKing(s_, kBlack)) return false;
    blackKingInCheck(s_);
    return s_.inCheck == 0;
  }
  // The solver's decision first: most positions without a man lose the key or gain one.
  bool sameKeyAtOnce() {
    const Move& key = whole_.key.move;
    if (readsThreatPlay(options_.kind)) {
      const GeneralVerdict verdict = solveGeneral(s_);
      return verdict.sound() && sameMove(verdict.keys.front(), key);
    }
    solveMateInTwo(s_);
    return s_.keyCount == 1 && s_.foundKey.fromFile == key.fromFile && s_.foundKey.fromRow == key.fromRow &&
           s_.foundKey.toFile == key.toFile && s_.foundKey.toRow == key.toRow;
  }

  // Of a block problem, the play after the key first (one first move, where a missing
  // man shows most often), then the solver's verdict, then the whole judgement.
  // A threat problem's every reply is mated too: its defences and the moves the threat
  // still mates after together.
  bool sameKeyPlayAtOnce() {
    if (!everyReplyMatedAfter(s_, whole_.key.move, lines_) ||
        lines_.size() != whole_.defences.size() + whole_.nonDefences.size())
      return false;
    for (const KeyPlayLine& line : lines_) {
      const BlackMoveLine* before = nullptr;
      for (const auto* play : {&whole_.defences, &whole_.nonDefences})
        for (const BlackMoveLine& l : *play)
          if (sameMove(l.move.move, line.defence)) before = &l;
      if (before == nullptr || !sameMoveSet(line.mates, matesOf(*before))) return false;
    }
    return true;
  }

  // The set play next: each Black move of the diagram with all its mates. (With White in
  // check there is none to compare; the whole judgement says so.)
  bool sameSetPlayAtOnce() {
    startAtDiagram(s_, kWhite);
    locateKing(s_, kWhite);
    whiteKingInCheck(s_);
    if (s_.inCheck != 0) return true;
    startAtDiagram(s_, kBlack);
    legalMovesInto(s_, kBlack, lists_->black);
    if (lists_->black.count != static_cast<int>(whole_.setPlay.size())) return false;
    const Board diagram = s_.board;
    std::vector<Move> mates;
    for (int i = 1; i <= lists_->black.count; ++i) {
      const Move d = lists_->black[i];
      const auto before = std::find_if(whole_.setPlay.begin(), whole_.setPlay.end(),
                                       [&](const BlackMoveLine& l) { return sameMove(l.move.move, d); });
      if (before == whole_.setPlay.end()) return false;
      quality::matesAfterBlackMove(s_, *lists_, d, mates);
      if (!sameMoveSet(mates, matesOf(*before))) return false;
    }
    s_.board = diagram;
    return true;
  }

  // Whether the checks above settled it: a block problem with no counted try to keep
  // (its key, its play and its set play are the same). Threats and tries need the whole
  // judgement.
  bool playChecked() const { return !readsThreatPlay(options_.kind) && whole_.countedTries == 0; }

  SearchState& s_;
  const Judgement& whole_;
  std::vector<KeyPlayLine> lines_;
  std::unique_ptr<quality::PlyLists> lists_ = std::make_unique<quality::PlyLists>();
  const Board start_;
  JudgeOptions options_;
  const OrderHints saved_;
};

}  // namespace

std::string deadManName(const DeadMan& man) {
  std::string name(1, man.man > 0 ? 'w' : 'b');
  name += static_cast<char>(std::toupper(static_cast<unsigned char>(pieceLetter(man.man))));
  return name + squareName(man.square.file, man.square.row);
}

DeadWood findDeadWood(SearchState& s, const Judgement& whole, const JudgeOptions& options) {
  DeadWood wood;
  if (!whole.sound) return wood;
  const Busy busy = busyMen(whole);
  std::vector<DeadMan> idle;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const PieceCode code = s.board[f][r];
      if (code != kEmpty && typeOf(code) != kKing && !busy.square[f][r]) idle.push_back({{f, r}, code});
    }
  const KeptSolverResults kept(s);
  Remover remover(s, whole, options);
  for (const DeadMan& man : idle)
    if (remover.dead({man})) wood.singles.push_back(man);
  for (std::size_t a = 0; a < idle.size(); ++a)
    for (std::size_t b = a + 1; b < idle.size(); ++b)
      if (remover.dead({idle[a], idle[b]})) wood.pairs.push_back({idle[a], idle[b]});
  return wood;
}

DeadWood findDeadWood(SearchState& s, const JudgeOptions& options) {
  JudgeOptions judging = options;
  judging.playOnly = true;
  const Board start = s.board;
  const Judgement whole = judgePosition(s, judging);
  s.board = start;
  return findDeadWood(s, whole, options);
}

}  // namespace twomover
