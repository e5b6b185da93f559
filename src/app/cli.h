#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace twomover {

// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitIoError = 1;
inline constexpr int kExitBadInput = 2;

// Runs the command line given as arguments (without the program name), reading
// stdin and writing stdout / stderr through the given streams. Returns the exit status.
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace twomover
