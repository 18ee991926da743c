// Rectangles along the axes laid on the painter's image here, pixel for
// pixel as QPainter's anti-aliased fill of the rectangle's path lays them:
// the same coverage rule, without the rasteriser's cost. A stepped fill
// makes thousands of such rectangles a page, each a few rows of pixels (at
// small zooms a small part of one).
#pragma once

#include "painter/ps_paint_direct_target.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <optional>

namespace moldra {

// Whether every side of `rect` lies near enough to the painter's origin to
// be laid here (kMaxLaidCoordinate).
bool mayLayRectangle(const QRectF& rect);

// How far from the painter's origin a rectangle laid here may reach.
inline constexpr double kMaxLaidCoordinate = 16384;

// Lays on the painter's image the pixels QPainter's anti-aliased fill of
// `rectangle` (device pixels of the painter) in the opaque `color` gives
// within `area`, where the painter paints on an image straight
// (ps_paint_direct_target.h) with anti-aliasing on and its clip keeps every
// pixel of `area`: the rectangle's sides rounded on the device to a 64th of
// a pixel as QPainter's rasteriser rounds them, each pixel covered by the
// rectangle's area a (in 256ths of a pixel, rounded up; a whole pixel 255)
// becoming colour·a + pixel·(255 − a), each channel rounded as QPainter
// rounds it. The rectangle must lie within kMaxLaidCoordinate of the
// painter's origin (mayLayRectangle): QPainter's rasteriser clips further
// coordinates its own way. Answers false, painting nothing, where it may
// not: the caller fills the rectangle with QPainter.
bool layRectangle(QPainter& painter, const QRectF& rectangle, const QColor& color, const QRect& area);
// The same on a target known to be painted anti-aliased (its painter's
// checks made once for many rectangles).
bool layRectangle(const DirectTarget& target, const QRectF& rectangle, const QColor& color, const QRect& area);

// Each pixel of `layer` (premultiplied) times the alpha of the same pixel
// of `coverage` (as large), as QPainter draws `coverage` over `layer` in
// its DestinationIn mode: the layer kept where the coverage covers it.
void keepWithinCoverage(QImage& layer, const QImage& coverage);

} // namespace moldra
