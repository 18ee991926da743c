// MetaGraphic: which points hit the graphic, which knob a point grabs, and
// which colour a colour dropped at a point changes. An effect graphic is
// scaled, skewed, turned and mirrored about the centre of `drawRect_`, so
// the tests first bring the point into the graphic's own frame, with the
// exact inverse of the transform its outline is drawn under.

#include "effects/meta_graphic.h"
#include "effects/pattern.h"
#include "effects/meta_graphic_support.h"

#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"

#include "platform/ps_context.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace moldra {

using namespace effects_detail;

namespace {

// Far outside every graphic: the answer for a point that cannot be brought
// into a frame that has collapsed (a scale or skew factor of 0).
constexpr float kNowhere = 1e30f;

} // namespace

// Returns the point measured from the outline's centre, not its corner. The inverse of the
// placement gives a position in 0..width by 0..height, and half the size is then taken off: on a
// 100 by 40 outline the upper right corner, wherever it lies on the page, comes back as (50, 20).
Point MetaGraphic::convertPointFromView(Point p) const
{
    float m[6];
    placementMatrix(m, 0, 0);
    const QTransform placed(m[0], m[1], m[2], m[3], m[4], m[5]);
    bool invertible = false;
    const QTransform inverse = placed.inverted(&invertible);
    if (!invertible)
        return Point(kNowhere, kNowhere);
    const QPointF local = inverse.map(QPointF(p.x, p.y));
    const Point centred(float(local.x() - drawRect_.size.width / 2.0), float(local.y() - drawRect_.size.height / 2.0));
    // A matrix that passes the invertible test can still be so nearly collapsed that the result
    // overflows a float, so infinity and NaN are turned into the far point as well.
    if (!std::isfinite(centred.x) || !std::isfinite(centred.y))
        return Point(kNowhere, kNowhere);
    return centred;
}

bool MetaGraphic::pointInDrawRect(const Point* p) const
{
    if (!p)
        return false;
    const Point q = convertPointFromView(*p);
    const float w = drawRect_.size.width, h = drawRect_.size.height;
    // The edges count as inside. The far point returned for a collapsed frame fails here, so such
    // a graphic is not hit.
    return q.x >= -w / 2 && q.x <= w / 2 && q.y >= -h / 2 && q.y <= h / 2;
}

bool MetaGraphic::hit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    const bool outlineOnly = tyFlags_.useOutline && !tyFlags_.useFill && !tyFlags_.useMultiple && !tyFlags_.useSkew
        && !tyFlags_.useShadow;
    // An unturned graphic with nothing but an outline is tested against its page bounds, widened
    // to make thin strokes easy to grab: with outWidth_ 2 and no neon, grow is 6 on each side.
    // Once turned, the bounds would take in empty corners, so the test goes through the graphic's
    // own frame instead.
    if (rotation_ == 0 && outlineOnly) {
        const float grow = 4 + (tyFlags_.useNeon ? std::max(outEndWidth_, outWidth_) : outWidth_);
        return mouseInRect(p, insetRect(bounds_, -grow, -grow), false);
    }
    return pointInDrawRect(&p);
}

int MetaGraphic::knobHit(Point p) const
{
    if (!gFlags_.active || g2Flags_.hidden || gFlags_.locked)
        return KnobNone;
    return checkIfKnobHit(p);
}

