/*
 * Turns a picture into TIFF bytes in memory by giving libtiff callbacks that treat a QBuffer as
 * its file. tiffRepresentation picks the sample layout from the depth code, sets the tags, then
 * hands over one row at a time, with packRow narrowing the samples when they have fewer than 8
 * bits. The tags have to be set before the first row, and the bytes are complete only once the
 * TIFF is closed.
 */
#include "platform/tiff_writer.h"

#include <QBuffer>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace moldra {

namespace {

// libtiff's client I/O over a QBuffer.
tsize_t readProc(thandle_t handle, tdata_t data, tsize_t size)
{
    return tsize_t(static_cast<QBuffer*>(handle)->read(static_cast<char*>(data), size));
}

tsize_t writeProc(thandle_t handle, tdata_t data, tsize_t size)
{
    return tsize_t(static_cast<QBuffer*>(handle)->write(static_cast<const char*>(data), size));
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* buffer = static_cast<QBuffer*>(handle);
    qint64 target = qint64(offset);
    if (whence == SEEK_CUR)
        target += buffer->pos();
    else if (whence == SEEK_END)
        target += buffer->size();
    if (target < 0)
        return toff_t(-1);
    // Seeking past the end grows the data, as a file would.
    if (target > buffer->size())
        buffer->buffer().resize(target);
    buffer->seek(target);
    return toff_t(target);
}

// The QBuffer belongs to tiffRepresentation, which reads its data after TIFFClose, so nothing is
// closed here.
int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return toff_t(static_cast<QBuffer*>(handle)->size()); }

// 0 says that the data cannot be mapped, so libtiff keeps to the read and seek callbacks.
int mapProc(thandle_t, tdata_t*, toff_t*) { return 0; }

void unmapProc(thandle_t, tdata_t, toff_t) { }

struct Layout {
    bool gray;
    // Bits of each sample, alpha included: 516 with alpha gives 4 samples of 4 bits, 16 bits a
    // pixel.
    int bitsPerSample;
};

Layout layoutForDepth(int depth)
{
    switch (depth) {
    case 258:
        return { true, 2 };
    case 264:
        return { true, 8 };
    case 516:
        return { false, 4 };
    default:
        return { false, 8 };
    }
}

int compressionFor(int code)
{
    switch (code) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_PACKBITS:
        return code;
    case 32946: // the old code of Deflate
        return COMPRESSION_ADOBE_DEFLATE;
    default:
        return COMPRESSION_LZW;
    }
}

// Packs samples of `bits` bits (1 to 7), most significant first.
void packRow(const std::vector<std::uint8_t>& samples, int bits, std::vector<std::uint8_t>& out)
{
    // Rounded up to whole bytes, so each row starts on a byte: 3 samples of 4 bits are 12 bits,
    // (12 + 7) / 8 = 2 bytes. The zero fill matters, as the loop below only sets bits.
    out.assign((samples.size() * std::size_t(bits) + 7) / 8, 0);
    std::size_t bit = 0;
    const int shift = 8 - bits;
    for (std::uint8_t sample : samples) {
        // Keeps the top bits and drops the rest: at 2 bits, samples 200 and 100 become 3 and 1,
        // packed as 1101 0000.
        const unsigned value = unsigned(sample) >> shift;
        for (int b = bits - 1; b >= 0; --b, ++bit)
            if (value & (1u << b))
                out[bit / 8] |= std::uint8_t(0x80u >> (bit % 8));
    }
}

} // namespace

QByteArray tiffRepresentation(const QImage& image, const TIFFSettings& settings, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (image.isNull())
        return fail(QStringLiteral("There is no picture to write."));

    const Layout layout = layoutForDepth(settings.depth);
    const int colourSamples = layout.gray ? 1 : 3;
    const int samples = colourSamples + (settings.alpha ? 1 : 0);
    // Gives four bytes a pixel in the order R, G, B, A, whatever the source format; the row loop
    // relies on it. Without an alpha sample, transparent parts come out on black.
    const QImage picture = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TIFF* tiff = TIFFClientOpen("picture", "w", &buffer, readProc, writeProc, seekProc, closeProc, sizeProc,
        mapProc, unmapProc);
    if (!tiff)
        return fail(QStringLiteral("The TIFF writer could not start."));

    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(layout.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, std::uint16_t(compressionFor(settings.compression)));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0f);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0f);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (settings.alpha) {
        const std::uint16_t extra[] = { EXTRASAMPLE_ASSOCALPHA };
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), extra);
    }
    // The default is worked out from the scanline size, so width, bits and samples must be set by
    // now.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    const int width = picture.width(), height = picture.height();
    std::vector<std::uint8_t> row(std::size_t(width) * std::size_t(samples));
    std::vector<std::uint8_t> packed;
    for (int y = 0; y < height; ++y) {
        const uchar* p = picture.constScanLine(y);
        std::uint8_t* out = row.data();
        for (int x = 0; x < width; ++x, p += 4) {
            if (layout.gray) {
                // Luminance of the premultiplied colour: on black where the
                // picture is transparent, as associated alpha reads.
                *out++ = std::uint8_t((p[0] * 30 + p[1] * 59 + p[2] * 11 + 50) / 100);
            } else {
                *out++ = p[0];
                *out++ = p[1];
                *out++ = p[2];
            }
            if (settings.alpha)
                *out++ = p[3];
        }
        // 8-bit samples go out as they are. libtiff may change the buffer it is given, which is
        // harmless, as row and packed are refilled for each line.
        std::uint8_t* line = row.data();
        if (layout.bitsPerSample != 8) {
            packRow(row, layout.bitsPerSample, packed);
            line = packed.data();
        }
        if (TIFFWriteScanline(tiff, line, std::uint32_t(y), 0) < 0) {
            TIFFClose(tiff);
            return fail(QStringLiteral("The TIFF writer failed."));
        }
    }
    // Closing writes out the last strip and the directory, so the buffer is read after it.
    TIFFClose(tiff);
    return buffer.data();
}

} // namespace moldra
