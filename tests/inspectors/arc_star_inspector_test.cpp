// The arc and star inspectors in the product's panel with real events: the
// panel shows each for its graphic; every control is one undo step under
// its name, over every selected graphic it applies to; typed values beyond
// their limits are held to them; undo gives back exactly what was there;
// the page matches a full render.
#include "inspectors/inspector_panel_fixture.h"

#include "effects/arc.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/star.h"
#include "framework/slider_dual_acting.h"
#include "inspectors/arc_inspector.h"
#include "inspectors/star_inspector.h"

#include "platform/matrix.h"
#include "platform/number_field.h"

#include "support/full_render.h"
#include "support/typing.h"

#include <QApplication>

namespace moldra::test {
namespace {

class ArcStarInspectorTest : public InspectorPanelTest {
protected:
    std::shared_ptr<Arc> putArc(Point centre, float radius, float start, float end)
    {
        auto a = std::make_shared<Arc>();
        a->init();
        a->updateRadiusCenterXCenterY(radius, centre.x, centre.y);
        a->setStartAngle(start);
        a->setEndAngle(end);
        a->changeClosePath(true);
        a->changeUseFill(true);
        a->getReadyToDisplay();
        page()->insertGraphic(a);
        page()->deselectAll(nullptr);
        return a;
    }

    std::shared_ptr<Star> putStar(const Rect& box, int sides)
    {
        auto s = std::make_shared<Star>();
        s->init();
        s->setNumberSides(sides);
        // Dragged out as its tool makes it: the box from its origin.
        s->setBounds(Rect(box.origin, Size(0, 0)));
        s->setInitialBounds();
        s->setBounds(box);
        s->afterConstrainInResize();
        s->isValid();
        s->changeUseFill(true);
        page()->insertGraphic(s);
        page()->deselectAll(nullptr);
        return s;
    }

    void selectAll(const GraphicList& graphics)
    {
        select(graphics.front());
        for (std::size_t i = 1; i < graphics.size(); ++i) {
            const Rect b = graphics[i]->bounds();
            clickPage(Point(b.midX(), b.midY()), Qt::ShiftModifier);
        }
    }

