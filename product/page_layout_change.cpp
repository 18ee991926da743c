/*
 * Records a page layout run as two snapshots, before_ and after_, and a list of the graphics moved
 * in between. The earlier print settings come from the constructor, but sizes and units are read
 * from the live pages, so saveBeforeChange must run before any page is resized. Undo and redo
 * first shift the graphics through move, then put a snapshot back through apply.
 */
#include "product/page_layout_change.h"

#include "product/document_typhra.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view_kestrin.h"
#include "framework/tiled_scroll_view.h"
#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PageLayoutChange, Change, 0)

PageLayoutChange::PageLayoutChange(DocumentTyphra* document, const PrintInfo& before)
    : document_(document), printInfoBefore_(before)
{
}

PageLayoutChange::~PageLayoutChange() = default;

QString PageLayoutChange::changeName() const
{
    return operationName("Page Layout");
}

PageLayoutChange::Layout PageLayoutChange::read(const PrintInfo& printInfo) const
{
    Layout layout { printInfo, {} };
    if (!document_)
        return layout;
    for (const ObjectPtr& each : *document_->pageList())
        if (auto* page = dynamic_cast<GraphicViewKestrin*>(each.get()))
            layout.pages.push_back({ page, page->bounds().size, page->units() });
    return layout;
}

void PageLayoutChange::saveBeforeChange()
{
    before_ = read(printInfoBefore_);
}

void PageLayoutChange::saveAfterChange()
{
    if (document_ && document_->printInfo())
        after_ = read(*document_->printInfo());
}

void PageLayoutChange::move(bool forwards)
{
    const auto one = [](const PageLayoutMove& m, float sign) {
        if (!m.graphic)
            return;
        // The sign turns the stored delta round: a graphic recorded as moved by (-30, 0) goes 30
        // to the right on undo.
        const Point delta(sign * m.delta.x, sign * m.delta.y);
        m.graphic->moveBy(&delta);
    };
    if (forwards)
        for (const PageLayoutMove& m : moves_)
            one(m, 1);
    else
        for (auto it = moves_.rbegin(); it != moves_.rend(); ++it)
            one(*it, -1);
}

void PageLayoutChange::apply(const Layout& layout)
{
    if (!document_ || !document_->printInfo())
        return;
    *document_->printInfo() = layout.printInfo;
    for (const PageState& state : layout.pages) {
        GraphicViewKestrin* page = state.page.data();
        if (!page)
            continue;
        // Compared before setFrameSize, which would hide the difference. The frame is in zoomed
        // units: a page 600 points wide at zoom 2 needs a frame 1200 wide.
        const bool resized = !(page->bounds().size == state.size);
        page->setFrameSize(Size(state.size.width * page->zoom(), state.size.height * page->zoom()));
        page->setUnits(state.units);
        // A new size draws the page again; the moved graphics are drawn
        // where they are now on a page whose size stayed too.
        if (!resized)
            page->cache(page->bounds());
    }
    if (GraphicViewKestrin* current = document_->currentPage()) {
        if (TiledScrollView* scroller = document_->scrollView())
            scroller->resizeRulersUnits(current->zoom(), current->units());
        current->update();
    }
    document_->resetScrollers();
    document_->updateInspector();
}

void PageLayoutChange::undoChange()
{
    // The graphics go back before apply, so that the redrawing done there already finds them in
    // their old places.
    move(false);
    apply(before_);
    Change::undoChange();
}

void PageLayoutChange::redoChange()
{
    move(true);
    apply(after_);
    Change::redoChange();
}

} // namespace moldra
