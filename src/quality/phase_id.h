#pragma once
// A phase of a problem's play known by what begins it: Black moving first in the
// diagram (the set play), a try, or the key, with that first move as facts. Phases
// are told apart by these, never by their names; the name is written at the edge.
#include <cstdint>
#include <string>

#include "rules/move_fact.h"

namespace twomover {

enum class PhaseKind : std::uint8_t { kSetPlay, kTry, kKey };

struct PhaseId {
  PhaseKind kind = PhaseKind::kSetPlay;
  MoveFact first;  // the try or the key; nothing for the set play

  bool hasFirstMove() const { return kind != PhaseKind::kSetPlay; }
};

// The phase as texts and JSON name it: "set play", "try 1.Rxa6", "key 1.Na6".
std::string phaseName(const PhaseId& phase);

}  // namespace twomover
