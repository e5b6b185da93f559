#pragma once
// Shared helpers of the window tests: Qt on the offscreen platform, so that no
// display is needed, and square pictures of one flat colour each, so that a
// screenshot tells at a glance which picture a square shows.
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QInputDevice>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "window/square_pictures.h"

namespace twomover::testing {

inline QApplication& testApplication() {
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) {
    // TWOMOVER_TEST_PLATFORM=xcb runs the tests on a real X server (Xvfb) instead.
    const QByteArray platform = qgetenv("TWOMOVER_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // Qt's list of input devices must outlive the application, which owns the
    // keyboard a key event makes: made first, it is destroyed last at exit.
    QInputDevice::devices();
    static QApplication application(argc, argv);
  }
  return *qApp;
}

// A first base of fixtures that make widgets: Qt is up before any member is built.
struct UsesQt {
  UsesQt() { testApplication(); }
};

// Far from grey and from each other, so no picture looks like the window's background.
inline QColor flatColour(int picture) { return QColor(QColor::fromHsv(picture * 360 / kSquarePictureCount, 255, 200).rgb()); }

inline QImage flatImage(int width, int height, const QColor& colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// `image` in a file format Qt writes ("BMP", "JPEG"); quality only matters for JPEG.
inline QByteArray encoded(const QImage& image, const char* format, int quality = 95, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.setProgressiveScanWrite(progressive);
  if (!writer.write(image)) throw std::runtime_error("cannot encode a test picture as " + std::string(format));
  return bytes;
}

inline void writeBytes(const std::filesystem::path& file, const QByteArray& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.constData(), bytes.size());
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// BMP/ under `dir` with every picture a flat `size` x `size` bitmap of flatColour(number).
inline void writeFlatPictures(const std::filesystem::path& dir, int size) {
  for (int number = 0; number < kSquarePictureCount; ++number)
    writeBytes(dir / std::string(squarePictureName(number)), encoded(flatImage(size, size, flatColour(number)), "BMP"));
}

inline SquarePictures flatPictures(int size) {
  SquarePictures pictures;
  for (int number = 0; number < kSquarePictureCount; ++number)
    pictures.setImage(number, flatImage(size, size, flatColour(number)));
  return pictures;
}

}  // namespace twomover::testing
