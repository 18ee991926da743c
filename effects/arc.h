// Arc: a circular arc or pie wedge with every effect. Its radius is the
// effect graphic's radius; its bounds, outline rectangle and outer bounds
// are all the square round its centre, and the extent of its effects is
// kept apart (the copy rectangle), which is what its picture shows. The
// close-path flag makes it a pie wedge through the centre.
//
// Angles are in degrees; an arc is drawn mirrored vertically (the flag is
// set when it is made), so that its angles count counter-clockwise on the
// page. The path runs with arcn (isArcn clear) or arc (set) from -start to
// -end. Arcs never turn.
//
// Knobs: 1 the start point, 2 the end point, 3 the centre (which moves the
// arc, its middle staying on the new circle). The user drags out the radius
// from the centre, then, with a second press, the sweep; while dragging,
// the zoom accessory of the document's window shows the angle or radius.
//
// Numbers: angles and radii that are no finite number are refused; a
// negative radius is 0; angles beyond ±180 (read from files) are taken
// modulo 360 where the arc decides which quadrants it covers.
#pragma once

#include "effects/meta_graphic.h"

#include <array>

namespace moldra {

class SelectedGraphicNameRole;

class Arc : public MetaGraphic {
    MOLDRA_OBJECT(Arc)
public:
    using MetaGraphic::draw;

    // "Arc" in "kestrinLib".
    QString title() const override;
    Graphic* init() override;
    // The controller's arc inspector.
    Object* defaultInspector() const override;
    Object* firstInspector() const override;

    float startAngle() const { return startAngle_; }
    float endAngle() const { return endAngle_; }
    bool isArcn() const { return isArcn_; }
    float* startAnglePtr() { return &startAngle_; }
    float* endAnglePtr() { return &endAngle_; }
    float radius() const override { return radius_; }
    float* radiusPtr() override { return &radius_; }
    void setStartAngle(float angle);
    void setEndAngle(float angle);
    void setIsArcn(bool arcn);
    void changeStartAngle(const float* angle);
    void changeEndAngle(const float* angle);
    void setRadius(float radius) override;
    // The radius about the bounds' centre.
    void changeRadius(const float* radius) override;
    // Sets (does not toggle) the pie wedge.
    void changeClosePath(bool close) override;
    void setLineArrow(int arrow) override;
    // The square of radius r round (cx, cy) becomes bounds, outline
    // rectangle and outer bounds.
    void updateRadiusCenterXCenterY(float r, float cx, float cy);
    // The undo record's view of an arc.
    void getStartAngleEndAngleRadiusRect(float* start, float* end, float* radius, Rect* rect) const;
    void setStartAngleEndAngleRadiusRect(float start, float end, float radius, const Rect& rect);
    // The effects of the other graphic, this arc's radius kept.
    void takeEffectsFrom(const Graphic* other) override;
    void revertToDefaultMatrix() override;
    void unscale(GraphicView* view) override;
    void recalcOuterBounds() override;
    // Arcs never turn.
    void setRotation(float angle) override;

    // ----- Geometry -----
    static float getAngleForDeltaXDeltaY(float dx, float dy);
    // The point at the angle on the circle round (cx, cy): counter-clockwise
    // with `pos`, clockwise without.
    void getPointForAngleCxCyPos(Point* p, float angle, float cx, float cy, bool pos) const;
    void getStartPointEndPointCxCyPos(Point* start, Point* end, float cx, float cy, bool pos) const;
    float xForAngle(float angle) const;
    float yForAngle(float angle) const;
    static Rect getRectAroundPointWidthHeight(Point p, float w, float h);

    // ----- Quadrants -----
    // The quadrant an angle falls in, by the mirroring flags; the angle is
    // first brought to (-180, 180].
    int quadForAngle(float angle) const;
    // Marks the quadrants the arc covers.
    void getQuads(std::array<bool, 4>* quads) const;
    static int firstQuad(const std::array<bool, 4>& quads);
    static int lastQuad(const std::array<bool, 4>& quads);
    Rect getRectForQuad(int q) const;
    bool quadPointInRect(int q, Point p) const;
    bool arcHit(Point p) const;

    // ----- Drawing -----
    void drawLine();
    void drawPath() override;
    void drawPathAndFill() override;
    void drawPathAndStroke() override;
    void drawArrow();
    // The arc alone, as while it is made or dragged.
    void drawWhileCreating();
    void drawResizing() override;
    // An X of the handle colour at the point.
    static void drawCenterXY(float x, float y);
    void drawHandles() override;

    // ----- Extent -----
    void getReadyToDisplay() override;
    void updateRects() override;
    // The bounds stay the square, whatever the effects' extent.
    bool boundsAreTheExtent() const override { return false; }
    Rect extendedBounds() const override;

    // ----- Hits, knobs, creation -----
    bool hit(Point p) const override;
    // -1 a miss, 0 on the arc, 1 the start point, 2 the end point, 3 the
    // centre.
    int checkIfKnobHit(Point p) const override;
    int knobHit(Point p) const override;
    int moveCornerToConstrain(int knob, Point p, bool constrain) override;
    void resizeByIn(const Event& event, int knob, GraphicView* view) override;
    bool createIn(const Event& event, GraphicView* view) override;
    bool isValid() override;

    // The text the zoom accessory shows: the label alone for -10000, else
    // the value signed and rounded and the label ("+45 Degrees").
    static QString readOutText(float value, const QString& label);
    // Shows it in the accessory, when there is one.
    static void talkToZoomerValueString(SelectedGraphicNameRole* zoomer, float value, const QString& label);
    // The accessory of the main window's document, when it shows such texts.
    static SelectedGraphicNameRole* mainZoomer();

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    Rect pictureExtent() const override;

private:
    // The arc's own frame: the point unmirrored as the knobs are, relative
    // to the centre.
    Point pointInOwnFrame(Point p) const;
    // The start and end angles from a page point's direction from the
    // centre, in 15-degree steps when asked.
    static float angleOf(Point p, Point centre, bool steps);
    static QString degreesLabel();

    float startAngle_ = 0;
    float endAngle_ = 0;
    bool isArcn_ = false;
};

} // namespace moldra
