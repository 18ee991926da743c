// The page's layers: the default layer, numbering, hiding and locking and
// what they do to the selection, graphics given to a layer, deletion with
// and without the layer's graphics; and the undo step of a layer edit,
// which brings back a deleted layer with its graphics. Every step leaves
// the page as a full render shows it.
#include "canvas/document_page_fixture.h"

#include "canvas/graphic_view_layers.h"
#include "canvas/layer_change.h"
#include "effects/effect_shapes.h"
#include "framework/defaults_helpers.h"
#include "graphics/layer.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include "support/effect_shape.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Adds two readers to the page fixture: one for the page's list of layers and one for the number
// each graphic carries. The tests compare both, because the link between a layer and its graphics
// is kept on the two sides.
class GraphicViewLayersTest : public DocumentPageTest {
protected:
    // Numbers in the order of the layer list, so a comparison also fails when the layers are
    // merely out of order.
    std::vector<int> numbers() const
    {
        std::vector<int> out;
        for (const auto& layer : view->layers().layerList())
            out.push_back(layer->number());
        return out;
    }
    static std::vector<int> layersOf(const GraphicList& graphics)
    {
        std::vector<int> out;
        for (const GraphicPtr& g : graphics)
            out.push_back(g->layerNumber());
        return out;
    }
};

TEST_F(GraphicViewLayersTest, ANewPageHasTheDefaultLayerAndNewLayersNumberFromOneAgainOnceAllAreGone)
{
    ASSERT_EQ(view->layers().layerList().size(), 1u);
    EXPECT_EQ(view->layers().layerList().front()->number(), 0);
    EXPECT_EQ(view->layers().layerList().front()->layerName(), "Default layer");
    // The default layer is in the list but does not count as something to write until the user
    // changes it.
    EXPECT_FALSE(view->layers().layerListHasWritables());

    const GraphicPtr a = add(Rect(50, 50, 40, 40));
    const GraphicPtr b = add(Rect(150, 50, 40, 40));
    // The name is the given base followed by the new layer's number.
    EXPECT_EQ(view->layers().addLayerWith(QStringLiteral("Layer"), { a })->layerName(), "Layer 1");
    EXPECT_EQ(view->layers().addLayerWith(QStringLiteral("Layer"), { b })->layerName(), "Layer 2");
    EXPECT_EQ(numbers(), std::vector<int>({ 0, 1, 2 }));
    EXPECT_TRUE(view->gv3Flags().hasLayers);
    EXPECT_EQ(view->layers().listOfLayer(1), GraphicList({ a }));

    // The default layer stays; the others go, keeping their graphics.
    view->layers().deleteLayerAndGraphics(0, false);
    view->layers().deleteLayerAndGraphics(1, false);
    view->layers().deleteLayerAndGraphics(2, false);
    EXPECT_EQ(numbers(), std::vector<int>({ 0 }));
    EXPECT_EQ(layersOf({ a, b }), std::vector<int>({ 0, 0 }));
    EXPECT_EQ(view->graphics().size(), 2u);
    EXPECT_FALSE(view->gv3Flags().hasLayers);
    // Both numbered layers are gone, so counting begins at 1 again and not at 3.
    EXPECT_EQ(view->layers().addLayerWith(QStringLiteral("Layer"), {})->layerName(), "Layer 1");

    // Renaming to nothing, or a layer that is not there, changes nothing.
    view->layers().changeNameOfLayer(QString(), 1);
    view->layers().changeNameOfLayer(QStringLiteral("Back"), 7);
    EXPECT_EQ(view->layers().nameOfLayer(1), "Layer 1");
    // A missing layer answers a null string, which can be told from an empty name.
    EXPECT_TRUE(view->layers().nameOfLayer(7).isNull());
}

