#include "window/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/jpeg_decoder.h"

namespace twomover {
namespace {

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit width and height
constexpr std::uint32_t kInfoHeaderSize = 40;  // and its longer successors
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// Qt's reader fills a short file's missing rows with whatever it likes and calls
// that success, so the header's own promise is checked against the size first.
std::string bitmapHeaderFault(std::span<const std::uint8_t> b) {
  if (b.size() < kFileHeaderSize + 4) return "truncated: no complete bitmap header";
  const std::uint64_t pixelOffset = le32(b, 10);
  const std::uint32_t headerSize = le32(b, 14);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint64_t imageSize = 0;
  if (headerSize == kCoreHeaderSize) {
    if (b.size() < kFileHeaderSize + kCoreHeaderSize) return "truncated: no complete bitmap header";
    width = le16(b, 18);
    height = le16(b, 20);
    bitsPerPixel = le16(b, 24);
  } else if (headerSize >= kInfoHeaderSize) {
    if (b.size() < kFileHeaderSize + kInfoHeaderSize) return "truncated: no complete bitmap header";
    width = static_cast<std::int32_t>(le32(b, 18));
    height = static_cast<std::int32_t>(le32(b, 22));
    bitsPerPixel = le16(b, 28);
    compression = le32(b, 30);
    imageSize = le32(b, 34);
  } else {
    return "unsupported bitmap header of " + std::to_string(headerSize) + " bytes";
  }
  height = std::llabs(height);
  if (width <= 0 || height <= 0) return "bitmap of no pixels";
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    return "picture too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  if (bitsPerPixel == 0 || bitsPerPixel > 32) return "bad bitmap: " + std::to_string(bitsPerPixel) + " bits per pixel";

  std::uint64_t needed = pixelOffset;
  if (compression == kRle8 || compression == kRle4) {
    needed += imageSize > 0 ? imageSize : 1;
  } else {
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    needed += rowBytes * static_cast<std::uint64_t>(height);
  }
  if (b.size() < needed)
    return "truncated: " + std::to_string(b.size()) + " bytes, the bitmap header asks for " + std::to_string(needed);
  return {};
}

// Qt's reader warns on stderr about every odd palette index of a damaged file; the
// caller already says in one line whether the picture could be used.
void quietWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  if (type == QtFatalMsg) std::abort();
}

class QuietQt {
 public:
  QuietQt() : previous_(qInstallMessageHandler(quietWarnings)) {}
  ~QuietQt() { qInstallMessageHandler(previous_); }
  QuietQt(const QuietQt&) = delete;
  QuietQt& operator=(const QuietQt&) = delete;

 private:
  QtMessageHandler previous_;
};

DecodedPicture decodeBitmap(std::span<const std::uint8_t> bytes) {
  DecodedPicture picture;
  picture.error = bitmapHeaderFault(bytes);
  if (!picture.error.empty()) return picture;

  const QuietQt quiet;

  // No copy: the reader only looks at the bytes while read() runs.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    picture.error = "bad bitmap: " + reader.errorString().toStdString();
    return picture;
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  picture.width = image.width();
  picture.height = image.height();
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::copy(row, row + picture.width, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
  }
  return picture;
}

}  // namespace

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return decodeBitmap(bytes);
  return decodeJpeg(bytes);
}

}  // namespace twomover
