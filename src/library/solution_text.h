#pragma once
// The solution of a problem as problemists write it, written here once for every
// place that shows it: the terminal (`solve --explain`, `improve`), the booklet and
// the browser, the files for other software. A style says what each of them wants:
//   (text diagram)
//   sound: 1.Kb3!                       verdict
//   set play: none                      set play, headed
//   tries:
//   1.Rxa6? but 1...Kxa6!               tries with their refutations
//     1...Kb4 2.Bc5#                    and their play
//   1.Kb3! zz                           the key (with its threat: "1.Qa1! threat: 2.Qa8#")
//   1...a5 2.Rb6#                       every defence with all its mates, then
//                                       after several threats their separation
//   1...Ka5 2.Re5# (model)              marks
//   1...S~ 2.Qb7#                       grouped mates of one man
//   flights: ...; merits: ...; score    facts of the judgement
#include <string>
#include <vector>

#include "quality/judgement.h"
#include "rules/move_fact.h"
#include "solver/explain.h"

namespace twomover {

struct SolutionStyle {
  bool diagram = false;     // the text diagram first
  bool verdict = false;     // the verdict line, "sound: 1.Kb3!"
  bool setPlay = false;     // the set-mated Black moves of the diagram
  bool headings = false;    // "set play:" and "tries:" above their lines
  bool noSetPlay = false;   // ... and "set play: none" where nothing is set-mated
  bool marks = false;       // "(model)" after a model mate, "[dual, changed]" after a defence's mates
  bool facts = false;       // flights, variations, block, men; merits and flaws; the score
  bool quietTries = false;  // only the tries that neither check nor capture
  bool tryPlay = false;     // each try's play, indented under it
  // The moves of one Black man answered by the same single mate as one line,
  // "1...S~ 2.Qb7#" (see groupedLines in the .cpp for the rule).
  bool groupMates = false;
  // The threat of the key in parentheses, as problem books print it: "1.Qa1! (2.Qa8#)";
  // otherwise named: "1.Qa1! threat: 2.Qa8#".
  bool threatInParentheses = false;
  MoveNotation notation = MoveNotation::kEnglish;

  // What `solve --explain` and `improve` print: everything.
  static SolutionStyle terminal();
  // The same where a picture shows the position: no text diagram.
  static SolutionStyle besidePicture();
  // Tries, key and variations alone, for a file another program reads.
  static SolutionStyle playOnly();
  // As a problem book prints it: set play, the quiet tries, the key (its threat
  // in parentheses) and the variations, equal mates of one man grouped; nothing
  // of the judgement.
  static SolutionStyle book(MoveNotation notation);
};

// The themes of a judgement as problemists name them, for every place that shows
// them beside the merits: "black correction", "Grimshaw", "changed mates (set
// play, try 1.Rd5)". A complete block or a mutate is left out: it is a merit already.
std::vector<std::string> themesInWords(const Judgement& judgement);

// Why `solve` rejects a problem judged sound as any mate in two whose key a block
// problem allows: "as solve judges it: rejected by the rule against captures ...".
std::string blockVerdictText(const Judgement& judgement);

// Threats as the style writes them: "(2.Qa8#, 2.Qb7#)" in a book, else
// "threat: 2.Qa8#, 2.Qb7#".
std::string threatText(const std::vector<MoveFact>& threats, const SolutionStyle& style);

// The separation of several threats, as problem books and solvers give it: each
// of `nonDefences` (the Black moves after which a threat still mates) that leaves
// exactly one of `threats`, with that threat alone as its mate. None for a single
// threat.
std::vector<BlackMoveLine> threatSeparation(const std::vector<MoveFact>& threats,
                                            const std::vector<BlackMoveLine>& nonDefences);

// The judgement of `board` (White to move) in the given style.
std::string solutionText(const Judgement& judgement, const Board& board, const SolutionStyle& style);

// For a position that is not sound: the first moves that came closest, each with
// every defence and its mates ("1.Rd1? threat: 2.Qd3#", "1.Qxb7+? captures").
std::string firstMovesText(const Analysis& analysis);

// A small text diagram, rank 8 at the top, White in capitals.
std::string textDiagram(const Board& board);

}  // namespace twomover
