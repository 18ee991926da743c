#include "painter/ps_painter_context.h"

#include <QPainter>

namespace moldra {

PSPainterContext::PSPainterContext(QPainter& painter, const QTransform& deviceFromUser,
    const PSPaintProcedures* procedures)
    : painter_(painter)
    , interpreter_(deviceFromUser, procedures)
{
}

void PSPainterContext::writeRaw(QByteArrayView text)
{
    // The writers end every chunk on a separator, so a chunk's end ends its
    // last token too.
    interpreter_.run(text);
    // Each write's marks are laid over those of the writes before: a frame
    // written a part at a time (a brush stroke's, growing as it is painted)
    // shows as the same frame written whole only where no strokes are
    // inked as one.
    interpreter_.takeMarks(false).paint(painter_, {}, false, true);
}

} // namespace moldra
