#include "graphics/scribble.h"

#include "graphics/drawing_support.h"
#include "graphics/finite_geometry.h"
#include "graphics/page_canvas_role.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace moldra {

MOLDRA_DEFINE_CLASS(Scribble, Graphic, 0)

namespace {

// Arrow heads sit where the line is at least this far (in the drawn scale)
// from its end, so that a ragged last stroke does not turn the head.
constexpr float arrowReach = 7.0f;
// π as the line family converts angles with it, in float as the scribble's
// arrow angles have always been worked out.
constexpr float scribblePi = 3.1415f;

const char* userPathOperator(std::uint8_t op)
{
    switch (op) {
    case 1:
        return "moveto";
    case 2:
        return "rmoveto";
    case 3:
        return "lineto";
    default:
        return "rlineto";
    }
}

} // namespace

Rect NSRectFromBBox(float x1, float y1, float x2, float y2)
{
    return Rect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

const GraphicCursor* Scribble::cursor() const
{
    return AppKestrin::pencilCursor();
}

const ClassInfo* Scribble::plainGraphic() const
{
    return &classInfo();
}

// ----- Points ----------------------------------------------------------------------

void Scribble::allocateChunk()
{
    const std::size_t count = std::size_t(length_) + ChunkPoints;
    points_.resize(2 * count, 0.0f);
    userPathOps_.resize(count, RLineToOp);
}

void Scribble::shrinkToLength()
{
    const std::size_t count = std::size_t(length_) + 1;
    points_.resize(2 * count, 0.0f);
    points_.shrink_to_fit();
    userPathOps_.resize(count, RLineToOp);
    userPathOps_.shrink_to_fit();
}

void Scribble::freePoints()
{
    points_ = {};
    userPathOps_ = {};
}

Rect Scribble::bboxRect() const
{
    return NSRectFromBBox(bbox_[0], bbox_[1], bbox_[2], bbox_[3]);
}

std::vector<Point> Scribble::absolutePoints() const
{
    std::vector<Point> result;
    const std::size_t count = std::min(std::size_t(length_) + 1, points_.size() / 2);
    result.reserve(count);
    Point p;
    for (std::size_t i = 0; i < count; ++i) {
        p = i == 0 ? Point(points_[0], points_[1]) : Point(p.x + points_[2 * i], p.y + points_[2 * i + 1]);
        result.push_back(p);
    }
    return result;
}

void Scribble::startRecordingAt(Point p)
{
    length_ = 0;
    allocateChunk();
    userPathOps_[0] = MoveToOp;
    points_[0] = p.x;
    points_[1] = p.y;
    lastPoint_ = p;
    bbox_ = { p.x, p.y, p.x, p.y };
    setBounds(Rect(p, Size(0, 0)));
}

void Scribble::appendSegment(Point p, Point last)
{
    ++length_;
    // Grown whenever full, not only at the 64-point steps, so that a
    // scribble read from an archive (arrays of exactly its length) that is
    // still marked as recording cannot write past them.
    if (std::size_t(length_) + 1 > userPathOps_.size())
        allocateChunk();
    points_[2 * std::size_t(length_)] = p.x - last.x;
    points_[2 * std::size_t(length_) + 1] = p.y - last.y;
    userPathOps_[std::size_t(length_)] = RLineToOp;
    bbox_[0] = std::min(bbox_[0], p.x);
    bbox_[1] = std::min(bbox_[1], p.y);
    bbox_[2] = std::max(bbox_[2], p.x);
    bbox_[3] = std::max(bbox_[3], p.y);
    setBounds(bboxRect());
}

// ----- Geometry -----------------------------------------------------------------------

float Scribble::naturalAspectRatio() const
{
    if (!gFlags_.initialized)
        return 0.0f;
    const float width = bbox_[2] - bbox_[0];
    const float height = bbox_[3] - bbox_[1];
    if (!(height > 0) || !std::isfinite(width / height))
        return 0.0f;
    return width / height;
}

int Scribble::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    if (gFlags_.initialized)
        return Graphic::moveCornerToConstrain(corner, p, constrain);
    if (p.x != lastPoint_.x || p.y != lastPoint_.y) {
        // A recording always has its first chunk; one that somehow has not
        // starts at the last point rather than writing into nothing.
        if (userPathOps_.empty())
            startRecordingAt(lastPoint_);
        appendSegment(p, lastPoint_);
        lastPoint_ = p;
    }
    return corner;
}

bool Scribble::createIn(const Event& event, GraphicView* canvas)
{
    const PageCanvasRole* view = pageCanvas(canvas);
    startRecordingAt(view ? view->grid(view->pagePointOfEvent(event)) : event.location);
    // The graphic's own loop: every point it tracks comes back through
    // moveCornerToConstrain, which records it while the scribble records.
    const bool valid = Graphic::createIn(event, canvas);
    finishRecording();
    return valid;
}

