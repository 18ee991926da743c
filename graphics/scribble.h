// Scribble: a freehand line recorded while the mouse is dragged.
//
// The outline is a list of points kept in the coordinates they were recorded
// in: the first point absolute, each further one as the offset from the one
// before, with one user-path operation per point (moveto for the first,
// rlineto for the rest). Moving or resizing the graphic never touches the
// points; drawing maps their bounding box (`bbox`) onto the bounds.
//
// While recording (the `initialized` bit clear) moving a corner adds a point
// instead of resizing; the arrays grow 64 points at a time.
#pragma once

#include "graphics/graphic.h"

#include <array>
#include <cstdint>
#include <vector>

namespace moldra {

class Scribble : public Graphic {
    MOLDRA_OBJECT(Scribble)
public:
    using Graphic::draw;

    // The user-path operation codes stored per point.
    static constexpr std::uint8_t MoveToOp = 1;
    static constexpr std::uint8_t RLineToOp = 4;
    // How many points the arrays grow by while recording.
    static constexpr int ChunkPoints = 64;

    // The pencil cursor.
    const GraphicCursor* cursor() const override;
    // Its own class (a polygon's for a polygon): Command with the freehand
    // or polygon tool only suspends snapping and smoothing, it does not
    // turn the stroke into the plain rectangle every other graphic names.
    const ClassInfo* plainGraphic() const override;

    // Both arrays to length + 64 points; the new operation slots are rlineto.
    virtual void allocateChunk();
    // Width over height of the recorded points' box once recorded; 0 before,
    // and 0 for a box without height (a horizontal stroke has no ratio to
    // keep, and the quotient would be infinite).
    float naturalAspectRatio() const override;
    // Once recorded, Graphic's resize. While recording, adds `p` as a new
    // point when it differs from the last recorded one, widens the box and
    // makes it the bounds. Answers the corner unchanged.
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    // Records a freehand line from the mouse-down `event` until the mouse
    // goes up: the first point snapped by the view's grid, then Graphic's
    // creation loop, whose every tracked point (snapped to the guides or
    // the grid) adds a point; then marks the scribble recorded. Answers
    // Graphic's validity: a line at least 4 / zoom wide and high.
    bool createIn(const Event& event, GraphicView* view) override;
    // Maps the recorded points onto the bounds and strokes them (filled:
    // fills, and outlines in black when framed), with arrow heads when
    // unfilled. Answers false, drawing nothing, for bounds narrower or lower
    // than 1; true and nothing for a scribble without segments.
    bool draw() override;
    // The frame's extended bounds and everything the drawing touches, at
    // every turn, scale and line width.
    Rect extendedBounds() const override;

    void encodeWithCoder(Archiver& coder) const override;
    // Raises ArchiveError when the point count is negative or larger than
    // the stream holds.
    void initWithCoder(Unarchiver& coder) override;

    // Starts a recording at `p`: the first chunk, the point as first and as
    // last point, the box and zero-sized bounds there. Recording ends by
    // setting `initialized` (finishRecording).
    void startRecordingAt(Point p);
    void finishRecording() { gFlags_.initialized = 1; }
    bool isRecorded() const { return gFlags_.initialized; }

    // The number of segments; the arrays hold at least length + 1 points.
    int length() const { return length_; }
    // How many points the arrays have room for.
    int allocatedPoints() const { return int(userPathOps_.size()); }
    // x, y per allocated point: the first absolute, the others offsets.
    const std::vector<float>& points() const { return points_; }
    const std::vector<std::uint8_t>& userPathOps() const { return userPathOps_; }
    // Smallest x, smallest y, largest x, largest y of the recorded points.
    const std::array<float, 4>& bbox() const { return bbox_; }
    // The length + 1 recorded points, absolute.
    std::vector<Point> absolutePoints() const;

protected:
    // One more segment to `p` (absolute): grows the arrays when they are
    // full, stores the offset from `last`, widens the box and sets the
    // bounds to it.
    void appendSegment(Point p, Point last);
    // The arrays down to exactly length + 1 points.
    void shrinkToLength();
    // Empties both arrays.
    void freePoints();
    // The box as a rectangle.
    Rect bboxRect() const;

    std::vector<float> points_;
    std::vector<std::uint8_t> userPathOps_;
    std::int32_t length_ = 0;
    std::array<float, 4> bbox_ { 0, 0, 0, 0 };

    // The last recorded point, one value shared by every scribble (only one
    // records at a time).
    static inline Point lastPoint_;
};

// The rectangle spanning two points: origin at the smaller coordinates,
// never a negative size.
Rect NSRectFromBBox(float x1, float y1, float x2, float y2);

} // namespace moldra
