// Group: the frame of a turned group, the lazy scale, scaling, turning and
// mirroring the group as one, and ungrouping.
//
// The group's state is its frame: scaling, turning and mirroring change the
// frame and the flags, never the components. The scale follows the frame's
// size: syncScale turns a change of size since lastRect into the scales, so
// xscale and yscale always describe frame / components' box. No division by
// a side or a scale that is 0 or no finite number reaches the frame.

#include "graphics/group.h"
#include "graphics/drawing_support.h"

#include "framework/defaults_helpers.h"

#include <cmath>

namespace moldra {

using namespace drawing_detail;

// ----- The frame ---------------------------------------------------------------------

Rect Group::bounds() const
{
    return g2Flags_.rotationSet ? outerBounds_ : bounds_;
}

void Group::setBounds(const Rect& rect)
{
    if (!g2Flags_.rotationSet) {
        Graphic::setBounds(rect);
        return;
    }
    const Rect outer = outerBounds_;
    if (rect.size == outer.size) {
        // A move: exactly by the difference, whatever the turn's rounding.
        const float dx = rect.origin.x - outer.origin.x;
        const float dy = rect.origin.y - outer.origin.y;
        bounds_.origin.x += dx;
        bounds_.origin.y += dy;
        outerBounds_.origin = rect.origin;
        dropCache();
        return;
    }
    const float sx = sideRatio(rect.size.width, outer.size.width).value_or(1);
    const float sy = sideRatio(rect.size.height, outer.size.height).value_or(1);
    const Size size(bounds_.size.width * sx, bounds_.size.height * sy);
    bounds_ = Rect(rect.midX() - size.width / 2, rect.midY() - size.height / 2, size.width, size.height);
    recalcOuterBounds();
}

// ----- The lazy scale ------------------------------------------------------------------

Point Group::scaleNow() const
{
    if (!scalesComponents())
        return Point(1, 1);
    Point s(xscale_, yscale_);
    if (const auto rx = sideRatio(bounds_.size.width, lastRect_.size.width); rx && std::isfinite(s.x * *rx))
        s.x *= *rx;
    if (const auto ry = sideRatio(bounds_.size.height, lastRect_.size.height); ry && std::isfinite(s.y * *ry))
        s.y *= *ry;
    return s;
}

void Group::syncScale()
{
    if (!scalesComponents()) {
        lastRect_ = bounds_;
        return;
    }
    const Point s = scaleNow();
    const bool changed = s.x != xscale_ || s.y != yscale_;
    // An axis without a usable ratio keeps its last size, so that a frame
    // coming back from no width finds the scale it had.
    if (sideRatio(bounds_.size.width, lastRect_.size.width))
        lastRect_.size.width = bounds_.size.width;
    if (sideRatio(bounds_.size.height, lastRect_.size.height))
        lastRect_.size.height = bounds_.size.height;
    lastRect_.origin = bounds_.origin;
    if (!changed)
        return;
    xscale_ = s.x;
    yscale_ = s.y;
    for (const auto& c : components_)
        c->groupScaled(Point(xscale_, yscale_));
    recalcOuterBounds();
}

float Group::xscale() const
{
    return scaleNow().x;
}

float Group::yscale() const
{
    return scaleNow().y;
}

float* Group::xscalePtr()
{
    syncScale();
    return &xscale_;
}

float* Group::yscalePtr()
{
    syncScale();
    return &yscale_;
}

Point* Group::xscaleAndYscale()
{
    syncScale();
    return Graphic::xscaleAndYscale();
}

// ----- Scaling -----------------------------------------------------------------------------

namespace {

// The side grown by new / old about its middle; unchanged when the ratio has
// no value.
void scaleSide(float& origin, float& length, float oldScale, float newScale)
{
    const auto ratio = sideRatio(newScale, oldScale);
    if (!ratio)
        return;
    const float grown = length * *ratio;
    if (!std::isfinite(grown))
        return;
    origin -= (grown - length) / 2;
    length = grown;
}

} // namespace

void Group::changeXscale(const float* scale)
{
    syncScale();
    if (scale && scalesComponents()) {
        scaleSide(bounds_.origin.x, bounds_.size.width, xscale_, *scale);
        recalcOuterBounds();
    }
    dropCache();
}

void Group::changeYscale(const float* scale)
{
    syncScale();
    if (scale && scalesComponents()) {
        scaleSide(bounds_.origin.y, bounds_.size.height, yscale_, *scale);
        recalcOuterBounds();
    }
    dropCache();
}

void Group::setXscaleYScale(float x, float y)
{
    changeXscale(&x);
    changeYscale(&y);
    recalcOuterBounds();
}

void Group::changeXscaleAndYscale(Point scales)
{
    setXscaleYScale(scales.x, scales.y);
}

void Group::scaleBy(const float* factor)
{
    if (factor && *factor != 0 && std::isfinite(*factor)) {
        scaleSide(bounds_.origin.x, bounds_.size.width, 1, *factor);
        scaleSide(bounds_.origin.y, bounds_.size.height, 1, *factor);
        recalcOuterBounds();
    }
    dropCache();
}

void Group::revertToDefaultMatrix()
{
    setRotation(0);
    setXscaleYScale(1, 1);
    g2Flags_.flipV = 0;
    g2Flags_.flipH = 0;
    dropCache();
}

void Group::setXScaleYScaleRotationHFlipVFlip(float xs, float ys, float rot, int hflip, int vflip)
{
    setXscaleYScale(xs, ys);
    setRotation(rot);
    g2Flags_.flipH = hflip & 1;
    g2Flags_.flipV = vflip & 1;
    dropCache();
}

// ----- Mirroring and turning ---------------------------------------------------------------

void Group::flipH()
{
    g2Flags_.flipH = g2Flags_.flipH ? 0 : 1;
    dropCache();
}

void Group::flipV()
{
    g2Flags_.flipV = g2Flags_.flipV ? 0 : 1;
    dropCache();
}

void Group::setRotation(float angle)
{
    const float before = rotation_;
    for (const auto& c : components_)
        c->groupWillRotate(&before);
    Graphic::setRotation(angle);
    const float after = rotation_;
    for (const auto& c : components_)
        c->groupRotated(&after);
}

void Group::groupRotated(const float* angle)
{
    if (!angle)
        return;
    const float total = *angle + rotation_;
    for (const auto& c : components_)
        c->groupRotated(&total);
}

void Group::groupWillRotate(const float* angle)
{
    if (!angle)
        return;
    const float total = *angle + rotation_;
    for (const auto& c : components_)
        c->groupWillRotate(&total);
}

void Group::groupScaled(Point factors)
{
    const Point s = scaleNow();
    for (const auto& c : components_)
        c->groupScaled(Point(factors.x * s.x, factors.y * s.y));
}

void Group::scaleComponents(float x, float y)
{
    for (const auto& c : components_)
        c->groupScaled(Point(x, y));
}

// ----- Ungrouping --------------------------------------------------------------------------

namespace {

// Whether a graphic shows its own scale. Effect graphics and groups draw
// through it; every other graphic draws its frame, so the group's scale
// has to reach the frame instead.
bool drawsItsScale(const Graphic& graphic)
{
    return graphic.isKindOf("MetaGraphic") || graphic.isKindOf("Group");
}

// The graphic scaled by (sx, sy) about its centre.
void scaleComponent(Graphic& graphic, float sx, float sy)
{
    if (drawsItsScale(graphic)) {
        graphic.setXscaleYScale(graphic.xscale() * sx, graphic.yscale() * sy);
        return;
    }
    const Rect b = graphic.bounds();
    const Size size(b.size.width * sx, b.size.height * sy);
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    graphic.setBounds(Rect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height));
}

} // namespace

