// GIF data of a bitmap, written with giflib into memory: no child process and
// no scratch file.
#pragma once

#include "platform/sample_bitmap.h"

#include <QByteArray>
#include <QString>

namespace moldra {

// The colour of the transparent entry of every GIF written here.
inline constexpr int kGIFTransparentRed = 0x80, kGIFTransparentGreen = 0x00, kGIFTransparentBlue = 0x80;

// The bitmap as one GIF picture. With `transparent`, pixels less than half
// opaque become the transparent entry (coloured #800080), whatever their
// colour: transparency comes from alpha, never from a colour, so a picture's
// own #800080 stays. Up to 255 colours (256 without transparent pixels) are
// kept exactly; more are reduced with giflib's quantiser, each entry then set
// to the mean colour of the pixels that took it. Null data with the reason in
// `error` when the bitmap is unusable, larger than a GIF allows, or giflib
// fails.
QByteArray writeGIFData(const SampleBitmap& bitmap, bool transparent, QString* error = nullptr);

} // namespace moldra
