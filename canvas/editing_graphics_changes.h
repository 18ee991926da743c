// "Begin Editing" and "End Editing": the undo steps around editing a text
// in place (paragraph text, type 0, or Super Text, type 1).
//
// The graphic begins editing inside a StartEditingGraphicsChange; a
// creation in progress takes that change over, so a new text and its first
// editing are one step. Ending the editing of a text left empty takes the
// graphic off the page inside the EndEditingGraphicsChange, which keeps it
// alive so that undo puts it back and reopens the editor.
#pragma once

#include "canvas/change.h"

#include <QPointer>

#include <memory>

namespace moldra {

class Graphic;
class GraphicView;

class StartEditingGraphicsChange : public Change {
    MOLDRA_OBJECT(StartEditingGraphicsChange)
public:
    StartEditingGraphicsChange() = default;
    // initGraphic:withType:
    StartEditingGraphicsChange(std::shared_ptr<Graphic> graphic, short typeOfGraphic);

    Graphic* graphic() const { return graphic_.get(); }
    short typeOfGraphic() const { return typeOfGraphic_; }

    QString changeName() const override;
    // The editor goes away and the application leaves text editing.
    void undoChange() override;
    // The editor comes back in the text's editing mode.
    void redoChange() override;

private:
    std::shared_ptr<Graphic> graphic_;
    short typeOfGraphic_ = 0;
};

class EndEditingGraphicsChange : public Change {
    MOLDRA_OBJECT(EndEditingGraphicsChange)
public:
    EndEditingGraphicsChange() = default;
    // initGraphicView:graphic:withType:
    EndEditingGraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic, short typeOfGraphic);

    GraphicView* graphicView() const { return graphicView_.data(); }
    Graphic* graphic() const { return graphic_.get(); }
    short typeOfGraphic() const { return typeOfGraphic_; }

    QString changeName() const override;
    // An empty text comes back on the page; the editor reopens.
    void undoChange() override;
    // The editor goes away; an empty text leaves the page again.
    void redoChange() override;

private:
    QPointer<GraphicView> graphicView_;
    std::shared_ptr<Graphic> graphic_;
    short typeOfGraphic_ = 0;
};

} // namespace moldra
