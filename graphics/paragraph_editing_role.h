// What a paragraph text edited in place asks of the page canvas it stands on:
// the editing view the field editor is placed in, the conversion between
// page points and that view's pixels, the canvas's window and selection,
// and the two undo records that mark the beginning and the end of editing.
//
// The canvas (canvas/graphic_view.h) takes the role; a paragraph text turns
// the GraphicView pointer it is given into it with paragraphEditingCanvas().
// (Super Text reaches the canvas through graphics/text_editing_role.h.)
#pragma once

#include "platform/geometry.h"

#include <QRectF>

#include <functional>
#include <memory>

class QWidget;

namespace moldra {

class Graphic;
class GraphicView;
class Responder;
class Window;

class ParagraphEditingCanvasRole {
public:
    virtual ~ParagraphEditingCanvasRole() = default;

    // The view the field editor is placed in: it covers the canvas and
    // counts in the canvas's widget pixels from its top-left corner.
    virtual QWidget* textEditingView() const = 0;
    // The canvas as a responder (what becomes first responder when editing
    // ends) and its window.
    virtual Responder* canvasResponder() = 0;
    // Page points and editing-view pixels.
    virtual float zoom() const = 0;
    virtual QRectF widgetRectFromPage(const Rect& r) const = 0;
    virtual Rect pageRectFromWidget(const QRectF& r) const = 0;

    // The page's own pointer to a graphic on it; none for one that is not.
    virtual std::shared_ptr<Graphic> graphicOnPage(const Graphic* graphic) const = 0;
    // A selected graphic leaves the selection, and its knobs go.
    virtual void takeOutOfSelection(Graphic& graphic) = 0;
    virtual void insertGraphic(const std::shared_ptr<Graphic>& graphic) = 0;
    virtual void removeGraphic(const std::shared_ptr<Graphic>& graphic) = 0;
    // The editing view shows what it holds (the field editor) and takes the
    // mouse only over it; with no editor it hides again.
    virtual void editingViewChanged() = 0;
    // The window shows what was drawn.
    virtual void flushCanvasWindow() = 0;

    // Runs `edit` inside the undo record "Begin Editing" (typeOfGraphic 0 for
    // paragraph text, 1 for Super Text), or "End Editing".
    virtual void recordStartEditing(const std::shared_ptr<Graphic>& graphic, short type,
        const std::function<void()>& edit) = 0;
    virtual void recordEndEditing(const std::shared_ptr<Graphic>& graphic, short type,
        const std::function<void()>& edit) = 0;
};

// The canvas in its role; none for none.
ParagraphEditingCanvasRole* paragraphEditingCanvas(GraphicView* view);

} // namespace moldra
