// paintSampledOutline against a plain reference: each sample of each pixel
// taken inside or not by the winding number at its centre, counted over
// every edge of the outline, and the pixel's level read off the count. The
// outlines are random: polygons crossing themselves, overlapping hulls wound
// either way (as a wide stroke's pieces), rectangles sharing edges on sample
// centres, outlines far larger than the area painted and smaller than a
// sample, in areas of several strips and areas cutting rows and columns off.
#include "painter/ps_paint_thin_lines.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace moldra {
namespace {

using Polygon = std::vector<QPointF>;

// A pixel's level (its alpha when painted in opaque black) for `n` of its
// 16 samples inside: 15 levels as the server gives them.
int levelFor(int n)
{
    return (n * 15 + 8) / 16 * 17;
}

// Where a sample of the reference may go either way: its centre lies
// within 1/64 of a sample of a slanted edge's crossing, closer than the
// scan conversion's fixed-point steps are held to (its slope is rounded to
// 1/65536 of a sample a row, so an edge's crossings far below its upper
// end drift by as many 65536ths as rows: further still). Axis edges are
// exact.
struct SampleCount {
    int inside = 0;
    int undecided = 0;
};

// An edge in 26.6 fixed point of samples, where the outlines' points (on
// the 1/256 pixel grid) are exact: from its upper end a to its lower end b,
// `winding` 1 where it runs down.
struct FixedEdge {
    std::int64_t ax, ay, bx, by;
    int winding;
};

std::vector<FixedEdge> fixedEdges(const std::vector<Polygon>& polygons)
{
    std::vector<FixedEdge> edges;
    for (const Polygon& polygon : polygons) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const QPointF p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            FixedEdge e { std::llround(p.x() * 256), std::llround(p.y() * 256), std::llround(q.x() * 256),
                std::llround(q.y() * 256), 1 };
            if (e.ay > e.by) {
                std::swap(e.ax, e.bx);
                std::swap(e.ay, e.by);
                e.winding = -1;
            }
            edges.push_back(e);
        }
    }
    return edges;
}

// The samples of pixel (px, py) inside the outline of `edges` by the
// winding rule: a row's centre is crossed by an edge whose upper end lies
// above it and whose lower end lies at or below it, and a sample is right
// of a crossing where its centre lies strictly right of it.
SampleCount referenceCount(const std::vector<FixedEdge>& edges, int px, int py)
{
    SampleCount count;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const std::int64_t cx = (std::int64_t(px) * 4 + sx) * 64 + 32;
            const std::int64_t cy = (std::int64_t(py) * 4 + sy) * 64 + 32;
            int winding = 0;
            bool undecided = false;
            for (const FixedEdge& e : edges) {
                if (!(e.ay < cy && cy <= e.by))
                    continue;
                // Sign of (centre - crossing) times the edge's height.
                const std::int64_t side = (cx - e.ax) * (e.by - e.ay) - (cy - e.ay) * (e.bx - e.ax);
                const std::int64_t drift = 1 + (cy - e.ay) / 65536;
                if (e.ax != e.bx && std::llabs(side) < (e.by - e.ay) * drift)
                    undecided = true;
                if (side > 0)
                    winding += e.winding;
            }
            if (undecided)
                ++count.undecided;
            else if (winding != 0)
                ++count.inside;
        }
    }
    return count;
}

// A random point of the box, on a sample's centre where `onCentres`
// (randomOutline puts every point on the 1/256 pixel grid).
QPointF randomPoint(std::mt19937& random, const QRectF& box, bool onCentres)
{
    std::uniform_real_distribution<double> x(box.left(), box.right()), y(box.top(), box.bottom());
    const auto snap = [onCentres](double v) {
        return onCentres ? std::floor(v * 4) / 4 + 0.125 : v;
    };
    return QPointF(snap(x(random)), snap(y(random)));
}

enum class Shape { CrossingPolygon, OverlappingHulls, RectanglesOnCentres, Huge, Tiny };