int MetaGraphic::checkIfKnobHit(Point p) const
{
    // Cheap rejection first. The bounds are widened by half a knob because knobs are centred on
    // the outline and stick out past it.
    if (!mouseInRect(p, insetRect(bounds_, -KNOB_WIDTH / 2, -KNOB_HEIGHT / 2), false))
        return KnobNone;
    if (!gFlags_.active || g2Flags_.hidden || gFlags_.locked)
        return KnobNone;
    // Without a selection there are no knobs to grab, so a point in the bounds is a body hit, and
    // isOpaque() is not asked as it is for a selected graphic at the end.
    if (!gFlags_.selected)
        return mouseInRect(p, bounds_, false) ? KnobBody : KnobNone;

    // Unflipped and unturned about the centre; R is the outline's frame
    // scaled and skewed, where the knobs stand.
    const Point u = unturnedFromCentre(p);
    // unturnedFromCentre gives an offset from the centre; adding the centre back puts q in the
    // same page coordinates as r, so the knob boxes can stay upright.
    const Point q(u.x + drawRect_.midX(), u.y + drawRect_.midY());
    const Rect r = scaledAboutCentre(drawRect_);

    // Dividing by the zoom keeps a knob about the same size on screen. If the quotient is 3.2, k
    // is 4 and s0 is ceil(1.5) = 2, so the box starts 2 before the knob's point. A k of 1 gives s0
    // = 0, and 0.5 is used to keep the small box centred.
    const float k = std::ceil(KNOB_HEIGHT / applicationZoom());
    const float s0 = std::ceil((k - 1) / 2);
    const float s = s0 == 0 ? 0.5f : s0;
    const int mask = cornerMask();
    float x = r.origin.x - s, y = r.origin.y - s;
    const float hw = r.size.width / 2, hh = r.size.height / 2;
    // Captures x and y by reference, so each step below moves the box that the next call tests.
    // Bit number `code` of the mask says whether that knob exists.
    auto hits = [&](int code) {
        return ((static_cast<unsigned>(mask) >> code) & 1u) && mouseInRect(q, Rect(x, y, k, k), false);
    };
    // The walk goes up the left side, across the top, down the right and back to the bottom
    // middle. On a tiny graphic the boxes overlap and the first one in this order wins.
    if (hits(KnobLowerLeft))
        return KnobLowerLeft;
    y += hh;
    if (hits(KnobLeft))
        return KnobLeft;
    y += hh;
    if (hits(KnobUpperLeft))
        return KnobUpperLeft;
    x += hw;
    if (hits(KnobTop))
        return KnobTop;
    x += hw;
    if (hits(KnobUpperRight))
        return KnobUpperRight;
    y -= hh;
    if (hits(KnobRight))
        return KnobRight;
    y -= hh;
    if (hits(KnobLowerRight))
        return KnobLowerRight;
    x -= hw;
    if (hits(KnobBottom))
        return KnobBottom;
    return mouseInRect(p, bounds_, false) && isOpaque() ? KnobBody : KnobNone;
}

void MetaGraphic::doHandleTransforms() const
{
    // The knobs' frame is that of the outline, turned with the graphic.
    const float px = drawRect_.size.width / 2, py = drawRect_.size.height / 2;
    float m[6];
    // Scale is passed as 1 and shear as 0 and 1, so the frame only turns, mirrors and moves.
    // drawAbnormalHandles puts scale and skew into the rectangle instead, which keeps the knobs
    // themselves from being stretched.
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, 1, 1, rotation_,
        drawRect_.origin.x - bounds_.origin.x, drawRect_.origin.y - bounds_.origin.y, 0, 1, &px, &py,
        tyFlags_.useSkew, g2Flags_.flipH, g2Flags_.flipV);
    // The matrix moves only by the distance from bounds_ to drawRect_, and this adds the rest:
    // with origins at 10 and 14 the two moves are 10 and 4. Changing one without the other shifts
    // the knobs.
    KNtranslate(bounds_.origin.x, bounds_.origin.y);
    concatMatrix(m);
}

void MetaGraphic::drawAbnormalHandles() const
{
    // The outline's rectangle, scaled and skewed about its centre but not
    // turned (the coordinate system is).
    drawKnobs(scaledAboutCentre(Rect(0, 0, drawRect_.size.width, drawRect_.size.height)), cornerMask(),
        applicationZoom());
}

