/*
 * Turns the controls of an arc into undoable edits of the canvas's selection, and reads a single
 * selected arc back into them. The angles and the direction go through changeSelection by
 * attribute and message name. The radius and the closing wrap a message to the selected graphics
 * in a canvas change, made by recordAround. The sliders made in makeInterface get their actions
 * and ranges in finalInit, so the interface has to exist first.
 */
#include "inspectors/arc_inspector.h"

#include "canvas/arc_move_change.h"
#include "canvas/close_path_change.h"
#include "canvas/graphic_view.h"

#include "effects/arc.h"

#include "framework/slider_dual_acting.h"

#include "inspectors/effect_controls.h"
#include "inspectors/inspector_controller.h"

#include "platform/button.h"
#include "platform/matrix.h"

#include <QGridLayout>

#include <algorithm>

namespace moldra {

// The controls send their actions by these names, given as strings in makeInterface and finalInit,
// so a name changed here has to change there too.
MOLDRA_DEFINE_CLASS(ArcInspector, InspectorGV, 0,
    info.addAction("changeIsArcn:", actionOf(&ArcInspector::changeIsArcn));
    info.addAction("changeTheEndAngle:", actionOf(&ArcInspector::changeTheEndAngle));
    info.addAction("changeTheStartAngle:", actionOf(&ArcInspector::changeTheStartAngle));
    info.addAction("changeTheRadius:", actionOf(&ArcInspector::changeTheRadius));
    info.addAction("alterClosePath:", actionOf(&ArcInspector::alterClosePath));)

ArcInspector::ArcInspector() = default;
ArcInspector::~ArcInspector() = default;

QWidget* ArcInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    radiusSlider_ = makeLabelledFineSlider(content, grid, 0, "radiusSlider", "Radius:");
    startAngleSlider_ = makeLabelledFineSlider(content, grid, 1, "startAngleSlider", "Start angle:");
    endAngleSlider_ = makeLabelledFineSlider(content, grid, 2, "endAngleSlider", "End angle:");
    isArcnSwitch_ = makeSwitch(content, "isArcnSwitch", "Clockwise", this, "changeIsArcn:");
    grid->addWidget(isArcnSwitch_, 3, 1);
    // The column of the choice is the code alterClosePath reads back: 0 open, 1 closed.
    closePathMatrix_ = makeChoiceRow(content, "closePathMatrix", { "Open", "Closed" }, this, "alterClosePath:");
    grid->addWidget(closePathMatrix_, 4, 1);
    return content;
}

void ArcInspector::finalInit()
{
    radiusSlider_->setUpTargetAction(this, "changeTheRadius:");
    // The radius may go past 300 but not below 0.001, while both angles stop hard at -180 and 180.
    radiusSlider_->setMaxAllowHigherMinAllowLower(300, true, 0.001f, false);
    radiusSlider_->setAltStepWholeDefault(1, true, 50);
    radiusSlider_->setFloatValue(50);
    radiusSlider_->setFormatLeftRight(false, 4, 0);
    endAngleSlider_->setUpTargetAction(this, "changeTheEndAngle:");
    endAngleSlider_->setMaxAllowHigherMinAllowLower(180, false, -180, false);
    endAngleSlider_->setAltStepWholeDefault(1, true, 45);
    endAngleSlider_->setFloatValue(45);
    endAngleSlider_->setFormatLeftRight(false, 4, 0);
    startAngleSlider_->setUpTargetAction(this, "changeTheStartAngle:");
    startAngleSlider_->setMaxAllowHigherMinAllowLower(180, false, -180, false);
    startAngleSlider_->setAltStepWholeDefault(1, true, 0);
    startAngleSlider_->setFloatValue(0);
    startAngleSlider_->setFormatLeftRight(false, 4, 0);
}

bool ArcInspector::canInspect(Graphic* graphic)
{
    return graphic && graphic->isKindOf("Arc");
}

bool ArcInspector::allArcs(const std::vector<GraphicPtr>& list)
{
    // An empty list never enters the loop and so counts as all arcs; a caller that needs at least
    // one arc has to check for that itself.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->isKindOf("Arc"))
            return false;
    return true;
}

void ArcInspector::takeValuesFromTYG(Graphic* graphic)
{
    // The cast turns away null and any graphic that is no arc, and the loaded test keeps the null
    // control pointers of an unbuilt interface from being used.
    auto* arc = dynamic_cast<Arc*>(graphic);
    if (!arc || !isLoaded())
        return;
    radiusSlider_->setFloatValue(arc->radius());
    endAngleSlider_->setFloatValue(arc->endAngle());
    startAngleSlider_->setFloatValue(arc->startAngle());
    isArcnSwitch_->setState(arc->isArcn() ? 1 : 0);
    closePathMatrix_->selectCellAtRowColumn(0, arc->closePath() ? 1 : 0);
}

void ArcInspector::loadValuesIntoTYG(Graphic*) { }

void ArcInspector::showApplied()
{
    // With exactly one graphic selected the controls show what it now holds, which may differ from
    // what was entered. With several selected they keep the entry, since the arcs may differ from
    // each other.
    GraphicView* page = graphicView();
    if (page && page->selectedGraphics().size() == 1)
        takeValuesFromTYG(page->selectedGraphics().front().get());
}

void ArcInspector::changeIsArcn(Object*)
{
    changeSelection("isArcn", "setIsArcn:", 3, "Arc Change", isArcnSwitch_->state() != 0);
}

void ArcInspector::changeTheEndAngle(Object*)
{
    // The angle is held in range before it is recorded, so an entry of 200 is sent as 180 and one
    // of -200 as -180.
    changeSelection("endAnglePtr", "changeEndAngle:", 2, "Arc End Angle",
        std::clamp(endAngleSlider_->floatValue(), -180.0f, 180.0f));
    showApplied();
}

void ArcInspector::changeTheStartAngle(Object*)
{
    changeSelection("startAnglePtr", "changeStartAngle:", 2, "Arc Start Angle",
        std::clamp(startAngleSlider_->floatValue(), -180.0f, 180.0f));
    showApplied();
}

void ArcInspector::changeTheRadius(Object*)
{
    GraphicView* page = graphicView();
    if (!page || !controller())
        return;
    // Only the lower end is held: 0 becomes 0.001, while 450 passes unchanged although the
    // slider's scale ends at 300.
    const float radius = std::max(radiusSlider_->floatValue(), 0.001f);
    // Every selected arc's square and angles, as a knob drag records them;
    // the radius is an arc's (a rounded box beside it keeps its corners).
    recordAround(*std::make_shared<ArcMoveChange>(page), [&] {
        // The lambda keeps its own copy of the radius and hands changeRadius the address of that
        // copy, which is good only while the message is being performed.
        controller()->graphicsPerformMessage([radius](Graphic& g) {
            if (auto* arc = dynamic_cast<Arc*>(&g))
                arc->changeRadius(&radius);
        });
    });
    showApplied();
}

void ArcInspector::alterClosePath(Object*)
{
    GraphicView* page = graphicView();
    if (!page || !controller())
        return;
    // Every selected graphic that opens and closes follows the choice, the
    // arcs and the paths beside them alike; the record keeps a
    // poly-spline's closing kind, which each request to close alternates.
    const bool close = closePathMatrix_->selectedTag() == 1;
    // The record and the message get the same flag, so the step recorded matches the edit made.
    // Any tag other than 1 counts as open.
    recordAround(*std::make_shared<ArcClosingChange>(page, close),
        [&] { controller()->graphicsPerformWith("changeClosePath:", close); });
}

} // namespace moldra
