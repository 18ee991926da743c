// "Local Copy of Link": whether a linked image keeps a copy of its linked
// file in the document (the links panel's accessory). It changes what the
// document saves, so it is a step of its own: undo gives back the choice
// the image had.
#pragma once

#include "canvas/change.h"

#include <QPointer>

#include <memory>

namespace moldra {

class GraphicView;
class Image;

class LocalCopyChange : public Change {
    MOLDRA_OBJECT(LocalCopyChange)
public:
    LocalCopyChange() = default;
    LocalCopyChange(GraphicView* view, std::shared_ptr<Image> image);
    ~LocalCopyChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    void saveAfterChange() override;
    void undoChange() override;
    void redoChange() override;

private:
    void apply(bool dontCopy);
    QPointer<GraphicView> view_;
    std::shared_ptr<Image> image_;
    bool before_ = false;
    bool after_ = false;
};

} // namespace moldra
