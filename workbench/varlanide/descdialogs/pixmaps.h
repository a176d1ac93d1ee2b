// pixmaps.h: the pictures of types, variants, layers and the knowledge base's QZM icon,
// from the bytes of their image files and their shape.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <vector>

/// Picture of image bytes for a shape: none for shape 0; the picture the bytes hold; the
/// default node (positive shape) or link (negative shape) picture when there are no bytes
/// or they hold no picture.
QPixmap pixmapFromImage(const QByteArray& bytes, int shape);
/// The same for a byte vector.
QPixmap pixmapFromImageBytes(const std::vector<char>& bytes, int shape);
