#pragma once
// The collection as a library: its problems read back into boards, judged as
// problemists judge them, sorted and picked for listing and exporting.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quality/goals.h"
#include "quality/judgement.h"
#include "rules/search_state.h"

namespace twomover {

// A collection that cannot be read as asked: no such directory or file.
class LibraryInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LibraryProblem {
  std::int32_t number = 0;  // the record's place in sadachi.pos, from 1
  Board board{};
  std::string author;
};

struct Library {
  std::vector<LibraryProblem> problems;
  // One per record that is not a position with White to move, e.g.
  // "/x/sadachi.pos record 4: two White kings; left out".
  std::vector<std::string> warnings;
};

// What keeps a stored board from being a problem's diagram ("2 White kings: exactly one
// is needed", "illegal position: 9 White pawns", "the Black king is in check, ..."); ""
// when nothing. Uses `scratch` for the check test. Every reader of a collection asks it.
std::string diagramFault(SearchState& scratch, const Board& board);

// The problems of `sadachi.pos` in `dir`, in file order. Reads only: a missing
// file is a LibraryInputError, not created. Throws FileError when it cannot be read.
Library readLibrary(const std::filesystem::path& dir);

struct JudgedProblem {
  LibraryProblem problem;
  Judgement judgement;
};

// Judges a stored problem, `board` with White to move: as a block problem first,
// with any number of defences (the verdict of the run that composed it needs at
// least as many, so a problem sound then is sound here); one that is not a sound
// block problem as any mate in two, and so when sound there: a threat problem (or
// a key that checks or captures, which the judgement names as a flaw). Otherwise
// the block problem's verdict stands. Uses `state` as its scratch.
Judgement judgeStoredProblem(SearchState& state, const Board& board);

// Judges every problem with judgeStoredProblem. `progress` (may be empty) is
// called after each with (done, total).
std::vector<JudgedProblem> judgeLibrary(const std::vector<LibraryProblem>& problems,
                                        const std::function<void(std::size_t, std::size_t)>& progress = {});

enum class LibraryOrder { kNumber, kScore };

struct Selection {
  LibraryOrder order = LibraryOrder::kNumber;  // kScore: best first, equal scores by number
  std::optional<std::int32_t> minScore;        // keep only problems scoring at least this
  bool soundOnly = false;                       // leave out positions that are not sound
  std::optional<std::string> meritKind;         // keep only problems with a merit of this kind ("tries")
  std::optional<Theme> theme;                   // keep only problems showing this theme
  QualityGoals themeGoals;                      // keep only problems meeting its themes and motifs
  std::size_t top = 0;                          // keep the first `top` after sorting; 0: all
};

// Whether `selection` keeps `problem`, whatever the order and the top.
bool selectionKeeps(const Selection& selection, const JudgedProblem& problem);

// The problems that `selection` keeps, in its order.
std::vector<JudgedProblem> selectProblems(std::vector<JudgedProblem> problems, const Selection& selection);

// Judges `problems` one at a time and hands each one `selection` keeps to `use`, in
// the selection's order, then lets it go: memory stays flat whatever the size of
// the collection. `judged` (may be empty) sees every problem as it is judged, with
// (done, total). Ordered by score or cut to a top, the problems are judged twice:
// first for the order (only the score and the place of each kept problem stay),
// then each chosen one again when it is handed on. Returns how many were handed on.
std::size_t forEachSelected(
    const std::vector<LibraryProblem>& problems, const Selection& selection,
    const std::function<void(const JudgedProblem&)>& use,
    const std::function<void(const JudgedProblem&, std::size_t, std::size_t)>& judged = {});

// The men as problemists count them, "4+1" (White + Black).
std::string menText(const Judgement& judgement);

}  // namespace twomover
