#include "library/solution_text.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "rules/fen.h"

namespace twomover {
namespace {

std::string joined(const std::vector<std::string>& words, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? separator : "") + words[i];
  return out;
}

// "2.Rb6#, 2.Bb6#", with the marks of the style: "(model)" after a model mate,
// "[dual, changed]" after the list.
std::string matesText(const BlackMoveLine& line, const SolutionStyle& style) {
  std::string out;
  for (std::size_t i = 0; i < line.mates.size(); ++i) {
    const MateLine& mate = line.mates[i];
    out += (i ? ", 2." : "2.") + algebraic(mate.mate, style.notation);
    if (style.marks && mate.model()) out += " (model)";
  }
  if (!style.marks) return out;
  std::vector<std::string> marks;
  if (line.dual) marks.push_back("dual");
  if (line.minorDual) marks.push_back("minor dual");
  if (line.changed) marks.push_back("changed");
  if (!marks.empty()) out += " [" + joined(marks, ", ") + "]";
  return out;
}

// A Black move with its mates, as one line says it.
struct PlayLine {
  std::string black;  // "Kf5", "S~"
  std::string mates;  // "2.Qd3#"; empty when none
};

using Square = std::pair<int, int>;  // file, row

// Whether a Black move may join a group of its man: a move of a man other than
// the king (flights are always named) and the pawns, answered by a single mate.
bool groupable(const BlackMoveLine& line) {
  const PieceCode type = typeOf(line.move.move.mover);
  return type != kKing && type != kPawn && line.mates.size() == 1;
}

// The lines of one phase. With groupMates, the problem books' "S~": the moves of
// one Black man (groupable above) answered by one and the same mate are one line,
// when that mate answers at least two of them and more of them than any other
// mate does; the man's other moves keep their lines.
std::vector<PlayLine> playLines(const std::vector<const BlackMoveLine*>& moves, const SolutionStyle& style) {
  std::vector<std::string> mates, mateKeys;
  for (const BlackMoveLine* line : moves) {
    mates.push_back(matesText(*line, style));
    // The same mate: the same man to the same square, written alike (with its marks).
    mateKeys.push_back(groupable(*line) ? moveCoordinates(line->mates.front().mate.move) + " " + mates.back() : "");
  }
  auto manOf = [](const BlackMoveLine& line) { return Square(line.move.move.fromFile, line.move.move.fromRow); };
  // For each man (by the square it moves from), how many of its moves each mate answers.
  std::map<Square, std::map<std::string, int>> counts;
  if (style.groupMates)
    for (std::size_t i = 0; i < moves.size(); ++i)
      if (groupable(*moves[i])) ++counts[manOf(*moves[i])][mateKeys[i]];
  std::map<Square, std::string> groupMate;
  for (const auto& [man, byMate] : counts) {
    int most = 0, withMost = 0;
    for (const auto& [mate, count] : byMate) {
      if (count > most) {
        most = count;
        withMost = 0;
        groupMate[man] = mate;
      }
      withMost += count == most ? 1 : 0;
    }
    if (most < 2 || withMost > 1) groupMate.erase(man);
  }
  // The group's line comes first among its man's moves, as the books write it:
  // "1...S~ 2.Qd5#" before "1...Sxd5 2.Bxd5#".
  std::vector<PlayLine> lines;
  std::map<Square, bool> written;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const BlackMoveLine& line = *moves[i];
    const auto group = groupMate.find(manOf(line));
    if (group != groupMate.end() && !written[group->first]) {
      written[group->first] = true;
      const std::string& mate = mates[static_cast<std::size_t>(
          std::find(mateKeys.begin(), mateKeys.end(), group->second) - mateKeys.begin())];
      lines.push_back({pieceSymbol(line.move.move.mover, style.notation) + "~", mate});
    }
    if (group == groupMate.end() || mateKeys[i] != group->second)
      lines.push_back({algebraic(line.move, style.notation), mates[i]});
  }
  return lines;
}

void writePlay(std::ostringstream& out, const std::vector<const BlackMoveLine*>& moves, const SolutionStyle& style,
               const char* indent = "") {
  for (const PlayLine& line : playLines(moves, style)) {
    out << indent << "1..." << line.black;
    if (!line.mates.empty()) out << " " << line.mates;
    out << "\n";
  }
}

void writeSetPlay(std::ostringstream& out, const Judgement& j, const SolutionStyle& style) {
  std::vector<const BlackMoveLine*> mated;
  for (const BlackMoveLine& line : j.setPlay)
    if (!line.mates.empty()) mated.push_back(&line);
  if (style.headings && (!mated.empty() || style.noSetPlay))
    out << "set play:" << (mated.empty() ? " none" : "") << "\n";
  writePlay(out, mated, style);
}

