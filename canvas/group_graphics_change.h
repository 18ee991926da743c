// "Group", "Box Group", "Mask Group": the selection replaced by one new
// group of it. Each member's place in the page list and its layer are
// recorded when the change starts; the command hands over the group it made
// (noteGroup). Undo takes the group off the page and puts every member back
// at its place, in page coordinates, selected, on its own layer and caching
// as the defaults allow; redo takes them off again into the group, which
// goes in front of everything as the only selection. Members move by
// exactly what making the group moved them by, so both directions are
// exact.
//
// The change keeps the group: while it is undone the group still lists its
// members, which belong to the page again.
#pragma once

#include "canvas/placed_graphics_change.h"

#include "platform/geometry.h"

#include <memory>
#include <vector>

namespace moldra {

class Group;

class GroupGraphicsChange : public PlacedGraphicsChange {
    MOLDRA_OBJECT(GroupGraphicsChange)
public:
    GroupGraphicsChange() = default;
    // initGraphicView: the change for the canvas's selection.
    explicit GroupGraphicsChange(GraphicView* view) : PlacedGraphicsChange(view) { }
    ~GroupGraphicsChange() override;

    QString changeName() const override;
    // GraphicsChange's start, then every detail records its graphic's
    // index in the page list, and the change each member's layer.
    void saveBeforeChange() override;
    // The group made of the recorded graphics, just made (initListBounds).
    void noteGroup(std::shared_ptr<Group> group);
    const std::shared_ptr<Group>& group() const { return group_; }

    // The members leave their group's area and the group theirs: both are
    // redrawn around the step.
    void undoChange() override;
    void redoChange() override;
    void undoDetails() override;
    void redoDetails() override;

private:
    std::shared_ptr<Group> group_;
    std::vector<int> layers_;
    // What making the group moved each member by.
    Point memberMove_;
};

class BoxGroupGraphicsChange : public GroupGraphicsChange {
    MOLDRA_OBJECT(BoxGroupGraphicsChange)
public:
    using GroupGraphicsChange::GroupGraphicsChange;
    BoxGroupGraphicsChange() = default;
    QString changeName() const override;
};

class ClipGroupGraphicsChange : public GroupGraphicsChange {
    MOLDRA_OBJECT(ClipGroupGraphicsChange)
public:
    using GroupGraphicsChange::GroupGraphicsChange;
    ClipGroupGraphicsChange() = default;
    QString changeName() const override;
};

} // namespace moldra
