// One picture of each kind of point path, arc and star, rendered by the
// PostScript server and compared with the pictures kept in
// tests/effects/data (each checked once by eye): a polyline with arrow
// heads, a smoothed freehand line, a Bézier path with copies, poly-splines
// closed by a curve and by a line, a pie and an open arc, and star figures.
// The quick frames of a drag, which the canvas paints itself, are checked
// against the server's render of them.

#include "effects_fixture.h"
#include "kept_picture.h"

#include "effects/arc.h"
#include "effects/compound_path.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/star.h"

#include "platform/ps_context.h"
#include "painter/ps_painter_context.h"

#include <QPainter>

#include <cmath>

namespace moldra::test {
namespace {

// Builds graphics, renders them as a page and compares the result with a kept picture of the given
// name. A test shapes its graphic first (init, then points, angles or bounds), sets the effects
// next, and passes it through outlined into renderPage and expectKept. The last test compares two
// live renders instead: it draws the same graphic through renderPage and through a
// PSPainterContext on a QImage, and measures how well the dark pixels agree.
class PointPathPicturesTest : public EffectsTest {
protected:
    static std::vector<PointOp> records(const std::vector<Point>& points)
    {
        std::vector<PointOp> out;
        for (const Point& p : points)
            out.push_back({ MPoly::LineToOp, { p } });
        return out;
    }

