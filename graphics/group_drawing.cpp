// Group: drawing the components through the group's transform, the frame
// shown while a resize loop runs, the locked minimum, the knobs, and the
// page area the drawing covers.

#include "graphics/group.h"
#include "graphics/drawing_support.h"

#include "graphics/ps_wraps.h"

#include <cmath>
#include <algorithm>

namespace moldra {

using namespace drawing_detail;

// Draws the group by putting the components' own coordinates through the lazy scale and then the
// frame's turn and mirroring. The drawing entry with a rectangle culls, opens the graphics state
// and calls the plain draw, which picks the quick frame, the locked drawing or the full one. doCTM
// and invertTransforms bracket drawCore with a gsave and grestore that must stay paired.
// pageRectOfLocal repeats doCTM's transform in arithmetic, so the extents used for culling and for
// the kept picture match what is drawn; change both together.
void Group::frameMatrix(float* matrix, Point origin) const
{
    const float cx = bounds_.size.width / 2;
    const float cy = bounds_.size.height / 2;
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(matrix, 1, 1, rotation_, origin.x,
        origin.y, 0, 1, &cx, &cy, false, g2Flags_.flipH, g2Flags_.flipV);
}

bool Group::drawsComponentsOnlyMoved() const
{
    float m[6];
    frameMatrix(m, Point(0, 0));
    return isIdentityMatrix(m) && scaleNow() == Point(1, 1);
}

bool Group::drawsComponentsOnlyTurned() const
{
    float m[6];
    frameMatrix(m, Point(0, 0));
    // A pure turn has equal diagonal terms, opposite off-diagonal ones and columns of length 1. A
    // half turn (m[0] = m[3] = -1) passes, while a mirroring on one axis (m[0] = -1, m[3] = 1)
    // fails the first test.
    const bool rotation = std::fabs(m[0] - m[3]) < 1e-6f && std::fabs(m[1] + m[2]) < 1e-6f
        && std::fabs(m[0] * m[0] + m[1] * m[1] - 1) < 1e-5f;
    return rotation && scaleNow() == Point(1, 1);
}

bool Group::drawsComponentsOnlyMirrored() const
{
    float m[6];
    frameMatrix(m, Point(0, 0));
    // Only the signs of the diagonal are free here, so the identity and a half turn pass as well
    // as real mirrorings.
    const bool mirror = std::fabs(m[1]) < 1e-6f && std::fabs(m[2]) < 1e-6f && std::fabs(std::fabs(m[0]) - 1) < 1e-5f
        && std::fabs(std::fabs(m[3]) - 1) < 1e-5f;
    return mirror && scaleNow() == Point(1, 1);
}

void Group::doCTM(bool intoPicture)
{
    writeProgram("gsave");
    // While the picture is made, pictureOrigin_ is the page point of its corner, so the difference
    // is the frame's offset inside the picture.
    const Point origin = intoPicture
        ? Point(bounds_.origin.x - pictureOrigin_.x, bounds_.origin.y - pictureOrigin_.y)
        : bounds_.origin;
    float m[6];
    frameMatrix(m, origin);
    if (!isIdentityMatrix(m))
        KNconcat(m);
    // Concatenated last, the scale acts on the components' coordinates first: at scale (2, 1) the
    // point (10, 10) becomes (20, 10) and is turned after that. Swapping the two would skew a
    // turned group with unequal scales.
    const Point s = scaleNow();
    const float scale[6] = { s.x, 0, 0, s.y, 0, 0 };
    if (!isIdentityMatrix(scale))
        KNconcat(scale);
}

void Group::invertTransforms(bool)
{
    writeProgram("grestore");
}

void Group::drawCore()
{
    // Back to front: the first component in the list is painted last and ends up on top.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        Graphic& c = **it;
        c.setGraphicsState();
        c.draw();
        writeProgram("grestore");
    }
}

// Leaves out syncScale, so the components are not told of a new scale; the drawing still has it,
// as doCTM asks scaleNow.
bool Group::drawLocked()
{
    doCTM(drawingPicture_);
    drawCore();
    invertTransforms(drawingPicture_);
    return true;
}

