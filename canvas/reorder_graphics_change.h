// The stacking changes: "Bring to Front", "Send To Back", "Bring Closer" and
// "Send Further". Each records the index in the page list of every selected
// graphic (in selection order, which is page order); undo takes them all out
// and puts each back at its index; redo repeats the command's step on the
// recorded graphics:
//   to front   from the last to the first, each to index 0: the graphics end
//              in front in their former order;
//   to back    from the first to the last, each to the end;
//   closer     from the first to the last, each one place nearer the front
//              (one at index 0 stays);
//   further    from the last to the first, each one place nearer the back
//              (one that was last stays).
#pragma once

#include "canvas/placed_graphics_change.h"

#include <vector>

namespace moldra {

class ReorderGraphicsChange : public PlacedGraphicsChange {
    MOLDRA_OBJECT(ReorderGraphicsChange)
public:
    using PlacedGraphicsChange::PlacedGraphicsChange;
    ReorderGraphicsChange() = default;
    ~ReorderGraphicsChange() override;

    // GraphicsChange's start, then every detail records its graphic's index.
    void undoDetails() override;

    // The commands' steps on a page list, for the graphics given.
    static void bringToFront(GraphicList& list, const GraphicList& graphics);
    static void sendToBack(GraphicList& list, const GraphicList& graphics);
    static void bringCloser(GraphicList& list, const GraphicList& graphics);
    static void sendFurther(GraphicList& list, const GraphicList& graphics);

protected:
    // The step of redo, then the selection follows the page's order.
    void redoWith(void (*step)(GraphicList&, const GraphicList&));
};

class BringToFrontGraphicsChange : public ReorderGraphicsChange {
    MOLDRA_OBJECT(BringToFrontGraphicsChange)
public:
    using ReorderGraphicsChange::ReorderGraphicsChange;
    BringToFrontGraphicsChange() = default;
    QString changeName() const override;
    void redoDetails() override { redoWith(&bringToFront); }
};

class SendToBackGraphicsChange : public ReorderGraphicsChange {
    MOLDRA_OBJECT(SendToBackGraphicsChange)
public:
    using ReorderGraphicsChange::ReorderGraphicsChange;
    SendToBackGraphicsChange() = default;
    QString changeName() const override;
    void redoDetails() override { redoWith(&sendToBack); }
};

class BringCloserGraphicsChange : public ReorderGraphicsChange {
    MOLDRA_OBJECT(BringCloserGraphicsChange)
public:
    using ReorderGraphicsChange::ReorderGraphicsChange;
    BringCloserGraphicsChange() = default;
    QString changeName() const override;
    void redoDetails() override { redoWith(&bringCloser); }
};

class SendFurtherGraphicsChange : public ReorderGraphicsChange {
    MOLDRA_OBJECT(SendFurtherGraphicsChange)
public:
    using ReorderGraphicsChange::ReorderGraphicsChange;
    SendFurtherGraphicsChange() = default;
    QString changeName() const override;
    void redoDetails() override { redoWith(&sendFurther); }
};

} // namespace moldra
