// MPolyBez: a Bézier path whose segments may each be straight or curved,
// closed (when closed at all) by a curve or by a straight line. It is what
// its own tool makes (its plain twin, with Command, is the polyline), what
// joining two paths makes, and what traced contours with curves and the
// outlines of glyphs become.
//
// Operator i (i >= 1) is lineto when the segment into anchor i is straight,
// curveto when it is curved; a straight segment keeps its handles but does
// not draw or show them. `curveClose` says how a closed path closes.
#pragma once

#include "effects/mbezier.h"
#include "effects/point_op.h"

#include <vector>

namespace moldra {

class MPolyBez : public MBezier {
    MOLDRA_OBJECT(MPolyBez)
public:
    // MBezier's init; a new poly-spline closes with a curve.
    Graphic* init() override;
    // MPolyLine.
    const ClassInfo* plainGraphic() const override;
    // "Poly Spline" in "kestrinLib".
    QString title() const override;

    bool curveClose() const { return curveClose_; }
    // The closing segment's kind, kept by the undo record of "Close Path"
    // so that undo gives back exactly what was there.
    void setCurveClose(bool curve);
    // YES alternates the closing segment between curve and line each time
    // it is asked for; then the path is closed or opened.
    void changeClosePath(bool close) override;
    // MBezier's, then the other path's closing kind (a curve for a path
    // that has none).
    void becomeLike(const Graphic* other) override;

    // The two paths joined, the second after the first, with the first's
    // attributes; the joining segment is straight between two polylines,
    // else curved. Each point keeps its place on the page.
    MPolyBez* initFromFirstSecond(const MPoly& first, const MPoly& second);
    // A closed path (straight close) of the points and operators, taken as
    // they are, its origin at (x, y): a glyph's outline.
    MPolyBez* initWithPointsOpsLengthOrigin(std::vector<float> points, std::vector<std::uint8_t> ops, int length,
        float x, float y);
    // The path of a traced contour (page coordinates); it closes with a
    // straight segment until told otherwise.
    MPolyBez* initPointsList(const std::vector<PointOp>& records);

    void drawPath() override;
    float arrowAngle(int index) const override;
    int checkIfKnobHit(Point p) const override;
    void collapse() override;
    void loosen() override;
    void tighten() override;
    // The in-handle opposite the out-handle at its rounded length.
    void setFirstCpOf(int knob);
    void adjustFirstPointsHandles(int knob) override;

    // MBezier's archive, then the closing kind and every operator.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    // A segment is curved (for the first anchor, the segment into anchor 1).
    bool handlesApply(int i) const override;
    float minimumKnobHalf() const override { return 2; }
    bool createsStraightSegments() const override { return true; }

private:
    bool curveClose_ = true;
};

} // namespace moldra
