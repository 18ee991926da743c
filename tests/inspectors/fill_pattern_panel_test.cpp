// The fill inspector's pattern choice in the product's inspector panel, on
// a rectangle the tool bar makes: the Pattern cell ("Use Pattern") brings the
// pattern palette to the front, a name typed and ended with Return
// ("Pattern Change") fills with that pattern, and a name the library lacks
// shows an alert and changes nothing. Each step is undone and redone by its
// name, the page equal to a full render, the inspector reloaded.
#include "inspectors/inspector_panel_fixture.h"

#include "support/bars_pattern.h"
#include "support/drop_events.h"
#include "support/full_render.h"

#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "inspectors/pattern_palette.h"
#include "inspectors/show_pattern_view.h"
#include "product/make_pattern.h"

#include "platform/matrix.h"
#include "platform/pasteboard.h"
#include "platform/text_field.h"
#include "platform/window.h"

#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class FillPatternPanelTest : public InspectorPanelTest {
protected:
    void SetUp() override
    {
        InspectorPanelTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
        Pattern::resetTable();
        Pattern::initializeHash();
        Pattern::enterIntoTable(barsPattern(QStringLiteral("Bars")));
    }
    void TearDown() override
    {
        Pattern::resetTable();
        if (PatternPalette* palette = PatternPalette::existing())
            palette->resizeMatrix();
        InspectorPanelTest::TearDown();
    }

    // The page's pixels over the outline.
    QImage pixelsOf(const Rect& outline)
    {
        const QRectF r(page()->widgetPointFromPage(Point(outline.minX(), outline.maxY())),
            page()->widgetPointFromPage(Point(outline.maxX(), outline.minY())));
        return page()->cacheImage().copy(r.toRect().adjusted(4, 4, -4, -4));
    }

    void expectPageIsFullRender(const char* when) { EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1) << when; }

    Matrix* fillOrPattern() const { return control<Matrix>("FillOrPatternMatrix"); }
    TextField* nameField() const { return control<TextField>("PatternNameField"); }
};

TEST_F(FillPatternPanelTest, ThePatternChoiceAndAPatternNameAreEachOneUndoStep)
{
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(100, 300), Point(260, 400));
    clickTool(*document, QStringLiteral("pointer"));
    const GraphicPtr shape = page()->graphics().front();
    ASSERT_EQ(shape->className(), "MRectangle");
    const Rect outline = static_cast<MetaGraphic&>(*shape).drawRect();
    select(shape);
    if (!shape->useFill())
        toggle("FillSwitch");
    ASSERT_TRUE(shape->useFill());
    clickCell(controller->modeMatrix(), 1);
    ASSERT_EQ(shown()->inspectorName(), QStringLiteral("Fill"));
    ASSERT_TRUE(fillOrPattern() && nameField());
    EXPECT_FALSE(nameField()->isVisible()) << "a colour fill shows no pattern group";
    const QImage colour = pixelsOf(outline);

    // The Pattern cell: one step, the palette in front, the pattern group.
    int steps = doneChanges();
    clickCell(fillOrPattern(), 1);
    EXPECT_TRUE(shape->usePattern());
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Pattern"));
    ASSERT_TRUE(PatternPalette::existing() && PatternPalette::existing()->window());
    EXPECT_TRUE(PatternPalette::existing()->window()->isVisible());
    EXPECT_TRUE(nameField()->isVisible());
    EXPECT_FALSE(control<QWidget>("AllFillSuper")->isVisible());
    expectPageIsFullRender("pattern on");
    undo();
    EXPECT_FALSE(shape->usePattern());
    EXPECT_FALSE(nameField()->isVisible()) << "the inspector reloads after undo";
    EXPECT_EQ(pixelsOf(outline), colour);
    redo();
    EXPECT_TRUE(shape->usePattern());
    EXPECT_TRUE(nameField()->isVisible());
    const QImage before = pixelsOf(outline);

    // A name and Return: the graphic fills with that pattern.
    steps = doneChanges();
    type("PatternNameField", QStringLiteral("Bars"));
    EXPECT_EQ(shape->patternName(), QStringLiteral("Bars"));
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Pattern Change"));
    expectPageIsFullRender("Bars");
    const QImage barred = pixelsOf(outline);
    EXPECT_NE(barred, before) << "the page shows the new pattern";
    undo();
    EXPECT_EQ(shape->patternName(), Pattern::kDefaultPatternName);
    EXPECT_EQ(nameField()->stringValue(), Pattern::kDefaultPatternName);
    EXPECT_EQ(pixelsOf(outline), before);
    expectPageIsFullRender("undone");
    redo();
    EXPECT_EQ(shape->patternName(), QStringLiteral("Bars"));
    EXPECT_EQ(nameField()->stringValue(), QStringLiteral("Bars"));
    EXPECT_EQ(pixelsOf(outline), barred);

    // Names the library lacks, or none: an alert, nothing changed.
    struct Refused {
        QString typed, named;
    };
    for (const Refused& r : { Refused { QStringLiteral("Nowhere"), QStringLiteral("'Nowhere'") },
             Refused { QString(), QStringLiteral("no value given") } }) {
        SCOPED_TRACE(r.named.toStdString());
        steps = doneChanges();
        answerAlert("AlertDefaultButton");
        type("PatternNameField", r.typed);
        EXPECT_EQ(alertTitle, QStringLiteral("Pattern Name"));
        EXPECT_TRUE(alertMessage.contains(r.named)) << alertMessage.toStdString();
        EXPECT_EQ(shape->patternName(), QStringLiteral("Bars"));
        EXPECT_EQ(doneChanges(), steps);
    }

    // Edit…: once the click is over, the pattern editor edits a copy of the
    // selected graphic's pattern; the page is left as it was.
    steps = doneChanges();
    QTest::mouseClick(control<QWidget>("EditPatternButton"), Qt::LeftButton);
    QTest::qWait(50);
    MakePattern* editor = MakePattern::existing();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->window()->isVisible());
    EXPECT_EQ(editor->nameField()->stringValue(), QStringLiteral("Bars"));
    EXPECT_EQ(editor->patternView()->glist().size(), Pattern::patternForName(QStringLiteral("Bars"))->graphics().size());
    ASSERT_TRUE(editor->showView()->pattern());
    EXPECT_NE(editor->showView()->pattern(), Pattern::patternForName(QStringLiteral("Bars")));
    EXPECT_EQ(doneChanges(), steps) << lastChangeName().toStdString();
}

