/*
 * Edits a graphic's radius and the two switches for default radius and centring. makeInterface
 * builds the controls, and finalInit then gives the slider its action, range and first value.
 * takeValuesFromTYG copies a graphic's values into the controls; the way back is either an action
 * method, which passes one value to changeSelection, or loadValuesIntoTYG, which writes directly
 * into one graphic. Neither way passes on a radius that is not above zero.
 */
#include "inspectors/radius_inspector.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "inspectors/inspector_controller.h"

#include "platform/button.h"
#include "platform/number_field.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace moldra {

// The controls name their actions by these strings, so a renamed action must change here and where
// the control is set up. resetDefaults takes no sender, hence the lambda that drops it.
MOLDRA_DEFINE_CLASS(RadiusInspector, InspectorGV, 0,
    info.addAction("setUseDefaultRadius:", actionOf(&RadiusInspector::setUseDefaultRadius));
    info.addAction("setAutoCenter:", actionOf(&RadiusInspector::setAutoCenter));
    info.addAction("setRadius:", actionOf(&RadiusInspector::setRadius));
    info.addAction("resetDefaults", [](Object& self, Object*) { static_cast<RadiusInspector&>(self).resetDefaults(); });)

RadiusInspector::RadiusInspector() = default;

RadiusInspector::~RadiusInspector() = default;

QWidget* RadiusInspector::makeInterface()
{
    // The widget has no parent yet and is handed to the caller; the controls are made inside it
    // and go with it, and the QPointer members then turn null.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("RadiusInspector"));
    auto* layout = new QVBoxLayout(content);
    auto* radiusRow = new QGridLayout;
    radiusSlider_ = makeLabelledFineSlider(content, radiusRow, 0, "RadiusSlider", "Radius");
    layout->addLayout(radiusRow);
    useDefaultRadiusSwitch_
        = makeSwitch(content, "UseDefaultRadiusSwitch", "Default Radius", this, "setUseDefaultRadius:");
    autoCenterSwitch_ = makeSwitch(content, "AutoCenterSwitch", "Auto Center", this, "setAutoCenter:");
    layout->addWidget(useDefaultRadiusSwitch_);
    layout->addWidget(autoCenterSwitch_);
    layout->addStretch();
    return content;
}

void RadiusInspector::finalInit()
{
    if (!radiusSlider_)
        return;
    radiusSlider_->setUpTargetAction(this, "setRadius:");
    // The slider runs from 10 to 250, and a typed value may pass either end, such as 400 or 4.
    // Zero and below are kept out separately by keepRadiusPositive.
    radiusSlider_->setMaxAllowHigherMinAllowLower(250, true, 10, true);
    radiusSlider_->setAltStepWholeDefault(1, true, 100);
    radiusSlider_->setFloatValue(100);
    if (NumberField* field = radiusSlider_->textPal())
        field->setFloatingPointFormat(false, 4, 0);
    keepRadiusPositive();
}

void RadiusInspector::keepRadiusPositive()
{
    if (NumberField* field = radiusSlider_ ? radiusSlider_->textPal() : nullptr)
        field->setMinimum(0, true);
}

bool RadiusInspector::canInspect(Graphic* graphic)
{
    return graphic && graphic->isKindOf("TYGraphic");
}

void RadiusInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    radiusSlider_->setFloatValue(graphic->radius());
    // Set again after the new value, so that the field's lower limit holds whatever the slider did
    // with its range.
    keepRadiusPositive();
    useDefaultRadiusSwitch_->setState(graphic->useDefaultRadius() ? 1 : 0);
    autoCenterSwitch_->setState(graphic->autoCenter() ? 1 : 0);
}

void RadiusInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    // A radius of 0 or less leaves the graphic's own radius as it is, while both switches are
    // still written.
    const float radius = radiusSlider_->floatValue();
    if (radius > 0)
        graphic->changeRadius(&radius);
    graphic->changeAutoCenter(autoCenterSwitch_->state() != 0);
    graphic->changeUseDefaultRadius(useDefaultRadiusSwitch_->state() != 0);
}

void RadiusInspector::updateTYG()
{
    // With nothing selected the graphic is null, and loadValuesIntoTYG returns without writing.
    if (InspectorController* typhra = controller())
        if (GraphicView* canvas = typhra->graphicView())
            loadValuesIntoTYG(canvas->selection().selectedGraphic());
}

void RadiusInspector::displayChangesAfterBlit()
{
    for (QWidget* control : std::initializer_list<QWidget*> { radiusSlider_, useDefaultRadiusSwitch_,
             autoCenterSwitch_ })
        if (control)
            control->update();
}

void RadiusInspector::resetDefaults()
{
    // Setting the states here writes nothing to a graphic; the radius slider keeps its value.
    if (useDefaultRadiusSwitch_)
        useDefaultRadiusSwitch_->setState(1);
    if (autoCenterSwitch_)
        autoCenterSwitch_->setState(1);
}

void RadiusInspector::setUseDefaultRadius(Object*)
{
    if (useDefaultRadiusSwitch_)
        changeSelection("useDefaultRadius", "changeUseDefaultRadius:", 3, "Use Default Radius",
            useDefaultRadiusSwitch_->state() != 0);
}

void RadiusInspector::setAutoCenter(Object*)
{
    if (autoCenterSwitch_)
        changeSelection("autoCenter", "changeAutoCenter:", 3, "Auto Center", autoCenterSwitch_->state() != 0);
}

void RadiusInspector::setRadius(Object*)
{
    if (!radiusSlider_)
        return;
    // A typed value beyond the slider's range moved its ends; the field
    // still refuses what the layouts cannot draw.
    keepRadiusPositive();
    const float radius = radiusSlider_->floatValue();
    // Written as a negation so that a NaN is refused too. If the field gives -5 and the selected
    // graphic has radius 80, the slider goes back to 80 and changeSelection is not called; without
    // a graphic, or with one whose radius is not positive, it shows 1.
    if (!(radius > 0)) {
        // A step below the range: back to the radius shown before.
        GraphicView* canvas = graphicView();
        Graphic* graphic = canvas ? canvas->selection().selectedGraphic() : nullptr;
        radiusSlider_->setFloatValue(graphic && graphic->radius() > 0 ? graphic->radius() : 1.0f);
        return;
    }
    changeSelection("radius", "changeRadius:", 2, "Radius", radius);
}

} // namespace moldra
