// The text editor every document window edits in place with (its field
// editor). It answers the spelling commands itself only to hand them on to
// the document's canvas, which checks the text graphics of its page with the
// spell checker: "checkSpelling:" and "ignoreSpelling:" go, with the same
// sender, to the view of the delegate of the editor's window.
//
// Made only with a parent widget, never by name: it is a widget.
#pragma once

#include "platform/responder.h"

#include <QTextEdit>

namespace moldra {

class DrawSpellText : public QTextEdit, public Responder {
    MOLDRA_OBJECT(DrawSpellText)
public:
    explicit DrawSpellText(QWidget* parent);
    ~DrawSpellText() override;

    // The model window the editor is shown in, or none. (QWidget::window,
    // the top-level widget, is hidden by this one.)
    Window* window() const override;

    void checkSpelling(Object* sender);
    void ignoreSpelling(Object* sender);

private:
    // The canvas of the editor's window: its delegate's view, or none.
    Object* canvas() const;
};

} // namespace moldra
