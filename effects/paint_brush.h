// PaintBrush: a freehand stroke whose every segment has its own width.
//
// The widths do not come from the input device: each point kept while the
// stroke is drawn takes the next value of a width wave that rises and falls
// between the limits of the user's defaults ("BrushMinWidth",
// "BrushMaxWidth", "BrushDelta", "BrushCycles", "BrushStartsSmall"). The
// wave is one state shared by all strokes and restarts with each new one.
//
// `weights_[i]` is the width of the segment that ends at point i (entry 0,
// the start point's, is not drawn); there is always one width a point. The
// reach of the widest segment beyond the points (the margin) is kept in
// the effect graphic's `effect` field, as the file format stores it, and is
// never less than half the widest width plus one point: every edit that
// widens a segment widens the margin too, so the stroke never draws
// outside its extended bounds.
//
// Once drawn, unless "BrushIsBlobby" is set or Command is held, the canvas
// puts the stroke's outline (a filled scribble) on the page in its place.
#pragma once

#include "effects/mpoly_line.h"

#include "graphics/growing_frame.h"

#include <memory>
#include <vector>

namespace moldra {

class PaintBrush : public MScribble, public GrowingFrame {
    MOLDRA_OBJECT(PaintBrush)
public:
    // The width wave: one state for every stroke, reset by each creation.
    struct Wave {
        float change = 1;
        bool cycle = true;
        float top = 50;
        float bottom = 1;
        bool goingUp = true;
        float width = 1;
        float highest = 1;

        // The limits and step of the defaults; the first width is the
        // bottom going up, else the top.
        static Wave fromDefaults();
        // The next width: a step in the wave's direction while within the
        // limits; past a limit it turns (cycle) or jumps to the other one.
        float next();
    };
    static Wave& wave();

    // Round caps and joins; the margin of the widest default width.
    Graphic* init() override;
    // PaintBrush itself.
    const ClassInfo* plainGraphic() const override;
    // "Paint Brush" in "kestrinLib".
    QString title() const override;

    // Reads the defaults and restarts the wave.
    void resetPressure();
    // The wave's next width (the event is not read).
    float pressureForEvent(const Event* event);

    void allocateChunk() override;

    // Each segment stroked with its own width.
    void drawPath() override;
    void drawPathAndStroke() override;
    // The stroke in the outline colour while it is drawn.
    void drawWhileCreating() override;
    // While the stroke is painted its frame grows a segment at a time
    // (part j is segment j + 1); once made it is drawn whole.
    std::uint64_t growingFrameSerial() const override;
    int growingFrameParts() const override { return length_; }
    void drawGrowingFrameFrom(int first) override;
    Rect extendedBounds() const override;
    void addPointToRectAtCorner(Point p, Rect* rect, int knob) const override;

    // The outline scribble that takes the stroke's place when it is made,
    // or none to keep the stroke: kept when "BrushIsBlobby" is set, and
    // when it has a single point.
    std::shared_ptr<Graphic> finishedReplacement() const override;
    std::shared_ptr<MScribble> smoothAndReplace() const;
    // Fills the scribble with the outline: the start point, one side of
    // the later points to the last and back along the other, each half its
    // width off the path. The scribble takes the stroke's look, its outline effect
    // off; an unfilled stroke's outline is filled in the stroke's colour.
    PaintBrush* transformIntoScribble(MScribble& scribble) const;

    // Every width and the margin times |factor|.
    void scaleWeights(float factor);
    // The points rescaled, then the widths by the larger growth (or the
    // larger shrink); an old scale of 0 counts as 1.
    void changeXscaleAndYscale(Point scales) override;

    // The point commands keep one width a point: an appended point takes
    // the trend of the last two widths (never below 0, the margin grown to
    // hold it), an inserted one the mean of its neighbours.
    void addPoint() override;
    void deletePoint() override;
    void reversePath() override;
    // A path of another length keeps its widths' count: widths cut off or
    // the last one repeated.
    void setLengthPointsOps(int n, const float* points, const std::uint8_t* ops) override;
    std::vector<float> pointValues() const override { return weights_; }
    void setPointValues(const std::vector<float>& values) override;
    // The widths from `weights` (length() + 1 of them); the margin follows.
    void setWeights(const float* weights);
    void afterSetLengthG1G2Length1(MPoly* first, MPoly* second, int length1) const override;

    const std::vector<float>& weights() const { return weights_; }
    int margin() const { return effect_; }
    // The stroke has no layout: what sets one sets the margin, held to
    // what the widths need.
    void setEffect(int margin) override;

    // The polyline archive, then one "f" a point. Widths that are no finite
    // number are damage; a negative width reads as 0.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    // Records the drag like a scribble, each kept point taking the wave's
    // next width; the margin follows the widest.
    void startRecording(const Event& event) override;
    void keepRecordedPoint() override;
    void finishRecording() override;

    bool effectIsLayout() const override { return false; }
    Rect pictureExtent() const override;

private:
    // Strokes the segments from `first` (from 1) to the last, each on its
    // own with its width.
    void drawSegmentsFrom(int first);
    // The segments from `first` as the stroke shows while it is painted.
    void drawCreatingFrom(int first);
    // The margin at least half the widest width and a point.
    void holdMarginToWidths();
    void sizeWeightsToPoints();

    std::vector<float> weights_;
    float pressureExponent_ = 2;
    float pressureCoefficient_ = 12;
    // Which painting the stroke is in, 0 when it is not being painted.
    std::uint64_t paintingSerial_ = 0;
};

} // namespace moldra
