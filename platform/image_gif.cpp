// GIF pictures, read with giflib from memory: the first picture of the file
// on its logical screen, its transparent colour transparent. Reading takes
// the header and the first frame's description alone; the pixels are
// decoded within the budget of decoded pictures, at once for a picture of
// modest size when it fits (so that damaged data is found as it is read)
// and when first drawn for a larger one, reduced to the size shown. Lines are decoded one
// at a time, so nothing is allocated for a size the file states before
// that size is checked.
#include "platform/image_rep.h"
#include "platform/error_out.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace moldra {

namespace {

struct Source {
    const QByteArray* data = nullptr;
    qsizetype position = 0;
};

int readSource(GifFileType* gif, GifByteType* buffer, int size)
{
    auto* source = static_cast<Source*>(gif->UserData);
    const qsizetype n = std::clamp<qsizetype>(source->data->size() - source->position, 0, size);
    if (n > 0)
        std::memcpy(buffer, source->data->constData() + source->position, std::size_t(n));
    source->position += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};


// giflib opened on the bytes and read up to the first frame's pixels: the
// logical screen, the frame and its colours.
class FirstFrame {
public:
    FirstFrame(const QByteArray& data, float gamma)
        : source_ { &data, 0 }
    {
        (void)open(gamma);
    }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    BitmapLayout layout() const
    {
        BitmapLayout layout;
        layout.pixelsWide = width_;
        layout.pixelsHigh = height_;
        layout.samplesPerPixel = alpha_ ? 4 : 3;
        layout.hasAlpha = alpha_;
        layout.colorSpace = QStringLiteral("RGB");
        layout.compression = 5;
        return layout;
    }

    // The logical screen's pixels, each side divided by `reduction` (a
    // pixel the average of those it stands for); a null picture with the
    // reason for damaged data. Decodes once: the frame is read as it goes.
    QImage decode(int reduction, QString* error)
    {
        if (!ok()) {
            setError(error, error_);
            return {};
        }
        reduction = std::max(reduction, 1);
        const int outWide = (width_ + reduction - 1) / reduction, outHigh = (height_ + reduction - 1) / reduction;
        QImage pixels(outWide, outHigh, alpha_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (pixels.isNull()) {
            setError(error, QStringLiteral("There is not enough memory for the GIF picture."));
            return {};
        }
        // The frame's columns and rows on the screen.
        const int firstColumn = std::min(frame_.Left, width_), endColumn = std::min(frame_.Left + frame_.Width, width_);
        const int shownRows = std::clamp(height_ - frame_.Top, 0, frame_.Height);
        const std::size_t shownColumns = std::size_t(endColumn - firstColumn);
        // An interlaced frame's rows come in four passes: they are kept
        // (the columns on the screen, a byte each) until all have come.
        std::vector<GifPixelType> interlaced;
        if (frame_.Interlace && !readInterlaced(interlaced, shownRows, shownColumns, error))
            return {};
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame_.Width));
        std::vector<QRgb> row(static_cast<std::size_t>(width_));
        std::vector<quint32> sums(reduction > 1 ? std::size_t(outWide) * 4 : 0);
        for (int y = 0; y < height_; ++y) {
            std::fill(row.begin(), row.end(), QRgb(0));
            const int frameRow = y - frame_.Top;
            if (frameRow >= 0 && frameRow < shownRows) {
                const GifPixelType* indices = nullptr;
                if (frame_.Interlace) {
                    indices = interlaced.data() + std::size_t(frameRow) * shownColumns;
                } else {
                    if (DGifGetLine(gif_.get(), line.data(), frame_.Width) == GIF_ERROR) {
                        setError(error, QStringLiteral("The GIF picture's data is damaged."));
                        return {};
                    }
                    indices = line.data();
                }
                for (std::size_t x = 0; x < shownColumns; ++x)
                    row[std::size_t(firstColumn) + x] = colours_[indices[x]];
            }
            if (reduction == 1) {
                std::memcpy(pixels.scanLine(y), row.data(), row.size() * sizeof(QRgb));
                continue;
            }
            for (int x = 0; x < width_; ++x) {
                const QRgb v = row[std::size_t(x)];
                quint32* sum = sums.data() + std::size_t(x / reduction) * 4;
                sum[0] += qBlue(v);
                sum[1] += qGreen(v);
                sum[2] += qRed(v);
                sum[3] += quint32(qAlpha(v));
            }
            if ((y + 1) % reduction == 0 || y + 1 == height_) {
                const int rows = y % reduction + 1;
                auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(y / reduction));
                for (int x = 0; x < outWide; ++x) {
                    const quint32 n = quint32(std::min(reduction, width_ - x * reduction) * rows);
                    const quint32* sum = sums.data() + std::size_t(x) * 4;
                    const auto average = [n](quint32 total) { return int((total + n / 2) / n); };
                    out[x] = qRgba(average(sum[2]), average(sum[1]), average(sum[0]), average(sum[3]));
                }
                std::fill(sums.begin(), sums.end(), 0);
            }
        }
        return pixels;
    }

