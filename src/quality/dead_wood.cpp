#include "quality/dead_wood.h"

#include <algorithm>
#include <cctype>
#include <iterator>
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

std::vector<Move> movesOf(const std::vector<MoveFact>& facts) {
  std::vector<Move> moves;
  for (const MoveFact& t : facts) moves.push_back(t.move);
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

// The set play as a solver prints it: the Black moves of the diagram that have a mate.
// A move without one is no set play; the man that makes it may still be idle.
std::vector<BlackMoveLine> setMates(const std::vector<BlackMoveLine>& setPlay) {
  std::vector<BlackMoveLine> mated;
  std::copy_if(setPlay.begin(), setPlay.end(), std::back_inserter(mated),
               [](const BlackMoveLine& line) { return !line.mates.empty(); });
  return mated;
}

// Each try's threats (the mates White would give if Black passed), by the try's index;
// a block problem's judgement does not read them, dead wood does.
using TryThreats = std::vector<std::vector<Move>>;

// Read only for the tries `wanted` names (the others stay empty): each costs a search.
template <typename Wanted>
TryThreats threatsOfTries(SearchState& s, const Judgement& j, Wanted wanted) {
  const Board start = s.board;
  TryThreats threats(j.tries.size());
  for (std::size_t i = 0; i < j.tries.size(); ++i) {
    if (!wanted(i)) continue;
    threats[i] = threatsOf(s, j.tries[i].move.move);
    s.board = start;
  }
  return threats;
}

// A try's play is its defences and their mates: the Black moves after which its threat
// still mates are no play of it (a frozen pawn that could only step into the threat is
// idle still).
std::vector<BlackMoveLine> defencesOnly(const std::vector<BlackMoveLine>& play, const std::vector<Move>& threats) {
  std::vector<BlackMoveLine> defences;
  for (const BlackMoveLine& line : play) {
    const bool threatFollows = std::any_of(line.mates.begin(), line.mates.end(), [&](const MateLine& mate) {
      return std::any_of(threats.begin(), threats.end(), [&](const Move& t) { return sameMove(t, mate.mate.move); });
    });
    if (!threatFollows) defences.push_back(line);
  }
  return defences;
}

bool sameTry(const TryLine& a, const std::vector<Move>& aThreats, const TryLine& b, const std::vector<Move>& bThreats) {
  return sameMove(a.move.move, b.move.move) && sameMove(a.refutation.move, b.refutation.move) &&
         sameMoveSet(aThreats, bThreats) && samePlay(defencesOnly(a.play, aThreats), defencesOnly(b.play, bThreats));
}

// Whether `reduced` (whose tries threaten `reducedThreats`) keeps all of `whole` that
// dead wood must keep.
bool keepsTheProblem(const Judgement& whole, const TryThreats& wholeThreats, const Judgement& reduced,
                     const TryThreats& reducedThreats) {
  if (!reduced.sound || !sameMove(whole.key.move, reduced.key.move)) return false;
  if (!sameMoveSet(movesOf(whole.threats), movesOf(reduced.threats))) return false;
  if (!samePlay(whole.defences, reduced.defences) || !samePlay(whole.nonDefences, reduced.nonDefences)) return false;
  if (!samePlay(setMates(whole.setPlay), setMates(reduced.setPlay))) return false;
  for (std::size_t i = 0; i < whole.tries.size(); ++i) {
    if (!quality::countedTry(whole, i)) continue;
    bool kept = false;
    for (std::size_t k = 0; k < reduced.tries.size() && !kept; ++k)
      kept = sameTry(whole.tries[i], wholeThreats[i], reduced.tries[k], reducedThreats[k]);
    if (!kept) return false;
  }
  return true;
}

// The diagram squares of the men that move anywhere in the play dead wood must keep
// (or that the key takes): taking one off loses a move of that play. `afterKey` holds
// those of the key, its threats and the play after it alone.
struct Busy {
  bool square[9][9] = {};
  bool afterKey[9][9] = {};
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

Busy busyMen(const Judgement& j, const TryThreats& threats) {
  Busy busy;
  const Move& key = j.key.move;
  busy.mark(key.fromFile, key.fromRow);
  busy.mark(key.toFile, key.toRow);
  busy.markLines(j.defences, key, true);
  busy.markLines(j.nonDefences, key, true);
  for (const MoveFact& t : j.threats) busy.markAfter(key, true, t.move);
  std::copy(&busy.square[0][0], &busy.square[0][0] + 81, &busy.afterKey[0][0]);
  busy.markLines(setMates(j.setPlay), Move{}, false);
  for (std::size_t i = 0; i < j.tries.size(); ++i) {
    if (!quality::countedTry(j, i)) continue;
    const TryLine& t = j.tries[i];
    busy.mark(t.move.move.fromFile, t.move.move.fromRow);
    busy.mark(t.move.move.toFile, t.move.move.toRow);
    busy.mark(t.refutation.move.fromFile, t.refutation.move.fromRow);
    busy.markLines(defencesOnly(t.play, threats[i]), t.move.move, true);
    for (const Move& threat : threats[i]) busy.markAfter(t.move.move, true, threat);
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
  Remover(SearchState& s, const Judgement& whole, const TryThreats& wholeThreats, const JudgeOptions& options)
      : s_(s), whole_(whole), wholeThreats_(wholeThreats), start_(s.board), options_(options),
        saved_(OrderHints::of(s)) {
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

  // Whether the key and the play after it stay without the man (its set play or tries
  // aside).
  bool idleAfterKey(const DeadMan& man) {
    s_.board = start_;
    s_.board[man.square.file][man.square.row] = kEmpty;
    const bool idle = legalWithWhiteToMove() && sameKeyPlayAtOnce() && sameKeyAtOnce();
    s_.board = start_;
    return idle;
  }

  // Whether the problem stays whole without the men.
  bool dead(std::initializer_list<DeadMan> men) {
    s_.board = start_;
    for (const DeadMan& man : men) s_.board[man.square.file][man.square.row] = kEmpty;
    const bool whole = legalWithWhiteToMove() && sameKeyPlayAtOnce() && sameSetPlayAtOnce() && sameKeyAtOnce() &&
                       (playChecked() || keepsReduced());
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

  // The whole judgement of the board without the men, its tries' threats read on it.
  bool keepsReduced() {
    const Board reducedBoard = s_.board;
    const Judgement reduced = judgePosition(s_, options_);
    s_.board = reducedBoard;
    // Only a try with the move and refutation of a counted one can keep it.
    const auto matchesCounted = [&](std::size_t k) {
      const TryLine& t = reduced.tries[k];
      for (std::size_t i = 0; i < whole_.tries.size(); ++i)
        if (quality::countedTry(whole_, i) && sameMove(whole_.tries[i].move.move, t.move.move) &&
            sameMove(whole_.tries[i].refutation.move, t.refutation.move))
          return true;
      return false;
    };
    return keepsTheProblem(whole_, wholeThreats_, reduced, threatsOfTries(s_, reduced, matchesCounted));
  }

  // The set play next: each Black move of the diagram that has a mate, with all its
  // mates. (With White in check there is none to compare; the whole judgement says so.)
  bool sameSetPlayAtOnce() {
    startAtDiagram(s_, kWhite);
    locateKing(s_, kWhite);
    whiteKingInCheck(s_);
    if (s_.inCheck != 0) return true;
    startAtDiagram(s_, kBlack);
    legalMovesInto(s_, kBlack, lists_->black);
    const Board diagram = s_.board;
    std::vector<Move> mates;
    std::size_t mated = 0;
    for (int i = 1; i <= lists_->black.count; ++i) {
      const Move d = lists_->black[i];
      quality::matesAfterBlackMove(s_, *lists_, d, mates);
      if (mates.empty()) continue;
      ++mated;
      const auto before = std::find_if(whole_.setPlay.begin(), whole_.setPlay.end(),
                                       [&](const BlackMoveLine& l) { return sameMove(l.move.move, d); });
      if (before == whole_.setPlay.end() || !sameMoveSet(mates, matesOf(*before))) return false;
    }
    s_.board = diagram;
    return mated == setMates(whole_.setPlay).size();
  }

  // Whether the checks above settled it: a block problem with no counted try to keep
  // (its key, its play and its set play are the same). Threats and tries need the whole
  // judgement.
  bool playChecked() const { return !readsThreatPlay(options_.kind) && whole_.countedTries == 0; }

  SearchState& s_;
  const Judgement& whole_;
  const TryThreats& wholeThreats_;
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
  const TryThreats threats = threatsOfTries(s, whole, [&](std::size_t i) { return quality::countedTry(whole, i); });
  const Busy busy = busyMen(whole, threats);
  std::vector<DeadMan> idle;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const PieceCode code = s.board[f][r];
      if (code != kEmpty && typeOf(code) != kKing && !busy.square[f][r]) idle.push_back({{f, r}, code});
    }
  const KeptSolverResults kept(s);
  Remover remover(s, whole, threats, options);
  for (const DeadMan& man : idle)
    if (remover.dead({man})) wood.singles.push_back(man);
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const DeadMan man{{f, r}, s.board[f][r]};
      if (man.man <= 0 || man.man == kKing || busy.afterKey[f][r]) continue;
      if (std::find(wood.singles.begin(), wood.singles.end(), man) != wood.singles.end()) continue;
      if (remover.idleAfterKey(man)) wood.idleAfterKey.push_back(man);
    }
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
