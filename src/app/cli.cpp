#include "app/cli.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "app/commands.h"

namespace twomover {

CLI::Validator atLeast(int least) {
  return CLI::Validator(
      [least](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value)) return text + " is not a number";
        return value >= least ? "" : text + " is less than " + std::to_string(least);
      },
      "NUMBER>=" + std::to_string(least));
}

CLI::Validator moreThanZero() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value)) return text + " is not a number";
        return value > 0 ? "" : text + " is not more than 0";
      },
      "NUMBER>0");
}

CLI::Validator seedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end)
          return text + " is not a whole number from 0 to 18446744073709551615";
        return "";
      },
      "0..18446744073709551615");
}

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  CLI::App app{"twomover: composes chess problems, White to play and mate in two.", "twomover"};
  app.set_version_flag("--version", std::string("twomover ") + TWOMOVER_VERSION);
  app.require_subcommand(0, 1);
  CommandContext context{in, out, err};
  addSolveCommand(app, context);
  addComposeCommand(app, context);
  addSettingsCommand(app, context);
  addDiagramCommand(app, context);
  addMergeCommand(app, context);
  addImproveCommand(app, context);
  addLibraryCommands(app, context);
  addBrowseCommand(app, context);
  // Plain twomover takes the one option that needs no settings line: the kind of problem.
  VerdictKind kind = VerdictKind::kBlock;
  CLI::Option* threats = addThreatsFlag(app, kind);
  for (CLI::App* command : app.get_subcommands({})) command->excludes(threats);

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // The commands run inside parse(). What they do not handle themselves (memory
  // run out, a thread that cannot start) ends the program with a message and
  // status 1, never an abort; the composing commands have saved what they stored.
  try {
    try {
      app.parse(reversed);
    } catch (const CLI::ParseError& e) {
      // Prints the help of the right command, the version, or the error.
      return app.exit(e, out, err) == 0 ? kExitOk : kExitBadInput;
    }
    if (app.get_subcommands().empty()) return composeByDefault(context, kind);
  } catch (const std::exception& e) {
    err << "twomover: " << e.what() << "\n";
    return kExitIoError;
  } catch (...) {
    err << "twomover: stopped by an unknown error\n";
    return kExitIoError;
  }
  return context.exitStatus;
}

}  // namespace twomover
