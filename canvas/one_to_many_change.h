// The replacement of graphics by several made from them: "Split Path" (one
// path, two pieces) and "Make Spline" (each selected shape by its Bézier
// path). The selection when the change starts is recorded with each
// graphic's place in the page list; the command hands over what it made
// (noteComponents, as often as it makes some).
//
// Split Path: undo takes the pieces off and puts the path back at its
// place; redo takes the path off and puts the pieces at that place, in
// their order. Make Spline: undo takes every made path off and puts back
// every graphic the command replaced at its place (lowest place first);
// redo takes those off and puts the made paths in front in their order. A
// selected graphic the command left in place (no Bézier form) is touched by
// neither. Each ends with the selection rebuilt from the graphics' flags.
// Make Spline replaces a Super Text by its outlines within its one step;
// Make Outlines is the same replacement for one Super Text alone.
#pragma once

#include "canvas/placed_graphics_change.h"

namespace moldra {

class OneToManyChange : public PlacedGraphicsChange {
    MOLDRA_OBJECT(OneToManyChange)
public:
    OneToManyChange() = default;
    explicit OneToManyChange(GraphicView* view) : PlacedGraphicsChange(view) { }

    // Appends the graphics made; their areas are redrawn with the others'.
    void noteComponents(const GraphicList& made);
    const GraphicList& madeGraphics() const { return madeGraphics_; }
    // The made graphics in the order they stand in `glist`, frontmost
    // first, so that redo puts them back in that order.
    void orderMadeAsIn(const GraphicList& glist);
    void undoDetails() override;
    void redoDetails() override;

protected:
    GraphicList madeGraphics_;
};

class SplitPathChange : public OneToManyChange {
    MOLDRA_OBJECT(SplitPathChange)
public:
    using OneToManyChange::OneToManyChange;
    QString changeName() const override;
};

class MakeSplineChange : public OneToManyChange {
    MOLDRA_OBJECT(MakeSplineChange)
public:
    using OneToManyChange::OneToManyChange;
    QString changeName() const override;
    // A graphic the command took off the page and replaced.
    void noteReplaced(const std::shared_ptr<Graphic>& graphic);
    void undoDetails() override;
    void redoDetails() override;

private:
    GraphicList replaced_;
};

// "Make Outlines": a Super Text replaced by its glyph outlines, undone and
// redone as Make Spline's replacements are.
class MakeOutlineChange : public MakeSplineChange {
    MOLDRA_OBJECT(MakeOutlineChange)
public:
    using MakeSplineChange::MakeSplineChange;
    QString changeName() const override;
};

} // namespace moldra
