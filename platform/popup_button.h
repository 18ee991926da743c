// A pop-up list: a button that shows the title of its selected item and,
// when pressed, the list of its items to choose from. Choosing an item
// (with the mouse or the keyboard) selects it and sends the action with the
// pop-up as sender, even when the item chosen was selected already; the
// action reads the choice from indexOfSelectedItem. selectItemAtIndex is the
// program's choice and sends nothing.
#pragma once

#include "platform/control_action.h"
#include "platform/responder.h"

#include <QComboBox>
#include <QString>

namespace moldra {

class PopUpButton : public QComboBox, public Responder, public ControlAction {
    MOLDRA_OBJECT(PopUpButton)
public:
    explicit PopUpButton(QWidget* parent = nullptr);
    ~PopUpButton() override;

    // The model window whose widget holds the pop-up; none outside one.
    Window* window() const override;
    using QWidget::window;

    void addItemWithTitle(const QString& title) { addItem(title); }
    int numberOfItems() const { return count(); }
    QString itemTitleAtIndex(int index) const { return itemText(index); }

    // -1 while no item is selected.
    int indexOfSelectedItem() const { return currentIndex(); }
    QString titleOfSelectedItem() const { return currentText(); }
    // An index outside the list selects nothing and changes nothing.
    void selectItemAtIndex(int index);

    bool sendAction() { return sendActionFrom(this); }
};

} // namespace moldra
