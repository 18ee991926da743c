/*
 * Builds the controls of the effect panels so that they share names, sizes and wiring. The simple
 * makers create a control under the given parent and pass it through namedWithAction, then fix its
 * width or size. The rows of choices go through makeButtonRow, and the sliders are assembled with
 * a number field and step buttons in a box. Qt's parent ownership applies throughout, so callers
 * keep the pointers but do not delete the controls.
 */
#include "inspectors/effect_controls.h"

#include "framework/slider_dual_acting.h"
#include "inspectors/button_row.h"
#include "inspectors/line_width_view.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>

namespace moldra {

namespace {

// The control named and sending its action to the target.
template <class Control>
Control* namedWithAction(Control* control, const char* name, Object* target, const char* action)
{
    // Answers the control's own type, so callers can go on to set widths without a cast. Names are
    // read as Latin-1, while visible titles are read as UTF-8.
    control->setObjectName(QString::fromLatin1(name));
    control->setTargetAndAction(target, action);
    return control;
}

} // namespace

NumberField* makeNumberField(QWidget* parent, const char* name, Object* target, const char* action)
{
    auto* field = namedWithAction(new NumberField(parent), name, target, action);
    field->setMaximumWidth(64);
    return field;
}

namespace {

Button* makeButton(ButtonType type, QWidget* parent, const char* name, const char* title, Object* target,
    const char* action)
{
    return namedWithAction(new Button(type, QString::fromUtf8(title), parent), name, target, action);
}

} // namespace

Button* makePushButton(QWidget* parent, const char* name, const char* title, Object* target, const char* action)
{
    return makeButton(MomentaryPushButton, parent, name, title, target, action);
}

Button* makeFlipButton(QWidget* parent, Object* target)
{
    // The object name is fixed, so a search by name is unambiguous only while a panel holds one
    // flip button.
    Button* flip = makePushButton(parent, "FlipColorsButton", "\u21c4", target, "flipColors:");
    flip->setFixedWidth(32);
    return flip;
}

Button* makeSwitch(QWidget* parent, const char* name, const char* title, Object* target, const char* action)
{
    return makeButton(SwitchButton, parent, name, title, target, action);
}

LineWidthView* makeLineWidth(QWidget* parent, const char* name, Object* target, const char* action)
{
    auto* view = namedWithAction(new LineWidthView(parent), name, target, action);
    view->setMinimumWidth(125);
    return view;
}

ColorWell* makeWell(QWidget* parent, const char* name, Object* target, const char* action)
{
    auto* well = namedWithAction(new ColorWell(parent), name, target, action);
    // Fixed at the preferred size so that a layout with room to spare does not stretch the well.
    well->setFixedSize(well->sizeHint());
    return well;
}

Matrix* makeChoiceRow(QWidget* parent, const char* name, std::initializer_list<const char*> titles, Object* target,
    const char* action)
{
    return makeButtonRow(parent, name, titles, target, action, QSize(44, 22));
}

Matrix* makeStepMethodRow(QWidget* parent, const char* name, Object* target, const char* action)
{
    // The order of the titles sets the tags: Linear 0, Sine 1, Exp 2, Log 3. Reordering them would
    // change which method a click sends.
    return makeChoiceRow(parent, name, { "Linear", "Sine", "Exp", "Log" }, target, action);
}

SliderDualActing* makeFineSlider(QWidget* parent, const char* name, QWidget** row)
{
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* slider = new SliderDualActing(box);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setMinimumWidth(112);
    auto* field = new NumberField(box);
    // A slider named "NumStepsSlider" gets a field named "NumStepsSliderField".
    field->setObjectName(QString::fromLatin1(name) + QStringLiteral("Field"));
    field->setMaximumWidth(56);
    slider->setTextPal(field);
    // The stretch of 1 gives spare width to the slider; the field and the step buttons have none.
    line->addWidget(slider, 1);
    line->addWidget(field);
    line->addWidget(makeStepButtons(slider, box));
    // The caller places the box in its layout, not the slider, or the field and buttons would be
    // left behind.
    if (row)
        *row = box;
    return slider;
}

SliderDualActing* makeLabelledFineSlider(QWidget* parent, QGridLayout* grid, int row, const char* name,
    const char* label)
{
    QWidget* box = nullptr;
    SliderDualActing* slider = makeFineSlider(parent, name, &box);
    grid->addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
    grid->addWidget(box, row, 1);
    return slider;
}

} // namespace moldra
