// TIFF pictures, read with libtiff from memory: the first image of the
// file, through libtiff's RGBA reader (8 and 16 bits a sample, RGB, CMYK
// inks, grey, palettes, with or without alpha).
#include "platform/image_rep.h"

#include "platform/error_out.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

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

} // namespace

namespace {

// libtiff opened on the bytes, closed when it goes.
class OpenTIFF {
public:
    explicit OpenTIFF(const QByteArray& data)
    {
        file_.data = &data;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, keepError, &file_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, &file_);
        // libtiff itself allocates no more than a picture of the largest size.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImagePixels) * 4);
        tiff_ = TIFFClientOpenExt("picture", "rm", &file_, readMemory, writeNothing, seekMemory, closeNothing,
            sizeOfMemory, mapNothing, unmapNothing, options);
        TIFFOpenOptionsFree(options);
    }
    ~OpenTIFF()
    {
        if (tiff_)
            TIFFClose(tiff_);
    }
    OpenTIFF(const OpenTIFF&) = delete;
    OpenTIFF& operator=(const OpenTIFF&) = delete;

    TIFF* tiff() const { return tiff_; }
    // The reason, with libtiff's own message when it gave one.
    QString failure(const QString& why) const
    {
        return file_.message.isEmpty() ? why : why + QStringLiteral(" (") + file_.message + QLatin1Char(')');
    }

private:
    MemoryFile file_;
    TIFF* tiff_ = nullptr;
};

// libtiff's RGBA word (red in the low byte) as Qt's (red in the third).
inline uint32_t qtWord(uint32_t v)
{
    return (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
}

// The rows of a band read at once when reducing: a strip's or a tile's
// rows, so that libtiff decodes each once, a multiple of the reduction,
// and no more than about this many bytes of RGBA words.
constexpr qint64 kMostBandBytes = qint64(64) << 20;

int bandRows(TIFF* tiff, uint32_t width, int reduction)
{
    uint32_t rows = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    const qint64 most = std::max<qint64>(reduction, kMostBandBytes / (qint64(width) * 4) / reduction * reduction);
    const qint64 wanted = (qint64(std::max<uint32_t>(rows, 1)) + reduction - 1) / reduction * reduction;
    return int(std::min(wanted, most));
}

// Whether a band's rows are read line by line. The RGBA reader decodes a
// strip from its start up to the last row asked for, so a strip holding
// more rows than a band (a picture stored as one strip, say) would be
// decoded again for every band, into a buffer as large as the rows read so
// far. Such a strip's lines are read once, in order, and turned into RGBA
// words by the reader's own conversion. Pictures the conversion needs whole
// blocks or another order for keep the RGBA reader.
bool readsLines(const TIFFRGBAImage& reader, TIFF* tiff, int band)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (TIFFIsTiled(tiff) || !reader.isContig || !reader.put.contig || reader.orientation != ORIENTATION_TOPLEFT
        || reader.photometric == PHOTOMETRIC_YCBCR || compression == COMPRESSION_JPEG
        || compression == COMPRESSION_OJPEG)
        return false;
    uint32_t rows = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    return rows > uint32_t(band);
}

// The file's rows from `top` on, one after another, as RGBA words.
bool readLines(TIFFRGBAImage& reader, TIFF* tiff, uint32_t top, uint32_t rows, std::vector<unsigned char>& line,
    uint32_t* raster)
{
    const tmsize_t scanline = TIFFScanlineSize(tiff);
    if (scanline <= 0)
        return false;
    line.resize(std::size_t(scanline));
    for (uint32_t r = 0; r < rows; ++r) {
        if (TIFFReadScanline(tiff, line.data(), top + r, 0) < 0)
            return false;
        reader.put.contig(&reader, raster + std::size_t(r) * reader.width, 0, top + r, reader.width, 1, 0, 0,
            line.data());
    }
    return true;
}

