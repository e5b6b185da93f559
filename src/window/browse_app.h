#pragma once
// Browsing the collection in a window. This header is all the command line sees
// of the browser; it names no Qt.
#include <filesystem>
#include <iosfwd>
#include <vector>

#include "library/problem_library.h"

namespace twomover {

// Shows the judged problems of the collection `file` until the window is closed.
// Returns 0 then, 1 when the window cannot be opened (the message is on `err`).
// Writes no file.
int runCollectionBrowser(std::vector<JudgedProblem> problems, const std::filesystem::path& file, std::ostream& err);

}  // namespace twomover
