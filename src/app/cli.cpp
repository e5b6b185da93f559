#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace twomover {

int runCommandLine(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
                   std::ostream& err) {
  CLI::App app{"twomover: composes chess problems, White to play and mate in two.", "twomover"};
  app.set_version_flag("--version", std::string("twomover ") + TWOMOVER_VERSION);
  app.require_subcommand(0, 1);

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << "twomover: " << e.what() << "\n" << "Run 'twomover --help' for the commands.\n";
    return kExitBadInput;
  }
  out << app.help();
  return kExitOk;
}

}  // namespace twomover
