/*
 * Draws a Qt button through the widget's style and turns its clicks into actions. styleOption is
 * the common ground: sizeHint measures with it and paintEvent draws with it, so both work from the
 * same text, icon and state. A click reaches sendAction through Qt's clicked signal, which
 * setChecked does not emit, so setState stays silent.
 */
#include "platform/button.h"

#include "platform/window_widget.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(Button, Responder, 0)

Button::Button(ButtonType type, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , type_(type)
{
    setTitle(title);
    setCheckable(type != MomentaryPushButton);
    setFocusPolicy(Qt::NoFocus);
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { sendAction(); });
}

Button::~Button() = default;

Window* Button::window() const
{
    return WindowWidget::windowOf(QWidget::window());
}

void Button::setState(int state)
{
    if (isCheckable())
        setChecked(state != 0);
}

void Button::styleOption(QStyleOptionButton& option) const
{
    option.initFrom(this);
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    option.state &= ~QStyle::State_HasFocus;
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    // A push-on-push-off button that is on stays sunken after the mouse lets go. A switch is
    // sunken only while held down and is never marked raised.
    if (isDown() || (type_ == PushOnPushOffButton && isChecked()))
        option.state |= QStyle::State_Sunken;
    else if (type_ != SwitchButton)
        option.state |= QStyle::State_Raised;
}

QSize Button::sizeHint() const
{
    QStyleOptionButton option;
    styleOption(option);
    // TextShowMnemonic measures the doubled "&&" of the widget's text as one "&", the width the
    // title really takes.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
    QSize contents = text;
    // The icon stands beside the text with 4 pixels between: text 40 by 14 and an icon 16 by 16
    // make 60 by 16.
    if (!option.icon.isNull())
        contents = QSize(contents.width() + option.iconSize.width() + 4, std::max(contents.height(), option.iconSize.height()));
    return style()->sizeFromContents(type_ == SwitchButton ? QStyle::CT_CheckBox : QStyle::CT_PushButton, &option,
        contents, this);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    styleOption(option);
    style()->drawControl(type_ == SwitchButton ? QStyle::CE_CheckBox : QStyle::CE_PushButton, &option, &painter, this);
}

} // namespace moldra
