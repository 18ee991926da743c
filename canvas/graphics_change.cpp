/*
 * Fixes the targets and their details once, in saveBeforeChange, so that every later undo or redo
 * works on that record and not on the current selection. The subclass's steps run inside the
 * canvas's redraw call, followed by a flush and an inspector reload. The canvas is held weakly:
 * once it is deleted, undo and redo run the base class's step alone.
 */
#include "canvas/graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(GraphicsChange, Change, 0)

GraphicsChange::GraphicsChange(GraphicView* view) : graphicView_(view) { }

GraphicsChange::GraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic) : graphicView_(view)
{
    // The list is set even for a null graphic: targets() then drops the null and the change
    // disables itself instead of falling back to the selection.
    graphicsToChange_.emplace();
    graphicsToChange_->push_back(std::move(graphic));
}

GraphicsChange::~GraphicsChange() = default;

GraphicView* GraphicsChange::graphicView() const
{
    return graphicView_.data();
}

const ClassInfo* GraphicsChange::changeDetailClass() const
{
    return &ChangeDetail::staticClassInfo();
}

GraphicsChange::GraphicList GraphicsChange::targets() const
{
    GraphicList list;
    if (graphicsToChange_)
        list = *graphicsToChange_;
    else if (GraphicView* view = graphicView())
        list = view->selectedGraphics();
    // Nothing can be done to a graphic that is not there.
    std::erase(list, nullptr);
    return list;
}

void GraphicsChange::saveBeforeChange()
{
    const GraphicList list = targets();
    if (list.empty()) {
        disable();
        return;
    }
    const ClassInfo* detailClass = changeDetailClass();
    changeDetails_.clear();
    graphics_.clear();
    // Without a detail class there is nothing to ask, so the change is kept; otherwise one detail
    // that expects a change is enough.
    bool expected = !detailClass;
    for (const std::shared_ptr<Graphic>& graphic : list) {
        graphics_.push_back(graphic);
        if (!detailClass)
            continue;
        std::shared_ptr<ChangeDetail> detail = makeChangeDetail(*detailClass, graphic, this);
        // A graphic without a detail stays in graphics_, so the two lists can differ in length.
        if (!detail)
            continue;
        expected = expected || detail->changeExpected();
        changeDetails_.push_back(std::move(detail));
    }
    if (!expected)
        disable();
}

void GraphicsChange::undoChange()
{
    if (GraphicView* view = graphicView()) {
        view->redrawGraphicsAfterChangeAgentPerforms(graphics_, [this] { undoDetails(); });
        flushCanvasWindow(view);
        reloadInspectorFrom(view);
    }
    Change::undoChange();
}

void GraphicsChange::redoChange()
{
    if (GraphicView* view = graphicView()) {
        view->redrawGraphicsAfterChangeAgentPerforms(graphics_, [this] { redoDetails(); });
        flushCanvasWindow(view);
        reloadInspectorFrom(view);
    }
    Change::redoChange();
}

} // namespace moldra
