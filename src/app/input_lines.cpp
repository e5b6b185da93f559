#include "app/input_lines.h"

namespace twomover {

InputLine readInputLine(std::istream& in, std::string& line, std::size_t maxLength, std::size_t maxSkipped) {
  line.clear();
  std::streambuf* source = in.rdbuf();
  std::size_t length = 0;
  for (;;) {
    const int c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      if (length > maxLength) return InputLine::kTooLong;
      return length == 0 ? InputLine::kEnd : InputLine::kLine;
    }
    if (c == '\n') break;
    ++length;
    if (length <= maxLength) line.push_back(static_cast<char>(c));
    else if (length > maxSkipped) return InputLine::kEndless;
  }
  if (length > maxLength) return InputLine::kTooLong;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return InputLine::kLine;
}

std::string shownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      shown += "\\0";
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace twomover
