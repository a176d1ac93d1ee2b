// pixmaps.cpp: pictures from image bytes.
#include "varlanide/descdialogs/pixmaps.h"

// Shape 0 is tested first, so it gives a null pixmap whatever the bytes hold; undecodable bytes
// fall through to the default picture.
QPixmap pixmapFromImage(const QByteArray& bytes, int shape) {
  if (shape == 0) return QPixmap();
  QPixmap pixmap;
  if (!bytes.isEmpty() && pixmap.loadFromData(bytes)) return pixmap;
  return QPixmap(shape > 0 ? QStringLiteral(":/ZV/Images/DefaultNd.png") : QStringLiteral(":/ZV/Images/DefaultLnk.png"));
}

// The byte array borrows the vector's memory without copying it, which suffices because the array
// lives only for this call.
QPixmap pixmapFromImageBytes(const std::vector<char>& bytes, int shape) {
  return pixmapFromImage(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), shape);
}
