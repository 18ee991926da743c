// Picture files for tests, written with libtiff, libjpeg and giflib from a
// known pattern, so that a reader's result can be checked pixel by pixel.
//
// The pattern of w x h pixels: red rises from left to right (0 to 255),
// green from top to bottom, blue is 64; where alpha is asked for, the left
// half is opaque and the right half half transparent (128).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace moldra::test {

// The pattern's colour at a pixel (alpha applied as for `withAlpha`).
QColor patternColor(int x, int y, int width, int height, bool withAlpha);

enum class TIFFKind { RGB8, RGB16, RGBA8, RGBA16, Gray8, Gray16, CMYK8 };
// A TIFF of the pattern; `compression` a TIFF code (1 none, 5 LZW ...);
// `dpi` 0 writes no resolution.
QByteArray tiffPicture(TIFFKind kind, int width, int height, int compression = 1, float dpi = 0);

// A TIFF of RGBA pixels stored as one deflated strip, each row a grey from
// black at the top to white at the bottom, opaque; 16 bits a sample when
// asked, else 8.
QByteArray singleStripGreyRamp(int width, int height, bool sixteenBits);

enum class JPEGKind { RGB, Gray, CMYK, Progressive };
QByteArray jpegPicture(JPEGKind kind, int width, int height, int quality = 95);

// A GIF of four colours in quadrants (red, green, blue, white), the white
// one transparent when `transparent`; interlaced when asked.
QByteArray gifPicture(int width, int height, bool transparent, bool interlaced = false);

// An EPS of a filled square of `side` points in the colour, with its
// bounding box at (10, 20).
QByteArray epsPicture(int side, const char* rgb = "1 0 0");

// Writes the data to the path; false when it cannot.
bool writeFile(const QString& path, const QByteArray& data);

} // namespace moldra::test
