// The undo records of the graphics' own attributes, made from the template
// in canvas/attribute_change.h. Each change works on the selected graphics
// (members of selected groups one by one, unless its attribute says a group
// is one graphic) and is named after its undo title:
//
// - "Arrows", "Line Cap", "Line Join": graphics that have the value already
//   are not affected; a change that affects none records nothing.
// - "Line Width", "Line Color": the same, and a run of them over one
//   selection is one undo step that redoes the latest value. A line colour
//   also turns the outline on, and undo gives back both.
// - "Fill": made without a mode it expects every graphic to change, for
//   edits that set the fill their own way. Redo writes the mode each graphic
//   had at undo; a run of fill changes is one step.
// - "Dimensions", "Natural Size" (the bounds of each graphic, a group as one
//   graphic: align, distribute, the dimensions inspector, natural aspect
//   ratio) and "Reset All" (scales, rotation, flips and bounds, put back to
//   the default matrix): redo writes what each graphic had at undo.
#pragma once

#include "canvas/attribute_change.h"
#include "canvas/graphic_placement.h"

#include "platform/color.h"
#include "platform/geometry.h"

namespace moldra {

class Graphic;

struct LineArrowAttribute : AttributeTraits<int> {
    static int read(const Graphic& graphic);
    static void write(Graphic& graphic, int arrow);
};

struct LineCapAttribute : AttributeTraits<int> {
    static int read(const Graphic& graphic);
    static void write(Graphic& graphic, int cap);
};

struct LineJoinAttribute : AttributeTraits<int> {
    static int read(const Graphic& graphic);
    static void write(Graphic& graphic, int join);
};

struct LineWidthAttribute : AttributeTraits<float> {
    static constexpr AttributeRun run = AttributeRun::LatestValue;
    static float read(const Graphic& graphic);
    static void write(Graphic& graphic, float width);
};

// A line colour always comes with the outline turned on.
struct OutlineColor {
    OutlineColor() = default;
    // Implicit: a change is made with the colour alone.
    OutlineColor(const Color& lineColor) : color(lineColor) { }
    bool operator==(const OutlineColor&) const = default;
    Color color;
    bool outlined = true;
};

struct LineColorAttribute : AttributeTraits<OutlineColor> {
    static constexpr AttributeRun run = AttributeRun::LatestValue;
    static OutlineColor read(const Graphic& graphic);
    static void write(Graphic& graphic, const OutlineColor& color);
};

struct FillAttribute : AttributeTraits<int> {
    static constexpr bool redoesStateAtUndo = true;
    static constexpr AttributeRun run = AttributeRun::FirstValue;
    static int read(const Graphic& graphic);
    static void write(Graphic& graphic, int mode);
};

// The bounds, and an effect graphic's outline and scales (see
// graphic_placement.h): put back through them, an effect graphic sized
// through its bounds comes back exactly.
struct BoundsAttribute : AttributeTraits<GraphicPlacement> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static GraphicPlacement read(const Graphic& graphic);
    static void write(Graphic& graphic, const GraphicPlacement& placement);
};

// A reset goes to the selected graphic itself, a group included, and may
// resize it (a group's frame goes back to its members' box, an image to its
// natural size): its bounds are kept with its matrix.
struct ScaleAndRotation {
    float xScale = 1, yScale = 1, rotation = 0;
    int hFlip = 0, vFlip = 0;
    Rect bounds;
    bool operator==(const ScaleAndRotation&) const = default;
};

struct ScaleAndRotationAttribute : AttributeTraits<ScaleAndRotation> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static ScaleAndRotation read(const Graphic& graphic);
    static void write(Graphic& graphic, const ScaleAndRotation& state);
};

// ----- the details -----

class ArrowChangeDetail : public AttributeChangeDetail<LineArrowAttribute> {
    MOLDRA_OBJECT(ArrowChangeDetail)
};
class LineCapChangeDetail : public AttributeChangeDetail<LineCapAttribute> {
    MOLDRA_OBJECT(LineCapChangeDetail)
};
class LineJoinChangeDetail : public AttributeChangeDetail<LineJoinAttribute> {
    MOLDRA_OBJECT(LineJoinChangeDetail)
};
class LineWidthChangeDetail : public AttributeChangeDetail<LineWidthAttribute> {
    MOLDRA_OBJECT(LineWidthChangeDetail)
};
class LineColorChangeDetail : public AttributeChangeDetail<LineColorAttribute> {
    MOLDRA_OBJECT(LineColorChangeDetail)
};
class FillChangeDetail : public AttributeChangeDetail<FillAttribute> {
    MOLDRA_OBJECT(FillChangeDetail)
};
class DimensionsChangeDetail : public AttributeChangeDetail<BoundsAttribute> {
    MOLDRA_OBJECT(DimensionsChangeDetail)
};
class Reset100Detail : public AttributeChangeDetail<ScaleAndRotationAttribute> {
    MOLDRA_OBJECT(Reset100Detail)
};

// ----- the changes -----

class ArrowGraphicsChange : public AttributeGraphicsChange<LineArrowAttribute, ArrowChangeDetail, "Arrows"> {
    MOLDRA_OBJECT(ArrowGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class LineCapGraphicsChange
    : public AttributeGraphicsChange<LineCapAttribute, LineCapChangeDetail, "Line Cap"> {
    MOLDRA_OBJECT(LineCapGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class LineJoinGraphicsChange
    : public AttributeGraphicsChange<LineJoinAttribute, LineJoinChangeDetail, "Line Join"> {
    MOLDRA_OBJECT(LineJoinGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class LineWidthGraphicsChange
    : public AttributeGraphicsChange<LineWidthAttribute, LineWidthChangeDetail, "Line Width"> {
    MOLDRA_OBJECT(LineWidthGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class LineColorGraphicsChange
    : public AttributeGraphicsChange<LineColorAttribute, LineColorChangeDetail, "Line Color"> {
    MOLDRA_OBJECT(LineColorGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class FillGraphicsChange : public AttributeGraphicsChange<FillAttribute, FillChangeDetail, "Fill"> {
    MOLDRA_OBJECT(FillGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class DimensionsGraphicsChange
    : public AttributeGraphicsChange<BoundsAttribute, DimensionsChangeDetail, "Dimensions"> {
    MOLDRA_OBJECT(DimensionsGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class AspectRatioGraphicsChange
    : public AttributeGraphicsChange<BoundsAttribute, DimensionsChangeDetail, "Natural Size"> {
    MOLDRA_OBJECT(AspectRatioGraphicsChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};
class Reset100Change : public AttributeGraphicsChange<ScaleAndRotationAttribute, Reset100Detail, "Reset All"> {
    MOLDRA_OBJECT(Reset100Change)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
