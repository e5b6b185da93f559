#pragma once
// The play of a board as the index of repeats compares it (files/repeat_index.h): the
// key and each Black reply with its mates, a mate named as "the same mate" tells it
// (the same White man, followed through the key, to the same square, promoting to the
// same piece).
#include "rules/problem_play.h"
#include "rules/search_state.h"
#include "solver/verdict_kinds.h"

namespace twomover {

// Plays as the verdict of `kind` (isSoundOfKind, with no least number of defences)
// tells a sound problem and its key; none for anything else. The function keeps a
// search state of its own: one caller at a time.
PlayOfBoard repeatPlayOf(VerdictKind kind);

}  // namespace twomover
