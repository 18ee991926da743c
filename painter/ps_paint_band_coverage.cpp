#include "painter/ps_paint_band_coverage.h"

#include "painter/ps_paint_convex_ring.h"
#include "painter/ps_paint_thread_scratch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace moldra::coverage {

namespace {

// How many rectangles a row is crossed by on average, at most, for the sums
// to be cheaper than the sweep.
constexpr double kMostAcrossARow = 8;

// Where `chain` stands at `y`, within it.
double chainXAt(const std::vector<ChainPoint>& points, const Chain& chain, double y)
{
    std::uint32_t i = chain.first;
    while (i + 1 < chain.last && points[i + 1].y <= y)
        ++i;
    return points[i].x + (y - points[i].y) * points[i].slope;
}

} // namespace

bool BandSweep::reset(std::span<const ShownMark> marks, std::span<const QPainterPath* const> clips, QPointF origin,
    int width, int height)
{
    if (clips.size() > 1 || (clips.size() == 1 && !isConvexRing(*clips[0])))
        return false;
    return bandsOf(marks, origin, width, height) && prepareClip(clips, origin, width, height);
}

bool BandSweep::bandsOf(std::span<const ShownMark> marks, QPointF origin, int width, int height)
{
    bands_.clear();
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const ShownMark& mark = marks[k];
        if (mark.outline)
            return false;
        const QRectF r = mark.rectangle.normalized().translated(-origin);
        if (r.isEmpty() || r.right() <= 0 || r.left() >= width || r.bottom() <= 0 || r.top() >= height)
            continue;
        bands_.push_back({ r.left(), r.right(), r.top(), r.bottom(), inkOf(mark.color), k });
    }
    return bandsApart();
}

bool BandSweep::bandsApart()
{
    const auto byTop = [](const Band& a, const Band& b) { return a.top < b.top; };
    const auto overlap = [](const Band& a, const Band& b) {
        return a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right;
    };
    // Steps whose sides were worked out apart overlap by a rounding, and
    // steps laid each from where it begins to the fill's end overlap the
    // ones before: a later rectangle hides what lies under the whole of it
    // (whatever hides a part of it in turn), and that is cut off the
    // earlier one. Each is cut by the later ones as they were, found among
    // the rectangles as they were (cutting only shrinks them). Where a
    // later rectangle hides a part of an earlier one that is not an end of
    // it, they are left to the sweep.
    std::sort(bands_.begin(), bands_.end(), byTop);
    uncut_ = bands_;
    for (std::size_t i = 0; i < uncut_.size(); ++i) {
        for (std::size_t j = i + 1; j < uncut_.size() && uncut_[j].top < uncut_[i].bottom; ++j) {
            const bool jIsLater = bands_[j].order > bands_[i].order;
            Band& earlier = bands_[jIsLater ? i : j];
            const Band& later = uncut_[jIsLater ? j : i];
            if (overlap(earlier, later) && !cutHidden(earlier, later))
                return false;
        }
    }
    std::erase_if(bands_, [](const Band& band) { return band.bottom <= band.top || band.right <= band.left; });
    // Each row the sums visit every rectangle across it, where the sweep
    // visits every side across it at a higher cost each; rectangles side by
    // side across the rows (steps left to right) are left to the sweep.
    double rowsCrossed = 0, top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const Band& band : bands_) {
        rowsCrossed += std::ceil(band.bottom) - std::floor(band.top);
        top = std::min(top, band.top);
        bottom = std::max(bottom, band.bottom);
    }
    if (!bands_.empty() && rowsCrossed > kMostAcrossARow * (std::ceil(bottom) - std::floor(top)))
        return false;
    std::sort(bands_.begin(), bands_.end(), byTop);
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        for (std::size_t j = i + 1; j < bands_.size() && bands_[j].top < bands_[i].bottom; ++j) {
            if (overlap(bands_[i], bands_[j]))
                return false;
        }
    }
    return true;
}

bool BandSweep::cutHidden(Band& earlier, const Band& later)
{
    const auto cut = [](double& low, double& high, double hiddenLow, double hiddenHigh) {
        if (hiddenLow <= low && hiddenHigh >= high)
            high = low;
        else if (hiddenLow <= low)
            low = hiddenHigh;
        else if (hiddenHigh >= high)
            high = hiddenLow;
        else
            return false;
        return true;
    };
    if (later.left <= earlier.left && later.right >= earlier.right)
        return cut(earlier.top, earlier.bottom, later.top, later.bottom);
    if (later.top <= earlier.top && later.bottom >= earlier.bottom)
        return cut(earlier.left, earlier.right, later.left, later.right);
    return false;
}

