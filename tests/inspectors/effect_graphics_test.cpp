// The inspector panel with effect graphics: the choice by their effects, the
// switches and mode buttons following them, the panel's values going into a
// new effect graphic (and into a plain one as the graphic inspector gives
// them), and documents read as they were saved.
#include "inspectors/inspector_panel_fixture.h"

#include "effects/meta_graphic.h"
#include "inspectors/graphic_inspector.h"

#include "platform/button.h"
#include "platform/matrix.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class EffectGraphicsTest : public InspectorPanelTest {
protected:
    // An effect rectangle with exactly these effects.
    GraphicPtr effectRectangle(const Rect& bounds, bool outline, bool fill, bool shadow)
    {
        GraphicPtr made = put("MRectangle", bounds);
        if (made) {
            made->changeUseOutline(outline);
            made->changeUseFill(fill);
            made->changeUseShadow(shadow);
        }
        return made;
    }
};

TEST_F(EffectGraphicsTest, AnEffectRectangleShowsTheInspectorOfItsEffects)
{
    const GraphicPtr fancy = effectRectangle(Rect(100, 100, 144, 72), true, true, true);
    const GraphicPtr bare = effectRectangle(Rect(300, 300, 100, 50), false, false, false);
    ASSERT_TRUE(fancy && bare);

    // By its effects the fill's inspector comes first; but the rectangle,
    // made with its outline alone, remembers the outline's inspector, which
    // the panel showed as it was put on the page.
    EXPECT_EQ(controller->findFirstAppropriateInspectorFor(fancy.get()), controller->fillObj());
    select(fancy);
    EXPECT_EQ(shown(), controller->outline());
    EXPECT_EQ(panelTitle(), QStringLiteral("Outline"));
    EXPECT_EQ(controller->modeMatrix()->selectedTag(), 0);
    EXPECT_TRUE(effectSwitch("OutlineSwitch")->state());
    EXPECT_TRUE(effectSwitch("FillSwitch")->state());
    EXPECT_FALSE(effectSwitch("SkewSwitch")->state());
    EXPECT_TRUE(effectSwitch("ShadowSwitch")->state());

    // No effect, no turn, no scale: the empty inspector with a blank title.
    select(bare);
    EXPECT_EQ(shown(), controller->nullInspector(0));
    EXPECT_EQ(panelTitle(), QStringLiteral(" "));
    EXPECT_FALSE(effectSwitch("FillSwitch")->state());
    // The same graphic turned by 10 degrees: scale and rotation.
    const float turn = 10;
    bare->changeRotation(&turn);
    clickPage(Point(500, 600));
    select(bare);
    EXPECT_EQ(shown(), controller->scaleRotInspector());
    EXPECT_EQ(panelTitle(), QStringLiteral("Scale & Rotation"));
}

TEST_F(EffectGraphicsTest, LinesWithEffectsShowTheLineInspectorFirst)
{
    // Each where a click in the middle of its bounds meets it (a flat curve
    // passes close to its middle).
    const std::pair<const char*, Rect> lines[] = {
        { "MLine", Rect(100, 100, 144, 72) },
        { "MCurve", Rect(100, 300, 144, 6) },
        { "MStraightLine", Rect(300, 100, 144, 72) },
    };
    for (const auto& [className, bounds] : lines) {
        SCOPED_TRACE(className);
        // A line is placed by its bounds, which its end points span.
        const GraphicPtr line = std::dynamic_pointer_cast<Graphic>(ClassRegistry::create(className));
        ASSERT_TRUE(line);
        line->init();
        line->setBounds(bounds);
        static_cast<MetaGraphic&>(*line).getReadyToDisplay();
        page()->insertGraphic(line);
        line->changeUseFill(true);
        EXPECT_EQ(line->firstInspector(), controller->lineInspector());
        select(line);
        EXPECT_EQ(shown(), controller->lineInspector());
        EXPECT_EQ(panelTitle(), QStringLiteral("Graphic"));
        clickPage(Point(500, 600));
    }
}

TEST_F(EffectGraphicsTest, SwitchingAnEffectOnAndOffIsUndoable)
{
    const GraphicPtr fancy = effectRectangle(Rect(100, 100, 144, 72), true, false, false);
    select(fancy);
    toggle("SkewSwitch");
    EXPECT_TRUE(fancy->useSkew());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Skew"));
    EXPECT_EQ(panelTitle(), QStringLiteral("Skew"));
    toggle("SkewSwitch");
    EXPECT_FALSE(fancy->useSkew());
    undo();
    EXPECT_TRUE(fancy->useSkew());
    EXPECT_TRUE(effectSwitch("SkewSwitch")->state());
    undo();
    EXPECT_FALSE(fancy->useSkew());
    EXPECT_FALSE(effectSwitch("SkewSwitch")->state());
    EXPECT_TRUE(fancy->useOutline()) << "the outline is left alone";
    redo();
    EXPECT_TRUE(fancy->useSkew());
}

