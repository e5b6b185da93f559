#include "composer/economy.h"

#include "quality/dead_wood.h"
#include "quality/judgement.h"
#include "rules/check.h"
#include "solver/verdict_kinds.h"

namespace twomover {

void economisePosition(SearchState& s, VerdictKind kind, const KeyMove& key, std::int32_t keyPiece, const ThinningDemand& demand) {
  for (int f = 1; f <= 8; ++f) {
    for (int r = 1; r <= 8; ++r) {
      const PieceCode p = s.board[f][r];
      if (p == kEmpty || typeOf(p) == kKing) continue;
      s.board[f][r] = kEmpty;
      blackKingInCheck(s);
      if (s.inCheck != 0) {
        s.board[f][r] = p;
        continue;
      }
      // Only "sound, with which key" matters here, so the decision form is enough.
      const bool keep =
          isSoundOfKind(s, kind) && s.keyPiece == keyPiece && s.foundKey == key && (!demand || demand(s));
      if (!keep) s.board[f][r] = p;
    }
  }
  isSoundOfKind(s, kind);
}

bool stripDeadWood(SearchState& s, VerdictKind kind) {
  JudgeOptions options;
  options.kind = kind;
  if (!isSoundOfKind(s, kind)) return false;
  const KeyMove key = s.foundKey;
  const std::int32_t keyPiece = s.keyPiece;
  // Each man off changes what the others do, so the wood is found again after each.
  for (DeadWood wood = findDeadWood(s, options); !wood.empty(); wood = findDeadWood(s, options)) {
    if (!wood.singles.empty()) {
      s.board[wood.singles.front().square.file][wood.singles.front().square.row] = kEmpty;
    } else {
      for (const DeadMan& man : wood.pairs.front()) s.board[man.square.file][man.square.row] = kEmpty;
    }
  }
  return isSoundOfKind(s, kind) && s.foundKey == key && s.keyPiece == keyPiece;
}

}  // namespace twomover