bool BandSweep::prepareClip(std::span<const QPainterPath* const> clips, QPointF origin, int width, int height)
{
    // With no clip, the rows' own reach and a pixel past it stands for one.
    const QRectF everywhere(origin - QPointF(1, 1), QSizeF(width + 2, height + 2));
    const auto clipOf = [&](std::size_t) {
        return clips.empty() ? std::pair { static_cast<const QPainterPath*>(nullptr), everywhere }
                             : std::pair { clips[0], QRectF() };
    };
    points_.clear();
    chains_.clear();
    if (!chainsOf(1, clipOf, origin, double(width), points_, chains_, ring_, folded_) || chains_.size() != 2)
        return false;
    const Chain &a = chains_[0], &b = chains_[1];
    const double middle = 0.5 * (std::max(a.top, b.top) + std::min(a.bottom, b.bottom));
    const Chain& left = chainXAt(points_, a, middle) <= chainXAt(points_, b, middle) ? a : b;
    orientation_ = left.direction;
    width_ = width;
    cells_.reset(width);
    across_.clear();
    next_ = 0;
    firstRow_ = endRow_ = 0;
    if (!bands_.empty()) {
        // The rows both the clip and a rectangle reach.
        double lowest = bands_.front().bottom;
        for (const Band& band : bands_)
            lowest = std::max(lowest, band.bottom);
        const double top = std::max(std::min(a.top, b.top), bands_.front().top);
        const double bottom = std::min(std::max(a.bottom, b.bottom), lowest);
        firstRow_ = std::clamp(int(std::floor(top)), 0, height);
        endRow_ = std::clamp(int(std::ceil(bottom)), firstRow_, height);
    }
    return true;
}

void BandSweep::addRow(int y)
{
    const double top = y, bottom = y + 1.0;
    std::erase_if(across_, [&](const Band* band) { return band->bottom <= top; });
    for (; next_ < bands_.size() && bands_[next_].top < bottom; ++next_) {
        if (bands_[next_].bottom > top)
            across_.push_back(&bands_[next_]);
    }
    for (Chain& chain : chains_) {
        while (chain.first + 1 < chain.last && points_[chain.first + 1].y <= top)
            ++chain.first;
    }
    double piecesFrom = -1, piecesTo = -1;
    for (const Band* band : across_) {
        const double ya = std::max(band->top, top), yb = std::min(band->bottom, bottom);
        const double low = std::max(band->left, 0.0), high = std::min(band->right, double(width_));
        if (yb <= ya || high <= low)
            continue;
        if (ya != piecesFrom || yb != piecesTo) {
            piecesFrom = ya;
            piecesTo = yb;
            cutPieces(ya, yb);
        }
        // Past both chains on one side, the rectangle is outside the clip
        // all across the strip: what they add there cancels.
        const double clipLeft = std::min(pieces_[0].left, pieces_[1].left);
        const double clipRight = std::max(pieces_[0].right, pieces_[1].right);
        if (clipRight <= low || clipLeft >= high)
            continue;
        for (const ChainPieces& chain : pieces_) {
            // A chain wholly past a side adds all it adds there, at once.
            if (chain.right <= low) {
                cells_.addHeldTo(low, low, band->ink * chain.height, low, high);
                continue;
            }
            if (chain.left >= high) {
                cells_.addHeldTo(high, high, band->ink * chain.height, low, high);
                continue;
            }
            for (std::size_t k = chain.first; k < chain.end; ++k) {
                const Piece& piece = piecesOfRow_[k];
                cells_.addHeldTo(piece.x0, piece.x1, band->ink * piece.height, low, high);
            }
        }
    }
}

void BandSweep::cutPieces(double ya, double yb)
{
    piecesOfRow_.clear();
    for (std::size_t c = 0; c < chains_.size(); ++c) {
        const Chain& chain = chains_[c];
        const double sign = orientation_ * chain.direction;
        ChainPieces& pieces = pieces_[c];
        pieces = { piecesOfRow_.size(), piecesOfRow_.size(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), 0 };
        forEachPieceWithin(points_, chain.first, chain.last, ya, yb, [&](double x0, double x1, double height) {
            piecesOfRow_.push_back({ x0, x1, sign * height });
            pieces.left = std::min({ pieces.left, x0, x1 });
            pieces.right = std::max({ pieces.right, x0, x1 });
            pieces.height += sign * height;
        });
        pieces.end = piecesOfRow_.size();
    }
}

void BandSweep::releaseIfLarge()
{
    moldra::releaseIfLarge(bands_);
    moldra::releaseIfLarge(uncut_);
    moldra::releaseIfLarge(across_);
    moldra::releaseIfLarge(points_);
    moldra::releaseIfLarge(chains_);
    moldra::releaseIfLarge(ring_);
    moldra::releaseIfLarge(folded_);
    cells_.releaseIfLarge();
}

} // namespace moldra::coverage
