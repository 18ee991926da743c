// "Page Layout": what one run of the page layout panel changed, as one undo
// step: the document's print settings, every page's size and units, and the
// graphics a smaller page brought back onto itself. Undo puts the settings,
// the sizes and units and the graphics back as they were; redo does it all
// again. Sizes are kept in page points, so a zoom in between changes
// nothing.
#pragma once

#include "canvas/change.h"

#include "platform/geometry.h"
#include "platform/print_info.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace moldra {

class DocumentTyphra;
class Graphic;
class GraphicViewKestrin;

// A graphic moved by the layout change, on its page.
struct PageLayoutMove {
    QPointer<GraphicViewKestrin> page;
    std::shared_ptr<Graphic> graphic;
    Point delta;
};

class PageLayoutChange : public Change {
    MOLDRA_OBJECT(PageLayoutChange)
public:
    PageLayoutChange() = default;
    // `before`: the print settings as they were before the panel changed
    // the document's.
    PageLayoutChange(DocumentTyphra* document, const PrintInfo& before);
    ~PageLayoutChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    void saveAfterChange() override;
    void undoChange() override;
    void redoChange() override;

    // Where the document records the graphics it moves while the change runs.
    std::vector<PageLayoutMove>* moves() { return &moves_; }

private:
    struct PageState {
        QPointer<GraphicViewKestrin> page;
        Size size; // points
        int units = 0;
    };
    struct Layout {
        PrintInfo printInfo;
        std::vector<PageState> pages;
    };
    Layout read(const PrintInfo& printInfo) const;
    void apply(const Layout& layout);
    // Moves every recorded graphic forwards, or back in reverse order.
    void move(bool forwards);

    DocumentTyphra* document_ = nullptr; // owns the undo list that keeps this
    PrintInfo printInfoBefore_;
    Layout before_;
    Layout after_;
    std::vector<PageLayoutMove> moves_;
};

} // namespace moldra
