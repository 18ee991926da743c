// A page in a document for the undo record tests: the application with a
// key and main window whose delegate is the document (the undo list), a
// page canvas rendering through the PostScript server, plain rectangles to
// edit, and helpers that perform an edit under a change as the canvas's
// commands do.
#pragma once

#include "canvas/change.h"
#include "canvas/graphic_view_kestrin.h"

#include "framework/change_manager.h"

#include "graphics/graphic.h"

#include "platform/application.h"
#include "platform/window.h"
#include "support/effect_shape.h"
#include "support/private_defaults.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {
class MRectangle;
} // namespace moldra

namespace moldra::test {

class CountingDocument : public ChangeManager {
public:
    void changeWasDone() override { ++done; }
    void changeWasUndone() override { ++undone; }
    void changeWasRedone() override { ++redone; }
    int done = 0, undone = 0, redone = 0;
};

// A plain rectangle with the bounds, not selected, on no page yet.
GraphicPtr plainRectangle(const Rect& bounds);
// Exactly these graphics of the page selected, the page redrawn.
void selectOnly(GraphicView& view, const GraphicList& graphics);

class ChangeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static GraphicPtr rectangle(const Rect& bounds) { return plainRectangle(bounds); }
    // A rectangle put on the page (in front).
    GraphicPtr add(const Rect& bounds);
    // An effect shape as the tool bar makes it (T: MRectangle, MCircle,
    // MRoundBox), filled and not outlined, so that its bounds are its
    // outline's frame, put on the page in front.
    template <class T>
    GraphicPtr putEffectShape(const Rect& frame)
    {
        auto g = effectShape<T>(frame);
        g->changeUseOutline(false);
        g->changeUseFill(true);
        g->getReadyToDisplay();
        view->insertGraphic(g);
        return g;
    }
    // Exactly these graphics selected, the page redrawn.
    void select(const GraphicList& graphics);

    // Starts the change, performs the edit, ends the change; answers
    // whether it became a new undo step.
    bool record(const std::shared_ptr<Change>& change, const std::function<void()>& edit);
    // Runs a command of the canvas that makes its own change; answers
    // whether the undo list recorded a new step.
    bool recordedBy(const std::function<void()>& command)
    {
        const int before = doc.done;
        command();
        return doc.done > before;
    }
    void undo() { app.sendAction("undoChange:", nullptr, nullptr); }
    void redo() { app.sendAction("redoChange:", nullptr, nullptr); }
    // The title the undo list gives the menu item of the action, and
    // whether the item is enabled.
    QString menuTitle(const char* action, bool* enabled = nullptr);

    // The page cache equals a render of the whole page in one piece, to
    // within one step of each colour channel.
    void expectCacheMatchesFullRender(const char* when);

    PrivateDefaults defaults;
    Application app;
    Window window;
    CountingDocument doc;
    std::shared_ptr<GraphicViewKestrin> view;
};

// A page of 300 x 200 in a real window, the page first responder: the
// menus' actions and the keys reach it as they do in the program.
class PageInWindowTest : public ChangeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Presses and releases the key `count` times, all posted before the
    // first press is delivered.
    void keys(int key, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};

// The indices of the graphics in the page list, in the order given.
std::vector<int> indicesOf(const GraphicView& view, const GraphicList& graphics);

// A fresh 300 x 200 page for the commands that arrange and group effect
// shapes put on it.
class ShapesPageTest : public ChangeTest {
protected:
    void SetUp() override
    {
        ChangeTest::SetUp();
        view = std::make_shared<GraphicViewKestrin>();
        view->initWithFrame(Rect(0, 0, 300, 200));
    }

    template <class T = MRectangle>
    GraphicPtr put(const Rect& frame)
    {
        return putEffectShape<T>(frame);
    }

    static std::vector<Rect> boundsOf(const GraphicList& list)
    {
        std::vector<Rect> out;
        for (const auto& g : list)
            out.push_back(g->bounds());
        return out;
    }
};

} // namespace moldra::test
