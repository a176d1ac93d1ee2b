// pixmaps.cpp: pictures from image bytes.
#include "varlanide/descdialogs/pixmaps.h"

QPixmap pixmapFromImage(const QByteArray& bytes, int shape) {
  QPixmap pixmap;
  if (shape == 0) return pixmap;
  if (!bytes.isEmpty())
    pixmap.loadFromData(bytes);
  else
    pixmap.load(shape > 0 ? QStringLiteral(":/ZV/Images/DefaultNd.png") : QStringLiteral(":/ZV/Images/DefaultLnk.png"));
  return pixmap;
}

QPixmap pixmapFromImageBytes(const std::vector<char>& bytes, int shape) {
  return pixmapFromImage(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), shape);
}
