/*
 * Builds a preferences page as a single form layout, whose rows appear in the order the helpers
 * are called. A control helper creates its widget, puts it in a row through addRow and returns it,
 * so the owner can go on setting it up. The free functions at the end serve the owner's actions:
 * they read a control's state from the sender or move a boolean default to or from a switch, and
 * they keep no state of their own.
 */
#include "framework/preference_page.h"

#include "framework/defaults_helpers.h"
#include "framework/slider_dual_acting.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/popup_button.h"
#include "platform/text_field.h"

#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace moldra {

PreferencePage::PreferencePage(int number, QWidget* parent)
    : QWidget(parent)
    , form_(new QFormLayout(this))
    , number_(number)
{
    setObjectName(QStringLiteral("Defaults%1").arg(number));
    // Keeps each control at its own size hint whatever the platform style prefers; otherwise some
    // styles would stretch the fields across the page.
    form_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void PreferencePage::addSection(const QString& title)
{
    auto* heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Reads the row count before the heading is added, so a heading that opens the page gets no
    // gap above it.
    if (form_->rowCount() > 0)
        heading->setContentsMargins(0, 8, 0, 0);
    form_->addRow(heading);
}

// With a label text the form creates the QLabel itself and makes the control its buddy. Either way
// the page becomes the control's parent and deletes it.
void PreferencePage::addRow(const QString& label, QWidget* control)
{
    if (label.isEmpty())
        form_->addRow(control);
    else
        form_->addRow(label, control);
}

namespace {

// Returns the pointer it was given, with its type kept, so a helper can create and aim a control
// in one expression.
template <class Control>
Control* aimed(Control* control, const char* name, Object* target, const char* action)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setTargetAndAction(target, action);
    return control;
}

} // namespace

Button* PreferencePage::addSwitch(const QString& title, const char* name, Object* target, const char* action)
{
    // The button shows its own title, so the row gets no label.
    auto* button = aimed(new Button(SwitchButton, title, this), name, target, action);
    addRow({}, button);
    return button;
}

NumberField* PreferencePage::addNumberField(const QString& label, const char* name, Object* target, const char* action)
{
    auto* field = aimed(new NumberField(this), name, target, action);
    // The width comes from a sample of six digits, a point and three decimals in the field's own
    // font, so it follows the font size.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000.000")));
    addRow(label, field);
    return field;
}

// Field and button share the target but send different actions. Only the field is returned; the
// button has to be found by buttonName.
TextField* PreferencePage::addFolderField(const QString& label, const char* name, const char* action,
    const char* buttonName, const char* chooseAction, Object* target)
{
    auto* row = new QWidget(this);
    auto* field = aimed(new TextField(row), name, target, action);
    field->setMinimumWidth(260);
    auto* button = aimed(new Button(MomentaryPushButton, QStringLiteral("Set…"), row), buttonName, target, chooseAction);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(button);
    addRow(label, row);
    return field;
}

ColorWell* PreferencePage::addColorWell(const QString& label, const char* name, Object* target, const char* action)
{
    auto* well = aimed(new ColorWell(this), name, target, action);
    well->setFixedSize(well->sizeHint());
    addRow(label, well);
    return well;
}

PopUpButton* PreferencePage::addPopUp(const QString& label, const char* name,
    std::initializer_list<const char*> titles, Object* target, const char* action)
{
    auto* popUp = aimed(new PopUpButton(this), name, target, action);
    // Items follow the order of the list. Titles are read as UTF-8, unlike the object names, which
    // are Latin-1.
    for (const char* title : titles)
        popUp->addItemWithTitle(QString::fromUtf8(title));
    addRow(label, popUp);
    return popUp;
}

// For the name "grid" the three controls are called "grid", "gridField" and "gridSteps". None of
// them gets a target here, and only the slider is returned.
SliderDualActing* PreferencePage::addFineSlider(const QString& label, const char* name)
{
    auto* row = new QWidget(this);
    auto* slider = new SliderDualActing(row);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setFixedSize(112, 18);
    auto* field = new NumberField(row);
    field->setObjectName(QString::fromLatin1(name) + QStringLiteral("Field"));
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")));
    Matrix* steps = makeStepButtons(slider, row);
    steps->setObjectName(QString::fromLatin1(name) + QStringLiteral("Steps"));
    steps->setFixedSize(steps->size());
    slider->setTextPal(field);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider);
    layout->addWidget(field);
    layout->addWidget(steps);
    addRow(label, row);
    return slider;
}

Matrix* PreferencePage::addRadioMatrix(const QString& label, const char* name,
    std::initializer_list<std::pair<int, const char*>> cells, Object* target, const char* action)
{
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    auto* matrix = aimed(new Matrix(1, int(cells.size()), prototype, this), name, target, action);
    int width = 0;
    int column = 0;
    // Every cell gets the width of the widest title plus 20: titles measuring 30 and 52 pixels
    // give two cells of 72.
    for (const auto& [tag, title] : cells) {
        ButtonCell* cell = matrix->cellAtRowColumn(0, column++);
        cell->setTag(tag);
        cell->setTitle(QString::fromUtf8(title));
        width = std::max(width, matrix->fontMetrics().horizontalAdvance(cell->title()) + 20);
    }
    matrix->setCellSize(QSize(width, matrix->fontMetrics().height() + 10));
    matrix->setIntercellSpacing(QSize(2, 0));
    // Runs after the cell size and spacing are set; the resulting size is then fixed so that the
    // form cannot change it.
    matrix->sizeToCells();
    matrix->setFixedSize(matrix->size());
    addRow(label, matrix);
    return matrix;
}

// A null sender or one that is not a Button counts as off, and any state other than 0 counts as
// on.
bool switchIsOn(Object* sender)
{
    auto* button = dynamic_cast<Button*>(sender);
    return button && button->state() != 0;
}

void showBoolDefault(Button* control, const char* key)
{
    if (control)
        control->setState(KNGetDefaultBoolValue(QString::fromLatin1(key)) ? 1 : 0);
}

// A sender that is not a Button writes false; it does not leave the default untouched.
void writeSwitchDefault(Object* sender, const char* key)
{
    KNWriteDefaultBoolValue(QString::fromLatin1(key), switchIsOn(sender));
}

bool tagOneIsSelected(Object* sender)
{
    auto* matrix = dynamic_cast<Matrix*>(sender);
    return matrix && matrix->selectedTag() == 1;
}

} // namespace moldra
