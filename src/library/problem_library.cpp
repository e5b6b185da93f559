#include "library/problem_library.h"

#include <algorithm>
#include <memory>

#include "files/collection.h"
#include "files/file_io.h"
#include "files/problem_record.h"
#include "quality/score.h"
#include "rules/check.h"
#include "rules/fen.h"

namespace twomover {

namespace fs = std::filesystem;

std::string diagramFault(SearchState& scratch, const Board& board) {
  // The rules of a diagram: one king each, no pawn on the first or last rank, men a
  // game can have, and White to move, so Black not in check.
  try {
    parseFen(placementOf(board));
  } catch (const FenError& e) {
    return e.what();
  }
  if (const std::string fault = materialFault(board); !fault.empty()) return "illegal position: " + fault;
  scratch.board = board;
  blackKingInCheck(scratch);
  if (scratch.inCheck != 0) return "the Black king is in check, so it cannot be White's move";
  return "";
}

Library readLibrary(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) throw LibraryInputError(dir.string() + " is not a directory");
  const fs::path file = dir / kCollectionFileName;
  std::optional<std::string> bytes = readCollectionBytes(file);
  if (!bytes) throw LibraryInputError("there is no " + file.string());
  std::vector<std::string> records = splitCollectionLines(*bytes);
  // A large collection is held once: its bytes go as soon as they are lines, each
  // line as soon as it is a board.
  bytes.reset();

  Library library;
  auto state = std::make_unique<SearchState>();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string where = file.string() + " record " + std::to_string(i + 1) + ": ";
    const ParsedRecord parsed = parseProblemRecord(records[i]);
    if (!parsed.record) {
      library.warnings.push_back(where + parsed.error + "; left out");
      continue;
    }
    if (const std::string fault = diagramFault(*state, parsed.record->board); !fault.empty()) {
      library.warnings.push_back(where + fault + "; left out");
      continue;
    }
    library.problems.push_back({static_cast<std::int32_t>(i + 1), parsed.record->board, parsed.record->author});
    std::string().swap(records[i]);
  }
  return library;
}

Judgement judgeStoredProblem(SearchState& state, const Board& board) {
  state.board = board;
  state.minDefences = 0;
  Judgement block = judgePosition(state);
  if (block.sound) return block;
  // judgePosition hands the board back unchanged.
  JudgeOptions anyKey;
  anyKey.kind = VerdictKind::kAnyKey;
  Judgement general = judgePosition(state, anyKey);
  if (!general.sound) return block;
  if (general.threats.empty() && !general.checkingKey && !general.capturingKey) general.blockVerdict = block.verdict;
  return general;
}

std::vector<JudgedProblem> judgeLibrary(const std::vector<LibraryProblem>& problems,
                                        const std::function<void(std::size_t, std::size_t)>& progress) {
  std::vector<JudgedProblem> judged;
  judged.reserve(problems.size());
  auto state = std::make_unique<SearchState>();
  for (const LibraryProblem& problem : problems) {
    judged.push_back({problem, judgeStoredProblem(*state, problem.board)});
    if (progress) progress(judged.size(), problems.size());
  }
  return judged;
}

bool selectionKeeps(const Selection& selection, const JudgedProblem& problem) {
  const Judgement& j = problem.judgement;
  if (selection.soundOnly && !j.sound) return false;
  if (selection.minScore && j.score < *selection.minScore) return false;
  if (selection.theme && std::find(j.themes.begin(), j.themes.end(), *selection.theme) == j.themes.end()) return false;
  if (goalIsSet(selection.themeGoals, Goal::kThemes) && !goalRow(Goal::kThemes).meets(selection.themeGoals, j))
    return false;
  return !selection.meritKind || std::any_of(j.merits.begin(), j.merits.end(), [&](const std::string& merit) {
           return meritKind(merit) == *selection.meritKind;
         });
}

std::vector<JudgedProblem> selectProblems(std::vector<JudgedProblem> problems, const Selection& selection) {
  std::erase_if(problems, [&](const JudgedProblem& p) { return !selectionKeeps(selection, p); });
  if (selection.order == LibraryOrder::kScore) {
    std::stable_sort(problems.begin(), problems.end(), [](const JudgedProblem& a, const JudgedProblem& b) {
      return a.judgement.score > b.judgement.score;
    });
  }
  if (selection.top > 0 && problems.size() > selection.top) problems.resize(selection.top);
  return problems;
}

std::size_t forEachSelected(
    const std::vector<LibraryProblem>& problems, const Selection& selection,
    const std::function<void(const JudgedProblem&)>& use,
    const std::function<void(const JudgedProblem&, std::size_t, std::size_t)>& judged) {
  auto state = std::make_unique<SearchState>();
  // In the collection's order each problem is handed on as soon as it is judged.
  const bool reorders = selection.order == LibraryOrder::kScore;
  struct Kept {
    std::int32_t score;
    std::size_t at;
  };
  std::vector<Kept> kept;
  std::size_t handed = 0;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    const JudgedProblem problem{problems[i], judgeStoredProblem(*state, problems[i].board)};
    if (judged) judged(problem, i + 1, problems.size());
    if (!selectionKeeps(selection, problem)) continue;
    if (reorders) {
      kept.push_back({problem.judgement.score, i});
    } else if (selection.top == 0 || handed < selection.top) {
      use(problem);
      ++handed;
    }
  }
  if (!reorders) return handed;
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.score > b.score; });
  if (selection.top > 0 && kept.size() > selection.top) kept.resize(selection.top);
  for (const Kept& k : kept) use({problems[k.at], judgeStoredProblem(*state, problems[k.at].board)});
  return kept.size();
}

std::string menText(const Judgement& judgement) {
  return std::to_string(judgement.whiteMen) + "+" + std::to_string(judgement.blackMen);
}

}  // namespace twomover
