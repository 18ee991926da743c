/*
 * Paints a bevelled box behind a group's components. The box is drawn from doCTM, straight after
 * the group's transform, so it lies beneath what follows and can be given in coordinates that
 * start at 0, 0. draw leaves the work to Group except while DrawStatus is 1. Changes that alter
 * the look of the box drop the group's picture, which would otherwise go on showing the old one.
 */
#include "graphics/box_group.h"

#include "graphics/bezel_drawing.h"
#include "graphics/graphic_roles.h"
#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(BoxGroup, Group, 420)

using namespace drawing_detail;

Graphic* BoxGroup::init()
{
    Group::init();
    type_ = BoxButton;
    userDefined_ = false;
    return this;
}

void BoxGroup::setGraphicType(int type)
{
    type_ = type;
    dropCache();
}

void BoxGroup::setGraphicStyle(int style)
{
    userDefined_ = style != 0;
    dropCache();
}

// ----- No rotation -------------------------------------------------------------

void BoxGroup::setRotation(float)
{
    rotation_ = 0;
    g2Flags_.rotationSet = 0;
    recalcOuterBounds();
}

void BoxGroup::changeRotation(const float*) { }

float BoxGroup::rotation() const
{
    return 0;
}

void BoxGroup::changeColor(const Color& color)
{
    Graphic::changeColor(color);
    // The standard look is drawn from the type and the rectangle alone, so a new colour leaves the
    // picture valid there.
    if (userDefined_)
        dropCache();
}

void BoxGroup::changeBorderColor(const Color& color)
{
    Graphic::changeBorderColor(color);
    if (userDefined_)
        dropCache();
}

// ----- Inspectors --------------------------------------------------------------

// The controller makes each inspector once and keeps it.
Object* BoxGroup::firstInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->boxGraphicInspector() : nullptr;
}

Object* BoxGroup::defaultInspector() const
{
    return firstInspector();
}

Object* BoxGroup::secondInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->graphicInspector() : nullptr;
}

// ----- Drawing -----------------------------------------------------------------

void BoxGroup::doCTM(bool intoPicture)
{
    Group::doCTM(intoPicture);
    drawBackground();
}

bool BoxGroup::draw()
{
    // On the short path doCTM paints the box and no component is drawn. invertTransforms must
    // follow, or whatever is drawn next would land in this group's coordinates.
    if (DrawStatus != 1)
        return Group::draw();
    doCTM(false);
    invertTransforms(false);
    return true;
}

void BoxGroup::drawBackground()
{
    // Only the size comes from bounds_, because the transform has already moved the origin: a 40
    // by 30 group at 100, 50 gives the box 0, 0, 40, 30.
    const Rect box(0, 0, bounds_.size.width, bounds_.size.height);
    if (gFlags_.locked && g2Flags_.lockDrawsMinimum) {
        setColor(Color::darkGray());
        KNsetlinewidth(0);
        PSFramedRectangle(box.origin.x, box.origin.y, box.size.width, box.size.height);
        return;
    }
    if (userDefined_)
        drawFancyBox(type_, box, borderColor_, color_);
    else
        drawStandardBox(type_, box);
}

// ----- Archive -----------------------------------------------------------------

void BoxGroup::encodeWithCoder(Archiver& coder) const
{
    Group::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("ci", char(userDefined_ ? 1 : 0), type_);
}

void BoxGroup::initWithCoder(Unarchiver& coder)
{
    Group::initWithCoder(coder);
    char userDefined = 0;
    // The string and the order of the values must match encodeWithCoder. The style passes through
    // a char, and any value other than 0 turns it on.
    coder.decodeValuesOfObjCTypes("ci", userDefined, type_);
    userDefined_ = userDefined != 0;
    // A box group never turns, whatever the archive says.
    rotation_ = 0;
    g2Flags_.rotationSet = 0;
    recalcOuterBounds();
}

} // namespace moldra
