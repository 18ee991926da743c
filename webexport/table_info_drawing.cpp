// The table's grid drawn over the page (the table preview).
#include "webexport/table_info.h"

#include "graphics/ps_wraps.h"
#include "platform/color.h"
#include "platform/ps_context.h"

namespace moldra {

void TableInfo::drawTableCellsTopLeft(int top, int left) const
{
    PSContext* context = PSContext::current();
    // Without a current context or without boundaries nothing is drawn and the context's colour
    // and line width stay as they were.
    if (!context || columns_.empty() || rows_.empty())
        return;
    context->setColor(Color::red());
    KNsetlinewidth(1);
    const float tableWidth = float(width());
    const float tableHeight = float(height());
    for (const TableCellInfo& column : columns_)
        KNmovelinestroke(float(left + column.value()), float(top), float(left + column.value()),
            float(top) - tableHeight);
    // PostScript y grows upward while row values grow downward, hence the subtraction: with top
    // 700, the row boundary 30 is drawn at y 670.
    for (const TableCellInfo& row : rows_)
        KNmovelinestroke(float(left), float(top - row.value()), float(left) + tableWidth, float(top - row.value()));
}

} // namespace moldra
