// The canvas's side of the graphics' pictures (graphics/own_picture_role.h):
// a job is painted in this process when the painter knows every operator of
// its PostScript (paintListOf, the route a page's graphics take too), else
// rendered on the page's server pool.

#include "canvas/graphic_view.h"
#include "canvas/in_process_render.h"

#include "graphics/own_picture_role.h"
#include "graphics/screen_prologue.h"

#include "platform/ps_server_pool.h"

#include "platform/logging.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

namespace moldra {

namespace {

std::atomic<long long> rendered { 0 };

// One picture job on the pool. Safe on any thread: it reads nothing but its
// arguments, and the pool takes requests from several threads at once.
QImage renderOne(PSServerPool& pool, const OwnPictureJob& picture, bool antialias, int maxBands = 0,
    char* graphicFailed = nullptr)
{
    if (picture.pixels.isEmpty() || !(picture.zoom > 0))
        return {};
    screen_prologue::installOn(pool);
    PSRenderJob job;
    job.postScript = picture.postScript;
    job.pageSize = QSizeF(picture.pixels.width() / double(picture.zoom), picture.pixels.height() / double(picture.zoom));
    job.scale = picture.zoom;
    job.window = QRect(QPoint(0, 0), picture.pixels);
    job.transparent = true;
    job.antialias = antialias;
    job.usesAlpha = picture.usesAlpha;
    // A picture's job has no graphics to share out as a page's has: every
    // band runs the graphic's whole PostScript (a text set along a long
    // path walks all of it each time), so more bands only pay where filling
    // the pixels costs more than running it again.
    const int byPixels = int(std::clamp<qint64>(
        qint64(picture.pixels.width()) * picture.pixels.height() / kOwnPictureBandPixels, 1, 64));
    job.maxBands = maxBands > 0 ? std::min(maxBands, byPixels) : byPixels;
    job.timeoutMs = picture.timeoutMs;
    ++rendered;
    try {
        const PSRenderResult result = pool.render(job);
        if (graphicFailed)
            *graphicFailed = result.status == PSJobStatus::PostScriptError || result.status == PSJobStatus::Timeout;
        if (!result.ok() || result.image.isNull()) {
            qCWarning(lcRender) << "A graphic's picture could not be rendered:" << result.errorName << result.message;
            return {};
        }
        return result.image;
    } catch (const std::exception& error) {
        qCWarning(lcRender) << "A graphic's picture could not be rendered:" << error.what();
        return {};
    }
}

// The picture of a job painted in this process, when the painter knows all
// of its PostScript: on a transparent ground, the page origin at the lower
// left, as the server would render it. A null image otherwise: the job is
// the server's (nothing is painted half-understood).
QImage paintedPicture(const OwnPictureJob& picture, bool antialias)
{
    if (picture.pixels.isEmpty() || !(picture.zoom > 0) || renderingOnServerOnly())
        return {};
    const QRect window(QPoint(0, 0), picture.pixels);
    const QTransform device = deviceFromPage(picture.pixels.height() / double(picture.zoom), picture.zoom, window);
    std::optional<PSPaintList> marks = paintListOf({}, picture.postScript, device, "graphic's picture", window);
    if (!marks)
        return {};
    QImage image(picture.pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    ++rendered;
    paintInBands(image, window, antialias, 1, [&](QPainter& painter, const QRect& band) { marks->paint(painter, band); });
    return image;
}

std::vector<QImage> renderPictures(const std::vector<OwnPictureJob>& jobs, std::vector<char>* graphicFailed)
{
    std::vector<QImage> made(jobs.size());
    if (graphicFailed)
        graphicFailed->assign(jobs.size(), 0);
    if (jobs.empty())
        return made;
    const bool antialias = GraphicView::antialias();
    // The pictures the painter knows are painted here, side by side on a
    // few threads; the rest go to the pool.
    std::vector<char> painted(jobs.size(), 0);
    sideBySide(jobs.size(), paintThreads(), [&](std::size_t i) {
        made[i] = paintedPicture(jobs[i], antialias);
        painted[i] = !made[i].isNull();
    });
    std::vector<std::size_t> served;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!painted[i])
            served.push_back(i);
    }
    if (served.empty())
        return made;
    PSServerPool& pool = GraphicView::serverPool();
    // As many jobs at once as the pool has servers, each writing only its
    // own answers.
    // When the jobs alone keep every server busy, a job split into bands
    // only runs its PostScript once a band for the same pixels.
    const int maxBands = served.size() >= std::size_t(std::max(pool.size(), 1)) ? 1 : 0;
    sideBySide(served.size(), std::max(pool.size(), 1), [&](std::size_t k) {
        const std::size_t i = served[k];
        made[i] = renderOne(pool, jobs[i], antialias, maxBands, graphicFailed ? &(*graphicFailed)[i] : nullptr);
    });
    return made;
}

class CanvasPictureMaker : public OwnPictureMakerRole {
public:
    std::vector<QImage> render(const std::vector<OwnPictureJob>& jobs, std::vector<char>* graphicFailed) override
    {
        return renderPictures(jobs, graphicFailed);
    }
    int servers() const override { return std::max(GraphicView::serverPool().size(), 1); }
    long long made() const override { return rendered.load(); }
};

const bool canvasPictureMakerRegistered = [] {
    setOwnPictureMaker(std::make_unique<CanvasPictureMaker>());
    return true;
}();

} // namespace

} // namespace moldra
