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
    interpreter_.takeMarks().paint(painter_);
}

} // namespace moldra
