// Marks of different colours sharing pixels, painted from PostScript: each
// pixel takes each mark's colour times the share of the pixel where that
// mark is the topmost covering, and what lay beneath (white) times the share
// no mark covers. The expected values are worked out from the shapes alone
// (each mark less the marks over it, within the pixel).
#include "painter/ps_paint_interpreter.h"

#include "painter/outline_area.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace moldra {
namespace {

constexpr int kSide = 12;

struct Shape {
    QColor color;
    QPolygonF corners;
    // Filled by rectfill (its corners then a rectangle's), else as a path.
    bool rectangle = false;
};

Shape rect(QColor color, double x, double y, double width, double height)
{
    return { color, QPolygonF(QRectF(x, y, width, height)), true };
}

Shape polygon(QColor color, const QPolygonF& corners)
{
    return { color, corners, false };
}

QByteArray pathOf(const QPolygonF& corners)
{
    QByteArray text;
    for (int i = 0; i < corners.size(); ++i)
        text += QByteArray::number(corners[i].x(), 'g', 17) + ' ' + QByteArray::number(corners[i].y(), 'g', 17)
            + (i ? " lineto " : " moveto ");
    return text + "closepath ";
}

QByteArray postScriptOf(const std::vector<Shape>& shapes)
{
    QByteArray text;
    for (const Shape& shape : shapes) {
        text += QByteArray::number(shape.color.redF()) + ' ' + QByteArray::number(shape.color.greenF()) + ' '
            + QByteArray::number(shape.color.blueF()) + " setrgbcolor ";
        if (shape.rectangle) {
            const QRectF r = shape.corners.boundingRect();
            for (const double v : { r.x(), r.y(), r.width(), r.height() })
                text += QByteArray::number(v, 'g', 17) + ' ';
            text += "rectfill\n";
            continue;
        }
        text += pathOf(shape.corners) + "fill\n";
    }
    return text;
}

// The picture the painter paints of `shapes` over white, in user space
// that is the device's pixels, under `clip` where it is given; where
// `roundPainter`, through a painter clipped to an oval holding the whole
// picture (the marks then painted on a picture of their own laid through
// the painter).
QImage painted(const std::vector<Shape>& shapes, const std::optional<QPolygonF>& clip, bool roundPainter)
{
    PSPaintInterpreter interpreter { QTransform() };
    const QByteArray clipping = clip ? pathOf(*clip) + "clip newpath\n" : QByteArray();
    EXPECT_TRUE(interpreter.run(clipping + postScriptOf(shapes)));
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (roundPainter) {
        QPainterPath round;
        round.addEllipse(QPointF(kSide / 2.0, kSide / 2.0), kSide, kSide);
        painter.setClipPath(round);
    }
    interpreter.marks().paint(painter);
    return image;
}

// Pixel (x, y)'s colour by the geometry: each shape's colour times the part
// of the pixel it shows (the part within `clip` no later shape covers),
// white the rest.
QColor expectedAt(const std::vector<Shape>& shapes, const std::optional<QPolygonF>& clip, int x, int y)
{
    QPainterPath pixel;
    pixel.addRect(x, y, 1, 1);
    if (clip) {
        QPainterPath within;
        within.addPolygon(*clip);
        within.closeSubpath();
        pixel = pixel.intersected(within);
    }
    double red = 0, green = 0, blue = 0, covered = 0;
    QPainterPath above;
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape) {
        QPainterPath outline;
        outline.addPolygon(shape->corners);
        outline.closeSubpath();
        const double share = test::areaOf(outline.intersected(pixel).subtracted(above));
        red += share * shape->color.red();
        green += share * shape->color.green();
        blue += share * shape->color.blue();
        covered += share;
        above = above.united(outline);
    }
    const double white = 255 * (1 - covered);
    return QColor(int(std::lround(red + white)), int(std::lround(green + white)), int(std::lround(blue + white)));
}

