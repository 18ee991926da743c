// Graphic: the corner-moving rule of the resize loop, the aspect-ratio
// constraint, the validity test at the end of a creation, the hooks that
// subclasses override, and the operations that move and size a graphic
// directly (commands, the size inspector, undo records).
//
// The tracking loops themselves are in graphic_tracking.cpp, the helpers
// that snap to a canvas's grid in graphic_grid.cpp.

#include "graphics/graphic.h"

#include "graphics/drawing_support.h"
#include "graphics/graphic_roles.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include <cmath>
#include <numbers>

namespace moldra {

namespace {

float wholePointsUnlessPrecise(float v)
{
    return drawing_detail::extraPrecise() ? v : std::floor(v);
}

// While moveTo places a graphic its displacement is already in whole points.
// Rounding it once more to whole screen pixels would leave the graphic off
// the place asked for at every zoom where a point is not a whole number of
// pixels (at 50 % a move to x = 101 would end at 100), and an undo that
// puts a graphic back with moveTo would not put it back.
int placingDepth = 0;

struct Placing {
    Placing() { ++placingDepth; }
    ~Placing() { --placingDepth; }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;
};

// The horizontal part of a knob code sits in bits 2-3, the vertical part in
// bits 0-1; the lower-left code 16 has both parts 0.
constexpr int horizontalMask = 0xC;
constexpr int verticalMask = 0x3;
constexpr int rightEdge = 3 << 2;
constexpr int topEdge = 3;

} // namespace

// ----- Resizing ------------------------------------------------------------------

int Graphic::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    if (rotation_ != 0)
        p = convertPointFromView(p);
    const int moved = reallyMoveCornerToConstrain(corner, p, constrain);
    // Also when not rotated, so that the outer bounds stay equal to the
    // bounds as every other reader of them expects.
    recalcOuterBounds();
    return moved;
}

int Graphic::reallyMoveCornerToConstrain(int corner, Point p, bool)
{
    // Codes outside the knob set (none, creation) name no edge to move.
    if (corner < 0 || corner > KnobLowerLeft)
        return corner;

    const double theta = double(rotation_) * std::numbers::pi / 180.0;
    const float sinT = float(std::sin(theta));
    const float cosT = float(std::cos(theta));
    const bool rotated = rotation_ != 0;
    float& x = bounds_.origin.x;
    float& y = bounds_.origin.y;
    float& w = bounds_.size.width;
    float& h = bounds_.size.height;
    int result = corner;

    // When rotated, the origin moves as well, so that the side opposite the
    // dragged one keeps its place on the page.
    switch ((corner & horizontalMask) >> 2) {
    case 3: {
        const float dx = p.x - (x + w);
        w += dx;
        if (rotated) {
            y += (dx / 2) * sinT;
            x += (dx * cosT - dx) / 2;
        }
        if (w <= 0) {
            result &= ~horizontalMask;
            x += w;
            w = -w;
        }
        break;
    }
    case 0: {
        const float dx = x - p.x;
        w += dx;
        x = p.x;
        if (rotated) {
            y -= (dx / 2) * sinT;
            x -= (dx * cosT - dx) / 2;
        }
        if (w <= 0) {
            result = (result & ~horizontalMask) | rightEdge;
            x += w;
            w = -w;
        }
        break;
    }
    default:
        break;
    }

    switch (corner & verticalMask) {
    case 3: {
        const float dy = p.y - (y + h);
        h += dy;
        if (rotated) {
            x -= (dy / 2) * sinT;
            y += (dy * cosT - dy) / 2;
        }
        if (h <= 0) {
            result &= ~verticalMask;
            y += h;
            h = -h;
        }
        break;
    }
    case 0: {
        const float dy = y - p.y;
        h += dy;
        y = p.y;
        if (rotated) {
            x += (dy / 2) * sinT;
            y -= (dy * cosT - dy) / 2;
        }
        if (h <= 0) {
            result = (result & ~verticalMask) | topEdge;
            y += h;
            h = -h;
        }
        break;
    }
    default:
        break;
    }

    if (result != KnobLowerLeft) {
        result &= 0xF;
        if (result == 0)
            result = KnobLowerLeft;
    }
    return result;
}

void Graphic::constrainCornerToAspectRatio(int corner, float ratio)
{
    float& w = bounds_.size.width;
    float& h = bounds_.size.height;
    if (h == 0 || w == 0 || ratio == 0 || !std::isfinite(ratio) || w / h == ratio)
        return;

    // A frame turned inside out is left as it is rather than collapsed to
    // nothing by the whole-point rounding.
    const auto makeIntegral = [this](float extent) {
        if (extent > 0)
            bounds_ = integralRect(bounds_);
    };
    const bool tooWide = w / h > ratio;

    switch (corner) {
    case KnobLeft:
        bounds_.origin.x -= ratio * h - w;
        [[fallthrough]];
    case KnobRight:
        w = ratio * h;
        makeIntegral(w);
        break;
    case KnobBottom:
        bounds_.origin.y -= w / ratio - h;
        [[fallthrough]];
    case KnobTop:
        h = w / ratio;
        makeIntegral(h);
        break;
    case KnobBody:
    case KnobLowerLeft:
        constrainCornerToAspectRatio(tooWide ? KnobLeft : KnobBottom, ratio);
        return;
    case KnobUpperLeft:
        constrainCornerToAspectRatio(tooWide ? KnobLeft : KnobTop, ratio);
        return;
    case KnobLowerRight:
        constrainCornerToAspectRatio(tooWide ? KnobRight : KnobBottom, ratio);
        return;
    case KnobUpperRight:
        constrainCornerToAspectRatio(tooWide ? KnobRight : KnobTop, ratio);
        return;
    default:
        return;
    }
    recalcOuterBounds();
}

