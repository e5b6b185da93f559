#pragma once
// The motifs of one variation: what a Black move does that lets a White mate follow
// (self-block, interference, self-pin, unpin of White) and how the move or the mate is
// made (battery mate, cross-check, flight move), each decided on one Black move and
// one of its mates exactly as docs/terms.md defines it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quality/theme_rows.h"
#include "rules/search_state.h"

namespace twomover {

enum class Motif : std::uint8_t {
  kSelfBlock,
  kInterference,
  kSelfPin,
  kUnpin,
  kBatteryMate,
  kCrossCheck,
  kFlightMove,
};
// Checked against the table of motifs (motifs.cpp): one row per motif, in this order.
inline constexpr int kMotifCount = 7;

// One motif: its name, the problem database's keyword for it, and the men it needs.
struct MotifRow {
  Motif motif;
  const char* name;     // as options and JSON name it: "self-block"
  const char* keyword;  // nullptr: the database has none
  MenNeeds needs;
};

// Every motif, in the order of Motif.
std::span<const MotifRow> motifTable();

// The row's name: "self-block", "interference", "battery mate", ...
const char* motifName(Motif motif);

struct Square {
  std::int32_t file = 0;
  std::int32_t row = 0;
  bool operator==(const Square&) const = default;
};

// A Black man the Black move leaves pinned to its king, and the White piece pinning it.
struct SelfPin {
  Square pinned;  // where it stands after the Black move
  Square pinner;
  bool operator==(const SelfPin&) const = default;
};

struct Motifs {
  std::uint8_t bits = 0;
  // With an interference: where the Black line pieces stand that the Black move shuts
  // off (themes ask which piece it was).
  std::vector<Square> interfered;
  // With a self-pin: each man pinned, and by which piece.
  std::vector<SelfPin> selfPins;

  bool has(Motif m) const { return (bits >> static_cast<int>(m)) & 1u; }
  void add(Motif m) { bits = static_cast<std::uint8_t>(bits | (1u << static_cast<int>(m))); }
  bool interferesWith(Square piece) const;
  bool hasSelfPin(Square pinned, Square pinner) const;
  // The names of the motifs present, in the order of Motif.
  std::vector<std::string> names() const;
  bool operator==(const Motifs&) const = default;
};

// The motifs of the Black move `d` answered by the White mate `m`, Black to move on
// `before`. The state's board, search context and `scratch` serve as working space;
// the board comes back as it was.
Motifs motifsOf(SearchState& state, MoveList& scratch, const Board& before, const Move& d, const Move& m);

}  // namespace twomover
