// Jpegger: pictures, TIFF files and lists of graphics written as JPEG files,
// and JPEG or GIF files read into pictures (with the gamma of the page's
// import; GIF files are decoded straight to RGBA in memory, no pass through
// a JPEG file, so they keep their colours and transparency).
//
// Pictures reach the writer in memory: no scratch TIFF. A JPEG file is
// written whole through a temporary file beside it and renamed into place,
// so a failed compression leaves no partial file and an old file as it was.
#pragma once

#include "graphics/graphics_list.h"

#include "platform/sample_bitmap.h"

#include <QImage>
#include <QString>

#include <memory>

namespace moldra {

class Color;
class GraphicView;
class RotImage;

class Jpegger {
public:
    // `new`: the one shared writer.
    static Jpegger& shared();

    // The size of the last picture converted, in points (one pixel a point).
    float width() const { return width_; }
    float height() const { return height_; }

    // A TIFF file to a JPEG file: false when the TIFF cannot be read, else
    // convertImage's answer.
    bool convertTiffToJPEGFileWidthHeightWithAlphaCompressionFactor(const QString& tiffPath, const QString& jpegPath,
        float* width, float* height, bool alpha, int quality);
    // Stores the picture's size (here and through the pointers) and writes
    // it at the quality. The alpha flag is not used: JPEG keeps no alpha.
    bool convertImageToJPEGFileWidthHeightWithAlphaCompressionFactor(const QImage& picture, const QString& jpegPath,
        float* width, float* height, bool alpha, int quality);
    // The graphics drawn by the page at one pixel a point, on `background`
    // (the page's own colour when none), written at the quality asked. The
    // application is told a JPEG is being made for the span of the call.
    bool writeListForViewToJPEGFileWidthHeightWithAlphaCompressionFactor(const GraphicList& list, GraphicView* view,
        const QString& jpegPath, float* width, float* height, bool alpha, int quality,
        const Color* background = nullptr);

    // The picture's last bitmap representation; a rendering through the page
    // (getBitmap) when it has none.
    static QImage bitmapRep(const std::shared_ptr<RotImage>& picture, GraphicView* view);
    // The picture drawn by the page at its natural size; null when it cannot
    // be drawn.
    static QImage getBitmap(const std::shared_ptr<RotImage>& picture, GraphicView* view);
    // `saveJPEG:qFactor:` of a picture: setJpgFactor, then writeJpgImage.
    static bool saveJPEGQFactor(const QImage& picture, const QString& path, int quality);
    // The quality of the next compression.
    static void setJpgFactor(int quality);
    // Compresses the bitmap and writes the file atomically.
    static bool writeJpgImage(const SampleBitmap& bitmap, const QString& path);
    // Why the last write failed.
    static const QString& lastError();

    // `convertJPEGFileToNSImage:gammaFactor:`: a GIF file by its extension
    // ("gif" or "GIF"), any other as JPEG; none when it cannot be read.
    static std::shared_ptr<RotImage> convertJPEGFileToNSImageGammaFactor(const QString& path, float gamma,
        QString* error = nullptr);

private:
    float width_ = 0;
    float height_ = 0;
};

// A picture flattened onto an opaque colour (alpha composited away).
QImage pictureOnBackground(const QImage& picture, const QColor& background);
// For a GIF, whose pixels are either clear or opaque: the picture's partly
// clear pixels laid on the colour it will be shown on, its wholly clear
// ones left clear.
QImage pictureMattedOnBackground(const QImage& picture, const QColor& background);

} // namespace moldra
