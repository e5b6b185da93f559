#include "window/jpeg_decoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace twomover {
namespace {

// Progressive files may carry any number of scans, each of which makes libjpeg
// walk the whole coefficient buffer again; real pictures have about ten.
constexpr int kMaxScans = 200;
constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;

struct ErrorManager {
  jpeg_error_mgr base;  // first, so libjpeg's pointer is also ours
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failWith(j_common_ptr cinfo, const char* text) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "%s", text);
  std::longjmp(errors->jump, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  failWith(cinfo, text);
}

// A warning means corrupt or missing data that libjpeg would paper over with grey.
void onMessage(j_common_ptr cinfo, int level) {
  if (level < 0) onError(cinfo);
}

void onProgress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) failWith(cinfo, "too many progressive scans");
}

std::uint32_t opaque(unsigned red, unsigned green, unsigned blue) {
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// Adobe writes CMYK inverted; YCCK has already been turned into that CMYK.
std::uint32_t fromInvertedCmyk(const JSAMPLE* p) {
  const unsigned k = p[3];
  return opaque(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
}

// Everything that libjpeg touches lives here, so that a longjmp back into
// decodeInto skips no destructor and leaves no local in a register.
struct Decoding {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  jpeg_progress_mgr progress;
  std::span<const std::uint8_t> bytes;
  DecodedPicture* out = nullptr;
};

void readPixels(Decoding& d) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  jpeg_read_header(&cinfo, TRUE);

  const std::int64_t width = cinfo.image_width;
  const std::int64_t height = cinfo.image_height;
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    failWith(reinterpret_cast<j_common_ptr>(&cinfo), "picture too large");

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);

  const int components = cinfo.output_components;
  if (components != (cmyk ? 4 : 3))
    failWith(reinterpret_cast<j_common_ptr>(&cinfo), "unsupported colour layout");

  DecodedPicture& out = *d.out;
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  // Allocated by libjpeg's pool, so it goes with jpeg_destroy_decompress on every path.
  JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               cinfo.output_width * static_cast<JDIMENSION>(components), 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const std::size_t y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, rows, 1);
    std::uint32_t* target = out.pixels.data() + y * static_cast<std::size_t>(out.width);
    const JSAMPLE* p = rows[0];
    for (int x = 0; x < out.width; ++x, p += components)
      target[x] = cmyk ? fromInvertedCmyk(p) : opaque(p[0], p[1], p[2]);
  }
  jpeg_finish_decompress(&cinfo);
}

void decodeInto(Decoding& d) {
  d.cinfo.err = jpeg_std_error(&d.errors.base);
  d.errors.base.error_exit = onError;
  d.errors.base.emit_message = onMessage;
  d.errors.message[0] = '\0';
  if (setjmp(d.errors.jump) != 0) {
    jpeg_destroy_decompress(&d.cinfo);
    d.out->pixels.clear();
    d.out->width = d.out->height = 0;
    d.out->error = d.errors.message;
    return;
  }
  jpeg_create_decompress(&d.cinfo);
  d.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  d.progress.progress_monitor = onProgress;
  d.cinfo.progress = &d.progress;
  jpeg_mem_src(&d.cinfo, d.bytes.data(), static_cast<unsigned long>(d.bytes.size()));
  readPixels(d);
  jpeg_destroy_decompress(&d.cinfo);
}

}  // namespace

DecodedPicture decodeJpeg(std::span<const std::uint8_t> bytes) {
  DecodedPicture picture;
  if (bytes.empty()) {
    picture.error = "empty file";
    return picture;
  }
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    picture.error = "neither a Windows bitmap nor JPEG data";
    return picture;
  }
  auto decoding = std::make_unique<Decoding>();
  std::memset(&decoding->cinfo, 0, sizeof decoding->cinfo);
  decoding->bytes = bytes;
  decoding->out = &picture;
  decodeInto(*decoding);
  if (!picture.ok()) picture.error = "bad JPEG data: " + picture.error;
  return picture;
}

}  // namespace twomover
