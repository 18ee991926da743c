/*
 * Builds and drives a tree of details that mirrors the nesting of groups. initGraphicChange and
 * makeChangeDetail call each other to build it, one level per group; afterwards record, undo, redo
 * and the changed test walk the same tree, and only its leaves act on their graphics. The tree is
 * fixed when made, so members that join a group later have no detail in it.
 */
#include "canvas/change_detail.h"

#include "canvas/graphics_change.h"

#include "graphics/group.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ChangeDetail, Object, 0)

ChangeDetail::~ChangeDetail() = default;

std::shared_ptr<ChangeDetail> makeChangeDetail(const ClassInfo& detailClass, std::shared_ptr<Graphic> graphic,
    GraphicsChange* change)
{
    auto detail = std::dynamic_pointer_cast<ChangeDetail>(detailClass.create());
    if (detail)
        detail->initGraphicChange(std::move(graphic), change);
    return detail;
}

ChangeDetail* ChangeDetail::initGraphicChange(std::shared_ptr<Graphic> graphic, GraphicsChange* change)
{
    graphic_ = std::move(graphic);
    change_ = change;
    auto* group = dynamic_cast<Group*>(graphic_.get());
    // Without a change or a detail class, a group is handled as a single graphic through its own
    // hooks.
    const ClassInfo* detailClass = change_ ? change_->changeDetailClass() : nullptr;
    if (group && detailClass && useNestedDetails()) {
        detailsDetails_.emplace();
        changeExpected_ = false;
        // A copy: the walk must not depend on the member list staying put.
        const GraphicList members = group->subGraphics();
        for (const std::shared_ptr<Graphic>& member : members) {
            if (!member)
                continue;
            std::shared_ptr<ChangeDetail> sub = makeChangeDetail(*detailClass, member, change_);
            if (!sub)
                continue;
            // One affected member is enough for the group, and an empty group expects no change.
            // Members expecting none are still kept, so they are recorded, undone and redone with
            // the rest.
            changeExpected_ = changeExpected_ || sub->changeExpected();
            detailsDetails_->push_back(std::move(sub));
        }
    } else {
        detailsDetails_.reset();
        changeExpected_ = graphic_ && personalChangeExpected();
    }
    return this;
}

bool ChangeDetail::changedSinceRecorded() const
{
    if (detailsDetails_) {
        for (const auto& sub : *detailsDetails_)
            if (sub && sub->changedSinceRecorded())
                return true;
        return false;
    }
    return graphic_ && personalChangeSinceRecorded();
}

void ChangeDetail::recordDetail()
{
    if (detailsDetails_) {
        // No null test here, because initGraphicChange leaves out sub-details that could not be
        // made.
        for (const auto& sub : *detailsDetails_)
            sub->recordDetail();
    } else if (graphic_) {
        recordIt();
    }
}

void ChangeDetail::undoDetail()
{
    if (detailsDetails_) {
        for (const auto& sub : *detailsDetails_)
            sub->undoDetail();
    } else if (graphic_) {
        undoIt();
    }
}

void ChangeDetail::redoDetail()
{
    if (detailsDetails_) {
        for (const auto& sub : *detailsDetails_)
            sub->redoDetail();
    } else if (graphic_) {
        redoIt();
    }
}

} // namespace moldra