std::vector<Polygon> randomOutline(std::mt19937& random, Shape shape, const QRectF& box)
{
    std::vector<Polygon> polygons;
    std::uniform_int_distribution<int> coin(0, 1);
    switch (shape) {
    case Shape::CrossingPolygon: {
        Polygon polygon;
        for (int i = 0; i < 12; ++i)
            polygon.push_back(randomPoint(random, box, false));
        polygons.push_back(polygon);
        break;
    }
    case Shape::OverlappingHulls:
        // Quadrilaterals round random centres, some wound the other way: the
        // windings add to two and more, and cancel to none.
        for (int i = 0; i < 40; ++i) {
            const QPointF c = randomPoint(random, box, false);
            std::uniform_real_distribution<double> reach(0.2, 6);
            const double rx = reach(random), ry = reach(random);
            Polygon quad { c + QPointF(-rx, 0), c + QPointF(0, -ry), c + QPointF(rx, 0.5), c + QPointF(0.3, ry) };
            if (coin(random))
                std::reverse(quad.begin(), quad.end());
            polygons.push_back(quad);
        }
        break;
    case Shape::RectanglesOnCentres:
        // Edges along the axes through sample centres, sharing edges and
        // corners, either way round.
        for (int i = 0; i < 16; ++i) {
            const QPointF a = randomPoint(random, box, true), b = randomPoint(random, box, true);
            Polygon rect { a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y()) };
            if (coin(random))
                std::reverse(rect.begin(), rect.end());
            polygons.push_back(rect);
            polygons.push_back(Polygon { QPointF(b.x(), a.y()), QPointF(b.x() + 3, a.y()),
                QPointF(b.x() + 3, b.y()), b });
        }
        break;
    case Shape::Huge: {
        // Far past the area on every side: only some of its edges cross it.
        const QPointF c = box.center();
        Polygon polygon;
        for (int i = 0; i < 7; ++i)
            polygon.push_back(randomPoint(random, QRectF(c - QPointF(4e4, 4e4), QSizeF(8e4, 8e4)), false));
        polygon.push_back(randomPoint(random, box, false));
        polygons.push_back(polygon);
        break;
    }
    case Shape::Tiny:
        for (int i = 0; i < 30; ++i) {
            const QPointF c = randomPoint(random, box, false);
            std::uniform_real_distribution<double> reach(0, 0.3);
            polygons.push_back(
                Polygon { c, c + QPointF(reach(random), 0.01), c + QPointF(reach(random), reach(random)) });
        }
        break;
    }
    for (Polygon& polygon : polygons)
        for (QPointF& p : polygon)
            p = QPointF(std::round(p.x() * 256) / 256, std::round(p.y() * 256) / 256);
    return polygons;
}

TEST(PSPaintSampledOutlineScan, PaintsTheLevelsOfTheSamplesInsideByTheWindingRule)
{
    const struct {
        const char* name;
        Shape shape;
        QSize image;
        QRect area;
    } cases[] {
        { "polygons crossing themselves", Shape::CrossingPolygon, QSize(48, 48), QRect(2, 3, 44, 42) },
        { "overlapping hulls wound either way", Shape::OverlappingHulls, QSize(48, 48), QRect(0, 0, 48, 48) },
        { "rectangles on sample centres", Shape::RectanglesOnCentres, QSize(40, 40), QRect(1, 1, 38, 38) },
        { "far larger than the area", Shape::Huge, QSize(32, 32), QRect(4, 4, 24, 24) },
        { "smaller than a sample", Shape::Tiny, QSize(24, 24), QRect(0, 0, 24, 24) },
        // Rows scan converted in strips of 128 pixel rows.
        { "several strips", Shape::OverlappingHulls, QSize(20, 300), QRect(0, 5, 20, 290) },
        { "crossing several strips", Shape::CrossingPolygon, QSize(16, 280), QRect(0, 0, 16, 280) },
    };
    std::mt19937 random(2718);
    for (const auto& c : cases) {
        for (int turn = 0; turn < 6; ++turn) {
            // The outline reaches past the area's rows and columns.
            const QRectF box = QRectF(QPointF(0, 0), c.image).adjusted(-3, -3, 3, 3);
            const std::vector<Polygon> polygons = randomOutline(random, c.shape, box);
            const std::vector<FixedEdge> edges = fixedEdges(polygons);
            SampleOutline outline;
            for (const Polygon& polygon : polygons)
                outline.addClosedPolygon(polygon.data(), polygon.size());
            // Laid on the image itself and drawn as a picture.
            for (const bool unclipped : { true, false }) {
                QImage image(c.image, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    paintSampledOutline(painter, outline, Qt::black, c.area, unclipped);
                }
                int wrong = 0;
                std::string first;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const int level = qAlpha(image.pixel(x, y));
                        bool right = level == 0;
                        if (c.area.contains(x, y)) {
                            const SampleCount n = referenceCount(edges, x, y);
                            right = levelFor(n.inside) <= level && level <= levelFor(n.inside + n.undecided);
                        }
                        if (!right && wrong++ == 0)
                            first = "pixel " + std::to_string(x) + ", " + std::to_string(y) + " at level "
                                + std::to_string(level);
                    }
                }
                EXPECT_EQ(wrong, 0) << c.name << ", turn " << turn << (unclipped ? ", laid" : ", drawn")
                                    << ": first " << first;
            }
        }
    }
}

} // namespace
} // namespace moldra
