// "Break Link" and "Break All Links" from the links panel, as one step: the
// links break, and their graphics that never update (link buttons, which
// show nothing of the source) come off their pages. Undo puts those
// graphics back where they stood and the links back into the document's
// manager, so they follow their sources again; redo breaks them again.
#pragma once

#include "canvas/change.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace moldra {

class DataLink;
class Graphic;
class GraphicView;

class BreakLinksChange : public Change {
    MOLDRA_OBJECT(BreakLinksChange)
public:
    BreakLinksChange() = default;
    // The links of the document whose pages are given; `all` names the
    // step "Break All Links".
    BreakLinksChange(std::vector<GraphicView*> pages, std::vector<std::shared_ptr<DataLink>> links, bool all);
    ~BreakLinksChange() override;

    QString changeName() const override;
    // Breaks the links; called between the start and the end of the change.
    void breakLinks();
    void undoChange() override;
    void redoChange() override;

private:
    struct Removed {
        QPointer<GraphicView> page;
        std::shared_ptr<Graphic> graphic;
        std::size_t at = 0;
    };
    std::vector<QPointer<GraphicView>> pages_;
    std::vector<std::shared_ptr<DataLink>> links_;
    std::vector<Removed> removed_;
    bool all_ = false;
};

} // namespace moldra
