// Graphic: rotation, scale and mirroring, the outer bounds a rotation
// produces, the conversion of a canvas point into a rotated graphic's own
// frame, the group hooks, and the 2-D transform functions that graphics,
// groups, images and effect graphics share.
//
// Angles are in degrees, counter-clockwise, with y upwards.

#include "graphics/finite_geometry.h"
#include "graphics/graphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace moldra {

namespace {

// The linear part of the point transform, held as floats as every caller
// applies it:
//   x' = a·dx + c·dy,  y' = b·dx + d·dy   (dx, dy relative to the pivot)
// that is, shear along x by k1 and stretch y by k2, scale, rotate, mirror.
struct Linear {
    float a, b, c, d;
};

struct Turn {
    float cosT, sinT;
};

Turn turnOf(float angle)
{
    // An angle of 0 gives the exact identity, without the rounding of cos and sin.
    if (angle == 0)
        return { 1, 0 };
    const float radians = float(double(angle) * std::numbers::pi / 180.0);
    return { float(std::cos(double(radians))), float(std::sin(double(radians))) };
}

Linear linearOf(float sx, float sy, float angle, float k1, float k2, bool useSkew, bool flipH, bool flipV)
{
    if (!useSkew) {
        k1 = 0;
        k2 = 1;
    }
    const float fh = flipH ? -1.0f : 1.0f;
    const float fv = flipV ? -1.0f : 1.0f;
    const Turn t = turnOf(angle);
    return { fh * t.cosT * sx, fv * t.sinT * sx, fh * (t.cosT * sx * k1 - t.sinT * sy * k2),
        fv * (t.sinT * sx * k1 + t.cosT * sy * k2) };
}

// The pivot: the given coordinates; a missing one is the centre of the
// points' bounding box on that axis.
Point pivotOf(const Point* points, int length, const float* cx, const float* cy)
{
    if (cx && cy)
        return Point(*cx, *cy);
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < length; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return Point(cx ? *cx : (minX + maxX) / 2, cy ? *cy : (minY + maxY) / 2);
}

// The corners in the order the rectangle transform takes them.
void cornersOf(const Rect& r, Point* corners)
{
    corners[0] = Point(r.minX(), r.minY());
    corners[1] = Point(r.minX(), r.maxY());
    corners[2] = Point(r.maxX(), r.maxY());
    corners[3] = Point(r.maxX(), r.minY());
}

Rect boundingBoxOf(const Point* points, int length)
{
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < length; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The one buffer xscaleAndYscale hands out.
Point scalePair;

} // namespace

// ----- Rotation -----------------------------------------------------------------------

float Graphic::rotation() const { return rotation_; }
float* Graphic::rotationPtr() { return &rotation_; }

void Graphic::setRotation(float angle)
{
    rotation_ = angle;
    g2Flags_.rotationSet = angle != 0 ? 1 : 0;
    freeCache();
    recalcOuterBounds();
}

void Graphic::changeRotation(const float* angle)
{
    if (angle)
        setRotation(*angle);
}

void Graphic::setRotationWithPtr(const float* angle)
{
    if (angle)
        setRotation(*angle);
}

void Graphic::rotateIn(const Event&, GraphicView*) { }

// ----- Scale ----------------------------------------------------------------------------

float Graphic::xscale() const { return xscale_; }
float Graphic::yscale() const { return yscale_; }
float* Graphic::xscalePtr() { return &xscale_; }
float* Graphic::yscalePtr() { return &yscale_; }

// Scales a reader would replace never enter: a value that is no finite
// number changes nothing, others are held to the readers' range.
void Graphic::changeXscale(const float* scale)
{
    if (scale && std::isfinite(*scale))
        xscale_ = heldScale(*scale);
    freeCache();
}

void Graphic::changeYscale(const float* scale)
{
    if (scale && std::isfinite(*scale))
        yscale_ = heldScale(*scale);
    freeCache();
}

void Graphic::setXscaleYScale(float x, float y)
{
    xscale_ = x;
    yscale_ = y;
}

Point* Graphic::xscaleAndYscale()
{
    scalePair = Point(xscale_, yscale_);
    return &scalePair;
}

void Graphic::changeXscaleAndYscale(Point scales)
{
    if (std::isfinite(scales.x) && std::isfinite(scales.y)) {
        xscale_ = heldScale(scales.x);
        yscale_ = heldScale(scales.y);
    }
    freeCache();
}

void Graphic::changeXscaleAndYscalePtr(const Point* scales)
{
    if (scales)
        changeXscaleAndYscale(*scales);
}

void Graphic::scaleBy(const float* factor)
{
    if (factor && *factor != 0) {
        bounds_.size.width *= *factor;
        bounds_.size.height *= *factor;
        recalcOuterBounds();
    }
    freeCache();
}

// ----- Mirroring and the combined state ------------------------------------------------

void Graphic::flipH()
{
    g2Flags_.flipH = g2Flags_.flipH ? 0 : 1;
    freeCache();
}

void Graphic::flipV()
{
    g2Flags_.flipV = g2Flags_.flipV ? 0 : 1;
    freeCache();
}

bool Graphic::hFlip() const { return g2Flags_.flipH; }
bool Graphic::vFlip() const { return g2Flags_.flipV; }

void Graphic::revertToDefaultMatrix()
{
    setRotation(0);
    setXscaleYScale(1, 1);
    g2Flags_.flipV = 0;
    g2Flags_.flipH = 0;
    freeCache();
}

void Graphic::getXScaleYScaleRotationHFlipVFlip(float* xs, float* ys, float* rot, int* hflip, int* vflip) const
{
    if (xs)
        *xs = xscale();
    if (ys)
        *ys = yscale();
    if (rot)
        *rot = rotation_;
    if (hflip)
        *hflip = g2Flags_.flipH ? 1 : 0;
    if (vflip)
        *vflip = g2Flags_.flipV ? 1 : 0;
}

void Graphic::setXScaleYScaleRotationHFlipVFlip(float xs, float ys, float rot, int hflip, int vflip)
{
    xscale_ = xs;
    yscale_ = ys;
    g2Flags_.flipH = hflip & 1;
    g2Flags_.flipV = vflip & 1;
    // Undo records put a rotation back through here: the rotated flag and
    // the outer bounds must follow it, or an undone reset would leave a
    // turned graphic that draws and hits as if it were not turned.
    rotation_ = rot;
    g2Flags_.rotationSet = rot != 0 ? 1 : 0;
    recalcOuterBounds();
    freeCache();
}

// ----- Frames -----------------------------------------------------------------------------

void Graphic::recalcOuterBounds()
{
    outerBounds_ = bounds_;
    if (rotation_ != 0)
        transformRectScaleRotationTranslationSkew(&outerBounds_, 1, 1, rotation_, 0, 0, 0, 1);
}

Point Graphic::convertPointFromView(Point p) const
{
    const float cx = bounds_.midX();
    const float cy = bounds_.midY();
    transformPointsLengthScaleRotationTranslationSkewAroundPoint(&p, 1, 1, 1, -rotation_, 0, 0, 0, 1, &cx, &cy);
    return p;
}

void Graphic::getSkewedRectOfIntoSkewXSkewY(const Rect& source, Rect* result, float kx, float ky) const
{
    if (!result)
        return;
    *result = source;
    const float cx = source.origin.x;
    const float cy = source.origin.y;
    transformRectScaleRotationTranslationSkewAroundPoint(result, 1, 1, 0, 0, 0, kx, ky, &cx, &cy);
}

void Graphic::getRotRect(Rect* rect) const
{
    if (rect)
        transformRectScaleRotationTranslationSkew(rect, xscale_, yscale_, -rotation_, 0, 0, 0, 1);
}

void Graphic::groupScaled(Point) { }
void Graphic::groupRotated(const float*) { }
void Graphic::groupWillRotate(const float*) { }

// ----- Transform functions ------------------------------------------------------------------

void Graphic::transformPointsLengthScaleRotationTranslation(Point* points, int length, float sx, float sy, float angle,
    float tx, float ty)
{
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points, length, sx, sy, angle, tx,
        ty, 0, 1, nullptr, nullptr, true, false, false);
}

