// The page's part in the web export: the table preview drawn over the page
// and kept current as graphics are added, moved, nudged, resized and
// deleted, and the graphics aligned to the table.
#include "canvas/graphic_view_typhra.h"

#include "framework/app_kestrin.h"
#include "graphics/graphic.h"
#include "graphics/ps_wraps.h"
#include "platform/ps_context.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "webexport/html_record.h"
#include "webexport/html_record_change.h"
#include "webexport/page_html_record.h"
#include "webexport/table_info.h"


namespace moldra {

namespace {

DocumentTyphra* documentOf(const GraphicViewTyphra& page)
{
    Window* window = page.window();
    return window ? dynamic_cast<DocumentTyphra*>(window->delegate()) : nullptr;
}

// The graphics' box when a nudge or a resize started; one for every page,
// as one such edit runs at a time.
Rect& boxBeforeEdit()
{
    static Rect box;
    return box;
}

} // namespace

std::shared_ptr<PageHtmlRecord> GraphicViewTyphra::previewRecord() const
{
    DocumentTyphra* document = documentOf(*this);
    if (!document || !document->isHTML() || !document->showTables())
        return nullptr;
    return document->pageHtmlManager()->recordForView(this);
}

void GraphicViewTyphra::drawPageBorder(const Rect& rect)
{
    GraphicViewKestrin::drawPageBorder(rect);
    // Once, above the template image's picture.
    if (groundPart_ == GroundPart::Below)
        return;
    // The margins belong with the preview: drawn on every page of every
    // HTML document (which every new document is), they would change how
    // all pages look.
    PSContext* context = PSContext::current();
    const std::shared_ptr<PageHtmlRecord> record = previewRecord();
    if (!context || !record)
        return;
    if (AppKestrin::drawBorder()) {
        const Rect& b = bounds();
        const float left = float(record->leftMargin());
        const float top = float(record->topMargin());
        context->setColor(AppKestrin::pageBorderColor());
        KNsetlinewidth(0);
        const float x0 = b.minX() + left, y0 = top, x1 = b.maxX() - left, y1 = b.height() - top;
        context->writeSequence(PSSequence()
                                   .op("newpath")
                                   .real(x0).real(y0).op("moveto")
                                   .real(x1).real(y0).op("lineto")
                                   .real(x1).real(y1).op("lineto")
                                   .real(x0).real(y1).op("lineto")
                                   .op("closepath")
                                   .op("stroke"));
    }
    showTablesForInRect(*record, rect);
}

void GraphicViewTyphra::showTablesForInRect(const PageHtmlRecord& record, const Rect&)
{
    TableInfo table;
    table.layOutView(*this, record, false);
    table.drawTableCellsTopLeft(int(bounds().height() - float(record.topMargin())), record.leftMargin());
}

Rect GraphicViewTyphra::containingRectPRecord(const Rect& rect, const PageHtmlRecord& record) const
{
    const Rect corner(float(record.leftMargin()) - 2, bounds().height() - float(record.topMargin()), 2, 2);
    return isEmptyRect(rect) ? corner : unionRect(rect, corner);
}

void GraphicViewTyphra::insertGraphic(const GraphicPtr& graphic)
{
    GraphicViewKestrin::insertGraphic(graphic);
    if (graphic)
        redrawTableAreaSince(getBBoxOfArray(glist()));
}

bool GraphicViewTyphra::move(const Event& event)
{
    const Rect before = getBBoxOfArray(glist());
    const bool moved = GraphicViewKestrin::move(event);
    if (moved)
        redrawTableAreaSince(before);
    return moved;
}

void GraphicViewTyphra::delete_(Object* sender)
{
    const Rect before = getBBoxOfArray(glist());
    GraphicViewKestrin::delete_(sender);
    redrawTableAreaSince(before);
}

bool GraphicViewTyphra::firstChanceInNudge()
{
    boxBeforeEdit() = getBBoxOfArray(glist());
    return true;
}

bool GraphicViewTyphra::lastChanceInNudge()
{
    redrawTableAreaSince(boxBeforeEdit());
    return true;
}

void GraphicViewTyphra::beforeResize()
{
    boxBeforeEdit() = getBBoxOfArray(glist());
}

void GraphicViewTyphra::afterResize()
{
    redrawTableAreaSince(boxBeforeEdit());
}

void GraphicViewTyphra::redrawTableAreaSince(const Rect& before)
{
    const std::shared_ptr<PageHtmlRecord> record = previewRecord();
    if (!record)
        return;
    // The lines are a point wide, centred on the edges they follow.
    cache(unionRect(insetRect(containingRectPRecord(before, *record), -2, -2),
        insetRect(getBBoxOfArray(glist()), -2, -2)));
    flushWindow();
}

void GraphicViewTyphra::alignToTableInRecord(const PageHtmlRecord& record)
{
    TableInfo table;
    table.layOutView(*this, record, true);
    cleanUpDirt(nullptr);
}

void GraphicViewTyphra::setBgColor(const Color& color)
{
    DocumentTyphra* document = documentOf(*this);
    const std::shared_ptr<PageHtmlRecord>& own = pageHtmlRecord();
    if (document && document->isHTML() && own && !own->useMaster() && own->bgColorFromView())
        own->setBGColor(color);
    GraphicViewKestrin::setBgColor(color);
}

bool GraphicViewTyphra::acceptsURLTitleAtPoint(const QString& address, const QString& title, const Point* p)
{
    if (!p)
        return false;
    GraphicPtr target;
    for (const GraphicPtr& graphic : glist())
        if (pointInRect(*p, graphic->bounds())) {
            target = graphic;
            break;
        }
    if (!target)
        return false;
    if (address.isEmpty())
        return true;
    auto record = std::make_shared<HTMLRecord>();
    record->initForHREFAndCommentAndChapter(address, title, nullptr);
    if (Window* w = window())
        w->makeKeyAndOrderFront();
    deselectAll(nullptr);
    selectGraphicAndDraw(target, false);
    const auto change = std::make_shared<HTMLRecordChange>(this, target);
    change->startChangeIn(this);
    target->setHtmlRecord(record);
    change->endChange();
    cache(target->extendedBounds());
    flushWindow();
    if (DocumentTyphra* document = documentOf(*this))
        document->loadHTMLInspector(nullptr);
    updateInspector();
    return true;
}

int GraphicViewTyphra::linkHTMLFileAt(const QString& path, Point p)
{
    const std::optional<QString> relative = exportRelativeLinkOrAlert(path, documentOf(*this));
    if (!relative)
        return -1;
    // Where no graphic lies the drop is refused, and the file is not placed
    // some other way.
    return acceptsURLTitleAtPoint(*relative, QString(), &p) ? 1 : -1;
}

} // namespace moldra
