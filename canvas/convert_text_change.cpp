/*
 * Swaps two sets of graphics: the inherited deletion handles the converted ones, while the made
 * ones are removed and added here.
 */
#include "canvas/convert_text_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ConvertTextGraphicsChange, DeleteGraphicsChange, 0)

ConvertTextGraphicsChange::ConvertTextGraphicsChange(
    GraphicView* view, const GraphicList& converted, const GraphicList& made)
    : DeleteGraphicsChange(view)
    , made_(made)
{
    graphicsToChange_ = converted;
}

QString ConvertTextGraphicsChange::changeName() const
{
    return operationName("Convert Text");
}

void ConvertTextGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    // The made graphics go first, so the inherited undo inserts into the page list as the deletion
    // had left it.
    view->removeGraphics(made_);
    DeleteGraphicsChange::undoDetails();
}

void ConvertTextGraphicsChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    DeleteGraphicsChange::redoDetails();
    view->addGraphics(made_);
}

} // namespace moldra
