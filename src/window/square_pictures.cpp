#include "window/square_pictures.h"

#include <cstdint>
#include <fstream>
#include <ostream>
#include <system_error>
#include <vector>

namespace twomover {
namespace {

constexpr std::array<std::string_view, kSquarePictureCount> kPictureNames = {
    "BMP/B.bmp",   "BMP/W.bmp",   "BMP/BPB.bmp", "BMP/BPW.bmp", "BMP/WPB.bmp", "BMP/WPW.bmp", "BMP/BNB.bmp",
    "BMP/BNW.bmp", "BMP/WNB.bmp", "BMP/WNW.bmp", "BMP/BBB.bmp", "BMP/BBW.bmp", "BMP/WBB.bmp", "BMP/WBW.bmp",
    "BMP/BRB.bmp", "BMP/BRW.bmp", "BMP/WRB.bmp", "BMP/WRW.bmp", "BMP/BQB.bmp", "BMP/BQW.bmp", "BMP/WQB.bmp",
    "BMP/WQW.bmp", "BMP/BKB.bmp", "BMP/BKW.bmp", "BMP/WKB.bmp", "BMP/WKW.bmp"};

// A 16-megapixel bitmap is 64 MB; nothing a square needs comes near that.
constexpr std::uintmax_t kMaxPictureFileBytes = 80u * 1024 * 1024;

// Row of each piece type in the picture numbering: pawn, knight, bishop, rook, queen, king.
int pictureTypeIndex(PieceCode type) {
  switch (type) {
    case kPawn: return 0;
    case kKnight: return 1;
    case kBishop: return 2;
    case kRook: return 3;
    case kQueen: return 4;
    case kKing: return 5;
    default: return -1;
  }
}

}  // namespace

std::string_view squarePictureName(int number) {
  if (number < 0 || number >= kSquarePictureCount) return {};
  return kPictureNames[static_cast<std::size_t>(number)];
}

int squarePictureNumber(PieceCode code, int shade) {
  const int light = shade < 0 ? 1 : 0;
  if (code == kEmpty) return light;
  const int type = pictureTypeIndex(typeOf(code));
  if (type < 0) return -1;
  const int white = code > 0 ? 1 : 0;
  return 2 + 4 * type + 2 * white + light;
}

QImage toImage(const DecodedPicture& picture) {
  if (!picture.ok() || picture.width <= 0 || picture.height <= 0) return {};
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const auto from = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
    std::copy(from, from + picture.width, row);
  }
  return image;
}

QImage readPictureFile(const std::filesystem::path& file, std::string& error) {
  std::error_code code;
  const auto status = std::filesystem::status(file, code);
  if (status.type() == std::filesystem::file_type::not_found) {
    error = "missing";
    return {};
  }
  if (code) {
    error = code.message();
    return {};
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return {};
  }
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t kChunk = 64 * 1024;
  while (in && bytes.size() <= kMaxPictureFileBytes) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kChunk);
    in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(kChunk));
    bytes.resize(had + static_cast<std::size_t>(in.gcount()));
  }
  if (bytes.size() > kMaxPictureFileBytes) {
    error = "file too large";
    return {};
  }
  if (in.bad()) {
    error = "read error";
    return {};
  }
  DecodedPicture picture = decodePicture(bytes);
  if (!picture.ok()) {
    error = picture.error;
    return {};
  }
  return toImage(picture);
}

void SquarePictures::load(const std::string& startDirectory, std::ostream& err) {
  for (int number = 0; number < kSquarePictureCount; ++number) {
    const std::string file = startDirectory + std::string(squarePictureName(number));
    std::string error;
    images_[static_cast<std::size_t>(number)] = readPictureFile(file, error);
    if (images_[static_cast<std::size_t>(number)].isNull())
      err << "twomover: square picture " << file << " not loaded (" << error << "); its squares stay blank\n";
  }
}

void SquarePictures::scale(int cellSize) {
  if (cellSize <= 0) return;
  for (QImage& image : images_) {
    if (image.isNull() || (image.width() == cellSize && image.height() == cellSize)) continue;
    image = image.scaled(cellSize, cellSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
}

void SquarePictures::release() {
  for (QImage& image : images_) image = QImage();
}

const QImage& SquarePictures::image(int number) const {
  if (number < 0 || number >= kSquarePictureCount) return none_;
  return images_[static_cast<std::size_t>(number)];
}

void SquarePictures::setImage(int number, QImage image) {
  if (number < 0 || number >= kSquarePictureCount) return;
  images_[static_cast<std::size_t>(number)] = std::move(image);
}

void fillShadeGrid(ShadeGrid& shades) {
  // A running sign, negated once per file and once per square, as the board is drawn.
  int sign = -1;
  for (int f = 1; f <= 8; ++f) {
    sign = -sign;
    for (int r = 1; r <= 8; ++r) {
      sign = -sign;
      shades[f][r] = sign;
    }
  }
}

}  // namespace twomover
