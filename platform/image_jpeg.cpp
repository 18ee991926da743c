// JPEG pictures, read with libjpeg from memory: grey, RGB (YCbCr), CMYK
// and YCCK, baseline or progressive. Errors of the library jump back to the
// step that called it; those steps hold nothing that needs destroying.
//
// Data that ends before the picture does (a photograph cut short in a
// download or a copy) keeps the rows its data holds: a picture of one scan
// stops decoding where nothing more can come, and the rows below show a
// plain grey; data that ends within the first band of rows is refused. A
// progressive picture has read all its data before the first row, and its
// earlier scans cover the whole picture: all of it is decoded.
#include "platform/image_rep.h"
#include "platform/error_out.h"
#include "platform/jpeg_errors.h"
#include "platform/logging.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/mman.h>

#include <jpeglib.h>
#include <jerror.h>

namespace moldra {

namespace {

struct ErrorManager : JPEGErrorManager {
    // The entropy-coded data stopped at a marker before the scan was
    // complete (the rest of the scan reads as zeros), and whether that
    // marker ends the picture: the data ran out.
    bool hitMarker;
    bool dataEnded;
};

// Warnings of corrupt data that can still be shown are not reported; data
// that stops early is noted.
void emitNothing(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        manager->dataEnded = true;
    } else if (code == JWRN_HIT_MARKER) {
        manager->hitMarker = true;
        constexpr int endOfImage = 0xD9;
        if (!info->is_decompressor || reinterpret_cast<j_decompress_ptr>(info)->unread_marker == endOfImage)
            manager->dataEnded = true;
    }
}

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

// Where the rows go: each row as libjpeg gives it is written into the
// picture's row `y` (grey and CMYK through a row of their own, RGB in place).
struct RowSink {
    QImage* pixels;
    J_COLOR_SPACE out;
    bool inverted; // CMYK stored inverted (the Adobe marker)
    const unsigned char* table; // the gamma table
    bool plain; // RGB at gamma 1: the rows are ready as they come
    unsigned char* scratch; // one row of grey or CMYK samples
};

void convertRow(const RowSink& sink, unsigned y, unsigned width)
{
    auto* line = reinterpret_cast<QRgb*>(sink.pixels->scanLine(int(y)));
    const unsigned char* table = sink.table;
    if (sink.out == JCS_EXT_BGRA) {
        for (unsigned x = 0; x < width; ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(table[qRed(p)], table[qGreen(p)], table[qBlue(p)]);
        }
    } else if (sink.out == JCS_GRAYSCALE) {
        for (unsigned x = 0; x < width; ++x) {
            const int g = table[sink.scratch[x]];
            line[x] = qRgb(g, g, g);
        }
    } else {
        const unsigned char flip = sink.inverted ? 255 : 0;
        for (unsigned x = 0; x < width; ++x) {
            const unsigned char* s = sink.scratch + std::size_t(x) * 4;
            const int k = 255 - table[s[3] ^ flip];
            line[x] = qRgb((255 - table[s[0] ^ flip]) * k / 255, (255 - table[s[1] ^ flip]) * k / 255,
                (255 - table[s[2] ^ flip]) * k / 255);
        }
    }
}

// The rows of the picture as decoded (scaled or not) that one band of the
// file's blocks gives.
unsigned outputBandRows(const Decoder& d)
{
    return unsigned(std::max(d.info.max_v_samp_factor, 1)) * unsigned(std::max(d.info.min_DCT_scaled_size, 1));
}

// Reads the rows into the sink, each converted as it comes. Answers the
// rows read (all of them, or fewer when the data of a picture of one scan
// stopped for good: the band of rows being decoded then and the next are
// kept, as they hold what was there), or -1 on an error; `stoppedAt` is the
// row being read when the data stopped (the height when it did not).
long readRows(Decoder& d, const RowSink& sink, unsigned* stoppedAt)
{
    if (setjmp(d.error.jump))
        return -1;
    const unsigned width = d.info.output_width, height = d.info.output_height;
    const bool oneScan = !jpeg_has_multiple_scans(&d.info);
    const unsigned band = outputBandRows(d);
    unsigned last = height;
    *stoppedAt = height;
    while (d.info.output_scanline < last) {
        const unsigned y = d.info.output_scanline;
        JSAMPROW row = sink.out == JCS_EXT_BGRA ? sink.pixels->scanLine(int(y)) : sink.scratch;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1)
            break;
        if (!sink.plain)
            convertRow(sink, y, width);
        // Nothing more can come once the data ended, or once it stopped at
        // a marker in a scan without restart markers to pick up from.
        if (oneScan && *stoppedAt == height && d.error.hitMarker
            && (d.error.dataEnded || d.info.restart_interval == 0)) {
            last = std::min(height, (y / band + 2) * band);
            *stoppedAt = y;
        }
    }
    if (last == height)
        jpeg_finish_decompress(&d.info);
    return long(d.info.output_scanline);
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

// The picture's pixels. A large picture gets memory of its own, in huge
// pages where the system gives them: writing the decoded rows into fresh
// memory otherwise costs a page fault every 4 KiB, more than the decoding
// itself on a busy machine.
struct MappedPixels {
    void* memory;
    std::size_t bytes;
};

void unmapPixels(void* info)
{
    auto* mapped = static_cast<MappedPixels*>(info);
    ::munmap(mapped->memory, mapped->bytes);
    delete mapped;
}

QImage newPixels(int width, int height)
{
    const qsizetype stride = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes < 4 * kHugePage)
        return QImage(width, height, QImage::Format_RGB32);
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return QImage(width, height, QImage::Format_RGB32);
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), width, height, stride, QImage::Format_RGB32, unmapPixels,
        new MappedPixels { memory, bytes });
}

} // namespace

