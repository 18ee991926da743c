// Graphics that write their own HTML into a page's table (a video's movie
// embed). The cell draws the graphic to an image file as for any graphic;
// the graphic then answers the HTML that stands in the cell, given that
// image's tag without a link.
#pragma once

#include <QString>

namespace moldra {

struct CellExport;

class OwnHtmlRole {
public:
    virtual ~OwnHtmlRole() = default;
    // `href` is the graphic's link as the export writes it (empty for none).
    // What the graphic could not write (a file it copies) goes into
    // `target.leftOut`.
    virtual QString htmlCodeInPath(const CellExport& target, const QString& stillHtml, const QString& href) const = 0;
};

} // namespace moldra