bool Group::componentsMayCacheOnPage()
{
    return !KNGetDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"))
        && applicationZoom() < KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove"));
}

void Group::transferSubGraphicsToAt(GraphicList& list, std::size_t index)
{
    syncScale();
    const Rect frame = bounds_;
    const Point centre(frame.midX(), frame.midY());
    const Point scale = scaleNow();
    const float gx = usableScale(scale.x);
    const float gy = usableScale(scale.y);
    const float angle = rotation_;
    const bool mirrorH = g2Flags_.flipH;
    const bool mirrorV = g2Flags_.flipV;
    const bool cache = componentsMayCacheOnPage();
    index = std::min(index, list.size());
    // Whole-point rounding of moves at the zoom would leave the components
    // off the places they showed at.
    const ExactMoves exact;

    while (!components_.empty()) {
        const std::shared_ptr<Graphic> c = components_.back();
        components_.pop_back();
        c->select();
        if (c->isKindOf("Image")) {
            // Its size and turn already carry the groups'.
            const Rect local = c->bounds();
            const Point d(std::floor(local.origin.x * gx - local.origin.x + frame.origin.x),
                std::floor(local.origin.y * gy - local.origin.y + frame.origin.y));
            c->moveBy(&d);
        } else {
            if (c->useMultiple()) {
                // The copies' offset grows with the group's scale. Its
                // mirroring comes with the component's own below: an effect
                // graphic mirrors its copies with itself.
                const Point delta(c->deltaX() * gx, c->deltaY() * gy);
                c->changeDeltaXandY(&delta);
            }
            Point was;
            c->getCenter(&was);
            // Its offset from the centre of the unscaled frame, through the
            // group's scale, mirroring and turn.
            Point p(was.x - frame.size.width / 2 / gx, was.y - frame.size.height / 2 / gy);
            const float zero = 0;
            transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&p, 1, gx, gy, angle, 0, 0,
                0, 1, &zero, &zero, false, mirrorH, mirrorV);
            if (gx != 1 || gy != 1)
                scaleComponent(*c, gx, gy);
            Point now;
            c->getCenter(&now);
            const Point d(centre.x + p.x - now.x, centre.y + p.y - now.y);
            if (std::isfinite(d.x) && std::isfinite(d.y))
                c->moveBy(&d);
            if (mirrorH)
                c->flipH();
            if (mirrorV)
                c->flipV();
            if (angle != 0)
                c->setRotation(c->rotation() + angle);
        }
        c->setGroup(nullptr);
        if (cache)
            c->setCacheable(true);
        list.insert(list.begin() + std::ptrdiff_t(index), c);
        c->getReadyToDisplay();
    }
    dropCache();
}

