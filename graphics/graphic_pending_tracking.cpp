// Placeholders that keep the build linking until the geometry and transform code of
// Graphic lands in its own files. Each definition is removed from here when
// its real one is written; this file goes when it is empty.

#include "graphics/graphic.h"

namespace moldra {

// ----- implemented with the geometry code -----
bool Graphic::createIn(const Event&, GraphicView*) { return false; }
void Graphic::resizeByIn(const Event&, int, GraphicView*) { }
int Graphic::moveCornerToConstrain(int corner, Point, bool) { return corner; }
int Graphic::reallyMoveCornerToConstrain(int corner, Point, bool) { return corner; }
void Graphic::constrainCornerToAspectRatio(int, float) { }
bool Graphic::constrainByDefault() const { return false; }
Point Graphic::extraPointConvertInResize(Point p) { return p; }
void Graphic::afterConstrainInResize() { }
void Graphic::afterResize() { }
float Graphic::naturalAspectRatio() const { return 0; }
bool Graphic::isValid() { return false; }
bool Graphic::editIn(const Event*, GraphicView*) { return false; }
bool Graphic::handleEventAtInView(const Event&, Point, GraphicView*) { return false; }
Rect Graphic::bounds() const { return bounds_; }
void Graphic::setBounds(const Rect& rect) { bounds_ = rect; }
Point Graphic::origin() const { return bounds_.origin; }
Size Graphic::size() const { return bounds_.size; }
void Graphic::getCenter(Point*) const { }
void Graphic::moveBy(const Point*) { }
void Graphic::moveTo(Point) { }
void Graphic::changeOrigin(Point) { }
void Graphic::moveByIfCan(const Point*) { }
bool Graphic::canMove() const { return !g2Flags_.cantMove; }
void Graphic::setCanMove(bool) { }
void Graphic::moveUpperLeftTo(const Point*) { }
void Graphic::centerAt(Point) { }
void Graphic::moveLeftEdgeTo(const float*) { }
void Graphic::moveRightEdgeTo(const float*) { }
void Graphic::moveTopEdgeTo(const float*) { }
void Graphic::moveBottomEdgeTo(const float*) { }
void Graphic::moveHorizontalCenterTo(const float*) { }
void Graphic::moveVerticalCenterTo(const float*) { }
void Graphic::sizeTo(Size) { }
void Graphic::sizeToSize(const Size*) { }
void Graphic::changeSizeBy(const Size*) { }
void Graphic::scaleTo(const float*) { }
void Graphic::sizeToNaturalAspectRatio() { }
void Graphic::alignToGrid(GraphicView*) { }
void Graphic::sizeToGrid(GraphicView*) { }
bool Graphic::moveIntoBounds(const Rect&) { return true; }
void Graphic::showRulerPointIn(Point, GraphicView*) { }

// ----- implemented with the transform code -----
float Graphic::rotation() const { return rotation_; }
float* Graphic::rotationPtr() { return &rotation_; }
void Graphic::setRotation(float) { }
void Graphic::changeRotation(const float*) { }
void Graphic::setRotationWithPtr(const float*) { }
void Graphic::rotateIn(const Event&, GraphicView*) { }
float Graphic::xscale() const { return xscale_; }
float Graphic::yscale() const { return yscale_; }
float* Graphic::xscalePtr() { return &xscale_; }
float* Graphic::yscalePtr() { return &yscale_; }
void Graphic::changeXscale(const float*) { }
void Graphic::changeYscale(const float*) { }
void Graphic::setXscaleYScale(float, float) { }
Point* Graphic::xscaleAndYscale() { static Point pair; return &pair; }
void Graphic::changeXscaleAndYscale(Point) { }
void Graphic::changeXscaleAndYscalePtr(const Point*) { }
void Graphic::scaleBy(const float*) { }
void Graphic::flipH() { }
void Graphic::flipV() { }
bool Graphic::hFlip() const { return g2Flags_.flipH; }
bool Graphic::vFlip() const { return g2Flags_.flipV; }
void Graphic::revertToDefaultMatrix() { }
void Graphic::getXScaleYScaleRotationHFlipVFlip(float*, float*, float*, int*, int*) const { }
void Graphic::setXScaleYScaleRotationHFlipVFlip(float, float, float, int, int) { }
void Graphic::recalcOuterBounds() { outerBounds_ = bounds_; }
Point Graphic::convertPointFromView(Point p) const { return p; }
void Graphic::getSkewedRectOfIntoSkewXSkewY(const Rect&, Rect*, float, float) const { }
void Graphic::getRotRect(Rect*) const { }
void Graphic::groupScaled(Point) { }
void Graphic::groupRotated(const float*) { }
void Graphic::groupWillRotate(const float*) { }
void Graphic::transformPointsLengthScaleRotationTranslation(Point*, int, float, float, float, float, float) { }
void Graphic::transformPointsLengthScaleRotationTranslationSkew(Point*, int, float, float, float, float, float, float,
    float) { }
void Graphic::transformPointsLengthScaleRotationTranslationSkewAroundPoint(Point*, int, float, float, float, float,
    float, float, float, const float*, const float*) { }
void Graphic::transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Point*, int, float, float,
    float, float, float, float, float, const float*, const float*, bool, bool, bool) { }
void Graphic::transformRectScaleRotationTranslationSkew(Rect*, float, float, float, float, float, float, float) { }
void Graphic::transformRectScaleRotationTranslationSkewAroundPoint(Rect*, float, float, float, float, float, float,
    float, const float*, const float*) { }
void Graphic::transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Rect*, float, float, float, float,
    float, float, float, const float*, const float*, bool, bool, bool) { }
void Graphic::getConcatMatrixScaleRotationTranslationSkew(float*, float, float, float, float, float, float, float) { }
void Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPoint(float*, float, float, float, float, float, float,
    float, const float*, const float*) { }
void Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(float*, float, float, float,
    float, float, float, float, const float*, const float*, bool, bool, bool) { }
void Graphic::invTransformPointsLengthScaleRotationTranslation(Point*, int, float, float, float, float, float) { }
void Graphic::invTransformPointsLengthScaleRotationTranslationSkew(Point*, int, float, float, float, float, float,
    float, float) { }
void Graphic::invTransformPointsLengthScaleRotationTranslationSkewAroundPoint(Point*, int, float, float, float, float,
    float, float, float, const float*, const float*) { }
void Graphic::invTransformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Point*, int, float,
    float, float, float, float, float, float, const float*, const float*, bool, bool, bool) { }
bool isIdentityMatrix(const float*) { return false; }

} // namespace moldra
