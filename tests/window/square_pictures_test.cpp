#include "window/square_pictures.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/files_test_support.h"
#include "window/picture_decoder.h"
#include "window_test_support.h"

namespace twomover {
namespace {

using testing::encoded;
using testing::flatColour;
using testing::flatImage;
using testing::TempDir;
using testing::writeBytes;

constexpr int kDark = +1;
constexpr int kLight = -1;

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

bool near(QRgb pixel, const QColor& colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

TEST(SquarePictureNumber, EveryPieceOnBothShades) {
  struct Case {
    PieceCode code;
    int dark;
    int light;
    const char* lightName;
  };
  const Case cases[] = {{kEmpty, 0, 1, "BMP/W.bmp"},      {kPawn, 4, 5, "BMP/WPW.bmp"},
                        {-kPawn, 2, 3, "BMP/BPW.bmp"},    {kKnight, 8, 9, "BMP/WNW.bmp"},
                        {-kKnight, 6, 7, "BMP/BNW.bmp"},  {kBishop, 12, 13, "BMP/WBW.bmp"},
                        {-kBishop, 10, 11, "BMP/BBW.bmp"}, {kRook, 16, 17, "BMP/WRW.bmp"},
                        {-kRook, 14, 15, "BMP/BRW.bmp"},  {kQueen, 20, 21, "BMP/WQW.bmp"},
                        {-kQueen, 18, 19, "BMP/BQW.bmp"}, {kKing, 24, 25, "BMP/WKW.bmp"},
                        {-kKing, 22, 23, "BMP/BKW.bmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(squarePictureNumber(c.code, kDark), c.dark);
    EXPECT_EQ(squarePictureNumber(c.code, kLight), c.light);
    EXPECT_EQ(squarePictureName(c.light), c.lightName);
  }
  EXPECT_EQ(squarePictureName(0), "BMP/B.bmp");
  EXPECT_EQ(squarePictureName(24), "BMP/WKB.bmp");
  EXPECT_EQ(squarePictureName(26), "");
  // En passant's marker code and other numbers are no piece.
  EXPECT_EQ(squarePictureNumber(kEnPassant, kDark), -1);
  EXPECT_EQ(squarePictureNumber(7, kLight), -1);
}

TEST(DecodePicture, BitmapAndJpegByContent) {
  const QImage source = flatImage(24, 16, QColor(200, 40, 90));
  struct Case {
    const char* what;
    QByteArray bytes;
    int tolerance;
  };
  QImage grey(8, 8, QImage::Format_Grayscale8);
  grey.fill(128);
  const Case cases[] = {{"bitmap", encoded(source, "BMP"), 0},
                        {"baseline JPEG", encoded(source, "JPEG"), 6},
                        {"progressive JPEG", encoded(source, "JPEG", 90, true), 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedPicture picture = decodePicture(bytesOf(c.bytes));
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 24);
    EXPECT_EQ(picture.height, 16);
    EXPECT_TRUE(near(picture.pixels[5 * 24 + 7], QColor(200, 40, 90), c.tolerance));
  }
  const DecodedPicture greyPicture = decodePicture(bytesOf(encoded(grey, "JPEG")));
  ASSERT_TRUE(greyPicture.ok()) << greyPicture.error;
  EXPECT_TRUE(near(greyPicture.pixels[0], QColor(128, 128, 128), 2));
}

TEST(DecodePicture, DamagedDataIsRefusedWithAReason) {
  const QImage source = flatImage(40, 40, QColor(10, 120, 230));
  const QByteArray bitmap = encoded(source, "BMP");
  const QByteArray jpeg = encoded(source, "JPEG");
  QByteArray hugeBitmap = bitmap.left(54);
  // Width and height of 30000 x 30000 in the header of a 54-byte file.
  for (int at : {18, 22}) {
    hugeBitmap[at] = char(0x30);
    hugeBitmap[at + 1] = char(0x75);
  }
  QByteArray hugeJpeg = jpeg;
  // The start-of-frame marker of Qt's baseline JPEG: FF C0, length, precision, height, width.
  const qsizetype frame = hugeJpeg.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(frame, 0);
  hugeJpeg[frame + 5] = char(0x4E);
  hugeJpeg[frame + 6] = char(0x20);
  hugeJpeg[frame + 7] = char(0x4E);
  hugeJpeg[frame + 8] = char(0x20);

  struct Case {
    const char* what;
    QByteArray bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", QByteArray(), "empty"},
      {"text", QByteArray("just some text, no picture"), "neither a Windows bitmap nor JPEG data"},
      {"bitmap cut in its pixels", bitmap.left(bitmap.size() - 100), "truncated"},
      {"bitmap cut in its header", bitmap.left(20), "truncated"},
      {"bitmap header promising 30000 x 30000", hugeBitmap, "too large"},
      {"JPEG cut in half", jpeg.left(jpeg.size() / 2), "bad JPEG data"},
      {"JPEG of 20000 x 20000", hugeJpeg, "too large"},
      {"JPEG start and then zeros", QByteArray("\xFF\xD8", 2) + QByteArray(500, '\0'), "bad JPEG data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedPicture picture = decodePicture(bytesOf(c.bytes));
    EXPECT_FALSE(picture.ok());
    EXPECT_NE(picture.error.find(c.reason), std::string::npos) << picture.error;
    EXPECT_TRUE(picture.pixels.empty());
  }
}

TEST(SquarePictures, LoadsByContentReportsFailuresAndScalesSmoothly) {
  testing::testApplication();
  TempDir dir;
  const std::string start = dir.path().string() + "/";
  // Picture 0 holds JPEG data under its ".bmp" name; picture 1 is a 120 x 120 bitmap
  // of one-pixel black and white columns; 2 is cut short, 3 is noise, 25 is missing.
  writeBytes(dir / "BMP/B.bmp", encoded(flatImage(60, 60, QColor(30, 160, 60)), "JPEG"));
  QImage stripes(120, 120, QImage::Format_RGB32);
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 120; ++y) stripes.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  writeBytes(dir / "BMP/W.bmp", encoded(stripes, "BMP"));
  writeBytes(dir / "BMP/BPB.bmp", encoded(flatImage(60, 60, Qt::red), "BMP").left(1000));
  writeBytes(dir / "BMP/BPW.bmp", QByteArray(3000, '\x5A'));
  for (int number = 4; number < 25; ++number)
    writeBytes(dir / std::string(squarePictureName(number)), encoded(flatImage(30, 50, flatColour(number)), "BMP"));

  SquarePictures pictures;
  std::ostringstream err;
  pictures.load(start, err);

  EXPECT_EQ(err.str(), "twomover: square picture " + start + "BMP/BPB.bmp not loaded (truncated: 1000 bytes, " +
                           "the bitmap header asks for 10854); its squares stay blank\n" +
                           "twomover: square picture " + start + "BMP/BPW.bmp not loaded (neither a Windows " +
                           "bitmap nor JPEG data); its squares stay blank\n" + "twomover: square picture " + start +
                           "BMP/WKW.bmp not loaded (missing); its squares stay blank\n");
  EXPECT_TRUE(pictures.image(2).isNull());
  EXPECT_TRUE(pictures.image(3).isNull());
  EXPECT_TRUE(pictures.image(25).isNull());
  ASSERT_FALSE(pictures.image(0).isNull());
  EXPECT_TRUE(near(pictures.image(0).pixel(30, 30), QColor(30, 160, 60), 6));

  const QImage unscaled = pictures.image(0);
  pictures.scale(60);
  for (int number : {0, 1, 4, 24}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(pictures.image(number).size(), QSize(60, 60));
  }
  // Already the right size: the very same pixels, not a resampled copy.
  EXPECT_EQ(pictures.image(0).constBits(), unscaled.constBits());
  // Dropping every other column would leave pure black or white; averaging gives grey.
  const QRgb blended = pictures.image(1).pixel(31, 30);
  EXPECT_GT(qGray(blended), 90);
  EXPECT_LT(qGray(blended), 165);
  // A 30 x 50 picture is stretched to the square, colour kept.
  EXPECT_TRUE(near(pictures.image(4).pixel(59, 59), flatColour(4), 1));
  EXPECT_TRUE(pictures.image(25).isNull());
}

TEST(SquarePictures, DevicesAndDirectoriesAreNotRead) {
  TempDir dir;
  std::filesystem::create_directories(dir / "BMP/B.bmp");
  std::filesystem::create_symlink("/dev/zero", dir / "BMP/W.bmp");
  std::string error;
  EXPECT_TRUE(readPictureFile(dir / "BMP/B.bmp", error).isNull());
  EXPECT_EQ(error, "not a regular file");
  EXPECT_TRUE(readPictureFile(dir / "BMP/W.bmp", error).isNull());
  EXPECT_EQ(error, "not a regular file");
}

// The pictures that ship with the program: all there, all of the default square
// size, and a piece is more than its empty square.
TEST(SquarePictures, ShippedPicturesLoadAtTheDefaultSize) {
  const std::filesystem::path repository = std::filesystem::path(TWOMOVER_TEST_DATA).parent_path().parent_path();
  SquarePictures pictures;
  std::ostringstream err;
  pictures.load(repository.string() + "/", err);
  EXPECT_EQ(err.str(), "");
  for (int number = 0; number < kSquarePictureCount; ++number) {
    SCOPED_TRACE(squarePictureName(number));
    ASSERT_EQ(pictures.image(number).size(), QSize(60, 60));
    if (number >= 2) {
      EXPECT_NE(pictures.image(number), pictures.image(number % 2));
    }
  }
  // Light squares are lighter than dark ones.
  EXPECT_GT(qGray(pictures.image(1).pixel(0, 0)), qGray(pictures.image(0).pixel(0, 0)));
}

}  // namespace
}  // namespace twomover
