// "Grid Change": the page's grid: its stored spacing (not the snapping step),
// colour, visibility and snapping. The state before is read when the change
// starts, the state after at every undo.
//
// A run of grid edits of the same page is one undo step, and its undo goes
// back to the grid as it was before the run began.
#pragma once

#include "canvas/change.h"

#include "platform/color.h"

#include <QPointer>

namespace moldra {

class GraphicView;

class GridChange : public Change {
    MOLDRA_OBJECT(GridChange)
public:
    struct Grid {
        float spacing = 0;
        Color gray;
        bool visible = false;
        bool enabled = false;
    };

    GridChange() = default;
    // initGraphicView:
    explicit GridChange(GraphicView* view);
    ~GridChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    void undoChange() override;
    void redoChange() override;
    // YES for a newer grid change of the same page: it is dropped, and this
    // change keeps the state from before the run.
    bool subsumeChange(Change& newer) override;

    GraphicView* graphicView() const { return graphicView_.data(); }
    const Grid& oldGrid() const { return old_; }
    const Grid& newGrid() const { return new_; }

private:
    Grid read() const;
    // Through the canvas's own setters, with recording off: they would
    // record changes of their own.
    void write(const Grid& grid);

    QPointer<GraphicView> graphicView_;
    Grid old_;
    Grid new_;
};

} // namespace moldra
