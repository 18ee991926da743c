#include "platform/text_field.h"

#include "platform/window_widget.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace moldra {

MOLDRA_DEFINE_CLASS(TextField, Responder, 0)

TextField::TextField(QWidget* parent)
    : QLineEdit(parent)
{
}

TextField::~TextField() = default;

Window* TextField::window() const
{
    return WindowWidget::windowOf(QWidget::window());
}

bool TextField::endEditing(TextMovement movement)
{
    setModified(false);
    lastMovement_ = movement;
    sendAction();
    return true;
}

bool TextField::isUndoKey(const QKeyEvent& event)
{
    return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

bool TextField::event(QEvent* event)
{
    // Undo and Redo are the document's keys: the line edit would take them
    // for its own undo, showing the old text while the document keeps the
    // change. Left unclaimed, they reach the menu's key equivalents.
    if (event->type() == QEvent::ShortcutOverride && isUndoKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    // An undo key no menu took (none answers it) is not the field's either.
    if (isUndoKey(*event)) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A refused text keeps the Return from reaching anyone else (the
        // default button of a panel).
        if (!endEditing(ReturnTextMovement)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    if (isModified())
        endEditing(event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                ? TabTextMovement
                : OtherTextMovement);
    QLineEdit::focusOutEvent(event);
}

} // namespace moldra
