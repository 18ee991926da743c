/*
 * Draws a freehand stroke whose width changes from point to point, and turns the finished stroke
 * into a filled outline. weights_ runs parallel to the points: entry i is the width of the segment
 * ending at point i. During the drag the widths come from a wave shared by all strokes; later
 * edits of the points carry the widths along. With fewer than length_ + 1 widths nothing is drawn,
 * so code that changes the points must resize weights_ too. effect_ is the margin added round the
 * bounds, and it has to cover half the widest width.
 */
#include "effects/paint_brush.h"
#include "effects/meta_graphic_support.h"

#include "graphics/finite_geometry.h"
#include "graphics/ps_wraps.h"

#include "framework/defaults_helpers.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace moldra {

MOLDRA_DEFINE_CLASS(PaintBrush, MScribble, 420)

using namespace effects_detail;

namespace {

// One "V" record holding a float.
constexpr std::size_t kFloatRecordBytes = 3 + 4;

// A width as a stroke can draw it: not below 0, not beyond the lengths an
// effect graphic keeps. Answers 0 for no finite number.
float drawableWidth(float w)
{
    // Must come before the clamp, which would pass NaN through. Infinity also becomes 0 here, not
    // the largest length.
    if (!std::isfinite(w))
        return 0;
    return std::clamp(w, 0.0f, kLargestEffectLength);
}

int marginFor(float widest)
{
    // Half the width lies on each side of the path, and one unit is added before rounding up:
    // width 5 gives 3.5, so 4.
    return int(std::ceil(drawableWidth(widest) / 2 + 1));
}

} // namespace

// ----- The width wave ----------------------------------------------------------------------

PaintBrush::Wave PaintBrush::Wave::fromDefaults()
{
    Wave w;
    const auto number = [](const char* key, float fallback) {
        const float v = KNGetDefaultFloatValue(QString::fromLatin1(key));
        // The fallback replaces only values that are not finite; zero and negative settings are
        // kept as they are.
        return std::isfinite(v) ? v : fallback;
    };
    w.change = number("BrushDelta", 1);
    w.cycle = KNGetDefaultBoolValue(QStringLiteral("BrushCycles"));
    w.top = number("BrushMaxWidth", 50);
    w.bottom = number("BrushMinWidth", 1);
    w.goingUp = KNGetDefaultBoolValue(QStringLiteral("BrushStartsSmall"));
    w.width = w.goingUp ? w.bottom : w.top;
    w.highest = w.width;
    return w;
}

// Steps the width and answers the new one, so the starting width itself is not handed out. The
// limit is tested before the step, which lets the width pass it by up to one change. With bottom
// 1, top 3, change 1 and a start at 1 going up, the cycling wave gives 2, 3, 4, 4, 3, 2, 1, 0, 0,
// 1: a turn repeats a width. Without cycling it gives 2, 3, 4, 1, 2.
float PaintBrush::Wave::next()
{
    if (goingUp) {
        if (width <= top)
            width += change;
        else if (cycle)
            goingUp = false;
        else
            width = bottom;
    } else {
        if (width >= bottom)
            width -= change;
        else if (cycle)
            goingUp = true;
        else
            width = top;
    }
    highest = std::max(highest, width);
    return width;
}

PaintBrush::Wave& PaintBrush::wave()
{
    // One wave serves all brush strokes, so its state carries over until resetPressure restarts it
    // from the defaults.
    static Wave shared;
    return shared;
}

void PaintBrush::resetPressure()
{
    wave() = Wave::fromDefaults();
}

float PaintBrush::pressureForEvent(const Event*)
{
    // The event is not consulted. Each call advances the wave, so it has to be made once for each
    // kept point, or the widths skip a step.
    return wave().next();
}

// ----- Class facts -------------------------------------------------------------------------

Graphic* PaintBrush::init()
{
    Graphic* made = MScribble::init();
    gFlags_.linecap = 1;
    gFlags_.linejoin = 1;
    // A provisional margin of the full default width, used until the stroke's own widths are
    // known. During the drag it can only grow; finishRecording replaces it.
    effect_ = int(std::ceil(drawableWidth(KNGetDefaultFloatValue(QStringLiteral("BrushMaxWidth")))));
    pressureExponent_ = 2;
    pressureCoefficient_ = 12;
    return made;
}

