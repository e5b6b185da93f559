// twomover list and twomover export: the collection read back, judged, and shown
// or written in the formats other chess software reads.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/commands.h"
#include "files/collection.h"
#include "files/file_io.h"
#include "files/output_file.h"
#include "library/export_formats.h"
#include "library/problem_library.h"
#include "library/solution_text.h"
#include "quality/goals.h"
#include "quality/judgement_json.h"
#include "rules/fen.h"

namespace twomover {
namespace {

struct LibraryOptions {
  std::string dir = ".";
  std::string sort = "number";
  std::size_t top = 0;
  bool json = false;
  std::string format;
  std::optional<std::int32_t> minScore;
  std::string outputFile;
  bool figurines = false;
  std::string diagram = "colour";
  // --theme: a theme or motif, named as `compose --theme` names them; none when unset.
  QualityGoals themes;
};

// The problems of the collection, unjudged, the warnings on stderr.
std::optional<std::vector<LibraryProblem>> readCollection(const std::string& command, const LibraryOptions& o,
                                                          CommandContext& c, int& status) {
  Library library;
  try {
    library = readLibrary(o.dir);
  } catch (const LibraryInputError& e) {
    c.err << "twomover " << command << ": " << e.what() << "\n";
    status = kExitBadInput;
    return std::nullopt;
  } catch (const FileError& e) {
    c.err << "twomover " << command << ": " << e.what() << "\n";
    status = kExitIoError;
    return std::nullopt;
  }
  for (const std::string& warning : library.warnings) c.err << "twomover " << command << ": " << warning << "\n";
  return std::move(library.problems);
}

// A progress line on a terminal: judging a large collection takes a while.
void showProgress(CommandContext& c, std::size_t done, std::size_t total) {
  const bool interactive = &c.err == &std::cerr && isatty(STDERR_FILENO) == 1;
  if (interactive && (done % 50 == 0 || done == total))
    c.err << "\rjudged " << done << " of " << total << (done == total ? "\n" : "") << std::flush;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

nlohmann::json problemJson(const JudgedProblem& p) {
  const Judgement& j = p.judgement;
  return {{"number", p.problem.number},
          {"fen", boardToFen(p.problem.board)},
          {"author", p.problem.author},
          {"sound", j.sound},
          {"key", j.sound ? nlohmann::json(algebraic(j.key)) : nlohmann::json(nullptr)},
          {"men", menText(j)},
          {"score", j.score},
          {"merits", j.merits},
          {"flaws", j.flaws},
          {"analysis", judgementJson(j)}};
}

// One problem as `list` prints it: its line, then its threat, merits, themes and flaws.
void printListed(std::ostream& out, const JudgedProblem& p) {
  const Judgement& j = p.judgement;
  char head[64];
  std::snprintf(head, sizeof head, "%5d  %3d  %-5s ", p.problem.number, j.score, menText(j).c_str());
  std::string key = j.sound ? "1." + algebraic(j.key) + "!" : "(" + j.verdict + ")";
  out << head << key << std::string(key.size() < 10 ? 10 - key.size() : 1, ' ') << boardToFen(p.problem.board)
      << "\n";
  if (!j.blockVerdict.empty()) out << "       " << blockVerdictText(j) << "\n";
  if (!j.threats.empty()) out << "       " << threatText(j.threats, SolutionStyle{}) << "\n";
  if (!j.merits.empty()) out << "       merits: " << joined(j.merits) << "\n";
  if (const std::vector<std::string> themes = themesInWords(j); !themes.empty())
    out << "       themes: " << joined(themes) << "\n";
  if (!j.flaws.empty()) out << "       flaws: " << joined(j.flaws) << "\n";
}

int runList(const LibraryOptions& o, CommandContext& c) {
  int status = kExitOk;
  const std::optional<std::vector<LibraryProblem>> problems = readCollection("list", o, c, status);
  if (!problems) return status;
  Selection selection;
  selection.order = o.sort == "score" ? LibraryOrder::kScore : LibraryOrder::kNumber;
  selection.top = o.top;
  selection.themeGoals = o.themes;
  const auto progress = [&c](const JudgedProblem&, std::size_t done, std::size_t total) {
    showProgress(c, done, total);
  };
  if (o.json) {
    // The array as nlohmann's dump(2) writes it, an element at a time.
    std::size_t written = 0;
    forEachSelected(
        *problems, selection,
        [&](const JudgedProblem& p) {
          std::string element = problemJson(p).dump(2);
          for (std::size_t at = 0; (at = element.find('\n', at)) != std::string::npos; at += 3)
            element.insert(at + 1, "  ");
          c.out << (written++ == 0 ? "[\n  " : ",\n  ") << element;
        },
        progress);
    c.out << (written == 0 ? "[]" : "\n]") << "\n";
    return kExitOk;
  }
  const std::size_t listed =
      forEachSelected(*problems, selection, [&c](const JudgedProblem& p) { printListed(c.out, p); }, progress);
  if (listed == 0) {
    // Said in words, so that an empty list is not taken for a failure.
    c.out << (std::filesystem::path(o.dir) / kCollectionFileName).string()
          << (problems->empty() ? " holds no problems" : ": no problem to list") << "\n";
  }
  return kExitOk;
}

int runExport(const LibraryOptions& o, CommandContext& c) {
  const ExportFormat* format = findExportFormat(o.format);
  if (format == nullptr) {
    c.err << "twomover export: unknown format '" << o.format << "'; the formats are";
    for (const ExportFormat& f : exportFormats()) c.err << " " << f.name;
    c.err << "\n";
    return kExitBadInput;
  }
  ExportOptions options;
  options.figurines = o.figurines;
  options.blackAndWhite = o.diagram == "bw";
  if ((options.figurines || options.blackAndWhite) && !format->takesOptions) {
    c.err << "twomover export: --figurines and --diagram bw shape the booklet; the format '" << o.format
          << "' does not take them\n";
    return kExitBadInput;
  }
  const bool toFile = !o.outputFile.empty() && o.outputFile != "-";
  try {
    // Before the judging, which may take a while.
    if (toFile) checkOutputFile(o.outputFile, o.dir);
  } catch (const OutputRefused& e) {
    c.err << "twomover export: " << e.what() << "\n";
    return kExitBadInput;
  } catch (const FileError& e) {
    c.err << "twomover export: " << e.what() << "\n";
    return kExitIoError;
  }
  int status = kExitOk;
  const std::optional<std::vector<LibraryProblem>> problems = readCollection("export", o, c, status);
  if (!problems) return status;
  Selection selection;
  selection.soundOnly = true;
  selection.minScore = o.minScore;
  // The best N, best first; otherwise the collection's order.
  selection.order = o.top > 0 || o.sort == "score" ? LibraryOrder::kScore : LibraryOrder::kNumber;
  selection.top = o.top;
  selection.themeGoals = o.themes;
  try {
    // Each problem is written as soon as it is judged, through a buffer; a file
    // appears whole at the end, or not at all.
    std::unique_ptr<OutputFileWriter> file;
    if (toFile) file = std::make_unique<OutputFileWriter>(o.outputFile, o.dir);
    std::string buffer;
    const auto flush = [&] {
      if (file) file->write(buffer);
      else c.out << buffer;
      buffer.clear();
    };
    const std::unique_ptr<ExportWriter> writer = format->open(
        [&](std::string_view bytes) {
          buffer += bytes;
          if (buffer.size() >= (1u << 16)) flush();
        },
        options);
    forEachSelected(
        *problems, selection, [&](const JudgedProblem& p) { writer->add(p); },
        [&c](const JudgedProblem& p, std::size_t done, std::size_t total) {
          if (!p.judgement.sound)
            c.err << "twomover export: problem " << p.problem.number << " is not sound (" << p.judgement.verdict
                  << "); left out\n";
          showProgress(c, done, total);
        });
    writer->finish();
    flush();
    if (file) file->commit();
  } catch (const OutputRefused& e) {
    c.err << "twomover export: " << e.what() << "\n";
    return kExitBadInput;
  } catch (const FileError& e) {
    c.err << "twomover export: " << e.what() << "\n";
    return kExitIoError;
  }
  return kExitOk;
}

// --theme NAME: only the problems showing that theme or motif, the names `compose
// --theme` takes. An unknown name is refused with every name there is.
void addThemeOption(CLI::App* cmd, const std::shared_ptr<LibraryOptions>& o) {
  std::string names;
  for (const std::string& name : themeGoalNames()) names += (names.empty() ? "" : ", ") + name;
  cmd->add_option_function<std::string>(
         "--theme", [o](const std::string& name) { addThemeGoal(o->themes, name); },
         "Only problems showing this theme or motif (a motif shows when one defence and its mate after the key "
         "show it), one of: " + names)
      ->check(CLI::Validator(
          [names](std::string& name) -> std::string {
            QualityGoals probe;
            return addThemeGoal(probe, name) ? "" : "\"" + name + "\" is no theme or motif; the names are: " + names;
          },
          ""))
      ->type_name("THEME");
}

}  // namespace

void addLibraryCommands(CLI::App& app, CommandContext& context) {
  auto list = std::make_shared<LibraryOptions>();
  CLI::App* cmd = app.add_subcommand(
      "list",
      "List the problems of sadachi.pos: number, score, men (White+Black), key, FEN, the key's threat, merits, themes "
      "and flaws");
  cmd->add_option("--dir", list->dir, "Directory holding sadachi.pos")->default_val(".");
  cmd->add_option("--sort", list->sort, "number (the collection's order) or score (best first)")
      ->check(CLI::IsMember({"number", "score"}))
      ->default_val("number");
  cmd->add_option("--top", list->top, "Only the first N after sorting")->check(atLeast(1));
  cmd->add_flag("--json", list->json, "A JSON array: each problem with its full analysis");
  addThemeOption(cmd, list);
  cmd->callback([list, &context] { context.exitStatus = runList(*list, context); });

  auto exp = std::make_shared<LibraryOptions>();
  std::string formats;
  for (const ExportFormat& f : exportFormats()) formats += "\n  " + f.name + ": " + f.description;
  cmd = app.add_subcommand("export",
                           "Write the sound problems of sadachi.pos for other chess software, in the collection's "
                           "order (with --top, the best first)");
  cmd->add_option("--dir", exp->dir, "Directory holding sadachi.pos")->default_val(".");
  cmd->add_option("--format", exp->format, "The format:" + formats)->required();
  cmd->add_option("--top", exp->top, "Only the N best by score")->check(atLeast(1));
  cmd->add_option("--sort", exp->sort, "number (the collection's order) or score (best first)")
      ->check(CLI::IsMember({"number", "score"}))
      ->default_val("number");
  cmd->add_option_function<std::int32_t>(
         "--min-score", [exp](const std::int32_t& s) { exp->minScore = s; }, "Only problems scoring at least S (0 to 100)")
      ->type_name("S")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            // A score is at most 100: more would leave out every problem.
            try {
              if (std::stoll(value) > 100) return value + " refuses every problem: a score is at most 100";
            } catch (const std::exception&) {
            }
            return "";
          },
          ""));
  addThemeOption(cmd, exp);
  cmd->add_option("-o,--output", exp->outputFile, "Write to this file (replaced safely; a device or pipe is written into) instead of stdout; never the collection, settings or lock of --dir");
  cmd->add_flag("--figurines", exp->figurines,
                "html: the solutions' moves in figurine notation (otherwise letters, S for the knight)");
  cmd->add_option("--diagram", exp->diagram,
                  "html: colour (the default) or bw, white and hatched squares for printing in black ink")
      ->check(CLI::IsMember({"colour", "bw"}))
      ->default_val("colour");
  cmd->callback([exp, &context] { context.exitStatus = runExport(*exp, context); });
}

}  // namespace twomover
