#pragma once
// Runs the command line in-process, with stdin given and stdout / stderr caught.
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"

namespace twomover::testing {

struct CommandRun {
  int status;
  std::string out, err;
};

inline CommandRun runCommand(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = runCommandLine(args, in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace twomover::testing
