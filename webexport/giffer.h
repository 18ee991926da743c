// Giffer: pictures and TIFF files written as GIF files, in this process with
// giflib (platform/gif_writer.h). With alpha, the pixels the picture leaves
// transparent become the GIF's transparent entry (coloured #800080); a
// picture's own #800080 pixels stay purple. The file is written whole
// through a temporary file beside it and renamed into place.
#pragma once

#include <QImage>
#include <QString>

namespace moldra {

class Giffer {
public:
    // `new`: the one shared writer.
    static Giffer& shared();

    // A flag kept for callers; conversions are told about transparency by
    // their argument.
    bool wantsAlpha() const { return wantsAlpha_; }
    void setWantsAlpha(bool flag) { wantsAlpha_ = flag; }

    // The size of the last picture converted, in points (one pixel a point);
    // 0 x 0 from the start of every conversion.
    float width() const { return width_; }
    float height() const { return height_; }

    // The picture to a GIF file. The size goes through the pointers (when
    // both are given) once the file is written; false (lastError tells why)
    // for an empty picture or a failed write, which leaves any old file.
    bool convertImageToGifFileWidthHeightWithAlpha(const QImage& picture, const QString& gifPath, float* width,
        float* height, bool alpha);
    // The same for a TIFF file; false when it cannot be read.
    bool convertTiffToGifFileWidthHeightWithAlpha(const QString& tiffPath, const QString& gifPath, float* width,
        float* height, bool alpha);

    static const QString& lastError();

private:
    bool wantsAlpha_ = false;
    float width_ = 0;
    float height_ = 0;
};

} // namespace moldra
