/*
 * Records an image's dontCopyLinkLocally flag on both sides of an edit and sets the matching one
 * on undo or redo. The two save calls must bracket the edit, because they only read the flag.
 */
#include "canvas/local_copy_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/image.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LocalCopyChange, Change, 0)

LocalCopyChange::LocalCopyChange(GraphicView* view, std::shared_ptr<Image> image)
    : view_(view)
    , image_(std::move(image))
{
}

LocalCopyChange::~LocalCopyChange() = default;

QString LocalCopyChange::changeName() const
{
    return operationName("Local Copy of Link");
}

void LocalCopyChange::saveBeforeChange()
{
    before_ = image_ && image_->dontCopyLinkLocally();
}

void LocalCopyChange::saveAfterChange()
{
    after_ = image_ && image_->dontCopyLinkLocally();
}

void LocalCopyChange::undoChange()
{
    apply(before_);
    Change::undoChange();
}

void LocalCopyChange::redoChange()
{
    apply(after_);
    Change::redoChange();
}

void LocalCopyChange::apply(bool dontCopy)
{
    if (!image_)
        return;
    // The image is set before the panel is updated, so the panel finds the new flag. view_ is a
    // QPointer and turns null once the page is destroyed; the image is then still set.
    image_->setDontCopyLinkLocally(dontCopy);
    if (view_)
        view_->updateLinksPanel();
}

} // namespace moldra
