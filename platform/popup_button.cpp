#include "platform/popup_button.h"

#include "platform/window_widget.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PopUpButton, Responder, 0)

PopUpButton::PopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Only the user's choices: `activated` comes for every choice, the
    // unchanged one included, and never for the program's own selections.
    QObject::connect(this, &QComboBox::activated, this, [this] { sendAction(); });
}

PopUpButton::~PopUpButton() = default;

Window* PopUpButton::window() const
{
    return WindowWidget::windowOf(QWidget::window());
}

void PopUpButton::selectItemAtIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

} // namespace moldra
