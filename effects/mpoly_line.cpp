// MPolyLine: creation click by click, drawing, arrow heads, adding and
// deleting points, traced contours and the archive.

#include "effects/mpoly_line.h"
#include "effects/meta_graphic_support.h"

#include "graphics/drawing_support.h"
#include "graphics/page_canvas_role.h"
#include "graphics/ps_wraps.h"
#include "graphics/tracking_support.h"

#include "platform/archiver.h"
#include "platform/event_pump.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <QPainterPath>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(MPolyLine, MPoly, 420)

using namespace effects_detail;

const ClassInfo* MPolyLine::plainGraphic() const
{
    return &MScribble::staticClassInfo();
}

QString MPolyLine::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Poly Line"), QString());
}

// ----- Creation --------------------------------------------------------------------------

void MPolyLine::loadNextPoint(Point p)
{
    // Room for the point one past the last committed one, whatever the
    // length: the arrays never grow behind a write.
    ensureCapacity(length_ + 2);
    // length_ is the index of the last committed point, not a count, so the pending point lies one
    // past it, at float index 2 * (length_ + 1). With length_ 3 the committed points fill floats 0
    // to 7 and this one goes to 8 and 9.
    const int i = 2 * (length_ + 1);
    setPointAt(i, convertPointFromView(p));
    updateBbox(i);
}

bool MPolyLine::createIn(const Event& event, GraphicView* canvas)
{
    if (handledByGraphic(4))
        return Graphic::createIn(event, canvas);
    if (handledByMetaGraphic(4))
        return MetaGraphic::createIn(event, canvas);
    // Each point is placed where the button goes up; the band runs from
    // the last committed point to the mouse.
    struct LineSteps final : PathPlacingSteps {
        MPolyLine& path;
        explicit LineSteps(MPolyLine& line) : path(line) { }

        void placeOrigin() override { path.setPointAt(0, Point(0, 0)); }
        void pressed(Point p) override { path.loadNextPoint(p); }
        // length_ stays as it is during the drag, so each position overwrites the same pending
        // slot and the band still starts at the last committed point.
        void follow(Point p) override
        {
            path.loadNextPoint(p);
            show(path.convertPointToView(path.pointAt(2 * path.length_)), p);
        }
        Point released(Point p) override
        {
            path.loadNextPoint(p);
            return p;
        }
        void committed(Point p) override
        {
            // Read before length_ rises: afterwards index 2 * length_ names the point just placed,
            // and the band would shrink to nothing.
            const Point from = path.convertPointToView(path.pointAt(2 * path.length_));
            ++path.length_;
            path.ensureCapacity(path.length_ + 2);
            path.ops_[std::size_t(path.length_)] = LineToOp;
            show(from, p);
        }
        void show(Point from, Point to)
        {
            QPainterPath band;
            band.moveTo(from.x, from.y);
            band.lineTo(to.x, to.y);
            path.showPlacingStep(*this, to, band);
        }
    };
    LineSteps steps(*this);
    return createPointByPoint(event, canvas, steps);
}

// ----- Drawing -------------------------------------------------------------------------------

void MPolyLine::drawPath()
{
    if (length_ == 0 || points_.size() < std::size_t(2 * (length_ + 1)))
        return;
    PSSequence s;
    s.real(points_[0]).real(points_[1]).op("m");
    for (int i = 1; i <= length_; ++i)
        s.real(points_[std::size_t(2 * i)]).real(points_[std::size_t(2 * i + 1)]).op("l");
    if (g2Flags_.closepath)
        s.op("C");
    write(s);
}

float MPolyLine::arrowAngle(int which) const
{
    if (length_ < 1)
        return 0;
    const Point a = which == 0 ? pointAt(0) : pointAt(2 * length_);
    const Point b = which == 0 ? pointAt(2) : pointAt(2 * (length_ - 1));
    // Taking dx before dy measures the angle from the y axis; subtracting it from 90 turns it into
    // one counted from the x axis. From b (0, 0) to a (10, 0) it is 90 - 90 = 0, to a (0, 10) it
    // is 90 - 0 = 90, and to a (-10, 0) it is 90 + 90 = 180.
    return 90 - std::atan2(a.x - b.x, a.y - b.y) * 180 / effects_detail::pathPi;
}

void MPolyLine::drawArrow()
{
    if (length_ < 1)
        return;
    const int arrow = int(gFlags_.arrow);
    // 1 draws the head at the start only, 2 the one at the end only, and other values draw both,
    // so 0 does not suppress them here.
    if (arrow != 2) {
        const Point p = pointAt(0);
        PSArrow(p.x, p.y, arrowAngle(0));
    }
    if (arrow != 1) {
        const Point p = pointAt(2 * length_);
        PSArrow(p.x, p.y, arrowAngle(1));
    }
}

