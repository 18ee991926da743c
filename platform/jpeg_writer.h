// JPEG data of a bitmap, compressed with libjpeg into memory.
#pragma once

#include "platform/sample_bitmap.h"

#include <QByteArray>
#include <QString>

namespace moldra {

// The bitmap as a JFIF file at the quality (1 to 100; outside is clamped):
// grey bitmaps (with or without alpha) as one component, colour ones as RGB;
// an alpha sample is dropped and colours are used as stored. Every row is
// read at its own offset (padded and planar bitmaps). The library's defaults
// for the quality, with baseline-compatible tables not forced. Null data with
// the reason in `error` when the bitmap is unusable or libjpeg fails.
QByteArray writeJPEGData(const SampleBitmap& bitmap, int quality, QString* error = nullptr);

} // namespace moldra