void Graphic::transformPointsLengthScaleRotationTranslationSkew(Point* points, int length, float sx, float sy,
    float angle, float tx, float ty, float k1, float k2)
{
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points, length, sx, sy, angle, tx,
        ty, k1, k2, nullptr, nullptr, true, false, false);
}

void Graphic::transformPointsLengthScaleRotationTranslationSkewAroundPoint(Point* points, int length, float sx,
    float sy, float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy)
{
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points, length, sx, sy, angle, tx,
        ty, k1, k2, cx, cy, true, false, false);
}

void Graphic::transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Point* points,
    int length, float sx, float sy, float angle, float tx, float ty, float k1, float k2, const float* cx,
    const float* cy, bool useSkew, bool flipH, bool flipV)
{
    if (!points || length <= 0)
        return;
    const Linear m = linearOf(sx, sy, angle, k1, k2, useSkew, flipH, flipV);
    const Point c = pivotOf(points, length, cx, cy);
    for (int i = 0; i < length; ++i) {
        const float dx = points[i].x - c.x;
        const float dy = points[i].y - c.y;
        points[i] = Point(c.x + tx + (m.a * dx + m.c * dy), c.y + ty + (m.b * dx + m.d * dy));
    }
}

void Graphic::transformRectScaleRotationTranslationSkew(Rect* rect, float sx, float sy, float angle, float tx,
    float ty, float k1, float k2)
{
    transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(rect, sx, sy, angle, tx, ty, k1, k2, nullptr,
        nullptr, true, false, false);
}

