#pragma once
// Composing in the window: start-up, the composition loop and the end of the
// program. This header is all the command line sees of the window; it names no Qt.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "composer/compose.h"
#include "composer/composer_host.h"
#include "rules/engine_state.h"

namespace twomover {

// Whether a window can be asked for: a display is named (DISPLAY, WAYLAND_DISPLAY)
// or Qt is told which platform to use (QT_QPA_PLATFORM). Set but empty counts as unset.
bool displayAvailable();

// The directory the square pictures are looked up in: `dir` made absolute,
// ending in exactly one path separator.
std::string startDirectoryOf(const std::filesystem::path& dir);

// Composes in a window, with the files of `dir`, until the window is closed (or a
// limit is reached). Returns the exit status: 0 when composing has ended; 1 when
// the window cannot be opened, a file cannot be read, or the collection still
// cannot be saved at the end; 2 when the settings are unfit to compose with, in
// which case nothing is composed and no window opens. Messages go to `err`.
int runWindowedComposer(const std::filesystem::path& dir, const ComposeLimits& limits, std::uint64_t seed,
                        std::ostream& err);

// The same start-up and end around any loop in place of composeProblems (tests
// use it); the loop must return once host.closeRequested() has said true. It
// returns whether the newest save of the collection failed, as the collection's
// writer knows it (the order in which problems reached the host may differ), and
// leaves in state.collection every record stored; the window then saves once more.
using WindowedLoop = std::function<bool(EngineState& state, ComposerHost& host)>;
int runWindowedLoop(const std::filesystem::path& dir, std::uint64_t seed, const WindowedLoop& loop,
                    std::ostream& err);

}  // namespace twomover
