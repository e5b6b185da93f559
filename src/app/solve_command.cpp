// twomover solve: judges positions given as FEN, as arguments or one per line on stdin.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/cli.h"
#include "app/commands.h"
#include "app/input_lines.h"
#include "library/solution_text.h"
#include "quality/judgement.h"
#include "quality/judgement_json.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/general_verdict.h"
#include "solver/solver.h"

namespace twomover {
namespace {

// A FEN with its counters is under 100 characters; blanks around it are allowed.
constexpr std::size_t kMaxFenLine = 1000;
// An over-long line is skipped to its end, but input without line ends (a device,
// a binary file) is not read forever.
constexpr std::size_t kMaxSkippedLine = std::size_t{1} << 20;

struct SolveOptions {
  bool json = false;
  bool explain = false;
  bool groupMates = false;
  bool anyKey = false;
  int minDefences = 0;
  std::vector<std::string> fens;
};

std::string trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = line.find_last_not_of(" \t\r\n");
  return line.substr(first, last - first + 1);
}

nlohmann::json keyJson(const SearchState& s, const std::string& keyName) {
  nlohmann::json j;
  j["keyCount"] = s.keyCount;
  if (s.keyCount == 1) {
    j["foundKey"] = {{"fromFile", s.foundKey.fromFile},
                     {"fromRow", s.foundKey.fromRow},
                     {"toFile", s.foundKey.toFile},
                     {"toRow", s.foundKey.toRow}};
    j["keyPiece"] = s.keyPiece;
    j["key"] = keyName;
  } else {
    j["foundKey"] = nullptr;
    j["keyPiece"] = nullptr;
    j["key"] = nullptr;
  }
  return j;
}

nlohmann::json coordinatesJson(const std::vector<Move>& moves) {
  nlohmann::json list = nlohmann::json::array();
  for (const Move& m : moves) list.push_back(moveCoordinates(m));
  return list;
}

// The general verdict (--any-key): keyCount is the number of keys, `keys` and
// `shortMates` list them; the key fields are filled when the position is sound.
nlohmann::json anyKeyJson(const GeneralVerdict& verdict, const Judgement& judgement) {
  nlohmann::json j;
  j["keyCount"] = verdict.keys.size();
  j["keys"] = coordinatesJson(verdict.keys);
  j["shortMates"] = coordinatesJson(verdict.shortMates);
  j["verdict"] = judgement.verdict;
  // The rule that decides, in the order in which generalVerdictText words them.
  j["reason"] = verdict.sound()                ? "sound"
                : !verdict.shortMates.empty() ? "shortMate"
                : verdict.keys.size() >= 2    ? "severalKeys"
                                              : "noSolution";
  if (judgement.sound) {
    const Move& key = verdict.keys.front();
    j["foundKey"] = {{"fromFile", key.fromFile}, {"fromRow", key.fromRow}, {"toFile", key.toFile}, {"toRow", key.toRow}};
    j["keyPiece"] = judgement.keyPiece;
    j["key"] = algebraic(judgement.key);
  } else {
    j["foundKey"] = nullptr;
    j["keyPiece"] = nullptr;
    j["key"] = nullptr;
  }
  return j;
}

// solve --any-key on the position on the board, named `canonical`.
void judgeAnyKey(SearchState& s, const std::string& canonical, const SolveOptions& o, std::ostream& out) {
  const GeneralVerdict verdict = solveGeneral(s);
  JudgeOptions options;
  options.kind = VerdictKind::kAnyKey;
  options.general = &verdict;
  // The whole judgement is slow; without --explain only sound positions pay for it.
  Judgement judgement;
  if (o.explain || (o.json && verdict.sound())) {
    judgement = judgePosition(s, options);
  } else {
    judgement.verdict = generalVerdictText(s, verdict);
  }
  if (o.explain) {
    SolutionStyle style = SolutionStyle::terminal();
    style.groupMates = o.groupMates;
    out << canonical << "\n" << solutionText(judgement, s.board, style);
  }
  if (o.json) {
    nlohmann::json j = anyKeyJson(verdict, judgement);
    j["fen"] = canonical;
    if (judgement.sound || o.explain) j["analysis"] = judgementJson(judgement);
    out << j.dump() << "\n";
  } else if (!o.explain) {
    out << canonical << " " << judgement.verdict << "\n";
  }
  if (o.explain) out << "\n";
}

// Judges one FEN; false when it cannot be judged (the message is on err).
bool judge(SearchState& s, const std::string& fen, const SolveOptions& o, std::ostream& out, std::ostream& err,
           const std::string& where) {
  // A line from stdin may hold any byte; the message shows each of them.
  const auto refuse = [&](const std::string& why) {
    err << shownText("twomover solve: " + where + why) << "\n";
    return false;
  };
  try {
    s.board = parseFen(fen);
  } catch (const FenError& e) {
    return refuse("bad FEN '" + fen + "': " + e.what());
  }
  if (const std::string fault = materialFault(s.board); !fault.empty())
    return refuse("'" + fen + "': illegal position: " + fault);
  blackKingInCheck(s);
  if (s.inCheck == 1) return refuse("'" + fen + "': the Black king is in check, so it cannot be White's move");
  s.minDefences = o.minDefences;
  const std::string canonical = boardToFen(s.board);
  if (o.anyKey) {
    judgeAnyKey(s, canonical, o, out);
    return true;
  }
  if (o.explain) {
    const Judgement judgement = judgePosition(s);
    SolutionStyle style = SolutionStyle::terminal();
    style.groupMates = o.groupMates;
    out << canonical << "\n" << solutionText(judgement, s.board, style);
    // A position that is not sound: what the first moves that came closest lead to.
    if (!judgement.sound) out << firstMovesText(analysePosition(s));
    if (o.json) {
      const StatedVerdict stated = stateVerdict(s);
      nlohmann::json j = keyJson(s, recordedKeyName(s));
      j["fen"] = canonical;
      j["verdict"] = judgement.verdict;
      j["reason"] = reasonCode(stated.reason);
      j["analysis"] = judgementJson(judgement);
      out << j.dump() << "\n";
    }
    out << "\n";
    return true;
  }
  // The words come from what the search found, so stating them costs little.
  const StatedVerdict stated = stateVerdict(s);
  if (o.json) {
    nlohmann::json j = keyJson(s, s.keyCount == 1 ? recordedKeyName(s) : "");
    j["fen"] = canonical;
    j["verdict"] = stated.text;
    j["reason"] = reasonCode(stated.reason);
    // Sound positions are rare among random ones, so judging them all stays fast.
    if (s.keyCount == 1) j["analysis"] = judgementJson(judgePosition(s));
    out << j.dump() << "\n";
  } else {
    out << canonical << " " << stated.text << "\n";
  }
  return true;
}

int runSolve(const SolveOptions& o, CommandContext& c) {
  auto state = std::make_unique<SearchState>();
  bool allGood = true;
  if (!o.fens.empty()) {
    for (const std::string& fen : o.fens) allGood = judge(*state, fen, o, c.out, c.err, "") && allGood;
  } else {
    // Otherwise a user who typed `twomover solve` alone sees nothing happen.
    if (&c.in == &std::cin && isatty(STDIN_FILENO) == 1)
      c.err << "twomover solve: reading FENs from standard input, one per line (end with Ctrl-D)\n";
    std::string line;
    for (int number = 1;; ++number) {
      const InputLine read = readInputLine(c.in, line, kMaxFenLine, kMaxSkippedLine);
      if (read == InputLine::kEnd) break;
      if (read != InputLine::kLine) {
        allGood = false;
        c.err << "twomover solve: line " << number << ": longer than " << kMaxFenLine
              << " characters, which no FEN is; "
              << (read == InputLine::kTooLong ? "skipped\n" : "no line end within 1 MiB, so reading stops here\n");
        if (read == InputLine::kEndless) break;
        continue;
      }
      // An editor's UTF-8 byte-order mark is no part of the first FEN.
      if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
      const std::string fen = trimmed(line);
      if (fen.empty()) continue;
      allGood = judge(*state, fen, o, c.out, c.err, "line " + std::to_string(number) + ": ") && allGood;
    }
  }
  c.out.flush();
  return allGood ? kExitOk : kExitBadInput;
}

}  // namespace

void addSolveCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<SolveOptions>();
  CLI::App* cmd = app.add_subcommand("solve", "Judge positions given as FEN (White to move): as arguments, "
                                              "otherwise one per line on standard input.");
  cmd->add_flag("--json", options->json, "One JSON object per line: fen, keyCount, foundKey, keyPiece, key, verdict (in words), "
                                         "reason (the rule that decides, as a code: sound, captureRule, mateInOne, ...), "
                                         "and the analysis of a sound position (of every position with --explain)");
  cmd->add_flag("--explain", options->explain,
                "A diagram, the verdict, set play, tries, the key with every defence and all of White's "
                "mates, merits, flaws and the score");
  cmd->add_flag("--group-mates", options->groupMates,
                "With --explain: the moves of one Black man (not the king, not a pawn) answered by the same single "
                "mate, when that mate answers two or more of them and more than any other mate does, as one line "
                "the way problem books write them: 1...N~ 2.Qb7#; its other moves are listed apart")
      ->needs("--explain");
  CLI::Option* minDefences =
      cmd->add_option("--min-defences", options->minDefences, "Least number of Black defences after the key")
          ->default_val(0)
          ->check(atLeast(0));
  cmd->add_flag("--any-key", options->anyKey,
                "Judge as any mate in two: sound when White has no mate at once and exactly one first move "
                "(check, capture, threat or promotion) after which every Black reply is mated. --json adds keys "
                "and shortMates (from-to squares and a promotion letter) and keyCount counts the keys; --explain "
                "shows the key's threats and only the defences that stop them, and names a checking or capturing "
                "key as a flaw")
      ->excludes(minDefences);
  cmd->add_option("fen", options->fens, "Positions to judge (quote each FEN)");
  cmd->callback([options, &context] { context.exitStatus = runSolve(*options, context); });
}

}  // namespace twomover
