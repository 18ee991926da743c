/*
 * Edits the rose of a graphic: the number of petals, the angle, the start and end colours and the
 * step method. Most controls share one action, loadValueOf, which finds out by the sender's
 * identity which value to pass to changeSelection. Swapping the two colours has its own action,
 * flipColors, because it makes two changes that are recorded as one. takeValuesFromTYG and
 * loadValuesIntoTYG copy values between the controls and a single graphic without going through
 * changeSelection.
 */
#include "inspectors/rose_inspector.h"

#include "canvas/flip_sel_change.h"
#include "canvas/graphic_view.h"
#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "inspectors/inspector_cont_gv.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/logging.h"
#include "platform/matrix.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace moldra {

// Controls reach these methods by the registered string, so the names here must agree with those
// given in makeInterface and finalInit.
MOLDRA_DEFINE_CLASS(RoseInspector, InspectorGV, 0,
    info.addAction("loadValueOf:", actionOf(&RoseInspector::loadValueOf));
    info.addAction("flipColors:", actionOf(&RoseInspector::flipColors));)

RoseInspector::RoseInspector() = default;

RoseInspector::~RoseInspector() = default;

QWidget* RoseInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("RoseInspector"));
    auto* layout = new QVBoxLayout(content);

    auto* grid = new QGridLayout;
    numberSlider_ = makeLabelledFineSlider(content, grid, 0, "PetalsSlider", "Petals");
    endAngleSlider_ = makeLabelledFineSlider(content, grid, 1, "RoseAngleSlider", "Angle");
    layout->addLayout(grid);

    auto* colours = new QHBoxLayout;
    startGray_ = makeWell(content, "RoseStartColorWell", this, "loadValueOf:");
    endGray_ = makeWell(content, "RoseEndColorWell", this, "loadValueOf:");
    colours->addWidget(new QLabel(QStringLiteral("Colors"), content));
    colours->addWidget(startGray_);
    colours->addWidget(makeFlipButton(content, this));
    colours->addWidget(endGray_);
    colours->addStretch();
    layout->addLayout(colours);

    roseMethodMatrix_ = makeStepMethodRow(content, "RoseMethodMatrix", this, "loadValueOf:");
    layout->addWidget(roseMethodMatrix_);
    layout->addStretch();
    return content;
}

void RoseInspector::finalInit()
{
    if (numberSlider_) {
        numberSlider_->setUpTargetAction(this, "loadValueOf:");
        // Petals run from 1 to 35; a typed 50 is accepted, but nothing below 1 is, so there is at
        // least one petal.
        numberSlider_->setMaxAllowHigherMinAllowLower(35, true, 1, false);
        numberSlider_->setAltStepWholeDefault(1, true, 5);
        numberSlider_->setFloatValue(5);
    }
    if (endAngleSlider_) {
        endAngleSlider_->setUpTargetAction(this, "loadValueOf:");
        // Both ends are fixed here, unlike the petals' upper one: the angle stays within a full
        // turn either way, and its sign is kept.
        endAngleSlider_->setMaxAllowHigherMinAllowLower(360, false, -360, false);
        endAngleSlider_->setAltStepWholeDefault(1, true, 360);
        endAngleSlider_->setFloatValue(360);
    }
    if (startGray_)
        startGray_->setColor(Color::black());
    if (endGray_)
        endGray_->setColor(Color::white());
    if (roseMethodMatrix_)
        roseMethodMatrix_->selectCellWithTag(0);
}

bool RoseInspector::canInspect(Graphic* graphic)
{
    return graphic && graphic->isKindOf("TYGraphic");
}

void RoseInspector::takeValuesFromTYG(Graphic* graphic)
{
    // isLoaded() stands in for a null check on each control, since the pointers are used below
    // without one.
    if (!graphic || !isLoaded())
        return;
    numberSlider_->setFloatValue(float(graphic->numberRoseCopies()));
    endAngleSlider_->setFloatValue(graphic->roseAngle());
    endGray_->setColor(graphic->roseEndColor());
    startGray_->setColor(graphic->roseStartColor());
}

void RoseInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    // Held in a local because changeRoseAngle takes the address of a float, not the value.
    const float angle = endAngleSlider_->floatValue();
    graphic->changeNumberRoseCopies(numberSlider_->intValue());
    graphic->changeRoseAngle(&angle);
    graphic->changeRoseEndColor(endGray_->color());
    graphic->changeRoseStartColor(startGray_->color());
}

void RoseInspector::displayChangesAfterBlit()
{
    for (QWidget* control : std::initializer_list<QWidget*> { numberSlider_, endAngleSlider_, startGray_, endGray_,
             roseMethodMatrix_ })
        if (control)
            control->update();
}

void RoseInspector::loadValueOf(Object* control)
{
    // The sender is compared by address with each control, so a new control that uses this action
    // needs a branch of its own; without one its edits only reach the debug log.
    if (!control || !isLoaded()) {
        return;
    } else if (control == numberSlider_.data()) {
        changeSelection("numberRoseCopies", "changeNumberRoseCopies:", 1, "Number Petals",
            numberSlider_->intValue());
    } else if (control == startGray_.data()) {
        changeSelection("roseStartColor", "changeRoseStartColor:", 4, "Rose Start Color", startGray_->color());
    } else if (control == endGray_.data()) {
        changeSelection("roseEndColor", "changeRoseEndColor:", 4, "Color", endGray_->color());
    } else if (control == endAngleSlider_.data()) {
        changeSelection("roseAngle", "changeRoseAngle:", 2, "Rose Angle", endAngleSlider_->floatValue());
    } else if (control == roseMethodMatrix_.data()) {
        // A negative tag stands for no usable choice and is not passed on; 0 is a valid method,
        // and the one finalInit selects.
        if (const int method = roseMethodMatrix_->selectedTag(); method >= 0)
            changeSelection("roseStepMethod", "changeRoseStepMethod:", 1, "Rose Step Method", method);
    } else {
        qCDebug(lcInspectors, "the rose inspector has no edit for this control");
    }
}

void RoseInspector::flipColors(Object*)
{
    GraphicView* canvas = graphicView();
    auto* typhra = dynamic_cast<InspectorContGV*>(controller());
    // The redraw switch and graphicsPerformWith are reached through InspectorContGV, so under
    // another kind of controller the flip does nothing, and the wells keep their colours.
    if (!canvas || !typhra || !isLoaded())
        return;
    // Both colours are read before either well is set; otherwise the second well would get its own
    // colour back. With black at the start and white at the end, the wells then show white and
    // black.
    const Color formerStart = startGray_->color();
    const Color formerEnd = endGray_->color();
    startGray_->setColor(formerEnd);
    endGray_->setColor(formerStart);
    auto change = std::make_shared<FlipSelChange>(canvas, "roseStartColor", "roseEndColor", "changeRoseStartColor:",
        "changeRoseEndColor:", 5, QStringLiteral("Flip Rose Colors"));
    // The lambda makes the change while recordAround runs it. It holds the two colours by
    // reference, so it must not be kept and called after this method returns.
    recordAround(*change, [typhra, &formerStart, &formerEnd] {
        // One redraw, after both colours are set.
        const bool could = !typhra->displayDisabled();
        // Display is off for the first colour only, and its former state returns before the
        // second, whose redraw then shows both. If display was already disabled, could is false
        // and it stays disabled.
        typhra->setCanDisplay(false);
        typhra->graphicsPerformWith("changeRoseStartColor:", formerEnd);
        typhra->setCanDisplay(could);
        typhra->graphicsPerformWith("changeRoseEndColor:", formerStart);
    });
}

} // namespace moldra
