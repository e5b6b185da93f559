#pragma once
// Lines of text from a stream that may never end a line (a device, a binary file):
// each line is held to a length, so that no input can exhaust the memory.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace twomover {

enum class InputLine {
  kLine,     // `line` holds the next line, without its ending
  kTooLong,  // the line was longer than maxLength; it was skipped to its end
  kEndless,  // no line end within maxSkipped bytes: stop reading
  kEnd,      // no more input
};

// Reads the next line (ended by LF, CR LF or the end of the input) into `line`.
InputLine readInputLine(std::istream& in, std::string& line, std::size_t maxLength, std::size_t maxSkipped);

// `text` as a message shows it: a zero byte as \0 and other control bytes as \xNN
// (a terminal would cut the line there or take them for commands); tabs stay.
std::string shownText(std::string_view text);

}  // namespace twomover
