// Any bytes as the content of a square picture file: decoding must end, with
// either a picture whose pixels match its size or a reason and no pixels.
#include <cstddef>
#include <cstdint>

#include "window/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const twomover::DecodedPicture picture = twomover::decodePicture({data, size});
  if (picture.ok()) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) ||
        static_cast<std::int64_t>(picture.pixels.size()) > twomover::kMaxPicturePixels)
      __builtin_trap();
  } else if (!picture.pixels.empty()) {
    __builtin_trap();
  }
  return 0;
}
