/*
 * Encodes a picture as GIF data in memory and then writes it to disk; a TIFF file is first read
 * into a picture and then takes the same path. The size is kept in the writer object, the error
 * text in one string for the whole program.
 */
#include "webexport/giffer.h"

#include "platform/files.h"
#include "platform/gif_writer.h"
#include "platform/image_rep.h"

namespace moldra {

namespace {

QString lastGifWriteError;

} // namespace

Giffer& Giffer::shared()
{
    static Giffer writer;
    return writer;
}

bool Giffer::convertImageToGifFileWidthHeightWithAlpha(const QImage& picture, const QString& gifPath, float* width,
    float* height, bool alpha)
{
    width_ = 0;
    height_ = 0;
    QString why;
    const QByteArray data = writeGIFData(sampleBitmapOf(picture), alpha, &why);
    if (data.isNull() || !writeFileAtomically(gifPath, data, &why)) {
        lastGifWriteError = why;
        return false;
    }
    lastGifWriteError.clear();
    width_ = float(picture.width());
    height_ = float(picture.height());
    // With only one pointer given, neither is written.
    if (width && height) {
        *width = width_;
        *height = height_;
    }
    return true;
}

bool Giffer::convertTiffToGifFileWidthHeightWithAlpha(const QString& tiffPath, const QString& gifPath, float* width,
    float* height, bool alpha)
{
    QString why;
    const QImage picture = readBitmapFile(tiffPath, &why);
    if (picture.isNull()) {
        // Reset here too, because a failed read returns before the picture conversion that would
        // do it.
        width_ = 0;
        height_ = 0;
        lastGifWriteError = why;
        return false;
    }
    return convertImageToGifFileWidthHeightWithAlpha(picture, gifPath, width, height, alpha);
}

const QString& Giffer::lastError()
{
    return lastGifWriteError;
}

} // namespace moldra
