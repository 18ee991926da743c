/*
 * Measures how far a painted picture strays from a finer picture of the same page that
 * reducedByBoxFilter has averaged down. paintedAgainstGeometry takes both, compares their ink and
 * its centre through inkOf, first over the whole picture and then stretch by stretch of inked
 * columns, and last compares them pixel by pixel. The two pictures must have the same size, since
 * one pair of coordinates indexes both. The result is plain figures with no verdict, which
 * described() turns into one line of text.
 */
#include "painted_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace moldra::test {

namespace {

// The largest difference in a single channel, alpha left out: (10, 20, 30) against (12, 90, 30)
// gives 70, not the sum 72.
int spread(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// Whether a pixel of `image` lies within a pixel of an edge: a neighbour
// more than 32 levels from it.
bool nearAnEdge(const QImage& image, int x, int y)
{
    const QRgb centre = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // Neighbours beyond the border are skipped, so the border itself never counts as an
            // edge. The centre is compared with itself too, which gives 0 and does no harm.
            if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height()
                && spread(centre, image.pixel(nx, ny)) > 32)
                return true;
        }
    return false;
}

// Whether a pixel and its neighbours all lie inside the same flat colour.
bool insideAFlatColour(const Reduced& r, int x, int y)
{
    const int w = r.image.width(), h = r.image.height();
    const QRgb centre = r.image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            // The flag covers the finer pixels under one reduced pixel, while the colour test
            // covers its neighbours: two flat areas that meet exactly on a pixel boundary are both
            // flagged, and only their colours tell them apart.
            if (!r.flat[std::size_t(ny * w + nx)] || r.image.pixel(nx, ny) != centre)
                return false;
        }
    return true;
}

} // namespace

