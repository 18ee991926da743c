// What the tracer benchmarks share: a picture's grey in the tracer's own
// bitmap layouts, and a product page holding the picture selected, ready
// for the Autotrace panel.
#pragma once

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/image.h"
#include "platform/tiff_writer.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "webexport/tracer_guts.h"

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace moldra::bench {

// A bitmap of the picture's grey, 8 or 1 bits a pixel.
struct Bitmap {
    std::vector<std::uint8_t> data;
    TraceBitmap bitmap;
};

inline Bitmap greyBitmap(const QImage& image, int bits)
{
    Bitmap out;
    const int w = image.width(), h = image.height();
    const int bytesPerRow = (w * bits + 7) / 8;
    out.data.assign(std::size_t(bytesPerRow) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (bits == 8)
                out.data[std::size_t(y) * bytesPerRow + x] = std::uint8_t(grey);
            else if (grey >= 128)
                out.data[std::size_t(y) * bytesPerRow + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
    out.bitmap.pixelsWide = w;
    out.bitmap.pixelsHigh = h;
    out.bitmap.bitsPerSample = bits;
    out.bitmap.bytesPerRow = bytesPerRow;
    out.bitmap.data = out.data;
    return out;
}

// The tracer's default largest turn between straight segments.
constexpr float kFifteenDegrees = float(15 * 0.017453277777777776);

struct TracedPage {
    std::shared_ptr<DocumentTyphra> document;
    GraphicViewKestrin* page = nullptr;
    std::shared_ptr<Image> image;
};

// A new document in front, the picture (as TIFF) on its page, selected;
// `image` empty when the picture could not be placed.
inline TracedPage pageWithPicture(const QImage& picture)
{
    TracedPage made;
    made.document = DocumentTyphra::createDoc();
    made.document->window()->makeKeyAndOrderFront();
    QApplication::processEvents();
    made.page = made.document->currentPage();
    TIFFSettings settings;
    settings.alpha = false;
    auto image = std::make_shared<Image>();
    if (!image->initWithData(tiffRepresentation(picture, settings)))
        return made;
    made.image = image;
    made.page->insertGraphic(image);
    made.page->selection().selectGraphic(image);
    return made;
}

} // namespace moldra::bench
