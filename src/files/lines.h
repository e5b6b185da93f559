#pragma once
// The line rules of the settings file and the problem collection: a line ends at
// CR LF, a lone LF or a lone CR, or at the end of the data. In the settings file a
// zero byte ends a line too; in the collection it is a byte of the line, kept as
// it is, so that a save never splits a record.

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace twomover {

enum class ZeroByte { kEndsLine, kIsText };

// The lines of `bytes` without their endings, in order, at most `maxLines` of them.
// A line ending at the very end adds no empty line; an empty line in the middle
// is kept. The views point into `bytes`.
std::vector<std::string_view> splitLines(std::string_view bytes,
                                         std::size_t maxLines = std::numeric_limits<std::size_t>::max(),
                                         ZeroByte zero = ZeroByte::kEndsLine);

}  // namespace twomover
