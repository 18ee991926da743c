// A one-line text field that sends its action when editing ends: on Return,
// and when the field loses the keyboard with its text changed. The field
// remembers how editing ended (Return, Tab or otherwise), so a panel can
// let Return in a field confirm the panel.
//
// Undo and Redo keys are left to the menu (the document's undo), never
// taken for the field's own undo.
//
// A subclass may check the text when editing ends (NumberField): a text it
// refuses sends nothing and keeps Return from reaching anyone else, so a
// typing mistake confirms nothing.
#pragma once

#include "platform/control_action.h"
#include "platform/responder.h"

#include <QLineEdit>
#include <QString>

namespace moldra {

// How editing ended: the classic text movements.
enum TextMovement : int {
    OtherTextMovement = 0,
    ReturnTextMovement = 16,
    TabTextMovement = 17,
};

class TextField : public QLineEdit, public Responder, public ControlAction {
    MOLDRA_OBJECT(TextField)
public:
    explicit TextField(QWidget* parent = nullptr);
    ~TextField() override;

    // The model window whose widget holds the field; none outside one.
    Window* window() const override;
    using QWidget::window;

    QString stringValue() const { return text(); }
    virtual void setStringValue(const QString& text) { setText(text); }

    // Ends editing as Return or the loss of the keyboard does: the text is
    // taken and the action sent. Answers whether the text was taken.
    virtual bool endEditing(TextMovement movement);
    // How the last edit that was taken ended.
    TextMovement lastTextMovement() const { return lastMovement_; }
    bool sendAction() { return sendActionFrom(this); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static bool isUndoKey(const QKeyEvent& event);

    TextMovement lastMovement_ = OtherTextMovement;
};

} // namespace moldra
