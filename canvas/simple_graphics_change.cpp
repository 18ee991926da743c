/*
 * Passes start, undo and redo on to the details, in list order each time, and decides whether a
 * newer change may be merged into this one. The merge itself is left to derived classes.
 */
#include "canvas/simple_graphics_change.h"

#include "canvas/graphic_view.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(SimpleGraphicsChange, GraphicsChange, 0)

SimpleGraphicsChange::~SimpleGraphicsChange() = default;

void SimpleGraphicsChange::saveBeforeChange()
{
    GraphicsChange::saveBeforeChange();
    // A change that is disabled by now records nothing in its details.
    if (disabled())
        return;
    for (const auto& detail : changeDetails_)
        detail->recordDetail();
}

bool SimpleGraphicsChange::subsumeChange(Change& newer)
{
    // Explicit targets rule out a merge, since they need not be the live selection the newer
    // change works on.
    if (!newer.isKindOf(classInfo()) || graphicsToChange_)
        return false;
    // The newer change has recorded nothing yet: it will work on the live
    // selection.
    GraphicView* view = graphicView();
    if (!view || view->selectedGraphics() != graphics_)
        return false;
    return subsumeIdenticalChange(newer);
}

void SimpleGraphicsChange::undoDetails()
{
    for (const auto& detail : changeDetails_)
        detail->undoDetail();
}

void SimpleGraphicsChange::redoDetails()
{
    for (const auto& detail : changeDetails_)
        detail->redoDetail();
}

bool SimpleGraphicsChange::subsumeIdenticalChange(Change&)
{
    return false;
}

} // namespace moldra
