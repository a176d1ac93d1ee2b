// Stand-in for the outside image and symbol editors of the graphic variant dialog:
//   image FILE            marks the picture FILE (a red square at its top left), saved as BMP;
//   symbol FILE           appends a line to the symbol file FILE;
//   symbol FILE -exp BMP  writes a 20 x 10 green picture of the symbol to BMP;
//   noop FILE...          changes nothing;
//   fail FILE...          writes a message and ends with the code 3.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const QString file = QString::fromLocal8Bit(argv[2]);
  if (std::strcmp(argv[1], "image") == 0) {
    QImage image(file);
    if (image.isNull()) return 4;
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 4 && y < image.height(); ++y)
      for (int x = 0; x < 4 && x < image.width(); ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    return image.save(file, "BMP") ? 0 : 5;
  }
  if (std::strcmp(argv[1], "symbol") == 0) {
    if (argc == 5 && std::strcmp(argv[3], "-exp") == 0) {
      QImage picture(20, 10, QImage::Format_RGB32);
      picture.fill(QColor(0, 200, 0));
      return picture.save(QString::fromLocal8Bit(argv[4]), "BMP") ? 0 : 5;
    }
    QFile symbol(file);
    if (!symbol.open(QIODevice::Append)) return 4;
    symbol.write("<!-- edited -->\n");
    return 0;
  }
  if (std::strcmp(argv[1], "noop") == 0) return 0;
  std::fprintf(stderr, "stand-in failure\n");
  return 3;
}
