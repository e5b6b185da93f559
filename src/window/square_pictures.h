#pragma once
// The 26 square pictures: an empty square of each shade and every piece of each
// colour on each shade, loaded once from BMP/ and scaled once to the square size,
// so that drawing a position only picks ready pictures.

#include <QImage>
#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "rules/search_state.h"
#include "window/picture_decoder.h"

namespace twomover {

inline constexpr int kSquarePictureCount = 26;

// "BMP/B.bmp" for 0 ... "BMP/WKW.bmp" for 25: piece colour, piece, square shade.
std::string_view squarePictureName(int number);

// The picture of a square holding `code` with `shade` (+1 dark, -1 light): 0 or 1
// when empty, else 2 + 4 x type + 2 x (White) + (light), type 0 pawn ... 5 king.
// -1 for a code that is no piece.
int squarePictureNumber(PieceCode code, int shade);

// The shade of each square as the board is drawn: +1 dark, -1 light, cells [1..8][1..8].
using ShadeGrid = std::array<std::array<std::int32_t, 9>, 9>;
// -1 light where file + row is even, +1 dark where it is odd.
void fillShadeGrid(ShadeGrid& shades);

// The picture held by a file, or the reason it cannot be used. Only regular files
// are read, and only up to a size no picture needs, so a device or pipe put in
// the picture's place cannot hang the start.
QImage readPictureFile(const std::filesystem::path& file, std::string& error);

// A decoded picture as an image; null for a failed one.
QImage toImage(const DecodedPicture& picture);

class SquarePictures {
 public:
  // Loads every picture from `startDirectory` (ending in a separator) followed by
  // its name. A picture that cannot be loaded stays empty; each such picture gets
  // one line on `err` naming its file and the reason.
  void load(const std::string& startDirectory, std::ostream& err);
  // Stretches every loaded picture to cellSize x cellSize with smoothing; one that
  // already has that size is left as it is, an empty one stays empty.
  void scale(int cellSize);
  void release();

  // A null image for an empty picture or a number outside 0..25.
  const QImage& image(int number) const;
  void setImage(int number, QImage image);

 private:
  std::array<QImage, kSquarePictureCount> images_;
  QImage none_;
};

}  // namespace twomover