const ClassInfo* PaintBrush::plainGraphic() const
{
    return &PaintBrush::staticClassInfo();
}

QString PaintBrush::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Paint Brush"), QString());
}

// ----- Creation ----------------------------------------------------------------------------

void PaintBrush::allocateChunk()
{
    MScribble::allocateChunk();
    // Only reserves room: the size of weights_ stays the number of widths recorded, which the
    // drawing checks rely on.
    weights_.reserve(std::size_t(length_) + ChunkPoints);
}

void PaintBrush::startRecording(const Event& event)
{
    gFlags_.linecap = 1;
    gFlags_.linejoin = 1;
    resetPressure();
    static std::uint64_t paintings = 0;
    // Counting starts at 1, which leaves 0 free to mean that no stroke is growing.
    paintingSerial_ = ++paintings;
    weights_.clear();
    // Point 0 ends no segment, so this width is not drawn, but it keeps entry i of weights_ in
    // line with point i.
    weights_.push_back(drawableWidth(pressureForEvent(&event)));
    holdMarginToWidths();
}

void PaintBrush::keepRecordedPoint()
{
    if (length_ % ChunkPoints == 0)
        allocateChunk();
    const float w = drawableWidth(pressureForEvent(nullptr));
    weights_.push_back(w);
    // The stroke drawn so far must fit what the drag shows.
    effect_ = std::max(effect_, marginFor(w));
}

void PaintBrush::finishRecording()
{
    paintingSerial_ = 0;
    // Assigned, not raised, so the provisional margin can shrink here. If the wave's highest width
    // was 51, the margin becomes ceil(25.5 + 1) = 27, whatever init set.
    effect_ = marginFor(wave().highest);
    holdMarginToWidths();
    weights_.shrink_to_fit();
}

// ----- Drawing -----------------------------------------------------------------------------

void PaintBrush::drawPath()
{
    drawSegmentsFrom(1);
}

void PaintBrush::drawSegmentsFrom(int first)
{
    // first is the index of the segment's end point, so it starts at 1. The check on weights_
    // keeps the loop from reading a width that was not recorded.
    if (length_ == 0 || first < 1 || first > length_ || points_.size() < std::size_t(2 * (length_ + 1))
        || weights_.size() < std::size_t(length_ + 1))
        return;
    PSSequence s;
    s.real(points_[std::size_t(2 * (first - 1))]).real(points_[std::size_t(2 * (first - 1) + 1)]).op("m");
    for (int i = first; i <= length_; ++i) {
        const float x = points_[std::size_t(2 * i)], y = points_[std::size_t(2 * i + 1)];
        // A path stroked as a whole would have a single width, so each segment gets its own width
        // and stroke. The closing "m" starts the next segment at the point just reached.
        s.real(weights_[std::size_t(i)]).op("L").real(x).real(y).op("l s").real(x).real(y).op("m");
    }
    write(s);
}

void PaintBrush::drawPathAndStroke()
{
    // drawPath has already stroked each segment, so no common stroke follows.
    drawPath();
}

void PaintBrush::drawWhileCreating()
{
    drawCreatingFrom(1);
}

void PaintBrush::drawCreatingFrom(int first)
{
    write(PSSequence().op("gsave"));
    setColor(outColor_);
    KNtranslate(translate2_.x, translate2_.y);
    drawSegmentsFrom(first);
    write(PSSequence().op("grestore"));
}

std::uint64_t PaintBrush::growingFrameSerial() const
{
    // Answers 0 as soon as the stroke is made, even if the serial were still set.
    return gFlags_.initialized ? 0 : paintingSerial_;
}

void PaintBrush::drawGrowingFrameFrom(int first)
{
    // As draw(rect) draws the quick frame: in the stroke's graphics state.
    setGraphicsState();
    // first is the last point already drawn. With first 4 the drawing resumes with segment 5,
    // which starts at point 4; with first equal to length_ nothing is added.
    drawCreatingFrom(first + 1);
    write(PSSequence().op("grestore"));
}

Rect PaintBrush::pictureExtent() const
{
    // The negative inset below grows the rectangle by m on each side; a negative effect_ counts as
    // 0, since it would shrink it instead.
    const float m = float(std::max(effect_, 0));
    return integralRect(insetRect(MScribble::pictureExtent(), -m, -m));
}

