/*
 * Draws, hit-tests and reshapes a chain of Bézier members that a group holds. knobHit records
 * which member owns the knob it found, and moveCornerToConstrain and resizeByIn work on that
 * member, so a drag needs a successful knobHit before it. Each drag step moves the member's point,
 * pulls the touching end of a neighbour along and rebuilds the path's bounds from those of the
 * members. The end-point methods pass their work to the first or last member.
 */
#include "effects/compound_path.h"
#include "effects/mbezier.h"

#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "platform/ps_context.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(Path, Group, 420)

void Path::translateGraphics()
{
    // The members already stand where they are drawn.
}

// Gives null for an index outside the list and for a component that is no MBezier. Callers lean on
// this: the neighbours of the end members, the -1 of no active member and the last index of an
// empty path all need no test of their own.
MBezier* Path::member(int index) const
{
    if (index < 0 || std::size_t(index) >= components_.size())
        return nullptr;
    return dynamic_cast<MBezier*>(components_[std::size_t(index)].get());
}

bool Path::draw(const Rect& rect)
{
    if (!gFlags_.active || g2Flags_.hidden)
        return false;
    // An empty rectangle means draw without clipping, which is also how the members are called
    // below.
    if (!isEmptyRect(rect) && !intersectsRect(rect, bounds_))
        return false;
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        (*it)->draw(Rect());
    lastRect_ = bounds_;
    return true;
}

void Path::drawHandlesOnly()
{
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        (*it)->drawHandles();
}

int Path::knobHit(Point p) const
{
    if (!gFlags_.active || g2Flags_.hidden)
        return KnobNone;
    const bool body = mouseInRect(p, bounds_, false) && isOpaque();
    if (gFlags_.selected && mouseInRect(p, extendedBounds(), false)) {
        // The search runs from the last member to the first, so at a joint shared by members 1 and
        // 2 the knob of member 2 is found, and member 1 follows as its previous neighbour. Body
        // hits do not count here, since their code is not above 0.
        for (int i = int(components_.size()) - 1; i >= 0; --i) {
            const int knob = components_[std::size_t(i)]->checkIfKnobHit(p);
            if (knob > 0) {
                activeGraphicNumber_ = i;
                return knob;
            }
        }
        activeGraphicNumber_ = -1;
    }
    return body ? KnobBody : KnobNone;
}

int Path::moveCornerToConstrain(int knob, Point p, bool)
{
    MBezier* moved = member(activeGraphicNumber_);
    if (!moved)
        return knob;
    // Asked before the move, while the knob number still refers to the member as it was hit.
    const bool last = moved->isLastPoint(knob), first = moved->isFirstPoint(knob);
    moved->moveCornerToConstrain(knob, p, false);
    moved->updateAllRects();
    // The neighbours stay joined to the point that moved.
    if (last) {
        if (MBezier* next = member(activeGraphicNumber_ + 1))
            next->setFirstPoint(p);
    }
    if (first) {
        if (MBezier* previous = member(activeGraphicNumber_ - 1))
            previous->setLastPoint(p);
    }
    bounds_ = unionRect(bounds_, Rect(p, Size(0, 0)));
    return knob;
}

void Path::resizeByIn(const Event& event, int knob, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view || !gFlags_.active || g2Flags_.hidden || !gFlags_.selected || knob <= 0 || !member(activeGraphicNumber_))
        return;
    const Rect before = extendedBounds();
    const Rect start = beginTrackingOverCache(view, *this);
    const Rect shown = trackKnobOverPageCache(view, *this, event, start, [&](Point p) {
        // moveCornerToConstrain only adds the dragged point to the bounds; updateBounds follows so
        // that they can shrink again and take in the neighbour that moved.
        knob = moveCornerToConstrain(knob, p, false);
        updateBounds();
    });
    updateBounds();
    endTrackingOverCache(view, *this, unionRect(unionRect(shown, before), extendedBounds()), start);
}

void Path::moveBy(const Point* delta)
{
    if (!delta)
        return;
    Group::moveBy(delta);
    for (const auto& c : components_)
        c->moveBy(delta);
}

void Path::updateBounds()
{
    if (components_.empty())
        return;
    // Starting from a member's bounds, not from an empty rectangle, keeps the page origin out of
    // the result. Members at (0, 0) sized 10 by 10 and at (20, 5) sized 10 by 10 give a box at the
    // origin of 30 by 15.
    Rect all = components_.front()->bounds();
    for (const auto& c : components_)
        all = unionRect(all, c->bounds());
    bounds_ = all;
    recalcOuterBounds();
}

Point Path::firstPoint() const
{
    const MBezier* m = member(0);
    return m ? m->firstPoint() : bounds_.origin;
}

Point Path::lastPoint() const
{
    const MBezier* m = member(int(components_.size()) - 1);
    return m ? m->lastPoint() : bounds_.origin;
}

void Path::setFirstPoint(Point p)
{
    if (MBezier* m = member(0))
        m->setFirstPoint(p);
    updateBounds();
}

void Path::setLastPoint(Point p)
{
    if (MBezier* m = member(int(components_.size()) - 1))
        m->setLastPoint(p);
    updateBounds();
}

// Knob numbers count within one member, so the answer holds for a knob of the first member; the
// number alone does not tell whose knob it is.
bool Path::isFirstPoint(int knob) const
{
    const MBezier* m = member(0);
    return m && m->isFirstPoint(knob);
}

bool Path::isLastPoint(int knob) const
{
    const MBezier* m = member(int(components_.size()) - 1);
    return m && m->isLastPoint(knob);
}

} // namespace moldra
