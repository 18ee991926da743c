#include "webexport/table_data.h"

#include "graphics/graphic.h"

#include <QFileInfo>

namespace moldra {

void noteMadeFile(QStringList* made, const QString& file)
{
    if (made && !QFileInfo(file).exists() && !QFileInfo(file).isSymLink())
        made->append(file);
}

QString nameOfGraphic(const Graphic& graphic)
{
    return QStringLiteral("%1 %2").arg(graphic.title()).arg(graphic.identifier());
}

TableData::TableData(Graphic* graphic, const Rect& gRect, const Rect& viewRect)
    : graphic_(graphic)
    , viewRect_(viewRect)
    , gRect_(gRect)
{
}

bool TableData::usesRowAndCol(int r, int c) const
{
    return row_ <= r && r < row_ + rowSpan_ && column_ <= c && c < column_ + colSpan_;
}

QString TableData::description() const
{
    return QStringLiteral("ROW = %1\tCOL = %2\tRow Span = %3\tCol Span=%4\n").arg(row_).arg(column_).arg(rowSpan_).arg(colSpan_);
}

} // namespace moldra
