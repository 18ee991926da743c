/*
 * Draws a rectangle with a bevelled edge and lets it be scaled but not turned. draw chooses
 * between the locked frame, the bevel in the graphic's own colours and the standard bevel, going
 * by type_ and userDefined_, which init, the setters and the archive fill in. The scaling methods
 * change bounds_ and the stored scales together, then recompute the outer bounds from them.
 */
#include "graphics/box_graphic.h"

#include "graphics/bezel_drawing.h"
#include "graphics/graphic_roles.h"

#include "framework/app_kestrin.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"


namespace moldra {

MOLDRA_DEFINE_CLASS(BoxGraphic, Graphic, 420)

const ClassInfo* BoxGraphic::plainGraphic() const
{
    return &staticClassInfo();
}

float BoxGraphic::naturalAspectRatio() const
{
    return 1.0f;
}

// The controller makes each inspector once and keeps it, so asking it every
// time hands every box graphic the same one.
Object* BoxGraphic::firstInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->boxGraphicInspector() : nullptr;
}

Object* BoxGraphic::secondInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->sizeLocInspector() : nullptr;
}

Object* BoxGraphic::defaultInspector() const
{
    return firstInspector();
}

// ----- No rotation -------------------------------------------------------------

void BoxGraphic::setRotation(float)
{
    rotation_ = 0;
    g2Flags_.rotationSet = 0;
}

void BoxGraphic::changeRotation(const float*) { }

float BoxGraphic::rotation() const
{
    return 0;
}

Graphic* BoxGraphic::init()
{
    Graphic::init();
    type_ = Groove;
    userDefined_ = false;
    return this;
}

// ----- Scale -----------------------------------------------------------------------

void BoxGraphic::scaleBy(const float* factor)
{
    // A factor of 0 is skipped: it would collapse the box and leave both scales at 0, from which
    // changeXscale and changeYscale can form no ratio. With a factor of 2, a 30 by 20 box at scale
    // 1 becomes 60 by 40 at scale 2.
    if (factor && *factor != 0) {
        const float f = *factor;
        bounds_.size.width *= f;
        bounds_.size.height *= f;
        xscale_ *= f;
        yscale_ *= f;
        recalcOuterBounds();
    }
    freeCache();
}

void BoxGraphic::changeXscale(const float* scale)
{
    if (!scale)
        return;
    // The width has to be worked out while xscale_ still holds the old scale. A width of 50 at
    // scale 2, given the new scale 3, becomes 3 / 2 * 50 = 75.
    if (xscale_ != 0)
        bounds_.size.width = *scale / xscale_ * bounds_.size.width;
    xscale_ = *scale;
    recalcOuterBounds();
}

void BoxGraphic::changeYscale(const float* scale)
{
    if (!scale)
        return;
    if (yscale_ != 0)
        bounds_.size.height = *scale / yscale_ * bounds_.size.height;
    yscale_ = *scale;
    recalcOuterBounds();
}

void BoxGraphic::changeXscaleAndYscale(Point scales)
{
    changeXscale(&scales.x);
    changeYscale(&scales.y);
}

// ----- Type and style --------------------------------------------------------------

int BoxGraphic::graphicType() const
{
    return type_;
}

void BoxGraphic::setGraphicType(int type)
{
    type_ = type;
}

int BoxGraphic::graphicStyle() const
{
    return userDefined_ ? 1 : 0;
}

void BoxGraphic::setGraphicStyle(int style)
{
    userDefined_ = style != 0;
}

// ----- Drawing ---------------------------------------------------------------------

bool BoxGraphic::draw()
{
    if (gFlags_.locked && g2Flags_.lockDrawsMinimum)
        return drawLocked();
    if (userDefined_)
        drawFancyBox();
    else
        drawStandardBox(type_, bounds_);
    return true;
}

void BoxGraphic::drawFancyBox()
{
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the free function.
    moldra::drawFancyBox(type_, bounds_, borderColor_, color_);
}

// ----- Archive ---------------------------------------------------------------------

void BoxGraphic::encodeWithCoder(Archiver& coder) const
{
    Graphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("ci", char(userDefined_ ? 1 : 0), type_);
}

void BoxGraphic::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    char userDefined = 0;
    coder.decodeValuesOfObjCTypes("ci", userDefined, type_);
    userDefined_ = userDefined != 0;
    // A box never turns, whatever the archive says: its drawing and its
    // knobs assume the unturned frame.
    rotation_ = 0;
    g2Flags_.rotationSet = 0;
    // Done after the angle is cleared, so that the outer bounds belong to the unturned box.
    recalcOuterBounds();
}

} // namespace moldra
