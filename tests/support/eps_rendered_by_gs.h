// A graphic of a page alone, written as EPS by the canvas's own command and
// rendered by gs (anti-aliased, 300 dpi), as a printed page shows it.
#pragma once

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_pasteboard.h"

#include <QImage>
#include <QProcess>
#include <QString>

namespace moldra::test {

// A null image where the EPS cannot be written or gs fails; `folder` holds
// the files made.
inline QImage epsRenderedByGs(GraphicViewKestrin& view, const GraphicPtr& graphic, const QString& folder)
{
    view.deselectAll(nullptr);
    graphic->select();
    view.getSelection();
    const QString eps = folder + QStringLiteral("/graphic.eps");
    const QString ppm = folder + QStringLiteral("/graphic.ppm");
    if (!view.pasteboard().writeEPSOrTIFFToFileIsTiffJustSelection(eps, false, true))
        return {};
    QProcess gs;
    gs.start(QStringLiteral("gs"),
        { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-dEPSCrop"), QStringLiteral("-r300"), QStringLiteral("-dGraphicsAlphaBits=4"),
            QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-sOutputFile=") + ppm, eps });
    if (!gs.waitForFinished(60000) || gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0)
        return {};
    return QImage(ppm).convertToFormat(QImage::Format_RGB32);
}

} // namespace moldra::test
