// Star: regular polygons, star polygons and figures of all diagonals, with
// every effect. It is a polyline whose points are the vertices, placed on
// an ellipse; the figure is made from the number of sides n, a vertex step
// s and a switch for the perimeter:
//   s = 0   the perimeter only;
//   s = 1   every diagonal (and the perimeter when switched on, or for a
//           triangle);
//   s >= 2  every s-th vertex joined, in gcd(n, s) closed paths (n = 5,
//           s = 2 is the pentagram; n = 6, s = 2 two triangles).
// `length()` holds n; the arrays hold n + 1 points, the vertices being the
// first n (lastPointIndex() is n - 1), the extra one a copy of vertex 0.
//
// Limits: n is held to 3..kMaxSides and s to 0..(n - 1) / 2 wherever
// either is set or read, so no figure reads past its vertices and none
// draws without bound. Every setter marks the picture to be made again.
//
// A star is made and resized like a box, square unless Alternate is held,
// and shows the four corner knobs of its bounds. A resize scales its
// vertices into the dragged box. Changing the number of sides rebuilds the
// vertices on the same centre and circle, with the star's scale counted
// once.
//
// Tool class: image() is the tool cell's picture, inspector() the star
// inspector ("StarInspector", made once by the inspector controller).
#pragma once

#include "effects/mpoly_line.h"

#include <QImage>

namespace moldra {

class Star;

// Taken by the star inspector: it writes its values into a new star.
class StarValuesRole {
public:
    virtual ~StarValuesRole() = default;
    virtual void loadValuesIntoStar(Star& star) = 0;
};

class Star : public MPolyLine {
    MOLDRA_OBJECT(Star)
public:
    static constexpr int kMinSides = 3;
    static constexpr int kMaxSides = 200;

    // The tool cell's picture, "Star".
    static QImage image();
    // The star inspector, made once; none without an inspector controller
    // or without the inspector's class.
    static Object* inspector();

    QString title() const override;
    // Sides, step and perimeter from the defaults "GeoSides",
    // "GeoVertexConnect" and "GeoPerimeterConnect" (7 sides when unset;
    // the step from a table by sides until the star inspector exists,
    // which then gives all three); round joins and caps.
    Graphic* init() override;
    Object* defaultInspector() const override;
    Object* firstInspector() const override;

    float naturalAspectRatio() const override { return 1; }
    bool constrainByDefault() const override { return true; }
    bool scaleWhenCornerMoved() const override { return false; }
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    // The four outer corners of the bounds.
    int cornerMask() const override;
    bool handledByGraphic(int code) const override;
    // The corner of the bounds moves, as a plain graphic's does (the star
    // is rebuilt or scaled from its box).
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    int reallyMoveCornerToConstrain(int corner, Point p, bool constrain) override;
    bool handledByMetaGraphic(int code) const override;

    int lastPointIndex() const override { return length_ - 1; }
    bool canAddPoint() const override { return false; }
    void addPoint() override { }
    void deletePoint() override { }
    // The n vertices in reverse order.
    void reversePointsOps(std::vector<float>* points, std::vector<std::uint8_t>* ops) const override;

    int numberSides() const { return length_; }
    void setNumberSides(int sides);
    int nextVertexConnected() const;
    void connectToVertex(int step);
    bool connectOutside() const { return connectOutside_; }
    void setConnectOutside(bool on);
    int numPaths() const { return numPaths_; }
    // The steps allowed with n sides: 0 to (n - 1) / 2.
    static int largestStep(int sides);
    // The step table of new stars: by sides.
    static int defaultStepForSides(int sides);

    // The vertices: while the star is being dragged out, on the circle that
    // fills its bounds' height; afterwards on the circle the vertices stand
    // on now (centre and size kept), scaled by the star's scales.
    void insertPoints();
    void getNumPaths();
    // How many times p divides both a and b.
    static int numFactorsDivNum(int p, int a, int b);

    void drawPath() override;
    // The lines of the figure: every diagonal for step 1, n - the
    // perimeter, or the step's polygons - otherwise.
    std::int64_t pathSegments() const override;
    void drawArrow() override { }
    void drawHandles() override;
    // The figure as a resize drag shows it, scaled into the dragged box.
    void drawWhileCreating() override;
    // The quick frame is a stroked path: the canvas paints it itself.
    bool paintsQuickFrameInProcess() const override { return true; }
    void getDrawRect() override;
    void getReadyToDisplay() override;
    Rect extendedBounds() const override;

    // The four corner knobs.
    int checkIfKnobHit(Point p) const override;
    int knobHit(Point p) const override;
    void setInitialBounds() override;
    // Creation: the effect graphics' box drag. A corner knob: the box is
    // dragged and the vertices scaled into it at the release.
    void resizeByIn(const Event& event, int corner, GraphicView* view) override;
    void afterConstrainInResize() override;
    void afterResize() override;
    bool isValid() override;

    // MPolyLine's archive (n + 1 points), then "ci": the perimeter switch
    // and the step. A number of sides outside 3..kMaxSides is damage.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

    // The state an undo record keeps (sides, step, perimeter, vertices,
    // bounds and scales) read and written whole.
    struct Figure {
        int sides = 0;
        int step = 0;
        bool perimeter = false;
        std::vector<float> points;
        Point translation;
        Rect bounds;
        float xscale = 1;
        float yscale = 1;
        bool operator==(const Figure&) const = default;
    };
    Figure figure() const;
    void setFigure(const Figure& figure);

private:
    // The figure's vertex i.
    Point vertex(int i) const { return pointAt(2 * i); }
    // The centre and the unscaled radius of the circle the vertices stand
    // on; false when there are no vertices to read.
    bool circleOfVertices(Point* centre, float* radius) const;
    // The n vertices on that circle, scaled by the star's scales.
    void placeVertices(Point centre, float radius);

    bool connectOutside_ = false;
    std::int32_t connectToVertex_ = 0;
    std::int32_t numPaths_ = 0;
    float sx_ = 1;
    float sy_ = 1;
    Point oldTrans_;
    static inline Object* inspector_ = nullptr;
};

} // namespace moldra