void Graphic::transformRectScaleRotationTranslationSkewAroundPoint(Rect* rect, float sx, float sy, float angle,
    float tx, float ty, float k1, float k2, const float* cx, const float* cy)
{
    transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(rect, sx, sy, angle, tx, ty, k1, k2, cx, cy,
        true, false, false);
}

void Graphic::transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Rect* rect, float sx, float sy,
    float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy, bool useSkew, bool flipH,
    bool flipV)
{
    if (!rect)
        return;
    Point corners[4];
    cornersOf(*rect, corners);
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(corners, 4, sx, sy, angle, tx, ty,
        k1, k2, cx, cy, useSkew, flipH, flipV);
    *rect = boundingBoxOf(corners, 4);
}

void Graphic::getConcatMatrixScaleRotationTranslationSkew(float* matrix, float sx, float sy, float angle, float tx,
    float ty, float k1, float k2)
{
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(matrix, sx, sy, angle, tx, ty, k1, k2,
        nullptr, nullptr, true, false, false);
}

void Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPoint(float* matrix, float sx, float sy, float angle,
    float tx, float ty, float k1, float k2, const float* cx, const float* cy)
{
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(matrix, sx, sy, angle, tx, ty, k1, k2, cx,
        cy, true, false, false);
}

void Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(float* matrix, float sx,
    float sy, float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy, bool useSkew,
    bool flipH, bool flipV)
{
    if (!matrix)
        return;
    // A matrix has no points to take a pivot from: a missing coordinate is 0.
    const float px = cx ? *cx : 0;
    const float py = cy ? *cy : 0;
    const Linear m = linearOf(sx, sy, angle, k1, k2, useSkew, flipH, flipV);
    matrix[0] = m.a;
    matrix[1] = m.b;
    matrix[2] = m.c;
    matrix[3] = m.d;
    matrix[4] = px + tx - m.a * px - m.c * py;
    matrix[5] = py + ty - m.b * px - m.d * py;
}

void Graphic::invTransformPointsLengthScaleRotationTranslation(Point* points, int length, float sx, float sy,
    float angle, float tx, float ty)
{
    invTransformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points, length, sx, sy, angle, tx,
        ty, 0, 1, nullptr, nullptr, true, false, false);
}

void Graphic::invTransformPointsLengthScaleRotationTranslationSkew(Point* points, int length, float sx, float sy,
    float angle, float tx, float ty, float k1, float k2)
{
    invTransformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points, length, sx, sy, angle, tx,
        ty, k1, k2, nullptr, nullptr, true, false, false);
}

void Graphic::invTransformPointsLengthScaleRotationTranslationSkewAroundPoint(Point* points, int length, float sx,
    float sy, float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy)
{
    invTransformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points, length, sx, sy, angle, tx,
        ty, k1, k2, cx, cy, true, false, false);
}

// The elementary steps of the point transform taken in reverse order: move
// by the pivot and the translation, mirror, rotate, then scale and shear.
// Given the reciprocal scales, the negated angle and the inverted skew
// (k1' = -k1 / k2, k2' = 1 / k2) it undoes a point transform.
void Graphic::invTransformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Point* points,
    int length, float sx, float sy, float angle, float tx, float ty, float k1, float k2, const float* cx,
    const float* cy, bool useSkew, bool flipH, bool flipV)
{
    if (!points || length <= 0)
        return;
    if (!useSkew) {
        k1 = 0;
        k2 = 1;
    }
    const float fh = flipH ? -1.0f : 1.0f;
    const float fv = flipV ? -1.0f : 1.0f;
    const Turn t = turnOf(angle);
    const Point c = pivotOf(points, length, cx, cy);
    for (int i = 0; i < length; ++i) {
        const float p = fh * (points[i].x + c.x + tx);
        const float q = fv * (points[i].y + c.y + ty);
        const float r1 = t.cosT * p - t.sinT * q;
        const float r2 = t.sinT * p + t.cosT * q;
        points[i] = Point(sx * r1 + k1 * sy * r2 - c.x, k2 * sy * r2 - c.y);
    }
}

bool isIdentityMatrix(const float* matrix)
{
    return matrix && matrix[0] == 1 && matrix[1] == 0 && matrix[2] == 0 && matrix[3] == 1 && matrix[4] == 0
        && matrix[5] == 0;
}

} // namespace moldra
