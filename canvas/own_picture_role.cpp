/*
 * Renders one graphic's picture as a job on the page's server pool, first making sure the pool
 * runs the current procedure set, and counts the jobs it sends.
 */
#include "canvas/own_picture_role.h"

#include "canvas/graphic_view.h"

#include "graphics/ps_init.h"

#include "platform/ps_server_pool.h"

#include "platform/logging.h"

#include <atomic>

namespace moldra {

namespace {

std::atomic<long long> rendered { 0 };

} // namespace

QImage renderOwnPicture(const QByteArray& postScript, bool usesAlpha, QSize pixels, float zoom)
{
    // Written as a negation so that a NaN zoom is turned away too, before the divisions below.
    if (pixels.isEmpty() || !(zoom > 0))
        return {};
    PSServerPool& pool = GraphicView::serverPool();
    const QByteArray& procedures = PSProcedureSetText();
    // Set only when it differs, so later pictures skip this; a refusal is logged and the render
    // still goes ahead.
    if (pool.prologue() != procedures) {
        const PSJobResult result = pool.setPrologue(procedures);
        if (!result.ok())
            qCWarning(lcRender) << "The PostScript server refused the procedure set:" << result.message;
    }
    PSRenderJob job;
    job.postScript = postScript;
    // The page is in points: 300 pixels at zoom 2 make 150 points, which the scale turns back into
    // 300.
    job.pageSize = QSizeF(pixels.width() / double(zoom), pixels.height() / double(zoom));
    job.scale = zoom;
    job.window = QRect(QPoint(0, 0), pixels);
    job.transparent = true;
    job.antialias = GraphicView::antialias();
    job.usesAlpha = usesAlpha;
    ++rendered;
    const PSRenderResult result = pool.render(job);
    if (!result.ok() || result.image.isNull()) {
        qCWarning(lcRender) << "A graphic's picture could not be rendered:" << result.errorName << result.message;
        return {};
    }
    return result.image;
}

long long ownPicturesRendered()
{
    return rendered.load();
}

} // namespace moldra
