#include "composer/stop_signals.h"

#include <csignal>

namespace twomover {
namespace {

volatile std::sig_atomic_t stopFlag = 0;

extern "C" void onStopSignal(int) { stopFlag = 1; }

}  // namespace

void installStopSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}

bool stopSignalled() { return stopFlag != 0; }

}  // namespace twomover
