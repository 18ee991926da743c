// GraphicView: what a paragraph text edited in place asks of its canvas
// (ParagraphEditingCanvasRole): the editing view, the selection and the two
// undo records that mark the beginning and the end of editing.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "canvas/editing_graphics_changes.h"
#include "canvas/flipped_view.h"

#include "graphics/text_graphic.h"

#include <QRegion>

#include <algorithm>

namespace moldra {

ParagraphEditingCanvasRole* paragraphEditingCanvas(GraphicView* view)
{
    return view;
}

std::shared_ptr<Graphic> GraphicView::graphicOnPage(const Graphic* graphic) const
{
    const auto it = std::find_if(glist_.begin(), glist_.end(), [graphic](const GraphicPtr& g) { return g.get() == graphic; });
    return it == glist_.end() ? nullptr : *it;
}

void GraphicView::takeOutOfSelection(Graphic& graphic)
{
    const Rect area = graphic.extendedBounds();
    graphic.deselect();
    slist_.erase(std::remove_if(slist_.begin(), slist_.end(), [&graphic](const GraphicPtr& g) { return g.get() == &graphic; }),
        slist_.end());
    if (isGroupLike(&graphic))
        selection().resetGroupInSlist();
    cacheAndUpdateLinks(area, false);
    refreshKnobs();
}

void GraphicView::editingViewChanged()
{
    FlippedView* view = editView();
    if (!view)
        return;
    // The view covers the canvas but takes the mouse only over what it
    // holds: a click beside the editor reaches the page.
    QRegion held;
    for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            held += child->geometry();
    }
    if (held.isEmpty()) {
        view->clearMask();
        view->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        view->hide();
        return;
    }
    view->setGeometry(rect());
    view->setMask(held);
    view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    view->show();
    view->raise();
}

void GraphicView::recordStartEditing(const std::shared_ptr<Graphic>& graphic, short type,
    const std::function<void()>& edit)
{
    auto text = std::dynamic_pointer_cast<TextGraphic>(graphic);
    const auto change = text ? std::make_shared<StartEditingGraphicsChange>(text, type) : nullptr;
    if (change)
        change->startChangeIn(this);
    edit();
    if (change)
        change->endChange();
}

void GraphicView::recordEndEditing(const std::shared_ptr<Graphic>& graphic, short type,
    const std::function<void()>& edit)
{
    auto text = std::dynamic_pointer_cast<TextGraphic>(graphic);
    const auto change = text ? std::make_shared<EndEditingGraphicsChange>(this, text, type) : nullptr;
    if (change)
        change->startChangeIn(this);
    edit();
    if (change) {
        change->takeStateAfterEditing();
        change->endChange();
    }
}

} // namespace moldra
