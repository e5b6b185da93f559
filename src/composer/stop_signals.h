#pragma once
// Ctrl-C and SIGTERM as a request to stop composing, for whichever host polls.

namespace twomover {

// Routes SIGINT and SIGTERM to the stop flag. The flag is the one piece of
// process-wide state: a signal handler can reach nothing else.
void installStopSignals();
// Whether a stop signal has arrived.
bool stopSignalled();

}  // namespace twomover
