/*
 * Connects a shadow view, two number fields, a colour well, two switches and a slider with the
 * shadow attributes of the selected graphics. The x and y fields hold the working shear. An edit
 * that starts in the fields is sent on and also moves the view, while setShearAndDisplay sends a
 * shear and updates the fields. The other controls send one attribute apiece. makeInterface must
 * run before finalInit, which uses the controls without testing them.
 */
#include "inspectors/shadow_inspector.h"

#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "inspectors/shadow_view.h"
#include "platform/logging.h"

#include <QGridLayout>
#include <QLabel>

namespace moldra {

// resetDefaults takes no sender, so a small lambda adapts it to the form of an action.
MOLDRA_DEFINE_CLASS(ShadowInspector, EffectInspector, 0,
    info.addAction("setXShear:", actionOf(&ShadowInspector::setXShear));
    info.addAction("setYShear:", actionOf(&ShadowInspector::setYShear));
    info.addAction("setUseOffset:", actionOf(&ShadowInspector::setUseOffset));
    info.addAction("setOffset:", actionOf(&ShadowInspector::setOffset));
    info.addAction("setTopCopy:", actionOf(&ShadowInspector::setTopCopy));
    info.addAction("resetDefaults",
        [](Object& self, Object*) { static_cast<ShadowInspector&>(self).resetDefaults(); });)

ShadowInspector::ShadowInspector() = default;

ShadowInspector::~ShadowInspector() = default;

QWidget* ShadowInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ShadowInspector"));
    auto* grid = new QGridLayout(content);
    shadowView_ = new ShadowView(content);
    shadowView_->setObjectName(QStringLiteral("ShadowView"));
    shadowView_->setController(this);
    grid->addWidget(shadowView_, 0, 0, 1, 4);
    xOffsetText_ = makeNumberField(content, "XOffsetText", this, "setXShear:");
    yOffsetText_ = makeNumberField(content, "YOffsetText", this, "setYShear:");
    grid->addWidget(new QLabel(QStringLiteral("x"), content), 1, 0);
    grid->addWidget(xOffsetText_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("y"), content), 1, 2);
    grid->addWidget(yOffsetText_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Color"), content), 2, 0);
    colorWell_ = makeWell(content, "ColorWell", this, "loadValueOf:");
    grid->addWidget(colorWell_, 2, 1);
    topCopySwitch_ = makeSwitch(content, "TopCopySwitch", "Top copy only", this, "setTopCopy:");
    grid->addWidget(topCopySwitch_, 2, 2, 1, 2);
    useOffsetSwitch_ = makeSwitch(content, "UseOffsetSwitch", "Offset", this, "setUseOffset:");
    grid->addWidget(useOffsetSwitch_, 3, 0, 1, 4);
    QWidget* sliderRow = nullptr;
    offsetSlider_ = makeFineSlider(content, "OffsetSlider", &sliderRow);
    grid->addWidget(sliderRow, 4, 0, 1, 4);
    return content;
}

// The fields get their start values of 1 and -1 before updateView, which copies the shear from
// them into the view. The slider has no target until this method runs.
void ShadowInspector::finalInit()
{
    for (NumberField* field : { xOffsetText_.data(), yOffsetText_.data() })
        field->setFloatingPointFormat(true, 2, 1);
    offsetSlider_->setUpTargetAction(this, "setOffset:");
    offsetSlider_->setMaxAllowHigherMinAllowLower(30, true, -30, true);
    offsetSlider_->setAltStepWholeDefault(1, true, 0);
    xOffsetText_->setFloatValue(1);
    yOffsetText_->setFloatValue(-1);
    updateView();
    offsetSlider_->setFormatLeftRight(false, 3, 0);
}

void ShadowInspector::displayChangesAfterBlit()
{
    // The element type is written out because the pointers belong to different widget classes and
    // the list needs one common type.
    for (QWidget* control : std::initializer_list<QWidget*> { xOffsetText_, yOffsetText_, colorWell_,
             topCopySwitch_, offsetSlider_, offsetSlider_->textPal(), useOffsetSwitch_ })
        control->update();
}

void ShadowInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    xOffsetText_->setFloatValue(graphic->shadX());
    yOffsetText_->setFloatValue(graphic->shadY());
    colorWell_->setColor(graphic->shadColor());
    offsetSlider_->setFloatValue(graphic->shadOff());
    useOffsetSwitch_->setState(graphic->useShadowOffset() ? 1 : 0);
    topCopySwitch_->setState(graphic->shadowTopCopy() ? 1 : 0);
    // Comes after the fields are filled, since the view takes its shear from them and not from the
    // graphic.
    updateView();
}

void ShadowInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    graphic->changeShadColor(colorWell_->color());
    const float x = xOffsetText_->floatValue();
    // y passes through nonZeroY here as it does in setShearAndDisplay and setShearAndView, so a
    // graphic gets the same y by either route.
    const float y = nonZeroY(yOffsetText_->floatValue());
    graphic->changeShadX(&x);
    graphic->changeShadY(&y);
    graphic->changeShadowTopCopy(topCopySwitch_->state() != 0);
    graphic->changeUseShadowOffset(useOffsetSwitch_->state() != 0);
    const float offset = offsetSlider_->floatValue();
    graphic->changeShadOff(&offset);
}

void ShadowInspector::loadValueOf(Object* control)
{
    // The sender is compared by identity; any control but the colour well just leaves a debug
    // message.
    if (control == colorWell_.data()) {
        changeSelection("shadColor", "changeShadColor:", 4, "Shadow Color", colorWell_->color());
        return;
    }
    qCDebug(lcInspectors, "shadow: no one answered");
}

void ShadowInspector::updateView()
{
    shadowView_->setShear(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

// The counterpart of updateView: it writes the fields and leaves the view alone.
void ShadowInspector::setShear(float x, float y)
{
    xOffsetText_->setFloatValue(x);
    yOffsetText_->setFloatValue(y);
}

// x and y travel as one Point, so a move in both directions is a single undo step. The block holds
// references to locals and must run before this function returns; it puts the adjusted y into the
// field.
void ShadowInspector::setShearAndDisplay(float x, float y)
{
    const Point shadow(x, nonZeroY(y));
    changeSelectionAnd("xAndYShadPtr", "changeShadXandY:", 7, "Shadow", shadow, [&] { setShear(shadow.x, shadow.y); });
}

// Only y is written back to its field, because nonZeroY may have altered it; x is sent as it was
// typed.
void ShadowInspector::setShearAndView(float x, float y)
{
    const Point shadow(x, nonZeroY(y));
    changeSelectionAnd("xAndYShadPtr", "changeShadXandY:", 7, "Shadow", shadow, [&] {
        yOffsetText_->setFloatValue(shadow.y);
        shadowView_->setShear(shadow.x, shadow.y);
    });
}

void ShadowInspector::resetDefaults()
{
    if (!isLoaded())
        return;
    // setShearAndDisplay does not move the view, so the view is set here first. Colour, offset and
    // switches keep their values.
    shadowView_->setShear(1, -1);
    setShearAndDisplay(1, -1);
}

bool ShadowInspector::useOffset() const
{
    // Gives false while there is no switch, so it can be asked before the interface is built.
    return useOffsetSwitch_ && useOffsetSwitch_->state() != 0;
}

// Looks for letters that reach below the baseline. "Sky" gives true because of its y, "Hat" gives
// false, and so does an empty text. Case counts: Q is in the set but P is not.
bool ShadowInspector::needsOffset(const QString& text)
{
    for (const QChar c : text)
        if (QStringLiteral("Qgjpqy").contains(c))
            return true;
    return false;
}

void ShadowInspector::setXShear(Object*)
{
    // Both fields are read whichever was edited, because the shear is sent as a pair and the other
    // half must keep its value.
    setShearAndView(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void ShadowInspector::setYShear(Object*)
{
    setShearAndView(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void ShadowInspector::setUseOffset(Object*)
{
    changeSelection("useShadowOffset", "changeUseShadowOffset:", 3, "Use Shadow Offset",
        useOffsetSwitch_->state() != 0);
}

void ShadowInspector::setOffset(Object*)
{
    // Read once, so the graphics and the slider are given the same number.
    const float offset = offsetSlider_->floatValue();
    changeSelectionAnd(
        "shadOff", "changeShadOff:", 2, "Shadow Offset", offset, [&] { offsetSlider_->setFloatValue(offset); });
}

void ShadowInspector::setTopCopy(Object*)
{
    changeSelection("shadowTopCopy", "changeShadowTopCopy:", 3, "Shadow Top Copy", topCopySwitch_->state() != 0);
}

} // namespace moldra
