#include "quality/judgement.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "quality/construction.h"
#include "quality/phases.h"
#include "quality/play.h"
#include "quality/score.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/position.h"
#include "solver/explain.h"
#include "solver/general_verdict.h"
#include "solver/mate_search.h"
#include "solver/solver.h"

namespace twomover {
namespace {

using quality::countFlights;
using quality::PlyLists;

// With the Black move `d` of line.move made (at kDefenceLevel): every White mate,
// as facts, with its purity and economy when `judgeMates`.
void fillMates(SearchState& s, PlyLists& lists, BlackMoveLine& line, std::vector<Move>& mates, bool judgeMates) {
  quality::findMates(s, lists, mates);
  line.mates.clear();
  if (mates.empty()) return;
  legalMovesInto(s, kWhite, lists.naming);
  const Board afterDefence = s.board;
  for (const Move& m : mates) {
    MateLine mate;
    mate.mate = moveFact(afterDefence, m, lists.naming, MoveMark::kMate);
    if (!judgeMates) {
      line.mates.push_back(std::move(mate));
      continue;
    }
    {
      const MoveScope made(s, kSecondMoveLevel, m);
      mate.pure = quality::isPureMate(s.board);
      mate.economical = quality::isEconomicalMate(s);
    }
    line.mates.push_back(std::move(mate));
  }
  // Mates from or to different squares are a dual; several on the same squares
  // differ only in the promoted piece.
  for (const MateLine& mate : line.mates)
    if (!sameSquares(mate.mate.move, line.mates.front().mate.move)) line.dual = true;
  line.minorDual = !line.dual && line.mates.size() > 1;
}

// Black to move at kKeyLevel: every legal Black move with all of White's mates after
// it, in list order; the mates' purity and economy when `judgeMates`.
std::vector<BlackMoveLine> blackLines(SearchState& s, PlyLists& lists, bool judgeMates) {
  legalMovesInto(s, kBlack, lists.black);
  std::vector<BlackMoveLine> lines(static_cast<std::size_t>(lists.black.count));
  const Board before = s.board;
  std::vector<Move> mates;
  for (int i = 1; i <= lists.black.count; ++i) {
    const Move& d = lists.black[i];
    BlackMoveLine& line = lines[static_cast<std::size_t>(i - 1)];
    const MoveScope made(s, kDefenceLevel, d);
    whiteKingInCheck(s);
    line.move = moveFact(before, d, lists.black, s.inCheck == 1 ? MoveMark::kCheck : MoveMark::kNone);
    fillMates(s, lists, line, mates, judgeMates);
  }
  return lines;
}

// The motifs of every Black move with each of its mates, Black to move on the state's
// board.
void judgeMotifs(SearchState& s, MoveList& scratch, std::vector<BlackMoveLine>& lines) {
  const Board position = s.board;
  for (BlackMoveLine& line : lines)
    for (MateLine& mate : line.mates) mate.motifs = motifsOf(s, scratch, position, line.move.move, mate.mate.move);
}

// After White's first move (made at kKeyLevel): how many legal Black
// moves have no mating answer, counting stops at 2; the first of them in `refutation`
// (with exactly one, it is the one). The moves that refuted earlier first moves are
// asked first: they often refute this one too, which settles it at once.
int unansweredReplies(SearchState& s, PlyLists& lists, Move& refutation, int& legalReplies) {
  // The search's own pieces, kept in step through the replies.
  Forces forces;
  forces.collect(s.board);
  legalMovesInto(s, kBlack, forces, lists.black);
  MoveList& replies = lists.black;
  legalReplies = replies.count;
  int front = 1;
  for (const Move& killer : lists.refuters)
    for (int i = front; i <= replies.count; ++i)
      if (sameMove(replies[i], killer)) {
        std::swap(replies[front++], replies[i]);
        break;
      }
  int unanswered = 0;
  // Only whether a mate follows matters here: the search's own test, which stops at
  // the first mate it finds.
  for (int i = 1; i <= replies.count && unanswered < 2; ++i) {
    if (defenceAnswered(s, forces, replies[i])) continue;
    if (++unanswered == 1) refutation = replies[i];
    lists.refuters[1] = lists.refuters[0];
    lists.refuters[0] = replies[i];
  }
  return unanswered;
}

std::vector<Move> sortedMates(const BlackMoveLine& line) {
  std::vector<Move> mates;
  for (const MateLine& mate : line.mates) mates.push_back(mate.mate.move);
  std::sort(mates.begin(), mates.end(),
            [](const Move& a, const Move& b) { return quality::moveOrder(a) < quality::moveOrder(b); });
  return mates;
}

// Variations, duals, changed and added mates, the block, the model mates, Black force
// and the themes.
void judgeThePlay(Judgement& j, const Board& diagram, bool withThemes) {
  std::vector<std::vector<Move>> distinct;
  for (const BlackMoveLine& line : j.defences) {
    if (line.dual) ++j.duals;
    if (line.minorDual) ++j.minorDuals;
    j.blackForceDefences += line.move.move.mover != -kKing;
    for (const MateLine& mate : line.mates) j.modelMates += mate.model() ? 1 : 0;
    const std::vector<Move> set = sortedMates(line);
    if (std::find(distinct.begin(), distinct.end(), set) == distinct.end()) distinct.push_back(set);
  }
  j.variations = static_cast<std::int32_t>(distinct.size());
  for (const TryLine& t : j.tries) j.quietTries += t.quiet;
  quality::markChangedAndAddedMates(j);
  if (!j.setPlay.empty()) {
    const bool allSetMated = std::all_of(j.setPlay.begin(), j.setPlay.end(),
                                         [](const BlackMoveLine& line) { return !line.mates.empty(); });
    if (!allSetMated)
      j.block = BlockKind::kIncompleteBlock;
    else
      j.block = j.changedMates > 0 ? BlockKind::kMutate : BlockKind::kCompleteBlock;
  }
  // A key that threatens or checks makes no block, whatever the set play.
  if (!j.threats.empty() || j.checkingKey) j.block = BlockKind::kNone;
  if (withThemes) judgeThemes(j, diagram);
}

void countMen(Judgement& j, const Board& board) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      if (board[f][r] > 0) ++j.whiteMen;
      if (board[f][r] < 0) ++j.blackMen;
    }
}

