// The judgement as problemists write it.
#include <sstream>

#include "quality/judgement.h"
#include "solver/explain.h"

namespace twomover {
namespace {

std::string joined(const std::vector<std::string>& words, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? separator : "") + words[i];
  return out;
}

// "2.Rb6#, 2.Bb6# (dual)"; model mates marked.
std::string matesText(const BlackMoveLine& line) {
  std::string out;
  for (std::size_t i = 0; i < line.mates.size(); ++i) {
    const MateLine& mate = line.mates[i];
    out += (i ? ", 2." : "2.") + mate.mate.name;
    if (mate.model()) out += " (model)";
  }
  std::vector<std::string> marks;
  if (line.dual) marks.push_back("dual");
  if (line.minorDual) marks.push_back("minor dual");
  if (line.changed) marks.push_back("changed");
  if (!marks.empty()) out += " [" + joined(marks, ", ") + "]";
  return out;
}

void writeSetPlay(std::ostringstream& out, const Judgement& j) {
  std::vector<const BlackMoveLine*> mated;
  for (const BlackMoveLine& line : j.setPlay)
    if (!line.mates.empty()) mated.push_back(&line);
  out << "set play:" << (mated.empty() ? " none" : "") << "\n";
  for (const BlackMoveLine* line : mated) out << "1..." << line->move.name << " " << matesText(*line) << "\n";
}

}  // namespace

std::string judgementText(const Judgement& j, const Board& board) {
  std::ostringstream out;
  out << diagram(board) << j.verdict << "\n";
  writeSetPlay(out, j);
  if (!j.sound) {
    out << "flights: " << j.flightsBefore << "; men: " << j.whiteMen << "+" << j.blackMen << "\n";
    return out.str();
  }
  if (!j.tries.empty()) {
    out << "tries:\n";
    for (const TryLine& t : j.tries) out << "1." << t.move.name << "? " << t.refutation.name << "!\n";
  }
  out << "1." << j.key.name << "! zz\n";
  for (const BlackMoveLine& line : j.defences) out << "1..." << line.move.name << " " << matesText(line) << "\n";
  out << "flights: " << j.flightsBefore << " before the key, " << j.flightsAfter << " after; variations: "
      << j.variations << "; " << (j.block == BlockKind::kNone ? "no set play" : blockKindName(j.block))
      << "; men: " << j.whiteMen << "+" << j.blackMen << "\n";
  out << "merits: " << (j.merits.empty() ? "none" : joined(j.merits, ", "))
      << "; flaws: " << (j.flaws.empty() ? "none" : joined(j.flaws, ", ")) << "\n";
  out << "score: " << j.score << "\n";
  return out.str();
}

}  // namespace twomover