TEST(PSPaintShownArea, EachPixelTakesTheAreaEachMarkShows)
{
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0);
    // Clipped, the marks are painted together under their clip; the whole
    // picture's clip cuts nothing.
    const QPolygonF wholePicture(QRectF(0, 0, kSide, kSide));
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
        QPolygonF clip;
    };
    std::vector<Case> cases = {
        // Laid one over the other, the later strip would leave the earlier
        // only (1 - b) of its share of the row they share, and white show.
        { "strips of two colours side by side sharing a row",
            { rect(red, 1, 1.2, 9, 1.3), rect(blue, 1, 2.5, 9, 1.7),
                polygon(green, QPolygonF({ { 1, 5 }, { 10, 5 }, { 10, 6.3 }, { 1, 7.1 } })),
                polygon(red, QPolygonF({ { 1, 7.1 }, { 10, 6.3 }, { 10, 8.6 }, { 1, 8.6 } })) }, {} },
        // The earlier marks would show through the later's partial cover of
        // the pixels along the edges they share.
        { "a mark hiding another",
            { rect(red, 1.3, 1.4, 4.3, 3.2), rect(blue, 1.3, 1.4, 6.4, 3.2),
                polygon(green, QPolygonF({ { 1.6, 6.2 }, { 9.7, 7.1 }, { 3.3, 10.8 } })),
                polygon(red, QPolygonF({ { 1.6, 6.2 }, { 10.5, 6.2 }, { 10.5, 11.1 }, { 3.3, 10.8 } })) }, {} },
        // Laid one over the other, the row they share would take
        // a + b(1 - a) of the colour: a seam.
        { "fills of one colour abutting on a fractional row",
            { rect(red, 1, 1.2, 9, 2.3), rect(red, 1, 3.5, 9, 1.6),
                polygon(blue, QPolygonF({ { 1.2, 6.1 }, { 10.4, 6.9 }, { 1.2, 10.7 } })),
                polygon(blue, QPolygonF({ { 10.4, 6.9 }, { 10.4, 10.7 }, { 1.2, 10.7 } })) }, {} },
        // Within the big one, the small one's edge pixels take its share and
        // the big one's the rest; the big one's edge keeps white.
        { "a small shape over a big one",
            { rect(blue, 0.6, 0.7, 10.5, 10.4), polygon(red, QPolygonF({ { 3.3, 2.6 }, { 8.7, 4.1 }, { 5.2, 9.35 } })),
                rect(green, 6.25, 6.4, 2.5, 1.5) }, {} },
        // Marks beginning and ending within one row, over and under one
        // another, and one running down across them.
        { "marks beginning and ending within a row",
            { polygon(red, QPolygonF({ { 1, 4.1 }, { 6, 4.9 }, { 1, 4.7 } })),
                polygon(blue, QPolygonF({ { 2, 4.15 }, { 5.5, 4.3 }, { 3, 4.85 } })), rect(green, 2.5, 4.35, 4, 0.3),
                polygon(red, QPolygonF({ { 4, 4.2 }, { 9, 4.6 }, { 4.5, 4.95 } })),
                polygon(blue, QPolygonF({ { 3.5, 1 }, { 4.5, 4.5 }, { 3.5, 9 }, { 2.5, 4.5 } })) }, {} },
        // Nested steps reaching one edge, which the clip's edge crosses
        // within the same pixels: each takes the area of its shape within
        // the clip, not its coverage times the clip's.
        { "steps reaching a clip's edge within a pixel",
            { rect(red, 1.5, 2.4, 9, 6), rect(green, 1.5, 2.4, 9, 4.5), rect(blue, 1.5, 2.4, 9, 3),
                rect(red, 1.5, 2.4, 9, 1.5) },
            QPolygonF({ { 0.5, 3.1 }, { 11.5, 1.7 }, { 11.5, 11 }, { 0.5, 11 } }) },
    };
    // A stepped fill's steps, each worked out from its own place in single
    // precision, so that neighbours overlap or part by a rounding; the
    // later hides the sliver.
    const auto steps = [&](bool across, QColor from, QColor to) {
        std::vector<Shape> bands;
        const float start = 1.3f, length = 9.4f, step = length / 7;
        for (int k = 0; k < 7; ++k) {
            const float t = float(k) / 6, at = start + length - float(k + 1) * step;
            const QColor color = QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                from.greenF() + (to.greenF() - from.greenF()) * t, from.blueF() + (to.blueF() - from.blueF()) * t);
            bands.push_back(across ? rect(color, at, 1.7, step, 8.6) : rect(color, 1.7, at, 8.6, step));
        }
        return bands;
    };
    QPolygonF oval;
    for (int k = 0; k < 32; ++k)
        oval << QPointF(6.1 + 5.2 * std::cos(k * M_PI / 16), 5.9 + 4.7 * std::sin(k * M_PI / 16));
    const QPolygonF turnedSquare({ { 6, 0.4 }, { 0.7, 5.8 }, { 6.2, 11.3 }, { 11.4, 5.9 } });
    const QPolygonF star({ { 6, 0.5 }, { 7.4, 4.6 }, { 11.5, 4.6 }, { 8.2, 7.2 }, { 9.6, 11.4 }, { 6, 8.8 },
        { 2.4, 11.4 }, { 3.8, 7.2 }, { 0.5, 4.6 }, { 4.6, 4.6 } });
    cases.insert(cases.end(), {
        { "steps top to bottom in an oval", steps(false, red, blue), oval },
        { "steps left to right in a turned square", steps(true, green, red), turnedSquare },
        { "steps in a star", steps(false, blue, green), star },
        // A later rectangle within an earlier one, its ends showing.
        { "a step over the middle of another",
            { rect(red, 1.5, 2.4, 9, 6), rect(blue, 1.5, 4.1, 9, 1.3), rect(green, 3.2, 8.4, 2.1, 2.2) }, oval },
    });
    const struct {
        const char* how;
        bool clipped;
        bool roundPainter;
    } ways[] = { { "", false, false }, { ", under a clip", true, false },
        { ", through a round painter", false, true } };
    for (const auto& c : cases) {
        for (const auto& way : ways) {
            std::optional<QPolygonF> clip;
            if (way.clipped)
                clip = c.clip.isEmpty() ? wholePicture : c.clip;
            const QImage image = painted(c.shapes, clip, way.roundPainter);
            int wrong = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const QColor got = image.pixelColor(x, y), expected = expectedAt(c.shapes, clip, x, y);
                    const bool near = std::abs(got.red() - expected.red()) <= 1
                        && std::abs(got.green() - expected.green()) <= 1 && std::abs(got.blue() - expected.blue()) <= 1;
                    if (!near && ++wrong <= 3)
                        ADD_FAILURE() << c.what << way.how << ": pixel (" << x << ", " << y
                                      << ") is " << got.name().toStdString() << ", the geometry's "
                                      << expected.name().toStdString();
                }
        }
    }
}

} // namespace
} // namespace moldra
