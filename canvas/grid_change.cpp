/*
 * Undoes and redoes edits of a page's grid by swapping whole snapshots of its four settings.
 * saveBeforeChange fills old_, undo reads new_ just before it writes old_ back, and redo writes
 * new_, so a redo relies on an earlier undo. Once the canvas is deleted, write does nothing.
 */
#include "canvas/grid_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "framework/change_manager.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(GridChange, Change, 0)

GridChange::GridChange(GraphicView* view) : graphicView_(view) { }

GridChange::~GridChange() = default;

QString GridChange::changeName() const
{
    return operationName("Grid Change");
}

GridChange::Grid GridChange::read() const
{
    Grid grid;
    if (const GraphicView* view = graphicView()) {
        grid.spacing = view->gridSpacingRegardless();
        grid.gray = view->gridColor();
        grid.visible = view->gridIsVisible();
        grid.enabled = view->gridIsEnabled();
    }
    return grid;
}

void GridChange::write(const Grid& grid)
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    ChangeManager* manager = changeManager();
    // Recording goes off only after the check for a canvas, so that the early return cannot leave
    // it off.
    if (manager)
        manager->disableChanges(this);
    view->setGridSpacingAndColor(grid.spacing, grid.gray);
    view->setGridVisible(grid.visible);
    view->setGridEnabled(grid.enabled);
    if (manager)
        manager->enableChanges(this);
}

void GridChange::saveBeforeChange()
{
    old_ = read();
}

void GridChange::undoChange()
{
    // Reading this late covers a merged run: with spacing edited from 10 to 20 to 30, old_ keeps
    // 10 and redo gets 30.
    new_ = read();
    write(old_);
    Change::undoChange();
}

void GridChange::redoChange()
{
    write(new_);
    Change::redoChange();
}

bool GridChange::subsumeChange(Change& newer)
{
    // Another page's grid edit is a step of its own: merged here, its undo
    // would touch this page only.
    auto* grid = dynamic_cast<GridChange*>(&newer);
    return grid && grid->graphicView() == graphicView();
}

} // namespace moldra
