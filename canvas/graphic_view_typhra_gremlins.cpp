// GraphicViewTyphra: graphics pasted onto the page keep only layers the page
// has, and stray graphics (too small to see, or off the page) are removed.

#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_typhra.h"

#include "canvas/remove_gremlins_change.h"

#include "graphics/graphic.h"

#include "platform/alert.h"
#include "platform/format.h"
#include "platform/string_table.h"

namespace moldra {

namespace {

int removedCount = 0;

// The removed graphics one a line, so that the user sees which went; a
// long list ends with how many more there were.
QString removedList(const QStringList& descriptions)
{
    constexpr qsizetype shown = 12;
    QStringList lines = descriptions.mid(0, shown);
    if (descriptions.size() > shown)
        lines << stringWithFormat(localizedString(QStringLiteral("Moldra"), QStringLiteral("and %d more")),
            int(descriptions.size() - shown));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool GraphicViewTyphra::allowPasteOf(Graphic* graphic)
{
    if (!graphic || layers().layerForNum(graphic->layerNumber()))
        return true;
    // It joins the default layer as a graphic given to it would: with its
    // visibility and lock, or a graphic of a hidden or locked layer elsewhere
    // would stay hidden or locked here with no layer to show or unlock it.
    graphic->setLayerNumber(0);
    layers().takeStateOfItsLayer(*graphic);
    return true;
}

bool GraphicViewTyphra::isGremlin(const Graphic& graphic) const
{
    return isGremlinAt(graphic, graphic.bounds());
}

bool GraphicViewTyphra::isGremlinAt(const Graphic& graphic, const Rect& onPage) const
{
    const bool narrow = onPage.width() <= 1;
    const bool low = onPage.height() <= 1;
    if (narrow && low)
        return true;
    if (narrow != low) {
        // A line of either family drawn straight across or down is that thin
        // and still drawn (a plain straight line's bounds are 1 point
        // across); it is a stray only off the page, where a bounds without
        // area never overlaps, so its edges are compared.
        if (!graphic.isKindOf("MLine") && !graphic.isKindOf("Line"))
            return true;
        return onPage.maxX() < bounds_.minX() || onPage.minX() > bounds_.maxX() || onPage.maxY() < bounds_.minY()
            || onPage.minY() > bounds_.maxY();
    }
    return isEmptyRect(intersectionRect(onPage, bounds_));
}

int GraphicViewTyphra::gremlinsRemoved()
{
    return removedCount;
}

void GraphicViewTyphra::removeGremlins(Object*)
{
    const auto change = std::make_shared<RemoveGremlinsChange>(this);
    change->startChangeIn(this);
    removedCount = change->removeGremlins(
        [this](const Graphic& graphic, const Rect& onPage) { return isGremlinAt(graphic, onPage); });
    if (removedCount == 0)
        change->disable();
    change->endChange();
    updateInspector();
    const auto text = [](const char* table, const char* key) {
        return localizedString(QString::fromLatin1(table), QString::fromLatin1(key));
    };
    if (removedCount > 0)
        runAlert(text("Moldra", "Stray Graphics Removed"),
            stringWithFormat(text("Moldra", "%d stray graphics were removed"), removedCount) + QLatin1Char('\n')
                + removedList(change->removedDescriptions()),
            text("kestrinLib", "OK"));
    else
        runAlert(text("Moldra", "Stray Graphics"), text("Moldra", "No stray graphics were removed"),
            text("kestrinLib", "OK"));
}

} // namespace moldra
