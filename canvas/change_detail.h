// One graphic's part of a change over graphics.
//
// A GraphicsChange makes one detail per target graphic, of the class its
// changeDetailClass names. A detail of a group makes one sub-detail per
// member instead of acting on the group itself (recursively, so groups in
// groups nest), unless its class says useNestedDetails NO. Recording, undoing
// and redoing then reach the members; the group's own recordIt, undoIt and
// redoIt are never called while it has sub-details.
//
// Subclasses hold the graphic's state before (and, where they need it,
// after) the edit in recordIt, undoIt and redoIt, and answer
// personalChangeExpected NO when the edit will leave their graphic alone, so
// that a change none of whose graphics is affected drops itself.
#pragma once

#include "platform/object.h"

#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class Graphic;
class GraphicsChange;

class ChangeDetail : public Object {
    MOLDRA_OBJECT(ChangeDetail)
public:
    using DetailList = std::vector<std::shared_ptr<ChangeDetail>>;

    // Details are made by class (the change's changeDetailClass), then
    // initialised with initGraphicChange.
    ChangeDetail() = default;
    ~ChangeDetail() override;

    // Stores the graphic and the change, and makes the sub-details of a
    // group. The detail keeps its graphic alive: a member of a group may
    // leave the group (and the page) while the change is still kept.
    virtual ChangeDetail* initGraphicChange(std::shared_ptr<Graphic> graphic, GraphicsChange* change);

    Graphic* graphic() const { return graphic_.get(); }
    const std::shared_ptr<Graphic>& graphicPtr() const { return graphic_; }
    // The owning change; not owned (it owns this detail).
    GraphicsChange* change() const { return change_; }
    // The sub-details of a group, or none.
    const DetailList* detailsDetails() const { return detailsDetails_ ? &*detailsDetails_ : nullptr; }

    // A group gets one sub-detail per member.
    virtual bool useNestedDetails() const { return true; }
    // This detail's graphic, or one of its members, will change.
    virtual bool changeExpected() const { return changeExpected_; }

    // Passed on to every sub-detail, or to this detail's own hook.
    virtual void recordDetail();
    virtual void undoDetail();
    virtual void redoDetail();

    // The subclasses' hooks; empty here.
    virtual void recordIt() { }
    virtual void undoIt() { }
    virtual void redoIt() { }
    // Asked of a detail without sub-details when it is made.
    virtual bool personalChangeExpected() const { return true; }
    // Whether this detail's graphic (or a member) differs from what was
    // recorded; asked as the change ends. Details that cannot tell answer YES.
    bool changedSinceRecorded() const;
    virtual bool personalChangeSinceRecorded() const { return true; }

private:
    std::shared_ptr<Graphic> graphic_;
    GraphicsChange* change_ = nullptr;
    std::optional<DetailList> detailsDetails_;
    bool changeExpected_ = false;
};

// A new detail of the class for the graphic and the change, initialised;
// none when the class makes no ChangeDetail.
std::shared_ptr<ChangeDetail> makeChangeDetail(const ClassInfo& detailClass, std::shared_ptr<Graphic> graphic,
    GraphicsChange* change);

} // namespace moldra