TEST_F(GraphicViewLayersTest, HidingDeselectsEverythingLockingOnlyTheLayersGraphicsAndThePageShowsIt)
{
    const GraphicPtr a = add(Rect(50, 50, 40, 40));
    const GraphicPtr b = add(Rect(150, 50, 40, 40));
    const int one = view->layers().addLayerWith(QStringLiteral("Layer"), { a })->number();

    select({ a, b });
    view->layers().lockLayer(one);
    // Locking takes just a out of the selection, since b is on another layer. Hiding, further
    // down, empties the selection altogether, b included.
    EXPECT_EQ(selection(), GraphicList({ b }));
    EXPECT_TRUE(a->isLocked());
    // The page's own locked flag follows its graphics: set while one is locked, and cleared again
    // by unlocking the layer.
    EXPECT_TRUE(view->locked());
    expectScreenIsFullRender("locked");
    view->layers().unlockLayer(one);
    EXPECT_FALSE(a->isLocked());
    EXPECT_FALSE(view->locked());

    // Both are selected again because locking dropped a; otherwise the hiding below would have
    // less to clear.
    select({ a, b });
    view->layers().hideLayer(one);
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    expectScreenIsFullRender("hidden");

    // Graphics given to a hidden layer hide and leave the selection.
    select({ b });
    view->layers().addGraphicsToLayer({ b }, one);
    EXPECT_EQ(b->layerNumber(), one);
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(selection().empty());
    expectScreenIsFullRender("given to the hidden layer");
    // ... and a layer the page lacks takes nobody.
    view->layers().addGraphicsToLayer({ b }, 9);
    EXPECT_EQ(b->layerNumber(), one);

    view->layers().showLayer(one);
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    expectScreenIsFullRender("shown");
    view->layers().selectLayer(one);
    EXPECT_EQ(selection().size(), 2u);

    // A hidden, locked layer deleted keeping its graphics: they join the
    // default layer shown and unlocked, as graphics given to it are.
    view->layers().lockLayer(one);
    view->layers().hideLayer(one);
    view->layers().deleteLayerAndGraphics(one, false);
    EXPECT_EQ(layersOf({ a, b }), std::vector<int>({ 0, 0 }));
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    EXPECT_FALSE(a->isLocked() || b->isLocked());
    EXPECT_FALSE(view->locked());
    expectScreenIsFullRender("kept on the default layer");
}

TEST_F(GraphicViewLayersTest, UnlockingALayerRedrawsGraphicsThatLockedDrewInOutline)
{
    KNWriteDefaultBoolValue(QStringLiteral("LockDrawsMinimum"), true);
    auto effect = effectShape<MRectangle>(Rect(60, 60, 120, 80));
    // The shadow gives the full drawing something that the outline leaves out, so the two pictures
    // can differ.
    effect->changeUseShadow(true);
    view->insertGraphic(effect);
    view->cleanUpDirt(nullptr);
    const int one = view->layers().addLayerWith(QStringLiteral("Layer"), { effect })->number();
    view->layers().lockLayer(one);
    expectScreenIsFullRender("locked, in outline");
    // A deep copy keeps the locked picture; the unlocking below redraws the cache.
    const QImage locked = view->cacheImage().copy();
    view->layers().unlockLayer(one);
    expectScreenIsFullRender("unlocked");
    // The match with a full render alone would also hold if the graphic were drawn alike both
    // times. The difference shows that it really changed from outline to full.
    EXPECT_NE(view->cacheImage(), locked);
}

TEST_F(GraphicViewLayersTest, UndoingADeletedLayerBringsBackTheLayerWithItsGraphics)
{
    const GraphicPtr a = add(Rect(50, 50, 40, 40));
    const GraphicPtr b = add(Rect(150, 50, 40, 40));
    const GraphicPtr c = add(Rect(250, 50, 40, 40));
    view->layers().addLayerWith(QStringLiteral("Layer"), { a });
    view->layers().addLayerWith(QStringLiteral("Layer"), { b, c });
    // The selection spans both layers, one graphic that survives the deletion and one that does
    // not, so undo has to put b back into it.
    select({ a, b });

    // The edit runs inside recordLayerEdit, which makes one undo step of it under the given name;
    // the menu title shows that name.
    recordLayerEdit(view, "Delete Layer", [&] { view->layers().deleteLayerAndGraphics(2, true); });
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Delete Layer");
    EXPECT_EQ(view->graphics(), GraphicList({ a }));
    EXPECT_EQ(numbers(), std::vector<int>({ 0, 1 }));
    EXPECT_EQ(selection(), GraphicList({ a })) << "the selection before, without the deleted graphics";
    expectScreenIsFullRender("deleted");

    // The check runs with true after the undo and with false after the redo.
    undoAndRedo(
        [&](bool undone) {
            if (undone) {
                // The graphics return to their old places and not just to the front: c, b, a is
                // the order before the deletion, since the last one added is frontmost.
                EXPECT_EQ(view->graphics(), GraphicList({ c, b, a }));
                EXPECT_EQ(numbers(), std::vector<int>({ 0, 1, 2 }));
                EXPECT_EQ(layersOf({ a, b, c }), std::vector<int>({ 1, 2, 2 }));
                EXPECT_EQ(selection(), GraphicList({ b, a }));
            } else {
                EXPECT_EQ(view->graphics(), GraphicList({ a }));
                EXPECT_EQ(numbers(), std::vector<int>({ 0, 1 }));
            }
        },
        "Delete Layer");

    // Back again, the layer keeps its graphics: a new layer is a new one.
    undo();
    EXPECT_EQ(view->layers().addLayerWith(QStringLiteral("Layer"), {})->number(), 3);
    EXPECT_EQ(layersOf({ b, c }), std::vector<int>({ 2, 2 }));
}

