// One page of the preferences panel, built in code: a column of labelled
// rows. Each helper makes a control, names it after its outlet (so the owner
// and the tests find it by name), aims it at the owner's action and adds its
// row. The framework fills a page first; the product adds its rows below.
#pragma once

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

class QFormLayout;

namespace moldra {

class Button;
class ColorWell;
class Matrix;
class NumberField;
class Object;
class PopUpButton;
class SliderDualActing;
class TextField;

class PreferencePage : public QWidget {
public:
    // The page numbered `number`, named "Defaults<number>".
    explicit PreferencePage(int number, QWidget* parent = nullptr);

    int number() const { return number_; }

    // A heading over the rows that follow.
    void addSection(const QString& title);
    // Any control, with a label in front of it (none: the row spans the page).
    void addRow(const QString& label, QWidget* control);

    Button* addSwitch(const QString& title, const char* name, Object* target, const char* action);
    NumberField* addNumberField(const QString& label, const char* name, Object* target, const char* action);
    // A text field for a folder with a "Set…" button beside it that sends
    // `chooseAction`.
    TextField* addFolderField(const QString& label, const char* name, const char* action, const char* buttonName,
        const char* chooseAction, Object* target);
    ColorWell* addColorWell(const QString& label, const char* name, Object* target, const char* action);
    PopUpButton* addPopUp(const QString& label, const char* name, std::initializer_list<const char*> titles,
        Object* target, const char* action);
    // A fine slider with its number field ("<name>Field") and step
    // buttons; the owner sets it up and aims its up action.
    SliderDualActing* addFineSlider(const QString& label, const char* name);
    // A row of push-on/push-off cells of which one is chosen, each with
    // its tag and title.
    Matrix* addRadioMatrix(const QString& label, const char* name,
        std::initializer_list<std::pair<int, const char*>> cells, Object* target, const char* action);

private:
    QFormLayout* form_;
    int number_;
};

// What the pages' controls share.
// True when the sender is a switch (or two-state button) that is on.
bool switchIsOn(Object* sender);
// The switch shows the boolean default.
void showBoolDefault(Button* control, const char* key);
// The sender's state written as a boolean.
void writeSwitchDefault(Object* sender, const char* key);
// Whether the sender, a matrix, has its cell tagged 1 selected.
bool tagOneIsSelected(Object* sender);

} // namespace moldra
