/*
 * Connects each undoable attribute to the getters and setters of a graphic. The template's details
 * call read to record the old state and to test for a change, and write to put a state back.
 * Arrows, caps, joins, line width and line colour redo the change's value; fill, bounds and scale
 * redo the state read at undo. A write must therefore restore everything its read returns.
 */
#include "canvas/attribute_changes.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ArrowChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(LineCapChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(LineJoinChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(LineWidthChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(LineColorChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(FillChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(DimensionsChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(Reset100Detail, ChangeDetail, 0)

MOLDRA_DEFINE_CLASS(ArrowGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(LineCapGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(LineJoinGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(LineWidthGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(LineColorGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(FillGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(DimensionsGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(AspectRatioGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(Reset100Change, SimpleGraphicsChange, 0)

int LineArrowAttribute::read(const Graphic& graphic) { return graphic.lineArrow(); }
void LineArrowAttribute::write(Graphic& graphic, int arrow) { graphic.setLineArrow(arrow); }

int LineCapAttribute::read(const Graphic& graphic) { return graphic.lineCap(); }
void LineCapAttribute::write(Graphic& graphic, int cap) { graphic.setLineCap(cap); }

int LineJoinAttribute::read(const Graphic& graphic) { return graphic.lineJoin(); }
void LineJoinAttribute::write(Graphic& graphic, int join) { graphic.setLineJoin(join); }

float LineWidthAttribute::read(const Graphic& graphic) { return graphic.lineWidth(); }
void LineWidthAttribute::write(Graphic& graphic, float width) { graphic.setLineWidth(&width); }

OutlineColor LineColorAttribute::read(const Graphic& graphic)
{
    // The constructor turns the outline on, so the graphic's real setting has to replace it. A red
    // line with its outline off then differs from a change to red, and the graphic still counts as
    // affected.
    OutlineColor state(graphic.lineColor());
    state.outlined = graphic.useOutline();
    return state;
}

void LineColorAttribute::write(Graphic& graphic, const OutlineColor& state)
{
    graphic.changeBorderColor(state.color);
    graphic.changeUseOutline(state.outlined);
}

int FillAttribute::read(const Graphic& graphic) { return graphic.fill(); }
void FillAttribute::write(Graphic& graphic, int mode) { graphic.setFill(mode); }

GraphicPlacement BoundsAttribute::read(const Graphic& graphic) { return placementOf(graphic); }

void BoundsAttribute::write(Graphic& graphic, const GraphicPlacement& placement)
{
    // Plain bounds are the fallback, used only when the effect outline was not restored from the
    // placement.
    if (!restoreEffectOutline(graphic, placement))
        graphic.setBounds(placement.bounds);
}

ScaleAndRotation ScaleAndRotationAttribute::read(const Graphic& graphic)
{
    ScaleAndRotation state;
    graphic.getXScaleYScaleRotationHFlipVFlip(&state.xScale, &state.yScale, &state.rotation, &state.hFlip,
        &state.vFlip);
    state.bounds = graphic.bounds();
    return state;
}

void ScaleAndRotationAttribute::write(Graphic& graphic, const ScaleAndRotation& state)
{
    // The matrix goes first and the bounds are checked afterwards, so any resizing by the first
    // call is corrected. If the recorded bounds already hold, setBounds is not called.
    graphic.setXScaleYScaleRotationHFlipVFlip(state.xScale, state.yScale, state.rotation, state.hFlip, state.vFlip);
    if (!(graphic.bounds() == state.bounds))
        graphic.setBounds(state.bounds);
}

} // namespace moldra
