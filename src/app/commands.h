#pragma once
// Each command of the command line registers itself on the CLI11 application;
// its callback leaves the exit status in the context.
#include <CLI/CLI.hpp>
#include <iosfwd>

#include "rules/search_state.h"
#include "solver/verdict_kinds.h"

namespace twomover {

struct CommandContext {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  int exitStatus = 0;
};

// A check that a number option is at least `least`, saying so in those words
// ("--budget: 0 is less than 1"); CLI11's own range checks name the largest double.
CLI::Validator atLeast(int least);
// A check that a number option is more than 0 ("--seconds: 0 is not more than 0").
CLI::Validator moreThanZero();
// A seed: a whole number of 64 bits, 0 to 18446744073709551615, in those words
// ("--seed: -1 is not a whole number from 0 to ..."); CLI11 would wrap -1 or 2^64.
CLI::Validator seedNumber();

void addSolveCommand(CLI::App& app, CommandContext& context);
void addComposeCommand(CLI::App& app, CommandContext& context);
// Plain `twomover`: composes in the current directory with every option at its default
// but the kind of problem.
int composeByDefault(CommandContext& context, VerdictKind kind = VerdictKind::kBlock);
// --threats, on `compose` and on plain `twomover`: threat problems instead of block ones.
CLI::Option* addThreatsFlag(CLI::App& app, VerdictKind& kind);
void addSettingsCommand(CLI::App& app, CommandContext& context);
void addDiagramCommand(CLI::App& app, CommandContext& context);
void addMergeCommand(CLI::App& app, CommandContext& context);
void addImproveCommand(CLI::App& app, CommandContext& context);
// twomover list and twomover export.
void addLibraryCommands(CLI::App& app, CommandContext& context);
void addBrowseCommand(CLI::App& app, CommandContext& context);

}  // namespace twomover
