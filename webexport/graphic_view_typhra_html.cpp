// The product's page keeps the table preview of the web export current: it
// draws the preview with the page border, and redraws where the preview
// changed after graphics are added, moved, nudged, resized and deleted (the
// preview itself is the page's HTML part, graphic_view_html.h).
#include "canvas/graphic_view_typhra.h"

#include "canvas/graphic_view_html.h"

#include "framework/app_kestrin.h"
#include "graphics/ps_wraps.h"
#include "platform/ps_context.h"
#include "product/document_typhra.h"
#include "webexport/page_html_record.h"

#include <utility>

namespace moldra {

namespace {

// The preview's state when a nudge or a resize started; one for every page,
// as one such edit runs at a time.
TablePreviewState& stateBeforeEdit()
{
    static TablePreviewState state;
    return state;
}

} // namespace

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
    const std::shared_ptr<PageHtmlRecord> record = html().previewRecord();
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
    html().showTablesForInRect(*record, rect);
}

void GraphicViewTyphra::insertGraphic(const GraphicPtr& graphic)
{
    const TablePreviewState before = graphic ? html().tablePreviewState() : TablePreviewState();
    GraphicViewKestrin::insertGraphic(graphic);
    if (graphic)
        html().redrawTableAreaSince(before);
}

bool GraphicViewTyphra::move(const Event& event)
{
    const TablePreviewState before = html().tablePreviewState();
    const bool moved = GraphicViewKestrin::move(event);
    if (moved)
        html().redrawTableAreaSince(before);
    return moved;
}

void GraphicViewTyphra::delete_(Object* sender)
{
    const TablePreviewState before = html().tablePreviewState();
    GraphicViewKestrin::delete_(sender);
    html().redrawTableAreaSince(before);
}

bool GraphicViewTyphra::firstChanceInNudge()
{
    stateBeforeEdit() = html().tablePreviewState();
    return true;
}

bool GraphicViewTyphra::lastChanceInNudge()
{
    html().redrawTableAreaSince(std::exchange(stateBeforeEdit(), TablePreviewState()));
    return true;
}

void GraphicViewTyphra::beforeResize()
{
    stateBeforeEdit() = html().tablePreviewState();
}

void GraphicViewTyphra::afterResize()
{
    html().redrawTableAreaSince(std::exchange(stateBeforeEdit(), TablePreviewState()));
}

void GraphicViewTyphra::redrawGraphicsAfterChangeAgentPerforms(const GraphicList& graphics,
    const std::function<void()>& agentPerforms)
{
    const TablePreviewState before = graphics.empty() ? TablePreviewState() : html().tablePreviewState();
    GraphicViewKestrin::redrawGraphicsAfterChangeAgentPerforms(graphics, agentPerforms);
    if (before.shown)
        html().redrawTableAreaSince(before);
}

void GraphicViewTyphra::setBgColor(const Color& color)
{
    DocumentTyphra* document = documentTYInWindow(window());
    const std::shared_ptr<PageHtmlRecord>& own = html().pageHtmlRecord();
    if (document && document->isHTML() && own && !own->useMaster() && own->bgColorFromView())
        own->setBGColor(color);
    GraphicViewKestrin::setBgColor(color);
}

} // namespace moldra
