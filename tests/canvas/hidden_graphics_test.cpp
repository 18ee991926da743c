// Graphics wholly hidden behind opaque graphics in front of them are left
// out of a render: the page rendered so, whole or mended area by area after
// each command, equals the page rendered with every graphic drawn, and what
// shows past an opaque graphic's edge, through a transparent one or beside
// a turned one is drawn.
#include "canvas_fixture.h"
#include "change_fixture.h"

#include "bench/mixed_graphics.h"

#include "canvas/opaque_cover.h"

#include "graphics/circle.h"
#include "graphics/round_box.h"

#include "platform/color.h"

#include <QApplication>

#include <functional>

namespace moldra::test {
namespace {

// A rectangle that counts how often it is drawn.
class CountedRectangle : public Rectangle {
public:
    bool draw() override
    {
        ++drawn;
        return Rectangle::draw();
    }
    int drawn = 0;
};

class HiddenGraphicsTest : public PageInWindowTest {
protected:
    template <class Shape>
    std::shared_ptr<Shape> put(const Rect& bounds, bool filled, const Color& color = Color::calibratedRGB(0.2f, 0.5f, 0.8f))
    {
        auto g = std::make_shared<Shape>();
        g->init();
        g->setBounds(bounds);
        g->setFill(filled ? 2 : 0);
        g->setFramed(true);
        g->changeColor(color);
        g->changeBorderColor(Color::calibratedRGB(0.9f, 0.3f, 0.1f));
        const float width = 1.5f;
        g->setLineWidth(&width);
        g->deselect();
        view->insertGraphic(g);
        return g;
    }

    // The whole page rendered, hidden graphics left out or every graphic
    // drawn.
    QImage wholePage(bool hiddenLeftOut)
    {
        if (!hiddenLeftOut)
            qputenv("MOLDRA_DRAW_HIDDEN_GRAPHICS", "1");
        const QImage page = view->renderPageArea(view->bounds(), false).convertToFormat(QImage::Format_RGB32);
        qunsetenv("MOLDRA_DRAW_HIDDEN_GRAPHICS");
        return page;
    }

