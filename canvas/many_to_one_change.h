// The replacement of several graphics by one, and its named kinds "Join
// Paths" and "Bind Text" (a Super Text and a Bézier path made one text on
// the path, which holds copies of both: undo gives back the very graphics). The replaced graphics (the selection when the change starts) keep
// their places in the page list; the command hands over the graphic it made
// (noteGraphic). Undo takes the made graphic off the page and puts each
// replaced graphic back at its place; redo takes them off again and puts
// the made graphic in front. Both end with the selection rebuilt from the
// graphics' flags.
//
// The replaced graphics are put back from the lowest place up, so each
// lands exactly where it stood whatever order the selection held them in
// (joining keeps the click order, newest first).
#pragma once

#include "canvas/placed_graphics_change.h"

namespace moldra {

class ManyToOneChange : public PlacedGraphicsChange {
    MOLDRA_OBJECT(ManyToOneChange)
public:
    ManyToOneChange() = default;
    explicit ManyToOneChange(GraphicView* view) : PlacedGraphicsChange(view) { }

    // "Group", as the group changes it stands beside.
    QString changeName() const override;
    // The graphic made; its area is redrawn with the others'.
    void noteGraphic(const std::shared_ptr<Graphic>& graphic);
    const std::shared_ptr<Graphic>& madeGraphic() const { return graphic_; }
    void undoDetails() override;
    void redoDetails() override;

private:
    std::shared_ptr<Graphic> graphic_;
};

class JoinPathsChange : public ManyToOneChange {
    MOLDRA_OBJECT(JoinPathsChange)
public:
    using ManyToOneChange::ManyToOneChange;
    QString changeName() const override;
};

class BindTextChange : public ManyToOneChange {
    MOLDRA_OBJECT(BindTextChange)
public:
    using ManyToOneChange::ManyToOneChange;
    QString changeName() const override;
};

} // namespace moldra