void MetaGraphic::drawHandles()
{
    PSContext* context = PSContext::current();
    if (!context)
        return;
    // doHandleTransforms changes the coordinate system, so the pair of gsave and grestore keeps
    // that from reaching whatever is drawn next.
    context->writeSequence(PSSequence().op("gsave"));
    doHandleTransforms();
    drawAbnormalHandles();
    context->writeSequence(PSSequence().op("grestore"));
}

void MetaGraphic::drawHandlesOnly()
{
    // drawHandles sets up its own frame from the page's.
    drawHandles();
}

// ----- Regions for colour drops -------------------------------------------------------

int MetaGraphic::quad(const Point* p) const
{
    if (!p)
        return 0;
    // Bit 1 is the right half and bit 2 the upper half, so 0 is lower left and 3 upper right. A
    // point exactly on a middle line counts as left or lower.
    return (p->x > bounds_.midX() ? 1 : 0) | (p->y > bounds_.midY() ? 2 : 0);
}

bool MetaGraphic::inShadow(const Point* p) const
{
    if (!p)
        return false;
    const Rect& b = bounds_;
    const float sy = shadY_;
    if (sy < 0) {
        // The strip is half the height times the factor: a height of 100 with shadY_ -0.5 gives
        // 25. A shadY_ of 0 or more adds no strip here.
        const float d = std::fabs(sy * b.size.height / 2);
        if ((!g2Flags_.flipV && p->y < b.origin.y + d) || (g2Flags_.flipV && p->y > b.origin.y + b.size.height - d))
            return true;
    }
    const float sx = shadX_;
    const float e = std::fabs(b.size.width / 2 * sx);
    if ((sx < 0 && p->x < b.origin.x + e) || (sx > 0 && p->x > b.origin.x + b.size.width - e))
        return !g2Flags_.flipH;
    return false;
}

bool MetaGraphic::nearOffset(const Point* p) const
{
    if (!p)
        return false;
    const Rect& b = bounds_;
    const float bw = 0.15f * b.size.width, bh = 0.15f * b.size.height;
    const float ox = std::fabs(fillOffset_.x * b.size.width), oy = std::fabs(fillOffset_.y * b.size.height);
    // The box is 30% of the width across. With width 200 and fillOffset_.x 0.25, bw is 30 and ox
    // 50, so it runs from 20 to 80 past the left edge; with flipH the offset is taken from the
    // right and it runs from 120 to 180.
    const float left = g2Flags_.flipH ? b.origin.x + b.size.width - bw - ox : b.origin.x + ox - bw;
    const float bottom = g2Flags_.flipV ? b.origin.y + oy - bh : b.origin.y + b.size.height - bh - oy;
    return mouseInRect(*p, Rect(left, bottom, 2 * bw, 2 * bh), false);
}

bool MetaGraphic::fillStart(const Point* p) const
{
    if (!p)
        return false;
    const bool fh = g2Flags_.flipH, fv = g2Flags_.flipV;
    switch (fillDirection_) {
    case 0:
        // The fill runs from the top down, so the upper half holds the start colour; comparing
        // with the flip swaps the halves when the graphic is mirrored.
        return (p->y > bounds_.midY()) != fv;
    case 1:
        return (p->x < bounds_.midX()) != fh;
    case 2: {
        const int q = quad(p);
        if (fh && fv)
            return q >= 2;
        if (fh)
            return q <= 1;
        if (fv)
            return q >= 2;
        return q <= 1;
    }
    case 3:
        // Rings are laid from the outside in, so the start colour is everywhere except near their
        // centre.
        return !nearOffset(p);
    default:
        return false;
    }
}

bool MetaGraphic::nearMultiple(const Point* p) const
{
    if (!p)
        return false;
    const float n = float(std::clamp(numCopies_, 0, kEffectCountLimit));
    float tx = std::fabs(deltaX_ * n) / xscale_;
    float ty = std::fabs(deltaY_ * n) / yscale_;
    // A scale of 0 makes the quotient infinite, or NaN when the offset is 0 too; both become a
    // tolerance of 0. The fabs removes the sign a negative scale leaves behind.
    tx = std::isfinite(tx) ? std::fabs(tx) : 0;
    ty = std::isfinite(ty) ? std::fabs(ty) : 0;
    const Rect& b = bounds_;
    return withinTolLine(tx, p->x, b.origin.x) || withinTolLine(ty, p->y, b.origin.y)
        || withinTolLine(tx, p->x, b.origin.x + b.size.width) || withinTolLine(ty, p->y, b.origin.y + b.size.height);
}