Reduced reducedByBoxFilter(const QImage& fineImage, int factor)
{
    const QImage fine = fineImage.convertToFormat(QImage::Format_RGB32);
    // Integer division drops finer columns and rows that don't fill a whole block: 10 columns at
    // factor 4 give 2 pixels, and the last 2 columns are never read.
    const int w = fine.width() / factor, h = fine.height() / factor;
    Reduced r { QImage(w, h, QImage::Format_RGB32), std::vector<bool>(static_cast<std::size_t>(w * h)) };
    const int area = factor * factor;
    std::vector<int> sums(static_cast<std::size_t>(w) * 3);
    std::vector<QRgb> first(static_cast<std::size_t>(w));
    std::vector<bool> flat(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        // The finer rows are read in memory order, so the sums of a whole row of blocks are
        // gathered side by side and must start afresh for each output row.
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(flat.begin(), flat.end(), true);
        for (int fy = 0; fy < factor; ++fy) {
            const auto* row = reinterpret_cast<const QRgb*>(fine.constScanLine(y * factor + fy));
            for (int x = 0; x < w; ++x) {
                const QRgb* block = row + x * factor;
                if (fy == 0)
                    first[std::size_t(x)] = block[0];
                int* sum = &sums[std::size_t(x) * 3];
                for (int k = 0; k < factor; ++k) {
                    const QRgb p = block[k];
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    // A block is flat while each finer pixel equals its first one, taken when fy
                    // is 0; one different pixel clears the flag for good.
                    if (p != first[std::size_t(x)])
                        flat[std::size_t(x)] = false;
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(r.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int* sum = &sums[std::size_t(x) * 3];
            // Adding half the area rounds to nearest instead of down: at factor 2 a sum of 10 over
            // 4 pixels gives (10 + 2) / 4 = 3.
            out[x] = qRgb((sum[0] + area / 2) / area, (sum[1] + area / 2) / area, (sum[2] + area / 2) / area);
            r.flat[std::size_t(y * w + x)] = flat[std::size_t(x)];
        }
    }
    return r;
}

double darknessOf(QRgb p)
{
    return (765 - qRed(p) - qGreen(p) - qBlue(p)) / 255.0;
}

InkFigures inkOf(const QImage& image, int left, int right)
{
    // The rows are read as QRgb, so the picture must be in a 32-bit format; nothing is converted
    // here.
    if (right < 0)
        right = image.width();
    InkFigures f;
    double sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = left; x < right; ++x) {
            const double d = darknessOf(row[x]);
            f.ink += d;
            // A pixel weighs at its middle: a lone black one at column 3, row 2 has its centroid
            // at (3.5, 2.5). The position counts from the picture's left edge even when `left`
            // isn't 0.
            sx += d * (x + 0.5);
            sy += d * (y + 0.5);
        }
    }
    // Without ink there is nothing to divide by, and the centroid stays at (0, 0).
    if (f.ink > 0)
        f.centroid = QPointF(sx / f.ink, sy / f.ink);
    return f;
}

PaintedAgainstGeometry paintedAgainstGeometry(const QImage& paintedImage, const Reduced& geometry)
{
    const QImage painted = paintedImage.convertToFormat(QImage::Format_RGB32);
    const QImage& exact = geometry.image;
    PaintedAgainstGeometry p;
    const InkFigures a = inkOf(painted), b = inkOf(exact);
    p.ink = a.ink;
    p.geometryInk = b.ink;
    p.centroidOff = std::hypot(a.centroid.x() - b.centroid.x(), a.centroid.y() - b.centroid.y());

    // Stretches of columns the geometry inks, between columns it leaves
    // (nearly) white: a stretch carrying at least a pixel's ink has its own
    // centroid where the geometry's is.
    std::vector<double> columnInk(std::size_t(exact.width()));
    for (int x = 0; x < exact.width(); ++x)
        columnInk[std::size_t(x)] = inkOf(exact, x, x + 1).ink;
    for (int x = 0; x < exact.width();) {
        if (columnInk[std::size_t(x)] <= 0.05) {
            ++x;
            continue;
        }
        int end = x;
        while (end < exact.width() && columnInk[std::size_t(end)] > 0.05)
            ++end;
        const InkFigures s = inkOf(painted, x, end), t = inkOf(exact, x, end);
        // A stretch the painted picture leaves blank has no centroid to compare; its loss shows in
        // the total ink instead.
        if (t.ink >= 1 && s.ink > 0) {
            const double off = std::hypot(s.centroid.x() - t.centroid.x(), s.centroid.y() - t.centroid.y());
            if (off > p.worstStretchOff) {
                p.worstStretchOff = off;
                p.worstStretchAt = t.centroid;
            }
        }
        // `end` is at least x + 1 here, as column x itself passed the threshold, so the loop moves
        // on.
        x = end;
    }

    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const int off = spread(painted.pixel(x, y), exact.pixel(x, y));
            const bool flatOff = off > 2 && insideAFlatColour(geometry, x, y);
            // An edge in either picture excuses a large difference, as an edge set slightly apart
            // puts different colours on the same pixel.
            const bool farOff = off > 64 && !nearAnEdge(exact, x, y) && !nearAnEdge(painted, x, y);
            p.flatOff += flatOff;
            p.farOff += farOff;
            // The scan runs row by row, so this keeps the topmost such pixel, the leftmost in its
            // row; a negative x means none was found yet.
            if ((flatOff || farOff) && p.firstOff.x() < 0)
                p.firstOff = QPoint(x, y);
        }
    return p;
}

std::string PaintedAgainstGeometry::described() const
{
    return "ink " + std::to_string(ink) + " against " + std::to_string(geometryInk) + ", centroid "
        + std::to_string(centroidOff) + " px off, worst stretch " + std::to_string(worstStretchOff) + " px off at ("
        + std::to_string(worstStretchAt.x()) + ", " + std::to_string(worstStretchAt.y()) + "), "
        + std::to_string(flatOff) + " flat pixels more than 2 off, " + std::to_string(farOff)
        + " pixels more than 64 off away from edges (first at " + std::to_string(firstOff.x()) + ", "
        + std::to_string(firstOff.y()) + ")";
}

} // namespace moldra::test
