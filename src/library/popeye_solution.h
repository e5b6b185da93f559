#pragma once
// The solution of a problem exactly as Popeye, the problemists' solver, prints it
// with Option Try Variation SetPlay: the form problem databases store.
//         1...Kb5-a5              set play (6 and 10 spaces)
//             2.Re6-e5 #
//
//      1.Re6*a6 ?                 each first move in Popeye's order: a try,
//         1...Kb5-c4              its play,
//             2.Bd4-b2 #
//       but                       and what refutes it
//         1...Kb5*a6 !
//
//      1.Kc3-b3 ! zugzwang.       the key, every Black move with all its mates
// A first move that threatens says "threat:", its threats under it (10 spaces),
// and only the Black moves that stop at least one threat follow, each with all
// of its mates (the threat that still mates among them); a checking move neither
// threatens nor leaves Black in zugzwang: "1.Rb1-b8 + !".
#include <string>
#include <vector>

#include "quality/judgement.h"

namespace twomover {

// `board` is the diagram (White to move) that `judgement` judged.
std::string popeyeSolution(const Judgement& judgement, const Board& board);

// A move as Popeye writes it: "Sd4-f3", "Qb7*c7", "e7-e8=S", "e5*d6 ep.", then
// " +" or " #" when it checks or mates.
std::string popeyeMove(const MoveFact& move);

// The order Popeye tries moves in, and so prints them: for the first moves of
// either side, man by man from a1 along the ranks to h8, each man's moves in the
// reverse of the order it generates them; for the mating moves (threats, mates),
// every man at once from h8 back to a1, in the reverse of its mate generator's
// order. Promotions to one square come queen, knight, rook, bishop.
enum class PopeyeOrder { kMoves, kMates };
void sortAsPopeye(std::vector<MoveFact>& moves, PopeyeOrder order);

}  // namespace twomover
