// A change over a set of graphics of one canvas: by default the selection
// when the change starts, or one graphic named when it is made.
//
// When the undo list accepts the change, it records the targets (a copy of
// the list, so later selection changes do not reach it) and makes one detail
// per target of the class changeDetailClass names (none for classes that do
// without details). A change with no targets, or whose details all expect
// their graphic to stay as it is, disables itself and is not recorded.
//
// Undo and redo run the subclass's undoDetails and redoDetails inside the
// canvas's redraw of the recorded graphics, so the union of their boxes
// before and after the step is redrawn; then the inspector reloads.
#pragma once

#include "canvas/change.h"
#include "canvas/change_detail.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class Graphic;
class GraphicView;

class GraphicsChange : public Change {
    MOLDRA_OBJECT(GraphicsChange)
public:
    using GraphicList = std::vector<std::shared_ptr<Graphic>>;
    using DetailList = ChangeDetail::DetailList;

    GraphicsChange() = default;
    // initGraphicView: the change for the canvas's selection.
    explicit GraphicsChange(GraphicView* view);
    // initGraphicView:forChangeToGraphic: the change for that one graphic.
    GraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic);
    ~GraphicsChange() override;

    // The canvas; none once it was deleted (a step of a page that is gone
    // then changes nothing).
    GraphicView* graphicView() const;
    // The targets as recorded when the change started.
    const GraphicList& graphics() const { return graphics_; }
    // One detail per recorded graphic, in the same order; empty for classes
    // without details.
    const DetailList& changeDetails() const { return changeDetails_; }
    // The explicit targets, or none for the selection.
    const GraphicList* graphicsToChange() const { return graphicsToChange_ ? &*graphicsToChange_ : nullptr; }

    void saveBeforeChange() override;
    void undoChange() override;
    void redoChange() override;

    // The class of the details to make; none for no details.
    virtual const ClassInfo* changeDetailClass() const;
    // The model steps of undo and redo; empty here.
    virtual void undoDetails() { }
    virtual void redoDetails() { }

protected:
    // The targets the change starts with: the explicit list, else the
    // canvas's selection.
    GraphicList targets() const;

    QPointer<GraphicView> graphicView_;
    DetailList changeDetails_;
    std::optional<GraphicList> graphicsToChange_;
    GraphicList graphics_;
};

} // namespace moldra
