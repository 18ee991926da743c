// A rectangle whose PostScript the in-process painter does not know: a
// procedure run with exec, as PostScript from elsewhere is written. The
// server draws it; the painter must hand it over.
#pragma once

#include "graphics/rectangle.h"
#include "platform/ps_context.h"

namespace moldra::test {

class OutsidePostScriptRectangle : public Rectangle {
public:
    using Rectangle::draw;
    bool draw(const Rect&) override
    {
        const Rect b = bounds();
        PSContext::current()->writeRaw("gsave 0 0.5 1 setrgbcolor {" + QByteArray::number(b.minX()) + ' '
            + QByteArray::number(b.minY()) + ' ' + QByteArray::number(b.width()) + ' '
            + QByteArray::number(b.height()) + " rectfill} exec grestore\n");
        return true;
    }
};

} // namespace moldra::test
