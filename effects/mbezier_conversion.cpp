// MBezier: making a Bézier path of another effect graphic (Make Spline),
// and smoothing the points of a freehand line or polyline into a few
// anchors with smooth handles. A brush stroke becomes its outline's spline.
//
// A shape's outline is taken as it is drawn: the points are built in the
// shape's own coordinates and placed on the page by the shape's own
// placement (scale, skew, turn, mirroring), so a turned, scaled, outlined
// box becomes a path exactly where its outline was. The copy offset is
// carried over the same way.

#include "effects/effect_lines.h"
#include "effects/effect_shapes.h"
#include "effects/mbezier.h"
#include "effects/mpoly_line.h"
#include "effects/paint_brush.h"
#include "effects/point_vector.h"

#include "graphics/line_geometry.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace moldra {

namespace {

// A segment of the table: in-handle, anchor, out-handle.
struct Segment {
    Point in, anchor, out;
};

Segment corner(Point p)
{
    return { p, p, p };
}

std::vector<Segment> rectangleSegments(float w, float h)
{
    return { corner(Point(0, 0)), corner(Point(0, h)), corner(Point(w, h)), corner(Point(w, 0)) };
}

std::vector<Segment> ovalSegments(float w, float h)
{
    return {
        { Point(0, h / 4), Point(0, h / 2), Point(0, 0.75f * h) },
        { Point(w / 4, h), Point(w / 2, h), Point(0.75f * w, h) },
        { Point(w, 0.75f * h), Point(w, h / 2), Point(w, h / 4) },
        { Point(0.75f * w, 0), Point(w / 2, 0), Point(w / 4, 0) },
    };
}

std::vector<Segment> roundBoxSegments(float w, float h, float r)
{
    return {
        corner(Point(r, 0)),
        { Point(0, 0), Point(0, r), Point(0, r) },
        corner(Point(0, h - r)),
        { Point(0, h), Point(r, h), Point(r, h) },
        corner(Point(w - r, h)),
        { Point(w, h), Point(w, h - r), Point(w, h - r) },
        corner(Point(w, r)),
        { Point(w, 0), Point(w - r, 0), Point(w - r, 0) },
    };
}

} // namespace

MBezier* MBezier::initFromGraphic(const Graphic* graphic)
{
    const auto* source = dynamic_cast<const MetaGraphic*>(graphic);
    if (!source)
        return nullptr;
    init();
    becomeLike(graphic);
    gFlags_.initialized = 1;

    // A brush stroke's width changes from point to point, which a path's
    // one line width cannot follow: the spline is made of the stroke's
    // outline, filled as the stroke was inked.
    if (const auto* brush = dynamic_cast<const PaintBrush*>(graphic)) {
        auto outline = std::make_shared<MScribble>();
        outline->init();
        brush->transformIntoScribble(*outline);
        becomeLike(outline.get());
        if (!interpolateBezierFrom(*outline))
            return nullptr;
        g2Flags_.closepath = 1;
        updateAllRects();
        return this;
    }
    if (const auto* polyline = dynamic_cast<const MPolyLine*>(graphic))
        return interpolateBezierFrom(*polyline);

    std::vector<Segment> segments;
    bool closed = g2Flags_.closepath;
    bool ownCoordinates = true;
    const Rect own = source->drawRect();
    const float w = own.size.width, h = own.size.height;
    if (dynamic_cast<const MRectangle*>(graphic)) {
        segments = rectangleSegments(w, h);
        closed = true;
    } else if (dynamic_cast<const MCircle*>(graphic)) {
        segments = ovalSegments(w, h);
        closed = true;
    } else if (dynamic_cast<const MRoundBox*>(graphic)) {
        const float r = std::clamp(source->radius(), 0.0f, std::min(w, h) / 2);
        segments = roundBoxSegments(w, h, r);
        closed = true;
    } else if (const auto* line = dynamic_cast<const MLine*>(graphic)) {
        // A line stands in its bounds, its end points already turned and
        // scaled; only the mirroring of its drawing is left.
        ownCoordinates = false;
        const Rect b = line->bounds();
        const bool downhill = GFlags::fromWord(line->gFlags()).downhill;
        auto placed = [&](Point p) {
            if (line->hFlip())
                p.x = b.size.width - p.x;
            if (line->vFlip())
                p.y = b.size.height - p.y;
            return Point(p.x + b.origin.x, p.y + b.origin.y);
        };
        if (const auto* curve = dynamic_cast<const MCurve*>(graphic)) {
            // As the curve draws itself: from its start, its one control
            // point pulling, to its end.
            const std::array<Point, 4> c
                = quarterCurvePoints(Rect(0, 0, b.size.width, b.size.height), downhill, curve->up());
            segments = { { placed(c[0]), placed(c[0]), placed(c[1]) }, { placed(c[3]), placed(c[3]), placed(c[3]) } };
        } else if (downhill) {
            segments = { corner(placed(Point(0, b.size.height))), corner(placed(Point(b.size.width, 0))) };
        } else {
            segments = { corner(placed(Point(0, 0))), corner(placed(Point(b.size.width, b.size.height))) };
        }
    } else {
        return nullptr;
    }

    if (ownCoordinates) {
        for (Segment& s : segments) {
            s.in = source->outlinePointOnPage(s.in);
            s.anchor = source->outlinePointOnPage(s.anchor);
            s.out = source->outlinePointOnPage(s.out);
        }
        // The copies stood one turned, scaled offset apart.
        if (!dynamic_cast<const MLine*>(graphic)) {
            const Point step = source->copyStepOnPage();
            deltaX_ = step.x;
            deltaY_ = step.y;
        }
    }
    translate2_ = segments.front().anchor;
    length_ = int(segments.size()) - 1;
    allocateFresh();
    for (std::size_t i = 0; i < segments.size(); ++i)
        setSegment(int(i), convertPointFromView(segments[i].in), convertPointFromView(segments[i].anchor),
            convertPointFromView(segments[i].out));
    g2Flags_.closepath = closed ? 1 : 0;
    updateAllRects();
    raiseResize();
    return this;
}

