// "New %@": one graphic created on the page (with a tool, by placing it, by
// the page's new-text commands and the product's insertions).
//
// The creator starts the change before inserting the graphic and ends it
// after. A text graphic that begins editing at once starts a
// StartEditingGraphicsChange meanwhile; this change takes that one over, so
// creating and starting to edit is one undo step. Any other change started
// while the creation is in progress is refused.
//
// The change keeps the graphic alive while it is undone (off the page).
#pragma once

#include "canvas/change.h"

#include <QPointer>

#include <memory>

namespace moldra {

class Graphic;
class GraphicView;

class CreateGraphicsChange : public Change {
    MOLDRA_OBJECT(CreateGraphicsChange)
public:
    CreateGraphicsChange() = default;
    CreateGraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic);
    ~CreateGraphicsChange() override;

    // initGraphicView:graphic: the change, or none when the canvas opts out
    // of undo by answering the action "disallowUndo" (the creator then
    // places the graphic unrecorded).
    static std::shared_ptr<CreateGraphicsChange> make(GraphicView* view, std::shared_ptr<Graphic> graphic);
    // Inserts `graphic` on `view` as a creation the user may undo (the
    // change begun in `changedIn`, by default the view), or unrecorded
    // where the view opts out of undo.
    static void insertRecorded(GraphicView* view, const std::shared_ptr<Graphic>& graphic, Responder* changedIn = nullptr);

    GraphicView* graphicView() const { return graphicView_.data(); }
    Graphic* graphic() const { return graphic_.get(); }
    // The editing change taken over, or none.
    Change* startEditingChange() const { return startEditingChange_.get(); }

    // "New %@" with the graphic's title.
    QString changeName() const override;
    // Undoes the editing change first, then takes the graphic off the page.
    void undoChange() override;
    // Puts the graphic back in front, then redoes the editing change.
    void redoChange() override;
    // YES for a StartEditingGraphicsChange (or a derived class) while none
    // was taken over yet; NO for anything else.
    bool incorporateChange(const std::shared_ptr<Change>& change) override;

private:
    QPointer<GraphicView> graphicView_;
    std::shared_ptr<Graphic> graphic_;
    std::shared_ptr<Change> startEditingChange_;
};

} // namespace moldra