void MPolyLine::drawHandles()
{
    if (handledByGraphic(5)) {
        Graphic::drawHandles();
        return;
    }
    if (handledByMetaGraphic(5)) {
        MetaGraphic::drawHandles();
        return;
    }
    MPoly::drawHandles();
}

// ----- Adding and deleting points ----------------------------------------------------------

void MPolyLine::addPoint()
{
    if (!canAddPoint() || length_ < 0 || points_.size() < std::size_t(2 * (length_ + 1)))
        return;
    rewritePoints([this] {
        const int oldLast = length_;
        // k is a point index, whereas activePoint_ holds a knob, with 0 for none; cornerForPoint
        // and knobForPoint convert between the two.
        const int k = activePoint_ == 0 ? oldLast : cornerForPoint(activePoint_);
        ++length_;
        points_.resize(std::size_t(2 * (length_ + 1)), 0.0f);
        ops_.resize(std::size_t(length_ + 1), LineToOp);
        // resize fills only the slots it appends. Where ops_ already had room, this slot still
        // holds an old operator and must be set.
        ops_[std::size_t(length_)] = LineToOp;
        if (k >= oldLast) {
            const Point a = pointAt(2 * oldLast), b = pointAt(0);
            // Between a last point (10, 5) and a first point (0, 0) the new one is (5, 2), as
            // floor takes 2.5 to 2; negative halves go down too, -2.5 to -3.
            setPointAt(2 * length_, Point(std::floor((a.x + b.x) / 2), std::floor((a.y + b.y) / 2)));
            activePoint_ = knobForPoint(length_);
        } else {
            const Point a = pointAt(2 * k), b = pointAt(2 * (k + 1));
            // Runs from the end down, so each point is copied on before its slot is overwritten.
            // With k 0 and oldLast 2, point 2 moves to 3, then 1 to 2, which frees slot 1.
            for (int i = length_; i > k + 1; --i)
                setPointAt(2 * i, pointAt(2 * (i - 1)));
            setPointAt(2 * (k + 1), Point(std::floor((a.x + b.x) / 2), std::floor((a.y + b.y) / 2)));
            activePoint_ = knobForPoint(k + 1);
        }
    });
}

void MPolyLine::deletePoint()
{
    if (length_ <= 1 || points_.size() < std::size_t(2 * (length_ + 1)))
        return;
    rewritePoints([this] {
        const int k = activePoint_ == 0 ? length_ : cornerForPoint(activePoint_);
        if (k >= length_) {
            --length_;
            activePoint_ = knobForPoint(length_);
        } else {
            // Later points close the gap from the front. activePoint_ is not changed here, so the
            // same knob then names the point that followed the deleted one.
            for (int i = k; i < length_; ++i)
                setPointAt(2 * i, pointAt(2 * (i + 1)));
            --length_;
        }
        ops_[std::size_t(length_)] = LineToOp;
        ops_[0] = MoveToOp;
    });
}

MPolyLine* MPolyLine::initPointsList(const std::vector<PointOp>& records)
{
    if (records.empty())
        return this;
    length_ = int(records.size()) - 1;
    points_.assign(2 * records.size(), 0.0f);
    ops_.assign(records.size(), LineToOp);
    // Set before the loop, because the points converted there are stored relative to this origin.
    translate2_ = records.front().points[0];
    gFlags_.initialized = 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ops_[i] = records[i].operation;
        setPointAt(int(2 * i), convertPointFromView(records[i].points[0]));
    }
    ops_[0] = MoveToOp;
    updateAllRects();
    return this;
}

// ----- Archive -------------------------------------------------------------------------------

void MPolyLine::encodeWithCoder(Archiver& coder) const
{
    MPoly::encodeWithCoder(coder);
    encodePoints(coder);
}

void MPolyLine::initWithCoder(Unarchiver& coder)
{
    const std::optional<int> own = coder.versionForClassName("MPolyLine");
    MPoly::initWithCoder(coder);
    decodePoints(coder);
    // An archive without a version for this class counts as current, so its points are left
    // unscaled.
    const int version = own.value_or(420);
    if (version == 2 || version == 3) {
        // The points did not yet carry the scale.
        transformAllPoints(drawing_detail::usableScale(xscale_), drawing_detail::usableScale(yscale_), 0, Point(0, 0));
    }
    updateAllRects();
}

} // namespace moldra