// ----- Drawing ---------------------------------------------------------------------------

namespace {

// How the recorded points are drawn into the bounds: scaled, then moved so
// that the first point lands where it belongs.
struct RecordingMap {
    float sx, sy, tx, ty;
};

RecordingMap mapRecording(const Rect& b, const std::array<float, 4>& bbox, Point first)
{
    // A box without width or height (every point on one vertical or
    // horizontal line) has nothing to stretch on that axis: it keeps scale 1
    // there and sits at the bounds' edge, rather than dividing by zero.
    const float bw = bbox[2] - bbox[0];
    const float bh = bbox[3] - bbox[1];
    const float sx = bw > 0 && std::isfinite(b.size.width / bw) ? b.size.width / bw : 1.0f;
    const float sy = bh > 0 && std::isfinite(b.size.height / bh) ? b.size.height / bh : 1.0f;
    return { sx, sy, ((first.x - bbox[0]) * sx + b.origin.x) - sx * first.x,
        ((first.y - bbox[1]) * sy + b.origin.y) - sy * first.y };
}

} // namespace

Rect Scribble::extendedBounds() const
{
    // The frame's area (knobs included), and everything the drawing
    // touches: a turned outline is turned in the scaled system, about a
    // point of its own, so it can reach well past the turned frame.
    const Rect extended = Graphic::extendedBounds();
    const Rect b = bounds_;
    const std::vector<Point> path = absolutePoints();
    if (!(b.size.width >= 1 && b.size.height >= 1) || length_ == 0 || path.size() < 2)
        return extended;
    const RecordingMap map = mapRecording(b, bbox_, path.front());
    const float sx = map.sx, sy = map.sy, tx = map.tx, ty = map.ty;
    const double angle = double(rotation()) * std::numbers::pi / 180;
    const double cosine = std::cos(angle), sine = std::sin(angle);
    const double cx = tx + b.size.width / 2, cy = ty + b.size.height / 2;
    double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;
    for (const Point& p : path) {
        double qx = p.x, qy = p.y;
        if (angle != 0) {
            const double dx = p.x - cx, dy = p.y - cy;
            qx = cx + dx * cosine - dy * sine;
            qy = cy + dx * sine + dy * cosine;
        }
        const double ox = tx + sx * qx, oy = ty + sy * qy;
        left = std::min(left, ox);
        right = std::max(right, ox);
        bottom = std::min(bottom, oy);
        top = std::max(top, oy);
    }
    // The pen is scaled with the points; at a sharp corner a mitre join
    // reaches out to the mitre limit (10) times half the line width. A
    // width of 0 is one device pixel.
    const float halfWidth = linewidth_ / 2 * (gFlags_.linejoin == 0 ? 10.0f : float(std::numbers::sqrt2));
    const double reach = halfWidth * std::max(std::fabs(sx), std::fabs(sy)) + 1;
    Rect drawn(float(left - reach), float(bottom - reach), float(right - left + 2 * reach), float(top - bottom + 2 * reach));
    // Arrow heads stand unturned at the ends: 10 units long, 6 wide,
    // stroked with mitre joins.
    if (lineArrow() != 0 && !isFilled()) {
        const float head = 11.0f + 5.0f * linewidth_;
        for (const Point& end : { path.front(), path.back() }) {
            const Point at((end.x - bbox_[0]) * sx + b.origin.x, (end.y - bbox_[1]) * sy + b.origin.y);
            drawn = unionRect(drawn, Rect(at.x - head, at.y - head, 2 * head, 2 * head));
        }
    }
    return integralRect(unionRect(extended, drawn));
}

