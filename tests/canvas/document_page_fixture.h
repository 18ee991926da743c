// A page canvas in a real document window: the framework's document (the
// undo list and the window's delegate) showing a GraphicViewKestrin page in
// its scroll view, the application choosing tools from a tool matrix, and
// real mouse events posted whole to the page before the first is delivered,
// so that the page's loops take the rest from the event pump.
#pragma once

#include "support/document_fixture.h"

#include "canvas/graphic_view_kestrin.h"

#include "framework/app_roles.h"

#include "graphics/graphic.h"

#include <QEvent>

#include <functional>
#include <optional>
#include <vector>

namespace moldra::test {

// A document that saves the base layout with its page canvas and counts
// the undo list's steps.
class PageDocument : public SavingDocument {
    MOLDRA_OBJECT(PageDocument)
public:
    using SavingDocument::SavingDocument;
    const ClassInfo* viewClass() const override;
    void changeWasDone() override;
    void changeWasUndone() override;
    void changeWasRedone() override;

    int done = 0, undone = 0, redone = 0;
    // The class of the page new documents show; the framework's page when
    // none (tests of the product's page set it for their run).
    static inline const ClassInfo* pageClass = nullptr;
};

// The tool palette's matrix as the application sees it: one selected cell
// whose image names the tool ("pointer" or a graphic class).
class ToolCells : public Object, public ToolMatrixRole {
    MOLDRA_OBJECT(ToolCells)
public:
    std::optional<QString> selectedCellImageName() const override { return image; }
    // The cell at row 0, column 0 is the selection tool's.
    void selectCellAtRowColumn(int row, int column) override;

    std::optional<QString> image;
};

class DocumentPageTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the rulers (guides attract points only while a ruler shows).
    void showRulers();

    // The tool of the cell named `image`, chosen as a click on the matrix
    // chooses it.
    void chooseTool(const QString& image);

    struct Step {
        QEvent::Type type;
        Point at;
        Qt::KeyboardModifiers keys = Qt::NoModifier;
        // Milliseconds after the first step.
        int ms = 0;
    };
    // Posts the steps to the page and lets the first one be delivered.
    void post(const std::vector<Step>& steps);
    // One gesture: press at the first page point, drag through the others,
    // release at the last; `seconds` from the press to the release. The
    // modifiers of each step may differ (one entry each, or one for all).
    static std::vector<Step> gestureSteps(const std::vector<Point>& points,
        std::vector<Qt::KeyboardModifiers> keys = { Qt::NoModifier }, double seconds = 0.5);
    // Posts a gesture.
    void gesture(const std::vector<Point>& points, std::vector<Qt::KeyboardModifiers> keys = { Qt::NoModifier },
        double seconds = 0.5);
    void click(Point p, Qt::KeyboardModifiers keys = Qt::NoModifier) { gesture({ p }, { keys }); }
    // Drags a colour over the page to `p` and drops it there, as a colour
    // control does: answers whether the page took it.
    bool dropColor(const Color& color, Point p);

    // A rectangle put on the page (in front), not selected.
    GraphicPtr add(const Rect& bounds);
    // Exactly these graphics selected, the page redrawn.
    void select(const GraphicList& graphics);
    GraphicList selection() const { return view->selectedGraphics(); }

    void undo() { app->sendAction("undoChange:", nullptr, nullptr); }
    void redo() { app->sendAction("redoChange:", nullptr, nullptr); }
    // The title the undo list gives the menu item of the action.
    QString menuTitle(const char* action);

    // The page cache and the screen equal a render of the whole page in one
    // piece, to within one step of each colour channel.
    void expectScreenIsFullRender(const char* when);
    // Undo, then redo, of the last step: each leaves the page as a full
    // render shows it, and `check` sees the state before and after.
    void undoAndRedo(const std::function<void(bool undone)>& check, const char* what);

    std::shared_ptr<PageDocument> doc;
    GraphicViewKestrin* view = nullptr;
    ToolCells tools;
    // Each gesture starts far from the one before, on a whole second.
    quint64 time = 1'000'000'000;
};

} // namespace moldra::test
