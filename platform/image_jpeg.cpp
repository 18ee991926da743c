// JPEG pictures, read with libjpeg from memory: grey, RGB (YCbCr), CMYK
// and YCCK, baseline or progressive. Errors of the library jump back to the
// step that called it; those steps hold nothing that needs destroying.
#include "platform/image_rep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace moldra {

namespace {

struct ErrorManager {
    jpeg_error_mgr library;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // The data ended before the picture did.
    bool cutShort;
};

void errorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings of corrupt data that can still be shown are not reported; data
// that ends early is noted, and the picture refused.
void emitNothing(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(info->err)->cutShort = true;
}
void outputNothing(j_common_ptr) { }

struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager error;
};

bool readHeader(Decoder& d, const QByteArray& data)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d.info, TRUE);
    return true;
}

bool start(Decoder& d, J_COLOR_SPACE out)
{
    if (setjmp(d.error.jump))
        return false;
    d.info.out_color_space = out;
    jpeg_start_decompress(&d.info);
    return true;
}

// Reads every row into `rows` (one pointer a row).
bool readRows(Decoder& d, unsigned char** rows, unsigned height)
{
    if (setjmp(d.error.jump))
        return false;
    while (d.info.output_scanline < height) {
        JSAMPROW row = rows[d.info.output_scanline];
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

// The quality the file's luminance table stands for, from the library's
// standard table (0 when the file has none).
float estimatedQuality(const jpeg_decompress_struct& info)
{
    static const unsigned standard[64] = { 16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13,
        16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81,
        104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99 };
    const JQUANT_TBL* table = info.quant_tbl_ptrs[0];
    if (!table)
        return 0;
    double sum = 0, reference = 0;
    for (int i = 0; i < 64; ++i) {
        sum += table->quantval[i];
        reference += standard[i];
    }
    const double scale = sum * 100.0 / reference;
    const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
    return float(std::clamp(std::round(quality), 1.0, 100.0));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

std::shared_ptr<BitmapImageRep> readJPEGData(const QByteArray& data, float gamma, QString* error)
{
    Decoder d;
    std::memset(&d, 0, sizeof d);
    d.info.err = jpeg_std_error(&d.error.library);
    d.error.library.error_exit = errorExit;
    d.error.library.emit_message = emitNothing;
    d.error.library.output_message = outputNothing;
    jpeg_create_decompress(&d.info);
    const auto fail = [&](const QString& why) -> std::shared_ptr<BitmapImageRep> {
        const QString detail = QString::fromLocal8Bit(d.error.message);
        setError(error, detail.isEmpty() ? why : why + QStringLiteral(" (") + detail + QLatin1Char(')'));
        jpeg_destroy_decompress(&d.info);
        return nullptr;
    };
    if (!readHeader(d, data))
        return fail(QStringLiteral("The JPEG file is damaged."));
    const unsigned width = d.info.image_width, height = d.info.image_height;
    if (width == 0 || height == 0)
        return fail(QStringLiteral("The JPEG picture has no pixels."));
    if (width > unsigned(kMaxImageSide) || height > unsigned(kMaxImageSide)
        || qint64(width) * qint64(height) > kMaxImagePixels)
        return fail(QStringLiteral("The JPEG picture is too large (%1 x %2 pixels).").arg(width).arg(height));

    BitmapLayout layout;
    layout.pixelsWide = int(width);
    layout.pixelsHigh = int(height);
    layout.compression = 6;
    layout.compressionFactor = estimatedQuality(d.info);
    J_COLOR_SPACE out = JCS_EXT_BGRA;
    if (d.info.jpeg_color_space == JCS_GRAYSCALE) {
        out = JCS_GRAYSCALE;
        layout.samplesPerPixel = 1;
        layout.colorSpace = QStringLiteral("Gray");
    } else if (d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK) {
        out = JCS_CMYK;
        layout.samplesPerPixel = 4;
        layout.colorSpace = QStringLiteral("CMYK");
    } else {
        layout.samplesPerPixel = 3;
        layout.colorSpace = QStringLiteral("RGB");
    }
    // Files written by some programs store CMYK inverted, which their
    // Adobe marker tells.
    const bool inverted = out == JCS_CMYK && d.info.saw_Adobe_marker;
    if (!start(d, out))
        return fail(QStringLiteral("The JPEG file is damaged."));

    QImage pixels(int(width), int(height), QImage::Format_RGB32);
    if (pixels.isNull())
        return fail(QStringLiteral("There is not enough memory for the JPEG picture."));
    // RGB lands in the picture's own rows; grey and CMYK go to rows of
    // their own and are turned into RGB afterwards.
    const int components = out == JCS_EXT_BGRA ? 4 : d.info.output_components;
    std::vector<unsigned char> own;
    std::vector<unsigned char*> rows(height);
    if (out == JCS_EXT_BGRA) {
        for (unsigned y = 0; y < height; ++y)
            rows[y] = pixels.scanLine(int(y));
    } else {
        own.resize(std::size_t(width) * height * std::size_t(components));
        for (unsigned y = 0; y < height; ++y)
            rows[y] = own.data() + std::size_t(y) * width * std::size_t(components);
    }
    if (!readRows(d, rows.data(), height) || d.error.cutShort)
        return fail(QStringLiteral("The JPEG picture's data is damaged."));
    jpeg_destroy_decompress(&d.info);

    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = gammaCorrected(i, gamma);
    // RGB at gamma 1 is ready as it is.
    for (unsigned y = 0; (out != JCS_EXT_BGRA || gamma != 1) && y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(int(y)));
        const unsigned char* source = rows[y];
        for (unsigned x = 0; x < width; ++x) {
            if (out == JCS_EXT_BGRA) {
                const QRgb p = line[x];
                line[x] = qRgb(table[qRed(p)], table[qGreen(p)], table[qBlue(p)]);
            } else if (out == JCS_GRAYSCALE) {
                const int g = table[source[x]];
                line[x] = qRgb(g, g, g);
            } else {
                const unsigned char* s = source + std::size_t(x) * 4;
                const auto ink = [&](int i) { return int(table[inverted ? 255 - s[i] : s[i]]); };
                const int k = 255 - ink(3);
                line[x] = qRgb((255 - ink(0)) * k / 255, (255 - ink(1)) * k / 255, (255 - ink(2)) * k / 255);
            }
        }
    }
    return std::make_shared<BitmapImageRep>(ImageFormat::JPEG, data, Size(float(width), float(height)), gamma,
        std::move(pixels), std::move(layout));
}

} // namespace moldra