bool Scribble::draw()
{
    const Rect b = bounds_;
    const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    if (!(w >= 1 && h >= 1))
        return false;
    const std::vector<Point> path = absolutePoints();
    if (length_ == 0 || path.size() < 2)
        return true;

    const Point first = path.front();
    const RecordingMap map = mapRecording(b, bbox_, first);
    const float sx = map.sx, sy = map.sy, tx = map.tx, ty = map.ty;

    const bool filled = isFilled();
    const int arrow = lineArrow();
    const bool arrowsSaved = arrow != 0 && !filled && !(sx == 1 && sy == 1 && tx == 0 && ty == 0);
    if (arrowsSaved)
        drawing_detail::writeProgram("gsave");

    // The user path's box is that of the points themselves, widened a
    // little: the interpreter refuses a path that leaves its box, and the
    // stored box may disagree with the points of a damaged file.
    float llx = first.x, lly = first.y, urx = first.x, ury = first.y;
    for (const Point& p : path) {
        llx = std::min(llx, p.x);
        lly = std::min(lly, p.y);
        urx = std::max(urx, p.x);
        ury = std::max(ury, p.y);
    }
    auto sendPath = [&](std::string_view action) {
        PSContext* context = PSContext::current();
        if (!context)
            return;
        PSSequence seq;
        seq.op("{").real(llx - 1).real(lly - 1).real(urx + 1).real(ury + 1).op("setbbox");
        for (std::size_t i = 0; i < path.size(); ++i) {
            const std::uint8_t op = i == 0 ? MoveToOp : userPathOps_[i];
            if (op == MoveToOp || op == 3)
                seq.real(path[i].x).real(path[i].y);
            else
                seq.real(points_[2 * i]).real(points_[2 * i + 1]);
            seq.op(i == 0 ? "moveto" : userPathOperator(op));
        }
        seq.op("}").op(action);
        context->writeSequence(seq);
    };
    auto transform = [&] {
        KNtranslate(tx, ty);
        KNscale(sx, sy);
        const float a = rotation();
        if (a != 0) {
            KNtranslate(tx + w / 2, ty + h / 2);
            KNrotate(a);
            KNtranslate(-tx - w / 2, -ty - h / 2);
        }
    };

    if (filled) {
        const bool framed = isFramed();
        if (framed)
            drawing_detail::writeProgram("gsave");
        transform();
        sendPath(gFlags_.eofill ? "ueofill" : "ufill");
        if (!framed)
            return true;
        drawing_detail::writeProgram("grestore");
        // A filled and framed scribble is outlined in black.
        drawing_detail::writeProgram("0 setgray");
    }
    transform();
    sendPath("ustroke");
    if (filled)
        return true;

    if (arrowsSaved)
        drawing_detail::writeProgram("grestore");
    auto mapped = [&](Point p) { return Point((p.x - bbox_[0]) * sx + x, (p.y - bbox_[1]) * sy + y); };
    auto reaches = [&](Point from, Point to) {
        const float dx = (to.x - from.x) * sx, dy = (to.y - from.y) * sy;
        return std::sqrt(dx * dx + dy * dy) >= arrowReach;
    };
    auto angleFromTo = [&](Point from, Point to) {
        return float(std::atan2((to.y - from.y) * sy, (to.x - from.x) * sx)) * 180.0f / scribblePi;
    };
    const std::size_t last = path.size() - 1;
    if (arrow == 1 || arrow == 3) {
        std::size_t i = 1;
        while (i < last && !reaches(path.front(), path[i]))
            ++i;
        const Point m = mapped(path.front());
        PSArrow(m.x, m.y, angleFromTo(path[i], path.front()));
    }
    if (arrow == 2 || arrow == 3) {
        std::size_t i = last - 1;
        while (i > 0 && !reaches(path[last], path[i]))
            --i;
        const Point m = mapped(path[last]);
        PSArrow(m.x, m.y, angleFromTo(path[i], path[last]));
    }
    return true;
}

// ----- Archive --------------------------------------------------------------------------

void Scribble::encodeWithCoder(Archiver& coder) const
{
    Graphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("iffff", length_, bbox_[0], bbox_[1], bbox_[2], bbox_[3]);
    const std::size_t count = 2 * (std::size_t(length_) + 1);
    for (std::size_t i = 0; i < count; ++i) {
        // A scribble whose arrays were freed (a failed polygon) writes zeros
        // rather than reading past them.
        const float value = i < points_.size() ? points_[i] : 0.0f;
        coder.encodeValuesOfObjCTypes("f", value);
    }
}

void Scribble::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    std::int32_t length = 0;
    coder.decodeValuesOfObjCTypes("iffff", length, bbox_[0], bbox_[1], bbox_[2], bbox_[3]);
    if (length < 0)
        throw ArchiveError(ArchiveErrorKind::BadLength, "scribble with a negative point count", coder.offset());
    // Each coordinate is at least four bytes of the stream.
    const std::size_t values = coder.checkCount(2 * (std::int64_t(length) + 1), 4);
    length_ = length;
    points_.assign(values, 0.0f);
    userPathOps_.assign(values / 2, RLineToOp);
    userPathOps_[0] = MoveToOp;
    for (float& value : points_)
        coder.decodeValuesOfObjCTypes("f", value);

    // Damaged numbers: the box is made finite; points that are not finite,
    // or that reach too far, leave an outline that draws nothing.
    bool damaged = false;
    for (float& edge : bbox_)
        edge = finiteCoordinate(edge, damaged);
    double x = 0, y = 0;
    bool pointsDamaged = false;
    for (std::size_t i = 0; i + 1 < points_.size() && !pointsDamaged; i += 2) {
        x += points_[i];
        y += points_[i + 1];
        pointsDamaged = !(std::fabs(x) <= largestCoordinate && std::fabs(y) <= largestCoordinate);
    }
    if (pointsDamaged) {
        length_ = 0;
        points_.assign(2, 0.0f);
        userPathOps_.assign(1, MoveToOp);
        damaged = true;
    }
    if (damaged)
        reportDamagedGeometry(*this);
}

} // namespace moldra
