// "Begin Editing" and "End Editing": the undo steps around editing a text
// in place (paragraph text, type 0, or Super Text, type 1).
//
// The graphic begins editing inside a StartEditingGraphicsChange; a
// creation in progress takes that change over, so a new text and its first
// editing are one step. The EndEditingGraphicsChange keeps the text as it
// was when the editor was put in place and as the edit left it, so undo
// gives back what was typed over (and reopens the editor on it) and redo
// what was typed. Ending the editing of a text left empty takes the graphic
// off the page inside that change, which keeps it alive: undo puts it back
// with its text.
#pragma once

#include "canvas/change.h"

#include <QPointer>

#include <memory>

namespace moldra {

class EditedTextState;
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
    // The text as it was before the edit, back on the page if it had left;
    // the editor reopens on it.
    void undoChange() override;
    // The editor goes away, the text is what the edit made of it; an empty
    // text leaves the page again.
    void redoChange() override;

    // The text as the edit left it; taken as the editing ends.
    void takeStateAfterEditing();

private:
    void restore(const std::shared_ptr<const EditedTextState>& state);

    QPointer<GraphicView> graphicView_;
    std::shared_ptr<Graphic> graphic_;
    short typeOfGraphic_ = 0;
    std::shared_ptr<const EditedTextState> before_;
    std::shared_ptr<const EditedTextState> after_;
};

} // namespace moldra