Rect PaintBrush::extendedBounds() const
{
    const float m = float(std::max(effect_, 0));
    return integralRect(insetRect(MScribble::extendedBounds(), -m, -m));
}

void PaintBrush::addPointToRectAtCorner(Point p, Rect* rect, int) const
{
    if (!rect)
        return;
    const float m = float(std::max(effect_, 0));
    if (p.x < rect->minX()) {
        // The width is worked out from the old left edge, so it must change before the origin
        // does. For a rectangle from x 10 to 20, margin 3 and p.x 5, the width becomes 10 + 10 - 2
        // = 18 and the origin 2, leaving the right edge at 20.
        rect->size.width += rect->minX() - (p.x - m);
        rect->origin.x = p.x - m;
    } else if (p.x > rect->maxX()) {
        rect->size.width = p.x + m - rect->minX();
    }
    if (p.y < rect->minY()) {
        rect->size.height += rect->minY() - (p.y - m);
        rect->origin.y = p.y - m;
    } else if (p.y > rect->maxY()) {
        rect->size.height = p.y + m - rect->minY();
    }
}

// ----- The outline -------------------------------------------------------------------------

std::shared_ptr<Graphic> PaintBrush::finishedReplacement() const
{
    return smoothAndReplace();
}

std::shared_ptr<MScribble> PaintBrush::smoothAndReplace() const
{
    // A single point has no outline: the stroke stays.
    if (length_ < 1 || KNGetDefaultBoolValue(QStringLiteral("BrushIsBlobby")))
        return nullptr;
    auto outline = std::make_shared<MScribble>();
    outline->init();
    transformIntoScribble(*outline);
    return outline;
}

PaintBrush* PaintBrush::transformIntoScribble(MScribble& scribble) const
{
    scribble.setTranslation(translate2_);
    scribble.becomeLike(this);
    // The start point, then every later point one side out and the other
    // back, the last point included so the shape reaches where the stroke
    // ended.
    const int n = std::max(length_, 0);
    // With n 3 there are 7 points: the start at 0, one side at 1 to 3, and the other side at 4 to
    // 6 in reverse order, so point 3's second side is at 7 - 3 = 4 and point 1's at 6.
    const int count = 2 * n + 1;
    std::vector<float> points(std::size_t(2 * count), 0.0f);
    std::vector<std::uint8_t> ops(std::size_t(count), LineToOp);
    ops[0] = MoveToOp;
    const bool complete = points_.size() >= std::size_t(2 * (length_ + 1)) && weights_.size() >= std::size_t(length_ + 1);
    if (!points_.empty()) {
        points[0] = points_[0];
        points[1] = points_[1];
    }
    for (int i = 1; complete && i <= n; ++i) {
        const Point p = pointAt(2 * i), before = pointAt(2 * (i - 1));
        const float h = weights_[std::size_t(i)] / 2;
        const double dx = double(p.x) - before.x, dy = double(p.y) - before.y;
        double a = dx == 0 ? std::numbers::pi / 2 : std::atan2(dy, dx);
        // A quarter turn from the segment's direction gives one side, and half a turn back from
        // there the other. For a segment from (0, 0) to (10, 0) of width 4, the sides at its end
        // are (10, 2) and (10, -2).
        a += std::numbers::pi / 2;
        const std::size_t left = std::size_t(2 * i), right = std::size_t(2 * (count - i));
        points[left] = float(p.x + h * std::cos(a));
        points[left + 1] = float(p.y + h * std::sin(a));
        points[right] = float(p.x + h * std::cos(a - std::numbers::pi));
        points[right + 1] = float(p.y + h * std::sin(a - std::numbers::pi));
    }
    scribble.setLengthPointsOps(count - 1, points.data(), ops.data());
    // The shape already has the stroke's full width; an outline drawn round it would widen it.
    scribble.changeUseOutline(false);
    // The stroke showed in its outline colour; its outline shows in it too
    // unless the stroke was filled already.
    if (!scribble.useFill()) {
        scribble.changeUseFill(true);
        scribble.changeFillStartColor(outColor_);
        scribble.changeFillEndColor(outColor_);
    }
    scribble.updateAllRects();
    return const_cast<PaintBrush*>(this);
}

