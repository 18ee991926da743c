// Rulers: tick tables, where the scale starts, what a horizontal and a
// vertical ruler paint, the position marks, zoom, and guides dragged out of a
// ruler onto a document view with real posted mouse events.
#include "framework/ruler_view.h"
#include "framework/tiled_scroll_view.h"
#include "graphics/kn_rect.h"

#include "framework/ruler_fixture.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace moldra {
namespace {

using test::FakeCanvas;
using test::RulerWindow;
using test::postMouse;

constexpr QRgb lightGray = 0xaaaaaa;
constexpr QRgb darkGray = 0x555555;

QImage paint(RulerView& ruler)
{
    QImage image(ruler.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    ruler.render(&image);
    return image;
}

QRgb rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffff; }
bool isDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 60; }

// --- Tick tables --------------------------------------------------------------------

TEST(RulerView, SelectsTheTickTableOfItsUnits)
{
    struct Case {
        int metric;
        float interval;
        int numTicks;
        int howManyInText;
        std::vector<float> lengths;
    };
    const std::vector<float> inches { 12, 3, 6, 3, 9, 3, 6, 3 };
    const Case cases[] = {
        { 0, 9.0f, 8, 1, inches },
        { 1, 2.8346457f, 10, 1, { 12, 3, 3, 3, 3, 9, 3, 3, 3, 3 } },
        { 2, 4.0f, 6, 2, { 12, 3, 3, 9, 3, 3 } },
        { 3, 5.0f, 10, 5, { 12, 3, 6, 3, 6, 3, 6, 3, 6, 3 } },
        // Any other value draws the inch scale and is kept as it is.
        { 7, 9.0f, 8, 1, inches },
        { -1, 9.0f, 8, 1, inches },
    };
    RulerView ruler(Rect(0, 0, 300, 19), 1.0f, 0);
    EXPECT_EQ(ruler.startX(), 19.0f);
    EXPECT_EQ(ruler.zoom(), 1.0f);
    EXPECT_EQ(ruler.rulerFont().fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(ruler.rulerFont().pointSize(), 8.0);
    EXPECT_GT(ruler.descender(), 0.0f);
    EXPECT_FLOAT_EQ(ruler.descender(), float(-ruler.rulerFont().descender()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric);
        ruler.setMetric(c.metric);
        EXPECT_EQ(ruler.metric(), c.metric);
        EXPECT_FLOAT_EQ(ruler.interval(), c.interval);
        EXPECT_EQ(ruler.numTicks(), c.numTicks);
        EXPECT_EQ(ruler.howManyInText(), c.howManyInText);
        EXPECT_EQ(ruler.array(), c.lengths);
    }
    RulerView plain(Rect(0, 0, 300, 19));
    EXPECT_EQ(plain.metric(), 0);
    EXPECT_EQ(plain.zoom(), 1.0f);
}

TEST(RulerView, FindsTheFirstTickForEachUnitAndZoom)
{
    struct Case {
        int metric;
        float zoom;
        float start;
        float expectedStart;
        int expectedIndex;
    };
    const Case cases[] = {
        // Inches: a tick every 9 points, a period of 72.
        { 0, 1, 0, 0, 0 },
        { 0, 1, 81, 81, 1 },
        { 0, 1, 144, 144, 0 },
        { 0, 2, 36, 36, 2 },
        { 0, 2, 144, 144, 0 },
        { 0, 0.5f, 9, 9, 2 },
        // A start between ticks moves on to the next tick.
        { 0, 1, 5, 9, 1 },
        { 0, 1, 8, 9, 1 },
        { 0, 1, 70, 72, 0 },
        // Centimetres: a tick every millimetre.
        { 1, 1, 0, 0, 0 },
        { 1, 2, 0, 0, 0 },
        // Points: a tick every 4, labelled every 24.
        { 2, 1, 24, 24, 0 },
        { 2, 1, 32, 32, 2 },
        { 2, 3, 36, 36, 3 },
        // Picas: a tick every 5, labelled every 50.
        { 3, 1, 50, 50, 0 },
        { 3, 1, 65, 65, 3 },
        { 3, 2, 110, 110, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << c.metric << " zoom " << c.zoom << " start " << c.start);
        RulerView ruler(Rect(0, 0, 2000, 19), c.zoom, c.metric);
        int index = -1;
        float start = c.start;
        ruler.getIndexAndStartIsVertical(&index, &start, false);
        EXPECT_FLOAT_EQ(start, c.expectedStart);
        EXPECT_EQ(index, c.expectedIndex);
    }
}

TEST(RulerView, AFlippedVerticalRulerCountsItsPeriodsFromTheTop)
{
    // 288 is four inches: the labelled ticks lie at 0, 72, ... from either end.
    RulerView ruler(Rect(0, 0, 19, 288), 1.0f, 0);
    ruler.setFlipped(true);
    int index = -1;
    float start = 0;
    ruler.getIndexAndStartIsVertical(&index, &start, true);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(index, 0);
    start = 27;
    ruler.getIndexAndStartIsVertical(&index, &start, true);
    EXPECT_EQ(start, 27.0f);
    EXPECT_EQ(index, 3);

    // 800 is no multiple of the step: the ticks still hang from the top
    // edge: 8 above the bottom is 88 ticks down (11 inches), and 17, one
    // tick up from there, is the next of its period.
    RulerView tall(Rect(0, 0, 19, 800), 1.0f, 0);
    tall.setFlipped(true);
    start = 0;
    tall.getIndexAndStartIsVertical(&index, &start, true);
    EXPECT_EQ(start, 8.0f);
    EXPECT_EQ(index, 0);
    start = 9;
    tall.getIndexAndStartIsVertical(&index, &start, true);
    EXPECT_EQ(start, 17.0f);
    EXPECT_EQ(index, 1);
    // Unflipped, or asked as a horizontal ruler, it counts from 0.
    tall.setFlipped(false);
    start = 0;
    tall.getIndexAndStartIsVertical(&index, &start, true);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(index, 0);
}

// --- Drawing ------------------------------------------------------------------------

// The length of the tick in column x of a horizontal ruler: the dark pixels
// below the black line at row 2.
int horizontalTickLength(const QImage& image, int x)
{
    int length = 0;
    while (3 + length < image.height() && isDark(image, x, 3 + length))
        ++length;
    return length;
}

TEST(RulerView, AHorizontalInchRulerDrawsItsScaleBesideTheVerticalRuler)
{
    RulerView ruler(Rect(0, 0, 19 + 300, 19), 1.0f, 0);
    const QImage image = paint(ruler);

    // The strip, its bottom line, the line where the vertical ruler meets
    // it, and the black line under the ticks.
    EXPECT_EQ(rgb(image, 10, 10), lightGray);
    EXPECT_EQ(rgb(image, 100, 18), darkGray);
    EXPECT_EQ(rgb(image, 18, 10), darkGray);
    EXPECT_TRUE(isDark(image, 100, 2));
    EXPECT_FALSE(isDark(image, 10, 2)) << "the black line starts with the scale";

    // A tick every 9 points from x = 19, in the table's lengths.
    const int lengths[] = { 12, 3, 6, 3, 9, 3, 6, 3 };
    for (int k = 0; 19 + 9 * k + 5 < 19 + 300; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(horizontalTickLength(image, 19 + 9 * k), lengths[k % 8]);
        EXPECT_EQ(horizontalTickLength(image, 19 + 9 * k + 5), 0);
    }
    // Numbers 0, 1, 2 ... 3 points right of each labelled tick.
    auto textInColumns = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 8; y < 18; ++y)
                if (isDark(image, x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(textInColumns(22, 27));
    EXPECT_TRUE(textInColumns(22 + 72, 27 + 72));
    EXPECT_FALSE(textInColumns(22 + 36, 27 + 36));
    EXPECT_FALSE(textInColumns(20, 22));
}

TEST(RulerView, ZoomSpreadsTheTicksAndScalesTheLength)
{
    RulerView ruler(Rect(0, 0, 19 + 300, 19), 1.0f, 0);
    ruler.synchToZoom(2.0f);
    EXPECT_EQ(ruler.zoom(), 2.0f);
    EXPECT_EQ(ruler.size(), QSize(19 + 2 * 300 + 19, 19)) << "the whole length scales";
    const QImage image = paint(ruler);
    EXPECT_EQ(horizontalTickLength(image, 19), 12);
    EXPECT_EQ(horizontalTickLength(image, 19 + 18), 3);
    EXPECT_EQ(horizontalTickLength(image, 19 + 9), 0);
    EXPECT_EQ(horizontalTickLength(image, 19 + 72), 9);
    EXPECT_EQ(horizontalTickLength(image, 19 + 144), 12);

    // A vertical ruler scales its height; a zoom of 0 would leave no step
    // between ticks and is refused.
    RulerView vertical(Rect(0, 0, 19, 200), 1.0f, 1);
    vertical.synchToZoom(0.5f);
    EXPECT_EQ(vertical.size(), QSize(19, 100));
    vertical.synchToZoom(0.0f);
    vertical.synchToZoom(std::nanf(""));
    EXPECT_EQ(vertical.zoom(), 0.5f);
    EXPECT_EQ(vertical.size(), QSize(19, 100));
}

TEST(RulerView, EachUnitDrawsItsPeriod)
{
    // Where the labelled ticks (length 12) fall for each unit at zoom 1 and 2.
    struct Case {
        int metric;
        float zoom;
        std::vector<int> labelled;
    };
    const Case cases[] = {
        { 1, 1, { 0, 28, 57 } },
        { 1, 2, { 0, 57, 113 } },
        { 2, 1, { 0, 24, 48 } },
        { 3, 1, { 0, 50, 100 } },
        { 3, 2, { 0, 100, 200 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << c.metric << " zoom " << c.zoom);
        RulerView ruler(Rect(0, 0, 19 + 260, 19), c.zoom, c.metric);
        const QImage image = paint(ruler);
        for (int x : c.labelled)
            EXPECT_EQ(horizontalTickLength(image, 19 + x), 12) << x;
        EXPECT_LT(horizontalTickLength(image, 19 + c.labelled[1] / 2 + 1), 12);
    }
}

// The length of the tick in row y (y down) of a vertical ruler.
int verticalTickLength(const QImage& image, int y)
{
    int length = 0;
    while (2 + length < image.width() && isDark(image, 2 + length, y))
        ++length;
    return length;
}

TEST(RulerView, AVerticalRulerDrawsUpFromItsBottomOrDownFromItsTop)
{
    RulerView ruler(Rect(0, 0, 19, 300), 1.0f, 0);
    QImage image = paint(ruler);
    EXPECT_EQ(rgb(image, 18, 100), darkGray);
    EXPECT_TRUE(isDark(image, 2, 100)) << "the black line at x = 2";
    EXPECT_EQ(rgb(image, 5, 100 + 4), lightGray);
    // y = 0 is the bottom row.
    const int lengths[] = { 12, 3, 6, 3, 9, 3, 6, 3 };
    for (int k = 0; 9 * k < 300; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(verticalTickLength(image, 299 - 9 * k), lengths[k % 8] + 1);
    }

    // Flipped, the scale hangs from the top edge, whatever the height, and
    // the numbers (1, 2, ...) are written below their ticks.
    RulerView flipped(Rect(0, 0, 19, 300), 1.0f, 0);
    flipped.setFlipped(true);
    image = paint(flipped);
    for (int k = 1; 9 * k < 300; ++k)
        EXPECT_EQ(verticalTickLength(image, 9 * k - 1), lengths[k % 8] + 1) << k;
    auto textInRows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 9; x < 18; ++x)
                if (isDark(image, x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(textInRows(71 + 2, 71 + 11));
    EXPECT_FALSE(textInRows(71 - 10, 71));
}

// --- Position marks -----------------------------------------------------------------

TEST(RulerView, PositionMarksFollowTheSpanAndCanBeTakenAway)
{
    RulerView ruler(Rect(0, 0, 319, 19), 2.0f, 0);
    ruler.showPosition(10, 30);
    // Scale positions 20 and 60 at zoom 2, the middle 40; x adds startX.
    EXPECT_TRUE(ruler.notHidden());
    EXPECT_EQ(ruler.lastlp(), 39.0f);
    EXPECT_EQ(ruler.lasthp(), 79.0f);
    EXPECT_EQ(ruler.lastmp(), 59.0f);
    EXPECT_EQ(ruler.highlights().size(), 3u);
    QImage image = paint(ruler);
    EXPECT_EQ(rgb(image, 39, 10), 0x555555u) << "light grey turned over";
    EXPECT_EQ(rgb(image, 40, 10), lightGray);

    // The same span twice: one set of marks.
    ruler.showPosition(10, 30);
    EXPECT_EQ(ruler.highlights().size(), 3u);
    // A new span replaces the old one.
    ruler.showPosition(50, 50);
    EXPECT_EQ(ruler.highlights(), std::vector<Rect> { Rect(119, 0, 1, 19) });
    image = paint(ruler);
    EXPECT_EQ(rgb(image, 39, 10), lightGray);

    ruler.hidePosition();
    EXPECT_FALSE(ruler.notHidden());
    EXPECT_TRUE(ruler.highlights().empty());
    // Hiding hidden marks draws nothing.
    ruler.hidePosition();
    EXPECT_TRUE(ruler.highlights().empty());

    // A position left of the page stays off the scale.
    ruler.showPosition(-5, 0);
    EXPECT_EQ(ruler.lastlp(), -10.0f);
    EXPECT_LT(ruler.lastlp(), 0.0f);
}

TEST(RulerView, AVerticalRulerMarksRows)
{
    RulerView ruler(Rect(0, 0, 19, 300), 1.0f, 0);
    ruler.showPosition(20, 60);
    EXPECT_EQ(ruler.lastlp(), 19.0f);
    EXPECT_EQ(ruler.lasthp(), 59.0f);
    EXPECT_EQ(ruler.lastmp(), 39.0f);
    const QImage image = paint(ruler);
    EXPECT_EQ(rgb(image, 12, 299 - 59), 0x555555u);
    EXPECT_EQ(rgb(image, 12, 299 - 58), lightGray);
}

// --- Guides -------------------------------------------------------------------------

class GuideDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.scrollView->showRuler(true, false));
        ASSERT_TRUE(w.scrollView->showRuler(true, true));
        w.scrollView->tile();
        QApplication::processEvents();
    }

    // A point of the canvas (its pixels) in the coordinates of `widget`.
    QPointF at(QWidget* widget, QPointF canvasPixel) const
    {
        QWidget* top = w.canvas->QWidget::window();
        return widget->mapFrom(top, w.canvas->mapTo(top, canvasPixel));
    }

    // Posts a press on the ruler at `from`, drags through `path` (canvas
    // pixels) and releases at the last point; then lets the loop run.
    void drag(RulerView* ruler, QPointF from, std::vector<QPointF> path)
    {
        postMouse(ruler, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 0; i + 1 < path.size(); ++i)
            postMouse(ruler, QEvent::MouseMove, at(ruler, path[i]), Qt::NoButton, Qt::LeftButton);
        postMouse(ruler, QEvent::MouseButtonRelease, at(ruler, path.back()), Qt::LeftButton, Qt::NoButton);
        QTest::qWait(50);
        QApplication::processEvents();
    }

    RulerWindow w;
};

TEST_F(GuideDrag, AGuideDraggedFromTheHorizontalRulerLandsAtTheReleaseY)
{
    const int h = w.canvas->height();
    drag(w.hRuler(), QPointF(100, 10), { QPointF(120, 40), QPointF(130, 90), QPointF(130, 100) });
    ASSERT_EQ(w.canvas->guides.size(), 1u);
    EXPECT_FLOAT_EQ(w.canvas->guides[0].first, float(h - 100));
    EXPECT_FALSE(w.canvas->guides[0].second);
    // The rulers marked the release point; the red line is gone.
    EXPECT_TRUE(w.hRuler()->notHidden());
    EXPECT_EQ(w.hRuler()->lastlp(), 130.0f + 19.0f);
    EXPECT_EQ(w.vRuler()->lastlp(), float(h - 100) - 1.0f);
    EXPECT_EQ(w.canvas->findChild<QWidget*>(QStringLiteral("guideLine")), nullptr);
}

TEST_F(GuideDrag, AGuideFromTheVerticalRulerLandsAtTheReleaseXInPageUnits)
{
    w.canvas->zoomFactor = 2;
    drag(w.vRuler(), QPointF(10, 50), { QPointF(40, 50), QPointF(150, 60) });
    ASSERT_EQ(w.canvas->guides.size(), 1u);
    EXPECT_FLOAT_EQ(w.canvas->guides[0].first, 75.0f);
    EXPECT_TRUE(w.canvas->guides[0].second);
}

TEST_F(GuideDrag, ReleasingOutsideTheCanvasInsertsNoGuide)
{
    // Back above the canvas, over the horizontal ruler.
    drag(w.hRuler(), QPointF(100, 10), { QPointF(120, 40), QPointF(120, -5) });
    // A click on the vertical ruler without dragging into the canvas.
    postMouse(w.vRuler(), QEvent::MouseButtonPress, QPointF(10, 50), Qt::LeftButton, Qt::LeftButton);
    postMouse(w.vRuler(), QEvent::MouseButtonRelease, QPointF(10, 50), Qt::LeftButton, Qt::NoButton);
    QTest::qWait(50);
    EXPECT_TRUE(w.canvas->guides.empty());
    EXPECT_EQ(w.canvas->findChild<QWidget*>(QStringLiteral("guideLine")), nullptr);
}

TEST(RulerViewGuides, ARulerWithoutADocumentViewDragsNothing)
{
    // No window delegate: the press is taken and nothing happens.
    RulerWindow w;
    w.window.setDelegate(nullptr);
    ASSERT_TRUE(w.scrollView->showRuler(true, true));
    w.scrollView->tile();
    postMouse(w.hRuler(), QEvent::MouseButtonPress, QPointF(100, 10), Qt::LeftButton, Qt::LeftButton);
    postMouse(w.hRuler(), QEvent::MouseButtonRelease, QPointF(100, 200), Qt::LeftButton, Qt::NoButton);
    QTest::qWait(50);
    EXPECT_TRUE(w.canvas->guides.empty());
}

} // namespace
} // namespace moldra
