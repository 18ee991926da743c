// The page canvas in the role a text edited in place sees
// (graphics/text_editing_role.h), and the undo steps around the editing.

#include "canvas/create_graphics_change.h"
#include "canvas/editing_graphics_changes.h"
#include "canvas/flipped_view.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/text_editing_role.h"

#include "framework/change_manager.h"

#include "platform/window.h"

namespace moldra {

namespace {

// Forwards the calls of a text being edited to one GraphicView. Steps that can be undone are
// wrapped in a change: it is started, the edit runs, and the change is ended. The view is held by
// a bare pointer and used without a null check, so it must outlive this object.
class CanvasTextEditing final : public TextEditingCanvasRole {
public:
    explicit CanvasTextEditing(GraphicView* view) : view_(view) { }

    GraphicView* canvas() const override { return view_; }
    QWidget* editView() const override { return view_->editView(); }
    QWidget* canvasWidget() const override { return view_; }
    Responder* canvasResponder() const override { return view_; }
    Window* window() const override { return view_->window(); }
    float zoom() const override { return view_->zoom(); }
    QRectF widgetRectFromPage(const Rect& rect) const override { return view_->widgetRectFromPage(rect); }
    Rect pageRectFromWidget(const QRectF& rect) const override { return view_->pageRectFromWidget(rect); }
    const ClassInfo* currentTool() const override { return view_->currentGraphic(); }

    void insertGraphic(const std::shared_ptr<Graphic>& graphic) override { view_->insertGraphic(graphic); }
    void removeGraphic(const std::shared_ptr<Graphic>& graphic) override { view_->removeGraphic(graphic); }
    void selectGraphicAndDraw(const std::shared_ptr<Graphic>& graphic, bool draw) override
    {
        view_->selection().selectGraphicAndDraw(graphic, draw);
    }
    void deselectAll() override { view_->deselectAll(view_); }

    void placeGraphicRecorded(const std::shared_ptr<Graphic>& graphic) override
    {
        // Made and started before the graphic goes in. When make gives no change, the graphic is
        // still inserted, only without a record.
        const std::shared_ptr<CreateGraphicsChange> change = CreateGraphicsChange::make(view_, graphic);
        if (change)
            change->startChangeIn(view_);
        view_->insertGraphic(graphic);
        if (change)
            change->endChange();
    }

    void recordStartOfEditing(const std::shared_ptr<Graphic>& graphic, int type,
        const std::function<void()>& edit) override
    {
        // The type is narrowed to short, so it must fit that range.
        const auto change = std::make_shared<StartEditingGraphicsChange>(graphic, short(type));
        change->startChangeIn(view_);
        // Runs here, before the call returns, so that the edit falls between the start and the end
        // of the change.
        edit();
        change->endChange();
    }

    void recordEndOfEditing(const std::shared_ptr<Graphic>& graphic, int type,
        const std::function<void()>& edit) override
    {
        const auto change = std::make_shared<EndEditingGraphicsChange>(view_, graphic, short(type));
        change->startChangeIn(view_);
        edit();
        // Must come after the edit and before endChange: earlier it would still find the state
        // from before the edit.
        change->takeStateAfterEditing();
        change->endChange();
    }

    void redraw(const Rect& rect) override { view_->cacheAndFlush(rect); }
    // The canvas shows what it rendered as it renders it.
    void flushWindow() override { }
    void updateInspector() override { view_->updateInspector(); }

    // Does nothing when there is no undo list. Pair it with enableChanges, or the list stays
    // disabled after the editing.
    void disableChanges() override
    {
        if (ChangeManager* list = undoList())
            list->disableChanges();
    }
    void enableChanges() override
    {
        if (ChangeManager* list = undoList())
            list->enableChanges();
    }

private:
    // Looked up at each call rather than kept, so a new window or delegate is followed. Null when
    // the view has no window or the window's delegate is no ChangeManager.
    ChangeManager* undoList() const
    {
        Window* w = view_->window();
        return w ? dynamic_cast<ChangeManager*>(w->delegate()) : nullptr;
    }

    GraphicView* view_;
};

} // namespace

// The caller owns the role. A null view is turned away here because the role itself does not check
// for one.
std::unique_ptr<TextEditingCanvasRole> textEditingCanvas(GraphicView* view)
{
    if (!view)
        return nullptr;
    return std::make_unique<CanvasTextEditing>(view);
}

} // namespace moldra
