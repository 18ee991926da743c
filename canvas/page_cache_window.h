// Which part of the page's raster the page cache holds. At an ordinary zoom
// the whole page: every mend, copy and read finds its pixels there. Where the
// whole page's raster would be large (a page zoomed in), only what the window
// shows and a margin round it, so a page at 800 % costs the memory of its
// window rather than sixty-four times that of the page; the margin lets short
// scrolls show pixels already rendered, and the window follows the scroll
// (GraphicView renders the newly covered part before it is painted).
#pragma once

#include <QRect>

namespace moldra {

// The whole page is kept while its raster has at most this many pixels
// (16 MB), or while it is no larger than the shown part with its margin.
inline constexpr long long kWholePageCachePixels = 4LL * 1024 * 1024;
// The margin on each side: this fraction of the shown part's side, at least
// kCacheMarginLeast pixels.
inline constexpr int kCacheMarginDivisor = 8;
inline constexpr int kCacheMarginLeast = 64;

// The cache's window in the page raster `raster` (its origin at 0, 0) for
// the `shown` part of it (the window's pixels; empty when unknown).
QRect pageCacheWindow(const QRect& raster, const QRect& shown);

// Whether a cache holding `held` must move for `shown`: it does not cover
// what is shown, or holds more than the rule keeps (the window shrank, or
// the view was shown after the cache was made for the whole page).
bool pageCacheMustMove(const QRect& raster, const QRect& held, const QRect& shown);

} // namespace moldra
