#pragma once
// Each command of the command line registers itself on the CLI11 application;
// its callback leaves the exit status in the context.
#include <CLI/CLI.hpp>
#include <iosfwd>

namespace twomover {

struct CommandContext {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  int exitStatus = 0;
};

void addSolveCommand(CLI::App& app, CommandContext& context);

}  // namespace twomover