// A palette swatch dragged onto the pattern name, or beside it, puts its
// name there and fills the selection with it as one "Pattern Change" step;
// a pattern the library lacks (the editor's unsaved sample) shows the
// "Pattern Name" alert and changes nothing.
TEST_F(FillPatternPanelTest, APatternDroppedOnThePatternNameFillsWithIt)
{
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(100, 300), Point(260, 400));
    clickTool(*document, QStringLiteral("pointer"));
    const GraphicPtr shape = page()->graphics().front();
    select(shape);
    if (!shape->useFill())
        toggle("FillSwitch");
    clickCell(controller->modeMatrix(), 1);
    ASSERT_EQ(shown()->inspectorName(), QStringLiteral("Fill"));
    clickCell(fillOrPattern(), 1);
    ASSERT_TRUE(shape->usePattern());
    ASSERT_EQ(shape->patternName(), Pattern::kDefaultPatternName);
    ASSERT_TRUE(nameField()->isVisible());

    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette && palette->matrix());
    palette->resizeMatrix();
    DragMatrix* matrix = palette->matrix();
    const ButtonCell* swatch = nullptr;
    for (int column = 0; column < matrix->numberOfColumns() && !swatch; ++column)
        if (const ButtonCell* cell = matrix->cellAtRowColumn(0, column);
            cell && palette->patternOfCell(*cell) == Pattern::patternForName(QStringLiteral("Bars")))
            swatch = cell;
    ASSERT_TRUE(swatch);
    bool carried = false;
    const std::unique_ptr<QMimeData> bars = matrix->dragDataForCell(*swatch, &carried);
    ASSERT_TRUE(carried);

    QWidget* row = nameField()->parentWidget();
    struct Target {
        const char* where;
        QWidget* widget;
        QPoint at;
    };
    for (const Target& t : { Target { "on the name", nameField(), nameField()->rect().center() },
             Target { "beside it", row, QPoint(2, row->height() / 2) } }) {
        SCOPED_TRACE(t.where);
        const int steps = doneChanges();
        ASSERT_TRUE(dropOn(t.widget, *bars, t.at));
        EXPECT_EQ(nameField()->stringValue(), QStringLiteral("Bars"));
        EXPECT_EQ(shape->patternName(), QStringLiteral("Bars"));
        EXPECT_EQ(doneChanges(), steps + 1);
        EXPECT_EQ(lastChangeName(), QStringLiteral("Pattern Change"));
        expectPageIsFullRender(t.where);
        undo();
        EXPECT_EQ(shape->patternName(), Pattern::kDefaultPatternName);
    }

    QMimeData unsaved;
    unsaved.setData(pasteboardMimeType(Pattern::kPasteboardType),
        Pattern::dataForPattern(*barsPattern(QStringLiteral("Unsaved"))));
    const int steps = doneChanges();
    answerAlert("AlertDefaultButton");
    dropOn(nameField(), unsaved, nameField()->rect().center());
    EXPECT_EQ(alertTitle, QStringLiteral("Pattern Name"));
    EXPECT_EQ(shape->patternName(), Pattern::kDefaultPatternName);
    EXPECT_EQ(doneChanges(), steps);
}

} // namespace
} // namespace moldra::test
