// pixmaps.h: the pictures of types, variants, layers and the knowledge base's QZM icon,
// from the bytes of their image files and their shape.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <vector>

/// Shape 0: a null pixmap; with bytes: the picture they hold (format recognised from the
/// data; null when they hold none); without bytes: the default node picture for a positive
/// shape, the default link picture for a negative one.
QPixmap pixmapFromImage(const QByteArray& bytes, int shape);
/// The same for a byte vector.
QPixmap pixmapFromImageBytes(const std::vector<char>& bytes, int shape);
