// GIF pictures, read with giflib from memory straight to RGBA: the first
// picture of the file on its logical screen, its transparent colour
// transparent. Lines are read one at a time into the picture, so nothing is
// allocated for a size the file states before that size is checked.
#include "platform/image_rep.h"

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

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

} // namespace

std::shared_ptr<BitmapImageRep> readGIFData(const QByteArray& data, float gamma, QString* error)
{
    Source source { &data, 0 };
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readSource, &code));
    const auto fail = [&](const QString& why) -> std::shared_ptr<BitmapImageRep> {
        const char* detail = GifErrorString(gif ? gif->Error : code);
        setError(error, detail ? why + QStringLiteral(" (") + QString::fromLatin1(detail) + QLatin1Char(')') : why);
        return nullptr;
    };
    if (!gif)
        return fail(QStringLiteral("The GIF file is damaged."));
    const int width = gif->SWidth, height = gif->SHeight;
    if (width <= 0 || height <= 0)
        return fail(QStringLiteral("The GIF picture has no pixels."));
    if (qint64(width) * height > kMaxImagePixels)
        return fail(QStringLiteral("The GIF picture is too large (%1 x %2 pixels).").arg(width).arg(height));

    int transparent = NO_TRANSPARENT_COLOR;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return fail(QStringLiteral("The GIF file is damaged."));
        if (record == EXTENSION_RECORD_TYPE) {
            int function = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &function, &block) == GIF_ERROR)
                return fail(QStringLiteral("The GIF file is damaged."));
            if (function == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
            }
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return fail(QStringLiteral("The GIF file is damaged."));
            }
        }
    } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
    if (record != IMAGE_DESC_RECORD_TYPE)
        return fail(QStringLiteral("The GIF file holds no picture."));
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return fail(QStringLiteral("The GIF file is damaged."));
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Width > kMaxImageSide || frame.Height > kMaxImageSide)
        return fail(QStringLiteral("The GIF picture's frame is damaged."));
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0)
        return fail(QStringLiteral("The GIF picture has no colours."));

    QRgb colours[256];
    for (int i = 0; i < 256; ++i) {
        if (i == transparent) {
            colours[i] = 0;
        } else if (i < map->ColorCount) {
            const GifColorType& c = map->Colors[i];
            colours[i] = qRgb(gammaCorrected(c.Red, gamma), gammaCorrected(c.Green, gamma), gammaCorrected(c.Blue, gamma));
        } else {
            colours[i] = qRgb(0, 0, 0);
        }
    }
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return fail(QStringLiteral("There is not enough memory for the GIF picture."));
    // Round the frame the logical screen shows nothing.
    pixels.fill(Qt::transparent);

    // The rows in the order the file holds them: in four passes when
    // interlaced.
    std::vector<int> order;
    order.reserve(std::size_t(frame.Height));
    if (frame.Interlace) {
        const int starts[4] = { 0, 4, 2, 1 }, steps[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < frame.Height; y += steps[pass])
                order.push_back(y);
    } else {
        for (int y = 0; y < frame.Height; ++y)
            order.push_back(y);
    }
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    for (int y : order) {
        if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
            return fail(QStringLiteral("The GIF picture's data is damaged."));
        const int row = frame.Top + y;
        if (row < 0 || row >= height)
            continue;
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(row));
        for (int x = 0; x < frame.Width; ++x) {
            const int column = frame.Left + x;
            if (column >= 0 && column < width)
                out[column] = colours[line[std::size_t(x)]];
        }
    }

    // Alpha only where something shows through.
    const bool alpha = (transparent >= 0 && transparent < map->ColorCount) || frame.Left > 0 || frame.Top > 0
        || frame.Left + frame.Width < width || frame.Top + frame.Height < height;
    if (!alpha)
        pixels = pixels.convertToFormat(QImage::Format_RGB32);
    BitmapLayout layout;
    layout.pixelsWide = width;
    layout.pixelsHigh = height;
    layout.samplesPerPixel = alpha ? 4 : 3;
    layout.hasAlpha = alpha;
    layout.colorSpace = QStringLiteral("RGB");
    layout.compression = 5;
    return std::make_shared<BitmapImageRep>(ImageFormat::GIF, data, Size(float(width), float(height)), gamma,
        std::move(pixels), std::move(layout));
}

} // namespace moldra
