// A screen context that paints what it is given at once with a QPainter,
// without the PostScript server.
//
// It understands the vocabulary of PSPaintInterpreter (ps_paint_interpreter.h):
// with no procedure set given, the built-in operators and the procedure
// set's one-letter aliases and SU, which is what marks drawn over the page
// (knobs, inspector previews) use; given the procedure set's procedures,
// everything the program's graphics write within that vocabulary. What it
// is given is painted as it comes; the first token it does not understand
// stops all further painting (what came before stays painted); failed()
// then tells, and failedToken() names the token. The page renderer, which
// must never paint a graphic half-understood, reads each graphic whole
// first instead (canvas/in_process_render.h).
#pragma once

#include "platform/ps_context.h"
#include "painter/ps_paint_interpreter.h"

#include <QTransform>

class QPainter;

namespace moldra {

class PSPainterContext : public PSContext {
public:
    // `deviceFromUser` maps PostScript user space, as it stands when the
    // context starts, onto the painter's coordinates.
    PSPainterContext(QPainter& painter, const QTransform& deviceFromUser,
        const PSPaintProcedures* procedures = nullptr);

    void writeRaw(QByteArrayView text) override;
    bool isDrawingToScreen() const override { return true; }

    bool failed() const { return interpreter_.failed(); }
    const QByteArray& failedToken() const { return interpreter_.failedToken(); }

private:
    QPainter& painter_;
    PSPaintInterpreter interpreter_;
};

} // namespace moldra
