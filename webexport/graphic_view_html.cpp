// The page's part in the web export (graphic_view_html.h): its own
// settings, the table preview drawn over the page and redrawn where an edit
// changed it, the graphics aligned to the table, and addresses and HTML
// files dropped on a graphic.
#include "canvas/graphic_view_html.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/page_areas.h"

#include "framework/defaults_helpers.h"
#include "graphics/graphic.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "webexport/html_record.h"
#include "webexport/html_record_change.h"
#include "webexport/link_address.h"
#include "webexport/page_html_record.h"
#include "webexport/table_info.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace moldra {

namespace {

// The lines are a point wide, centred on the edges they follow: an area
// grown by this much holds a line on its edge.
constexpr float lineReach = 2;

std::vector<int> boundaryValues(const std::vector<TableCellInfo>& list)
{
    std::vector<int> values;
    values.reserve(list.size());
    for (const TableCellInfo& boundary : list)
        values.push_back(boundary.value());
    return values;
}

// The values of one list that the other lacks (both ascending).
std::vector<int> valuesOnlyIn(const std::vector<int>& list, const std::vector<int>& other)
{
    std::vector<int> only;
    std::set_difference(list.begin(), list.end(), other.begin(), other.end(), std::back_inserter(only));
    return only;
}

// Where the two states differ, as areas of the page: a graphic's box as it
// was and is when it moved, came or went; a strip along each grid line of
// one state only; and, when the table grew or shrank, the band between its
// far edges before and after, where the lines that stayed got longer or
// shorter.
std::vector<Rect> changedAreas(const TablePreviewState& before, const TablePreviewState& after)
{
    std::vector<Rect> areas;
    const auto grown = [](const Rect& r) { return insetRect(r, -lineReach, -lineReach); };
    std::unordered_map<const Graphic*, Rect> was;
    for (const auto& [graphic, box] : before.boxes)
        was.emplace(graphic.get(), box);
    for (const auto& [graphic, box] : after.boxes) {
        const auto it = was.find(graphic.get());
        if (it != was.end() && it->second == box) {
            was.erase(it);
            continue;
        }
        areas.push_back(grown(box));
        if (it != was.end()) {
            areas.push_back(grown(it->second));
            was.erase(it);
        }
    }
    for (const auto& [graphic, box] : was)
        areas.push_back(grown(box));

    const auto extent = [](const std::vector<int>& list) { return list.empty() ? 0 : list.back(); };
    const TablePreviewState* states[] = { &before, &after };
    if (before.left != after.left || before.top != after.top) {
        for (const TablePreviewState* state : states)
            if (!state->columns.empty())
                areas.push_back(grown(Rect(state->left, state->top - float(extent(state->rows)),
                    float(extent(state->columns)), float(extent(state->rows)))));
        return areas;
    }
    const float left = after.left, top = after.top;
    const float width = float(std::max(extent(before.columns), extent(after.columns)));
    const float height = float(std::max(extent(before.rows), extent(after.rows)));
    for (const auto& [from, to] : { std::pair(&before, &after), std::pair(&after, &before) }) {
        for (int column : valuesOnlyIn(from->columns, to->columns))
            areas.push_back(grown(Rect(left + float(column), top - height, 0, height)));
        for (int row : valuesOnlyIn(from->rows, to->rows))
            areas.push_back(grown(Rect(left, top - float(row), width, 0)));
    }
    const auto [narrow, wide] = std::minmax(extent(before.columns), extent(after.columns));
    if (narrow != wide)
        areas.push_back(grown(Rect(left + float(narrow), top - height, float(wide - narrow), height)));
    const auto [low, high] = std::minmax(extent(before.rows), extent(after.rows));
    if (low != high)
        areas.push_back(grown(Rect(left, top - float(high), width, float(high - low))));
    return areas;
}

float areaOf(const Rect& r)
{
    return r.width() * r.height();
}

// Areas that overlap made one where the box holding both is no larger than
// the two together (a graphic's box before and after a nudge): one render
// round then draws what they share. A strip across the table and one along
// it stay apart, as their box would be the whole table.
std::vector<Rect> joinedWhereTheyOverlap(std::vector<Rect> areas)
{
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size() && !joined; ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const Rect both = unionRect(areas[i], areas[j]);
                if (intersectsRect(areas[i], areas[j]) && areaOf(both) <= areaOf(areas[i]) + areaOf(areas[j])) {
                    areas[i] = both;
                    areas.erase(areas.begin() + std::ptrdiff_t(j));
                    joined = true;
                    break;
                }
            }
    }
    return areas;
}

} // namespace