// ----- Scaling -----------------------------------------------------------------------------

void PaintBrush::scaleWeights(float factor)
{
    if (!std::isfinite(factor))
        return;
    // A negative factor mirrors the stroke but must not make its widths negative.
    const float f = std::fabs(factor);
    for (float& w : weights_)
        w = drawableWidth(w * f);
    const float m = std::ceil(f * float(std::max(effect_, 0)));
    // Capped while still a float, so the conversion to int cannot overflow.
    effect_ = int(std::min(m, kLargestEffectLength));
    // Scaling also shrinks the extra unit in the margin. Width 50 with margin 26 at factor 0.5
    // gives width 25 and margin 13, but 25 needs 14, so the margin is raised.
    holdMarginToWidths();
}

void PaintBrush::changeXscaleAndYscale(Point scales)
{
    if (!std::isfinite(scales.x) || !std::isfinite(scales.y) || scales.x == 0 || scales.y == 0)
        return;
    const float sx = scales.x, sy = scales.y;
    // The old scales have to be read before the base call below puts the new ones in place.
    const float oldX = drawing_detail::usableScale(xscale_), oldY = drawing_detail::usableScale(yscale_);
    float factor;
    // One factor serves all widths. If either new scale exceeds 1 the larger one decides,
    // otherwise the smaller: from (1, 1), scales (2, 1.5) give 2 and (0.5, 0.8) give 0.5.
    if (sx > 1 || sy > 1)
        factor = sx > sy ? sx / oldX : sy / oldY;
    else
        factor = sx < sy ? sx / oldX : sy / oldY;
    MScribble::changeXscaleAndYscale(scales);
    scaleWeights(factor);
}

void PaintBrush::setEffect(int margin)
{
    if (margin < 0 || float(margin) > kLargestEffectLength)
        return;
    effect_ = margin;
    // A margin too small for the widths is accepted but raised at once to what they need.
    holdMarginToWidths();
    raiseResize();
}

// ----- Point editing -----------------------------------------------------------------------

void PaintBrush::sizeWeightsToPoints()
{
    const std::size_t count = std::size_t(std::max(length_, 0)) + 1;
    const float last = weights_.empty() ? 0.0f : weights_.back();
    // Surplus widths fall off the end; missing ones repeat the last width, or are 0 when there was
    // none.
    weights_.resize(count, last);
}

void PaintBrush::holdMarginToWidths()
{
    float widest = 0;
    for (float w : weights_)
        widest = std::max(widest, w);
    // Only raises the margin, so one set larger by hand or read from an archive survives.
    effect_ = std::max(effect_, marginFor(widest));
}

void PaintBrush::addPoint()
{
    const int before = length_;
    // Found before the base call, which moves activePoint_ to the new point.
    const int k = activePoint_ == 0 ? length_ : cornerForPoint(activePoint_);
    sizeWeightsToPoints();
    // The points set anew bring the widths to their count: the new width
    // goes into the ones before.
    std::vector<float> widths = weights_;
    MScribble::addPoint();
    // The base may refuse to add a point; the widths then stay as they are.
    if (length_ != before + 1)
        return;
    if (k >= before) {
        // The trend of the last two widths, which may run below 0 or past
        // the margin.
        const std::size_t m = std::size_t(length_);
        // Widths 4 and 6 continue with 8, while 6 and 2 would give -2, which drawableWidth turns
        // into 0.
        const float w = m >= 2 ? 2 * widths[m - 1] - widths[m - 2] : widths[0];
        widths.push_back(drawableWidth(w));
    } else {
        const std::size_t at = std::size_t(k) + 1;
        // Widths 2, 4, 8 with k 1 become 2, 4, 6, 8: the first half of the split segment gets the
        // mean and the second half keeps its width.
        const float mean = (widths[at - 1] + widths[at]) / 2;
        widths.insert(widths.begin() + std::ptrdiff_t(at), drawableWidth(mean));
    }
    weights_ = std::move(widths);
    holdMarginToWidths();
    updateAllRects();
}

void PaintBrush::deletePoint()
{
    const int before = length_;
    const int k = activePoint_ == 0 ? length_ : cornerForPoint(activePoint_);
    sizeWeightsToPoints();
    std::vector<float> widths = weights_;
    MScribble::deletePoint();
    if (length_ != before - 1)
        return;
    // The deleted point's width goes with it. The segment that followed now starts at the point
    // before and keeps its own width; the margin is not reduced.
    widths.erase(widths.begin() + std::ptrdiff_t(std::min(k, before)));
    weights_ = std::move(widths);
}

