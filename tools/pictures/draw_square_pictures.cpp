// Draws the square pictures of the board window: an empty light and dark square,
// and each piece of each colour on each shade, as Windows bitmaps named
// <piece colour><piece><square shade>.bmp (W/B, P N B R Q K, W/B), plus B.bmp and
// W.bmp for the empty squares.
//
//   draw_square_pictures OUTPUT_DIR [--size PIXELS] [--font FILE]
//
// The pieces are the chess symbols of DejaVu Sans (U+2654..U+265F). A White piece
// is the outline symbol filled white inside; a Black piece is the solid symbol,
// with its inner lines left white, as printed diagrams show them.
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>

namespace {

const QColor kLightSquare(240, 217, 181);
const QColor kDarkSquare(181, 136, 99);
const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
constexpr qreal kPieceSpan = 0.82;  // of the square

struct Piece {
  char letter;
  char16_t whiteSymbol;  // outline
  char16_t blackSymbol;  // solid
};

constexpr std::array<Piece, 6> kPieces = {{{'P', u'\u2659', u'\u265F'},
                                           {'N', u'\u2658', u'\u265E'},
                                           {'B', u'\u2657', u'\u265D'},
                                           {'R', u'\u2656', u'\u265C'},
                                           {'Q', u'\u2655', u'\u265B'},
                                           {'K', u'\u2654', u'\u265A'}}};

QPainterPath glyphPath(const QRawFont& font, char16_t symbol) {
  const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(symbol)));
  if (glyphs.size() != 1 || glyphs[0] == 0) return {};
  return font.pathForGlyph(glyphs[0]);
}

// Every closed contour filled on its own, so that holes are filled too: the
// piece's whole silhouette.
void fillSilhouette(QPainter& painter, const QPainterPath& path, const QColor& colour) {
  for (const QPolygonF& contour : path.toSubpathPolygons()) {
    QPainterPath solid;
    solid.addPolygon(contour);
    solid.closeSubpath();
    painter.fillPath(solid, colour);
  }
}

QImage emptySquare(int size, const QColor& shade) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(shade);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QStringList args = QGuiApplication::arguments();
  args.removeFirst();
  QString outputDir;
  int size = 60;
  QString fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == "--size" && i + 1 < args.size()) size = args[++i].toInt();
    else if (args[i] == "--font" && i + 1 < args.size()) fontFile = args[++i];
    else outputDir = args[i];
  }
  if (outputDir.isEmpty() || size < 16) {
    std::fprintf(stderr, "usage: draw_square_pictures OUTPUT_DIR [--size PIXELS (16 or more)] [--font FILE]\n");
    return 2;
  }
  // From the lowest foot to the top of the king the pieces span about four fifths
  // of the square, as in a printed diagram.
  const QRawFont probe(fontFile, 100, QFont::PreferNoHinting);
  if (!probe.isValid()) {
    std::fprintf(stderr, "draw_square_pictures: cannot read the font %s\n", qPrintable(fontFile));
    return 1;
  }
  QRectF span;
  for (const Piece& piece : kPieces) span |= glyphPath(probe, piece.blackSymbol).boundingRect();
  const QRawFont font(fontFile, span.height() > 0 ? 100 * kPieceSpan * size / span.height() : size,
                      QFont::PreferNoHinting);

  // One baseline for all pieces, so that they stand on a line: the union of
  // their outlines is centred in the square.
  QRectF all;
  for (const Piece& piece : kPieces) all |= glyphPath(font, piece.blackSymbol).boundingRect();
  const qreal baseline = (size - all.height()) / 2 - all.top();

  bool ok = true;
  auto save = [&](const QImage& image, const QString& name) {
    const QString path = outputDir + "/" + name + ".bmp";
    if (!image.save(path, "BMP")) {
      std::fprintf(stderr, "draw_square_pictures: cannot write %s\n", qPrintable(path));
      ok = false;
    }
  };
  save(emptySquare(size, kDarkSquare), "B");
  save(emptySquare(size, kLightSquare), "W");

  for (const Piece& piece : kPieces) {
    const QPainterPath outline = glyphPath(font, piece.whiteSymbol);
    const QPainterPath solid = glyphPath(font, piece.blackSymbol);
    if (outline.isEmpty() || solid.isEmpty()) {
      std::fprintf(stderr, "draw_square_pictures: the font has no symbol for %c\n", piece.letter);
      return 1;
    }
    for (const bool white : {false, true}) {
      for (const bool light : {false, true}) {
        QImage image = emptySquare(size, light ? kLightSquare : kDarkSquare);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath& shape = white ? outline : solid;
        painter.translate((size - shape.boundingRect().width()) / 2 - shape.boundingRect().left(), baseline);
        fillSilhouette(painter, shape, kPaper);
        painter.fillPath(shape, kInk);
        painter.end();
        save(image, QString(white ? "W" : "B") + piece.letter + (light ? "W" : "B"));
      }
    }
  }
  return ok ? 0 : 1;
}
