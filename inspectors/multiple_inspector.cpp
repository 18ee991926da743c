/*
 * Builds the controls for repeated copies of a graphic and moves their values both ways: from a
 * graphic into the controls, from the controls into one graphic, or as an undoable change of the
 * selection. Colours, step method and reduction share loadValueOf, which tells them apart by
 * sender; count and offset have actions of their own. A drag in the offset view first touches only
 * the number fields, and its release goes through changeOffsets to changeBoth, where typed offsets
 * arrive as well. The interface must exist before finalInit, which uses the controls unchecked.
 */
#include "inspectors/multiple_inspector.h"

#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "inspectors/multiple_view.h"
#include "platform/button.h"
#include "platform/logging.h"

#include <QGridLayout>
#include <QLabel>

namespace moldra {

MOLDRA_DEFINE_CLASS(MultipleInspector, EffectInspector, 0,
    info.addAction("setNumberAndDisplay:", actionOf(&MultipleInspector::setNumberAndDisplay));
    info.addAction("setXOffset:", actionOf(&MultipleInspector::setXOffset));
    info.addAction("setYOffset:", actionOf(&MultipleInspector::setYOffset));
    info.addAction("flipColors:", actionOf(&MultipleInspector::flipColors));)

MultipleInspector::MultipleInspector() = default;

MultipleInspector::~MultipleInspector() = default;

QWidget* MultipleInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("MultipleInspector"));
    auto* grid = new QGridLayout(content);
    multipleView_ = new MultipleView(content);
    multipleView_->setObjectName(QStringLiteral("MultipleView"));
    // The view keeps a plain pointer to this inspector and calls it during drags, so the inspector
    // must still exist whenever the view handles the mouse.
    multipleView_->setMultController(this);
    grid->addWidget(multipleView_, 0, 0, 3, 2);
    xOffsetText_ = makeNumberField(content, "XOffsetText", this, "setXOffset:");
    yOffsetText_ = makeNumberField(content, "YOffsetText", this, "setYOffset:");
    grid->addWidget(new QLabel(QStringLiteral("x"), content), 0, 2);
    grid->addWidget(xOffsetText_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("y"), content), 1, 2);
    grid->addWidget(yOffsetText_, 1, 3);
    reductionField_ = makeNumberField(content, "ReductionField", this, "loadValueOf:");
    grid->addWidget(new QLabel(QStringLiteral("Reduction"), content), 2, 2);
    grid->addWidget(reductionField_, 2, 3);
    QWidget* sliderRow = nullptr;
    numberSlider_ = makeFineSlider(content, "NumberSlider", &sliderRow);
    grid->addWidget(new QLabel(QStringLiteral("Copies"), content), 3, 0);
    grid->addWidget(sliderRow, 3, 1, 1, 3);
    startColorWell_ = makeWell(content, "StartColorWell", this, "loadValueOf:");
    endColorWell_ = makeWell(content, "EndColorWell", this, "loadValueOf:");
    grid->addWidget(new QLabel(QStringLiteral("Colors"), content), 4, 0);
    grid->addWidget(startColorWell_, 4, 1);
    grid->addWidget(makeFlipButton(content, this), 4, 2);
    grid->addWidget(endColorWell_, 4, 3);
    stepMethodMatrix_ = makeStepMethodRow(content, "StepMethodMatrix", this, "loadValueOf:");
    grid->addWidget(stepMethodMatrix_, 5, 0, 1, 4);
    return content;
}