// ----- Fitting the frame ---------------------------------------------------------------

Point Group::fitFrameToComponents()
{
    if (components_.empty() || !scalesComponents() || componentsInPageCoordinates())
        return Point(0, 0);
    syncScale();
    Rect box = components_.front()->bounds();
    for (const auto& c : components_)
        box = unionRect(box, c->bounds());
    const Point s = scaleNow();
    const Size size(box.size.width * s.x, box.size.height * s.y);
    if (box.origin == Point(0, 0) && size == bounds_.size)
        return Point(0, 0);
    // The box's centre where the group shows it now becomes the frame's
    // centre: turning and mirroring about it then keep every component in
    // place.
    float m[6];
    frameMatrix(m, bounds_.origin);
    const Point centre(box.midX() * s.x, box.midY() * s.y);
    const Point onPage(m[0] * centre.x + m[2] * centre.y + m[4], m[1] * centre.x + m[3] * centre.y + m[5]);
    if (!std::isfinite(onPage.x) || !std::isfinite(onPage.y) || !std::isfinite(size.width)
        || !std::isfinite(size.height))
        return Point(0, 0);
    const Point shift(-box.origin.x, -box.origin.y);
    {
        const ExactMoves exact;
        for (const auto& c : components_)
            c->moveBy(&shift);
    }
    setFrameKeepingScale(Rect(onPage.x - size.width / 2, onPage.y - size.height / 2, size.width, size.height));
    return shift;
}

void Group::setFrameKeepingScale(const Rect& frame)
{
    syncScale();
    bounds_ = frame;
    lastRect_ = frame;
    recalcOuterBounds();
    dropCache();
}

} // namespace moldra