namespace {

// What a colour dropped at a point changes: the code of the region and the
// setter that takes the colour.
enum DropRegion {
    DropNothing = 0,
    DropShadow = 1,
    DropNeon = 2,
    DropOutline = 3,
    DropBasic = 4,
    DropMultipleEnd = 5,
    DropMultipleStart = 6,
    DropFillStart = 7,
    DropFillEnd = 8,
};

} // namespace

// The order of the tests decides where regions overlap: shadow, then outline edge, then copies,
// then fill. The basic colour is reached only when neither copies nor fill are in use.
int MetaGraphic::whatWillBeColoredAt(Point p) const
{
    if (!gFlags_.active || g2Flags_.hidden || !mouseInRect(p, extendedBounds(), false))
        return DropNothing;
    if (tyFlags_.useShadow && inShadow(&p))
        return DropShadow;
    if (tyFlags_.useOutline && nearEdge(p)) {
        if (!tyFlags_.useNeon)
            return DropOutline;
        return mouseInRect(p, rotation_ != 0 ? outerBounds_ : bounds_, false) ? DropOutline : DropNeon;
    }
    if (tyFlags_.useMultiple) {
        if (nearMultiple(&p))
            return DropMultipleEnd;
        const bool outline = tyFlags_.useOutline, filled = tyFlags_.useFill;
        // Copies show their own colour when they have no fill and either no outline or one on the
        // front copy alone. After this test and the next, only filled copies are left, and they go
        // on to the fill's regions.
        if ((!outline && !filled) || (outline && tyFlags_.outlineTopCopy && !filled))
            return DropMultipleStart;
        if (outline && !filled && !tyFlags_.outlineTopCopy)
            return DropOutline;
    }
    if (tyFlags_.useFill)
        return fillStart(&p) ? DropFillStart : DropFillEnd;
    return DropBasic;
}

void MetaGraphic::acceptColorAtPoint(const Color& color, Point p)
{
    switch (whatWillBeColoredAt(p)) {
    case DropShadow:
        changeShadColor(color);
        break;
    case DropNeon:
        changeOutEndColor(color);
        break;
    case DropOutline:
        changeOutColor(color);
        break;
    case DropMultipleEnd:
        changeMultipleEndColor(color);
        break;
    case DropMultipleStart:
        changeMultipleStartColor(color);
        break;
    case DropFillStart:
        changeFillStartColor(color);
        break;
    case DropFillEnd:
        changeFillEndColor(color);
        break;
    case DropBasic:
        changeColor(color);
        // An outline graphic shows the dropped colour as its fill.
        if (tyFlags_.useOutline && !tyFlags_.useFill && !tyFlags_.useMultiple && !tyFlags_.useShadow)
            changeFillIfNeeded(true);
        break;
    default:
        break;
    }
}

bool MetaGraphic::acceptPatternAtPoint(Object* object, Point)
{
    // The cast gives null for a null object as well as for one of another type, and both are
    // refused without touching the graphic.
    auto* pattern = dynamic_cast<Pattern*>(object);
    if (!pattern)
        return false;
    setPatternName(pattern->patternName());
    // emitPS paints a pattern only while useFill is set, so the name alone would not show.
    changeUseFill(true);
    pattern->setInitialized(false);
    return true;
}

Graphic* MetaGraphic::patternAcceptorAt(Point p)
{
    // Going through hit() means an inactive, locked or hidden graphic takes no pattern.
    return hit(p) ? this : nullptr;
}

} // namespace moldra