void MultipleInspector::finalInit()
{
    numberSlider_->setUpTargetAction(this, "setNumberAndDisplay:");
    // The count starts at 4 in a range of 1 to 50; a larger number may be entered, one below 1 may
    // not.
    numberSlider_->setMaxAllowHigherMinAllowLower(50, true, 1, false);
    numberSlider_->setAltStepWholeDefault(1, true, 4);
    numberSlider_->setIntValue(4);
    for (NumberField* field : { xOffsetText_.data(), yOffsetText_.data() }) {
        field->setFloatValue(2);
        field->setFloatingPointFormat(true, 2, 3);
    }
    reductionField_->setFloatValue(0);
    stepMethodMatrix_->selectCellWithTag(0);
    // The view is set from the fields, so that the cross and the numbers both start at an offset
    // of 2, 2.
    multipleView_->setOffset(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void MultipleInspector::displayChangesAfterBlit()
{
    for (QWidget* control : std::initializer_list<QWidget*> { numberSlider_, numberSlider_->textPal(), xOffsetText_,
             yOffsetText_, stepMethodMatrix_, multipleView_ })
        control->update();
}

void MultipleInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    xOffsetText_->setFloatValue(graphic->deltaX());
    yOffsetText_->setFloatValue(graphic->deltaY());
    // Read back from the fields, so the cross stands for the numbers they hold.
    multipleView_->setOffset(xOffsetText_->floatValue(), yOffsetText_->floatValue());
    numberSlider_->setIntValue(graphic->number());
    endColorWell_->setColor(graphic->multipleEndColor());
    startColorWell_->setColor(graphic->multipleStartColor());
    selectCellWithTagInMatrix(graphic->multipleStepMethod(), stepMethodMatrix_);
    reductionField_->setFloatValue(graphic->multipleReduction());
}

// Writes every setting straight into one graphic; unlike the control actions, it does not go
// through changeSelection.
void MultipleInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    graphic->changeNumber(boundedCount(numberSlider_->intValue()));
    const float x = xOffsetText_->floatValue();
    const float y = yOffsetText_->floatValue();
    graphic->changeDeltaX(&x);
    graphic->changeDeltaY(&y);
    graphic->changeMultipleStartColor(startColorWell_->color());
    graphic->changeMultipleEndColor(endColorWell_->color());
    // A negative selected tag becomes method 0, so the graphic is not handed one below 0.
    graphic->changeMultipleStepMethod(std::max(stepMethodMatrix_->selectedTag(), 0));
    const float reduction = reductionField_->floatValue();
    graphic->changeMultipleReduction(&reduction);
}

// Compares the sender with each control and passes changeSelection the setting's name, the message
// that changes it, the undo step's label and the control's value. A sender that matches none
// changes nothing and is only logged.
void MultipleInspector::loadValueOf(Object* control)
{
    if (control == startColorWell_.data())
        changeSelection("multipleStartColor", "changeMultipleStartColor:", 4, "Multiple Start Color",
            startColorWell_->color());
    else if (control == endColorWell_.data())
        changeSelection(
            "multipleEndColor", "changeMultipleEndColor:", 4, "Multiple End Color", endColorWell_->color());
    else if (control == stepMethodMatrix_.data())
        changeSelection("multipleStepMethod", "changeMultipleStepMethod:", 1, "Multiple Interpolation",
            stepMethodMatrix_->selectedTag());
    else if (control == reductionField_.data())
        changeSelection("multipleReduction", "changeMultipleReduction:", 2, "Multiple Reduction",
            reductionField_->floatValue());
    else
        qCDebug(lcInspectors, "multiple: no one answered");
}

// Runs on each move of a drag: the selection is left alone until the mouse goes up, so a drag
// makes one undo step rather than many.
void MultipleInspector::updateOffsets(float x, float y)
{
    xOffsetText_->setFloatValue(x);
    yOffsetText_->setFloatValue(y);
}

bool MultipleInspector::offset(float* x, float* y) const
{
    *x = xOffsetText_->floatValue();
    *y = yOffsetText_->floatValue();
    return true;
}

// The offset is dereferenced unchecked and must not be null.
void MultipleInspector::setOffset(const Point* offset)
{
    updateOffsets(offset->x, offset->y);
    multipleView_->setOffset(offset->x, offset->y);
}

void MultipleInspector::changeOffsets(float x, float y)
{
    updateOffsets(x, y);
    changeBoth(x, y);
}

// Both values travel in one Point, so undo brings them back together; the callback moves the
// view's cross to the same offset.
void MultipleInspector::changeBoth(float x, float y)
{
    changeSelectionAnd("deltaXAndY", "changeDeltaXandY:", 7, "Multiple Offset", Point(x, y),
        [&] { multipleView_->setOffset(x, y); });
}

void MultipleInspector::setNumberAndDisplay(Object*)
{
    // A typed count beyond what the graphics keep: the field shows what is
    // applied.
    const int copies = boundedCount(numberSlider_->intValue());
    changeSelectionAnd(
        "number", "changeNumber:", 1, "Multiple Copies", copies, [&] { numberSlider_->setIntValue(copies); });
}

// Editing x sends the y field's number too, so selected graphics with differing y offsets all get
// the one shown.
void MultipleInspector::setXOffset(Object*)
{
    changeBoth(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void MultipleInspector::setYOffset(Object*)
{
    changeBoth(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void MultipleInspector::flipColors(Object*)
{
    // The qualified name picks the base class's version, which this method hides. It gets both
    // wells and both settings, so that the swap is one undo step.
    EffectInspector::flipColors(startColorWell_, endColorWell_, "multipleStartColor", "multipleEndColor",
        "changeMultipleStartColor:", "changeMultipleEndColor:", "Flip Multiple Colors");
}

} // namespace moldra
