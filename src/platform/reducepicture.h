// Pictures made smaller without losing their thin lines. A drawing of two colours (a one-bit
// TIFF, black lines on white) is reduced by the share of ink in each pixel's part of it, so a
// line one pixel wide stays dark however far the drawing shrinks; other pictures are averaged
// over each pixel's part, never sampled. QtGui only.
#pragma once

#include <QImage>
#include <QSize>

namespace plat {

// Whether the picture holds at most two colours (a one-bit picture always does); the darker
// one in *ink, the lighter in *paper. Pictures in formats other than one-bit, 8-bit indexed,
// 8-bit grey and 32-bit (A)RGB are taken as photographs.
bool isTwoColourPicture(const QImage& image, QRgb* ink = nullptr, QRgb* paper = nullptr);

// The picture at size. A two-colour picture gives each pixel the ink's colour in proportion to
// the ink in its part of the picture, measured against one line across that part: a line one
// pixel wide across a pixel's part makes it the ink's colour, less ink a colour between. Any
// other picture is averaged. The picture itself when size is its size; null for an empty size.
QImage reducePicture(const QImage& image, QSize size);

}  // namespace plat
