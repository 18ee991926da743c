// TIFF pictures, read with libtiff from memory: the first image of the
// file, through libtiff's RGBA reader (8 and 16 bits a sample, RGB, CMYK
// inks, grey, palettes, with or without alpha).
#include "platform/image_rep.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace moldra {

namespace {

struct MemoryFile {
    const QByteArray* data = nullptr;
    toff_t position = 0;
    QString message;
};

tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t left = file->position < toff_t(file->data->size()) ? toff_t(file->data->size()) - file->position : 0;
    const tmsize_t n = tmsize_t(std::min<toff_t>(left, toff_t(size)));
    if (n > 0)
        std::memcpy(buffer, file->data->constData() + file->position, std::size_t(n));
    file->position += toff_t(n);
    return n;
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = toff_t(file->data->size());
    // Positions past the end read nothing; wrapping round is refused.
    if (offset > std::numeric_limits<toff_t>::max() - base)
        return toff_t(-1);
    file->position = base + offset;
    return file->position;
}

int closeNothing(thandle_t)
{
    return 0;
}

toff_t sizeOfMemory(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile*>(handle)->data->size());
}

int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) { }

int keepError(TIFF*, void* handle, const char*, const char* format, va_list arguments)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (file && file->message.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        file->message = QString::fromLocal8Bit(text);
    }
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

QString colorSpaceOf(int photometric, int colourSamples)
{
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK: return QStringLiteral("Gray");
    case PHOTOMETRIC_SEPARATED: return colourSamples == 4 ? QStringLiteral("CMYK") : QStringLiteral("Separated");
    default: return QStringLiteral("RGB");
    }
}

// The compression code the image inspectors name, from libtiff's: the two
// JPEG schemes stand the other way round there, and the run-length CCITT
// schemes are faxes too. Codes both agree on pass through.
int inspectorCompressionCode(uint16_t libtiffCode)
{
    switch (libtiffCode) {
    case COMPRESSION_OJPEG: return 32865;
    case COMPRESSION_JPEG: return 6;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW: return 3;
    default: return libtiffCode;
    }
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

std::shared_ptr<BitmapImageRep> readTIFFData(const QByteArray& data, QString* error)
{
    MemoryFile file;
    file.data = &data;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, &file);
    // libtiff itself allocates no more than a picture of the largest size.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImagePixels) * 4);
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &file, readMemory, writeNothing, seekMemory, closeNothing,
        sizeOfMemory, mapNothing, unmapNothing, options);
    TIFFOpenOptionsFree(options);
    const auto fail = [&](const QString& why) -> std::shared_ptr<BitmapImageRep> {
        setError(error, file.message.isEmpty() ? why : why + QStringLiteral(" (") + file.message + QLatin1Char(')'));
        if (tiff)
            TIFFClose(tiff);
        return nullptr;
    };
    if (!tiff)
        return fail(QStringLiteral("The TIFF file is damaged."));

    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 1, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    if (width == 0 || height == 0)
        return fail(QStringLiteral("The TIFF picture has no pixels."));
    if (width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide)
        || qint64(width) * qint64(height) > kMaxImagePixels)
        return fail(QStringLiteral("The TIFF picture is too large (%1 x %2 pixels).").arg(width).arg(height));

    char message[1024] = "";
    if (!TIFFRGBAImageOK(tiff, message))
        return fail(QStringLiteral("Moldra cannot read this kind of TIFF picture: %1").arg(QString::fromLocal8Bit(message)));
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tiff, 0, message))
        return fail(QStringLiteral("The TIFF picture cannot be read: %1").arg(QString::fromLocal8Bit(message)));
    reader.req_orientation = ORIENTATION_TOPLEFT;
    const bool hasAlpha = reader.alpha != 0;
    // libtiff delivers premultiplied RGBA bytes, which QImage takes as they
    // are.
    QImage raw(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (raw.isNull()) {
        TIFFRGBAImageEnd(&reader);
        return fail(QStringLiteral("There is not enough memory for the TIFF picture."));
    }
    // Rows of the picture lie one after another in the image: QImage's rows
    // of this format have no padding.
    const bool ok = raw.bytesPerLine() == qsizetype(width) * 4
        && TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(raw.bits()), width, height);
    TIFFRGBAImageEnd(&reader);
    if (!ok)
        return fail(QStringLiteral("The TIFF picture's data is damaged."));

    // The picture's size in points, from its resolution when it states a
    // sensible one.
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    const float toInch = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
    const auto points = [&](uint32_t pixels, float resolution) {
        const float dpi = resolution * toInch;
        if (unit == RESUNIT_NONE || !(dpi >= 9) || !(dpi <= 10000))
            return float(pixels);
        return float(pixels) * 72.0f / dpi;
    };

    BitmapLayout layout;
    layout.pixelsWide = int(width);
    layout.pixelsHigh = int(height);
    layout.bitsPerSample = bitsPerSample;
    layout.samplesPerPixel = samples;
    layout.hasAlpha = hasAlpha;
    layout.planar = planar == PLANARCONFIG_SEPARATE && samples > 1;
    layout.colorSpace = colorSpaceOf(photometric, samples - (hasAlpha ? 1 : 0));
    layout.compression = inspectorCompressionCode(compression);
    TIFFClose(tiff);

    QImage pixels = raw.convertToFormat(hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return std::make_shared<BitmapImageRep>(ImageFormat::TIFF, data, Size(points(width, xres), points(height, yres)),
        1.0f, std::move(pixels), std::move(layout));
}

} // namespace moldra