// The picture reduced as it is read, band by band: each output pixel is
// the average of the `reduction` x `reduction` pixels it stands for (fewer
// at the right and bottom edges), so the picture at full size never
// stands in memory.
bool readReduced(TIFFRGBAImage& reader, TIFF* tiff, int reduction, QImage& out)
{
    const uint32_t width = reader.width, height = reader.height;
    const int band = bandRows(tiff, width, reduction);
    // libtiff turns a picture stored bottom up within each band it reads:
    // the bands then come bottom first.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    const bool bottomUp = orientation == ORIENTATION_BOTLEFT || orientation == ORIENTATION_BOTRIGHT
        || orientation == ORIENTATION_LEFTBOT || orientation == ORIENTATION_RIGHTBOT;
    const bool byLines = readsLines(reader, tiff, band);
    std::vector<unsigned char> line;
    std::vector<uint32_t> raster(std::size_t(width) * std::size_t(band));
    std::vector<uint32_t> sums(std::size_t(out.width()) * 4);
    for (uint32_t top = 0; top < height; top += uint32_t(band)) {
        const uint32_t rows = std::min<uint32_t>(uint32_t(band), height - top);
        if (byLines) {
            if (!readLines(reader, tiff, top, rows, line, raster.data()))
                return false;
        } else {
            // The file's rows this band holds, and where they go in the
            // picture.
            reader.row_offset = int(bottomUp ? height - top - rows : top);
            if (!TIFFRGBAImageGet(&reader, raster.data(), width, rows))
                return false;
        }
        for (uint32_t first = 0; first < rows; first += uint32_t(reduction)) {
            const uint32_t count = std::min<uint32_t>(uint32_t(reduction), rows - first);
            std::fill(sums.begin(), sums.end(), 0);
            for (uint32_t r = first; r < first + count; ++r) {
                const uint32_t* word = raster.data() + std::size_t(r) * width;
                uint32_t* sum = sums.data();
                for (uint32_t x = 0; x < width; sum += 4) {
                    for (const uint32_t end = std::min(x + uint32_t(reduction), width); x < end; ++x) {
                        const uint32_t v = word[x];
                        sum[0] += v & 0xFFu;
                        sum[1] += (v >> 8) & 0xFFu;
                        sum[2] += (v >> 16) & 0xFFu;
                        sum[3] += v >> 24;
                    }
                }
            }
            auto* line = reinterpret_cast<uint32_t*>(out.scanLine(int((top + first) / uint32_t(reduction))));
            for (int x = 0; x < out.width(); ++x) {
                const uint32_t columns = std::min<uint32_t>(uint32_t(reduction), width - uint32_t(x) * uint32_t(reduction));
                const uint32_t n = columns * count;
                const uint32_t* sum = sums.data() + std::size_t(x) * 4;
                const auto average = [n](uint32_t total) { return (total + n / 2) / n; };
                line[x] = qtWord(average(sum[0]) | average(sum[1]) << 8 | average(sum[2]) << 16 | average(sum[3]) << 24);
            }
        }
    }
    return true;
}

// The pixels of the file's first picture, each side divided by
// `reduction`. At full size they are decoded straight into the picture's
// own memory, libtiff's premultiplied RGBA words turned into Qt's ARGB
// words in place, so the picture never stands twice in memory.
QImage decodeTIFFPixels(const QByteArray& data, int reduction, QString* error)
{
    const OpenTIFF open(data);
    TIFF* tiff = open.tiff();
    if (!tiff) {
        setError(error, open.failure(QStringLiteral("The TIFF file is damaged.")));
        return {};
    }
    char message[1024] = "";
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tiff, 0, message)) {
        setError(error, open.failure(QStringLiteral("The TIFF picture cannot be read: %1").arg(QString::fromLocal8Bit(message))));
        return {};
    }
    reader.req_orientation = ORIENTATION_TOPLEFT;
    const uint32_t width = reader.width, height = reader.height;
    reduction = std::max(reduction, 1);
    const QImage::Format format = reader.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage pixels(int((width + uint32_t(reduction) - 1) / uint32_t(reduction)),
        int((height + uint32_t(reduction) - 1) / uint32_t(reduction)), format);
    bool ok = !pixels.isNull();
    if (ok && reduction > 1) {
        ok = readReduced(reader, tiff, reduction, pixels);
    } else if (ok) {
        // Rows of the picture lie one after another in the image: QImage's
        // rows of 32-bit formats have no padding.
        ok = pixels.bytesPerLine() == qsizetype(width) * 4
            && TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(pixels.bits()), width, height);
        if (ok) {
            auto* word = reinterpret_cast<uint32_t*>(pixels.bits());
            for (const auto* end = word + qsizetype(width) * height; word != end; ++word)
                *word = qtWord(*word);
        }
    }
    TIFFRGBAImageEnd(&reader);
    if (!ok) {
        setError(error, pixels.isNull() ? QStringLiteral("There is not enough memory for the TIFF picture.")
                                        : open.failure(QStringLiteral("The TIFF picture's data is damaged.")));
        return {};
    }
    return pixels;
}

} // namespace

std::shared_ptr<BitmapImageRep> readTIFFData(const QByteArray& data, QString* error)
{
    const OpenTIFF open(data);
    TIFF* tiff = open.tiff();
    const auto fail = [&](const QString& why) -> std::shared_ptr<BitmapImageRep> {
        setError(error, open.failure(why));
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
    // Whether the picture has alpha, as the RGBA reader sees it.
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tiff, 0, message))
        return fail(QStringLiteral("The TIFF picture cannot be read: %1").arg(QString::fromLocal8Bit(message)));
    const bool hasAlpha = reader.alpha != 0;
    TIFFRGBAImageEnd(&reader);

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

    auto rep = std::make_shared<BitmapImageRep>(ImageFormat::TIFF, data,
        Size(points(width, xres), points(height, yres)), 1.0f, std::move(layout), decodeTIFFPixels);
    return decodedWhenRead(std::move(rep), error);
}

} // namespace moldra
