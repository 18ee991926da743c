/*
 * Keeps one ruler guide as a location across the page and a length along it, with isVertical
 * choosing which coordinate of a point or size counts. Hit testing and drawing take the knobs from
 * the same function, so a knob is grabbed where it is drawn. The far knob is placed from the
 * length, so updateSize has to follow the page's size.
 */
#include "canvas/guide.h"

#include "graphics/bezel_drawing.h"
#include "graphics/graphic.h"
#include "graphics/ps_wraps.h"

#include "platform/archiver.h"
#include "platform/color.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Guide, Object, 0)

Guide* Guide::initLocationLengthIsVertical(float location, float length, bool isVertical)
{
    location_ = location;
    length_ = length;
    isVertical_ = isVertical ? 1 : 0;
    return this;
}

void Guide::updateSize(const Size* size)
{
    if (!size)
        return;
    length_ = isVertical() ? size->height : size->width;
}

bool Guide::graphicIsNear(Point p) const
{
    // A vertical guide at 100 is near points with x from 93 to 107, both included, whatever their
    // y.
    const float along = isVertical() ? p.x : p.y;
    return std::fabs(along - location_) <= nearDistance;
}

void Guide::getKnobRectLeft(Rect* rect, bool far) const
{
    if (!rect)
        return;
    const float k = Graphic::knobWidth();
    const float across = std::ceil(location_ - k / 2);
    // The inset places the square's origin: with a length of 792, the near knob starts at 12 and
    // the far one at 780.
    const float along = far ? length_ - knobInset : knobInset;
    *rect = isVertical() ? Rect(across, along, k, k) : Rect(along, across, k, k);
}

bool Guide::hitGuideInView(Point p, const Object*) const
{
    Rect knob;
    getKnobRectLeft(&knob, true);
    if (pointInRect(p, knob))
        return true;
    getKnobRectLeft(&knob, false);
    return pointInRect(p, knob);
}

void Guide::drawInRect(const Rect&) const
{
    PSContext* context = PSContext::current();
    if (!context)
        return;
    context->setColor(Color::red());
    // In PostScript a width of 0 means the thinnest line the device can draw.
    KNsetlinewidth(0);
    if (isVertical())
        KNmovelinestroke(location_, 0, location_, length_);
    else
        KNmovelinestroke(0, location_, length_, location_);
    Rect knob;
    getKnobRectLeft(&knob, false);
    drawButton(knob, Rect());
    getKnobRectLeft(&knob, true);
    drawButton(knob, Rect());
}

void Guide::moveGuideTo(Point p)
{
    location_ = isVertical() ? p.x : p.y;
}

void Guide::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("ffc", location_, length_, isVertical_);
}

void Guide::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    // Types and order must match encodeWithCoder; "c" is a char, as isVertical_ is.
    coder.decodeValuesOfObjCTypes("ffc", location_, length_, isVertical_);
}

} // namespace moldra
