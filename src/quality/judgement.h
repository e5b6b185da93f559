#pragma once
// The judgement of a position as problemists make it: the whole play after the key,
// the set play, the tries, flights, duals, changed and added mates, blocks, model
// mates, the men, and one score from 0 to 100. Exact and computed from legal moves
// only; the verdict and the key are always those of the solver.
//
// Slow compared with the solver's decision form (every reply to every move is
// followed): run it on sound positions, or where a user asks for it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quality/dead_wood.h"
#include "quality/motifs.h"
#include "quality/phase_id.h"
#include "quality/themes.h"
#include "rules/move_fact.h"
#include "rules/search_state.h"
#include "solver/general_verdict.h"
#include "solver/verdict_kinds.h"

namespace twomover {

struct MateLine {
  MoveFact mate;
  // Judged in the set play and after the key; not in the play of a try.
  bool pure = false;
  bool economical = false;
  bool model() const { return pure && economical; }
  Motifs motifs;  // of the Black move with this mate, in every phase
};

// A Black move (a defence after the key, or a Black first move of the set play) with
// every White mate that answers it, in White's move-list order.
struct BlackMoveLine {
  MoveFact move;
  std::vector<MateLine> mates;
  bool dual = false;       // mates from or to different squares
  bool minorDual = false;  // several mates that differ only in the promoted piece
  bool changed = false;    // after the key only: set-mated, and no mate is the same as a set mate
  bool added = false;      // after the key only: mated now, not set-mated (or not legal) before
};

struct TryLine {
  MoveFact move;
  MoveFact refutation;
  bool quiet = false;  // neither checks nor captures
  // A counted (thematic) try: quiet, and refuted by a Black man other than the king or
  // changing a mate of the play after the key.
  bool counted = false;
  // The try play: every legal Black move but the refutation, with all its mates.
  // Judged as any mate in two, only the defences against the try's threats.
  std::vector<BlackMoveLine> play;
  // Judged as any mate in two: the try's threats (none for a check), and the
  // Black moves after which one of them still mates, with all their mates.
  std::vector<MoveFact> threats;
  std::vector<BlackMoveLine> nonDefences;
};

enum class BlockKind {
  kNone,             // not sound, or no complete set play to speak of
  kCompleteBlock,    // every Black move set-mated; the key changes no mate
  kMutate,           // complete block whose key changes at least one mate
  kIncompleteBlock,  // some Black move had no set mate and the key provides it
};

struct Judgement {
  // The solver's verdict on the position (minDefences as given).
  std::int32_t keyCount = 0;
  bool sound = false;       // keyCount == 1
  std::string verdict;      // as `solve` words it: "sound: 1.Rd1!", "rejected: ..."

  // Only when sound.
  // For a promotion key, the piece that solves; its check is marked only when judged
  // as any mate in two.
  MoveFact key;
  PieceCode keyPiece = 0;   // the solver's keyPiece
  std::vector<BlackMoveLine> defences;  // every legal Black reply to the key, list order
  std::vector<TryLine> tries;           // White's list order
  std::int32_t quietTries = 0;          // tries that neither check nor capture
  std::int32_t variations = 0;          // distinct sets of mates among the defences

  // Always (the diagram with Black to move, no en passant).
  std::vector<BlackMoveLine> setPlay;   // every legal Black move, with its mates (maybe none)
  std::int32_t flightsBefore = 0;

  // Only when sound.
  std::int32_t flightsAfter = 0;
  bool flightGivingKey = false;
  bool flightTakingKey = false;
  bool sacrificeKey = false;  // a Black man other than the king can take the key piece
  bool promotionKey = false;
  bool kingKey = false;
  std::int32_t duals = 0;       // defences with a dual (minor duals not counted)
  std::int32_t minorDuals = 0;  // defences whose only duals are minor
  bool dualFree() const { return duals == 0; }
  std::int32_t changedMates = 0;
  std::int32_t addedMates = 0;
  BlockKind block = BlockKind::kNone;
  std::int32_t modelMates = 0;  // (defence, mate) pairs after the key with a model mate
  std::int32_t blackForceDefences = 0;  // defences by Black men other than the king
  // Construction, as a judge reads it.
  // Black men other than the king with no legal move in the diagram (Black to move)
  // nor after the key, board order.
  std::vector<Square> frozenMen;
  std::int32_t pieceDefences = 0;    // defences by a Black knight, bishop, rook or queen
  // Black force as a judge weighs it: the distinct mates (the same mate once) that
  // answer defences by Black men other than the king.
  std::int32_t blackForceMates = 0;
  // Of those, the mates after defences by a Black knight, bishop, rook or queen.
  std::int32_t pieceForceMates = 0;
  // Mates that answer defences of two or more Black men (the king is one of them).
  std::int32_t repeatedMates = 0;
  std::int32_t countedTries = 0;     // counted tries, those with one refutation once
  // Takes a flight square, gives none, threatens nothing, and adds or changes no mate.
  bool keyOnlyTakesFlights = false;
  // A Black pawn's moves (its promotion choices) answered as a black correction would
  // be: a lesser thing than a piece's correction, reported apart.
  bool promotionChoice = false;
  std::vector<Theme> themes;            // in the order of Theme
  // Each phase (the set play, a try) where a Black move is answered by other mates
  // than after the key, paired with the play after the key.
  std::vector<std::array<PhaseId, 2>> changedBetween;

