// The bitmap the tracer reads from a picture of the program: an image
// graphic's, the template image's or the trace panel's own picture.
//
// The picture readers decode every bitmap to 32-bit pixels; the tracer is
// given their grey on white (transparent pixels trace as the white they
// show on), computed with the tracer's own weights, so the trace is the
// trace of the picture's colours at one byte a pixel. An EPS drawing is
// drawn into a bitmap at its size in points by the PostScript server, under
// the server's time limit.
#pragma once

#include "webexport/trace_bitmap.h"

#include <QImage>

#include <optional>
#include <string>

namespace moldra {

class RotImage;

// The grey bitmap of the pixels; none, with the reason, for a null picture
// or one beyond the tracer's size limits.
std::optional<PreparedBitmap> bitmapForTracing(const QImage& pixels, std::string* error = nullptr);

// The picture's bitmap: its best representation when that is a bitmap, else
// the last bitmap among its representations, else its drawing rendered
// (getBitMapFrom). None when none can be made.
std::optional<PreparedBitmap> bitmapOfPicture(const RotImage& picture, std::string* error = nullptr);

// getBitMapFrom: the picture drawn into a bitmap at its size in points, on
// white; none for an invalid picture, one too large, or one the server
// refuses or does not finish within its time limit.
std::optional<PreparedBitmap> getBitMapFrom(const RotImage& picture, std::string* error = nullptr);

// The drawing of the picture's EPS at its size in points, as the panel's
// image window shows it; kept for the last picture asked, so the window and
// the trace render it once. A null image when it cannot be drawn.
QImage renderedDrawing(const RotImage& picture);

} // namespace moldra