MBezier* MBezier::interpolateBezierFrom(const MPoly& polyline)
{
    if (polyline.floatsPerSegment() != 2)
        return nullptr;
    const int count = polyline.lastPointIndex() + 1;
    const std::vector<float>& source = polyline.points();
    if (count < 2 || source.size() < std::size_t(2 * count))
        return nullptr;
    std::vector<Point> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points[std::size_t(i)] = Point(source[std::size_t(2 * i)], source[std::size_t(2 * i + 1)]);

    std::vector<PointVector> nodes = pointVectorsOf(points);
    reducePointsList(nodes);
    if (nodes.size() < 2)
        return nullptr;
    // A phantom at each end: the second point reflected through the first,
    // the second to last through the last.
    const Point first = points.front(), last = points.back();
    const Point front(2 * first.x - nodes[1].point().x, 2 * first.y - nodes[1].point().y);
    const Point back(2 * last.x - nodes[nodes.size() - 2].point().x, 2 * last.y - nodes[nodes.size() - 2].point().y);
    std::vector<Point> q;
    q.reserve(nodes.size() + 2);
    q.push_back(front);
    for (const PointVector& node : nodes)
        q.push_back(node.point());
    q.push_back(back);
    const int n = int(q.size());
    if (n < 4)
        return nullptr;

    translate2_ = polyline.translation();
    length_ = n - 3;
    allocateFresh();
    for (int b = 0; b < length_; ++b) {
        const int k = knobForPoint(b), k1 = knobForPoint(b + 1);
        setPointAt(k, q[std::size_t(b + 1)]);
        setPointAt(k1, q[std::size_t(b + 2)]);
        Point c1, c2;
        ToBezier(q[std::size_t(b)], q[std::size_t(b + 1)], q[std::size_t(b + 2)], q[std::size_t(b + 3)], &c1, &c2);
        setPointAt(k + 2, c1);
        setPointAt(k1 - 2, c2);
    }
    const int k0 = knobForPoint(0), kl = knobForPoint(length_);
    const Point a0 = anchorAt(k0), out0 = outHandleAt(k0);
    setPointAt(k0 - 2, Point(2 * a0.x - out0.x, 2 * a0.y - out0.y));
    const Point al = anchorAt(kl), inl = inHandleAt(kl);
    setPointAt(kl + 2, Point(2 * al.x - inl.x, 2 * al.y - inl.y));
    gFlags_.initialized = 1;
    updateAllRects();
    raiseResize();
    return this;
}

} // namespace moldra
