// The fast solver and its decision form against the exhaustive reference, on
// random positions made as the composer makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "rules/check.h"
#include "rules/fen.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "solver/explain.h"
#include "solver/random_positions.h"
#include "solver/reference_solver.h"
#include "solver/solver.h"
#include "test_support.h"

namespace twomover {
namespace {

int positionsPerRun() {
  // The full run (CTest label "slow") asks for more through the environment.
  if (const char* n = std::getenv("TWOMOVER_DIFF_POSITIONS")) return std::atoi(n);
  return 6000;
}

// Blanks the solver's results with values no solve can leave, so that a form that
// fails to record its key cannot pass on what an earlier solve left in the state.
void forgetResults(SearchState& s) {
  s.keyCount = -999;
  s.foundKey = KeyMove{-1, -1, -1, -1};
  s.keyPiece = -1;
}

// Each form on a state of its own, its results blanked first: the full solve's
// verdict, key and piece, and the decision form's answer, key and piece, against
// the reference. Empty when all agree, else what differs.
std::string compareWithReference(const SearchState& ref, SearchState& fast, SearchState& decide, const Board& board,
                                 int minDefences) {
  const bool refSound = ref.keyCount == 1;
  fast.board = board;
  fast.minDefences = minDefences;
  forgetResults(fast);
  solveMateInTwo(fast);
  bool same = fast.keyCount == ref.keyCount && fast.board == board;
  if (refSound) same = same && fast.foundKey == ref.foundKey && fast.keyPiece == ref.keyPiece;

  decide.board = board;
  decide.minDefences = minDefences;
  forgetResults(decide);
  const bool decided = isSoundProblem(decide);
  same = same && decided == refSound && decide.board == board;
  if (refSound) same = same && decide.foundKey == ref.foundKey && decide.keyPiece == ref.keyPiece;
  if (same) return "";
  return boardToFen(board) + " minDefences " + std::to_string(minDefences) + ": reference " +
         std::to_string(ref.keyCount) + " (piece " + std::to_string(ref.keyPiece) + "), fast " +
         std::to_string(fast.keyCount) + " (piece " + std::to_string(fast.keyPiece) + "), decision " +
         std::to_string(decided) + " (piece " + std::to_string(decide.keyPiece) + ")";
}

TEST(Differential, FastSolveAndDecisionAgreeWithTheReference) {
  auto ref = testing::newState();
  auto fast = testing::newState();
  auto decide = testing::newState();
  auto gen = std::make_unique<EngineState>();
  seedRandom(*gen, 20261216);
  const int total = positionsPerRun();
  const int perSet = total / static_cast<int>(std::size(testing::kMaterials) * 3);
  int sound = 0, judged = 0, mismatches = 0;
  for (const testing::Material& material : testing::kMaterials) {
    for (int minDefences : {0, 1, 2}) {
      for (const Board& board : testing::randomPositions(*gen, material, perSet)) {
        ref->board = board;
        ref->minDefences = minDefences;
        reference::solveMateInTwo(*ref);
        ASSERT_EQ(ref->board, board);
        const std::string difference = compareWithReference(*ref, *fast, *decide, board, minDefences);
        EXPECT_EQ(testing::listText(fast->currentList), testing::listText(ref->currentList));
        if (!difference.empty() && ++mismatches <= 20) ADD_FAILURE() << difference;
        sound += ref->keyCount == 1;
        ++judged;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  RecordProperty("judged", judged);
  RecordProperty("sound", sound);
  std::printf("judged %d positions, %d sound\n", judged, sound);
}

}  // namespace
}  // namespace twomover

namespace twomover {
namespace {

// Whether Black, after the key `key` (a double step of a White pawn), may take
// the pawn en passant.
bool enPassantDefenceAfter(SearchState& s, const Board& board, const KeyMove& key) {
  s.board = board;
  s.board[key.fromFile][key.fromRow] = kEmpty;
  s.board[key.toFile][key.toRow] = kPawn;
  s.searchLevel = 1;
  s.epFileAfterKey = key.toFile;
  s.SideToMove = kBlack;
  legalMovesInto(s, kBlack, s.currentList);
  for (int i = 1; i <= s.currentList.count; ++i)
    if (s.currentList[i].placed == -kEnPassant) return true;
  return false;
}

// Random positions are almost never sound, so the "yes" side of the verdict gets its
// own set: sound positions found by the decision form, and every position one piece
// away from them (a piece removed, or a pawn or knight added), where verdicts change
// most. Half the seeds come from material with White and Black pawns and have a pawn
// key, so that pawn keys, double steps and the threat test's en-passant rule are
// compared on many positions, and en-passant defences (after the key or after a
// try) occur in sound positions.
TEST(Differential, AroundSoundPositions) {
  auto ref = testing::newState();
  auto fast = testing::newState();
  auto decide = testing::newState();
  auto probe = testing::newState();
  auto gen = std::make_unique<EngineState>();
  seedRandom(*gen, 424242);
  const testing::Material quick = {"quick", {0, 1, 1, 0, 1}, {1, 0, 0, 0, 0}, 1, 7};
  // Pawn keys come often with pawns anywhere (promotions, mostly); double steps
  // need pawns on the second rank, where keys are rarer to find.
  const testing::Material pawns = {"pawns", {2, 1, 1, 0, 0}, {1, 0, 0, 0, 0}, 1, 7};
  const testing::Material lowPawns = {"low pawns", {3, 1, 0, 0, 1}, {2, 0, 0, 0, 0}, 1, 3};
  const int wanted = positionsPerRun() / 200;
  const int lowWanted = std::max(1, wanted / 4);
  struct Seed {
    Board board;
    bool pawnMaterial;
  };
  std::vector<Seed> seeds;
  const std::pair<const testing::Material*, int> sources[] = {
      {&quick, wanted / 2}, {&pawns, wanted - wanted / 2 - lowWanted}, {&lowPawns, lowWanted}};
  for (const auto& [material, count] : sources) {
    const bool pawnMaterial = material != &quick;
    const int goal = static_cast<int>(seeds.size()) + count;
    while (static_cast<int>(seeds.size()) < goal) {
      for (const Board& b : testing::randomPositions(*gen, *material, 200)) {
        decide->board = b;
        decide->minDefences = 1;
        if (!isSoundProblem(*decide) || (pawnMaterial && decide->keyPiece != kPawn)) continue;
        if (static_cast<int>(seeds.size()) < goal) seeds.push_back({b, pawnMaterial});
      }
    }
  }
  std::vector<Board> boards;
  for (const Seed& seed : seeds) {
    boards.push_back(seed.board);
    for (int f = 1; f <= 8; ++f) {
      for (int r = 1; r <= 8; ++r) {
        if (typeOf(seed.board[f][r]) == kKing) continue;
        Board v = seed.board;
        if (v[f][r] != kEmpty) {
          v[f][r] = kEmpty;
          boards.push_back(v);
          continue;
        }
        v[f][r] = (r > 1 && r < 8) ? -kPawn : kKnight;
        boards.push_back(v);
        // Around pawn keys a White pawn is added too.
        if (seed.pawnMaterial && r > 1 && r < 8) {
          v[f][r] = kPawn;
          boards.push_back(v);
        }
      }
    }
  }

  int judged = 0, soundCount = 0, pawnKeys = 0, doubleSteps = 0, enPassantDefences = 0, keyEnPassant = 0;
  int mismatches = 0;
  const auto judge = [&](const Board& board) {
    ref->board = board;
    blackKingInCheck(*ref);
    if (ref->inCheck == 1) return;  // not a position with White to move
    ref->minDefences = 1;
    reference::solveMateInTwo(*ref);
    std::string difference = compareWithReference(*ref, *fast, *decide, board, 1);
    // The verdict in words is stated from what the search found: it must say what the
    // complete analysis says (which is slow, so every tenth position), and the
    // search noting its findings must reach the reference's count.
    const std::string stated = stateVerdict(*fast).text;
    if (difference.empty() && fast->keyCount != ref->keyCount)
      difference = boardToFen(board) + ": reference " + std::to_string(ref->keyCount) + ", with findings " +
                   std::to_string(fast->keyCount);
    if (difference.empty() && judged % 10 == 0) {
      const Analysis complete = analysePosition(*fast);
      if (complete.keyCount() != ref->keyCount || complete.verdict() != stated)
        difference = boardToFen(board) + ": reference " + std::to_string(ref->keyCount) + ", analysis " +
                     std::to_string(complete.keyCount()) + " '" + complete.verdict() + "', stated '" + stated + "'";
    }
    if (!difference.empty() && ++mismatches <= 20) ADD_FAILURE() << difference;
    ++judged;
    if (ref->keyCount != 1) return;
    ++soundCount;
    const KeyMove key = ref->foundKey;
    const bool doubleStep = ref->keyPiece == kPawn && key.fromRow == 7 && key.toRow == 5;
    pawnKeys += ref->keyPiece == kPawn;
    doubleSteps += doubleStep;
    keyEnPassant += doubleStep && enPassantDefenceAfter(*probe, board, key);
    // Whether the search met an en-passant defence here: after the key or a try.
    std::vector<KeyMove> doubleStepMoves;
    for (int i = 1; i <= ref->currentList.count; ++i) {
      const Move& m = ref->currentList[i];
      if (m.mover == kPawn && m.fromRow == 7 && m.toRow == 5) doubleStepMoves.push_back({m.fromFile, 7, m.toFile, 5});
    }
    for (const KeyMove& move : doubleStepMoves) {
      if (!enPassantDefenceAfter(*probe, board, move)) continue;
      ++enPassantDefences;
      break;
    }
  };
  for (const Board& board : boards) judge(board);

  EXPECT_EQ(mismatches, 0);
  // The pawn material must have done its work at every size.
  EXPECT_GT(pawnKeys, 0);
  EXPECT_GT(doubleSteps, 0);
  EXPECT_GT(enPassantDefences, 0);
  RecordProperty("pawnKeys", pawnKeys);
  RecordProperty("enPassantDefences", enPassantDefences);
  std::printf("judged %d positions around %d sound ones, %d sound: %d with a pawn key (%d of them a double step, "
              "%d answered by an en-passant defence), %d where a first move allows an en-passant defence\n",
              judged, wanted, soundCount, pawnKeys, doubleSteps, keyEnPassant, enPassantDefences);
}

}  // namespace
}  // namespace twomover
