// The layers panel with real events: opened from the Tools menu on the
// current page; layers added, hidden, locked, renamed (in place and in the
// name field), dragged to another row and deleted, each one undo step by
// name, the page matching a full render after it, its undo and its redo.
// The page keeps the panel in step with its selection, and closing the
// document empties it.
#include "product/app_fixture.h"

#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/graphic_view_typhra.h"
#include "canvas/layer_inspector.h"
#include "canvas/layout_matrix.h"
#include "graphics/layer.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/panel.h"
#include "platform/window.h"

#include "support/full_render.h"
#include "support/mouse_events.h"
#include "support/typing.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class LayersPanelTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        document = newDocument();
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        page = dynamic_cast<GraphicViewTyphra*>(document->currentPage());
        ASSERT_TRUE(page);
        a = rectangle(Rect(60, 500, 80, 60));
        b = rectangle(Rect(200, 500, 80, 60));
        page->insertGraphic(a);
        page->insertGraphic(b);
        page->deselectAll(nullptr);
        document->reset();
        choose("Tools", "Layers...");
        panel = LayerInspector::existing();
        ASSERT_TRUE(panel && panel->isVisible());
    }
    void TearDown() override
    {
        if (panel && panel->panel())
            panel->orderOut(nullptr);
        document.reset();
        AppTyphraTest::TearDown();
    }

    QString undoTitle()
    {
        MenuItem item(QStringLiteral("?"), "undoChange:");
        typhra->updateMenuItem(item);
        return item.title();
    }
    void undo() { document->undoChange(); }
    void redo() { document->redoChange(); }

    void click(Matrix* matrix, int row, int column = 0, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(matrix, Qt::LeftButton, keys, matrix->cellFrameAtRowColumn(row, column).center());
        QApplication::processEvents();
    }
    void clickButton(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::vector<QString> rowTitles() const
    {
        std::vector<QString> titles;
        for (int r = 0; r < panel->layersMatrix()->numberOfRows(); ++r)
            titles.push_back(panel->layersMatrix()->cellAtRowColumn(r, 0)->title());
        return titles;
    }
    std::vector<int> pageLayers() const
    {
        std::vector<int> numbers;
        for (const auto& layer : page->layers().layerList())
            numbers.push_back(layer->number());
        return numbers;
    }
    void expectFullRender(const char* when) { EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << when; }
    // The step named `name` was just made; undo and redo leave the page as
    // a full render shows it, and `check` sees both states.
    void expectStep(const char* name, const std::function<void(bool undone)>& check)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(undoTitle(), QStringLiteral("Undo ") + QString::fromLatin1(name));
        check(false);
        expectFullRender("after the edit");
        undo();
        check(true);
        expectFullRender("after its undo");
        redo();
        check(false);
        expectFullRender("after its redo");
    }

    std::shared_ptr<DocumentTyphra> document;
    GraphicViewTyphra* page = nullptr;
    LayerInspector* panel = nullptr;
    GraphicPtr a, b;
};

TEST_F(LayersPanelTest, AddHideLockAndGiveGraphicsToALayerEachOneStep)
{
    EXPECT_EQ(rowTitles(), std::vector<QString>({ "Default layer" }));
    EXPECT_EQ(panel->view(), page);
    EXPECT_FALSE(panel->addDeleteMatrix()->cellAtRowColumn(0, 1)->isEnabled()) << "the default layer stays";

    // With the switch on, a new layer takes the selection.
    page->selection().selectGraphic(a);
    ASSERT_EQ(panel->addSelectionSwitch()->state(), 1);
    click(panel->addDeleteMatrix(), 0, 0);
    EXPECT_EQ(rowTitles(), std::vector<QString>({ "Default layer", "Layer 1" }));
    EXPECT_EQ(panel->layersMatrix()->selectedTag(), 1);
    EXPECT_EQ(page->lastLayerSelected(), 1);
    expectStep("New Layer", [&](bool undone) {
        EXPECT_EQ(a->layerNumber(), undone ? 0 : 1);
        EXPECT_EQ(pageLayers().size(), undone ? 1u : 2u);
        EXPECT_EQ(panel->layersMatrix()->numberOfRows(), undone ? 1 : 2) << "the panel follows";
    });

    // Hiding a layer deselects everything and hides its graphics.
    page->selectAll(nullptr);
    click(panel->visibleMatrix(), 1);
    expectStep("Hide Layer", [&](bool undone) {
        EXPECT_EQ(a->isVisible(), undone);
        EXPECT_EQ(page->selectedGraphics().size(), undone ? 2u : 0u);
        EXPECT_EQ(panel->visibleMatrix()->cellAtRowColumn(1, 0)->state(), undone ? 1 : 0);
    });
    click(panel->visibleMatrix(), 1);
    EXPECT_EQ(undoTitle(), "Undo Show Layer");
    EXPECT_TRUE(a->isVisible());

    click(panel->lockedMatrix(), 1);
    expectStep("Lock Layer", [&](bool undone) { EXPECT_EQ(a->isLocked(), !undone); });
    click(panel->lockedMatrix(), 1);
    expectStep("Unlock Layer", [&](bool undone) { EXPECT_EQ(a->isLocked(), undone); });

    // Add Graphics: the selection joins the current layer.
    page->selection().selectGraphic(b);
    panel->loadLayersOfViewAndSelectTag(page, 1);
    ASSERT_TRUE(panel->addGraphicsButton()->isEnabled());
    clickButton(panel->addGraphicsButton());
    expectStep("Add To Layer", [&](bool undone) { EXPECT_EQ(b->layerNumber(), undone ? 0 : 1); });
    EXPECT_EQ(panel->numberField()->text(), "2");

    // View Graphics: exactly the layer's graphics selected.
    page->deselectAll(nullptr);
    panel->loadLayersOfViewAndSelectTag(page, 1);
    clickButton(panel->viewGraphicsButton());
    expectStep("Select Layer", [&](bool undone) { EXPECT_EQ(page->selectedGraphics().size(), undone ? 0u : 2u); });
}