bool contains(const std::vector<Move>& moves, const Move& m) {
  return std::any_of(moves.begin(), moves.end(), [&](const Move& x) { return sameMove(x, m); });
}

// The first move `m` made (at kKeyLevel): whether it gives check.
bool checks(SearchState& s) {
  blackKingInCheck(s);
  return s.inCheck == 1;
}

// With the key made: its threats as White, moving again, would play them.
std::vector<MoveFact> threatFacts(SearchState& s, PlyLists& lists, const std::vector<Move>& threats) {
  std::vector<MoveFact> facts;
  if (threats.empty()) return facts;
  legalMovesInto(s, kWhite, lists.naming);
  for (const Move& t : threats) facts.push_back(moveFact(s.board, t, lists.naming, MoveMark::kMate));
  return facts;
}

// Whether the moves mate from or to different squares (promotions on one square are one).
bool differentMates(const std::vector<Move>& mates) {
  return std::any_of(mates.begin(), mates.end(), [&](const Move& m) { return !sameSquares(m, mates.front()); });
}

// Moves to `nonDefences` the lines of `play` whose Black move is none of `defences`
// (defencesAfter tells them): a threat problem's play holds only the defences.
void splitOffNonDefences(std::vector<BlackMoveLine>& play, const std::vector<Move>& defences,
                         std::vector<BlackMoveLine>& nonDefences) {
  const auto noDefence = [&](const BlackMoveLine& line) { return !contains(defences, line.move.move); };
  std::copy_if(play.begin(), play.end(), std::back_inserter(nonDefences), noDefence);
  std::erase_if(play, noDefence);
}

// A try read as a threat problem's phase, with the diagram on the board: its threats,
// and its play split into the defences and the moves the threat still mates after.
void readTryThreats(SearchState& s, PlyLists& lists, TryLine& t) {
  const std::vector<Move> threats = threatsOf(s, t.move.move);
  if (threats.empty()) return;
  {
    const MoveScope made(s, kKeyLevel, t.move.move);
    t.threats = threatFacts(s, lists, threats);
  }
  splitOffNonDefences(t.play, defencesAfter(s, t.move.move, threats), t.nonDefences);
}

// `general` is the verdict solveGeneral gave when the kind's full verdict is the general one.
std::string verdictOf(SearchState& s, const Judgement& j, const JudgeOptions& options, const GeneralVerdict& general) {
  if (j.sound) return soundVerdictText("1." + algebraic(j.key));
  if (verdictKind(options.kind).full == FullVerdict::kGeneral) return generalVerdictText(s, general);
  if (j.keyCount == 0) return "no solution";
  if (!options.wordVerdict) return "not sound";
  return stateVerdict(s).text;
}

}  // namespace

