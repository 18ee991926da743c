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

void TextField::keyPressEvent(QKeyEvent* event)
{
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