// A graphic drawn with the tool bar while the current layer is locked or
// hidden is locked or hidden as the layer's other graphics are: it is not
// selected, and it follows the layer's switches from then on.
TEST_F(LayersPanelTest, AGraphicDrawnOnALockedOrHiddenLayerIsLockedOrHidden)
{
    click(panel->addDeleteMatrix(), 0, 0);
    ASSERT_EQ(page->lastLayerSelected(), 1);
    const auto drawn = [&](const char* tool, Point from, Point to) {
        clickTool(*document, QString::fromLatin1(tool));
        drag(*document, from, to);
        clickTool(*document, QStringLiteral("pointer"));
        return page->glist().front();
    };

    click(panel->lockedMatrix(), 1);
    ASSERT_TRUE(page->layers().layerForNum(1)->isLocked());
    const GraphicPtr locked = drawn("MRectangle", Point(300, 300), Point(360, 360));
    ASSERT_NE(locked, a);
    EXPECT_EQ(undoTitle(), "Undo New Rectangle");
    EXPECT_EQ(locked->layerNumber(), 1);
    EXPECT_TRUE(locked->isLocked());
    EXPECT_FALSE(locked->isSelected());
    EXPECT_TRUE(page->selectedGraphics().empty());
    expectFullRender("drawn on a locked layer");
    click(panel->lockedMatrix(), 1);
    EXPECT_FALSE(locked->isLocked()) << "unlocked with its layer";

    click(panel->visibleMatrix(), 1);
    ASSERT_FALSE(page->layers().layerForNum(1)->isVisible());
    ASSERT_EQ(page->lastLayerSelected(), 1);
    const GraphicPtr hidden = drawn("MCircle", Point(300, 150), Point(360, 210));
    ASSERT_NE(hidden, locked);
    EXPECT_EQ(hidden->layerNumber(), 1);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(hidden->isSelected());
    expectFullRender("drawn on a hidden layer");
    undo();
    EXPECT_NE(page->glist().front(), hidden) << "undo takes it away";
    redo();
    EXPECT_FALSE(hidden->isVisible());
    click(panel->visibleMatrix(), 1);
    EXPECT_TRUE(hidden->isVisible()) << "shown with its layer";
    expectFullRender("the layer shown");
}

TEST_F(LayersPanelTest, RenamingInPlaceOrInTheNameFieldAndTheNoteAreSteps)
{
    click(panel->addDeleteMatrix(), 0, 0);
    ASSERT_EQ(panel->layersMatrix()->selectedRow(), 1);

    // A second click on the selected row edits its name in place.
    QTest::mouseDClick(panel->layersMatrix(), Qt::LeftButton, Qt::NoModifier,
        panel->layersMatrix()->cellFrameAtRowColumn(1, 0).center());
    QApplication::processEvents();
    TextField* editor = panel->nameEditor();
    ASSERT_TRUE(editor);
    typeAndReturn(editor, QStringLiteral("Background"));
    QApplication::processEvents();
    EXPECT_FALSE(panel->nameEditor());
    EXPECT_EQ(rowTitles(), std::vector<QString>({ "Default layer", "Background" }));
    expectStep("Rename Layer", [&](bool undone) { EXPECT_EQ(page->layers().nameOfLayer(1), undone ? "Layer 1" : "Background"); });

    // An empty name is refused.
    panel->loadLayersOfViewAndSelectTag(page, 1);
    typeAndReturn(panel->infoField(), QString());
    EXPECT_EQ(page->layers().nameOfLayer(1), "Background");
    typeAndReturn(panel->infoField(), QStringLiteral("Sky"));
    expectStep("Rename Layer", [&](bool undone) { EXPECT_EQ(page->layers().nameOfLayer(1), undone ? "Background" : "Sky"); });

    typeAndReturn(panel->noteField(), QStringLiteral("clouds only"));
    expectStep("Layer Note", [&](bool undone) {
        EXPECT_EQ(page->layers().layerForNum(1)->layerNote(), undone ? "" : "clouds only");
    });
}

