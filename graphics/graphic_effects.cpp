// Graphic: the effect properties every graphic answers, so that inspectors
// and commands can send them to any selection. A plain graphic answers the
// values it would have as an effect graphic with no effect on; setters do
// nothing unless the property is a plain attribute under another name
// (outline width and colour, fill start colour).

#include "graphics/graphic.h"

namespace moldra {

namespace {

// Values shared by all plain graphics, handed out by address as effect
// graphics hand out their fields.
Point sharedFillOffset { 0.3f, 0.3f };
// Callers get a writable pointer to this variable through radiusPtr(), so a value stored through
// it reaches every plain graphic at once. radius() answers its own constant and never reads this
// variable.
float sharedRadius = 10;
float sharedRelativeRadius = 20;
// Put back to 0 on each call of interHeightPtr(), so a value a caller writes here lasts only until
// the next call.
float sharedInterHeight = 0;

} // namespace

int Graphic::effect() const { return 0; }
void Graphic::setEffect(int) { }

float Graphic::deltaX() const { return 2; }
float Graphic::deltaY() const { return -2; }
int Graphic::number() const { return 1; }
Color Graphic::multipleStartColor() const { return Color::black(); }
Color Graphic::multipleEndColor() const { return Color::lightGray(); }
int Graphic::multipleStepMethod() const { return 0; }
float Graphic::multipleReduction() const { return 100; }
// False here tells a caller that the step, colour and reduction values above are just defaults to
// show, not something being drawn.
bool Graphic::useMultiple() const { return false; }
// The pointer arguments of these empty setters are never read, so null is accepted and the getters
// above keep their constants.
void Graphic::changeDeltaX(const float*) { }
void Graphic::changeDeltaY(const float*) { }
void Graphic::changeDeltaXandY(const Point*) { }
void Graphic::changeNumber(int) { }
void Graphic::changeMultipleStartColor(const Color&) { }
void Graphic::changeMultipleEndColor(const Color&) { }
void Graphic::changeMultipleStepMethod(int) { }
void Graphic::changeMultipleReduction(const float*) { }
void Graphic::changeUseMultiple(bool) { }

float Graphic::outWidth() const { return linewidth_; }
// Points into this graphic, unlike the shared radius and fill offset. It must not be kept beyond
// the graphic's life, and a write through it changes the line width without going through
// changeOutWidth().
float* Graphic::outWidthPtr() { return &linewidth_; }
float Graphic::outEndWidth() const { return 5; }
Color Graphic::outColor() const { return lineColor(); }
// Start and end answer the same line colour, so a blend between the two would show no change.
Color Graphic::outEndColor() const { return lineColor(); }
int Graphic::outlineNeonStepMethod() const { return 0; }
int Graphic::outlineNeonNumber() const { return 4; }
int Graphic::outStepMethod() const { return 0; }
bool Graphic::useNeon() const { return false; }
bool Graphic::outlineTopCopy() const { return true; }
// Null leaves the width alone; any other value is stored unchecked, 0 and negatives included. No
// bounds are recalculated here, because extendedBounds() reads linewidth_ afresh on each call.
// With arrow heads, a width of 4 adds 2.5 * 4 = 10 to each side on top of the knob and line
// margin, while a width of 0 adds a fixed 13.
void Graphic::changeOutWidth(const float* width)
{
    if (width)
        linewidth_ = *width;
}
// The colour is written through changeBorderColor() but read back through lineColor() in
// outColor(), so the two must keep referring to the same attribute.
void Graphic::changeOutColor(const Color& color) { changeBorderColor(color); }
void Graphic::changeOutEndWidth(const float*) { }
void Graphic::changeOutEndColor(const Color&) { }
void Graphic::changeOutlineNeonStepMethod(int) { }
void Graphic::changeOutlineNeonNumber(int) { }
void Graphic::changeOutStepMethod(int) { }
void Graphic::changeUseNeon(bool) { }
void Graphic::changeOutlineTopCopy(bool) { }

int Graphic::fillMethod() const { return 0; }
int Graphic::fillDirection() const { return 0; }
int Graphic::numFillSteps() const { return 1; }
float Graphic::fillLineWidth() const { return 0.2f; }
// Follows the plain fill colour, while the end colour stays white whatever the graphic's fill is.
Color Graphic::fillStartColor() const { return fillColor(); }
Color Graphic::fillEndColor() const { return Color::white(); }
Color Graphic::fillUnderLineColor() const { return Color::white(); }
// Every plain graphic hands out the same point, starting at (0.3, 0.3). Treat it as read-only:
// storing through it would alter the offset that all the others report, and changeFillOffset()
// does not put it back.
Point* Graphic::fillOffset() { return &sharedFillOffset; }
bool Graphic::fillIfNeeded() const { return false; }
bool Graphic::fillTopCopy() const { return true; }
bool Graphic::fillUnderLines() const { return false; }
bool Graphic::clipWithLines() const { return false; }
// Counterpart of fillStartColor(): it goes through changeColor(), so the fill colour itself
// changes and not a separate gradient value.
void Graphic::changeFillStartColor(const Color& color) { changeColor(color); }
void Graphic::changeFillMethod(int) { }
void Graphic::changeFillDirection(int) { }
void Graphic::changeNumFillSteps(int) { }
void Graphic::changeFillLineWidth(const float*) { }
void Graphic::changeFillEndColor(const Color&) { }
void Graphic::changeFillUnderLineColor(const Color&) { }
void Graphic::changeFillOffset(const Point*) { }
void Graphic::changeFillIfNeeded(bool) { }
void Graphic::changeFillTopCopy(bool) { }
void Graphic::changeFillUnderLines(bool) { }
void Graphic::changeClipWithLines(bool) { }

float Graphic::xShear() const { return 0; }
float Graphic::yShear() const { return 1; }
bool Graphic::useSkew() const { return false; }
void Graphic::changeXShearAndY(const Point*) { }
void Graphic::changeXShear(const float*) { }
void Graphic::changeYShear(const float*) { }
void Graphic::changeUseSkew(bool) { }

float Graphic::shadX() const { return 0; }
float Graphic::shadY() const { return 1; }
Color Graphic::shadColor() const { return Color::lightGray(); }
float Graphic::shadOff() const { return 0; }
bool Graphic::useShadow() const { return false; }
bool Graphic::useShadowOffset() const { return false; }
bool Graphic::shadowTopCopy() const { return false; }
void Graphic::changeShadXandY(const Point*) { }
void Graphic::changeShadX(const float*) { }
void Graphic::changeShadY(const float*) { }
void Graphic::changeShadColor(const Color&) { }
void Graphic::changeShadOff(const float*) { }
void Graphic::changeUseShadow(bool) { }
void Graphic::changeUseShadowOffset(bool) { }
void Graphic::changeShadowTopCopy(bool) { }

int Graphic::roseStepMethod() const { return 0; }
int Graphic::numberRoseCopies() const { return 5; }
float Graphic::roseAngle() const { return 360; }
Color Graphic::roseStartColor() const { return Color::black(); }
Color Graphic::roseEndColor() const { return Color::lightGray(); }
void Graphic::changeRoseStepMethod(int) { }
void Graphic::changeNumberRoseCopies(int) { }
void Graphic::changeRoseAngle(const float*) { }
void Graphic::changeRoseStartColor(const Color&) { }
void Graphic::changeRoseEndColor(const Color&) { }

float Graphic::radius() const { return 25; }
bool Graphic::radiusIsRelative() const { return false; }
float Graphic::radiusToRelative() const { return 0; }
// The address stays valid for the whole run and is the same for each plain graphic, so comparing
// pointers cannot tell two graphics apart.
float* Graphic::radiusPtr() { return &sharedRadius; }
float* Graphic::relativeRadiusPtr() { return &sharedRelativeRadius; }
bool Graphic::useDefaultRadius() const { return true; }
void Graphic::setRadius(float) { }
void Graphic::changeRadius(const float*) { }
void Graphic::changeRelativeRadius(const float*) { }
void Graphic::changeRadiusIsRelative(bool) { }
void Graphic::changeUseDefaultRadius(bool) { }

bool Graphic::useKern() const { return false; }
float Graphic::kernForWhere(int) const { return 0; }
float Graphic::interHeight() const { return 0; }
float* Graphic::interHeightPtr()
{
    // Clears whatever an earlier caller stored, so the pointer starts out agreeing with
    // interHeight(). If one caller writes 3 and another then asks for the pointer, both see 0,
    // since they hold the same address.
    sharedInterHeight = 0;
    return &sharedInterHeight;
}
bool Graphic::autoCenter() const { return true; }
bool Graphic::useBgColor() const { return false; }
bool Graphic::useLittle() const { return false; }
void Graphic::changeUseKern(bool) { }
void Graphic::setInterHeight(const float*) { }
void Graphic::changeInterHeight(const float*) { }
void Graphic::changeAutoCenter(bool) { }
void Graphic::changeUseBgColor(bool) { }
void Graphic::changeUseLittle(bool) { }
// The object is neither kept nor called, so its ownership stays with the caller.
void Graphic::setUndoQueryType(Object*, bool, int) { }
void Graphic::tighten() { }
void Graphic::loosen() { }
void Graphic::collapse() { }

bool Graphic::RESERVED0() const { return false; }
bool Graphic::RESERVED1() const { return false; }
void Graphic::changeRESERVED0(bool) { }
void Graphic::changeRESERVED1(bool) { }

// Read from the graphic's own flag instead of a constant, so two plain graphics can answer
// differently. changeClosePath() leaves that flag as it is.
bool Graphic::closePath() const { return g2Flags_.closepath; }
void Graphic::changeClosePath(bool) { }

float Graphic::flat() const { return 1; }
float Graphic::miterLimit() const { return 10; }
void Graphic::changeFlat(const float*) { }
void Graphic::changeMiterLimit(const float*) { }

bool Graphic::usePattern() const { return false; }
// A name is answered even though no pattern is on, so callers have to ask usePattern() and not
// test for an empty name.
QString Graphic::patternName() const { return QStringLiteral("Default_Pattern"); }
bool Graphic::acceptPatternAtPoint(Object*, Point) { return false; }
// Null means that nothing at the point takes a pattern, which agrees with acceptPatternAtPoint()
// refusing; callers must test the result before using it.
Graphic* Graphic::patternAcceptorAt(Point) { return nullptr; }
void Graphic::changeUsePattern(bool) { }
void Graphic::setPatternName(const QString&) { }
void Graphic::setPatternNameOnly(const QString&) { }
void Graphic::patternWillBeRemoved(const QString&) { }

bool Graphic::handledByGraphic(int) const { return false; }
bool Graphic::handledByMetaGraphic(int) const { return false; }

float Graphic::rotateOffsetX() const { return 0; }
float Graphic::rotateOffsetY() const { return 0; }

} // namespace moldra
