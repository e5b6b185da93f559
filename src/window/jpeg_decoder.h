#pragma once
// JPEG decoding through libjpeg. Every fault of the data, warnings included, ends
// the decoding with a message; libjpeg's own handler would end the process.

#include <cstdint>
#include <span>

#include "window/picture_decoder.h"

namespace twomover {

DecodedPicture decodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace twomover