private:
    // Reads up to the first frame's pixels; false, with the reason kept,
    // for data that holds no picture.
    bool open(float gamma)
    {
        int code = 0;
        gif_.reset(DGifOpen(&source_, readSource, &code));
        if (!gif_)
            return fail(QStringLiteral("The GIF file is damaged."), code);
        width_ = gif_->SWidth;
        height_ = gif_->SHeight;
        if (width_ <= 0 || height_ <= 0)
            return fail(QStringLiteral("The GIF picture has no pixels."));
        if (qint64(width_) * height_ > kMaxImagePixels)
            return fail(QStringLiteral("The GIF picture is too large (%1 x %2 pixels).").arg(width_).arg(height_));
        int transparent = NO_TRANSPARENT_COLOR;
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        do {
            if (DGifGetRecordType(gif_.get(), &record) == GIF_ERROR)
                return fail(QStringLiteral("The GIF file is damaged."));
            if (record == EXTENSION_RECORD_TYPE) {
                int function = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(gif_.get(), &function, &block) == GIF_ERROR)
                    return fail(QStringLiteral("The GIF file is damaged."));
                if (function == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                    GraphicsControlBlock control;
                    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                        transparent = control.TransparentColor;
                }
                while (block) {
                    if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR)
                        return fail(QStringLiteral("The GIF file is damaged."));
                }
            }
        } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
        if (record != IMAGE_DESC_RECORD_TYPE)
            return fail(QStringLiteral("The GIF file holds no picture."));
        if (DGifGetImageDesc(gif_.get()) == GIF_ERROR)
            return fail(QStringLiteral("The GIF file is damaged."));
        frame_ = gif_->Image;
        if (frame_.Width <= 0 || frame_.Height <= 0 || frame_.Width > kMaxImageSide || frame_.Height > kMaxImageSide)
            return fail(QStringLiteral("The GIF picture's frame is damaged."));
        const ColorMapObject* map = frame_.ColorMap ? frame_.ColorMap : gif_->SColorMap;
        if (!map || map->ColorCount <= 0)
            return fail(QStringLiteral("The GIF picture has no colours."));
        for (int i = 0; i < 256; ++i) {
            if (i == transparent) {
                colours_[i] = 0;
            } else if (i < map->ColorCount) {
                const GifColorType& c = map->Colors[i];
                colours_[i] = qRgb(gammaCorrected(c.Red, gamma), gammaCorrected(c.Green, gamma),
                    gammaCorrected(c.Blue, gamma));
            } else {
                colours_[i] = qRgb(0, 0, 0);
            }
        }
        // Alpha only where something shows through.
        alpha_ = (transparent >= 0 && transparent < map->ColorCount) || frame_.Left > 0 || frame_.Top > 0
            || frame_.Left + frame_.Width < width_ || frame_.Top + frame_.Height < height_;
        return true;
    }

    bool fail(const QString& why, int openCode = 0)
    {
        const char* detail = GifErrorString(gif_ ? gif_->Error : openCode);
        error_ = detail ? why + QStringLiteral(" (") + QString::fromLatin1(detail) + QLatin1Char(')') : why;
        return false;
    }

    bool readInterlaced(std::vector<GifPixelType>& rows, int shownRows, std::size_t shownColumns, QString* error)
    {
        rows.resize(std::size_t(shownRows) * shownColumns);
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame_.Width));
        const int starts[4] = { 0, 4, 2, 1 }, steps[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < frame_.Height; y += steps[pass]) {
                if (DGifGetLine(gif_.get(), line.data(), frame_.Width) == GIF_ERROR) {
                    setError(error, QStringLiteral("The GIF picture's data is damaged."));
                    return false;
                }
                if (y < shownRows && shownColumns)
                    std::memcpy(rows.data() + std::size_t(y) * shownColumns, line.data(), shownColumns);
            }
        return true;
    }

    Source source_;
    std::unique_ptr<GifFileType, GifCloser> gif_;
    QString error_;
    int width_ = 0, height_ = 0;
    GifImageDesc frame_ {};
    QRgb colours_[256] {};
    bool alpha_ = false;
};

} // namespace

std::shared_ptr<BitmapImageRep> readGIFData(const QByteArray& data, float gamma, QString* error)
{
    FirstFrame first(data, gamma);
    if (!first.ok()) {
        setError(error, first.error());
        return nullptr;
    }
    BitmapLayout layout = first.layout();
    const Size size(float(layout.pixelsWide), float(layout.pixelsHigh));
    auto rep = std::make_shared<BitmapImageRep>(ImageFormat::GIF, data, size, gamma, std::move(layout),
        [gamma](const QByteArray& bytes, int reduction, QString* why) {
            return FirstFrame(bytes, gamma).decode(reduction, why);
        });
    return decodedWhenRead(std::move(rep), error);
}

} // namespace moldra
