// The pages of a product document: the part of the document
// (DocumentTyphra::pages()) that goes from page to page, adds, duplicates,
// copies, pastes, removes and reorders pages, each an undo step, runs the
// slide show, and keeps the page-number markers of the pages numbered.
//
// The pages are the document's, not a canvas's: each page is a canvas, and
// the list and the page shown live on the document (the scroll view of its
// window shows one page at a time). The document owns this part and keeps
// what nearly everything reads or the framework calls: the page list, the
// page shown and its number, pageAt (the archive, the links, the web
// export, printing and the commands read them), the page shown put in the
// scroll view, the roles' calls (the links' pages, the page-number twins,
// the pages' titles) and the menu actions, which call here. Only the code
// that changes pages or their markers includes this header.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class DocumentTyphra;
class GraphicView;
class Object;
class PageNumText;

using ObjectPtr = std::shared_ptr<Object>;

class DocumentPages {
public:
    explicit DocumentPages(DocumentTyphra& document) : document_(document) { }

    // Tells the zoom accessory's page buttons and the page-number markers
    // that the pages changed.
    void updatePages();

    // ===== Going from page to page (document_typhra_page_commands.cpp) =====

    // Shows page n (counted from 1) at the current page's zoom, scrolled to
    // its top; nothing for a page outside the list or the current one. No
    // undo record.
    void goToPage(int n);
    // Recorded moves: one "Page Change" each.
    void setCurrentPageNumber(int n);
    void nextPage(Object* sender);
    void previousPage(Object* sender);

    // ===== Adding, duplicating, copying, removing, reordering =====

    // Add Page: appends on the last page; elsewhere asks whether to append
    // or to insert after the current page. Shows the new page.
    void addPage(Object* sender);
    // One new empty page of the current page's size, appended (-1) or
    // inserted at `position` (counted from 0), as one "Add Page" step.
    void addAPage(int position);
    // More pages than this at once are added under a progress window.
    static constexpr int pagesAddedWithoutProgress = 10;
    // `count` pages appended, then the last shown. Many pages are added
    // under a progress window that answers between pages; its Stop keeps
    // the pages added so far.
    void addPages(int count);
    // Copies of the current page after it, each one "Duplicate Page" step;
    // the last copy is shown. Many copies are made as `addPages` adds pages.
    void duplicatePage(Object* sender);
    void duplicatePages(int count);
    // A copy of the archived page inserted at `position`.
    void duplicateAPageAt(const QByteArray& data, int position);
    // Runs `step` with 0 to count - 1; beyond `pagesAddedWithoutProgress`
    // under a progress window titled `title`. Answers the steps run (fewer
    // when the user stopped).
    int runPageSteps(int count, const QString& title, const std::function<void(int)>& step);
    // A copy's non-empty title made unique among the pages.
    void afterDuplicationAt(GraphicView* page, int position);
    // Copy Page: every graphic of the current page to the pasteboard. Paste
    // Page: a new page at the end holding the pasteboard's graphics, as one
    // "Paste Page" step; nothing when the pasteboard holds none.
    void copyPage(Object* sender);
    void pastePage(Object* sender);
    // Remove Page, after asking: one "Remove Page" step; the page before is
    // shown (the new first page when the first was removed).
    void removeCurrentPage(Object* sender);
    // The undo records' primitives: the page put in at `position` and
    // shown, or taken out and the page before shown.
    void addViewAt(const ObjectPtr& page, int position);
    void removeViewAt(const ObjectPtr& page, int position);
    // Page Order: the page sorter, one "Page Order" step when confirmed.
    void reorderPages(Object* sender);
    void setPageList(const std::vector<ObjectPtr>& pages);

    // ===== The slide show =====

    // Every page deselects everything.
    void tellPagesToDeselect();
    // "DemoTimeInterval" seconds a page, round and round from the current
    // page, until a key or the mouse button is pressed (that event is used
    // up). The wait runs the event loop, so the pages draw and the stop is
    // seen at once. One "Page Change" step back to the page it started on.
    // A negative interval shows nothing; 0 does not wait.
    void animatePages(Object* sender);
    void animatePagesWithTime(double seconds);

    // ===== Page-number markers (document_typhra_page_numbers.cpp) =====

    bool noPageMarkerIn(const GraphicView* page) const;
    PageNumText* pageMarkerFor(const GraphicView* page) const;
    // Some page has no marker: Insert Page Number is enabled.
    bool canUsePageNumMarker() const;
    // The marker of the first page that has one.
    PageNumText* firstPageMarker() const;
    // Each marker of each page takes its page's number and the document as
    // the keeper of its twins.
    void updatePageNumTexts();
    // Insert Page Number: a marker on every page without one, each page's
    // insertion one "New" step; the first marker's frame and style when
    // there is one, else centred 24 points up on the current page in the
    // font panel's font, black.
    void insertPageNum(Object* sender);

private:
    DocumentTyphra& document_;
};

} // namespace moldra