FirstMoveThreats firstMoveThreats(SearchState& s, const Move& first) {
  const Board start = s.board;
  FirstMoveThreats out;
  const std::vector<Move> threats = threatsOf(s, first);
  auto lists = std::make_unique<PlyLists>();
  startAtDiagram(s, kWhite);
  {
    const MoveScope made(s, kKeyLevel, first);
    out.check = checks(s);
    out.threats = threatFacts(s, *lists, threats);
  }
  s.board = start;
  return out;
}

std::string blockKindName(BlockKind kind) {
  switch (kind) {
    case BlockKind::kCompleteBlock: return "complete block";
    case BlockKind::kMutate: return "mutate";
    case BlockKind::kIncompleteBlock: return "incomplete block";
    case BlockKind::kNone: break;
  }
  return "none";
}

Judgement judgePosition(SearchState& s, const JudgeOptions& options) {
  const KeptSolverResults kept(s);
  Judgement j;
  const Board start = s.board;
  auto lists = std::make_unique<PlyLists>();
  countMen(j, start);

  KeyMove found;
  // With threat play: the key, its threats and the replies that defend against them.
  Move generalKey;
  std::vector<Move> keyThreats;
  std::vector<Move> keyDefences;
  const auto readKeyThreats = [&] {
    keyThreats = threatsOf(s, generalKey);
    if (!keyThreats.empty()) keyDefences = defencesAfter(s, generalKey, keyThreats);
  };
  const bool wanted = options.wantedKey != nullptr;
  GeneralVerdict general;
  const bool threatPlay = readsThreatPlay(options.kind);
  j.kind = options.kind;
  if (verdictKind(options.kind).full == FullVerdict::kGeneral) {
    general = options.general != nullptr ? *options.general : solveGeneral(s);
    j.keyCount = static_cast<std::int32_t>(general.keys.size());
    j.sound = general.sound();
    if (j.sound || wanted) {
      generalKey = wanted ? *options.wantedKey : general.keys.front();
      found = KeyMove{generalKey.fromFile, generalKey.fromRow, generalKey.toFile, generalKey.toRow};
      j.keyPiece = generalKey.mover;
      if (!wanted) readKeyThreats();
    }
  } else {
    solveMateInTwo(s);
    j.keyCount = s.keyCount;
    j.sound = s.keyCount == 1;
    found = s.foundKey;
    j.keyPiece = j.sound ? s.keyPiece : 0;
    if (wanted) {
      generalKey = *options.wantedKey;
      found = KeyMove{generalKey.fromFile, generalKey.fromRow, generalKey.toFile, generalKey.toRow};
      j.keyPiece = generalKey.mover;
    }
  }
  // playOnly reads neither; a wanted key's reading may leave out either.
  const bool judgeMates = !options.playOnly && (!wanted || options.judgeMates);
  const bool readMotifs = !options.playOnly && (!wanted || options.readMotifs);

  startAtDiagram(s, kBlack);
  legalMovesInto(s, kBlack, lists->black);
  j.flightsBefore = countFlights(lists->black);
  const std::vector<Move> diagramBlack(lists->black.entry.begin() + 1, lists->black.entry.begin() + 1 + lists->black.count);
  locateKing(s, kWhite);
  whiteKingInCheck(s);
  if (s.inCheck == 0 && (!wanted || options.readSetPlay)) {
    j.setPlay = blackLines(s, *lists, judgeMates);
    if (readMotifs) judgeMotifs(s, lists->naming, j.setPlay);
  }

  if (j.sound || wanted) {
    startAtDiagram(s, kWhite);
    legalMovesInto(s, kWhite, lists->first);
    const MoveList& first = lists->first;
    if (wanted && threatPlay)
      for (int i = 1; i <= first.count; ++i)
        if (sameMove(first[i], generalKey)) readKeyThreats();
    bool keyFound = false;
    // Without the tries, the wanted key goes first: while a reply to it has no mate, the
    // other first moves need not be asked whether they solve.
    std::vector<int> order;
    const bool keyFirst = wanted && !options.readTries;
    for (int i = 1; i <= first.count; ++i)
      if (keyFirst && sameMove(first[i], generalKey)) order.insert(order.begin(), i);
      else order.push_back(i);
    for (const int i : order) {
      const Move& m = first[i];
      if (keyFirst && keyFound && std::any_of(j.defences.begin(), j.defences.end(),
                                              [](const BlackMoveLine& line) { return line.mates.empty(); }))
        break;
      const MoveScope madeFirst(s, kKeyLevel, m);
      Move refutation;
      int replies = 0;
      const int unanswered = unansweredReplies(s, *lists, refutation, replies);
      const bool onKeySquares = threatPlay || wanted
                                    ? sameMove(m, generalKey)
                                    : m.fromFile == found.fromFile && m.fromRow == found.fromRow &&
                                          m.toFile == found.toFile && m.toRow == found.toRow;
      if (wanted && !onKeySquares) {
        j.otherSolutions += replies > 0 && unanswered == 0;
        j.noReplyMoves += replies == 0;
      }
      if (onKeySquares && !keyFound && (wanted || (replies > 0 && unanswered == 0))) {
        keyFound = true;
        j.key = moveFact(start, m, first);
        j.defences = blackLines(s, *lists, judgeMates);
        if (readMotifs) judgeMotifs(s, lists->naming, j.defences);
        j.flightsAfter = countFlights(lists->black);
        for (const BlackMoveLine& line : j.defences) {
          const Move& d = line.move.move;
          const MoveScope madeDefence(s, kDefenceLevel, d);
          j.sacrificeKey = j.sacrificeKey || (d.mover != -kKing && s.board[m.toFile][m.toRow] != m.placed);
        }
        if (threatPlay) {
          // The Black moves the threat still mates after are no variations.
          if (!keyThreats.empty()) splitOffNonDefences(j.defences, keyDefences, j.nonDefences);
          j.threats = threatFacts(s, *lists, keyThreats);
          j.doubleThreat = differentMates(keyThreats);
          j.checkingKey = checks(s);
          if (j.checkingKey) j.key.mark = MoveMark::kCheck;
          j.capturingKey = madeFirst.captured() != kEmpty || m.placed == kEnPassant;
        }
      } else if (replies > 0 && unanswered == 1 && (!wanted || options.readTries)) {
        const Board afterTry = s.board;
        legalMovesInto(s, kBlack, lists->naming);
        TryLine line;
        blackKingInCheck(s);
        line.move = moveFact(start, m, first, s.inCheck == 1 ? MoveMark::kCheck : MoveMark::kNone);
        line.quiet = s.inCheck == 0 && madeFirst.captured() == kEmpty && m.placed != kEnPassant;
        {
          const MoveScope madeRefutation(s, kDefenceLevel, refutation);
          whiteKingInCheck(s);
          line.refutation =
              moveFact(afterTry, refutation, lists->naming, s.inCheck == 1 ? MoveMark::kCheck : MoveMark::kNone);
        }
        line.play = blackLines(s, *lists, false);
        std::erase_if(line.play, [&](const BlackMoveLine& l) { return sameMove(l.move.move, refutation); });
        if (readMotifs) judgeMotifs(s, lists->naming, line.play);
        j.tries.push_back(std::move(line));
      }
    }
    if (!keyFound && !wanted)
      throw std::logic_error("judgePosition: the solver's key does not solve " + boardToFen(start));
    j.playRead = keyFound;
  }
  if (j.playRead) {
    if (threatPlay)
      for (TryLine& t : j.tries) readTryThreats(s, *lists, t);
    j.promotionKey = typeOf(j.key.move.mover) == kPawn && typeOf(j.key.move.placed) != kPawn;
    j.kingKey = j.key.move.mover == kKing;
    j.flightGivingKey = j.flightsAfter > j.flightsBefore;
    j.flightTakingKey = j.flightsAfter < j.flightsBefore;
    judgeThePlay(j, start, !options.playOnly);
    quality::judgeConstruction(j, start, diagramBlack);
  }

  s.board = start;
  startAtDiagram(s, kWhite);
  j.verdict = verdictOf(s, j, options, general);
  s.board = start;
  if (j.sound && !wanted && !options.playOnly) {
    if (options.deadWood) {
      j.deadWood = findDeadWood(s, j, options);
      j.deadWoodJudged = true;
    }
    describeMeritsAndFlaws(j);
    j.score = problemScore(j);
  }
  return j;
}

}  // namespace twomover
