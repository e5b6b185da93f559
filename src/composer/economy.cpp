#include "composer/economy.h"

#include "rules/check.h"
#include "solver/composing_verdict.h"

namespace twomover {

void economisePosition(SearchState& s, const KeyMove& key, std::int32_t keyPiece, const ThinningDemand& demand) {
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
          isSoundOfKind(s) && s.keyPiece == keyPiece && s.foundKey == key && (!demand || demand(s));
      if (!keep) s.board[f][r] = p;
    }
  }
  isSoundOfKind(s);
}

}  // namespace twomover
