#include "canvas/page_cache_window.h"

#include <algorithm>

namespace moldra {

namespace {

long long areaOf(const QRect& r)
{
    return r.isEmpty() ? 0 : (long long)(r.width()) * r.height();
}

QRect withMargin(const QRect& shown)
{
    const int dx = std::max(shown.width() / kCacheMarginDivisor, kCacheMarginLeast);
    const int dy = std::max(shown.height() / kCacheMarginDivisor, kCacheMarginLeast);
    return shown.adjusted(-dx, -dy, dx, dy);
}

} // namespace

QRect pageCacheWindow(const QRect& raster, const QRect& shown)
{
    const QRect visible = shown.intersected(raster);
    if (visible.isEmpty() || areaOf(raster) <= kWholePageCachePixels)
        return raster;
    const QRect grown = withMargin(visible);
    if (areaOf(raster) <= areaOf(grown))
        return raster;
    return grown.intersected(raster);
}

bool pageCacheMustMove(const QRect& raster, const QRect& held, const QRect& shown)
{
    const QRect visible = shown.intersected(raster);
    if (visible.isEmpty())
        return false;
    if (!held.contains(visible))
        return true;
    // Holding more than the rule keeps for this view: the cache was made
    // before the view knew its window, or the window shrank. (Compared with
    // the margin not clipped to the page, so a scroll towards an edge
    // within what is held moves nothing.)
    const QRect rule = pageCacheWindow(raster, visible);
    const long long allowed = rule == raster ? areaOf(raster) : areaOf(withMargin(visible));
    return areaOf(held) > allowed;
}

} // namespace moldra
