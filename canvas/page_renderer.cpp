#include "canvas/page_renderer.h"

#include "canvas/graphic_view.h"
#include "canvas/own_picture_role.h"

#include "graphics/graphic.h"
#include "graphics/ps_init.h"

#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"

#include <QPainter>

#include <atomic>
#include <mutex>
#include <set>
#include <utility>

namespace moldra {

struct PageRenderer::Item {
    const Graphic* graphic = nullptr;
    QRectF bounds; // job coordinates
    QByteArray text;
};

// One run of the page: consecutive PostScript graphics, or one picture.
struct PageRenderer::Run {
    bool picture = false;
    // What paints itself onto the raster: a graphic
    // (OwnPictureRole::paintDirectly) or the ground's picture.
    std::function<void(QPainter&)> paint;
    // PostScript before the run's graphics (the ground, the guides).
    QByteArray head;
    std::vector<Item> items;
    bool usesAlpha = false;
    QImage image;
    QRectF pictureRect; // job coordinates
};

namespace {

using Item = PageRenderer::Item;
using Run = PageRenderer::Run;

QRectF grown(const QRectF& r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

// Touching counts: a graphic whose edge lies on the area's edge may still
// colour the pixels there.
bool meets(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The PostScript of graphics that failed, with the zoom it failed at: a
// graphic that writes it is left out at once, and each is logged only the
// first time. A graphic that changes writes other PostScript and is tried
// again.
class LeftOutGraphics {
public:
    bool contains(const QByteArray& text, float zoom)
    {
        // Asked for every graphic of every render: most programs never
        // meet a failing graphic.
        if (!any_)
            return false;
        std::lock_guard lock(mutex_);
        return texts_.count({ text, zoom }) != 0;
    }
    // False when it was left out before.
    bool add(const QByteArray& text, float zoom)
    {
        std::lock_guard lock(mutex_);
        any_ = true;
        return texts_.insert({ text, zoom }).second;
    }

private:
    std::atomic<bool> any_ = false;
    std::mutex mutex_;
    std::set<std::pair<QByteArray, float>> texts_;
};

LeftOutGraphics& leftOut()
{
    static LeftOutGraphics graphics;
    return graphics;
}

// Knobs are never part of the page: the screen paints them over it
// (graphic_view_knobs.cpp), so a selection change renders nothing.
class KnobsHidden {
public:
    explicit KnobsHidden(Graphic& graphic)
        : graphic_(graphic)
        , wasSelected_(graphic.isSelected())
    {
        if (wasSelected_)
            graphic_.deselect();
    }
    ~KnobsHidden()
    {
        if (wasSelected_)
            graphic_.select();
    }
    KnobsHidden(const KnobsHidden&) = delete;
    KnobsHidden& operator=(const KnobsHidden&) = delete;

private:
    Graphic& graphic_;
    bool wasSelected_;
};

void ensureProcedureSet(PSServerPool& pool)
{
    const QByteArray& procedures = PSProcedureSetText();
    if (pool.prologue() != procedures) {
        const PSJobResult result = pool.setPrologue(procedures);
        if (!result.ok())
            qCWarning(lcRender) << "The PostScript server refused the procedure set:" << result.message;
    }
}

void reportFailure(const PSJobResult& result)
{
    if (!result.ok())
        qCWarning(lcRender) << "Rendering the page failed:" << result.errorName << result.message;
}

// The text of the first `count` items that meet the area, in order, after
// `head`.
QByteArray textMeeting(const QByteArray& head, const std::vector<Item>& items, std::size_t count, const QRectF& area)
{
    QByteArray text = head;
    for (std::size_t i = 0; i < count && i < items.size(); ++i) {
        if (meets(items[i].bounds, area))
            text += items[i].text;
    }
    return text;
}

} // namespace

PageRenderer::PageRenderer(PSServerPool& pool, const Rect& page, float zoom)
    : pool_(pool)
    , page_(page)
    , zoom_(zoom)
{
}

double PageRenderer::reach() const
{
    return kReachPixels / zoom_ + kReachPoints;
}

QImage PageRenderer::render(const GraphicList& graphics)
{
    QImage image;
    renderInto(graphics, image);
    return image;
}

PSRenderJob PageRenderer::geometry() const
{
    PSRenderJob job;
    job.pageSize = QSizeF(page_.size.width, page_.size.height);
    job.scale = zoom_;
    job.window = window_;
    if (area_)
        job.rect = QRectF(area_->origin.x - page_.minX(), area_->origin.y - page_.minY(), area_->size.width,
            area_->size.height);
    job.transparent = transparent_;
    job.antialias = GraphicView::antialias();
    return job;
}

bool PageRenderer::renderInto(const GraphicList& graphics, QImage& target)
{
    const PSRenderJob job = geometry();
    // What is rendered, in job coordinates: the area, or all the window.
    const QRectF rendered = job.rect ? *job.rect : job.pageArea(QRect(QPoint(0, 0), job.effectiveWindow().size()));
    std::vector<Run> runs = collectRuns(graphics, grown(rendered, reach()));
    if (groundPainter_) {
        // The ground alone, its picture, then what lies above it with the
        // graphics behind every picture of theirs.
        runs.front().head = groundAbove_;
        Run ground;
        ground.head = ground_;
        Run picture;
        picture.paint = groundPainter_;
        runs.insert(runs.begin(), { std::move(ground), std::move(picture) });
    } else {
        runs.front().head = ground_;
    }
    return compose(job, runs, target);
}

std::vector<Run> PageRenderer::collectRuns(const GraphicList& graphics, const QRectF& wanted) const
{
    const auto toJob = [this](const Rect& r) {
        return QRectF(r.origin.x - page_.minX(), r.origin.y - page_.minY(), r.size.width, r.size.height);
    };
    // The graphics that meet the area, back to front. Their pictures are
    // asked for first, and those still to be made are rendered side by side
    // on the pool before the runs are put together: a page shown for the
    // first time makes all its pictures at once rather than one after another.
    struct Met {
        Graphic* graphic = nullptr;
        QRectF extended;
        OwnPictureRole* own = nullptr;
        QImage picture;
        Rect where;
        std::size_t job = 0; // index into `jobs` + 1; 0: none
    };
    std::vector<Met> met;
    std::vector<OwnPictureJob> jobs;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic& graphic = **it;
        const QRectF extended = toJob(graphic.extendedBounds());
        if (!extended.intersects(wanted))
            continue;
        Met entry;
        entry.graphic = &graphic;
        entry.extended = extended;
        if ((entry.own = dynamic_cast<OwnPictureRole*>(&graphic))) {
            OwnPictureJob job;
            entry.picture = entry.own->preparePicture(zoom_, &entry.where, &job);
            if (entry.picture.isNull() && !job.pixels.isEmpty()) {
                // A picture that failed at this zoom is not asked for again,
                // nor is the graphic sent as PostScript instead: it would
                // fail (or wait out the time limit) as long again.
                if (leftOut().contains(job.postScript, zoom_))
                    continue;
                jobs.push_back(std::move(job));
                entry.job = jobs.size();
            }
        }
        met.push_back(std::move(entry));
    }
    std::vector<char> failedByGraphic;
    std::vector<QImage> made = renderOwnPictures(jobs, &failedByGraphic);

    std::vector<Run> runs(1);
    for (Met& entry : met) {
        Graphic& graphic = *entry.graphic;
        if (entry.job != 0) {
            const OwnPictureJob& job = jobs[entry.job - 1];
            if (failedByGraphic[entry.job - 1]) {
                if (leftOut().add(job.postScript, zoom_))
                    qCWarning(lcRender).nospace() << "The picture of a " << graphic.className().c_str()
                                                  << " could not be made and is left out of the page at this zoom.";
                continue;
            }
            entry.picture = entry.own->takePicture(job, std::move(made[entry.job - 1]), &entry.where);
        }
        if (!entry.picture.isNull()) {
            Run run;
            run.picture = true;
            run.image = std::move(entry.picture);
            run.pictureRect = toJob(entry.where);
            runs.push_back(std::move(run));
            runs.emplace_back();
            continue;
        }
        if (entry.own && entry.job == 0 && entry.own->paintsDirectly()) {
            Run run;
            OwnPictureRole* own = entry.own;
            const float zoom = zoom_;
            run.paint = [own, zoom](QPainter& painter) { own->paintDirectly(painter, zoom); };
            runs.push_back(std::move(run));
            runs.emplace_back();
            continue;
        }
        PSScreenContext context;
        {
            PSContextScope scope(context);
            const KnobsHidden hidden(graphic);
            graphic.draw(Rect());
        }
        const bool usesAlpha = context.usesAlpha();
        Item item { &graphic, entry.extended, context.takeJob() };
        if (leftOut().contains(item.text, zoom_))
            continue;
        Run& run = runs.back();
        run.usesAlpha = run.usesAlpha || usesAlpha;
        run.items.push_back(std::move(item));
    }
    return runs;
}

namespace {

// A job for the first `count` graphics of a run: `head` before them, each
// band or rectangle the pool renders sent only the graphics that come within
// `reach` of it.
PSRenderJob jobForRun(const PSRenderJob& geometry, const Run& run, std::size_t count, const QByteArray& head,
    double reach)
{
    PSRenderJob job = geometry;
    job.usesAlpha = run.usesAlpha;
    auto items = std::make_shared<std::vector<Item>>(run.items);
    job.postScriptForArea = [head, items, count, reach](const QRectF& area) {
        return textMeeting(head, *items, count, grown(area, reach));
    };
    return job;
}

// A job that a graphic of it can make fail: a PostScript error, or a server
// that died of the job (a graphic that quits the interpreter). A job past its
// time limit is not taken apart: each step would wait as long again.
bool failedByItsGraphics(const PSJobResult& result)
{
    return result.status == PSJobStatus::PostScriptError || result.status == PSJobStatus::ServerFailed;
}

// The graphic of a run whose PostScript makes its job fail; -1 when the job
// fails without any of them. A job stops at the first error, so the graphics
// up to the failing one fail together and fewer do not: the shortest failing
// run is found by halving, each step a render of the first graphics.
long failingGraphic(PSServerPool& pool, const PSRenderJob& geometry, const Run& run, const QByteArray& head,
    double reach)
{
    const auto fails = [&](std::size_t count) {
        return failedByItsGraphics(pool.render(jobForRun(geometry, run, count, head, reach)));
    };
    std::size_t passes = 0;
    std::size_t failing = run.items.size();
    if (fails(passes) || !fails(failing))
        return -1;
    while (failing - passes > 1) {
        const std::size_t middle = passes + (failing - passes) / 2;
        (fails(middle) ? failing : passes) = middle;
    }
    return long(failing) - 1;
}

// Renders a run through `render`, which runs a job and answers its result.
// When a graphic makes the job fail, that graphic is found, left out (and logged the first time) and the run rendered again
// without it, until the job runs or the error lies in none of the graphics.
template <class Render>
PSJobResult renderContained(PSServerPool& pool, Run& run, const PSRenderJob& geometry, const QByteArray& head,
    double reach, Render&& render)
{
    PSJobResult result = render(jobForRun(geometry, run, run.items.size(), head, reach));
    while (failedByItsGraphics(result) && !run.items.empty()) {
        const long index = failingGraphic(pool, geometry, run, head, reach);
        if (index < 0)
            break;
        const Item& failed = run.items[std::size_t(index)];
        if (leftOut().add(failed.text, float(geometry.scale))) {
            qCWarning(lcRender).nospace() << "A " << failed.graphic->className().c_str() << " could not be drawn ("
                                          << result.errorName << ") and is left out of the page.";
        }
        run.items.erase(run.items.begin() + index);
        result = render(jobForRun(geometry, run, run.items.size(), head, reach));
    }
    reportFailure(result);
    return result;
}

} // namespace

bool PageRenderer::compose(const PSRenderJob& geometry, std::vector<Run>& runs, QImage& target) const
{
    ensureProcedureSet(pool_);
    const double reach = this->reach();
    // The graphics draw in page coordinates: the job moves them into the
    // raster's.
    QByteArray prefix;
    if (page_.minX() != 0 || page_.minY() != 0)
        prefix = PSSequence().real(-page_.minX()).real(-page_.minY()).op("translate").text();

    const QImage::Format format = geometry.imageFormat();
    if (!target.isNull() && target.format() != format)
        target = target.convertToFormat(format);
    bool ok = renderContained(pool_, runs.front(), geometry, prefix + runs.front().head, reach,
        [&](const PSRenderJob& job) { return pool_.renderInto(job, target); })
                  .ok();
    if (runs.size() == 1 || target.isNull())
        return ok;

    // The pixels this render owns, in window coordinates.
    const QRect pixels = geometry.pixelsToRender();
    if (pixels.isEmpty())
        return ok;
    PSRenderJob layerGeometry = geometry;
    layerGeometry.window = pixels.translated(geometry.effectiveWindow().topLeft());
    layerGeometry.transparent = true;
    layerGeometry.rect.reset();
    QPainter painter(&target);
    painter.setClipRect(pixels);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        Run& run = runs[i];
        if (run.picture) {
            // Page y grows upwards, raster rows downwards.
            const QRectF r = run.pictureRect;
            const QRect window = geometry.effectiveWindow();
            const QRectF onRaster(r.x() * zoom_ - window.x(),
                (geometry.pageSize.height() - r.y() - r.height()) * zoom_ - window.y(), r.width() * zoom_,
                r.height() * zoom_);
            painter.drawImage(onRaster, run.image);
            continue;
        }
        if (run.paint) {
            // Page coordinates (y up) to the raster's pixels.
            const QRect window = geometry.effectiveWindow();
            painter.save();
            painter.setTransform(QTransform(zoom_, 0, 0, -zoom_, -double(page_.minX()) * zoom_ - window.x(),
                (geometry.pageSize.height() + double(page_.minY())) * zoom_ - window.y()));
            run.paint(painter);
            painter.restore();
            continue;
        }
        if (run.items.empty() && run.head.isEmpty())
            continue;
        // The graphics in front of a picture, on a transparent ground over
        // what is there.
        QImage layer;
        ok = renderContained(pool_, run, layerGeometry, prefix + run.head, reach,
                 [&](const PSRenderJob& job) {
                     PSRenderResult result = pool_.render(job);
                     layer = result.image;
                     return static_cast<PSJobResult>(result);
                 }).ok()
            && ok;
        if (!layer.isNull())
            painter.drawImage(pixels.topLeft(), layer);
    }
    return ok;
}

} // namespace moldra
