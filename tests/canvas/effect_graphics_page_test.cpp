// Effect graphics on the page of a real document window: drawn with the
// tool bar's effect tools, resized by a knob, moved, turned and scaled,
// coloured by colours dropped on each region, each step undone and redone
// with the page matching a full render, and the page saved and reopened.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "graphics/own_picture_role.h"
#include "canvas/selector_change.h"

#include "effects/effect_shapes.h"

#include "platform/archiver.h"


namespace moldra::test {
namespace {

class EffectPageTest : public DocumentPageTest {
protected:
    std::shared_ptr<MetaGraphic> draw(const char* tool, Point from, Point to)
    {
        chooseTool(QString::fromLatin1(tool));
        gesture({ from, Point((from.x + to.x) / 2, (from.y + to.y) / 2), to });
        chooseTool(QStringLiteral("pointer"));
        return std::dynamic_pointer_cast<MetaGraphic>(view->glist().front());
    }
};

TEST_F(EffectPageTest, TheEffectToolsDrawEffectGraphicsAndCommandTheirPlainTwins)
{
    const struct {
        const char* tool;
        const char* plain;
    } cases[] = { { "MRectangle", "Rectangle" }, { "MRoundBox", "RoundBox" }, { "MCircle", "Circle" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const int steps = doc->done;
        auto g = draw(c.tool, Point(20, 20), Point(80, 60));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->className(), c.tool);
        EXPECT_EQ(g->drawRect(), Rect(20, 20, 60, 40));
        EXPECT_TRUE(containsRect(g->bounds(), g->drawRect()));
        EXPECT_EQ(selection(), GraphicList({ g }));
        EXPECT_EQ(doc->done, steps + 1);
        expectScreenIsFullRender("after drawing");
        // Its knobs are painted over the page, on the outline's corners.
        const QRect knob = view->widgetRectFromPage(Rect(16, 16, 9, 9)).toAlignedRect();
        EXPECT_GT(largestDifferenceIn(view->screenImage(), view->cacheImage(), knob), 100) << "a knob's frame";
        undoAndRedo([&](bool undone) { EXPECT_EQ(view->glist().size(), undone ? 0u : 1u); }, "New");

        chooseTool(QString::fromLatin1(c.tool));
        gesture({ Point(100, 20), Point(140, 50) }, { Qt::ControlModifier });
        EXPECT_EQ(view->glist().front()->className(), c.plain);
        view->removeGraphic(view->glist().front());
        view->removeGraphic(g);
    }
}

TEST_F(EffectPageTest, AKnobScalesAMoveMovesAndTurningAndScalingRedrawOnlyThatGraphic)
{
    auto g = draw("MRectangle", Point(40, 40), Point(100, 80));
    ASSERT_TRUE(g);
    g->changeUseFill(true);
    g->changeUseShadow(true);
    g->getReadyToDisplay();
    view->cache(view->bounds());

    // The upper-right knob from (100, 80) to (130, 100).
    gesture({ Point(100, 80), Point(115, 90), Point(130, 100) });
    EXPECT_FLOAT_EQ(g->xscale(), 1.5f);
    EXPECT_FLOAT_EQ(g->yscale(), 1.5f);
    EXPECT_EQ(g->drawRect().size, Size(60, 40)) << "the outline keeps its size";
    EXPECT_EQ(g->drawRect().origin, Point(55, 50));
    expectScreenIsFullRender("after the resize");
    undoAndRedo(
        [&](bool undone) {
            EXPECT_FLOAT_EQ(g->xscale(), undone ? 1.0f : 1.5f);
            EXPECT_EQ(g->drawRect().origin, undone ? Point(40, 40) : Point(55, 50));
        },
        "Resize");

    // Dragged by its body.
    const Rect before = g->drawRect();
    gesture({ Point(85, 70), Point(95, 75), Point(105, 80) });
    EXPECT_EQ(g->drawRect(), offsetRect(before, 20, 10));
    expectScreenIsFullRender("after the move");
    undoAndRedo([&](bool undone) { EXPECT_EQ(g->drawRect(), undone ? before : offsetRect(before, 20, 10)); },
        "Move");

    // Turned and scaled as the inspectors do it.
    const struct {
        const char* getter;
        const char* setter;
        float value;
    } attributes[] = { { "rotation", "changeRotation:", 30 }, { "xscale", "changeXscale:", 0.5f } };
    for (const auto& a : attributes) {
        const bool turning = std::string(a.getter) == "rotation";
        const auto now = [&] { return turning ? g->rotation() : g->xscale(); };
        const float old = now();
        auto change = std::make_shared<SelectorChange>(view, a.getter, a.setter, 2, QStringLiteral("Attribute"));
        change->startChange();
        view->graphicsPerformWith(a.setter, AttributeValue(a.value));
        change->endChange();
        EXPECT_FLOAT_EQ(now(), a.value) << a.setter;
        expectScreenIsFullRender(a.setter);
        const float value = a.value;
        undoAndRedo([&](bool undone) { EXPECT_FLOAT_EQ(now(), undone ? old : value); }, a.setter);
    }
}

TEST_F(EffectPageTest, AColourDroppedOnEachRegionLandsThereAsOneStep)
{
    auto g = draw("MRectangle", Point(40, 40), Point(140, 140));
    ASSERT_TRUE(g);
    const float one = 1;
    g->changeOutWidth(&one);
    view->cache(view->bounds());

    // An outline graphic: inside, its fill colour, which it then shows.
    const Color before = g->color();
    ASSERT_TRUE(dropColor(Color::red(), Point(90, 90)));
    EXPECT_EQ(g->color(), Color::red());
    EXPECT_TRUE(g->fillIfNeeded());
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Basic Color"));
    expectScreenIsFullRender("after the drop on the fill");
    undoAndRedo(
        [&](bool undone) {
            EXPECT_EQ(g->color(), undone ? before : Color::red());
            EXPECT_EQ(g->fillIfNeeded(), !undone) << "the fill switch goes back with the colour";
        },
        "Basic Color");

    // On the edge: the outline.
    ASSERT_TRUE(dropColor(Color::blue(), Point(40, 90)));
    EXPECT_EQ(g->outColor(), Color::blue());
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Outline Color"));
    undoAndRedo([&](bool undone) { EXPECT_EQ(g->outColor() == Color::blue(), !undone); }, "Outline Color");

    // A stepped fill from the top: the upper half its start, the lower
    // half its end.
    g->changeUseFill(true);
    g->changeUseShadow(true);
    g->getReadyToDisplay();
    view->cache(view->bounds());
    const Color orange = Color::orange();
    ASSERT_TRUE(dropColor(orange, Point(70, 120)));
    EXPECT_EQ(g->fillStartColor(), orange);
    undoAndRedo([&](bool undone) { EXPECT_EQ(g->fillStartColor() == orange, !undone); }, "Fill Start Color");
    ASSERT_TRUE(dropColor(Color::magenta(), Point(70, 60)));
    EXPECT_EQ(g->fillEndColor(), Color::magenta());
    undoAndRedo([&](bool undone) { EXPECT_EQ(g->fillEndColor() == Color::magenta(), !undone); },
        "Fill End Color");

    // The shadow: a graphic is hit inside its outline, so the shadow takes
    // the colours dropped on the side it falls to, which a graphic much
    // wider than high has inside its outline.
    auto wide = draw("MRectangle", Point(40, 200), Point(240, 240));
    ASSERT_TRUE(wide);
    wide->changeUseShadow(true);
    const float slant = 0.5f;
    wide->changeShadX(&slant);
    wide->getReadyToDisplay();
    view->cache(view->bounds());
    ASSERT_TRUE(dropColor(Color::purple(), Point(230, 220)));
    EXPECT_EQ(wide->shadColor(), Color::purple());
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Shadow Color"));
    undoAndRedo([&](bool undone) { EXPECT_EQ(wide->shadColor() == Color::purple(), !undone); }, "Shadow Color");

    // Nothing under the point: refused.
    EXPECT_FALSE(dropColor(Color::red(), Point(300, 300)));
}

// Knobs show on a graphic of the handle colour itself: filled and outlined
// in it, the selected rectangle still shows light knobs on its edges.
TEST_F(EffectPageTest, KnobsShowOnAGraphicOfTheHandleColour)
{
    auto g = draw("MRectangle", Point(40, 40), Point(140, 100));
    ASSERT_TRUE(g);
    const Color handle = Graphic::handleColor();
    ASSERT_TRUE(dropColor(handle, Point(90, 70)));
    ASSERT_TRUE(dropColor(handle, Point(40, 70)));
    ASSERT_EQ(g->color(), handle);
    ASSERT_EQ(g->outColor(), handle);
    ASSERT_EQ(selection(), GraphicList({ g }));
    const QImage screen = view->screenImage();
    const QImage page = view->cacheImage();
    const QColor shade = handle.toQColor();
    const auto farFromShade = [&](QColor c) {
        return std::abs(c.red() - shade.red()) + std::abs(c.green() - shade.green()) + std::abs(c.blue() - shade.blue());
    };
    // Where the knob on the middle of the left edge, and the one in the
    // middle of the top edge, lie over the graphic (of the handle colour on
    // the page), the screen shows something else.
    for (const Point knob : { Point(40, 70), Point(90, 100) }) {
        const QRect area = view->widgetRectFromPage(Rect(knob.x - 6, knob.y - 6, 12, 12)).toAlignedRect();
        int standOut = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (farFromShade(page.pixelColor(x, y)) < 30 && farFromShade(screen.pixelColor(x, y)) > 300)
                    ++standOut;
        EXPECT_GE(standOut, 6) << "the knob at " << knob.x << "," << knob.y << " shows";
    }
}

TEST_F(EffectPageTest, APageOfEffectGraphicsMendedAreaByAreaEqualsOneRender)
{
    // Plain graphics behind and in front of effect graphics.
    const GraphicPtr back = add(Rect(10, 10, 200, 150));
    back->setFill(2);
    back->changeColor(Color::calibratedRGB(0.8f, 0.9f, 0.7f));
    auto a = draw("MCircle", Point(30, 30), Point(120, 100));
    auto b = draw("MRoundBox", Point(80, 60), Point(190, 140));
    const GraphicPtr front = add(Rect(60, 50, 40, 120));
    front->setFill(2);
    front->changeColor(Color::calibratedRGB(0.2f, 0.3f, 0.9f));
    ASSERT_TRUE(a && b);
    a->changeUseMultiple(true);
    a->changeUseFill(true);
    a->changeFillStartColor(Color::red());
    a->changeFillEndColor(Color::yellow());
    b->changeUseNeon(true);
    b->changeOutEndColor(Color::orange());
    b->changeUseShadow(true);
    b->changeUseFill(true);
    b->changeFillStartColor(Color::cyan());
    b->changeFillDirection(2);
    a->getReadyToDisplay();
    b->getReadyToDisplay();
    select({});
    view->cache(view->bounds());
    expectScreenIsFullRender("the whole page");

    // Mended piece by piece, from the pictures the graphics keep: no
    // picture is made again.
    const long long pictures = ownPicturesRendered();
    for (const Rect& r : { Rect(0, 0, 70, 70), Rect(70, 40, 55, 90), Rect(100, 100, 120, 80) })
        view->cache(r);
    expectScreenIsFullRender("mended in pieces");
    EXPECT_EQ(ownPicturesRendered(), pictures);

    // One graphic's colour changed as an inspector changes it: its picture
    // alone is made again.
    select({ b });
    view->graphicsPerformWith("changeFillStartColor:", AttributeValue(Color::magenta()));
    EXPECT_EQ(ownPicturesRendered(), pictures + 1);
    select({});
    expectScreenIsFullRender("after the change");

    // A graphic drawn directly (kept picture off) looks as its picture does.
    const QImage withPictures = view->renderPageArea(view->bounds(), false);
    a->setCacheable(false);
    b->setCacheable(false);
    const QImage direct = view->renderPageArea(view->bounds(), false);
    EXPECT_LE(largestDifference(withPictures, direct), 2);
}

TEST_F(EffectPageTest, APageOfEffectGraphicsSavesReopensAndRendersTheSame)
{
    auto a = draw("MRectangle", Point(20, 20), Point(90, 70));
    auto b = draw("MCircle", Point(100, 30), Point(170, 110));
    auto c = draw("MRoundBox", Point(30, 100), Point(90, 160));
    ASSERT_TRUE(a && b && c);
    a->changeUseMultiple(true);
    b->changeUseFill(true);
    b->changeFillDirection(3);
    c->changeUseNeon(true);
    c->setEffect(1);
    c->changeRoseStepMethod(2);
    for (const auto& g : { a, b, c })
        g->getReadyToDisplay();
    select({});
    view->cache(view->bounds());

    ASSERT_TRUE(doc->setName(path(QStringLiteral("Effects.moldra"))));
    ASSERT_TRUE(doc->saveDocument());
    auto reopened = DocumentKestrin::newFromFile<PageDocument>(path(QStringLiteral("Effects.moldra")));
    ASSERT_TRUE(reopened);
    auto* page = dynamic_cast<GraphicViewKestrin*>(reopened->view());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->glist().size(), 3u);
    EXPECT_LE(largestDifference(page->renderPageArea(page->bounds(), false),
                  view->renderPageArea(view->bounds(), false)),
        0);
    // Both drawn: their pictures made, the archives alike.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page->glist()[i]->className(), view->glist()[i]->className());
        EXPECT_EQ(page->glist()[i]->bounds(), view->glist()[i]->bounds());
        EXPECT_EQ(Archiver::archivedDataWithRootObject(page->glist()[i]),
            Archiver::archivedDataWithRootObject(view->glist()[i]));
    }
    EXPECT_EQ(std::dynamic_pointer_cast<MetaGraphic>(page->glist()[0])->roseStepMethod(), 2);
}

} // namespace
} // namespace moldra::test
