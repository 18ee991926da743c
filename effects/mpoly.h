// MPoly: the base of every effect graphic whose shape is a list of points
// (polylines, freehand scribbles, stars, Bézier paths, poly-splines). It
// owns the point and operation arrays, keeps their bounding box, draws the
// effects along the path, tracks a dragged point, and offers the point
// editing that the canvas's path commands and undo records use. It never
// draws a path itself: each subclass gives drawPath and drawArrow.
//
// Coordinates. A stored point p stands on the page at p + translation().
// `bbox_` (min x, min y, max x, max y) and `drawRect_` are the points' box
// in path coordinates; `copyRect_` is the area of every effect relative to
// the origin of `drawRect_`; `bounds_` (and the outer bounds) is that area
// on the page. Turning, scaling and mirroring transform the stored points
// themselves: the path is drawn without any scale or turn, and the x and y
// scale and the rotation are kept only for the inspectors.
//
// Points and knob numbers. Each point (segment, for a Bézier path) takes
// floatsPerSegment() floats; the operation bytes hold one user-path
// operator per point (1 moveto, 3 lineto, 5 curveto), the first always
// moveto. `length()` is the number of points minus one. A point is
// addressed by its knob number, the index in the float array of the
// coordinate the subclass chooses (here 2i + 1, the y of point i; a Bézier
// path uses 6i + 2, the x of its anchor). `activePoint()` is the knob of the
// point the user last picked (0: none): the one Delete Point, Split Path and
// the handle commands act on. Only a real deselection forgets it.
//
// Arrays grow 64 points at a time while a path is drawn, and are exactly
// length() + 1 points long once it is made; every writer keeps room for the
// point it writes.
//
// The shadow's x factor is stored negated (the file format's convention for
// paths); shadX() and the setters take and answer the value the inspector
// shows.
//
// Split by concern:
//   mpoly.cpp           fields, defaults, the archive reader, point editing
//   mpoly_drawing.cpp   drawing the effects along the path, the extent, knobs
//   mpoly_geometry.cpp  hit testing, the point drag, moves, turns, scales
#pragma once

#include "effects/meta_graphic.h"
#include "graphics/mendable_frame.h"
#include "graphics/point_placing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainterPath;

namespace moldra {

class EventPump;

class MPoly : public MetaGraphic, public MendableFrame {
    MOLDRA_OBJECT(MPoly)
public:
    using MetaGraphic::draw;
    using GraphicList = std::vector<std::shared_ptr<Graphic>>;

    // The user-path operators the operation bytes hold.
    static constexpr std::uint8_t MoveToOp = 1;
    static constexpr std::uint8_t LineToOp = 3;
    static constexpr std::uint8_t CurveToOp = 5;
    // How many points the arrays grow by while a path is drawn.
    static constexpr int ChunkPoints = 64;
    // The most points a path read from a file may hold: far above what a
    // user draws, low enough that no archive makes the program allocate
    // without bound.
    static constexpr int kMaxArchivedPoints = 4'000'000;

    MPoly();
    ~MPoly() override;

    // ===== Fields, defaults, archive (mpoly.cpp) =====

    // The effect graphic's defaults, then the fill offset's y at 0.75.
    void getDefaultValues() override;
    // The effect graphic's reader; archives of this class's version 399 or
    // lower exchange the fill colours once more.
    void initWithCoder(Unarchiver& coder) override;

    // The controller's line inspector.
    Object* defaultInspector() const override;
    // The remembered first inspector, else the default one.
    Object* firstInspector() const override;

    // ----- The arrays -----
    const std::vector<float>& points() const { return points_; }
    const std::vector<std::uint8_t>& userPathOps() const { return ops_; }
    int length() const { return length_; }
    // The index of the path's last point: length(), except for a star,
    // whose arrays hold one entry beyond its vertices.
    virtual int lastPointIndex() const { return length_; }
    virtual int numPoints() const { return length_ + 1; }
    virtual int floatsPerSegment() const { return 2; }
    // How many points (segments) the arrays have room for.
    int capacity() const { return int(ops_.size()); }
    const std::array<float, 4>& bbox() const { return bbox_; }
    Point translation() const { return translate2_; }
    void getTranslation(Point* p) const
    {
        if (p)
            *p = translate2_;
    }
    void setTranslation(Point p) { translate2_ = p; }
    void getFillRect(Rect* rect) const override;
    void getCenter(Point* center) const override;
    // Path coordinates from the page's and back.
    Point convertPointFromView(Point p) const override;
    Point convertPointToView(Point p) const;