TEST_F(GraphicViewLayersTest, EveryLayerEditIsOneNamedStep)
{
    const GraphicPtr a = add(Rect(50, 50, 40, 40));
    const GraphicPtr b = add(Rect(150, 50, 40, 40));
    // An edit, the name of its undo step, and a test for its effect. The test must be false before
    // the edit and true after it, or the round of undo and redo could not tell the two states
    // apart.
    struct Edit {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> done;
    };
    // Set by the first edit and captured by reference, so the later edits use the number given out
    // when they run and not the 0 from here.
    int one = 0;
    // The order matters: each edit works on the page the one before it left behind. Showing needs
    // a hidden layer, unlocking a locked one, and selecting two graphics needs b already added.
    const std::vector<Edit> edits {
        { "New Layer", [&] { one = view->layers().addLayerWith(QStringLiteral("Layer"), { a })->number(); },
            [&] { return view->layers().layerForNum(1) && a->layerNumber() == 1; } },
        { "Hide Layer", [&] { view->layers().hideLayer(one); }, [&] { return !a->isVisible(); } },
        { "Show Layer", [&] { view->layers().showLayer(one); }, [&] { return a->isVisible(); } },
        { "Lock Layer", [&] { view->layers().lockLayer(one); }, [&] { return a->isLocked(); } },
        { "Unlock Layer", [&] { view->layers().unlockLayer(one); }, [&] { return !a->isLocked(); } },
        { "Rename Layer", [&] { view->layers().changeNameOfLayer(QStringLiteral("Back"), one); },
            [&] { return view->layers().nameOfLayer(one) == "Back"; } },
        { "Layer Order", [&] { view->layers().moveLayerToIndex(one, 0); },
            [&] { return view->layers().layerList().front()->number() == one; } },
        { "Add To Layer", [&] { view->layers().addGraphicsToLayer({ b }, one); }, [&] { return b->layerNumber() == one; } },
        { "Select Layer", [&] { view->layers().selectLayer(one); }, [&] { return selection().size() == 2; } },
        { "Delete Layer", [&] { view->layers().deleteLayerAndGraphics(one, false); },
            [&] { return !view->layers().layerForNum(1) && a->layerNumber() == 0; } },
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        recordLayerEdit(view, e.name, e.edit);
        EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo ") + QString::fromLatin1(e.name));
        // Stops the test at the first edit without effect, as the following ones build on it.
        ASSERT_TRUE(e.done());
        undoAndRedo([&](bool undone) { EXPECT_EQ(e.done(), !undone); }, e.name);
    }
}

TEST_F(GraphicViewLayersTest, ThePageKeepsItsLayersAndADefaultLayerTheUserChanged)
{
    // Sends a page through the archive and back, which gives a separate page whose layers come
    // from the written data alone.
    const auto reread = [](const GraphicView& page) {
        return std::dynamic_pointer_cast<GraphicView>(
            Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(page.shared_from_this())));
    };
    // Untouched, the default layer is not written: the reader makes it.
    std::shared_ptr<GraphicView> plain = reread(*view);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->gv3Flags().hasLayers);
    EXPECT_EQ(plain->layers().layerList().size(), 1u);

    // Hidden and renamed, it is kept even without other layers.
    const GraphicPtr a = add(Rect(50, 50, 40, 40));
    // Either change makes the default layer differ from the one a reader would make for itself, so
    // it has to be written. The graphic's own hidden state is checked as well as the layer's.
    view->layers().changeNameOfLayer(QStringLiteral("Sketch"), 0);
    view->layers().hideLayer(0);
    std::shared_ptr<GraphicView> kept = reread(*view);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->layers().layerList().size(), 1u);
    EXPECT_EQ(kept->layers().layerList().front()->layerName(), "Sketch");
    EXPECT_FALSE(kept->layers().layerList().front()->isVisible());
    EXPECT_FALSE(kept->graphics().front()->isVisible());

    // Layers besides the default one travel with their numbering.
    view->layers().addLayerWith(QStringLiteral("Layer"), { a });
    std::shared_ptr<GraphicView> layered = reread(*view);
    ASSERT_TRUE(layered);
    EXPECT_EQ(layered->layers().layerList().size(), 2u);
    EXPECT_EQ(layered->graphics().front()->layerNumber(), 1);
    // The reread page already has layer 1, so its next layer is 2. Starting again at 1 would mix
    // new graphics with those already there.
    EXPECT_EQ(layered->layers().addLayerWith(QStringLiteral("Layer"), {})->number(), 2);
}

} // namespace
} // namespace moldra::test
