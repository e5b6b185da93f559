#include <malloc.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

int main(int argc, char** argv) {
  // The judgement takes and gives back its move lists (a few hundred KB) for every
  // problem and every man it takes off: the heap's top is kept, not handed back to the
  // system and asked for again each time, which cost more than the judging.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
