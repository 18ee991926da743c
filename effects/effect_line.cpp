// MLine: set-up, drawing in the line's own coordinates, knobs, hit testing
// and the archive.

#include "effects/effect_lines.h"
#include "effects/meta_graphic_support.h"

#include "graphics/graphic_roles.h"
#include "graphics/line.h"
#include "graphics/line_geometry.h"
#include "graphics/ps_wraps.h"

#include "platform/archiver.h"
#include "platform/event_pump.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include <QCoreApplication>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(MLine, MetaGraphic, 420)

using namespace effects_detail;

namespace {

// Whether the event being handled holds Alternate.
bool alternateHeldIfRunning()
{
    // Without an application object there is no event to ask about, so the pump is left alone and
    // the plain line is made.
    if (!QCoreApplication::instance())
        return false;
    return EventPump::shared().currentEvent().hasModifier(AlternateKeyFlag);
}

} // namespace

// ----- Set-up -----------------------------------------------------------------------

const ClassInfo* MLine::plainGraphic() const
{
    return &Line::staticClassInfo();
}

// The result may be another object than the one it was called on, so callers must go on with the
// returned pointer. A substitute is owned by this line through substitute_, and in that case the
// line itself is left without its own set-up.
Graphic* MLine::init()
{
    // Only the line tool's own class makes the straight line instead: a
    // curve made with Alternate stays a curve.
    if (&classInfo() == &MLine::staticClassInfo() && alternateHeldIfRunning()) {
        substitute_ = std::make_shared<MStraightLine>();
        substitute_->init();
        return substitute_.get();
    }
    MetaGraphic::init();
    startCorner_ = KnobLowerLeft;
    return this;
}

float MLine::naturalAspectRatio() const
{
    return 0;
}

Object* MLine::firstInspector() const
{
    return lastFirstInspector_ ? lastFirstInspector_ : defaultInspector();
}

Object* MLine::defaultInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->graphicInspector2() : nullptr;
}

// ----- Drawing ----------------------------------------------------------------------

void MLine::doTransforms(float)
{
    placeAtBounds();
}

// Undoes placeAtBounds, so it must follow a doTransforms. The angle is ignored by both, as a
// line's direction lies in its bounds and its downhill flag.
void MLine::inverseTransforms(float)
{
    unplaceFromBounds();
}

float MLine::arrowAngle(int corner) const
{
    return lineArrowAngle(bounds_.size, corner);
}

void MLine::setUpForLocked()
{
    setColor(Color::darkGray());
    // In PostScript a width of 0 asks for the thinnest line the device can draw, whatever the
    // zoom.
    KNsetlinewidth(0);
}

void MLine::setUpForResize()
{
    // With neon on, the outer end colour and width stand for the whole effect in the quick
    // drawing.
    const bool neon = tyFlags_.useNeon;
    setColor(neon ? outEndColor_ : outColor_);
    KNsetlinewidth(neon ? outEndWidth_ : outWidth_);
}

// Returns true when colour and width are set for a bare line and the caller should skip the
// effects. That is so while DrawStatus is 1 and for a locked line that asks for minimum drawing;
// when both hold, the locked look wins.
bool MLine::setUpForQuickDrawing()
{
    const bool lockedMinimum = gFlags_.locked && g2Flags_.lockDrawsMinimum;
    if (DrawStatus != 1 && !lockedMinimum)
        return false;
    if (lockedMinimum)
        setUpForLocked();
    else
        setUpForResize();
    return true;
}

bool MLine::draw()
{
    if (setUpForQuickDrawing()) {
        doTransforms(0);
        drawLine();
        return true;
    }
    // Cleared just before the full drawing; the quick path above returns earlier and leaves the
    // flag standing.
    ty2Flags_.wasResized = 0;
    emitPS();
    return true;
}

void MLine::drawLine()
{
    const float w = bounds_.size.width, h = bounds_.size.height;
    // PSLine takes a start and an offset, while KNmoveline in drawPath takes a start and an end.
    // For a downhill line of 30 by 20 both run from (0, 20) to (30, 0), the first through the
    // offset (30, -20).
    if (gFlags_.downhill)
        PSLine(0, h, w, -h);
    else
        PSLine(0, 0, w, h);
}

void MLine::drawPath()
{
    const float w = bounds_.size.width, h = bounds_.size.height;
    if (gFlags_.downhill)
        KNmoveline(0, h, w, 0);
    else
        KNmoveline(0, 0, w, h);
}

void MLine::drawPathAndFill()
{
    // A line has no area to fill, so this draws the same as drawPathAndStroke.
    drawLine();
    if (gFlags_.arrow != 0)
        drawArrow();
}

void MLine::drawPathAndStroke()
{
    drawLine();
    if (gFlags_.arrow != 0)
        drawArrow();
}