bool Group::draw()
{
    const float z = applicationZoom();
    const float w = bounds_.size.width, h = bounds_.size.height;
    // Written as negations so that a size that is no number also stops here. At zoom 0.5 a width
    // of 1.5 gives 0.75 and nothing is drawn.
    if (!(z * w >= 1) || !(z * h >= 1))
        return false;
    if (DrawStatus == 1) {
        // The frame alone follows the mouse, turned with the group.
        setColor(Color::darkGray());
        KNsetlinewidth(0);
        PSSequence frame;
        if (g2Flags_.rotationSet) {
            frame.op("gsave").real(outerBounds_.midX()).real(outerBounds_.midY()).op("translate");
            frame.real(rotation_).op("rotate").real(-w / 2).real(-h / 2).real(w).real(h).op("rectstroke grestore");
        } else {
            frame.real(bounds_.origin.x).real(bounds_.origin.y).real(w).real(h).op("rectstroke");
        }
        if (PSContext* context = PSContext::current())
            context->writeSequence(frame);
        return true;
    }
    if (gFlags_.locked && g2Flags_.lockDrawsMinimum)
        return drawLocked();
    // Comes before any component draws, since a changed scale is passed to them through
    // groupScaled. The quick frame above returns earlier, so a resize loop does not rescale them
    // at every step.
    syncScale();
    doCTM(drawingPicture_);
    drawCore();
    invertTransforms(drawingPicture_);
    return true;
}

bool Group::draw(const Rect& rect)
{
    if (!gFlags_.active || g2Flags_.hidden)
        return false;
    // An empty rectangle means no culling: the whole group is drawn.
    if (!isEmptyRect(rect) && isEmptyRect(intersectionRect(rect, extendedBounds())))
        return false;
    setGraphicsState();
    draw();
    // The group's own state ends before its knobs, which are drawn in the
    // page's coordinates.
    writeProgram("grestore");
    if (gFlags_.selected && drawingToScreen())
        drawHandlesOnly();
    return true;
}

void Group::drawHandlesOnly()
{
    if (!g2Flags_.rotationSet) {
        drawNormalHandles();
        return;
    }
    // Mirrored on one axis, the frame's knobs turn the other way round.
    const bool oneFlip = g2Flags_.flipH != g2Flags_.flipV;
    writeProgram("gsave");
    KNtranslate(outerBounds_.midX(), outerBounds_.midY());
    KNrotate(oneFlip ? -rotation_ : rotation_);
    drawHandles();
    writeProgram("grestore");
}

Rect Group::pageRectOfLocal(const Rect& local) const
{
    const Point s = scaleNow();
    const Rect scaled(local.origin.x * s.x, local.origin.y * s.y, local.size.width * s.x, local.size.height * s.y);
    float m[6];
    frameMatrix(m, bounds_.origin);
    const Point corners[4] = { Point(scaled.minX(), scaled.minY()), Point(scaled.minX(), scaled.maxY()),
        Point(scaled.maxX(), scaled.maxY()), Point(scaled.maxX(), scaled.minY()) };
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Point& p = corners[i];
        const float x = m[0] * p.x + m[2] * p.y + m[4];
        const float y = m[1] * p.x + m[3] * p.y + m[5];
        // The first corner seeds the limits; starting from 0 would stretch the area to the page's
        // origin.
        if (i == 0) {
            x0 = x1 = x;
            y0 = y1 = y;
            continue;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Group::drawingExtent() const
{
    if (components_.empty())
        return bounds();
    // Each member asked once: a member's extent asks its own members, so
    // asking one twice would double the work at every level of nesting.
    Rect local = components_.front()->extendedBounds();
    for (auto it = components_.begin() + 1; it != components_.end(); ++it)
        local = unionRect(local, (*it)->extendedBounds());
    return pageRectOfLocal(local);
}

Rect Group::extendedBounds() const
{
    const Rect own = Graphic::extendedBounds();
    const Rect drawn = drawingExtent();
    // An extent that is no finite number (a damaged member) adds nothing.
    return isFiniteRect(drawn) ? integralRect(unionRect(own, drawn)) : own;
}

} // namespace moldra