    // Room for `length() + ChunkPoints` points; new operation slots are
    // the subclass's default operator.
    virtual void allocateChunk();
    // Room for at least `points` points, keeping what is stored.
    void ensureCapacity(int points);
    // The arrays down to exactly length() + 1 points.
    void shrinkToLength();
    // Empties both arrays.
    void freePoints();
    // The operator new slots get.
    virtual std::uint8_t defaultOperator() const { return LineToOp; }

    // ----- Knob numbers -----
    virtual int cornerForPoint(int knob) const { return (knob - 1) / 2; }
    virtual int knobForPoint(int index) const { return 2 * index + 1; }
    virtual bool isFirstPoint(int knob) const { return knob == 1; }
    virtual bool isLastPoint(int knob) const { return knob == 2 * length_ + 1; }
    int activePoint() const { return activePoint_; }
    // The knob of a point, or 0; a knob past the points is taken as none.
    void setActivePoint(int knob);
    // A real deselection forgets the active point.
    void deselect() override;

    // ----- Point editing (undo records and path commands) -----

    // The path becomes these `n + 1` points and operators (copied; the
    // first operator is made moveto); the rectangles follow. A path shorter
    // than its active point forgets it.
    virtual void setLengthPointsOps(int n, const float* points, const std::uint8_t* ops);
    // The page area whose drawing the last setLengthPointsOps changed, when
    // the change stayed there: a polyline or Bézier path whose box, origin
    // and effects stayed as they were (no copies, shadow or dash, and no
    // arrow head at a changed end), drawn the same outside the segments
    // next to the points that changed. None when the whole path must be
    // drawn again; an empty rectangle when nothing drawn changed. A kept
    // picture is then made again only over that area.
    const std::optional<Rect>& lastPointsChangeArea() const { return lastPointsChange_; }
    // Forgets it: the next edit that does not set the points anew counts as
    // changing the whole drawing.
    void forgetPointsChangeArea() { lastPointsChange_.reset(); }

    // While a point drag runs (not while the path is first drawn), the
    // frame changes near the moved points alone: the points on either side
    // and the stroke's reach round them (as lastPointsChangeArea), none
    // where the path repeats or dashes its stroke.
    std::uint64_t mendableFrameSerial() const override { return dragFrameSerial_; }
    std::optional<Rect> takeFrameChange() override;
    void limitFrameTo(const std::optional<Rect>& area) override;
    // Copies of the `length() + 1` points and operators (first moveto).
    virtual void copyLengthPointsOps(int* n, std::vector<float>* points, std::vector<std::uint8_t>* ops) const;
    // The points in reverse order, every operator lineto but the first.
    virtual void reversePointsOps(std::vector<float>* points, std::vector<std::uint8_t>* ops) const;
    virtual void reversePath();
    // Values a path keeps one per point beside its points (a brush stroke's
    // widths); the point records keep them with the points. None here.
    virtual std::vector<float> pointValues() const { return {}; }
    // Put back after setLengthPointsOps; a count other than the points'
    // is brought to it.
    virtual void setPointValues(const std::vector<float>&) { }
    // The active point and the float index of its x; index -1 (the point
    // untouched) when none is active or the path has one point.
    virtual void getHotPointAndIndex(Point* p, int* index) const;
    // The point whose x is at that float index; an index outside the points
    // leaves `p` alone.
    virtual void getHotPointOfIndex(Point* p, int index) const;
    // Stores the point (path coordinates) at that float index; a negative or
    // too large index changes nothing.
    virtual void movePointIndex(Point p, int index);
    // length() >= 2 and a point is active.
    virtual bool canDeletePoint() const;
    // length() >= 2 and the active point is neither the first nor the last.
    virtual bool canBeSplit() const;
    // Whether Add Point applies (a star's points are its figure's vertices).
    virtual bool canAddPoint() const { return true; }
    // The path commands; each subclass edits its own kind of points.
    virtual void addPoint() { }
    virtual void deletePoint() { }
    // Two new paths of this class, each like this one, the first from the
    // start to the active point, the second from it to the end, appended
    // to `list`. Answers false (appending nothing) when it cannot be split.
    bool splitIntoList(GraphicList& list) const;
    virtual void afterSetLengthG1G2Length1(MPoly* first, MPoly* second, int length1) const;
    // The box is wider and higher than a speck (the tracer drops specks).
    bool bigEnough() const;

