// What a user sees of a painted picture, held against the exact geometry:
// the same page painted `factor` times finer and reduced by a box filter.
// Ink is the sum of coverage (each pixel's darkness on the white ground, a
// channel's 255 levels counting as one), so a colour painted half over a
// pixel inks half of what it inks over the whole pixel; the reduction keeps
// ink exactly, so the finer picture's ink is the geometry's.
#pragma once

#include <QImage>
#include <QPointF>

#include <string>
#include <vector>

namespace moldra::test {

// A picture reduced by the box filter, and whether each of its pixels lay
// inside one flat colour of the finer picture (every finer pixel alike).
struct Reduced {
    QImage image;
    std::vector<bool> flat;
};
Reduced reducedByBoxFilter(const QImage& fine, int factor);

// The darkness of a pixel on white: 0 white, 3 black.
double darknessOf(QRgb pixel);

struct InkFigures {
    double ink = 0;
    QPointF centroid;
};
// The ink of the columns [left, right) of a picture (all of them by default).
InkFigures inkOf(const QImage& image, int left = 0, int right = -1);

// The figures of a painted picture held to its exact geometry.
struct PaintedAgainstGeometry {
    double ink = 0, geometryInk = 0;
    double centroidOff = 0;
    // The worst centroid of a stretch of inked columns (a glyph, a word,
    // a shape apart from the others), in pixels.
    double worstStretchOff = 0;
    QPointF worstStretchAt;
    // Pixels inside a flat colour more than 2 levels off, and pixels more
    // than 64 levels off with no edge within a pixel.
    int flatOff = 0;
    int farOff = 0;
    QPoint firstOff { -1, -1 };
    std::string described() const;
};
PaintedAgainstGeometry paintedAgainstGeometry(const QImage& painted, const Reduced& geometry);

} // namespace moldra::test