// The separation of several threats, one line for each Black move that leaves
// exactly one of them, not grouped: "1...Kb6 2.Qb5#".
void writeSeparation(std::ostringstream& out, const std::vector<MoveFact>& threats,
                     const std::vector<BlackMoveLine>& nonDefences, const SolutionStyle& style, const char* indent) {
  for (const BlackMoveLine& line : threatSeparation(threats, nonDefences))
    out << indent << "1..." << algebraic(line.move, style.notation) << " " << matesText(line, style) << "\n";
}

void writeTries(std::ostringstream& out, const Judgement& j, const SolutionStyle& style) {
  std::vector<const TryLine*> shown;
  for (const TryLine& t : j.tries)
    if (!style.quietTries || t.quiet) shown.push_back(&t);
  if (style.headings && !shown.empty()) out << "tries:\n";
  for (const TryLine* t : shown) {
    // Every try as problem books print it: its threat, if any, then "but" the refutation.
    out << "1." << algebraic(t->move, style.notation) << "? ";
    if (!t->threats.empty()) out << threatText(t->threats, style) << " ";
    out << "but 1..." << algebraic(t->refutation, style.notation) << "!\n";
    if (style.tryPlay) {
      std::vector<const BlackMoveLine*> play;
      for (const BlackMoveLine& line : t->play) play.push_back(&line);
      writePlay(out, play, style, "  ");
    }
    writeSeparation(out, t->threats, t->nonDefences, style, "  ");
  }
}

// The merits, then the themes in problemists' words.
std::vector<std::string> meritsAndThemes(const Judgement& j) {
  std::vector<std::string> words = j.merits;
  for (std::string& theme : themesInWords(j)) words.push_back(std::move(theme));
  return words;
}

// The kind of play: a block problem's block, or a threat problem or a checking key
// (whose set play, printed above, no block kind describes).
std::string playKind(const Judgement& j) {
  if (j.block != BlockKind::kNone) return blockKindName(j.block);
  if (!j.threats.empty()) return "threat problem";
  return j.setPlay.empty() ? "no set play" : "no block (the key checks)";
}

void writeFacts(std::ostringstream& out, const Judgement& j) {
  out << "flights: " << j.flightsBefore << " before the key, " << j.flightsAfter << " after; variations: "
      << j.variations << "; " << playKind(j)
      << "; men: " << j.whiteMen << "+" << j.blackMen << "\n";
  const std::vector<std::string> merits = meritsAndThemes(j);
  out << "merits: " << (merits.empty() ? "none" : joined(merits, ", "))
      << "; flaws: " << (j.flaws.empty() ? "none" : joined(j.flaws, ", ")) << "\n";
  if (j.deadWoodJudged && !j.deadWood.empty()) {
    std::vector<std::string> men;
    for (const DeadMan& man : j.deadWood.singles) men.push_back(deadManName(man));
    for (const auto& pair : j.deadWood.pairs) men.push_back(deadManName(pair[0]) + "+" + deadManName(pair[1]));
    out << "dead wood: " << joined(men, ", ") << "\n";
  }
  if (!j.deadWood.idleAfterKey.empty()) {
    std::vector<std::string> men;
    for (const DeadMan& man : j.deadWood.idleAfterKey) men.push_back(deadManName(man));
    out << "idle after the key: " << joined(men, ", ") << "\n";
  }
  out << "score: " << j.score << "\n";
}

void writeFirstMove(std::ostringstream& out, const FirstMove& fm, bool isKey) {
  out << firstMoveText(fm) << (isKey ? "!" : "?");
  if (!fm.threats.empty())
    out << " threat: " << movesText(fm.threats, "2.");
  else if (fm.isSolution())
    out << " zz";
  out << "\n";
  for (const Variation& v : fm.variations) {
    out << "1..." << v.defence;
    if (v.mates.empty())
      out << " (no mate)";
    else
      out << " " << movesText(v.mates, "2.");
    out << "\n";
  }
}

}  // namespace

std::vector<std::string> themesInWords(const Judgement& j) {
  std::vector<std::string> words;
  for (Theme theme : j.themes) {
    if (themeRow(theme).amongMerits) continue;
    words.emplace_back(themeWords(theme));
    if (theme != Theme::kChangedMates) continue;
    std::vector<std::string> phases;
    for (const auto& pair : j.changedBetween) phases.push_back(phaseName(pair[0]));
    words.back() += " (" + joined(phases, ", ") + ")";
  }
  return words;
}

SolutionStyle SolutionStyle::terminal() {
  SolutionStyle style = besidePicture();
  style.diagram = true;
  style.tryPlay = true;
  return style;
}