    void expectPageIsFullRender(const char* when)
    {
        QApplication::processEvents();
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1) << when;
    }
};

TEST_F(ArcStarInspectorTest, TheArcInspectorRecordsEveryEdit)
{
    const auto arc = putArc(Point(150, 150), 60, 0, 120);
    const auto other = putArc(Point(350, 150), 40, 30, 90);
    const auto box = put("MRectangle", Rect(150, 300, 80, 50));
    select(arc);
    // The panel keeps an effect inspector that applies; the first
    // inspector button shows the arc's own.
    clickButton("FirstInspectorButton");
    auto* inspector = dynamic_cast<ArcInspector*>(shown());
    ASSERT_TRUE(inspector) << "an arc's first inspector is the arc inspector";
    EXPECT_EQ(panelTitle(), QStringLiteral("Arc Inspector"));
    EXPECT_EQ(inspector->radiusSlider()->floatValue(), 60);
    EXPECT_EQ(inspector->endAngleSlider()->floatValue(), 120);

    type("endAngleSliderField", QStringLiteral("150"));
    EXPECT_EQ(arc->endAngle(), 150);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Arc End Angle"));
    // Angles are held to a half turn either way.
    const int steps = doneChanges();
    type("startAngleSliderField", QStringLiteral("200"));
    EXPECT_EQ(arc->startAngle(), 0);
    EXPECT_EQ(doneChanges(), steps);
    type("startAngleSliderField", QStringLiteral("-45"));
    EXPECT_EQ(arc->startAngle(), -45);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Arc Start Angle"));
    clickButton("isArcnSwitch");
    EXPECT_TRUE(arc->isArcn());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Arc Change"));
    clickCell(inspector->closePathMatrix(), 0);
    EXPECT_FALSE(arc->closePath());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Open Arc"));
    clickCell(inspector->closePathMatrix(), 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Close Arc"));
    expectPageIsFullRender("the arc edited");

    // The radius: above the slider's end is taken, about the same centre.
    type("radiusSliderField", QStringLiteral("320"));
    EXPECT_EQ(arc->radius(), 320);
    EXPECT_EQ(arc->bounds(), Rect(150 - 320, 150 - 320, 640, 640));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Change Arc"));
    undo();
    EXPECT_EQ(arc->radius(), 60);
    EXPECT_EQ(arc->bounds(), Rect(90, 90, 120, 120));
    expectPageIsFullRender("radius undone");

    // With two arcs and a box selected, each edit changes both arcs (the
    // box keeps its corners) and is one step that undo takes back whole.
    selectAll({ arc, other, box });
    ASSERT_EQ(page()->selectedGraphics().size(), 3u);
    const int before = doneChanges();
    // The inspector's own fields, whichever inspector the panel now shows.
    typeAndReturn(inspector->radiusSlider()->textPal(), QStringLiteral("25"));
    EXPECT_EQ(arc->radius(), 25);
    EXPECT_EQ(other->radius(), 25);
    EXPECT_EQ(doneChanges(), before + 1);
    typeAndReturn(inspector->endAngleSlider()->textPal(), QStringLiteral("10"));
    EXPECT_EQ(arc->endAngle(), 10);
    EXPECT_EQ(other->endAngle(), 10);
    EXPECT_EQ(doneChanges(), before + 2);
    undo();
    undo();
    EXPECT_EQ(arc->radius(), 60);
    EXPECT_EQ(other->radius(), 40);
    EXPECT_EQ(other->endAngle(), 90);
    expectPageIsFullRender("mixed selection undone");
}

// Open and Closed change every selected graphic that opens and closes, the
// paths beside an arc too, as one step that undo takes back whole (a
// poly-spline's closing kind with it).
TEST_F(ArcStarInspectorTest, OpenAndClosedChangeEveryPathOfTheSelection)
{
    const auto arc = putArc(Point(150, 150), 60, 0, 120);
    auto line = std::make_shared<MPolyLine>();
    line->init();
    line->initPointsList({ { MPoly::MoveToOp, { Point(300, 100) } }, { MPoly::LineToOp, { Point(380, 120) } },
        { MPoly::LineToOp, { Point(340, 200) } } });
    auto spline = std::make_shared<MPolyBez>();
    spline->init();
    spline->initPointsList({ { MPoly::MoveToOp, { Point(300, 300) } },
        { MPoly::CurveToOp, { Point(320, 360), Point(360, 360), Point(400, 360) } },
        { MPoly::LineToOp, { Point(420, 300) } } });
    for (const GraphicPtr& path : GraphicList { line, spline }) {
        path->getReadyToDisplay();
        page()->insertGraphic(path);
        page()->deselectAll(nullptr);
    }
    const auto box = put("MRectangle", Rect(150, 400, 80, 50));
    const Rect boxFrame = box->bounds();
    arc->changeClosePath(false);
    ASSERT_FALSE(line->closePath());
    ASSERT_FALSE(spline->closePath());
    select(arc);
    clickButton("FirstInspectorButton");
    auto* inspector = dynamic_cast<ArcInspector*>(shown());
    ASSERT_TRUE(inspector);
    // Shift-clicks on the paths' lines and inside the box.
    for (const Point at : { Point(340, 110), Point(410, 330), Point(190, 425) })
        clickPage(at, Qt::ShiftModifier);
    ASSERT_EQ(page()->selectedGraphics().size(), 4u);
    const bool curveClose = spline->curveClose();

    const int before = doneChanges();
    clickCell(inspector->closePathMatrix(), 1);
    EXPECT_TRUE(arc->closePath());
    EXPECT_TRUE(line->closePath());
    EXPECT_TRUE(spline->closePath());
    EXPECT_EQ(box->bounds(), boxFrame) << "a box has no path to close";
    EXPECT_EQ(doneChanges(), before + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Close Arc"));
    expectPageIsFullRender("closed");
    undo();
    EXPECT_FALSE(arc->closePath());
    EXPECT_FALSE(line->closePath());
    EXPECT_FALSE(spline->closePath());
    EXPECT_EQ(spline->curveClose(), curveClose);
    expectPageIsFullRender("closing undone");
    redo();
    EXPECT_TRUE(line->closePath());
    EXPECT_TRUE(spline->closePath());

    clickCell(inspector->closePathMatrix(), 0);
    EXPECT_FALSE(arc->closePath());
    EXPECT_FALSE(line->closePath());
    EXPECT_FALSE(spline->closePath());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Open Arc"));
}

TEST_F(ArcStarInspectorTest, TheStarInspectorKeepsWholeFiguresInItsSteps)
{
    const auto star = putStar(Rect(100, 100, 120, 120), 7);
    select(star);
    auto* inspector = dynamic_cast<StarInspector*>(shown());
    ASSERT_TRUE(inspector) << "a star shows its own inspector, made by name";
    EXPECT_EQ(Star::inspector(), inspector);
    EXPECT_EQ(panelTitle(), QStringLiteral("Star Inspector"));
    EXPECT_EQ(inspector->numSidesSlider()->floatValue(), 7);
    EXPECT_EQ(inspector->connectVertexRadio()->selectedTag(), 2);
    EXPECT_EQ(inspector->vertexSlider()->floatValue(), 3);
    EXPECT_TRUE(inspector->vertexSlider()->isEnabled());
    EXPECT_EQ(inspector->vertexSlider()->maxValue(), 3);

    const Star::Figure seven = star->figure();
    type("numSidesSliderField", QStringLiteral("6"));
    EXPECT_EQ(star->numberSides(), 6);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Star # Change"));
    // Six vertices: the vertex slider is off, its end 2.
    EXPECT_FALSE(inspector->vertexSlider()->isEnabled());
    EXPECT_EQ(inspector->vertexSlider()->maxValue(), 2);
    expectPageIsFullRender("six sides");
    undo();
    EXPECT_EQ(star->figure(), seven) << "undo gives back the vertices, the step and the box exactly";
    redo();
    EXPECT_EQ(star->numberSides(), 6);

    // A typed number beyond the star's limit is held to it.
    type("numSidesSliderField", QStringLiteral("5000"));
    EXPECT_EQ(star->numberSides(), Star::kMaxSides);
    EXPECT_EQ(inspector->numSidesSlider()->floatValue(), Star::kMaxSides);
    type("numSidesSliderField", QStringLiteral("12"));

    // The radio: every diagonal, the perimeter only (which switches the
    // perimeter on), every n-th vertex.
    clickCell(inspector->connectVertexRadio(), 1);
    EXPECT_EQ(star->nextVertexConnected(), 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Star Vertex"));
    star->setConnectOutside(false);
    clickCell(inspector->connectVertexRadio(), 0);
    EXPECT_EQ(star->nextVertexConnected(), 0);
    EXPECT_TRUE(star->connectOutside());
    undo();
    EXPECT_FALSE(star->connectOutside()) << "the perimeter switch goes back with the step";
    EXPECT_EQ(star->nextVertexConnected(), 1);
    redo();
    clickButton("perimeterSwitch");
    EXPECT_FALSE(star->connectOutside());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Star Perimeter"));
    expectPageIsFullRender("perimeter off");

    // A triangle: the "every n-th" cell is off.
    type("numSidesSliderField", QStringLiteral("3"));
    EXPECT_FALSE(inspector->connectVertexRadio()->cellWithTag(2)->isEnabled());

    // A star and a rectangle: nothing changes at all.
    const auto box = put("MRectangle", Rect(300, 300, 60, 40));
    selectAll({ star, box });
    const int steps = doneChanges();
    typeAndReturn(inspector->numSidesSlider()->textPal(), QStringLiteral("9"));
    EXPECT_EQ(star->numberSides(), 3);
    EXPECT_EQ(doneChanges(), steps);
}

} // namespace
} // namespace moldra::test