namespace {

void createDecoder(Decoder& d)
{
    std::memset(&d, 0, sizeof d);
    d.info.err = jpeg_std_error(&d.error.library);
    d.error.library.error_exit = jpegErrorExit;
    d.error.library.emit_message = emitNothing;
    d.error.library.output_message = jpegOutputNothing;
    jpeg_create_decompress(&d.info);
}

// The reason, with the library's own message when it gave one.
QString failure(const Decoder& d, const QString& why)
{
    const QString detail = QString::fromLocal8Bit(d.error.message);
    return detail.isEmpty() ? why : why + QStringLiteral(" (") + detail + QLatin1Char(')');
}

// The header's checks and what it tells: the layout, and the colours the
// rows are asked in.
struct Header {
    BitmapLayout layout;
    J_COLOR_SPACE out = JCS_EXT_BGRA;
};

std::optional<Header> readLayout(Decoder& d, const QByteArray& data, QString* error)
{
    if (!readHeader(d, data)) {
        setError(error, failure(d, QStringLiteral("The JPEG file is damaged.")));
        return std::nullopt;
    }
    const unsigned width = d.info.image_width, height = d.info.image_height;
    if (width == 0 || height == 0) {
        setError(error, QStringLiteral("The JPEG picture has no pixels."));
        return std::nullopt;
    }
    if (width > unsigned(kMaxImageSide) || height > unsigned(kMaxImageSide)
        || qint64(width) * qint64(height) > kMaxImagePixels) {
        setError(error, QStringLiteral("The JPEG picture is too large (%1 x %2 pixels).").arg(width).arg(height));
        return std::nullopt;
    }
    Header header;
    BitmapLayout& layout = header.layout;
    layout.pixelsWide = int(width);
    layout.pixelsHigh = int(height);
    layout.compression = 6;
    layout.compressionFactor = estimatedQuality(d.info);
    if (d.info.jpeg_color_space == JCS_GRAYSCALE) {
        header.out = JCS_GRAYSCALE;
        layout.samplesPerPixel = 1;
        layout.colorSpace = QStringLiteral("Gray");
    } else if (d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK) {
        header.out = JCS_CMYK;
        layout.samplesPerPixel = 4;
        layout.colorSpace = QStringLiteral("CMYK");
    } else {
        layout.samplesPerPixel = 3;
        layout.colorSpace = QStringLiteral("RGB");
    }
    return header;
}

// The pixels, each side divided by `reduction`: libjpeg scales by up to an
// eighth as it decodes; a further reduction is made from that.
QImage decodeJPEGPixels(const QByteArray& data, float gamma, int reduction, QString* error)
{
    Decoder d;
    createDecoder(d);
    const auto fail = [&](const QString& why) -> QImage {
        setError(error, failure(d, why));
        jpeg_destroy_decompress(&d.info);
        return {};
    };
    const std::optional<Header> header = readLayout(d, data, error);
    if (!header) {
        jpeg_destroy_decompress(&d.info);
        return {};
    }
    const J_COLOR_SPACE out = header->out;
    reduction = std::max(reduction, 1);
    d.info.scale_num = 1;
    d.info.scale_denom = unsigned(std::min(reduction, 8));
    // Files written by some programs store CMYK inverted, which their
    // Adobe marker tells.
    const bool inverted = out == JCS_CMYK && d.info.saw_Adobe_marker;
    if (!start(d, out))
        return fail(QStringLiteral("The JPEG file is damaged."));

    const unsigned width = d.info.output_width, height = d.info.output_height;
    QImage pixels = newPixels(int(width), int(height));
    if (pixels.isNull())
        return fail(QStringLiteral("There is not enough memory for the JPEG picture."));
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = gammaCorrected(i, gamma);
    std::vector<unsigned char> scratch(out == JCS_EXT_BGRA ? 0 : std::size_t(width) * 4);
    const RowSink sink { &pixels, out, inverted, table, out == JCS_EXT_BGRA && gamma == 1, scratch.data() };
    unsigned stoppedAt = height;
    const long read = readRows(d, sink, &stoppedAt);
    if (read < 0)
        return fail(QStringLiteral("The JPEG picture's data is damaged."));
    // Nothing but a strip at the top is not worth keeping.
    if (stoppedAt < outputBandRows(d))
        return fail(QStringLiteral("The JPEG picture's data ends within its first rows."));
    if (unsigned(read) < height) {
        jpeg_abort_decompress(&d.info);
        // The rows the data never reached.
        QPainter painter(&pixels);
        painter.fillRect(QRect(0, int(read), int(width), int(height - unsigned(read))), QColor(128, 128, 128));
        qCWarning(lcGraphicFiles, "A JPEG picture's data ends early: %ld of its %u rows shown", read, height);
    }
    jpeg_destroy_decompress(&d.info);
    if (reduction <= 8)
        return pixels;
    const auto side = [reduction](int full) { return (full + reduction - 1) / reduction; };
    return pixels.scaled(side(header->layout.pixelsWide), side(header->layout.pixelsHigh), Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
}

} // namespace

std::shared_ptr<BitmapImageRep> readJPEGData(const QByteArray& data, float gamma, QString* error)
{
    BitmapLayout layout;
    {
        Decoder d;
        createDecoder(d);
        std::optional<Header> header = readLayout(d, data, error);
        jpeg_destroy_decompress(&d.info);
        if (!header)
            return nullptr;
        layout = std::move(header->layout);
    }
    const Size size(float(layout.pixelsWide), float(layout.pixelsHigh));
    const qint64 decoded = qint64(layout.pixelsWide) * layout.pixelsHigh * 4;
    if (decoded > kDecodedWhenReadBytes) {
        // A large picture is decoded when first asked for, within the
        // budget; its data is checked as it is read, decoded at an eighth
        // (of its memory, a 64th), so that damaged data is refused at once.
        if (decodeJPEGPixels(data, gamma, 8, error).isNull())
            return nullptr;
        return std::make_shared<BitmapImageRep>(ImageFormat::JPEG, data, size, gamma, std::move(layout),
            [gamma](const QByteArray& bytes, int reduction, QString* why) {
                return decodeJPEGPixels(bytes, gamma, reduction, why);
            });
    }
    QImage pixels = decodeJPEGPixels(data, gamma, 1, error);
    if (pixels.isNull())
        return nullptr;
    return std::make_shared<BitmapImageRep>(ImageFormat::JPEG, data, size, gamma, std::move(pixels), std::move(layout));
}

} // namespace moldra
