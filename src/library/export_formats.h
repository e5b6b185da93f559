#pragma once
// The collection in the formats other chess software reads. Each writer follows
// its format's published conventions:
//   popeye  input for the problemists' standard solver: BeginProblem, Author,
//           Remark (our words, on several lines where long: Popeye reads no line
//           of more than 255 characters), Pieces (K Q R B S P), Stipulation #2,
//           Option Variation (Try, SetPlay where the problem has them) NoCastling,
//           NextProblem between problems, EndProblem;
//   epd     one line each: four FEN fields, then the opcodes bm (the key in SAN),
//           dm 2 (direct mate in two), id and c0;
//   pgn     a game each from [SetUp "1"] and [FEN], the Seven Tag Roster filled
//           as problem collections fill it (White the author, Black "#2", Result
//           "1-0"), the key, each try with its refutation and every defence with
//           its mates as recursive annotation variations, the score, merits,
//           themes and flaws in a comment before the key; a threat in a comment
//           after the key or try, "{threat: 2.Rf8#}", and after several threats
//           their separation (solution_text.h) as variations;
//   yaml    a document per problem as the YACPDB problem database's entry schema
//           takes it: its fields only (authors only when a person is known),
//           knights S, the solution exactly as Popeye prints it (popeye_solution.h),
//           its keyword names for
//           our merits, themes and motifs, our own words as comments;
//   yaml-full  a document per problem with every field of ours (id, fen, the
//           solution in short algebraic, the threat, merits, themes, flaws, score);
//   html    the booklet (booklet_html.h).
// The writers of single problems are free functions so that other outputs (the
// window's clipboard, the HTML booklet) use the same text.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/problem_library.h"
#include "rules/move_fact.h"

namespace twomover {

// What Popeye is asked to print besides the key and its variations (which it
// always prints): the tries with their refutations, the set play.
struct PopeyePlay {
  bool tries = false;
  bool setPlay = false;
};

// One problem as Popeye input, BeginProblem to EndProblem. `author` and `remark`
// become the Author and Remark lines when not empty.
std::string popeyeInput(const Board& board, std::string_view author = {}, std::string_view remark = {},
                        PopeyePlay play = {});
// The same for a judged problem: its author, and Try and SetPlay where it has
// tries and set play (a Black move in the diagram that White answers with mate).
std::string popeyeInput(const JudgedProblem& problem, std::string_view remark = {});

// One EPD line (with its newline): `key` in SAN ("Ba5", "e8=Q"); the id and the
// comment are left out when empty.
std::string epdLine(const Board& board, std::string_view key, std::string_view id = {},
                    std::string_view comment = {});

// One PGN game (ending in a blank line) of a sound problem.
std::string pgnGame(const JudgedProblem& problem);

// The pieces of a side in algebraic notation, king first: "Kg4", "Qh3", "Bd8", "Pa2";
// the knight as `notation` names it ("Nb1", "Sb1" for Popeye and the problem database).
std::vector<std::string> algebraicPieces(const Board& board, int side,
                                         MoveNotation notation = MoveNotation::kEnglish);

// What a user chooses of an export besides the problems. Only the booklet takes
// these; the other formats are what their readers expect.
struct ExportOptions {
  bool figurines = false;      // the moves of the solutions in figurine notation
  bool blackAndWhite = false;  // the diagrams in black and white, for print
};

// Where an export's bytes go, piece by piece.
using ExportSink = std::function<void(std::string_view)>;

// A file of one format written problem by problem, so that a collection of any
// size passes through in little memory: add() each problem in turn, then finish().
class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  virtual void add(const JudgedProblem& problem) = 0;
  virtual void finish() = 0;
};

// A format of `twomover export`: its name, a line for --help, and its writer of
// the selected problems (sound ones only) as one file.
struct ExportFormat {
  std::string name;
  std::string description;
  std::unique_ptr<ExportWriter> (*open)(ExportSink sink, const ExportOptions& options);
  bool takesOptions = false;  // whether the ExportOptions change what it writes

  // The whole file at once.
  std::string write(const std::vector<JudgedProblem>& problems, const ExportOptions& options = {}) const;
};

// Every format, in the order --help lists them. A new format is one more entry.
const std::vector<ExportFormat>& exportFormats();
// The format of that name, or nullptr.
const ExportFormat* findExportFormat(std::string_view name);

}  // namespace twomover