    // Hands back the pointer it was given, with its own type, so a graphic can be finished inside
    // the list passed to renderPage. getReadyToDisplay comes last, once the outline's width and
    // colour are in place.
    template <class T>
    static std::shared_ptr<T> outlined(std::shared_ptr<T> g, float width, const Color& color)
    {
        g->changeUseOutline(true);
        g->changeOutWidth(&width);
        g->changeOutColor(color);
        g->getReadyToDisplay();
        return g;
    }
};

TEST_F(PointPathPicturesTest, Polyline)
{
    auto p = std::make_shared<MPolyLine>();
    p->init();
    p->initPointsList(records({ Point(15, 15), Point(60, 80), Point(100, 30), Point(145, 85) }));
    p->setLineArrow(3);
    p->changeUseShadow(true);
    p->changeShadColor(Color::lightGray());
    expectKept(renderPage({ outlined(p, 3, Color::blue()) }, 160, 100), QStringLiteral("path_polyline_arrows"));
}

TEST_F(PointPathPicturesTest, SmoothedScribble)
{
    auto s = std::make_shared<MScribble>();
    s->init();
    std::vector<Point> wave;
    // 61 points, x from 10 to 148, along a little more than one sine wave. The i % 3 adds a jitter
    // of 0, 1 or 2 units for the smoothing to take out.
    for (int i = 0; i <= 60; ++i)
        wave.push_back(Point(float(10 + 2.3 * i), float(50 + 30 * std::sin(i / 8.0) + (i % 3))));
    s->initPointsList(records(wave));
    const std::shared_ptr<MBezier> smooth = s->smoothAndReplace();
    ASSERT_TRUE(smooth);
    // length() is the index of the last anchor, not the count: the scribble has length 60, and a
    // value under 30 means at most 30 anchors are left of its 61 points.
    EXPECT_LT(smooth->length(), 30);
    smooth->changeUseNeon(true);
    smooth->changeOutEndColor(Color::yellow());
    expectKept(renderPage({ outlined(smooth, 2, Color::red()) }, 160, 100), QStringLiteral("path_scribble_smoothed"));
}

TEST_F(PointPathPicturesTest, BezierPathWithCopiesAndAFill)
{
    auto b = std::make_shared<MBezier>();
    b->init();
    // Six floats for each anchor: in-handle, anchor, out-handle. The anchors are (20, 20), (80,
    // 80) and (140, 40), and each lies midway between its handles, so the curve passes the middle
    // one without a corner.
    const float pts[] = { 10, 60, 20, 20, 30, -20, 70, 100, 80, 80, 90, 60, 150, 10, 140, 40, 130, 70 };
    const std::uint8_t ops[] = { 1, 5, 5 };
    // The first argument is the last anchor's index, and the bare pointers carry no size: 2 calls
    // for 3 ops and 3 * 6 = 18 floats.
    b->setLengthPointsOps(2, pts, ops);
    b->changeClosePath(true);
    b->changeUseFill(true);
    b->changeFillStartColor(Color::orange());
    b->changeFillEndColor(Color::purple());
    b->changeUseMultiple(true);
    b->changeNumber(3);
    const float dx = 4, dy = -4;
    b->changeDeltaX(&dx);
    b->changeDeltaY(&dy);
    expectKept(renderPage({ outlined(b, 1.5f, Color::black()) }, 170, 110), QStringLiteral("path_bezier"));
}

TEST_F(PointPathPicturesTest, PolySplinesClosedByACurveAndByALine)
{
    auto make = [](float x, bool curve) {
        auto p = std::make_shared<MPolyBez>();
        p->init();
        // The first anchor's in-handle and the last one's out-handle pull
        // the closing segment when it is a curve.
        const float pts[] = { x + 30, -5, x, 20, x, 20, x + 20, 80, x + 30, 80, x + 40, 80, x + 60, 30, x + 60, 30,
            x + 50, 0 };
        const std::uint8_t ops[] = { 1, 3, 5 };
        p->setLengthPointsOps(2, pts, ops);
        // With true, the closing segment runs from the last anchor (x + 60, 30) to the first (x,
        // 20), pulled by (x + 50, 0) and (x + 30, -5); with false it is the straight line between
        // the two anchors.
        p->setCurveClose(curve);
        p->MBezier::changeClosePath(true);
        p->changeUseFill(true);
        return p;
    };
    expectKept(renderPage({ outlined(make(10, true), 2, Color::blue()), outlined(make(90, false), 2, Color::red()) },
                   170, 100),
        QStringLiteral("path_poly_splines"));
}

TEST_F(PointPathPicturesTest, PieAndOpenArc)
{
    auto arc = [](Point c, float start, float end, bool pie) {
        auto a = std::make_shared<Arc>();
        a->init();
        a->updateRadiusCenterXCenterY(35, c.x, c.y);
        a->setStartAngle(start);
        a->setEndAngle(end);
        a->changeClosePath(pie);
        if (pie)
            a->changeUseFill(true);
        else
            a->setLineArrow(2);
        return a;
    };
    expectKept(renderPage({ outlined(arc(Point(45, 50), 30, 300, true), 2, Color::black()),
                   outlined(arc(Point(125, 50), 0, 225, false), 3, Color::blue()) },
                   170, 100),
        QStringLiteral("path_arcs"));
}

TEST_F(PointPathPicturesTest, StarFigures)
{
    auto star = [](float x, int sides, int step, bool perimeter) {
        auto s = std::make_shared<Star>();
        s->init();
        s->setNumberSides(sides);
        // Dragged out as its tool makes it: the box from its origin.
        s->setBounds(Rect(x, 10, 0, 0));
        // Called while the box is still empty, so that the second setBounds is a drag from a point
        // to the full 70 by 70 size.
        s->setInitialBounds();
        s->setBounds(Rect(x, 10, 70, 70));
        s->afterConstrainInResize();
        s->isValid();
        s->connectToVertex(step);
        s->setConnectOutside(perimeter);
        return s;
    };
    expectKept(renderPage({ outlined(star(5, 5, 2, false), 1.5f, Color::black()),
                   outlined(star(85, 8, 1, true), 1, Color::blue()), outlined(star(165, 12, 5, false), 1, Color::red()) },
                   240, 90),
        QStringLiteral("path_stars"));
}

// The page's quick frame of each kind painted in this process, as a drag
// shows it: it must not stop at a mark the painter does not know, and it
// must cover what the server's render of the same frame covers. Arcs and
// compound paths leave their frames to the server.
TEST_F(PointPathPicturesTest, QuickFramesArePaintedWithoutTheServerAsTheServerRendersThem)
{
    auto line = std::make_shared<MPolyLine>();
    line->init();
    line->initPointsList(records({ Point(15, 15), Point(60, 80), Point(100, 30), Point(145, 85) }));
    line->setLineArrow(3);
    line->changeUseShadow(true);

    auto bezier = std::make_shared<MBezier>();
    bezier->init();
    const float pts[] = { 10, 60, 20, 20, 30, -20, 70, 100, 80, 80, 90, 60, 150, 10, 140, 40, 130, 70 };
    const std::uint8_t ops[] = { 1, 5, 5 };
    bezier->setLengthPointsOps(2, pts, ops);
    bezier->changeUseMultiple(true);
    bezier->changeNumber(3);

    auto spline = std::make_shared<MPolyBez>();
    spline->init();
    const float splinePts[] = { 40, -5, 10, 20, 10, 20, 30, 80, 40, 80, 50, 80, 70, 30, 70, 30, 60, 0 };
    const std::uint8_t splineOps[] = { 1, 3, 5 };
    spline->setLengthPointsOps(2, splinePts, splineOps);
    spline->setCurveClose(true);
    spline->MBezier::changeClosePath(true);

    auto star = std::make_shared<Star>();
    star->init();
    star->setNumberSides(7);
    star->setBounds(Rect(20, 10, 0, 0));
    star->setInitialBounds();
    star->setBounds(Rect(20, 10, 80, 80));
    star->afterConstrainInResize();
    star->isValid();
    star->connectToVertex(3);

    const Color black = Color::black();
    const std::vector<std::pair<const char*, std::shared_ptr<Graphic>>> kinds { { "polyline", outlined(line, 2, black) },
        { "Bézier path", outlined(bezier, 2, black) }, { "poly-spline", outlined(spline, 2, black) },
        { "star", outlined(star, 2, black) } };
    const int width = 170, height = 110;
    struct Ink {
        QRect box;
        int count = 0;
    };
    // Counts a pixel as ink when its grey is under 160 of 255: a black line must cover about 38%
    // of a white pixel, so faint antialiased edges stay out. Uniting the null starting box with a
    // pixel gives that pixel.
    auto inkOf = [](const QImage& image) {
        Ink ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) {
                    ink.box |= QRect(x, y, 1, 1);
                    ++ink.count;
                }
        return ink;
    };
    const int saved = Graphic::DrawStatus;
    Graphic::DrawStatus = 1;
    for (const auto& [name, graphic] : kinds) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(graphic->paintsQuickFrameInProcess());
        graphic->deselect();
        const QImage served = renderPage({ graphic }, width, height);
        ASSERT_FALSE(served.isNull());
        QImage painted(served.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            // The inner block ends the painter before inkOf reads the image; the scope goes first,
            // then the context, then the painter they draw with.
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            // Two pixels to a page unit, and y turned over, since PostScript counts up from the
            // bottom and QImage down from the top: (15, 15) lands at (30, 220 - 30 = 190).
            PSPainterContext context(painter, QTransform(2, 0, 0, -2, 0, 2 * height));
            PSContextScope scope(context);
            graphic->draw(Rect());
            EXPECT_FALSE(context.failed()) << context.failedToken().toStdString();
        }
        const Ink a = inkOf(served), b = inkOf(painted);
        // Keeps an empty server picture from matching an empty painted one, and a.count from being
        // 0 in the division below.
        ASSERT_GT(a.count, 50);
        EXPECT_LE(std::abs(a.box.left() - b.box.left()), 3);
        EXPECT_LE(std::abs(a.box.top() - b.box.top()), 3);
        EXPECT_LE(std::abs(a.box.right() - b.box.right()), 3);
        EXPECT_LE(std::abs(a.box.bottom() - b.box.bottom()), 3);
        // Allows a quarter either way, so 1000 dark pixels accept 750 to 1250; the box alone would
        // not notice a line left out in the middle.
        EXPECT_NEAR(double(b.count) / a.count, 1.0, 0.25) << a.count << " " << b.count;
    }
    Graphic::DrawStatus = saved;
    auto arc = std::make_shared<Arc>();
    arc->init();
    EXPECT_FALSE(arc->paintsQuickFrameInProcess());
    EXPECT_FALSE(std::make_shared<Path>()->paintsQuickFrameInProcess());
}

} // namespace
} // namespace moldra::test
