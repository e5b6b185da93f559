#pragma once
// The line rules shared by the settings file and the problem collection: a line
// ends at CR LF, a lone LF, a lone CR or a zero byte, or at the end of the data.

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace twomover {

// The lines of `bytes` without their endings, in order, at most `maxLines` of them.
// A line ending at the very end adds no empty line; an empty line in the middle
// is kept. The views point into `bytes`.
std::vector<std::string_view> splitLines(
    std::string_view bytes, std::size_t maxLines = std::numeric_limits<std::size_t>::max());

}  // namespace twomover
