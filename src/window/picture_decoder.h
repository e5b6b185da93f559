#pragma once
// Decoding one square picture from the bytes of its file. The format is told by
// the content: "BM" at the start is a Windows bitmap, anything else is offered to
// the JPEG decoder. Nothing here needs a window, so it can be fed any bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace twomover {

// Pictures larger than this are refused before any pixel is decoded: a square
// never needs them, and a hostile header must not make us allocate gigabytes.
inline constexpr std::int64_t kMaxPicturePixels = 16 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 16384;

struct DecodedPicture {
  int width = 0;
  int height = 0;
  // 0xAARRGGBB, row by row from the top; empty when decoding failed.
  std::vector<std::uint32_t> pixels;
  // Why decoding failed ("truncated: ..."); empty on success.
  std::string error;

  bool ok() const { return error.empty(); }
};

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace twomover