  // Always.
  std::int32_t whiteMen = 0;
  std::int32_t blackMen = 0;
  std::int32_t men() const { return whiteMen + blackMen; }
  bool miniature() const { return men() <= 7; }
  bool meredith() const { return men() >= 8 && men() <= 12; }
  bool loneKing() const { return blackMen == 1; }
  // The lone king, or every other Black man frozen.
  bool loneKingInEffect() const { return blackMen - 1 == static_cast<std::int32_t>(frozenMen.size()); }

  // The kind of verdict it was judged by (JudgeOptions::kind). With threat play (any
  // mate in two, a threat problem) the key may check, capture or threaten, and
  // `defences` holds only the Black moves after which no threat mates.
  VerdictKind kind = VerdictKind::kBlock;
  bool threatPlay() const { return readsThreatPlay(kind); }
  std::vector<MoveFact> threats;  // of a sound key, each mating; none after a check
  // The Black replies to the key after which a threat still mates (no variations).
  std::vector<BlackMoveLine> nonDefences;
  bool doubleThreat = false;  // threats to mate from or to different squares
  bool checkingKey = false;
  bool capturingKey = false;
  // A stored problem judged as any mate in two whose key a block problem allows too (it
  // neither threatens, checks nor captures): the block problem's verdict, which rejects
  // it (the rule against captures, no defence by the king), so that a list calling it
  // sound says why `solve` does not. Empty otherwise.
  std::string blockVerdict;

  // Whether key, defences, tries, flightsAfter, the themes and the fields of the play
  // after the key are filled: when sound, or for JudgeOptions::wantedKey.
  bool playRead = false;
  // With JudgeOptions::wantedKey: White's other first moves after which every Black
  // reply is answered by a mate (of any kind), and the first moves that leave Black no
  // legal reply (a mate or a stalemate at once). Without the tries read, counted only
  // when every reply to the wanted key has a mate.
  std::int32_t otherSolutions = 0;
  std::int32_t noReplyMoves = 0;
  // Men that can be taken off, alone or two together, with the problem kept whole
  // (dead_wood.h); looked for only when JudgeOptions::deadWood asks.
  DeadWood deadWood;
  bool deadWoodJudged = false;

  // 0 to 100; 0 when not sound.
  std::int32_t score = 0;
  // Short words for lists and tags, e.g. "flight-giving key", "3 model mates";
  // "promotion key", "dual" ...
  std::vector<std::string> merits;
  std::vector<std::string> flaws;
};

struct JudgeOptions {
  // Word the verdict of a position that is not sound ("rejected: 2 keys (...)"): it
  // needs a second, slower look. Without it such a verdict reads "not sound".
  bool wordVerdict = true;
  // Read the play after this White first move as if it were the key, whether or not it
  // solves (defences may then have no mate): what a search toward a theme reads on the
  // way through unsound positions. The verdict stays the solver's; no score, merits or
  // flaws are given. When the move is not legal, nothing of the play is read.
  const Move* wantedKey = nullptr;  // not owned; null: the solver's key
  // With wantedKey: the play of the tries (only the phase themes need it), and the
  // purity and economy of the mates (only model mates need them).
  bool readTries = true;
  bool judgeMates = true;
  // With wantedKey: the set play (a phase of its own) and the motifs of each mate (the
  // themes of one phase read them).
  bool readSetPlay = true;
  bool readMotifs = true;
  // The kind of verdict (solver/verdict_kinds.h): its full verdict is the judgement's,
  // and with its threat play the play after the key is read as a threat problem's.
  VerdictKind kind = VerdictKind::kBlock;
  // With a kind judged by the general verdict: solveGeneral's verdict on the position
  // when the caller has it already, so that it is not worked out twice.
  const GeneralVerdict* general = nullptr;
  // Look for dead wood (a sound problem judged again without each idle man and pair of
  // them): the score and the flaws weigh it.
  bool deadWood = true;
  // Only the moves and their mates: no purity or economy of mates, no motifs, themes,
  // dead wood, merits or score. Enough to compare the play of two positions.
  bool playOnly = false;
};

// Judges state.board with White to move (Black not in check); the board and the
// solver's results (keyCount, foundKey, keyPiece) come back unchanged. Uses
// state.minDefences for the verdict. When White stands in check in the diagram, Black
// cannot be to move there: the set play is empty.
Judgement judgePosition(SearchState& state, const JudgeOptions& options = {});

// What White's first move `first` threatens (state.board the diagram, White to
// move; it comes back unchanged), for the places that print a solver's whole
// solution, whatever the judgement read the move as: whether it checks, and its
// threats as White would play them, none after a check.
struct FirstMoveThreats {
  bool check = false;
  std::vector<MoveFact> threats;
};
FirstMoveThreats firstMoveThreats(SearchState& state, const Move& first);


// "blockKind" names used in texts and JSON: "complete block", "mutate", ...
std::string blockKindName(BlockKind kind);

}  // namespace twomover
