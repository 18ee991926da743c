// Stepped fills of the shapes the tool bar draws: the steps leave no pale
// line between them, on screen at every zoom and in the EPS as gs renders
// it anti-aliased, and one colour to the same colour is one flat colour.

#include "path_page_fixture.h"

#include "canvas/graphic_view_pasteboard.h"

#include "effects/meta_graphic.h"

#include "framework/defaults_helpers.h"

#include "support/eps_rendered_by_gs.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace moldra::test {
namespace {

using SteppedFillPageTest = PathPageTest;

// The pixels fully inside the graphic: those its flat fill (one step)
// paints in exactly its colour.
std::vector<QPoint> inside(const QImage& flat, QRgb colour)
{
    std::vector<QPoint> points;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            if ((flat.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                points.push_back(QPoint(x, y));
    return points;
}

// The first pixel inside where the stepped fill shows a colour the ends
// cannot mix to: from blue to blue or to red green stays 0, and from blue
// to blue red does too. None when every pixel is right.
std::optional<QPoint> paleAt(const QImage& stepped, const std::vector<QPoint>& points, bool toRed)
{
    for (const QPoint& p : points) {
        const QRgb c = stepped.pixel(p);
        if (qGreen(c) > 1 || (!toRed && (qRed(c) > 1 || qBlue(c) < 254)))
            return p;
    }
    return std::nullopt;
}

TEST_F(SteppedFillPageTest, StepsLeaveNoPaleLinesOnScreenOrInTheEPS)
{
    // A brush wide enough to be filled well inside at 50 %; the widths
    // other tests draw with are put back.
    struct Widths {
        float least = KNGetDefaultFloatValue(QStringLiteral("BrushMinWidth"));
        float most = KNGetDefaultFloatValue(QStringLiteral("BrushMaxWidth"));
        ~Widths()
        {
            KNWriteDefaultFloatValue(QStringLiteral("BrushMinWidth"), least);
            KNWriteDefaultFloatValue(QStringLiteral("BrushMaxWidth"), most);
        }
    } const before;
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), false);
    KNWriteDefaultFloatValue(QStringLiteral("BrushMinWidth"), 24);
    KNWriteDefaultFloatValue(QStringLiteral("BrushMaxWidth"), 40);
    struct Shape {
        const char* what;
        std::function<GraphicPtr()> draw;
    };
    const auto dragged = [this](const char* tool) {
        std::vector<Step> s;
        stroke(s, { Point(100, 100), Point(180, 150), Point(260, 203) });
        return drawWith<Graphic>(tool, s);
    };
    const std::vector<Shape> shapes {
        { "rectangle", [&] { return dragged("MRectangle"); } },
        { "oval", [&] { return dragged("MCircle"); } },
        { "closed polyline",
            [&] {
                std::vector<Step> s;
                stroke(s, { Point(100, 100), Point(260, 110) });
                stroke(s, { Point(230, 203) });
                stroke(s, { Point(100, 100) });
                return drawWith<Graphic>("MPolyLine", s);
            } },
        { "brush outline",
            [&] {
                std::vector<Point> line;
                for (int i = 0; i <= 16; ++i)
                    line.push_back(Point(100 + 10.0f * float(i), 150 + 40 * std::sin(float(i) / 3)));
                std::vector<Step> s;
                stroke(s, line);
                return drawWith<Graphic>("PaintBrush", s);
            } },
    };
    const QRgb blue = qRgb(0, 0, 255);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const GraphicPtr drawn = shape.draw();
        auto* g = dynamic_cast<MetaGraphic*>(drawn.get());
        ASSERT_TRUE(g);
        g->changeUseOutline(false);
        g->changeUseFill(true);
        g->changeFillStartColor(Color::blue());
        const auto filled = [&](int steps, const Color& end) {
            g->changeNumFillSteps(steps);
            g->changeFillEndColor(end);
            g->getReadyToDisplay();
        };
        for (const bool toRed : { false, true }) {
            SCOPED_TRACE(toRed ? "blue to red" : "blue to blue");
            for (const float zoom : { 0.5f, 1.0f, 1.5f, 2.0f, 4.0f }) {
                SCOPED_TRACE(zoom);
                view->setZoomAndScrollToSelectedNoCacheAbove(zoom, false, 100);
                const GraphicList only { drawn };
                const Rect area = drawn->extendedBounds();
                filled(1, Color::blue());
                const std::vector<QPoint> points = inside(view->renderPageArea(area, false, &only), blue);
                ASSERT_GT(points.size(), 100u);
                filled(50, toRed ? Color::red() : Color::blue());
                const QImage stepped = view->renderPageArea(area, false, &only);
                const std::optional<QPoint> pale = paleAt(stepped, points, toRed);
                EXPECT_FALSE(pale) << "a pale pixel at " << pale->x() << ", " << pale->y() << ": "
                                   << QColor(stepped.pixel(*pale)).name().toStdString();
                if (toRed && g->fillDirection() == 0) {
                    // Down the middle, red only grows.
                    const int x = int(view->widgetRectFromPage(area).center().x());
                    int red = -1;
                    for (int y = 0; y < stepped.height(); ++y) {
                        const QPoint p(x, y);
                        if (std::find(points.begin(), points.end(), p) == points.end())
                            continue;
                        EXPECT_GE(qRed(stepped.pixel(p)) + 1, red) << "at " << y;
                        red = qRed(stepped.pixel(p));
                    }
                }
            }
            view->setZoomAndScrollToSelectedNoCacheAbove(1, false, 100);
            filled(1, Color::blue());
            const QImage flat = epsRenderedByGs(*view, drawn, folder.path());
            ASSERT_FALSE(flat.isNull()) << "gs could not render the EPS";
            const std::vector<QPoint> points = inside(flat, blue);
            ASSERT_GT(points.size(), 100u);
            filled(50, toRed ? Color::red() : Color::blue());
            const QImage stepped = epsRenderedByGs(*view, drawn, folder.path());
            ASSERT_EQ(stepped.size(), flat.size());
            const std::optional<QPoint> pale = paleAt(stepped, points, toRed);
            EXPECT_FALSE(pale) << "a pale pixel in the EPS at " << pale->x() << ", " << pale->y() << ": "
                               << QColor(stepped.pixel(*pale)).name().toStdString();
        }
        view->removeGraphic(drawn);
    }
}

} // namespace
} // namespace moldra::test