SolutionStyle SolutionStyle::besidePicture() {
  SolutionStyle style;
  style.verdict = true;
  style.setPlay = true;
  style.headings = true;
  style.noSetPlay = true;
  style.marks = true;
  style.facts = true;
  return style;
}

SolutionStyle SolutionStyle::playOnly() { return SolutionStyle{}; }

SolutionStyle SolutionStyle::book(MoveNotation notation) {
  SolutionStyle style;
  style.setPlay = true;
  style.headings = true;
  style.quietTries = true;
  style.groupMates = true;
  style.threatInParentheses = true;
  style.notation = notation;
  return style;
}

std::string blockVerdictText(const Judgement& j) { return "as solve judges it: " + j.blockVerdict; }

std::vector<BlackMoveLine> threatSeparation(const std::vector<MoveFact>& threats,
                                            const std::vector<BlackMoveLine>& nonDefences) {
  std::vector<BlackMoveLine> lines;
  if (threats.size() < 2) return lines;
  for (const BlackMoveLine& line : nonDefences) {
    std::vector<MateLine> left;
    for (const MateLine& mate : line.mates)
      if (std::any_of(threats.begin(), threats.end(), [&](const MoveFact& t) { return t.move == mate.mate.move; }))
        left.push_back(mate);
    if (left.size() != 1) continue;
    BlackMoveLine separated = line;
    separated.mates = std::move(left);
    separated.dual = separated.minorDual = false;
    lines.push_back(std::move(separated));
  }
  return lines;
}

std::string threatText(const std::vector<MoveFact>& threats, const SolutionStyle& style) {
  std::vector<std::string> names;
  for (const MoveFact& t : threats) names.push_back(algebraic(t, style.notation));
  std::string text = style.threatInParentheses ? "(" : "threat: ";
  text += movesText(names, "2.");
  if (style.threatInParentheses) text += ")";
  return text;
}

std::string solutionText(const Judgement& j, const Board& board, const SolutionStyle& style) {
  std::ostringstream out;
  if (style.diagram) out << textDiagram(board);
  if (style.verdict) out << j.verdict << "\n";
  if (style.verdict && !j.blockVerdict.empty()) out << blockVerdictText(j) << "\n";
  if (style.setPlay) writeSetPlay(out, j, style);
  if (!j.sound) {
    if (style.facts) out << "flights: " << j.flightsBefore << "; men: " << j.whiteMen << "+" << j.blackMen << "\n";
    return out.str();
  }
  writeTries(out, j, style);
  out << "1." << algebraic(j.key, style.notation) << "!";
  // A key that threatens nothing and gives no check leaves Black in zugzwang.
  if (!j.threats.empty()) {
    out << " " << threatText(j.threats, style);
  } else if (!j.checkingKey) {
    out << " zz";
  }
  out << "\n";
  std::vector<const BlackMoveLine*> defences;
  for (const BlackMoveLine& line : j.defences) defences.push_back(&line);
  writePlay(out, defences, style);
  writeSeparation(out, j.threats, j.nonDefences, style, "");
  if (style.facts) writeFacts(out, j);
  return out.str();
}

std::string firstMovesText(const Analysis& a) {
  std::ostringstream out;
  const VerdictFinding finding = a.finding();
  if (finding.reason == VerdictReason::kMateInOne || finding.reason == VerdictReason::kStalemateInOne) {
    const FirstMove& fm = a.firstMoves[static_cast<std::size_t>(finding.moves.front())];
    out << firstMoveText(fm) << (fm.mates ? "" : " stalemate") << "\n";
    return out.str();
  }
  // Without the rule against captures the solution found is the key.
  const int key = finding.reason == VerdictReason::kSound ? finding.moves.front() : finding.ordinaryKey;
  for (std::size_t i = 0; i < a.firstMoves.size(); ++i) {
    const FirstMove& fm = a.firstMoves[i];
    if (fm.isSolution()) {
      writeFirstMove(out, fm, static_cast<int>(i) == key);
    } else if (fm.captures && fm.answered > 0) {
      out << firstMoveText(fm) << "? captures\n";
      for (const Variation& v : fm.variations)
        if (!v.mates.empty()) out << "1..." << v.defence << " " << movesText(v.mates, "2.") << "\n";
    }
  }
  return out.str();
}

std::string textDiagram(const Board& board) {
  std::ostringstream out;
  out << "  +-----------------+\n";
  for (int row = 1; row <= 8; ++row) {
    out << 9 - row << " |";
    for (int file = 1; file <= 8; ++file) {
      const PieceCode code = board[file][row];
      out << ' ' << (code == kEmpty ? '.' : pieceLetter(code));
    }
    out << " |\n";
  }
  out << "  +-----------------+\n    a b c d e f g h\n";
  return out.str();
}

}  // namespace twomover
