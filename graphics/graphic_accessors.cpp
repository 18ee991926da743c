/*
 * Binds message names to Graphic's member functions, so that code holding just a string can read
 * or change an attribute. One function runs straight down a list, without branches or state of its
 * own, and hands its entries to two small templates, which pass them on to platform/accessors.h
 * with the class fixed as Graphic. A change made by name therefore meets the same range checks and
 * defaults as a direct call, many of them in graphic_attributes.cpp. The compiler checks the
 * member function but not the string beside it, so a misspelt name still builds.
 */
#include "graphics/graphic_accessors.h"

#include "graphics/graphic.h"

#include "platform/accessors.h"

namespace moldra {

namespace {

// Each name is the message name the inspectors and undo records use.
template <class F>
void getter(const ClassInfo& info, const char* name, F f)
{
    // F is deduced from the argument, which lets a pointer to member and a lambda share this path.
    // The bare name of an overloaded member gives no single type to deduce, so such a member has
    // to come in wrapped in a lambda.
    registerGetter<Graphic>(info, name, f);
}

template <class F>
void setter(const ClassInfo& info, const char* name, F f)
{
    // The callable may take its value by reference, as setNote does, by value, as setFill does, or
    // through a pointer, as setLineWidth does. The difference is left to registerSetter.
    registerSetter<Graphic>(info, name, f);
}

} // namespace

// To add an attribute, register its reader under the bare name and its writer under the full
// message name, colon included. The two are separate entries and nothing here ties them together,
// so one may stand without the other: setGray: is registered although there is no reader for gray.
void registerGraphicAccessors(const ClassInfo& info)
{
    // Geometry and placement.
    getter(info, "bounds", &Graphic::bounds);
    setter(info, "setBounds:", &Graphic::setBounds);
    getter(info, "origin", &Graphic::origin);
    setter(info, "moveTo:", &Graphic::moveTo);
    setter(info, "changeOrigin:", &Graphic::changeOrigin);
    setter(info, "moveBy:", &Graphic::moveBy);
    setter(info, "moveByIfCan:", &Graphic::moveByIfCan);
    setter(info, "moveUpperLeftTo:", &Graphic::moveUpperLeftTo);
    setter(info, "centerAt:", &Graphic::centerAt);
    setter(info, "moveLeftEdgeTo:", &Graphic::moveLeftEdgeTo);
    setter(info, "moveRightEdgeTo:", &Graphic::moveRightEdgeTo);
    setter(info, "moveTopEdgeTo:", &Graphic::moveTopEdgeTo);
    setter(info, "moveBottomEdgeTo:", &Graphic::moveBottomEdgeTo);
    setter(info, "moveHorizontalCenterTo:", &Graphic::moveHorizontalCenterTo);
    setter(info, "moveVerticalCenterTo:", &Graphic::moveVerticalCenterTo);
    getter(info, "size", &Graphic::size);
    setter(info, "sizeTo:", &Graphic::sizeTo);
    setter(info, "sizeToSize:", &Graphic::sizeToSize);
    setter(info, "changeSizeBy:", &Graphic::changeSizeBy);
    setter(info, "scaleTo:", &Graphic::scaleTo);
    // Registered as a setter although the name has no colon, as with flipH, flipV and
    // revertToDefaultMatrix below. Adding a colon would make it a different name.
    setter(info, "sizeToNaturalAspectRatio", &Graphic::sizeToNaturalAspectRatio);
    getter(info, "canMove", &Graphic::canMove);
    setter(info, "setCanMove:", &Graphic::setCanMove);

    // Rotation, scale, mirroring.
    getter(info, "rotation", &Graphic::rotation);
    setter(info, "setRotation:", &Graphic::setRotation);
    setter(info, "changeRotation:", &Graphic::changeRotation);
    setter(info, "setRotationWithPtr:", &Graphic::setRotationWithPtr);
    getter(info, "xscale", &Graphic::xscale);
    getter(info, "yscale", &Graphic::yscale);
    setter(info, "changeXscale:", &Graphic::changeXscale);
    setter(info, "changeYscale:", &Graphic::changeYscale);
    // The member returns a pointer, while a reader by name needs a value. The lambda is handed a
    // const graphic, casts the const away to make the call, and returns what the pointer points
    // to. Its deduced return type is not a reference, so the caller gets a copy and can't change
    // the graphic through it. The pointer must not be null.
    getter(info, "xscaleAndYscale", [](const Graphic& g) { return *const_cast<Graphic&>(g).xscaleAndYscale(); });
    setter(info, "changeXscaleAndYscale:", &Graphic::changeXscaleAndYscale);
    setter(info, "changeXscaleAndYscalePtr:", &Graphic::changeXscaleAndYscalePtr);
    setter(info, "scaleBy:", &Graphic::scaleBy);
    getter(info, "hFlip", &Graphic::hFlip);
    getter(info, "vFlip", &Graphic::vFlip);
    setter(info, "flipH", &Graphic::flipH);
    setter(info, "flipV", &Graphic::flipV);
    setter(info, "revertToDefaultMatrix", &Graphic::revertToDefaultMatrix);

    // State.
    getter(info, "isLocked", &Graphic::isLocked);
    // Goes on to lockGraphic or unlockGraphic, so a lock made by name also samples the setting for
    // minimum drawing and may free the cache.
    setter(info, "setLocked:", &Graphic::setLocked);
    getter(info, "isVisible", &Graphic::isVisible);
    // Graphic stores the opposite, a hidden bit, so true clears the bit and false sets it. Hiding
    // also calls freeCache.
    setter(info, "setVisible:", &Graphic::setVisible);
    getter(info, "layerNumber", &Graphic::layerNumber);
    // Keeps a second flag in step with the number, so the layer has to change through this method
    // and not by a write to the field.
    setter(info, "setLayerNumber:", &Graphic::setLayerNumber);
    getter(info, "drawMode", &Graphic::drawMode);
    setter(info, "setDrawMode:", &Graphic::setDrawMode);
    getter(info, "note", &Graphic::note);
    // An empty note is stored as a null string, so clearing a note and never having set one leave
    // the same state.
    setter(info, "setNote:", &Graphic::setNote);
    // The look of a box graphic: its type (button, groove, white bezel) and
    // style (its own colours or not).
    getter(info, "graphicType", &Graphic::graphicType);
    // In Graphic itself this does nothing and graphicType answers -1; the same holds for the style
    // pair below. Setting a type by name has an effect just where a subclass overrides these
    // methods.
    setter(info, "setGraphicType:", &Graphic::setGraphicType);
    getter(info, "graphicStyle", &Graphic::graphicStyle);
    setter(info, "setGraphicStyle:", &Graphic::setGraphicStyle);

    // Line and fill.
    getter(info, "lineWidth", &Graphic::lineWidth);
    // The pair is not symmetric: the reader returns a float, the writer takes a pointer to one. A
    // null pointer, a NaN or an infinity leaves the width as it was, and a finite value is held
    // within largestCoordinate.
    setter(info, "setLineWidth:", &Graphic::setLineWidth);
    getter(info, "fill", &Graphic::fill);
    // Accepts 0, 1 and 2 and ignores other numbers without a warning, so a caller that must know
    // the outcome has to read fill back.
    setter(info, "setFill:", &Graphic::setFill);
    getter(info, "isFramed", &Graphic::isFramed);
    setter(info, "setFramed:", &Graphic::setFramed);
    getter(info, "lineCap", &Graphic::lineCap);
    // Takes 0 to 2, as does setLineJoin: below, while setLineArrow: takes 0 to 3. A number outside
    // the range keeps the old value.
    setter(info, "setLineCap:", &Graphic::setLineCap);
    getter(info, "lineJoin", &Graphic::lineJoin);
    setter(info, "setLineJoin:", &Graphic::setLineJoin);
    getter(info, "lineArrow", &Graphic::lineArrow);
    setter(info, "setLineArrow:", &Graphic::setLineArrow);
    // Graphic's version logs a warning that points to changeColor: and leaves the graphic
    // unchanged. The value passed is not looked at.
    setter(info, "setGray:", &Graphic::setGray);
    getter(info, "dash", &Graphic::dash);
    // Ignored by Graphic itself, whose dash reads 0 whatever was set.
    setter(info, "setDash:", &Graphic::setDash);
    getter(info, "useOutline", &Graphic::useOutline);
    // Writes the same isFramed bit that changeUseOutline's reader combines with the fill bit. On
    // an unfilled graphic, useOutline still reads true after this is given false.
    setter(info, "changeUseOutline:", &Graphic::changeUseOutline);
    getter(info, "useFill", &Graphic::useFill);
    // Touches the fill bit alone, whereas setFill: sets the fill and eofill bits together.
    setter(info, "changeUseFill:", &Graphic::changeUseFill);

    // Colours.
    getter(info, "color", &Graphic::color);
    getter(info, "fillColor", &Graphic::fillColor);
    getter(info, "borderColor", &Graphic::borderColor);
    // Reads the same colour as borderColor, which calls lineColor. In the same way color calls
    // fillColor, so these four names stand for two stored colours.
    getter(info, "lineColor", &Graphic::lineColor);
    setter(info, "changeColor:", &Graphic::changeColor);
    setter(info, "changeBorderColor:", &Graphic::changeBorderColor);
    // setFillColor is overloaded: the form without arguments sends the current fill colour to the
    // PostScript context while drawing, and this one stores a new colour. The lambda's argument
    // picks the storing form, which a plain &Graphic::setFillColor could not do here.
    setter(info, "setFillColor:", [](Graphic& g, const Color& c) { g.setFillColor(c); });

    // Text attributes.
    getter(info, "stringValue", &Graphic::stringValue);
    // Dropped by Graphic itself, where stringValue answers processName(). Text graphics override
    // the pair.
    setter(info, "setStringValue:", &Graphic::setStringValue);
    getter(info, "textColor", &Graphic::textColor);
    setter(info, "setTextColor:", &Graphic::setTextColor);
    // Graphic forwards this to setTextColor, so a subclass that overrides the virtual setTextColor
    // is reached under both names.
    setter(info, "changeTextColor:", &Graphic::changeTextColor);
    getter(info, "textAlignment", &Graphic::textAlignment);
    setter(info, "setTextAlignment:", &Graphic::setTextAlignment);
    getter(info, "textBorder", &Graphic::textBorder);
    setter(info, "setTextBorder:", &Graphic::setTextBorder);
    getter(info, "bgColor", &Graphic::bgColor);
    // For a graphic without a background of its own this changes the fill colour, so color,
    // fillColor, bgColor and backgroundColor then all read the new value. setBackgroundColor:
    // below does the same.
    setter(info, "changeBgColor:", &Graphic::changeBgColor);
    getter(info, "backgroundColor", &Graphic::backgroundColor);
    setter(info, "setBackgroundColor:", &Graphic::setBackgroundColor);

    // Effect properties.
    getter(info, "effect", &Graphic::effect);
    setter(info, "setEffect:", &Graphic::setEffect);
    getter(info, "deltaX", &Graphic::deltaX);
    getter(info, "deltaY", &Graphic::deltaY);
    getter(info, "number", &Graphic::number);
    getter(info, "multipleStartColor", &Graphic::multipleStartColor);
    getter(info, "multipleEndColor", &Graphic::multipleEndColor);
    getter(info, "multipleStepMethod", &Graphic::multipleStepMethod);
    getter(info, "multipleReduction", &Graphic::multipleReduction);
    getter(info, "useMultiple", &Graphic::useMultiple);
    setter(info, "changeDeltaX:", &Graphic::changeDeltaX);
    setter(info, "changeDeltaY:", &Graphic::changeDeltaY);
    // Sets two values in one call, but no reader is registered for the pair. Code that wants to
    // restore both has to read deltaX and deltaY separately first. The combined setters for shear
    // and shadow further down are in the same position.
    setter(info, "changeDeltaXandY:", &Graphic::changeDeltaXandY);
    setter(info, "changeNumber:", &Graphic::changeNumber);
    setter(info, "changeMultipleStartColor:", &Graphic::changeMultipleStartColor);
    setter(info, "changeMultipleEndColor:", &Graphic::changeMultipleEndColor);
    setter(info, "changeMultipleStepMethod:", &Graphic::changeMultipleStepMethod);
    setter(info, "changeMultipleReduction:", &Graphic::changeMultipleReduction);
    setter(info, "changeUseMultiple:", &Graphic::changeUseMultiple);

    getter(info, "outWidth", &Graphic::outWidth);
    getter(info, "outEndWidth", &Graphic::outEndWidth);
    getter(info, "outColor", &Graphic::outColor);
    getter(info, "outEndColor", &Graphic::outEndColor);
    getter(info, "outlineNeonStepMethod", &Graphic::outlineNeonStepMethod);
    getter(info, "outlineNeonNumber", &Graphic::outlineNeonNumber);
    getter(info, "outStepMethod", &Graphic::outStepMethod);
    getter(info, "useNeon", &Graphic::useNeon);
    getter(info, "outlineTopCopy", &Graphic::outlineTopCopy);
    setter(info, "changeOutWidth:", &Graphic::changeOutWidth);
    // Also the method a colour drop near the edge ends in, through acceptColorAtPoint.
    setter(info, "changeOutColor:", &Graphic::changeOutColor);
    setter(info, "changeOutEndWidth:", &Graphic::changeOutEndWidth);
    setter(info, "changeOutEndColor:", &Graphic::changeOutEndColor);
    setter(info, "changeOutlineNeonStepMethod:", &Graphic::changeOutlineNeonStepMethod);
    setter(info, "changeOutlineNeonNumber:", &Graphic::changeOutlineNeonNumber);
    setter(info, "changeOutStepMethod:", &Graphic::changeOutStepMethod);
    setter(info, "changeUseNeon:", &Graphic::changeUseNeon);
    setter(info, "changeOutlineTopCopy:", &Graphic::changeOutlineTopCopy);

    getter(info, "fillMethod", &Graphic::fillMethod);
    getter(info, "fillDirection", &Graphic::fillDirection);
    getter(info, "numFillSteps", &Graphic::numFillSteps);
    getter(info, "fillLineWidth", &Graphic::fillLineWidth);
    getter(info, "fillStartColor", &Graphic::fillStartColor);
    getter(info, "fillEndColor", &Graphic::fillEndColor);
    getter(info, "fillUnderLineColor", &Graphic::fillUnderLineColor);
    // A pointer turned into a copied value, in the same way and under the same non-null condition
    // as xscaleAndYscale above.
    getter(info, "fillOffset", [](const Graphic& g) { return *const_cast<Graphic&>(g).fillOffset(); });
    // A reader, although the name sounds like a command; the change goes through
    // changeFillIfNeeded:. The same is true of clipWithLines and closePath below.
    getter(info, "fillIfNeeded", &Graphic::fillIfNeeded);
    getter(info, "fillTopCopy", &Graphic::fillTopCopy);
    getter(info, "fillUnderLines", &Graphic::fillUnderLines);
    getter(info, "clipWithLines", &Graphic::clipWithLines);
    setter(info, "changeFillStartColor:", &Graphic::changeFillStartColor);
    setter(info, "changeFillMethod:", &Graphic::changeFillMethod);
    setter(info, "changeFillDirection:", &Graphic::changeFillDirection);
    setter(info, "changeNumFillSteps:", &Graphic::changeNumFillSteps);
    setter(info, "changeFillLineWidth:", &Graphic::changeFillLineWidth);
    setter(info, "changeFillEndColor:", &Graphic::changeFillEndColor);
    setter(info, "changeFillUnderLineColor:", &Graphic::changeFillUnderLineColor);
    setter(info, "changeFillOffset:", &Graphic::changeFillOffset);
    setter(info, "changeFillIfNeeded:", &Graphic::changeFillIfNeeded);
    setter(info, "changeFillTopCopy:", &Graphic::changeFillTopCopy);
    setter(info, "changeFillUnderLines:", &Graphic::changeFillUnderLines);
    setter(info, "changeClipWithLines:", &Graphic::changeClipWithLines);

    getter(info, "xShear", &Graphic::xShear);
    getter(info, "yShear", &Graphic::yShear);
    getter(info, "useSkew", &Graphic::useSkew);
    setter(info, "changeXShearAndY:", &Graphic::changeXShearAndY);
    setter(info, "changeXShear:", &Graphic::changeXShear);
    setter(info, "changeYShear:", &Graphic::changeYShear);
    setter(info, "changeUseSkew:", &Graphic::changeUseSkew);

    getter(info, "shadX", &Graphic::shadX);
    getter(info, "shadY", &Graphic::shadY);
    getter(info, "shadColor", &Graphic::shadColor);
    getter(info, "shadOff", &Graphic::shadOff);
    getter(info, "useShadow", &Graphic::useShadow);
    getter(info, "useShadowOffset", &Graphic::useShadowOffset);
    getter(info, "shadowTopCopy", &Graphic::shadowTopCopy);
    setter(info, "changeShadXandY:", &Graphic::changeShadXandY);
    setter(info, "changeShadX:", &Graphic::changeShadX);
    setter(info, "changeShadY:", &Graphic::changeShadY);
    setter(info, "changeShadColor:", &Graphic::changeShadColor);
    setter(info, "changeShadOff:", &Graphic::changeShadOff);
    setter(info, "changeUseShadow:", &Graphic::changeUseShadow);
    setter(info, "changeUseShadowOffset:", &Graphic::changeUseShadowOffset);
    setter(info, "changeShadowTopCopy:", &Graphic::changeShadowTopCopy);

    getter(info, "roseStepMethod", &Graphic::roseStepMethod);
    getter(info, "numberRoseCopies", &Graphic::numberRoseCopies);
    getter(info, "roseAngle", &Graphic::roseAngle);
    getter(info, "roseStartColor", &Graphic::roseStartColor);
    getter(info, "roseEndColor", &Graphic::roseEndColor);
    setter(info, "changeRoseStepMethod:", &Graphic::changeRoseStepMethod);
    setter(info, "changeNumberRoseCopies:", &Graphic::changeNumberRoseCopies);
    setter(info, "changeRoseAngle:", &Graphic::changeRoseAngle);
    setter(info, "changeRoseStartColor:", &Graphic::changeRoseStartColor);
    setter(info, "changeRoseEndColor:", &Graphic::changeRoseEndColor);

    getter(info, "radius", &Graphic::radius);
    getter(info, "radiusIsRelative", &Graphic::radiusIsRelative);
    getter(info, "useDefaultRadius", &Graphic::useDefaultRadius);
    setter(info, "setRadius:", &Graphic::setRadius);
    setter(info, "changeRadius:", &Graphic::changeRadius);
    setter(info, "changeRelativeRadius:", &Graphic::changeRelativeRadius);
    setter(info, "changeRadiusIsRelative:", &Graphic::changeRadiusIsRelative);
    setter(info, "changeUseDefaultRadius:", &Graphic::changeUseDefaultRadius);

    getter(info, "useKern", &Graphic::useKern);
    getter(info, "interHeight", &Graphic::interHeight);
    getter(info, "autoCenter", &Graphic::autoCenter);
    getter(info, "useBgColor", &Graphic::useBgColor);
    getter(info, "useLittle", &Graphic::useLittle);
    setter(info, "changeUseKern:", &Graphic::changeUseKern);
    setter(info, "setInterHeight:", &Graphic::setInterHeight);
    setter(info, "changeInterHeight:", &Graphic::changeInterHeight);
    setter(info, "changeAutoCenter:", &Graphic::changeAutoCenter);
    setter(info, "changeUseBgColor:", &Graphic::changeUseBgColor);
    setter(info, "changeUseLittle:", &Graphic::changeUseLittle);

    getter(info, "RESERVED0", &Graphic::RESERVED0);
    getter(info, "RESERVED1", &Graphic::RESERVED1);
    setter(info, "changeRESERVED0:", &Graphic::changeRESERVED0);
    setter(info, "changeRESERVED1:", &Graphic::changeRESERVED1);

    getter(info, "closePath", &Graphic::closePath);
    setter(info, "changeClosePath:", &Graphic::changeClosePath);
    getter(info, "flat", &Graphic::flat);
    getter(info, "miterLimit", &Graphic::miterLimit);
    setter(info, "changeFlat:", &Graphic::changeFlat);
    setter(info, "changeMiterLimit:", &Graphic::changeMiterLimit);

    getter(info, "usePattern", &Graphic::usePattern);
    getter(info, "patternName", &Graphic::patternName);
    setter(info, "changeUsePattern:", &Graphic::changeUsePattern);
    setter(info, "setPatternName:", &Graphic::setPatternName);
    // patternName has two writers under separate names. A lookup by name doesn't choose between
    // them, so the caller must.
    setter(info, "setPatternNameOnly:", &Graphic::setPatternNameOnly);
    setter(info, "patternWillBeRemoved:", &Graphic::patternWillBeRemoved);
}

} // namespace moldra
