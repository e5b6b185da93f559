#include "files/lines.h"

namespace twomover {

std::vector<std::string_view> splitLines(std::string_view bytes, std::size_t maxLines, ZeroByte zero) {
  const bool zeroEnds = zero == ZeroByte::kEndsLine;
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size() && lines.size() < maxLines) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' && (bytes[end] != '\0' || !zeroEnds))
      ++end;
    lines.push_back(bytes.substr(start, end - start));
    if (end == bytes.size()) break;
    // CR LF is one ending; every other ending is one byte.
    start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

}  // namespace twomover