    // ----- Rectangles -----

    // The box grows by the point at that float index (its x).
    virtual void updateBbox(int index);
    // The rectangle takes in the path's box on the page.
    void updateDirty(Rect* rect) const;
    // getDrawRect, then updateRects.
    void updateAllRects();
    // The box of every point; a path of one point keeps its box.
    virtual void getDrawRect();
    void updateRects() override;
    void getReadyToDisplay() override;
    void getCopyRect() override;

    // The picture: a kept picture whose points changed only in an area
    // (lastPointsChangeArea) is rendered again over that area alone.
    QImage preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job) override;
    QImage takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect) override;

    // ===== Drawing (mpoly_drawing.cpp) =====

    // While a resize runs, or locked and drawing the minimum, the path
    // stroked once; otherwise every effect along it.
    bool draw() override;
    // Every effect draws the whole path: its segments count each operation.
    std::int64_t drawingWork() const override;
    // How many segments drawPath draws.
    virtual std::int64_t pathSegments() const { return std::max(length_, 1); }
    // The path alone in its outline (or neon end) colour and width.
    virtual void drawWhileCreating();
    // The quick frame is a stroked path: the canvas paints it itself.
    bool paintsQuickFrameInProcess() const override { return true; }
    void doTransforms(float half) override;
    void inverseTransforms(float half) override;
    // The path stroked, with arrow heads on an open path outside a resize.
    void drawPathAndStroke() override;
    // Even-odd with the eofill flag, else non-zero.
    void drawPathAndFill() override;
    // The path into the current path, in path coordinates; each subclass
    // draws its own.
    void drawPath() override;
    virtual void drawArrow();
    // The points' knobs, the active one boxed in red; only those that reach
    // the knob area while one is set.
    void drawHandles() override;
    // The page area the canvas paints knobs in (none: everywhere): a long
    // path has thousands, and a repaint of a small area needs only a few.
    void setKnobArea(const std::optional<Rect>& pageArea) { knobArea_ = pageArea; }
    // Whether a knob of that half side at the point (path coordinates)
    // reaches the knob area.
    bool knobInArea(Point p, float half) const
    {
        if (!knobArea_)
            return true;
        const Rect& a = *knobArea_;
        const float x = p.x + translate2_.x, y = p.y + translate2_.y, reach = half + 1;
        return x + reach >= a.minX() && x - reach <= a.maxX() && y + reach >= a.minY() && y - reach <= a.maxY();
    }
    // Knob marks at the point whose x is at float index i.
    void drawSegKnob(int i, float w, float h) const;
    void drawSegKnobFilled(int i, float w, float h) const;
    void drawBoxedSegKnob(int i, float zoom) const;
    Rect extendedBounds() const override;

    // ===== Hits, the point drag, moves, turns, scales (mpoly_geometry.cpp) =====

    bool hit(Point p) const override;
    // The first point within 3 / zoom of `p` becomes the active point and
    // its knob is answered; 0 when none is near.
    int checkIfKnobHit(Point p) const override;
    int knobHit(Point p) const override;
    // Drags the point of the knob until the mouse goes up.
    void resizeByIn(const Event& event, int knob, GraphicView* view) override;
    // Stores the page point at the knob (path coordinates) and grows the
    // box by it; answers the knob.
    int moveCornerToConstrain(int knob, Point p, bool constrain) override;
    // The rectangle grows by the point (and what moves with it).
    virtual void addPointToRectAtCorner(Point p, Rect* rect, int knob) const;
    // Extra feedback of a subclass while a point is dragged.
    virtual void doWhatYouNeedToInResize(int knob);
    // The path moves (whole screen pixels unless "Extra_Precise"); the
    // points stay.
    void moveBy(const Point* delta) override;
    // The path moves with the rectangle's origin; its points stay.
    void setBounds(const Rect& rect) override;
    // The points scaled about the box's origin so that the bounds take the
    // size, the origin kept.
    void sizeTo(Size size) override;
    // The points turn about the box's centre by the change of angle; the
    // copy offset turns with them.
    void setRotation(float angle) override;
    void flipH() override;
    void flipV() override;
    // The points scaled along the shape's own axes by the change of scale.
    void changeXscaleAndYscale(Point scales) override;
    void changeXscale(const float* scale) override;
    void changeYscale(const float* scale) override;
    void setXscaleYScale(float x, float y) override;
    void scaleBy(const float* factor) override;
    // Scales back to 1 without touching the points.
    void unscale(GraphicView* view) override;
    void revertToDefaultMatrix() override;
    // At least one segment and a box of at least 4 / zoom one way.
    bool isValid() override;

    // ===== The shadow's x in the inspector's sign; no skew =====

    float shadX() const override { return -shadX_; }
    void changeShadX(const float* value) override;
    void changeShadXandY(const Point* value) override;
    bool useSkew() const override { return false; }
    void changeUseSkew(bool) override { }
    void changeXShearAndY(const Point*) override { }
    void changeXShear(const float*) override { }
    void changeYShear(const float*) override { }

