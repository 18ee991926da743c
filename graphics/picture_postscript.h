// The PostScript of pictures: a bitmap as image data and an EPS drawing
// embedded, for print and EPS output and for the server.
//
// Bytes travel as an array of ASCII85 strings read through a procedure, so
// that the same text works in a file and in a server job (whose text is not
// the interpreter's current file), whatever its size (no string exceeds the
// interpreter's limit). An embedded EPS runs from a file of its own made of
// those strings, so its `currentfile` reads its own data and never the rest
// of the page; it runs inside save/restore and `stopped`, with `showpage`
// disabled, and the stacks are put back as it found them.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QTransform>

namespace moldra {

class EPSImageRep;

// "[ <~...~> ... ]": the bytes in strings of at most 60,000 bytes each.
QByteArray psChunkArray(const QByteArray& bytes);
// "[a b c d e f] concat".
QByteArray psConcat(const QTransform& matrix);
// The bitmap drawn in the unit square of the current coordinate system,
// its top row at the top. With alpha, pixels at least half opaque are drawn
// (a masked image; PostScript has no partial transparency).
QByteArray psImage(const QImage& pixels, bool alpha);
// The EPS drawn with its bounding box filling `size` from the origin. An
// error inside it ends the drawing quietly, unless `reportErrors` (the job
// then fails with it, as the check of a new picture wants).
QByteArray psEmbeddedEPS(const EPSImageRep& eps, Size size, bool reportErrors = false);
// How long the server may take to draw an EPS picture.
inline constexpr int kEPSTimeLimitMs = 5000;

} // namespace moldra
