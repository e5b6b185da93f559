#pragma once
// Browsing the collection in a window. This header is all the command line sees
// of the browser; it names no Qt.
#include <functional>
#include <iosfwd>
#include <string>

#include "gallery/judged_collection.h"

namespace twomover {

// The Popeye input of a board, for the clipboard.
using PopeyeWriter = std::function<std::string(const Board&)>;

// Shows the judged collection until the window is closed. Returns 0 then, 1 when
// the window cannot be opened (the message is on `err`). Writes no file.
int runCollectionBrowser(JudgedCollection collection, PopeyeWriter popeye, std::ostream& err);

}  // namespace twomover
