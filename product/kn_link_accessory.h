// KNLinkAccessory: the links panel's accessory. Two choices for the linked
// image the panel is about: keep a copy of its file in the document (tag 0)
// or keep only the link (tag 1). Neither is chosen while no graphic is; the
// choices are off then. A choice is one undoable step ("Local Copy of
// Link"), since it changes what the document saves. Only links to picture
// files can be link-only: the image refuses it for any other link.
#pragma once

#include "platform/object.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QWidget;

namespace moldra {

class Graphic;
class GraphicView;

class KNLinkAccessory : public Object {
    MOLDRA_OBJECT(KNLinkAccessory)
public:
    static constexpr bool neverMadeByName = true;

    KNLinkAccessory();
    ~KNLinkAccessory() override;
    // The one accessory, made on first use (never freed); none without
    // widgets.
    static KNLinkAccessory* sharedInstance();
    static KNLinkAccessory* new_() { return sharedInstance(); }

    QWidget* accessoryView() const { return containerView_; }
    // The graphic the panel shows (of the page), or none. The accessory
    // empties itself when the page goes (its document closed).
    void updateForGraphic(Graphic* graphic, GraphicView* page);
    Graphic* selectedGraphic() const { return selectedGraphic_.lock().get(); }
    // The chosen tag (-1 for none), as the user's click leaves it.
    int selectedTag() const;
    void changeCacheOrTrash(Object* sender);
    QAbstractButton* cell(int tag) const;

private:
    bool loadNib();
    QPointer<QWidget> containerView_;
    QButtonGroup* cacheOrTrashMatrix_ = nullptr;
    // Not owned: the page's, and never read once it is gone.
    std::weak_ptr<Graphic> selectedGraphic_;
    QPointer<GraphicView> page_;
    QMetaObject::Connection pageGone_;
};

} // namespace moldra
