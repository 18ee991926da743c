// Editing a text in place on the page: what the editing undo records ask of
// the text graphic, and what the text graphic asks of its canvas.
//
// A text graphic that edits in place with the window's field editor takes
// InPlaceEditingRole besides its Graphic base; the canvas's editing records
// (canvas/editing_graphics_changes.h) find it with dynamic_cast. The canvas
// takes TextEditingCanvasRole through textEditingCanvas(), so that a text
// graphic never sees the canvas's class.
#pragma once

#include "platform/geometry.h"

#include <QRectF>

#include <functional>
#include <memory>

class QWidget;

namespace moldra {

class ClassInfo;
class Graphic;
class Responder;
class GraphicView;
class Window;

// What an edit in place may change of a text graphic (its text, fonts,
// kerning, size), as it stood at one moment; each text class keeps its own.
class EditedTextState {
public:
    virtual ~EditedTextState() = default;
};

class InPlaceEditingRole {
public:
    virtual ~InPlaceEditingRole() = default;

    // The graphic's text as it stands, and put back as it was ("End
    // Editing" keeps it from before and after the edit, so undo gives back
    // what was typed over).
    virtual std::shared_ptr<const EditedTextState> editedTextState() const = 0;
    virtual void restoreEditedTextState(const EditedTextState& state) = 0;
    // The state taken as the editor was last put in place.
    std::shared_ptr<const EditedTextState> stateWhenEditingBegan() const { return stateWhenEditingBegan_; }

    // Puts the field editor over the graphic, holding its text.
    virtual void prepareFieldEditor() = 0;
    // Takes the text from the field editor and puts the editor away.
    virtual void resignFieldEditor() = 0;
    // The graphic holds no text.
    virtual bool isEmpty() const = 0;

protected:
    // Called by prepareFieldEditor before it changes anything.
    void rememberStateAsEditingBegins() { stateWhenEditingBegan_ = editedTextState(); }

private:
    std::shared_ptr<const EditedTextState> stateWhenEditingBegan_;
};

class TextEditingCanvasRole {
public:
    virtual ~TextEditingCanvasRole() = default;

    virtual GraphicView* canvas() const = 0;
    // The view the field editor is placed in; it covers the canvas, so its
    // coordinates are the canvas widget's.
    virtual QWidget* editView() const = 0;
    // The canvas's own widget, which takes the keyboard back after editing.
    virtual QWidget* canvasWidget() const = 0;
    // The canvas as its window's responder: first responder again after editing.
    virtual Responder* canvasResponder() const = 0;
    virtual Window* window() const = 0;
    virtual float zoom() const = 0;
    // Page rectangles and the canvas widget's (y down, device pixels).
    virtual QRectF widgetRectFromPage(const Rect& rect) const = 0;
    virtual Rect pageRectFromWidget(const QRectF& rect) const = 0;
    // The class of the tool in use, none for the selection tool.
    virtual const ClassInfo* currentTool() const = 0;

    // The page's list and selection; none of these records an undo step.
    virtual void insertGraphic(const std::shared_ptr<Graphic>& graphic) = 0;
    virtual void removeGraphic(const std::shared_ptr<Graphic>& graphic) = 0;
    virtual void selectGraphicAndDraw(const std::shared_ptr<Graphic>& graphic, bool draw) = 0;
    virtual void deselectAll() = 0;
    // Records the placing of a new graphic as an undo step (a creation).
    virtual void placeGraphicRecorded(const std::shared_ptr<Graphic>& graphic) = 0;
    // Runs `edit` inside the undo step that begins or ends the editing of
    // the graphic (`type` 0 paragraph text, 1 Super Text).
    virtual void recordStartOfEditing(const std::shared_ptr<Graphic>& graphic, int type,
        const std::function<void()>& edit) = 0;
    virtual void recordEndOfEditing(const std::shared_ptr<Graphic>& graphic, int type,
        const std::function<void()>& edit) = 0;

    // Renders the page area again and shows it.
    virtual void redraw(const Rect& rect) = 0;
    virtual void flushWindow() = 0;
    // The inspectors follow the selection.
    virtual void updateInspector() = 0;
    // The document's undo list stops or starts recording (nested).
    virtual void disableChanges() = 0;
    virtual void enableChanges() = 0;
};

// The canvas in that role; none for none.
std::unique_ptr<TextEditingCanvasRole> textEditingCanvas(GraphicView* view);

} // namespace moldra
