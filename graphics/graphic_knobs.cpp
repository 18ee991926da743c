// Graphic: knobs and handles, the extended bounds, and hit testing.
//
// Knob sizes are screen pixels: drawn knobs are divided by the zoom so that
// they keep their size on screen, while hit testing takes them as page units.

#include "graphics/graphic.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/ps_context.h"

#include <cmath>

namespace moldra {

namespace {

bool knobShown(int mask, int code)
{
    return (static_cast<unsigned>(mask) >> code) & 1u;
}

// The walk over the eight knob positions shared by both knob drawings:
// knobs w × h, the first at the rectangle's lower-left corner less `half`,
// then the centre mark.
void frameKnobs(const Rect& rect, int mask, float knobWidth, float knobHeight, float half)
{
    std::vector<Rect> squares;
    const float w = rect.size.width;
    const float h = rect.size.height;
    float kx = rect.origin.x - half;
    float ky = rect.origin.y - half;
    auto frame = [&](int code, float x, float y) {
        if (knobShown(mask, code))
            squares.emplace_back(x, y, knobWidth, knobHeight);
    };
    frame(KnobLowerLeft, kx, ky);
    ky += h / 2;
    frame(KnobLeft, kx, ky);
    ky += h / 2;
    frame(KnobUpperLeft, kx, ky);
    kx += w / 2;
    frame(KnobTop, kx, ky);
    kx += w / 2;
    frame(KnobUpperRight, kx, ky);
    ky -= h / 2;
    frame(KnobRight, kx, ky);
    ky -= h / 2;
    frame(KnobLowerRight, kx, ky);
    frame(KnobBottom, kx - w / 2, ky);
    drawKnobSquares(squares);
    Graphic::drawXAt(rect.origin.x + w / 2, rect.origin.y + h / 2);
}

// Half a knob: the offset of a knob's corner from the point it marks.
float halfKnob(float side)
{
    const float half = std::ceil((side - 1) / 2);
    return half == 0 ? 0.5f : half;
}

Rect centredOnOrigin(Size size)
{
    return Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

// A frame made positive and at least 1 × 1, outset by the knobs, the line
// width and any arrow heads, and rounded out to whole points.
Rect extendFrame(Rect r, float lineWidth, bool arrows)
{
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    r.size.width = std::max(r.size.width, 1.0f);
    r.size.height = std::max(r.size.height, 1.0f);
    r = insetRect(r, -(Graphic::KNOB_WIDTH + lineWidth), -(Graphic::KNOB_HEIGHT + lineWidth));
    if (arrows) {
        const float arrowHead = lineWidth == 0 ? 13.0f : 2.5f * lineWidth;
        r = insetRect(r, -arrowHead, -arrowHead);
    }
    return integralRect(r);
}

} // namespace

void drawKnobSquares(const std::vector<Rect>& squares)
{
    PSContext* context = PSContext::current();
    if (!context || squares.empty())
        return;
    // White inside a dark frame, black inside a light one.
    const Color frame = Graphic::handleColor();
    const Color rgb = frame.usingColorSpace(ColorSpace::CalibratedRGB);
    const float light = 0.3f * rgb.redComponent() + 0.59f * rgb.greenComponent() + 0.11f * rgb.blueComponent();
    PSSequence insides;
    PSSequence frames;
    frames.op("0 L");
    for (const Rect& r : squares) {
        insides.real(r.origin.x).real(r.origin.y).real(r.size.width).real(r.size.height).op("rectfill");
        frames.real(r.origin.x).real(r.origin.y).real(r.size.width).real(r.size.height).op("rectstroke");
    }
    context->writeSequence(PSSequence().op("gsave"));
    context->setColor(light > 0.5f ? Color::black() : Color::white());
    context->writeSequence(insides);
    context->setColor(frame);
    context->writeSequence(frames.op("grestore"));
}

void drawKnobs(const Rect& rect, int mask, float zoom)
{
    // Square knobs of the knob height; the width is not consulted.
    const float side = std::ceil(Graphic::KNOB_HEIGHT / drawing_detail::usableScale(zoom));
    frameKnobs(rect, mask, side, side, halfKnob(side));
}

void drawRotKnobs(const Rect& rect, int mask, float a, float b, float zoom)
{
    const float width = std::ceil(Graphic::KNOB_WIDTH / drawing_detail::usableScale(zoom * a));
    const float height = std::ceil(Graphic::KNOB_HEIGHT / drawing_detail::usableScale(zoom * b));
    frameKnobs(rect, mask, width, height, halfKnob(width));
}

int Graphic::cornerMask() const
{
    return -1;
}

void Graphic::drawHandles()
{
    const float zoom = drawing_detail::zoomAsSet();
    if (!g2Flags_.rotationSet) {
        drawKnobs(bounds_, cornerMask(), zoom);
    } else {
        // draw: leaves the graphic's own coordinate system in force: its
        // origin at the centre of the bounds, its axes turned.
        drawRotKnobs(centredOnOrigin(bounds_.size), cornerMask(), 1, 1, zoom);
    }
}

void Graphic::drawHandlesOnly()
{
    if (!g2Flags_.rotationSet) {
        drawHandles();
        return;
    }
    // Drawing a turned graphic leaves its origin at the centre of the
    // bounds and its axes turned.
    PSContext* context = PSContext::current();
    if (!context)
        return;
    context->writeSequence(PSSequence().op("gsave"));
    KNtranslate(bounds_.midX(), bounds_.midY());
    KNrotate(rotation());
    drawHandles();
    context->writeSequence(PSSequence().op("grestore"));
}

void Graphic::drawNormalHandles()
{
    drawKnobs(bounds_, cornerMask(), drawing_detail::zoomAsSet());
}

void Graphic::drawOuterHandles()
{
    drawKnobs(outerBounds_, cornerMask(), drawing_detail::zoomAsSet());
}

void Graphic::drawRotationalRect(const Rect& rect)
{
    if (PSContext* context = PSContext::current())
        context->setColor(Color::darkGray());
    KNsetlinewidth(0);
    drawRotKnobs(centredOnOrigin(rect.size), cornerMask(), xscale_, yscale_, drawing_detail::zoomAsSet());
}

void Graphic::drawXAt(float x, float y)
{
    PSContext* context = PSContext::current();
    if (!context || !KNGetDefaultBoolValue(QStringLiteral("DrawCenterMarks")))
        return;
    context->writeSequence(PSSequence().op("gsave 0 L"));
    context->setColor(Color::lightGray());
    KNmovelinestroke(x - 3, y - 3, x + 3, y + 3);
    KNmovelinestroke(x - 3, y + 3, x + 3, y - 3);
    context->setColor(Color::white());
    context->writeSequence(PSSequence().op("N").real(x).real(y).op("6 0 360 arc s grestore"));
}

Rect Graphic::extendedBounds() const
{
    return extendFrame(g2Flags_.rotationSet ? outerBounds_ : bounds_, linewidth_, gFlags_.arrow != 0);
}

int Graphic::checkIfKnobHit(Point p) const
{
    const int mask = cornerMask();
    const Rect extended = extendedBounds();
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return KnobNone;
    const auto body = [&] { return mouseInRect(p, bounds_, false) && isOpaque() ? KnobBody : KnobNone; };
    if (!gFlags_.selected)
        return body();
    // Knobs and body are tested in the graphic's unrotated frame (knobHit
    // turns the point into it). The extended bounds of a rotated graphic are
    // made from its turned outer bounds and alone would turn away the knobs
    // at the ends of a long graphic standing upright, so the extended frame
    // of its unturned bounds counts too.
    const Rect area = g2Flags_.rotationSet
        ? unionRect(extended, extendFrame(bounds_, linewidth_, gFlags_.arrow != 0))
        : extended;
    if (!mouseInRect(p, area, false))
        return KnobNone;

    // Half steps that are not whole are rounded alternately down and up, so
    // that each pair of steps still spans the whole side.
    const float hw = bounds_.size.width / 2;
    const float hh = bounds_.size.height / 2;
    const float dx = hw == std::floor(hw) ? 0.0f : 0.5f;
    const float dy = hh == std::floor(hh) ? 0.0f : 0.5f;
    float kx = bounds_.origin.x - (KNOB_WIDTH - 1) / 2;
    float ky = bounds_.origin.y - (KNOB_HEIGHT - 1) / 2;
    const auto hits = [&](int code, float x, float y) {
        return knobShown(mask, code) && mouseInRect(p, Rect(x, y, KNOB_WIDTH, KNOB_HEIGHT), false);
    };
    if (hits(KnobLowerLeft, kx, ky))
        return KnobLowerLeft;
    ky += hh - dy;
    if (hits(KnobLeft, kx, ky))
        return KnobLeft;
    ky += hh + dy;
    if (hits(KnobUpperLeft, kx, ky))
        return KnobUpperLeft;
    kx += hw - dx;
    if (hits(KnobTop, kx, ky))
        return KnobTop;
    kx += hw + dx;
    if (hits(KnobUpperRight, kx, ky))
        return KnobUpperRight;
    ky -= hh + dy;
    if (hits(KnobRight, kx, ky))
        return KnobRight;
    ky -= hh - dy;
    if (hits(KnobLowerRight, kx, ky))
        return KnobLowerRight;
    if (hits(KnobBottom, kx - hw + dx, ky))
        return KnobBottom;
    return body();
}

int Graphic::knobHit(Point p) const
{
    if (g2Flags_.rotationSet)
        p = convertPointFromView(p);
    return checkIfKnobHit(p);
}

bool Graphic::hit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    return mouseInRect(p, g2Flags_.rotationSet ? outerBounds_ : bounds_, false);
}

bool Graphic::nearEdge(Point p) const
{
    const float tolerance = 4 / drawing_detail::zoomAsSet();
    return withinTolLine(tolerance, p.x, bounds_.minX()) || withinTolLine(tolerance, p.y, bounds_.minY())
        || withinTolLine(tolerance, p.x, bounds_.maxX()) || withinTolLine(tolerance, p.y, bounds_.maxY());
}

bool Graphic::withinTolLine(float tolerance, float a, float b)
{
    return std::fabs(a - b) <= tolerance;
}

bool Graphic::withinTolPoints(float tolerance, const Point* p, Point q)
{
    return p && std::fabs(p->x - q.x) <= tolerance && std::fabs(p->y - q.y) <= tolerance;
}

} // namespace moldra
