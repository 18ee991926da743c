// The page's part in the web export: the part of its canvas
// (GraphicViewKestrin::html()) that keeps the page's own HTML settings (its
// record, archived with the page; none while the page follows the
// document's), chooses the picture format of its exported graphics, draws the
// table preview over the page and redraws where an edit changed it, moves the
// graphics onto the table, and links a graphic to an address or an HTML file
// dropped on it.
//
// The framework's page owns it. What stays on the pages: the overrides
// through which edits reach the preview (insertGraphic, move, delete_, the
// nudge and resize hooks, the undo records' redraw), drawPageBorder, which
// draws the preview, setBgColor, which the page's own record follows, and the
// drag steps that take addresses and HTML files; the canvas calls them as it
// calls every page. Only the code that works with HTML includes this header.
#pragma once

#include "platform/geometry.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace moldra {

class Graphic;
class GraphicViewKestrin;
class PageHtmlRecord;

// What the table preview shows of a page: each graphic's box and the
// table's grid (boundaries in points from the margins, rightward and
// downward). Taken before an edit and again after it, the two name the
// areas the edit changed.
struct TablePreviewState {
    bool shown = false;
    std::vector<std::pair<std::shared_ptr<Graphic>, Rect>> boxes;
    std::vector<int> columns;
    std::vector<int> rows;
    float left = 0;
    float top = 0;
};

class GraphicViewHtml {
public:
    explicit GraphicViewHtml(GraphicViewKestrin& view) : view_(view) { }

    // The page's own settings; none while it follows the document's.
    const std::shared_ptr<PageHtmlRecord>& pageHtmlRecord() const { return pageHtmlRecord_; }
    void setPageHtmlRecord(std::shared_ptr<PageHtmlRecord> record) { pageHtmlRecord_ = std::move(record); }
    // The page's graphics are exported as GIF (the default "useGifs", or a
    // page with a template image) rather than JPEG.
    bool useGiffer() const;

    // ===== The table preview =====

    // The record of this page's HTML table while its document shows the
    // table preview (it takes part in HTML export and the preview is on);
    // none otherwise.
    std::shared_ptr<PageHtmlRecord> previewRecord() const;
    // The table's grid over the page.
    void showTablesForInRect(const PageHtmlRecord& record, const Rect& rect);
    // The rectangle grown to the table's top left corner at the margins.
    Rect containingRectPRecord(const Rect& rect, const PageHtmlRecord& record) const;
    // The preview's state now; not shown (and empty) without the preview.
    TablePreviewState tablePreviewState();
    // While the preview shows: what changed since `before` redrawn, the
    // boxes of the graphics that moved, came or went (as they were and are)
    // and strips along the grid lines that moved, and along the table's far
    // edges when its size changed.
    void redrawTableAreaSince(const TablePreviewState& before);
    // Moves every graphic onto the table's merged edges and redraws; the
    // caller records the step.
    void alignToTableInRecord(const PageHtmlRecord& record);

    // ===== Addresses and HTML files dropped =====

    // Links the frontmost graphic whose bounds hold the point to the
    // address, with the title as its comment, as one "URL change", and
    // shows the link inspector. False without a point or where no graphic
    // lies; true without changing anything for an empty address (a drag
    // only passing over).
    bool acceptsURLTitleAtPoint(const QString& address, const QString& title, const Point* p);
    // A dropped HTML file links the graphic under the point to the file's
    // own address (each export writes it relative to where the pages go).
    // 1 linked, -1 refused where no graphic lies (the file is then not
    // placed in any other way).
    int linkHTMLFileAt(const QString& path, Point p);

private:
    GraphicViewKestrin& view_;
    std::shared_ptr<PageHtmlRecord> pageHtmlRecord_;
};

} // namespace moldra
