// "Ungroup" (from the table "Operations"): the selected groups replaced by
// their components. Each selected group (a Group or a class derived from
// it, in selection order) and its index in the page list are recorded when
// the change starts; the command then tells the change which graphics took
// each group's place (noteComponentsOf).
//
// The ungroup command hands the page copies of each group's components with
// the group's transform applied to them, and leaves the group and its own
// components as they were: undo takes the copies off the page and puts each
// group back at its index, exactly as it was, and redo puts the same copies
// back in its place, exactly as they were. Earlier undo steps, which name
// the group's components, find them unchanged in the group.
//
// It is no GraphicsChange: it redraws by itself, and a change that finds
// no group in the selection disables itself.
#pragma once

#include "canvas/change.h"
#include "canvas/change_detail.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace moldra {

class Graphic;
class GraphicView;
class Group;

class UngroupGraphicsChange : public Change {
    MOLDRA_OBJECT(UngroupGraphicsChange)
public:
    using GraphicList = std::vector<std::shared_ptr<Graphic>>;

    UngroupGraphicsChange() = default;
    // initGraphicView:
    explicit UngroupGraphicsChange(GraphicView* view);
    ~UngroupGraphicsChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    void undoChange() override;
    void redoChange() override;
    const ClassInfo* changeDetailClass() const;

    // What stands on the page in the group's place after the command.
    void noteComponentsOf(const Group* group, GraphicList components);

    const std::vector<std::shared_ptr<Group>>& groups() const { return groups_; }

private:
    QPointer<GraphicView> graphicView_;
    ChangeDetail::DetailList changeDetails_;
    std::vector<std::shared_ptr<Group>> groups_;
    std::vector<GraphicList> components_;
};

} // namespace moldra
