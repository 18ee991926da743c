// Page-number markers. Each page holds at most one marker that counts
// (pageMarkerIn); the document's pages part numbers them whenever the pages
// change and inserts them on the pages without one; the document, as the
// markers' twins role, makes a change to one marker to the markers of all
// other pages, recording those in the step of the change
// (PageNumTwinsChange).
#include "product/document_pages.h"
#include "product/document_typhra.h"

#include "product/page_num_twins_change.h"

#include "canvas/create_graphics_change.h"
#include "canvas/graphic_view_kestrin.h"
#include "framework/font_manager.h"
#include "graphics/page_num_text.h"
#include "platform/color.h"

#include <cmath>

namespace moldra {

// Also true for a null page, so a caller that goes on to use the page tests it for null first, as
// insertPageNum does.
bool DocumentPages::noPageMarkerIn(const GraphicView* page) const
{
    return !pageMarkerFor(page);
}

PageNumText* DocumentPages::pageMarkerFor(const GraphicView* page) const
{
    return page ? pageMarkerIn(page->glist()) : nullptr;
}

bool DocumentPages::canUsePageNumMarker() const
{
    for (int i = 0; i < document_.numberPages(); ++i)
        if (noPageMarkerIn(document_.pageAt(i)))
            return true;
    return false;
}

// The first in page order; insertPageNum takes the look of new markers from it.
PageNumText* DocumentPages::firstPageMarker() const
{
    for (int i = 0; i < document_.numberPages(); ++i)
        if (PageNumText* marker = pageMarkerFor(document_.pageAt(i)))
            return marker;
    return nullptr;
}

// Numbers every marker on a page, not just the one that counts, and makes this document the twins
// role of each, which is how a later edit of one marker reaches the others.
void DocumentPages::updatePageNumTexts()
{
    const std::shared_ptr<Object> self = document_.shared_from_this();
    GraphicViewKestrin* shown = document_.currentPage();
    std::vector<PageNumText*> markers;
    for (int i = 0; i < document_.numberPages(); ++i) {
        GraphicViewKestrin* page = document_.pageAt(i);
        if (!page)
            continue;
        markers.clear();
        pageMarkersIn(page->glist(), markers);
        for (PageNumText* marker : markers) {
            const QByteArray was = marker->richTextData();
            marker->setPageNumberTwins(i + 1, self);
            // Only a marker on the page shown whose text really changed is drawn again; one that
            // still reads the same costs no drawing.
            if (page == shown && marker->richTextData() != was)
                page->cache(marker->extendedBounds());
        }
    }
}

void DocumentPages::insertPageNum(Object*)
{
    Font font = FontManager::shared()->selectedFont();
    Color color = Color::black();
    int alignment = 2;
    document_.clearEditor();
    GraphicViewKestrin* shown = document_.currentPage();
    if (!shown)
        return;
    Rect frame;
    // With a marker already in the document, the new ones copy its frame, alignment, color and
    // font, so that all pages look alike.
    if (const PageNumText* first = firstPageMarker()) {
        frame = first->bounds();
        alignment = first->textAlignment();
        color = first->textColor();
        font = first->font();
    } else {
        const Rect b = shown->bounds();
        const float w = std::ceil(2 * font.widthOfString("##"));
        const float h = std::ceil(1.5 * font.pointSize());
        // Centered across the page, 24 from its origin, then put on the grid. If "##" is 14 wide
        // in a 12 point font, the frame is 28 by 18, and on a page 600 wide x is 286 before the
        // grid.
        const Point origin = shown->grid(Point(std::floor((b.size.width - w) / 2), 24));
        frame = Rect(origin.x, origin.y, w, h);
    }
    for (int i = 0; i < document_.numberPages(); ++i) {
        GraphicViewKestrin* page = document_.pageAt(i);
        // Pages that have a marker are passed over, so repeating the command adds no second one.
        if (!page || !noPageMarkerIn(page))
            continue;
        auto marker = std::make_shared<PageNumText>();
        marker->initFrameInFontAlignmentColor(frame, page, font, alignment, color);
        marker->setPageNumberTwins(i + 1, document_.shared_from_this());
        CreateGraphicsChange::insertRecorded(page, marker, shown);
        page->deselectAll(&document_);
    }
    document_.updateInspector();
}

// Finds the record that takes the twins' changes for this marker: the one the open step has, else
// a new one added to that step, else, with no step open, the last step's. Null means the twins
// change unrecorded.
std::shared_ptr<PageNumTwinsChange> DocumentTyphra::twinsRecordFor(const PageNumText* marker)
{
    const auto recordIn = [marker](const Change* step) -> std::shared_ptr<PageNumTwinsChange> {
        // A step can carry records for several markers, so the source decides which one fits.
        if (step)
            for (const std::shared_ptr<Change>& companion : step->companions())
                if (auto twins = std::dynamic_pointer_cast<PageNumTwinsChange>(companion); twins && twins->source() == marker)
                    return twins;
        return nullptr;
    };
    if (Change* step = currentChange()) {
        if (auto kept = recordIn(step))
            return kept;
        auto twins = std::make_shared<PageNumTwinsChange>(marker);
        step->addCompanion(twins);
        return twins;
    }
    // An edit the last step took into itself (moves of one selection in a
    // row) adds to that step's twins.
    return changesDisabled() ? nullptr : recordIn(lastChange());
}

// Applies an edit made to one marker to the counting marker of every other page. The marker itself
// is skipped, as its own edit is made elsewhere.
void DocumentTyphra::forwardToTwins(PageNumText* marker, const std::function<void(PageNumText&)>& edit)
{
    // Undo and redo put every marker back themselves.
    if (isReplaying())
        return;
    const std::shared_ptr<PageNumTwinsChange> record = twinsRecordFor(marker);
    for (int i = numberPages() - 1; i >= 0; --i) {
        GraphicViewKestrin* page = pageAt(i);
        PageNumText* twin = pages().pageMarkerFor(page);
        if (!twin || twin == marker)
            continue;
        // The twin is noted before the edit, while it still has the state that undo must bring
        // back.
        if (record)
            record->noteTwin(std::dynamic_pointer_cast<PageNumText>(twin->shared_from_this()), page);
        // The old bounds are kept because the twin may move: from x 10 to 40 over to 100 to 130,
        // the area from 10 to 130 is drawn again, which also wipes the old place.
        const Rect was = twin->extendedBounds();
        edit(*twin);
        // Only the page shown keeps a picture to mend.
        page->cache(unionRect(was, twin->extendedBounds()));
    }
}

void DocumentTyphra::movePageNumsBy(PageNumText* marker, Point vector)
{
    forwardToTwins(marker, [vector](PageNumText& twin) { twin.moveBy(&vector); });
}

void DocumentTyphra::sizePageNumsBy(PageNumText* marker, Size size)
{
    // The size goes to sizeTo as the twin's new size, not as a difference to add.
    forwardToTwins(marker, [size](PageNumText& twin) { twin.sizeTo(size); });
}

void DocumentTyphra::changeFontPageNumsWith(PageNumText* marker, Object* sender)
{
    // Each twin gets the sender and takes the font change from it, whereas color and alignment are
    // passed on as finished values.
    forwardToTwins(marker, [sender](PageNumText& twin) { twin.changeFont(sender); });
}

void DocumentTyphra::setColorPageNumsWith(PageNumText* marker, const Color& color)
{
    forwardToTwins(marker, [&color](PageNumText& twin) { twin.setTextColor(color); });
}

void DocumentTyphra::setAlignPageNumsWith(PageNumText* marker, int alignment)
{
    forwardToTwins(marker, [alignment](PageNumText& twin) { twin.setTextAlignment(alignment); });
}

} // namespace moldra
