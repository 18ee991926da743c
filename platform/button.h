// A single button: a push button, a two-state push button, or a switch (a
// check box with its title). A click sends the button's action with the
// button as sender; a two-state button or a switch has changed its state by
// then. setState changes the state without sending anything.
#pragma once

#include "platform/control_action.h"
#include "platform/matrix.h"
#include "platform/responder.h"

#include <QAbstractButton>

class QStyleOptionButton;

namespace moldra {

class Button : public QAbstractButton, public Responder, public ControlAction {
    MOLDRA_OBJECT(Button)
public:
    explicit Button(ButtonType type = MomentaryPushButton, const QString& title = {}, QWidget* parent = nullptr);
    ~Button() override;

    // The model window whose widget holds the button; none outside one.
    Window* window() const override;
    using QWidget::window;

    ButtonType buttonType() const { return type_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The title as given: Qt would read an "&" in it as the mark of a
    // mnemonic, so it is doubled in the widget's text.
    QString title() const { return text().replace(QStringLiteral("&&"), QStringLiteral("&")); }
    void setTitle(const QString& title) { setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"))); }

    // 1 on, 0 off; a momentary button is always off.
    int state() const { return isChecked() ? 1 : 0; }
    void setState(int state);

    bool sendAction() { return sendActionFrom(this); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void styleOption(QStyleOptionButton& option) const;

    ButtonType type_;
    int tag_ = 0;
};

} // namespace moldra