    void expectPageAsEveryGraphicDrawn(const char* when)
    {
        const QImage everything = wholePage(false);
        EXPECT_EQ(largestDifference(wholePage(true), everything), 0) << when << ": the whole page";
        EXPECT_LE(largestDifference(view->cacheImage().convertToFormat(QImage::Format_RGB32), everything), 1)
            << when << ": the page cache";
    }
};

TEST_F(HiddenGraphicsTest, RendersWithHiddenGraphicsLeftOutPaintWhatEveryGraphicDrawnPaints)
{
    // Behind, back to front: a group and a counted rectangle wholly under
    // the opaque rectangle, an oval reaching a third of a point past its
    // edge, a rectangle under the opaque rectangle and round box together
    // (neither alone), and shapes under a transparent rectangle and a
    // turned one.
    bench::Random random(3u);
    const GraphicPtr group
        = bench::groupOf({ bench::plainShape(random, Rect(60, 60, 20, 15)), bench::plainShape(random, Rect(75, 70, 20, 20)) });
    view->insertGraphic(group);
    const auto counted = std::make_shared<CountedRectangle>();
    counted->init();
    counted->setBounds(Rect(90, 50, 30, 20));
    counted->deselect();
    view->insertGraphic(counted);
    put<Circle>(Rect(112, 90, 28.33f, 20), true);
    put<Rectangle>(Rect(120, 45, 40, 30), false);
    put<Circle>(Rect(205, 50, 30, 30), true);
    put<RoundBox>(Rect(205, 120, 30, 30), true);
    // In front: the opaque rectangle, round box and oval, the transparent
    // and the turned rectangle.
    const auto opaque = put<Rectangle>(Rect(50, 40, 90, 80), true, Color::calibratedRGB(0.1f, 0.7f, 0.3f));
    const auto roundBox = put<RoundBox>(Rect(130, 35, 60, 60), true, Color::calibratedRGB(0.8f, 0.8f, 0.1f));
    roundBox->setRadius(20);
    const auto oval = put<Circle>(Rect(20, 120, 60, 60), true, Color::calibratedRGB(0.5f, 0.1f, 0.6f));
    put<Rectangle>(Rect(200, 45, 40, 40), true, Color::calibratedRGB(1, 0, 0, 0.5f));
    const auto turned = put<Rectangle>(Rect(200, 115, 40, 40), true);
    turned->setRotation(30);
    const auto small = put<Rectangle>(Rect(10, 10, 12, 12), true, Color::calibratedRGB(0.3f, 0.3f, 0.3f));
    view->cache(view->bounds());
    expectPageAsEveryGraphicDrawn("as placed");

    // A mend under the opaque rectangle leaves the counted rectangle out;
    // a page with every graphic drawn draws it.
    const int drawn = counted->drawn;
    view->cache(Rect(85, 45, 40, 30));
    EXPECT_EQ(counted->drawn, drawn) << "left out of a mend under the opaque rectangle";
    wholePage(false);
    EXPECT_GT(counted->drawn, drawn) << "drawn where every graphic is";

    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        { "nudge the hidden rectangle", [&] { select({ counted }); keys(Qt::Key_Left, 3); } },
        { "nudge the opaque rectangle off what it hid", [&] { select({ opaque }); keys(Qt::Key_Up, 12); } },
        { "undo", [&] { undo(); } },
        { "redo", [&] { redo(); } },
        { "undo again", [&] { undo(); } },
        { "nudge a graphic over the opaque ones",
            [&] { select({ small }); keys(Qt::Key_Right, 60, Qt::ShiftModifier); keys(Qt::Key_Up, 4, Qt::ShiftModifier); } },
        { "bring a hidden graphic to the front", [&] { select({ group }); app.sendAction("bringToFront:", nullptr, nullptr); } },
        { "delete the opaque rectangle and oval", [&] { select({ opaque, oval }); app.sendAction("delete:", nullptr, nullptr); } },
        { "undo the deletion", [&] { undo(); } },
        { "zoom in far", [&] { view->setZoom(8); view->cache(view->bounds()); } },
        { "nudge the round box there", [&] { select({ roundBox }); keys(Qt::Key_Down, 2); } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QApplication::processEvents();
        expectPageAsEveryGraphicDrawn(step.what);
    }
}

// Pixels held in cells of four (a render of 2,000 x 1,200 pixels): a cell
// is covered only whole, also where the edge of the pixels drawn cuts it,
// and a graphic is hidden only where every cell it touches is.
TEST(OpaqueCoverTest, CoarseCellsHideOnlyWhatIsWhollyCovered)
{
    OpaqueCover cover(QRect(0, 0, 2001, 1200));
    EXPECT_FALSE(cover.hides(QRect(0, 0, 1, 1))) << "nothing covered yet";
    cover.cover(QRect(QPoint(0, 0), QPoint(10, 10))); // cells 0 and 1 whole, 2 in part
    cover.cover(QRect(QPoint(1994, 0), QPoint(2000, 3))); // the last cell, cut by the edge to one column
    const struct {
        QRect touched;
        bool hidden;
    } cases[] = {
        { QRect(QPoint(0, 0), QPoint(7, 7)), true },
        { QRect(QPoint(2, 3), QPoint(5, 4)), true },
        { QRect(QPoint(0, 0), QPoint(8, 7)), false },
        { QRect(QPoint(0, 0), QPoint(7, 8)), false },
        { QRect(QPoint(-30, -30), QPoint(7, 7)), true }, // outside the pixels drawn it counts for nothing
        { QRect(QPoint(2000, 0), QPoint(2040, 3)), true },
        { QRect(QPoint(1996, 0), QPoint(2000, 3)), true },
        { QRect(QPoint(1995, 0), QPoint(2000, 3)), false }, // the cell before is covered in part
        { QRect(QPoint(3000, 0), QPoint(3010, 3)), false }, // nothing of it drawn
    };
    for (const auto& c : cases)
        EXPECT_EQ(cover.hides(c.touched), c.hidden)
            << c.touched.left() << "," << c.touched.top() << " - " << c.touched.right() << "," << c.touched.bottom();
}

} // namespace
} // namespace moldra::test
