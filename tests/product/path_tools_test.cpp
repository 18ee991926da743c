// Point paths, arcs and stars as a user makes them in the program: the
// tool bar's cells clicked, the page drawn on with real mouse events
// (Shift for an open arc, Command for a plain twin), the page matching a
// full render after each, and the last one taken back with Undo's key.
#include "product/app_fixture.h"

#include "support/full_render.h"

#include "effects/arc.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/star.h"
#include "platform/window.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class PathToolsTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        document = newDocument();
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        page = document->currentPage();
        ASSERT_TRUE(page);
    }

    // Draws with the tool of the cell; answers what it made (the front
    // graphic if the page grew).
    GraphicPtr drawWith(const char* cell, const std::vector<Press>& presses, bool doubleClickAtEnd = false)
    {
        const std::size_t before = page->glist().size();
        clickTool(*document, QString::fromLatin1(cell));
        post(*document, presses, doubleClickAtEnd);
        clickTool(*document, QStringLiteral("pointer"));
        return page->glist().size() > before ? page->glist().front() : nullptr;
    }

    bool onPage(const GraphicPtr& g) const
    {
        return std::find(page->glist().begin(), page->glist().end(), g) != page->glist().end();
    }

    std::shared_ptr<DocumentTyphra> document;
    GraphicViewKestrin* page = nullptr;
};

TEST_F(PathToolsTest, EachToolBarCellDrawsItsKindWithShiftAndCommandAsTheyChoose)
{
    const struct {
        const char* cell;
        std::vector<Press> presses;
        bool doubleClick;
        const char* made;
    } cases[] = {
        { "MPolyLine", { { { Point(20, 20), Point(60, 40), Point(80, 30) } }, { { Point(120, 60) } } }, true,
            "MPolyLine" },
        { "MPolyLine", { { { Point(20, 20), Point(60, 40) }, Qt::ControlModifier } }, false, "MScribble" },
        { "MScribble", { { { Point(150, 20), Point(160, 30), Point(175, 32), Point(190, 25), Point(200, 40) } } },
            false, "MBezier" },
        { "MScribble",
            { { { Point(150, 80), Point(160, 90), Point(175, 92), Point(190, 85) }, Qt::ControlModifier } }, false,
            "MScribble" },
        { "MBezier",
            { { { Point(20, 120), Point(30, 140) } }, { { Point(100, 130), Point(110, 120) } }, { { Point(130, 170) } } },
            true,
            "MBezier" },
        { "MPolyBez",
            { { { Point(150, 120) } }, { { Point(200, 120) } }, { { Point(220, 170), Point(230, 180) } },
                { { Point(170, 190) } } },
            true, "MPolyBez" },
        { "Arc", { { { Point(60, 250), Point(100, 250) } }, { { Point(100, 250), Point(60, 290) } } }, false, "Arc" },
        { "Arc",
            { { { Point(180, 250), Point(220, 250) }, Qt::ShiftModifier }, { { Point(220, 250), Point(180, 210) } } },
            false, "Arc" },
        { "Arc", { { { Point(250, 250), Point(280, 280) }, Qt::ControlModifier } }, false, "Rectangle" },
        { "Star", { { { Point(280, 20), Point(320, 60), Point(340, 70) } } }, false, "Star" },
    };
    std::vector<GraphicPtr> made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const GraphicPtr g = drawWith(c.cell, c.presses, c.doubleClick);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->className(), c.made);
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
        made.push_back(g);
    }
    // The polyline went through each click; the pie closes, the arc made
    // with Shift stays open.
    auto polyline = std::dynamic_pointer_cast<MPolyLine>(made[0]);
    ASSERT_TRUE(polyline);
    EXPECT_EQ(polyline->length(), 2);
    auto pie = std::dynamic_pointer_cast<Arc>(made[6]);
    auto open = std::dynamic_pointer_cast<Arc>(made[7]);
    ASSERT_TRUE(pie && open);
    EXPECT_TRUE(pie->closePath());
    EXPECT_EQ(pie->radius(), 40);
    EXPECT_FALSE(open->closePath());
    auto star = std::dynamic_pointer_cast<Star>(made[9]);
    ASSERT_TRUE(star);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo New Star"));
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(onPage(star));
}

} // namespace
} // namespace moldra::test
