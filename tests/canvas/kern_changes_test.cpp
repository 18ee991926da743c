// The kerning undo records: each gives back the kerning switch and every
// value of the selected Super Text that its edit changed or dropped, under
// its own name, and redo repeats the edit.
#include "change_fixture.h"

#include "canvas/kern_changes.h"

#include "effects/ty_graphic.h"

namespace moldra::test {
namespace {

// Runs kerning edits on a selection of two texts and a plain box, and checks what undo and redo
// make of them. A text is built and inserted first, then kerned and selected, and kernEdit wraps
// an edit in a change and applies it to the selected texts. The test drives a table of change and
// edit pairs through the same round: edit, undo, redo, undo. The first text's kerning array,
// kerning switch and bounds are the values compared.
class KernChangeTest : public ChangeTest {
protected:
    std::shared_ptr<TYGraphic> addText(const QString& string, Point centre)
    {
        auto g = std::make_shared<TYGraphic>();
        g->init();
        g->setFont(*Font::fontWithNameSize(u"Times-Roman", 24));
        g->setStringValue(string);
        g->getReadyToDisplay();
        g->centerAt(centre);
        view->insertGraphic(g);
        return g;
    }

    bool kernEdit(const std::shared_ptr<Change>& change, const std::function<void(TYGraphic&)>& edit)
    {
        return record(change, [&] {
            view->graphicsPerform([&](Graphic& g) {
                // The cast gives null for a selected graphic that is not a text, so the box passes
                // through the edit untouched.
                if (auto* text = dynamic_cast<TYGraphic*>(&g))
                    edit(*text);
            });
        });
    }
};

TEST_F(KernChangeTest, EachKerningEditIsAnUndoStepThatGivesBackTheValues)
{
    auto first = addText("Kerned", Point(150, 150));
    auto second = addText("Words", Point(150, 300));
    auto box = add(Rect(300, 300, 40, 40));
    // This kerning is set directly, outside any change, so it is the state that undo must come
    // back to and not a step of its own.
    const KernRange start { 0, 2, 3 };
    first->kernTo(&start);
    first->getReadyToDisplay();
    select({ first, second, box });
    const std::vector<float> kept = *first->kernArray();

    const struct {
        const char* title;
        std::function<std::shared_ptr<Change>(GraphicView*)> make;
        std::function<void(TYGraphic&)> edit;
    } cases[] = {
        { "Kern", [](GraphicView* v) { return std::make_shared<KernGraphicsChange>(v); },
            [](TYGraphic& g) {
                const KernRange r { 1, 4, -2 };
                g.kernBy(&r);
            } },
        { "Kern", [](GraphicView* v) { return std::make_shared<KernGraphicsChange>(v); },
            [](TYGraphic& g) {
                const float factor = 2;
                g.factorKernArray(&factor);
            } },
        { "Use Kern", [](GraphicView* v) { return std::make_shared<UseKernGraphicsChange>(v); },
            [](TYGraphic& g) { g.changeUseKern(false); } },
        { "Clear Kerning", [](GraphicView* v) { return std::make_shared<ClearKerningGraphicsChange>(v); },
            [](TYGraphic& g) { g.resetKernArray(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const Rect bounds = first->bounds();
        ASSERT_TRUE(kernEdit(c.make(view.get()), c.edit));
        EXPECT_EQ(menuTitle("undoChange:"), QString("Undo ") + c.title);
        // Kept as an optional because an edit may leave no array; two empty optionals compare
        // equal after redo.
        const std::optional<std::vector<float>> edited = first->kernArray();
        const bool editedUse = first->useKern();
        expectCacheMatchesFullRender("after the edit");

        undo();
        // Stops the test here if undo left no array, since the next line dereferences it.
        ASSERT_TRUE(first->kernArray());
        EXPECT_EQ(*first->kernArray(), kept);
        EXPECT_TRUE(first->useKern());
        EXPECT_EQ(first->bounds(), bounds);
        expectCacheMatchesFullRender("after undo");

        redo();
        EXPECT_EQ(first->kernArray(), edited);
        EXPECT_EQ(first->useKern(), editedUse);
        // Takes the redone edit back, so that the next case starts from the kept values again.
        undo();
    }
    EXPECT_EQ(box->bounds(), Rect(300, 300, 40, 40));
}

} // namespace
} // namespace moldra::test