bool GraphicViewHtml::useGiffer() const
{
    return KNGetDefaultBoolValue(QStringLiteral("useGifs")) || static_cast<const GraphicView&>(view_).hasImage_;
}

std::shared_ptr<PageHtmlRecord> GraphicViewHtml::previewRecord() const
{
    DocumentTyphra* document = documentTYInWindow(view_.window());
    if (!document || !document->isHTML() || !document->showTables())
        return nullptr;
    return document->pageHtmlManager()->recordForView(&view_);
}

void GraphicViewHtml::showTablesForInRect(const PageHtmlRecord& record, const Rect&)
{
    TableInfo table;
    table.layOutView(view_, record, false);
    table.drawTableCellsTopLeft(int(view_.bounds().height() - float(record.topMargin())), record.leftMargin());
}

Rect GraphicViewHtml::containingRectPRecord(const Rect& rect, const PageHtmlRecord& record) const
{
    const Rect corner(float(record.leftMargin()) - 2, view_.bounds().height() - float(record.topMargin()), 2, 2);
    return isEmptyRect(rect) ? corner : unionRect(rect, corner);
}

TablePreviewState GraphicViewHtml::tablePreviewState()
{
    TablePreviewState state;
    const std::shared_ptr<PageHtmlRecord> record = previewRecord();
    if (!record)
        return state;
    state.shown = true;
    state.boxes.reserve(view_.glist().size());
    for (const GraphicPtr& graphic : view_.glist())
        state.boxes.emplace_back(graphic, graphic->extendedBounds());
    TableInfo table;
    table.layOutView(view_, *record, false);
    state.columns = boundaryValues(table.columnList());
    state.rows = boundaryValues(table.rowList());
    // As the grid is drawn (showTablesForInRect).
    state.left = float(record->leftMargin());
    state.top = float(int(view_.bounds().height() - float(record->topMargin())));
    return state;
}

void GraphicViewHtml::redrawTableAreaSince(const TablePreviewState& before)
{
    const TablePreviewState after = tablePreviewState();
    if (!after.shown)
        return;
    cacheAreas(view_, joinedWhereTheyOverlap(changedAreas(before, after)));
    static_cast<GraphicView&>(view_).flushWindow();
}

void GraphicViewHtml::alignToTableInRecord(const PageHtmlRecord& record)
{
    TableInfo table;
    table.layOutView(view_, record, true);
    view_.cleanUpDirt(nullptr);
}

bool GraphicViewHtml::acceptsURLTitleAtPoint(const QString& address, const QString& title, const Point* p)
{
    if (!p)
        return false;
    GraphicPtr target;
    for (const GraphicPtr& graphic : view_.glist())
        if (pointInRect(*p, graphic->bounds())) {
            target = graphic;
            break;
        }
    if (!target)
        return false;
    if (address.isEmpty())
        return true;
    // An address a page may not link to (a script, data) is refused.
    if (!isPermittedLinkAddress(address))
        return false;
    auto record = std::make_shared<HTMLRecord>();
    record->initForHREFAndCommentAndChapter(address, title, nullptr);
    if (Window* w = view_.window())
        w->makeKeyAndOrderFront();
    view_.deselectAll(nullptr);
    view_.selection().selectGraphicAndDraw(target, false);
    const auto change = std::make_shared<HTMLRecordChange>(&view_, target);
    change->startChangeIn(&view_);
    target->setHtmlRecord(record);
    change->endChange();
    view_.cache(target->extendedBounds());
    static_cast<GraphicView&>(view_).flushWindow();
    if (DocumentTyphra* document = documentTYInWindow(view_.window()))
        document->loadHTMLInspector(nullptr);
    view_.updateInspector();
    return true;
}

int GraphicViewHtml::linkHTMLFileAt(const QString& path, Point p)
{
    // The file is kept by its own address; each export writes it relative
    // to where the pages go. Where no graphic lies the drop is refused, and
    // the file is not placed some other way.
    return acceptsURLTitleAtPoint(fileLinkAddress(path), QString(), &p) ? 1 : -1;
}

} // namespace moldra
