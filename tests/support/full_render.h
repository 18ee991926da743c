// Whether a page canvas shows what a single render of the whole page gives:
// its page cache against a full render, the largest difference of a colour
// channel over all pixels.
#pragma once

#include "canvas/graphic_view.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace moldra::test {

inline int pageCacheDifferenceFromFullRender(GraphicView& page)
{
    const QImage cache = page.cacheImage().convertToFormat(QImage::Format_RGB32);
    // The part of the page the cache holds (all of it but at a high zoom).
    const QImage full = page.renderPageArea(page.bounds(), false)
                            .copy(page.cacheWindow())
                            .convertToFormat(QImage::Format_RGB32);
    if (cache.size() != full.size())
        return 255;
    int worst = 0;
    for (int y = 0; y < cache.height(); ++y)
        for (int x = 0; x < cache.width(); ++x) {
            const QRgb a = cache.pixel(x, y), b = full.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
        }
    return worst;
}

} // namespace moldra::test