bool Graphic::constrainByDefault() const { return false; }
Point Graphic::extraPointConvertInResize(Point p) { return p; }
void Graphic::afterConstrainInResize() { }
void Graphic::afterResize() { }
float Graphic::naturalAspectRatio() const { return 0; }

bool Graphic::isValid()
{
    const float least = 4 / drawing_detail::applicationZoom();
    AppKestrin* app = AppKestrin::shared();
    if (bounds_.size.width >= least && bounds_.size.height >= least) {
        if (auto* controller = dynamic_cast<InspectorControllerRole*>(app ? app->inspector() : nullptr))
            controller->graphicComplete(this);
        return true;
    }
    return app ? app->graphicNotValid() : false;
}

bool Graphic::editIn(const Event*, GraphicView*) { return false; }
bool Graphic::handleEventAtInView(const Event&, Point, GraphicView*) { return false; }

// ----- Geometry access --------------------------------------------------------------

Rect Graphic::bounds() const { return bounds_; }

void Graphic::setBounds(const Rect& rect)
{
    bounds_ = rect;
    recalcOuterBounds();
}

Point Graphic::origin() const { return bounds_.origin; }
Size Graphic::size() const { return bounds_.size; }

void Graphic::getCenter(Point* center) const
{
    if (center)
        *center = Point(bounds_.midX(), bounds_.midY());
}

// ----- Direct moves -------------------------------------------------------------------

Graphic::ExactMoves::ExactMoves() { ++placingDepth; }
Graphic::ExactMoves::~ExactMoves() { --placingDepth; }

Point Graphic::moveDisplacement(Point d)
{
    if (placingDepth > 0 || drawing_detail::extraPrecise())
        return d;
    const float z = drawing_detail::applicationZoom();
    return Point(std::floor(z * d.x) / z, std::floor(z * d.y) / z);
}

void Graphic::moveBy(const Point* delta)
{
    if (!delta)
        return;
    const Point d = moveDisplacement(*delta);
    bounds_.origin.x += d.x;
    bounds_.origin.y += d.y;
    outerBounds_.origin.x += d.x;
    outerBounds_.origin.y += d.y;
}

void Graphic::moveTo(Point p)
{
    // From bounds(): a turned group's are its outer bounds.
    const Rect b = bounds();
    const Point d(wholePointsUnlessPrecise(p.x - b.origin.x), wholePointsUnlessPrecise(p.y - b.origin.y));
    const Placing placing;
    moveBy(&d);
}

void Graphic::changeOrigin(Point p) { moveTo(p); }

void Graphic::moveByIfCan(const Point* delta)
{
    if (!g2Flags_.cantMove)
        moveBy(delta);
}

bool Graphic::canMove() const { return !g2Flags_.cantMove; }
void Graphic::setCanMove(bool canMove) { g2Flags_.cantMove = canMove ? 0 : 1; }

void Graphic::moveUpperLeftTo(const Point* p)
{
    if (!p)
        return;
    const Rect b = bounds();
    moveTo(Point(p->x, p->y - b.size.height));
}

void Graphic::centerAt(Point p)
{
    const Rect b = bounds();
    moveTo(Point(wholePointsUnlessPrecise(p.x - b.size.width / 2),
        wholePointsUnlessPrecise(p.y - b.size.height / 2)));
}

void Graphic::moveLeftEdgeTo(const float* v)
{
    if (!v)
        return;
    const Rect b = bounds();
    moveTo(Point(*v, b.origin.y));
}

void Graphic::moveRightEdgeTo(const float* v)
{
    if (!v)
        return;
    const Rect b = bounds();
    moveTo(Point(*v - b.size.width, b.origin.y));
}

void Graphic::moveTopEdgeTo(const float* v)
{
    if (!v)
        return;
    const Rect b = bounds();
    moveTo(Point(b.origin.x, *v - b.size.height));
}

void Graphic::moveBottomEdgeTo(const float* v)
{
    if (!v)
        return;
    const Rect b = bounds();
    moveTo(Point(b.origin.x, *v));
}

void Graphic::moveHorizontalCenterTo(const float* v)
{
    if (!v)
        return;
    const Rect b = bounds();
    moveTo(Point(*v - std::floor(b.size.width / 2), b.origin.y));
}

void Graphic::moveVerticalCenterTo(const float* v)
{
    if (!v)
        return;
    const Rect b = bounds();
    moveTo(Point(b.origin.x, *v - std::floor(b.size.height / 2)));
}

bool Graphic::moveIntoBounds(const Rect& rect)
{
    if (!intersectsRect(extendedBounds(), rect)) {
        // The canvas passes its own bounds, whose origin is (0, 0).
        const Point d(rect.origin.x + rect.size.width / 2 - bounds_.midX(),
            rect.origin.y + rect.size.height / 2 - bounds_.midY());
        moveBy(&d);
    }
    return true;
}

// ----- Sizing -----------------------------------------------------------------------------

void Graphic::sizeTo(Size size)
{
    bounds_.size = Size(wholePointsUnlessPrecise(size.width), wholePointsUnlessPrecise(size.height));
    recalcOuterBounds();
}

void Graphic::sizeToSize(const Size* size)
{
    if (size)
        sizeTo(*size);
}

void Graphic::changeSizeBy(const Size* delta)
{
    if (delta)
        sizeTo(Size(bounds_.size.width + delta->width, bounds_.size.height + delta->height));
}

void Graphic::scaleTo(const float* factor)
{
    if (factor)
        sizeTo(Size(std::floor(*factor * bounds_.size.width), std::floor(*factor * bounds_.size.height)));
}

void Graphic::sizeToNaturalAspectRatio()
{
    constrainCornerToAspectRatio(KnobUpperRight, naturalAspectRatio());
}

} // namespace moldra
