// twomover browse: the collection in a window, judged, sortable and filterable.
#include <unistd.h>

#include <iostream>
#include <memory>

#include "app/cli.h"
#include "app/commands.h"
#include "files/file_io.h"
#include "files/collection.h"
#include "library/problem_library.h"
#ifdef TWOMOVER_HAS_WINDOW
#include "window/browse_app.h"
#include "window/window_app.h"
#endif

namespace twomover {
namespace {

struct BrowseOptions {
  std::string dir = ".";
};

int runBrowse(const BrowseOptions& o, CommandContext& c) {
#ifdef TWOMOVER_HAS_WINDOW
  if (!displayAvailable()) {
    c.err << "twomover browse: no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set); the "
             "browser needs one. Without a display, use twomover diagram or export\n";
    return kExitBadInput;
  }
  Library library;
  try {
    library = readLibrary(o.dir);
  } catch (const LibraryInputError& e) {
    c.err << "twomover browse: " << e.what() << "\n";
    return kExitBadInput;
  } catch (const FileError& e) {
    c.err << "twomover browse: " << e.what() << "\n";
    return kExitIoError;
  }
  for (const std::string& warning : library.warnings) c.err << "twomover browse: " << warning << "\n";
  const bool interactive = &c.err == &std::cerr && isatty(STDERR_FILENO) == 1;
  std::vector<JudgedProblem> judged = judgeLibrary(library.problems, [&](std::size_t done, std::size_t total) {
    if (interactive && (done % 10 == 0 || done == total))
      c.err << "\rtwomover browse: judged " << done << " of " << total << (done == total ? "\n" : "") << std::flush;
  });
  return runCollectionBrowser(std::move(judged), std::filesystem::path(o.dir) / kCollectionFileName, c.err);
#else
  (void)o;
  c.err << "twomover browse: this build has no window\n";
  return kExitBadInput;
#endif
}

}  // namespace

void addBrowseCommand(CLI::App& app, CommandContext& context) {
  auto o = std::make_shared<BrowseOptions>();
  CLI::App* cmd = app.add_subcommand("browse",
                                     "Browse the collection in a window: a sortable list, the selected problem's "
                                     "diagram and solution, filters, copying to the clipboard. Writes no file.");
  cmd->add_option("--dir", o->dir, "Directory holding sadachi.pos")->default_val(".");
  cmd->callback([o, &context] { context.exitStatus = runBrowse(*o, context); });
}

}  // namespace twomover
