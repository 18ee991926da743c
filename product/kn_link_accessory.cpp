/*
 * Shows and changes whether a linked image keeps a local copy, through two radio buttons with the
 * tags 0 and 1. updateForGraphic carries the image's state to the buttons; a click goes the other
 * way, through changeCacheOrTrash, which records an undoable step or puts the buttons back. The
 * graphic is held weakly and the page through a QPointer, so neither is kept alive from here.
 */
#include "product/kn_link_accessory.h"

#include "canvas/graphic_view.h"
#include "canvas/local_copy_change.h"

#include "graphics/image.h"

#include "platform/logging.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(KNLinkAccessory, Object, 0,
    info.addAction("changeCacheOrTrash:", actionOf(&KNLinkAccessory::changeCacheOrTrash));)

KNLinkAccessory::KNLinkAccessory() = default;

KNLinkAccessory::~KNLinkAccessory() = default;

KNLinkAccessory* KNLinkAccessory::sharedInstance()
{
    static KNLinkAccessory* shared = nullptr;
    if (!shared) {
        auto* made = new KNLinkAccessory;
        // The static is set after loading succeeds, so a call made before the application exists
        // does not spoil later ones.
        if (!made->loadNib()) {
            qCWarning(lcApp, "Can't find KNLinkAccessory.nib!");
            delete made;
            return nullptr;
        }
        shared = made;
    }
    return shared;
}

bool KNLinkAccessory::loadNib()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString table = QStringLiteral("Moldra");
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("KNLinkAccessory"));
    auto* keep = new QRadioButton(localizedString(table, QStringLiteral("Keep a copy of the linked file")), view);
    keep->setObjectName(QStringLiteral("CopyLinkLocally"));
    auto* only = new QRadioButton(localizedString(table, QStringLiteral("Keep only the link")), view);
    only->setObjectName(QStringLiteral("DontCopyLinkLocally"));
    auto* group = new QButtonGroup(view);
    // No cell chosen while no graphic is shown.
    group->setExclusive(false);
    group->addButton(keep, 0);
    group->addButton(only, 1);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(keep);
    layout->addWidget(only);
    // A non-exclusive group leaves the other button checked, and lets a click on the checked one
    // clear it, so the handler sets both. idClicked is not emitted for setChecked, so these calls
    // do not start the handler again.
    QObject::connect(group, &QButtonGroup::idClicked, view, [this, group](int id) {
        // One choice at a time.
        for (QAbstractButton* b : group->buttons())
            b->setChecked(group->id(b) == id);
        changeCacheOrTrash(nullptr);
    });
    containerView_ = view;
    cacheOrTrashMatrix_ = group;
    // Both buttons start unchecked and disabled.
    updateForGraphic(nullptr, nullptr);
    return true;
}

QAbstractButton* KNLinkAccessory::cell(int tag) const
{
    return cacheOrTrashMatrix_ ? cacheOrTrashMatrix_->button(tag) : nullptr;
}

int KNLinkAccessory::selectedTag() const
{
    // Needs the group made by loadNib, unlike cell, which answers null without it.
    for (QAbstractButton* b : cacheOrTrashMatrix_->buttons())
        if (b->isChecked())
            return cacheOrTrashMatrix_->id(b);
    return -1;
}

void KNLinkAccessory::updateForGraphic(Graphic* graphic, GraphicView* page)
{
    selectedGraphic_ = graphic ? std::dynamic_pointer_cast<Graphic>(graphic->weak_from_this().lock()) : nullptr;
    // The connection is renewed only when the page changes, so showing graphic after graphic of
    // one page does not pile up connections. With containerView_ as its context, it also ends when
    // the view goes.
    if (page != page_) {
        QObject::disconnect(pageGone_);
        pageGone_ = page && containerView_
            ? QObject::connect(page, &QObject::destroyed, containerView_, [this] { updateForGraphic(nullptr, nullptr); })
            : QMetaObject::Connection();
    }
    page_ = page;
    if (!cacheOrTrashMatrix_)
        return;
    if (const auto* image = dynamic_cast<Image*>(graphic)) {
        // An image that keeps only its link checks button 1, any other image button 0.
        const int tag = image->dontCopyLinkLocally() ? 1 : 0;
        for (QAbstractButton* b : cacheOrTrashMatrix_->buttons())
            b->setChecked(cacheOrTrashMatrix_->id(b) == tag);
    } else if (!graphic) {
        for (QAbstractButton* b : cacheOrTrashMatrix_->buttons())
            b->setChecked(false);
    }
    for (QAbstractButton* b : cacheOrTrashMatrix_->buttons())
        b->setEnabled(graphic != nullptr);
}

void KNLinkAccessory::changeCacheOrTrash(Object*)
{
    const std::shared_ptr<Graphic> graphic = selectedGraphic_.lock();
    auto* image = dynamic_cast<Image*>(graphic.get());
    if (!image || !page_)
        return;
    const bool dontCopy = selectedTag() == 1;
    // Choosing tag 1 for an image that cannot keep only its link ends here: button 0 is checked
    // again and no step is recorded.
    if (image->dontCopyLinkLocally() == dontCopy || (dontCopy && !image->canKeepOnlyLink())) {
        // Refused (or no change): the cells show what the image does.
        updateForGraphic(image, page_);
        return;
    }
    const auto change = std::make_shared<LocalCopyChange>(page_,
        std::dynamic_pointer_cast<Image>(image->shared_from_this()));
    // The setting is changed between startChangeIn and endChange, so that the step encloses it.
    change->startChangeIn(page_);
    image->setDontCopyLinkLocally(dontCopy);
    change->endChange();
}

} // namespace moldra
