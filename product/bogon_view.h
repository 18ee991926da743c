// BogonView: the view through which a document of several pages prints, one
// page per sheet. It owns no graphics: for sheet n it presents page n, and
// its prologue carries the procedure set and the pattern procedures of all
// pages once.
//
// A print job here is PostScript text, so the view needs no window of its
// own: the pages draw their graphics into the job wherever they are shown.
#pragma once

#include "platform/object.h"
#include "platform/print_operation.h"

#include <vector>

namespace moldra {

class DocumentTyphra;
class GraphicViewKestrin;

class BogonView : public PrintView {
public:
    // `pages` and `owner` must outlive the view.
    BogonView(const Rect& frame, const std::vector<ObjectPtr>& pages, DocumentTyphra& owner);

    const Rect& frame() const { return frame_; }
    // YES, pages 1 to the number of pages.
    bool knowsPagesFirstLast(int* first, int* last) const;
    int pageCount() const override;
    // Page n becomes the view's page; answers its bounds.
    Rect rectForPage(int page) const override;
    // The page presented last, or none.
    GraphicViewKestrin* presentedPage() const { return presented_; }

    bool drawPage(int page, const Rect& rect, PSContext& context, QString* error) override;
    // The procedure set, then the pattern procedures.
    void endPrologue(PSContext& context) override;
    // The procedures of the patterns every page uses, each once: collected
    // from the last page to the first, defined from the last collected.
    void outputPatternProcs();
    // The document's file name and the date, with the print preference on.
    void drawSheetBorderWithSize(Size paperSize, PSContext& context) override;
    // Every page goes to zoom 1 for the job and back afterwards.
    void beginDocument() override;
    void endDocument() override;

private:
    GraphicViewKestrin* pageAt(int page) const;

    Rect frame_;
    const std::vector<ObjectPtr>& pageList_;
    DocumentTyphra& delegate_;
    mutable GraphicViewKestrin* presented_ = nullptr;
};

} // namespace moldra
