// Placeholders that keep the build linking until the drawing and knob code of
// Graphic lands in its own files. Each definition is removed from here when
// its real one is written; this file goes when it is empty.

#include "graphics/graphic.h"

namespace moldra {

// ----- implemented with the drawing code -----
bool Graphic::draw(const Rect&) { return false; }
void Graphic::setGraphicsState() { }
Graphic* Graphic::setLineColor() { return this; }
Graphic* Graphic::setFillColor() { return this; }
bool Graphic::draw() { return true; }
void Graphic::unitDraw() { }
void Graphic::drawPath() { }
void Graphic::drawPathAndStroke() { }
void Graphic::doTransforms(float) { }
void Graphic::inverseTransforms(float) { }
void Graphic::clipDraw() { }
void Graphic::strokeDraw() { }
bool Graphic::drawLocked() { return true; }
void Graphic::outputNote() { }
bool Graphic::isOpaque() const { return isFilled(); }
void Graphic::freeCache() { }
Object* Graphic::freeCache(void*) { return nullptr; }
bool Graphic::isCacheable() const { return true; }
void Graphic::setCacheable(bool) { }
void Graphic::getReadyToDisplay() { }
void Graphic::zoomGraphicToFrom(const float*, const float*) { }
void Graphic::setIsSavingTiff(bool) { }
void Graphic::prepareCacheAlpha(QImage*, bool) { }
void Graphic::prepareCache(QImage*) { }
void Graphic::possiblyDrawLink() { }

// ----- implemented with the knob code -----
int Graphic::cornerMask() const { return -1; }
void Graphic::drawHandles() { }
void Graphic::drawNormalHandles() { }
void Graphic::drawOuterHandles() { }
void Graphic::drawRotationalRect(const Rect&) { }
void Graphic::drawXAt(float, float) { }
Rect Graphic::extendedBounds() const { return bounds_; }
int Graphic::checkIfKnobHit(Point) const { return KnobNone; }
int Graphic::knobHit(Point) const { return KnobNone; }
bool Graphic::hit(Point) const { return false; }
bool Graphic::nearEdge(Point) const { return false; }
bool Graphic::withinTolLine(float, float, float) { return false; }
bool Graphic::withinTolPoints(float, const Point*, Point) { return false; }
void drawKnobs(const Rect&, int, float) { }
void drawRotKnobs(const Rect&, int, float, float, float) { }

} // namespace moldra
