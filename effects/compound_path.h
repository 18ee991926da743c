// Path: a compound path, a group of open Bézier paths joined end to start,
// which only archives hold (no command makes one). Its members stand in page
// coordinates, not relative to the group's frame: moving the path moves
// each member, and converting older pages or ungrouping leave them where
// they are.
//
// It draws its members itself, from the last to the first, and shows their
// point knobs while selected. A knob drag moves a member's point; when the
// point is a member's last (first), the next (previous) member's first
// (last) point follows, so the members stay joined. Adding or cutting
// members does nothing.
#pragma once

#include "graphics/group.h"

namespace moldra {

class MBezier;

class Path : public Group {
    MOLDRA_OBJECT(Path)
public:
    using Group::draw;

    bool isValid() override { return true; }
    bool componentsInPageCoordinates() const override { return true; }
    // Members stay where they stand.
    void translateGraphics() override;

    bool draw(const Rect& rect) override;
    // The knobs are the members' points.
    void drawHandles() override { }
    void drawHandlesOnly() override;
    int knobHit(Point p) const override;
    // The member whose knob was hit last; -1 none.
    int activeGraphicNumber() const { return activeGraphicNumber_; }
    int moveCornerToConstrain(int knob, Point p, bool constrain) override;
    // Drags the knob's point of the active member until the mouse goes up.
    void resizeByIn(const Event& event, int knob, GraphicView* view) override;
    // The path and every member move by the same amount.
    void moveBy(const Point* delta) override;
    // The bounds of the members together.
    void updateBounds();

    Point firstPoint() const;
    Point lastPoint() const;
    void setFirstPoint(Point p);
    void setLastPoint(Point p);
    bool isFirstPoint(int knob) const;
    bool isLastPoint(int knob) const;

    void addGraphic(const std::shared_ptr<Graphic>&) { }
    void insertGraphic(const std::shared_ptr<Graphic>&) { }
    void cutGraphic(const std::shared_ptr<Graphic>&) { }

private:
    MBezier* member(int index) const;

    mutable int activeGraphicNumber_ = -1;
};

} // namespace moldra
