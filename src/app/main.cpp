#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return twomover::runCommandLine(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& e) {
    // Only what escapes the command line itself (memory run out copying the arguments).
    std::fprintf(stderr, "twomover: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "twomover: stopped by an unknown error\n");
  }
  return twomover::kExitIoError;
}
