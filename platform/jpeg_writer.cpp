// Errors of the library jump back to the one step that called it, which
// holds nothing that needs destroying; the compressor and its memory
// destination are released there.
#include "platform/jpeg_writer.h"

#include "platform/jpeg_errors.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace moldra {

namespace {

struct Encoder {
    // The memory destination allocates with malloc when it starts from a null buffer and zero
    // size, which is why the caller releases it with std::free.
    jpeg_compress_struct info {};
    JPEGErrorManager error {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Everything that may call errorExit, with the jump point set here.
bool compress(Encoder& e, const SampleBitmap& bitmap, int quality, std::vector<std::uint8_t>& row)
{
    // The encoder and the row belong to the caller, so the jump back here skips no destructor and
    // the kept message is still there to read.
    if (setjmp(e.error.jump))
        return false;
    jpeg_create_compress(&e.info);
    jpeg_mem_dest(&e.info, &e.buffer, &e.size);
    const int components = bitmap.colorSamples();
    e.info.image_width = JDIMENSION(bitmap.width);
    e.info.image_height = JDIMENSION(bitmap.height);
    e.info.input_components = components;
    // Components and colour space must be set before jpeg_set_defaults, which chooses the file's
    // own colour space from them.
    e.info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, FALSE);
    jpeg_start_compress(&e.info, TRUE);
    // One row buffer serves the whole picture: each turn overwrites it and hands the library a
    // single scanline.
    JSAMPROW rows[1] = { row.data() };
    for (int y = 0; y < bitmap.height; ++y) {
        readSampleRow(bitmap, y, components, row.data());
        jpeg_write_scanlines(&e.info, rows, 1);
    }
    jpeg_finish_compress(&e.info);
    return true;
}

} // namespace

QByteArray writeJPEGData(const SampleBitmap& bitmap, int quality, QString* error)
{
    if (!bitmap.isUsable()) {
        if (error)
            *error = QStringLiteral("The picture has no pixels to write.");
        return QByteArray();
    }
    if (bitmap.width > JPEG_MAX_DIMENSION || bitmap.height > JPEG_MAX_DIMENSION) {
        if (error)
            *error = QStringLiteral("A JPEG may have at most %1 pixels in each direction.").arg(JPEG_MAX_DIMENSION);
        return QByteArray();
    }
    Encoder e;
    // jpeg_std_error fills in every handler, so the two replacements must come after it. The
    // returned pointer is to the first member of JPEGErrorManager, which lets jpegErrorExit cast
    // info->err back to the whole.
    e.info.err = jpeg_std_error(&e.error.library);
    e.error.library.error_exit = jpegErrorExit;
    e.error.library.output_message = jpegOutputNothing;
    // Sized for colour samples alone: 640 pixels of three samples need 1920 bytes.
    std::vector<std::uint8_t> row(size_t(bitmap.width) * size_t(bitmap.colorSamples()));
    const bool done = compress(e, bitmap, std::clamp(quality, 1, 100), row);
    QByteArray data;
    // QByteArray copies the bytes, so this must come before the buffer is freed.
    if (done)
        data = QByteArray(reinterpret_cast<const char*>(e.buffer), qsizetype(e.size));
    else if (error)
        *error = QString::fromLocal8Bit(e.error.message);
    jpeg_destroy_compress(&e.info);
    std::free(e.buffer);
    return data;
}

} // namespace moldra