void MLine::drawArrow()
{
    // The arrow is left out when both sides are under 4 units on screen, which is 2 page units at
    // zoom 2. A long flat line of 100 by 0 keeps its arrow, as one side is enough.
    const float least = 4 / applicationZoom();
    if (bounds_.size.width < least && bounds_.size.height < least)
        return;
    const Rect own(0, 0, bounds_.size.width, bounds_.size.height);
    // The arrows are placed in the line's own coordinates, so the frame must already stand at the
    // bounds. A corner of 0 marks an end without an arrow.
    for (int corner : lineArrowCorners(gFlags_.downhill, startCorner_, int(gFlags_.arrow))) {
        if (corner == 0)
            continue;
        const Point p = lineCornerPoint(own, corner);
        PSArrow(p.x, p.y, arrowAngle(corner));
    }
}

// ----- Knobs and hits ---------------------------------------------------------------

int MLine::cornerMask() const
{
    bool downhill = gFlags_.downhill;
    // One flip swaps the diagonal and two cancel out. A downhill line with flipH alone has its
    // knobs at the lower left and upper right; with both flips they are back at the upper left and
    // lower right.
    if (g2Flags_.flipH != g2Flags_.flipV)
        downhill = !downhill;
    return downhill ? knobBit(KnobUpperLeft) | knobBit(KnobLowerRight)
                    : knobBit(KnobUpperRight) | knobBit(KnobLowerLeft);
}

bool MLine::strokeFromOrigin() const
{
    return cornerMask() == (knobBit(KnobUpperRight) | knobBit(KnobLowerLeft));
}

void MLine::drawHandles()
{
    PSContext* context = PSContext::current();
    if (!context)
        return;
    const float z = applicationZoom();
    // The knobs are drawn in page coordinates and divided by the zoom to hold their size on
    // screen. Half a knob is then taken off each corner so that the squares sit centred on the
    // line's ends.
    const float kw = std::ceil(KNOB_WIDTH / z), kh = std::ceil(KNOB_HEIGHT / z);
    const float half = std::ceil((kw - 1) / 2);
    const float x = bounds_.origin.x, y = bounds_.origin.y, w = bounds_.size.width, h = bounds_.size.height;
    const bool fromOrigin = (cornerMask() & knobBit(KnobLowerLeft)) != 0;
    const Point a = fromOrigin ? Point(x - half, y - half) : Point(x - half, y + h - half);
    const Point b = fromOrigin ? Point(x + w - half, y + h - half) : Point(x + w - half, y - half);
    drawKnobSquares({ Rect(a.x, a.y, kw, kh), Rect(b.x, b.y, kw, kh) });
}

int MLine::checkIfKnobHit(Point p) const
{
    const float kw = KNOB_WIDTH, kh = KNOB_HEIGHT;
    if (!mouseInRect(p, insetRect(bounds_, -kw, -kh), false) || !gFlags_.active || g2Flags_.hidden)
        return KnobNone;
    // An unselected line shows no knobs, so its whole bounds count as the body. Once it is
    // selected, the body counts only when isOpaque says so.
    if (!gFlags_.selected)
        return mouseInRect(p, bounds_, false) ? KnobBody : KnobNone;
    const float w = bounds_.size.width, h = bounds_.size.height;
    // A side with a fraction is lengthened by half a unit for the test: 10 stays 10, while 10.3
    // becomes 10.8.
    const float dh = h == std::floor(h) ? h : h + 0.5f;
    const float dw = w == std::floor(w) ? w : w + 0.5f;
    const int mask = cornerMask();
    float x = bounds_.origin.x - (kw - 1) / 2, y = bounds_.origin.y - (kh - 1) / 2;
    // The lambda holds x and y by reference, so the steps below move one square round the corners:
    // lower left, up, right, then down. Their order matters, as each step starts from the last
    // position. Corners outside the mask are never hit.
    auto hits = [&](int code) { return (mask & knobBit(code)) && mouseInRect(p, Rect(x, y, kw, kh), false); };
    if (hits(KnobLowerLeft))
        return KnobLowerLeft;
    y += dh;
    if (hits(KnobUpperLeft))
        return KnobUpperLeft;
    x += dw;
    if (hits(KnobUpperRight))
        return KnobUpperRight;
    y -= dh;
    if (hits(KnobLowerRight))
        return KnobLowerRight;
    return mouseInRect(p, bounds_, false) && isOpaque() ? KnobBody : KnobNone;
}

bool MLine::hit(Point p) const
{
    if (g2Flags_.hidden || !gFlags_.active || gFlags_.locked)
        return false;
    // Measured against the line and its width, so a click inside the bounds but away from the
    // stroke can miss.
    return lineHitTest(bounds_, gFlags_.downhill, lineWidth(), p);
}

// ----- Archive ----------------------------------------------------------------------

void MLine::encodeWithCoder(Archiver& coder) const
{
    // The base part comes first and the start corner after it; initWithCoder depends on that
    // order.
    MetaGraphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("i", startCorner_);
}

void MLine::initWithCoder(Unarchiver& coder)
{
    MetaGraphic::initWithCoder(coder);
    // Every layout holds the start corner.
    coder.decodeValuesOfObjCTypes("i", startCorner_);
    // The lines keep their outline in their bounds, which the reader above
    // took for the outline's rectangle and the extent: the area the copies
    // and the shadow cover is worked out again.
    drawRect_ = bounds_;
    getCopyRect();
}

} // namespace moldra