void PaintBrush::reversePath()
{
    sizeWeightsToPoints();
    // A copy, because the loop below overwrites weights_ while it still needs the old order.
    const std::vector<float> old = weights_;
    MScribble::reversePath();
    // Segment j of the reversed path is segment n + 1 - j of this one.
    const std::size_t n = std::size_t(length_);
    for (std::size_t j = 1; j <= n && old.size() == n + 1; ++j)
        weights_[j] = old[n + 1 - j];
}

void PaintBrush::setLengthPointsOps(int n, const float* points, const std::uint8_t* ops)
{
    MScribble::setLengthPointsOps(n, points, ops);
    // Runs after the base call, so that length_ is the new one.
    sizeWeightsToPoints();
}

void PaintBrush::setPointValues(const std::vector<float>& values)
{
    weights_ = values;
    for (float& w : weights_)
        w = drawableWidth(w);
    sizeWeightsToPoints();
    holdMarginToWidths();
    updateAllRects();
    raiseResize();
}

void PaintBrush::setWeights(const float* weights)
{
    if (!weights)
        return;
    // The caller must supply length_ + 1 floats; the pointer carries no count to check against.
    weights_.assign(weights, weights + std::size_t(std::max(length_, 0)) + 1);
    for (float& w : weights_)
        w = drawableWidth(w);
    holdMarginToWidths();
    updateAllRects();
}

void PaintBrush::afterSetLengthG1G2Length1(MPoly* first, MPoly* second, int length1) const
{
    auto* a = dynamic_cast<PaintBrush*>(first);
    auto* b = dynamic_cast<PaintBrush*>(second);
    if (!a || !b || length1 < 0 || weights_.size() < std::size_t(length_ + 1))
        return;
    // Makes sure that both setWeights calls read within weights_. With length_ 5, length1 2 and a
    // second part of length 3, the first takes widths 0 to 2 and the second 2 to 5, sharing the
    // width at the split.
    if (a->length() > length1 || std::size_t(length1 + b->length()) > std::size_t(length_))
        return;
    a->effect_ = effect_;
    b->effect_ = effect_;
    a->setWeights(weights_.data());
    b->setWeights(weights_.data() + length1);
}

// ----- Archive -----------------------------------------------------------------------------

void PaintBrush::encodeWithCoder(Archiver& coder) const
{
    MScribble::encodeWithCoder(coder);
    for (std::size_t i = 0; i <= std::size_t(length_); ++i) {
        // Writes length_ + 1 floats even if widths are missing, because the reader takes that
        // many.
        const float w = i < weights_.size() ? weights_[i] : 0.0f;
        coder.encodeValuesOfObjCTypes("f", w);
    }
}

void PaintBrush::initWithCoder(Unarchiver& coder)
{
    MScribble::initWithCoder(coder);
    // length_ comes from the base part of the archive, so that must be read first.
    const std::size_t count = coder.checkCount(std::int64_t(length_) + 1, kFloatRecordBytes);
    std::vector<float> widths(count, 0.0f);
    bool clamped = false;
    for (float& w : widths) {
        coder.decodeValuesOfObjCTypes("f", w);
        if (!std::isfinite(w))
            throw ArchiveError(ArchiveErrorKind::Malformed, "brush stroke: a width that is no finite number",
                coder.offset());
        // Too large a width is reduced and reported at the end, whereas one that is not finite
        // stops the reading before weights_ is replaced.
        if (w > kLargestEffectLength)
            clamped = true;
        // A negative width draws as none.
        w = drawableWidth(w);
    }
    weights_ = std::move(widths);
    // The margin the file holds, never beyond what an effect reaches nor
    // short of the widest width.
    if (effect_ < 0 || float(effect_) > kLargestEffectLength) {
        clamped = true;
        // Zero is only a starting value: holdMarginToWidths raises it to what the widths just read
        // need.
        effect_ = 0;
    }
    holdMarginToWidths();
    if (clamped)
        reportDamagedGeometry(*this);
    updateAllRects();
}

} // namespace moldra
