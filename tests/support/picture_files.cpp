/*
 * Builds small picture files as bytes for tests to feed to readers. The TIFF builders write
 * through a temporary file, set the tags first, then pass a row-filling function to one shared
 * writer that closes and reads back the file. The JPEG and GIF builders encode straight into
 * memory, and the EPS is assembled as text. TIFF and JPEG pictures of the pattern take their
 * pixels from the same colour function that a test can call for the expected value.
 */
#include "support/picture_files.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>

namespace moldra::test {

// Integer scaling that reaches exactly 0 and 255 at the outer pixels: at width 5, x = 1 gives 255
// / 4 = 63 and x = 4 gives 255. A side of one pixel would divide by zero, so it gives 0. With
// alpha, an odd width puts the middle column in the right half: columns 2 to 4 of 5 get 128.
QColor patternColor(int x, int y, int width, int height, bool withAlpha)
{
    const int r = width > 1 ? x * 255 / (width - 1) : 0;
    const int g = height > 1 ? y * 255 / (height - 1) : 0;
    const int a = withAlpha && x >= width / 2 ? 128 : 255;
    return QColor(r, g, 64, a);
}

namespace {

// Writes the rows `rowAt(y)` gives into the open TIFF, closes it and
// answers the file's bytes; none when a row cannot be written.
QByteArray writtenTIFF(TIFF* tiff, const QString& fileName, int height, const std::function<void*(int)>& rowAt)
{
    // The handle is closed on both ways out, so a caller must not use it after this call.
    for (int y = 0; y < height; ++y) {
        if (TIFFWriteScanline(tiff, rowAt(y), uint32_t(y), 0) < 0) {
            TIFFClose(tiff);
            return {};
        }
    }
    // Closing writes out the last strip and the directory, so the file can be read back only after
    // it.
    TIFFClose(tiff);
    QFile written(fileName);
    written.open(QIODevice::ReadOnly);
    return written.readAll();
}

} // namespace

QByteArray tiffPicture(TIFFKind kind, int width, int height, int compression, float dpi)
{
    // Reserves a unique name and removes the file on return; by then its bytes have been read into
    // the result.
    QTemporaryFile file;
    if (!file.open())
        return {};
    const QByteArray path = file.fileName().toLocal8Bit();
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    if (!tiff)
        return {};
    const bool sixteen = kind == TIFFKind::RGB16 || kind == TIFFKind::RGBA16 || kind == TIFFKind::Gray16;
    const bool alpha = kind == TIFFKind::RGBA8 || kind == TIFFKind::RGBA16;
    const bool gray = kind == TIFFKind::Gray8 || kind == TIFFKind::Gray16;
    const bool cmyk = kind == TIFFKind::CMYK8;
    const int samples = gray ? 1 : cmyk ? 4 : alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(sixteen ? 16 : 8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(compression));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
        gray ? PHOTOMETRIC_MINISBLACK : cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
    if (cmyk)
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    if (alpha) {
        // Unassociated alpha means the colours are not multiplied by it, which fits the pattern's
        // plain red and green in the half transparent half.
        const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (dpi > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, dpi);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, dpi);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // Eight rows to a strip makes taller pictures span several: 20 rows give strips of 8, 8 and 4.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
    std::vector<uint16_t> row16(std::size_t(width) * samples);
    std::vector<uint8_t> row8(std::size_t(width) * samples);
    return writtenTIFF(tiff, file.fileName(), height, [&](int y) -> void* {
        for (int x = 0; x < width; ++x) {
            const QColor c = patternColor(x, y, width, height, alpha);
            int values[4] = { c.red(), c.green(), c.blue(), c.alpha() };
            // Grey carries the red ramp alone, so all rows of a grey picture are alike.
            if (gray)
                values[0] = c.red();
            if (cmyk) {
                // Pure inks, no black: the colour is (255 - c, 255 - m, 255 - y).
                values[0] = 255 - c.red();
                values[1] = 255 - c.green();
                values[2] = 255 - c.blue();
                values[3] = 0;
            }
            for (int s = 0; s < samples; ++s) {
                row8[std::size_t(x) * samples + s] = uint8_t(values[s]);
                // 257 is 65535 / 255, so the 8-bit range stretches exactly over 16 bits: 128
                // becomes 32896 and 255 becomes 65535.
                row16[std::size_t(x) * samples + s] = uint16_t(values[s] * 257);
            }
        }
        return sixteen ? static_cast<void*>(row16.data()) : static_cast<void*>(row8.data());
    });
}

QByteArray singleStripGreyRamp(int width, int height, bool sixteenBits)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    const QByteArray path = file.fileName().toLocal8Bit();
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(sixteenBits ? 16 : 8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    // Associated alpha means colours already multiplied by it; as each pixel is opaque, the greys
    // are the same either way.
    const uint16_t extra[] = { EXTRASAMPLE_ASSOCALPHA };
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    // As many rows to the strip as the picture has, which is what makes it a single strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
    // The deflate level belongs to the codec, so it can be set only once the compression is
    // chosen; 1 is the fastest.
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    const int most = sixteenBits ? 65535 : 255;
    std::vector<uint16_t> row16(std::size_t(width) * 4);
    std::vector<uint8_t> row8(std::size_t(width) * 4);
    return writtenTIFF(tiff, file.fileName(), height, [&](int y) -> void* {
        // The product is taken in 64 bits because at 16 bits a sample it passes the int range from
        // row 32769 on. With 5 rows, row 1 gives 65535 / 4 = 16383, or 63 at 8 bits.
        const int grey = height > 1 ? int(qint64(y) * most / (height - 1)) : 0;
        for (std::size_t x = 0; x < row8.size(); x += 4) {
            row16[x] = row16[x + 1] = row16[x + 2] = uint16_t(grey);
            row8[x] = row8[x + 1] = row8[x + 2] = uint8_t(grey);
            row16[x + 3] = 65535;
            row8[x + 3] = 255;
        }
        return sixteenBits ? static_cast<void*>(row16.data()) : static_cast<void*>(row8.data());
    });
}

QByteArray jpegPicture(JPEGKind kind, int width, int height, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard handler ends the process on a fatal error, so no failure comes back to the
    // caller. It must be in place before the compressor is created.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself and leaves it to the caller
    // to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    const bool gray = kind == JPEGKind::Gray;
    const bool cmyk = kind == JPEGKind::CMYK;
    info.input_components = gray ? 1 : cmyk ? 4 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space set above, and they would overwrite the
    // quality and progression chosen below.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (kind == JPEGKind::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * std::size_t(info.input_components));
    // The library advances next_scanline with each row written, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const QColor c = patternColor(x, y, width, height, false);
            unsigned char* p = row.data() + std::size_t(x) * std::size_t(info.input_components);
            if (gray) {
                p[0] = uint8_t(c.red());
            } else if (cmyk) {
                // Stored inverted, as the programs that write CMYK JPEG
                // files with an Adobe marker store it.
                p[0] = uint8_t(c.red());
                p[1] = uint8_t(c.green());
                p[2] = uint8_t(c.blue());
                p[3] = 255;
            } else {
                p[0] = uint8_t(c.red());
                p[1] = uint8_t(c.green());
                p[2] = uint8_t(c.blue());
            }
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the bytes, so the library's buffer can be freed next.
    QByteArray data(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return data;
}

namespace {

// giflib's output function: UserData is the array given to EGifOpen, and returning the full length
// reports success.
int appendToArray(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

} // namespace

QByteArray gifPicture(int width, int height, bool transparent, bool interlaced)
{
    QByteArray data;
    int error = 0;
    GifFileType* gif = EGifOpen(&data, appendToArray, &error);
    if (!gif)
        return {};
    GifColorType colours[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } };
    // giflib copies this map into the screen description, so it is still freed here at the end.
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Chosen before the screen description, which writes the header; the transparency block needs
    // the 89a version.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    if (transparent) {
        GraphicsControlBlock control {};
        control.TransparentColor = 3;
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        GifByteType block[4];
        const size_t length = EGifGCBToExtension(&control, block);
        // A graphics control block applies to the image that follows, so it goes out before the
        // image description.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    const auto indexAt = [&](int x, int y) {
        // Right half adds 1, lower half adds 2, matching the palette order: in a 4 x 4 picture (3,
        // 1) is 1, green, and (1, 3) is 2, blue.
        return GifPixelType((x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0));
    };
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    std::vector<int> order;
    // giflib only marks the image as interlaced and stores lines as they come, so they must be
    // handed over in pass order. For 10 rows that is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    if (interlaced) {
        const int starts[4] = { 0, 4, 2, 1 }, steps[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < height; y += steps[pass])
                order.push_back(y);
    } else {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
    }
    for (int y : order) {
        for (int x = 0; x < width; ++x)
            line[std::size_t(x)] = indexAt(x, y);
        EGifPutLine(gif, line.data(), width);
    }
    // Closing writes the trailer into the array, so the data is complete only after it.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return data;
}

// The box holds corners while rectfill takes a size: side 30 gives the box 10 20 40 50 and the
// square 10 20 30 30. The colour goes in as PostScript text, so it must be three numbers from 0 to
// 1.
QByteArray epsPicture(int side, const char* rgb)
{
    return QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 ") + QByteArray::number(10 + side) + ' '
        + QByteArray::number(20 + side) + "\n%%EndComments\n" + rgb + " setrgbcolor 10 20 "
        + QByteArray::number(side) + ' ' + QByteArray::number(side) + " rectfill\nshowpage\n%%EOF\n";
}

// Replaces what the file held; a short write or an error (-1) fails the size comparison.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace moldra::test
