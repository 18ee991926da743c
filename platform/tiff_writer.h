// TIFF data of a picture, written with libtiff into memory.
//
// The depth follows the classic window-depth codes: the high byte is the
// colour space (1 gray, 2 RGB), the low byte the bits of a pixel without
// alpha: 258 two-bit gray, 264 eight-bit gray, 516 twelve-bit RGB, 520
// 24-bit RGB. 0 (or any other code) writes 24-bit RGB. With alpha an alpha
// sample follows the colour samples, premultiplied (associated alpha), as
// the picture holds it.
//
// Compression follows the TIFF codes: 1 none, 5 LZW, 8 Deflate, 32773
// PackBits; any other code writes LZW.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace moldra {

struct TIFFSettings {
    int depth = 0;
    bool alpha = true;
    int compression = 5;
};

// The picture as TIFF data; null data with the reason in `error` when libtiff
// refuses it.
QByteArray tiffRepresentation(const QImage& image, const TIFFSettings& settings, QString* error = nullptr);

} // namespace moldra