protected:
    // Creation point by point (the polyline and Bézier path tools) begins:
    // no turn, a thin line at unit scale, and no head at the moving end
    // while drawing. Answers the arrow setting, which the end puts back.
    int beginPointByPointCreation();
    // And ends, once the loop of clicks is over: the path closed when
    // `close`, the event that ended the loop put back, the arrow setting
    // restored. A valid path is trimmed to its points, shown over the page
    // cache (`first` is what beginTrackingOverCache answered, `shown` what
    // the loop showed last), selected and made active; any other is
    // emptied and its marks taken off the page. Answers whether the path
    // was made.
    bool endPointByPointCreation(
        PageCanvasRole* view, EventPump& pump, const Event& putBack, bool close, int arrow, Rect shown, Rect first);

    // What one kind of path does to its points while it is placed point by
    // point: the steps of the loop (placePointByPoint), with what a path
    // adds. Every point is in page coordinates, snapped.
    class PathPlacingSteps : public PointPlacingSteps {
    public:
        // The press that began the path: where its first point goes.
        virtual Point start(PageCanvasRole& view, const Event& press) const;
        // The path's first point, at the origin of its coordinates.
        virtual void placeOrigin() = 0;
        // The point being placed follows the mouse, shown.
        virtual void follow(Point p) = 0;
        // It follows, and the rulers mark the mouse.
        void dragged(Point p) final;
        // The path was closed by a release on its first point.
        virtual void closed() { }
        // Whether a double click drops the point its first click placed
        // (an open path's; a closed path always drops it).
        virtual bool doubleClickDropsItsPoint() const { return false; }

        // Set by createPointByPoint for the steps' feedback: the path, the
        // canvas, and what was shown over the page cache last.
        MPoly* graphic = nullptr;
        PageCanvasRole* view = nullptr;
        GraphicView* canvas = nullptr;
        Rect shown;
    };
    // Creation point by point: a press and drag places each point, a
    // release back on the first point closes the path, a double click
    // ends it open, and a press outside the window or the page (or any
    // other event, as the steps say) ends it and is handled afterwards.
    // Answers whether the path was made (endPointByPointCreation).
    bool createPointByPoint(const Event& event, GraphicView* canvas, PathPlacingSteps& steps);
    // The knobs' drawing begins: in the path's coordinates, its centre
    // marked, hairlines in the handle colour; the caller ends it with
    // grestore.
    void beginDrawingHandles();
    // One step's feedback: the path so far over the page cache, with
    // `feedback` (page coordinates) as instance drawing over it.
    void showPlacingStep(PathPlacingSteps& steps, Point mouse, const QPainterPath& feedback);

    // The page area everything drawn may touch: the bounds, grown by the
    // reach of mitred corners and arrow heads.
    Rect pictureExtent() const override;
    Point copyStep() const override;
    Point pictureAnchor() const override;
    // The stroke's reach beyond a point: half the widest stroke, times the
    // miter limit at mitred corners.
    float strokeReach() const;
    // The point at float index i (its x), in path coordinates.
    Point pointAt(int i) const { return Point(points_[std::size_t(i)], points_[std::size_t(i) + 1]); }
    void setPointAt(int i, Point p)
    {
        points_[std::size_t(i)] = p.x;
        points_[std::size_t(i) + 1] = p.y;
    }
    // Runs an edit that rewrites the stored points and operators in place
    // (their count too, without the rectangles), then sets what it made
    // through setLengthPointsOps, as the point records' undo and redo do: the
    // rectangles follow, and where the change stays near some points only
    // that area is drawn again (lastPointsChangeArea). The active point the
    // edit chose stays. An edit run within another is part of the outer one.
    void rewritePoints(const std::function<void()>& edit);
    // Every stored point transformed (page-independent): by the function,
    // then the rectangles.
    void transformAllPoints(float sx, float sy, float angle, Point pivot);
    // The canvas a point drag runs on, for feedback drawn over it; none
    // outside the drag.
    PageCanvasRole* dragView() const { return dragView_; }
    // The points and bbox of the archive ("iffffff" then one "f" a float),
    // for the subclasses that store them; the reader allocates exactly
    // length + 1 segments and raises ArchiveError for a length the stream
    // cannot hold or a coordinate that is no finite number.
    void encodePoints(Archiver& coder) const;
    void decodePoints(Unarchiver& coder);

    // Fields after MetaGraphic's, in the order of the data model.
    Point translate2_;
    std::vector<float> points_;
    std::vector<std::uint8_t> ops_;
    std::int32_t length_ = 0;
    std::array<float, 4> bbox_ { 0, 0, 0, 0 };
    // Set by knob hits, which are const questions.
    mutable std::int32_t activePoint_ = 0;
    PageCanvasRole* dragView_ = nullptr;
    // Set while the point drag draws a path that is on no page yet (a
    // freehand line being drawn): the page under it does not change.
    bool drawnOffPage_ = false;
    // The drag the frame belongs to, and where it changed since the canvas
    // last asked (none: anywhere).
    std::uint64_t dragFrameSerial_ = 0;
    std::optional<Rect> frameChange_;

private:
    // The area (page coordinates) where `n + 1` new points and operators
    // would change the drawing, compared with the points now, when the
    // change stays there (see lastPointsChangeArea).
    std::optional<Rect> localChangeArea(int n, const float* points, const std::uint8_t* ops) const;

    // Writes the open path's segments whose control points come within
    // `area` (path coordinates): each run of them a subpath of its own.
    void writeSegmentsNear(const Rect& area);

    std::optional<Rect> lastPointsChange_;
    // An edit runs inside rewritePoints.
    bool rewritingPoints_ = false;
    std::optional<Rect> knobArea_;
    // While a picture is rendered again over an area: the area (path
    // coordinates, grown by the stroke's reach) outside which strokes leave
    // out their segments.
    std::optional<Rect> strokeNear_;
    // Where the kept picture no longer shows the points (page coordinates);
    // the rest of it does.
    std::optional<Rect> pictureDamage_;
    // The picture pixels (rows from the top) the pending job renders again;
    // empty: the pending job, if any, makes the whole picture.
    QRect partialPixels_;
};

} // namespace moldra