TEST_F(LayersPanelTest, DraggingARowWithAlternateMovesItsSwitchesAndTheLayer)
{
    for (int i = 0; i < 2; ++i)
        click(panel->addDeleteMatrix(), 0, 0);
    // Layer 2 locked, so its switch shows where its row goes.
    click(panel->lockedMatrix(), 2);
    ASSERT_EQ(rowTitles(), std::vector<QString>({ "Default layer", "Layer 1", "Layer 2" }));

    LayoutMatrix* names = panel->layersMatrix();
    const QPointF from = names->cellFrameAtRowColumn(2, 0).center();
    const QPointF to = names->cellFrameAtRowColumn(0, 0).center();
    postDrag(names, from, to, Qt::AltModifier, time += 10'000);
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_EQ(names->movedCellTag(), 2);
    EXPECT_EQ(names->movedCellRow(), 0);
    EXPECT_EQ(rowTitles(), std::vector<QString>({ "Layer 2", "Default layer", "Layer 1" }));
    EXPECT_EQ(panel->lockedMatrix()->cellAtRowColumn(0, 0)->state(), 1) << "the switch came along";
    EXPECT_EQ(panel->lockedMatrix()->cellAtRowColumn(0, 0)->tag(), 2);
    EXPECT_EQ(panel->visibleMatrix()->cellAtRowColumn(0, 0)->tag(), 2);
    expectStep("Layer Order", [&](bool undone) {
        EXPECT_EQ(pageLayers(), undone ? std::vector<int>({ 0, 1, 2 }) : std::vector<int>({ 2, 0, 1 }));
    });
}

TEST_F(LayersPanelTest, DeletingALayerAsksAndUndoBringsItBackWithItsGraphics)
{
    page->selection().selectGraphic(a);
    click(panel->addDeleteMatrix(), 0, 0);
    ASSERT_EQ(a->layerNumber(), 1);

    // The default layer: a beep, nothing else.
    panel->loadLayersOfViewAndSelectTag(page, 0);
    panel->deleteALayer(nullptr);
    EXPECT_EQ(pageLayers().size(), 2u);

    // "Cancel" keeps it; "OK" deletes it with its graphics.
    panel->loadLayersOfViewAndSelectTag(page, 1);
    whenModal([](QWidget* alert) {
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("AlertAlternateButton")), Qt::LeftButton);
    }, 5000, &modalWaits);
    click(panel->addDeleteMatrix(), 0, 1);
    EXPECT_EQ(pageLayers().size(), 2u);

    panel->loadLayersOfViewAndSelectTag(page, 1);
    whenModal([](QWidget* alert) {
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
    }, 5000, &modalWaits);
    click(panel->addDeleteMatrix(), 0, 1);
    EXPECT_EQ(rowTitles(), std::vector<QString>({ "Default layer" }));
    expectStep("Delete Layer", [&](bool undone) {
        EXPECT_EQ(page->graphics().size(), undone ? 2u : 1u);
        EXPECT_EQ(pageLayers().size(), undone ? 2u : 1u);
        EXPECT_EQ(a->layerNumber(), 1);
        EXPECT_EQ(rowTitles().size(), undone ? 2u : 1u);
    });

    // "Keep graphics": the layer goes, its graphics join the default one.
    undo();
    panel->loadLayersOfViewAndSelectTag(page, 1);
    whenModal([](QWidget* alert) {
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("AlertOtherButton")), Qt::LeftButton);
    }, 5000, &modalWaits);
    click(panel->addDeleteMatrix(), 0, 1);
    EXPECT_EQ(page->graphics().size(), 2u);
    EXPECT_EQ(a->layerNumber(), 0);
    EXPECT_EQ(undoTitle(), "Undo Delete Layer");
}

TEST_F(LayersPanelTest, ThePanelFollowsTheSelectionAndEmptiesWhenTheDocumentCloses)
{
    click(panel->addDeleteMatrix(), 0, 0);
    page->deselectAll(nullptr);
    // A graphic of layer 1 selected: its row is selected in the panel.
    b->setLayerNumber(1);
    page->selection().selectGraphic(b);
    page->updateInspector();
    EXPECT_EQ(panel->layersMatrix()->selectedTag(), 1);
    // Graphics of two layers: "Multiple layers selected".
    page->selectAll(nullptr);
    page->updateInspector();
    EXPECT_EQ(panel->layersMatrix()->selectedTag(), -1);
    EXPECT_EQ(panel->infoField()->text(), "Multiple layers selected");
    EXPECT_FALSE(panel->infoField()->isEnabled());

    // Closing a document flushes the inspectors, and with them the panel.
    ASSERT_TRUE(typhra->typhraController());
    document->window()->close();
    QApplication::processEvents();
    EXPECT_FALSE(panel->view());
    EXPECT_EQ(panel->layersMatrix()->numberOfRows(), 0);
}

} // namespace
} // namespace moldra::test
