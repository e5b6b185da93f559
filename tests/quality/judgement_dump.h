#pragma once
// Every field of a judgement as text, one item a line, so that two judgements are
// compared field by field and a difference shows where it is.
#include <algorithm>
#include <sstream>
#include <vector>
#include <string>

#include "quality/judgement.h"
#include "rules/fen.h"

namespace twomover::testing {

inline std::string moveDump(const MoveFact& m) { return moveCoordinates(m.move) + "(" + algebraic(m) + ")"; }

inline std::string squareDump(Square q) { return squareName(q.file, q.row); }

// The motif names, then the pieces interfered with and the men self-pinned, sorted.
inline std::string motifsDump(const Motifs& motifs) {
  std::vector<std::string> items = motifs.names();
  std::vector<std::string> squares;
  for (Square q : motifs.interfered) squares.push_back("shuts " + squareDump(q));
  for (const SelfPin& pin : motifs.selfPins) {
    std::string item = "pins ";
    item += squareDump(pin.pinned);
    item += '/';
    item += squareDump(pin.pinner);
    squares.push_back(item);
  }
  std::sort(squares.begin(), squares.end());
  items.insert(items.end(), squares.begin(), squares.end());
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ',';
    out += item;
  }
  return out;
}

inline std::string lineDump(const BlackMoveLine& line) {
  std::string out = moveDump(line.move) + ":";
  for (const MateLine& mate : line.mates) {
    out += ' ';
    out += moveDump(mate.mate);
    if (mate.pure) out += 'p';
    if (mate.economical) out += 'e';
    if (mate.motifs.bits != 0) {
      out += '[';
      out += motifsDump(mate.motifs);
      out += ']';
    }
  }
  if (line.dual) out += " dual";
  if (line.minorDual) out += " minor";
  if (line.changed) out += " changed";
  if (line.added) out += " added";
  return out;
}

inline std::string judgementDump(const Judgement& j) {
  std::ostringstream out;
  out << "keyCount " << j.keyCount << " sound " << j.sound << "\n";
  if (j.sound) out << "verdict " << j.verdict << "\nkey " << moveDump(j.key) << " keyPiece " << j.keyPiece << "\n";
  for (const BlackMoveLine& line : j.defences) out << "defence " << lineDump(line) << "\n";
  for (const TryLine& t : j.tries) {
    out << "try " << moveDump(t.move) << " " << moveDump(t.refutation) << (t.quiet ? " quiet" : "")
        << (t.counted ? " counted" : "") << "\n";
    for (const BlackMoveLine& line : t.play) out << "  try play " << lineDump(line) << "\n";
  }
  for (const BlackMoveLine& line : j.setPlay) out << "set " << lineDump(line) << "\n";
  out << "variations " << j.variations << " flights " << j.flightsBefore << " " << j.flightsAfter << " giving "
      << j.flightGivingKey << " taking " << j.flightTakingKey << " sacrifice " << j.sacrificeKey << " promotion "
      << j.promotionKey << " king " << j.kingKey << "\nduals " << j.duals << " minor " << j.minorDuals
      << " changed " << j.changedMates << " added " << j.addedMates << " block " << blockKindName(j.block)
      << " model " << j.modelMates << "\nmen " << j.whiteMen << "+" << j.blackMen << " quiet tries " << j.quietTries
      << " black force " << j.blackForceDefences << "\nthemes";
  for (Theme theme : j.themes) out << " [" << themeName(theme) << "]";
  out << "\nchanged between";
  for (const auto& pair : j.changedBetween) out << " [" << phaseName(pair[0]) << " / " << phaseName(pair[1]) << "]";
  out << "\nfrozen";
  for (Square q : j.frozenMen) out << " " << squareDump(q);
  out << "\npiece defences " << j.pieceDefences << " force mates " << j.blackForceMates << " piece force mates "
      << j.pieceForceMates << " repeated "
      << j.repeatedMates << " counted tries " << j.countedTries << " only takes flights " << j.keyOnlyTakesFlights
      << " promotion choice " << j.promotionChoice << "\ndead wood " << (j.deadWoodJudged ? "judged" : "not judged");
  for (const DeadMan& man : j.deadWood.singles) out << " " << deadManName(man);
  for (const auto& pair : j.deadWood.pairs) out << " " << deadManName(pair[0]) << "+" << deadManName(pair[1]);
  out << "\nidle after the key";
  for (const DeadMan& man : j.deadWood.idleAfterKey) out << " " << deadManName(man);
  out << "\n";
  return out.str();
}

}  // namespace twomover::testing