TEST_F(EffectGraphicsTest, NewGraphicsTakeThePanelsValues)
{
    // The graphic inspector shown once, with a round cap; the fill and
    // shadow switches on while nothing is selected.
    const GraphicPtr line = put("StraightLine", Rect(300, 300, 120, 60));
    select(line);
    auto* graphic = dynamic_cast<GraphicInspector*>(shown());
    ASSERT_TRUE(graphic);
    clickCell(graphic->lineCapButton(), 1);
    clickPage(Point(500, 600));
    toggle("FillSwitch");
    toggle("ShadowSwitch");

    // An effect rectangle drawn with its tool takes the switches and the cap.
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(60, 400), Point(160, 460));
    const GraphicPtr effect = page()->graphics().front();
    ASSERT_TRUE(effect->isKindOf("MetaGraphic"));
    EXPECT_TRUE(effect->useFill());
    EXPECT_TRUE(effect->useShadow());
    EXPECT_FALSE(effect->useSkew());
    EXPECT_EQ(effect->lineCap(), 1);

    // Its plain twin, drawn with Command, takes the graphic inspector's values.
    clickTool(*document, QStringLiteral("MRectangle"));
    time += 10'000;
    const QPointF from = page()->widgetPointFromPage(Point(200, 400));
    const QPointF to = page()->widgetPointFromPage(Point(260, 450));
    for (const auto& [type, at] : { std::pair { QEvent::MouseButtonPress, from }, std::pair { QEvent::MouseMove, to },
             std::pair { QEvent::MouseButtonRelease, to } }) {
        auto* event = new QMouseEvent(type, at, page()->mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::ControlModifier);
        event->setTimestamp(time += 100);
        QCoreApplication::postEvent(page(), event);
    }
    QApplication::processEvents();
    QApplication::processEvents();
    const GraphicPtr plain = page()->graphics().front();
    ASSERT_NE(plain, effect);
    EXPECT_FALSE(plain->isKindOf("MetaGraphic"));
    EXPECT_EQ(plain->lineCap(), 1);
}

TEST_F(EffectGraphicsTest, TheLineLimitsAndTheDashOfAnEffectGraphic)
{
    const GraphicPtr fancy = effectRectangle(Rect(100, 100, 144, 72), true, false, false);
    select(fancy);
    clickCell(controller->tagLineRotMatrix(), 1);
    auto* graphic = dynamic_cast<GraphicInspector*>(shown());
    ASSERT_TRUE(graphic);

    const struct {
        const char* field;
        const char* typed;
        float expected;
        const char* name;
    } limits[] = {
        { "MiterField", "0.1", 0.142f, "Miter Limit" },
        { "MiterField", "250", 100, "Miter Limit" },
        { "MiterField", "0.142", 0.142f, "Miter Limit" },
        { "FlatField", "0.1", 0.2f, "Line Flat" },
        { "FlatField", "0.5", 0.5f, "Line Flat" },
    };
    for (const auto& limit : limits) {
        SCOPED_TRACE(std::string(limit.field) + " " + limit.typed);
        type(limit.field, QString::fromLatin1(limit.typed));
        const float value = QLatin1String(limit.field) == QLatin1String("MiterField") ? fancy->miterLimit() : fancy->flat();
        EXPECT_FLOAT_EQ(value, limit.expected);
        EXPECT_EQ(lastChangeName(), QString::fromLatin1(limit.name));
    }
    undo();
    EXPECT_FLOAT_EQ(fancy->flat(), 0.2f);
    redo();
    EXPECT_FLOAT_EQ(graphic->flatField()->floatValue(), 0.5f);

    clickCell(graphic->dashMatrix(), 3);
    EXPECT_EQ(fancy->dash(), 3);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Dash"));
    clickCell(graphic->closePathButton(), 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Close Path"));

    // A new graphic made while the flat field shows 0.5 gets flatness 1.
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(60, 400), Point(160, 460));
    const GraphicPtr made = page()->graphics().front();
    ASSERT_NE(made, fancy);
    EXPECT_FLOAT_EQ(made->flat(), 1);
    EXPECT_EQ(made->dash(), 3);
}

TEST_F(EffectGraphicsTest, ReadingADocumentTakesNoValuesFromThePanel)
{
    const GraphicPtr bare = effectRectangle(Rect(100, 100, 144, 72), true, false, false);
    answerSavePanel(QStringLiteral("Effects"));
    ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));

    toggle("FillSwitch");
    toggle("MultipleSwitch");
    std::shared_ptr<DocumentTyphra> read = open(path(QStringLiteral("Effects.moldra")));
    ASSERT_TRUE(read && read->currentPage());
    ASSERT_EQ(read->currentPage()->graphics().size(), 1u);
    const GraphicPtr again = read->currentPage()->graphics().front();
    EXPECT_TRUE(again->isKindOf("MRectangle"));
    EXPECT_FALSE(again->useFill());
    EXPECT_FALSE(again->useMultiple());
    EXPECT_TRUE(again->useOutline());
}

} // namespace
} // namespace moldra::test
