#include "canvas/page_renderer.h"

#include "canvas/graphic_view.h"
#include "canvas/in_process_render.h"
#include "canvas/opaque_cover.h"
#include "canvas/page_index.h"

#include "graphics/graphic.h"
#include "graphics/own_picture_role.h"
#include "graphics/screen_prologue.h"

#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"
#include "platform/ps_written_later.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace moldra {

struct PageRenderer::Item {
    const Graphic* graphic = nullptr; // none for the ground
    QRectF bounds; // job coordinates
    QByteArray text;
    bool usesAlpha = false;
    const char* name = "ground";
    // Parts of `text` still to be written (see paintingOf): the text is
    // whole once they are.
    std::vector<PSPartWrittenLater> later = {};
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

// A page rectangle (job coordinates, y upwards) in the pixels of `window`.
QRectF onRasterOf(const QRectF& r, const PSRenderJob& geometry, double zoom, const QRect& window)
{
    return QRectF(r.x() * zoom - window.x(), (geometry.pageSize.height() - r.y() - r.height()) * zoom - window.y(),
        r.width() * zoom, r.height() * zoom);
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

bool PageRenderer::pagesPaintedHere()
{
    return !renderingOnServerOnly();
}

bool PageRenderer::renderInto(const GraphicList& graphics, QImage& target)
{
    const PSRenderJob job = geometry();
    std::vector<Run> runs = runsOf(graphics, job, false);
    return compose(job, runs, target);
}

PageRenderer::Painting PageRenderer::paintingOf(const GraphicList& graphics)
{
    const PSRenderJob job = geometry();
    if (groundPainter_ || !chooseRoute())
        return {};
    auto runs = std::make_shared<std::vector<Run>>(runsOf(graphics, job, true));
    if (std::any_of(runs->begin(), runs->end(), [](const Run& run) { return bool(run.paint); }))
        return {};
    const QSize size = job.effectiveWindow().size();
    return [renderer = *this, job, runs, size](QImage& target) {
        if (target.size() != size)
            return false;
        if (!renderer.writePartsLeft(*runs))
            return false;
        bool needsServer = false;
        renderer.compose(job, *runs, target, &needsServer);
        return !needsServer;
    };
}

bool PageRenderer::writePartsLeft(std::vector<Run>& runs) const
{
    bool emptied = false;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        Run& run = runs[r];
        bool leftOutHere = false;
        for (auto it = run.items.begin(); it != run.items.end();) {
            if (it->later.empty()) {
                ++it;
                continue;
            }
            std::optional<QByteArray> whole = PSWritingLater::written(it->text, it->later);
            if (!whole)
                return false;
            it->text = std::move(*whole);
            it->later.clear();
            if (leftOut().contains(it->text, zoom_)) {
                it = run.items.erase(it);
                leftOutHere = true;
            } else {
                ++it;
            }
        }
        if (leftOutHere) {
            // As collectRuns has it: the run's alpha is its graphics', and
            // a run of graphics above the ground that lost them all is none.
            run.usesAlpha
                = std::any_of(run.items.begin(), run.items.end(), [](const Item& item) { return item.usesAlpha; });
            emptied = emptied || (r > 0 && run.items.empty());
        }
    }
    if (emptied) {
        runs.erase(std::remove_if(std::next(runs.begin()), runs.end(),
                       [](const Run& run) { return !run.picture && !run.paint && run.items.empty(); }),
            runs.end());
    }
    return true;
}

bool PageRenderer::chooseRoute()
{
    inProcess_ = pagesPaintedHere();
    return inProcess_;
}

std::vector<PageRenderer::Run> PageRenderer::runsOf(const GraphicList& graphics, const PSRenderJob& job,
    bool partsLater)
{
    chooseRoute();
    // What is rendered, in job coordinates: the area, or all the window.
    const QRectF rendered = job.rect ? *job.rect : job.pageArea(QRect(QPoint(0, 0), job.effectiveWindow().size()));
    std::vector<Run> runs = collectRuns(graphics, grown(rendered, reach()), partsLater);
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
    return runs;
}

QSize PageRenderer::pictureSizeOf(const Rect& box, float zoom)
{
    return QSize(int(std::ceil((box.size.width + 1) * zoom)), int(std::ceil((box.size.height + 1) * zoom)));
}

PageRenderer PageRenderer::forPictureOf(PSServerPool& pool, const Rect& box, float zoom, const QImage& image,
    bool transparent)
{
    const Rect picturePage(box.minX(), box.minY(), float(image.width() / double(zoom)),
        float(image.height() / double(zoom)));
    PageRenderer renderer(pool, picturePage, zoom);
    renderer.setWindow(image.rect());
    renderer.setTransparent(transparent);
    const float margin = float(kReachPoints);
    renderer.setArea(Rect(box.minX() - margin, box.minY() - margin, box.size.width + 2 * margin,
        box.size.height + 2 * margin));
    return renderer;
}

namespace {

// Page rectangles in a grid of cells over the page, so that the ones a
// rectangle meets are found without looking at every other. The grid grows
// with the number of rectangles expected (about one cell each, at most
// kMostCells a side): a picture of one graphic, drawn for each graphic an
// export writes, has one cell, not thousands to fill and free.
class PageCells {
public:
    PageCells(const QRectF& page, std::size_t expected)
        : origin_(page.topLeft())
        , cells_(std::clamp(int(std::ceil(std::sqrt(double(expected)))), 1, kMostCells))
    {
        const double side = std::max(page.width(), page.height());
        cell_ = std::max(side / cells_, 1.0);
        grid_.resize(std::size_t(cells_ * cells_));
        extents_.reserve(expected);
        stamps_.reserve(expected);
    }

    // Calls `met(index)` once for each rectangle added so far that meets
    // `r`, `index` counting them in the order they were added.
    template <class Met>
    void forEachMeeting(const QRectF& r, Met&& met)
    {
        ++visit_;
        const auto [x0, y0, x1, y1] = cellsOf(r);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (const std::size_t other : grid_[std::size_t(y * cells_ + x)]) {
                    if (stamps_[other] == visit_)
                        continue;
                    stamps_[other] = visit_;
                    if (meets(extents_[other], r))
                        met(other);
                }
    }

    bool anyMeets(const QRectF& r)
    {
        bool any = false;
        forEachMeeting(r, [&](std::size_t) { any = true; });
        return any;
    }

    void add(const QRectF& r)
    {
        const std::size_t index = extents_.size();
        extents_.push_back(r);
        stamps_.push_back(0);
        const auto [x0, y0, x1, y1] = cellsOf(r);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                grid_[std::size_t(y * cells_ + x)].push_back(index);
    }

private:
    static constexpr int kMostCells = 64;

    std::array<int, 4> cellsOf(const QRectF& r) const
    {
        const auto clamp = [this](double v) { return std::clamp(int(std::floor(v)), 0, cells_ - 1); };
        return { clamp((r.left() - origin_.x()) / cell_), clamp((r.top() - origin_.y()) / cell_),
            clamp((r.right() - origin_.x()) / cell_), clamp((r.bottom() - origin_.y()) / cell_) };
    }

    QPointF origin_;
    int cells_ = 1; // a side
    double cell_ = 1;
    std::vector<std::vector<std::size_t>> grid_;
    std::vector<QRectF> extents_;
    std::vector<std::size_t> stamps_;
    std::size_t visit_ = 0;
};

// The levels of the page's graphics, back to front (see layLevels): for
// each graphic its page rectangle (grown by the reach), whether it draws a
// picture, and its level.
class PageLevels {
public:
    PageLevels(const QRectF& page, std::size_t count)
        : cells_(page, count)
    {
        pictures_.reserve(count);
        levels_.reserve(count);
    }

    // The next graphic in front of those added so far; answers its level.
    int add(const QRectF& extent, bool picture)
    {
        int level = picture ? 1 : 0;
        // The same kind goes on the other's level, the other kind on the
        // level above it.
        cells_.forEachMeeting(extent, [&](std::size_t other) {
            level = std::max(level, levels_[other] + (pictures_[other] == picture ? 0 : 1));
        });
        // A PostScript graphic on the ground's level lifts nothing in front
        // of it (a graphic of its kind stays on its level, a picture goes to
        // the first level anyway): only the graphics above it are kept to
        // be weighed, so a page with few pictures is laid out at once.
        if (level > 0) {
            cells_.add(extent);
            pictures_.push_back(picture);
            levels_.push_back(level);
        }
        return level;
    }

private:
    PageCells cells_;
    std::vector<bool> pictures_;
    std::vector<int> levels_;
};

// How each graphic of the page draws.
enum class Drawn : char {
    PostScript,
    Picture,
    // Its PostScript in place of its picture (OwnPictureRole::cheapAsPostScript):
    // PostScript graphics in front of it touch it.
    PostScriptForPicture,
};

} // namespace

// A graphic that meets the area rendered, on its way into a run.
struct PageRenderer::Met {
    Graphic* graphic = nullptr; // none once left out
    std::size_t position = 0; // in the page list, 0 frontmost
    QRectF extended; // job coordinates
    Drawn drawn = Drawn::PostScript;
    OwnPictureRole* own = nullptr;
    QImage picture;
    Rect where;
    std::size_t job = 0; // index into the render's picture jobs + 1; 0: none
    int level = 0;
    bool paintsDirectly = false;
};

// How the graphics of a page draw at a zoom, worked out for those asked
// about and what they depend on only. A picture that a PostScript graphic
// in front of it touches would lift that graphic, and everything in front
// of it that it touches, onto a transparent run of its own. A graphic whose
// PostScript costs about what a plain graphic's does
// (OwnPictureRole::cheapAsPostScript) draws as PostScript there instead, so
// that a page where small groups interleave with plain graphics stays one
// run. Whether one does depends on the graphics in front of it, whichever
// area is rendered, so a mended area draws it as the whole page does.
class PageRenderer::DrawnKinds {
public:
    // `extentOf(position)`: a graphic's extended bounds in job coordinates,
    // grown by the reach.
    DrawnKinds(const GraphicList& graphics, const PageIndex& index, double reach, float zoom,
        std::function<QRectF(std::size_t)> extentOf)
        : graphics_(graphics)
        , index_(index)
        , reach_(reach)
        , zoom_(zoom)
        , extentOf_(std::move(extentOf))
    {
    }

    Drawn of(std::size_t position)
    {
        if (const auto known = known_.find(position); known != known_.end())
            return known->second;
        Drawn how = Drawn::PostScript;
        if (drawsPicture(position)) {
            const auto& own = dynamic_cast<const OwnPictureRole&>(*graphics_[position]);
            how = own.cheapAsPostScript() && postScriptInFront(position) ? Drawn::PostScriptForPicture
                                                                         : Drawn::Picture;
        }
        known_.emplace(position, how);
        return how;
    }

private:
    // What is not drawn (a graphic deleted, kept for its undo) touches
    // nothing.
    bool drawn(std::size_t position) const
    {
        const Graphic& graphic = *graphics_[position];
        return graphic.isActive() && graphic.isVisible();
    }
    bool drawsPicture(std::size_t position) const
    {
        const auto* own = dynamic_cast<const OwnPictureRole*>(graphics_[position].get());
        return drawn(position) && own && own->drawsPictureAtZoom(zoom_);
    }
    bool postScriptInFront(std::size_t position)
    {
        const QRectF extent = extentOf_(position);
        // Both extents are grown by the reach: the index is asked a little
        // wider and the graphics it finds are weighed as above. A graphic
        // drawn as PostScript settles it at once, so the search ends at the
        // first (on a crowded page, among the first few looked at); one that
        // may draw its picture is worked out in turn, after the search.
        const double wider = 2 * reach_ + 1;
        std::vector<std::size_t> picturesInFront;
        const bool plainInFront = index_.anyMeeting(grown(index_.boundsAt(position), wider), [&](std::size_t other) {
            if (other >= position || !drawn(other) || !meets(extentOf_(other), extent))
                return false;
            if (!drawsPicture(other))
                return true;
            picturesInFront.push_back(other);
            return false;
        });
        if (plainInFront)
            return true;
        return std::any_of(picturesInFront.begin(), picturesInFront.end(),
            [&](std::size_t other) { return of(other) != Drawn::Picture; });
    }

    const GraphicList& graphics_;
    const PageIndex& index_;
    double reach_;
    float zoom_;
    std::function<QRectF(std::size_t)> extentOf_;
    std::unordered_map<std::size_t, Drawn> known_;
};

namespace {

using Met = PageRenderer::Met;
using DrawnKinds = PageRenderer::DrawnKinds;

// Whether graphics hidden behind opaque graphics in front are left out of
// renders (opaque_cover.h): yes but while MOLDRA_DRAW_HIDDEN_GRAPHICS asks
// for every graphic (tests that weigh a render against one that leaves
// nothing out, and benchmarks).
bool hiddenGraphicsLeftOut()
{
    return !qEnvironmentVariableIsSet("MOLDRA_DRAW_HIDDEN_GRAPHICS");
}

// The whole pixels inside a rectangle of the raster, a pixel clear of its
// edges besides: an opaque outline's curves drawn as segments, and the
// rounding of its corners, keep at least that close to the rectangle.
QRect pixelsWithin(const QRectF& r)
{
    const double left = std::ceil(r.left()) + 1, top = std::ceil(r.top()) + 1;
    const double right = std::floor(r.right()) - 1, bottom = std::floor(r.bottom()) - 1;
    if (!(left < right && top < bottom) || std::max({ std::abs(left), std::abs(top), std::abs(right), std::abs(bottom) }) > 1e9)
        return {};
    return QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
}

// The graphics whose extended bounds meet `wanted` (job coordinates), back
// to front, each with how it draws. A graphic that every pixel it may touch
// (`touchedAt`: its extended bounds grown by the reach, in the raster's
// pixels) finds covered by opaque graphics in front of it is left out: they
// are weighed front to back, each opaque interior (`opaqueAt`) covering the
// graphics behind it.
std::vector<Met> graphicsMeeting(const GraphicList& graphics, const PageIndex& index, const QRectF& wanted,
    const QRectF& wantedOnPage, DrawnKinds& kinds, const std::function<QRectF(std::size_t)>& jobRectAt,
    std::optional<OpaqueCover> cover, const std::function<QRect(const QRectF&)>& touchedAt,
    const std::function<QRect(const Rect&)>& opaqueAt)
{
    // The index is asked a point wider, and the graphics it finds weighed
    // exactly as the render weighs them.
    const std::vector<std::size_t> near = index.meeting(grown(wantedOnPage, 1));
    std::vector<Met> met;
    met.reserve(near.size());
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        const std::size_t position = *it;
        const QRectF extended = jobRectAt(position);
        if (!extended.intersects(wanted))
            continue;
        Graphic* graphic = graphics[position].get();
        if (cover) {
            if (cover->hides(touchedAt(extended)))
                continue;
            if (const Rect opaque = graphic->opaqueInterior(); !isEmptyRect(opaque))
                cover->cover(opaqueAt(opaque));
        }
        Met entry;
        entry.graphic = graphic;
        entry.position = position;
        entry.extended = extended;
        met.push_back(std::move(entry));
    }
    std::reverse(met.begin(), met.end());
    for (Met& entry : met)
        entry.drawn = kinds.of(entry.position);
    return met;
}

} // namespace

// Levels. Level 0 is the run rendered onto the ground; odd levels hold
// pictures, laid over in page order; even levels above 0 hold runs of
// PostScript graphics rendered on a transparent ground and laid over. A
// graphic goes to the lowest level that keeps it in front of every graphic
// behind it that it may touch (extended bounds and the reach of
// anti-aliasing): a PostScript graphic onto the level of such a graphic or
// the run above such a picture, a picture onto the level of such a picture
// or above such a run. Graphics that touch no picture thus stay in one run
// with those behind them, and every layer the render needs is there for a
// reason.
//
// A page painted in this process lays out only the graphics it draws: each
// graphic is laid down in turn, whatever its level, so any layout that
// keeps every graphic in front of those behind it that it touches gives
// the same pixels, and a mend costs what it draws. The server composes
// runs and layers, and graphics rendered in one run and laid over one
// another from two runs differ where their anti-aliased edges meet: a page
// the server renders is laid out whole, so that a page rendered area by
// area lays each graphic where the whole page's render lays it.
void PageRenderer::layLevels(std::vector<Met>& met, const PageIndex& index, DrawnKinds& kinds,
    const QRectF& wanted) const
{
    const double reach = this->reach();
    if (inProcess_) {
        PageLevels levels(wanted, met.size());
        for (Met& entry : met)
            entry.level = levels.add(grown(entry.extended, reach), entry.drawn == Drawn::Picture);
        return;
    }
    const QRectF pageArea(0, 0, page_.size.width, page_.size.height);
    PageLevels levels(pageArea, index.size());
    auto next = met.begin();
    for (std::size_t position = index.size(); position-- > 0;) {
        const int level = levels.add(grown(jobRectOf(index.boundsAt(position)), reach),
            kinds.of(position) == Drawn::Picture);
        if (next != met.end() && next->position == position)
            (next++)->level = level;
    }
}

// The pictures the graphics met draw. Those still to be made are rendered
// side by side on the pool before the runs are put together: a page shown
// for the first time makes all its pictures at once rather than one after
// another. Answers the highest level.
int PageRenderer::makePictures(std::vector<Met>& met) const
{
    std::vector<OwnPictureJob> jobs;
    for (Met& entry : met) {
        auto* own = entry.drawn == Drawn::PostScriptForPicture ? nullptr
                                                                : dynamic_cast<OwnPictureRole*>(entry.graphic);
        if (!(entry.own = own))
            continue;
        if (!picturesKept_ && own->paintsDirectly())
            continue;
        OwnPictureJob job;
        entry.picture = own->preparePicture(zoom_, &entry.where, &job);
        if (entry.picture.isNull() && !job.pixels.isEmpty()) {
            // A picture that failed at this zoom is not asked for again,
            // nor is the graphic sent as PostScript instead: it would
            // fail (or wait out the time limit) as long again.
            if (leftOut().contains(job.postScript, zoom_)) {
                entry.graphic = nullptr;
                continue;
            }
            jobs.push_back(std::move(job));
            entry.job = jobs.size();
        }
    }
    std::vector<char> failedByGraphic;
    std::vector<QImage> made = renderOwnPictures(jobs, &failedByGraphic);

    // A picture that could not be made draws as PostScript in the run above
    // its level.
    int top = 0;
    for (Met& entry : met) {
        if (!entry.graphic)
            continue;
        if (entry.job != 0) {
            const OwnPictureJob& job = jobs[entry.job - 1];
            if (failedByGraphic[entry.job - 1]) {
                if (leftOut().add(job.postScript, zoom_))
                    qCWarning(lcRender).nospace() << "The picture of a " << entry.graphic->className().c_str()
                                                  << " could not be made and is left out of the page at this zoom.";
                entry.graphic = nullptr;
                continue;
            }
            entry.picture = entry.own->takePicture(job, std::move(made[entry.job - 1]), &entry.where);
        }
        // A graphic that paints itself onto the raster stands where its
        // picture would.
        entry.paintsDirectly = entry.level % 2 == 1 && entry.picture.isNull() && entry.job == 0
            && entry.own->paintsDirectly();
        if (entry.level % 2 == 1 && entry.picture.isNull() && !entry.paintsDirectly)
            ++entry.level;
        top = std::max(top, entry.level);
    }
    return top;
}

// The PostScript of one graphic as a run's item; none where it failed
// before at this zoom.
std::optional<Item> PageRenderer::itemOf(Graphic& graphic, const QRectF& extended, bool partsLater) const
{
    PSScreenContext context;
    std::vector<PSPartWrittenLater> later;
    {
        PSContextScope scope(context);
        std::optional<PSWritingLater> leftForLater;
        if (partsLater)
            leftForLater.emplace(context);
        const KnobsHidden hidden(graphic);
        graphic.draw(Rect());
        if (leftForLater)
            later = leftForLater->takeParts();
    }
    const bool usesAlpha = context.usesAlpha();
    Item item { &graphic, extended, context.takeJob(), usesAlpha };
    item.later = std::move(later);
    item.name = graphic.className().c_str();
    // A text with parts still to be written is looked up once it is whole.
    if (item.later.empty() && leftOut().contains(item.text, zoom_))
        return std::nullopt;
    return item;
}

// Each graphic into the run of its level, and the runs in the order of the
// levels: the ground's run, then each level's pictures or run.
std::vector<Run> PageRenderer::runsOfLevels(std::vector<Met>& met, int top, bool partsLater) const
{
    std::vector<Run> runs(std::size_t(top) + 1);
    std::vector<std::vector<Run>> pictures(std::size_t(top) + 1);
    for (Met& entry : met) {
        if (!entry.graphic)
            continue; // its picture failed: left out
        if (!entry.picture.isNull()) {
            Run run;
            run.picture = true;
            run.image = std::move(entry.picture);
            run.pictureRect = toJob(entry.where);
            pictures[std::size_t(entry.level)].push_back(std::move(run));
            continue;
        }
        if (entry.paintsDirectly) {
            Run run;
            OwnPictureRole* own = entry.own;
            const float zoom = zoom_;
            run.paint = [own, zoom](QPainter& painter) { own->paintDirectly(painter, zoom); };
            pictures[std::size_t(entry.level)].push_back(std::move(run));
            continue;
        }
        std::optional<Item> item = itemOf(*entry.graphic, entry.extended, partsLater);
        if (!item)
            continue;
        Run& run = runs[std::size_t(entry.level)];
        run.usesAlpha = run.usesAlpha || item->usesAlpha;
        run.items.push_back(std::move(*item));
    }
    std::vector<Run> ordered;
    ordered.push_back(std::move(runs.front()));
    for (std::size_t level = 1; level < runs.size(); ++level) {
        if (level % 2 == 1) {
            for (Run& picture : pictures[level])
                ordered.push_back(std::move(picture));
        } else if (!runs[level].items.empty()) {
            ordered.push_back(std::move(runs[level]));
        }
    }
    return ordered;
}

QRectF PageRenderer::toJob(const Rect& r) const
{
    return QRectF(r.origin.x - page_.minX(), r.origin.y - page_.minY(), r.size.width, r.size.height);
}

QRectF PageRenderer::jobRectOf(const QRectF& onPage) const
{
    // The index keeps the graphics' own float rectangles: turned back into
    // them, they meet the job's coordinates exactly as the graphics' do.
    return toJob(Rect(float(onPage.x()), float(onPage.y()), float(onPage.width()), float(onPage.height())));
}

std::vector<Run> PageRenderer::collectRuns(const GraphicList& graphics, const QRectF& wanted, bool partsLater) const
{
    // The page's index where the renderer was given one, else one for this
    // render's graphics alone.
    PageIndex ownIndex;
    PageIndex& index = index_ ? *index_ : ownIndex;
    index.follow(graphics);
    const double reach = this->reach();
    const auto jobRectAt = [&](std::size_t position) { return jobRectOf(index.boundsAt(position)); };
    DrawnKinds kinds(graphics, index, reach, zoom_,
        [&](std::size_t position) { return grown(jobRectAt(position), reach); });
    const QRectF wantedOnPage = wanted.translated(page_.minX(), page_.minY());
    // Hidden graphics are weighed in the pixels drawn.
    const PSRenderJob job = geometry();
    const QRect window = job.effectiveWindow();
    const auto onRaster = [&](const QRectF& r) { return onRasterOf(r, job, zoom_, window); };
    std::optional<OpaqueCover> cover;
    if (hiddenGraphicsLeftOut())
        cover.emplace(job.pixelsToRender());
    std::vector<Met> met = graphicsMeeting(graphics, index, wanted, wantedOnPage, kinds, jobRectAt, std::move(cover),
        [&](const QRectF& extended) { return onRaster(grown(extended, reach)).toAlignedRect(); },
        [&](const Rect& opaque) { return pixelsWithin(onRaster(toJob(opaque))); });
    layLevels(met, index, kinds, wanted);
    const int top = makePictures(met);
    return runsOfLevels(met, top, partsLater);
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
            qCWarning(lcRender).nospace() << "A " << (failed.graphic ? failed.graphic->className().c_str() : "ground")
                                          << " could not be drawn ("
                                          << result.errorName << ") and is left out of the page.";
        }
        run.items.erase(run.items.begin() + index);
        result = render(jobForRun(geometry, run, run.items.size(), head, reach));
    }
    reportFailure(result);
    return result;
}

// Renders `run` on a transparent ground over `area` (window pixels of
// `geometry`) into `image`; answers whether it rendered.
bool renderLayer(PSServerPool& pool, Run& run, const PSRenderJob& geometry, const QRect& area, const QByteArray& head,
    double reach, QImage& image)
{
    PSRenderJob layerGeometry = geometry;
    layerGeometry.window = area.translated(geometry.effectiveWindow().topLeft());
    layerGeometry.transparent = true;
    layerGeometry.rect.reset();
    return renderContained(pool, run, layerGeometry, head, reach, [&](const PSRenderJob& job) {
        PSRenderResult result = pool.render(job);
        image = result.image;
        return static_cast<PSJobResult>(result);
    }).ok();
}

// Runs `renderOne(k)` for every k below `count`, side by side on as many
// threads as the pool has servers.
void onPoolThreads(const PSServerPool& pool, std::size_t count, const std::function<void(std::size_t)>& renderOne)
{
    sideBySide(count, pool.size(), renderOne);
}

} // namespace

bool PageRenderer::composeOnServer(const PSRenderJob& geometry, std::vector<Run>& runs, QImage& target) const
{
    screen_prologue::installOn(pool_);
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
    const QRect window = geometry.effectiveWindow();
    const auto onRaster = [&](const QRectF& r) { return onRasterOf(r, geometry, zoom_, window); };

    // The graphics in front of a picture render on a transparent ground,
    // each run over the pixels its graphics may touch only, all runs side
    // by side on the pool; then pictures and layers are laid over what is
    // there, in the page's order.
    struct Layer {
        std::size_t run = 0;
        QRect area; // window pixels
        QImage image;
        bool ok = true;
    };
    std::vector<Layer> layers;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        const Run& run = runs[i];
        if (run.picture || run.paint || (run.items.empty() && run.head.isEmpty()))
            continue;
        // A run with PostScript of its own before the graphics (what lies
        // over the page's template image) covers all the pixels.
        QRectF touched;
        for (const Item& item : run.items)
            touched |= grown(item.bounds, reach);
        const QRect area
            = run.head.isEmpty() ? onRaster(touched).toAlignedRect().intersected(pixels) : pixels;
        if (!area.isEmpty())
            layers.push_back(Layer { i, area, {}, true });
    }
    onPoolThreads(pool_, layers.size(), [&](std::size_t k) {
        Layer& layer = layers[k];
        layer.ok = renderLayer(pool_, runs[layer.run], geometry, layer.area, prefix + runs[layer.run].head, reach,
            layer.image);
    });

    QPainter painter(&target);
    painter.setClipRect(pixels);
    std::size_t nextLayer = 0;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        const Run& run = runs[i];
        if (run.picture) {
            painter.drawImage(onRaster(run.pictureRect), run.image);
            continue;
        }
        if (run.paint) {
            // Page coordinates (y up) to the raster's pixels.
            painter.save();
            painter.setTransform(QTransform(zoom_, 0, 0, -zoom_, -double(page_.minX()) * zoom_ - window.x(),
                (geometry.pageSize.height() + double(page_.minY())) * zoom_ - window.y()));
            run.paint(painter);
            painter.restore();
            continue;
        }
        if (nextLayer < layers.size() && layers[nextLayer].run == i) {
            const Layer& layer = layers[nextLayer++];
            ok = layer.ok && ok;
            if (!layer.image.isNull())
                painter.drawImage(layer.area.topLeft(), layer.image);
        }
    }
    return ok;
}

namespace {

} // namespace

// What compose lays onto the raster, in the page's order: the ground, the
// marks the painter made, the server's renders of what it did not know
// (consecutive graphics of a run in one job), pictures, and graphics that
// paint themselves.
struct PageRenderer::Step {
    enum class Kind { Ground, Marks, Server, Picture, Paint };
    Kind kind = Kind::Ground;
    // Each graphic's marks as read: laid down list after list, never
    // gathered into one (moving a page's marks cost as much as reading
    // a tenth of them).
    std::vector<PSPaintList> marks;
    Run server; // Server: its graphics
    QRect area; // Server: window pixels
    QImage image; // Server, Picture
    QRectF rect; // Picture: job coordinates
    const Run* run = nullptr; // Paint
    bool ok = true;
};

namespace {

using Step = PageRenderer::Step;

// The PostScript of every run (each run's head first) as the painter reads
// it; none for what it does not know or what goes to the server.
struct ReadRuns {
    std::vector<Item> heads; // by run
    std::vector<std::vector<const Item*>> itemsOf; // by run, in order
    std::vector<const Item*> toRead; // itemsOf, run after run
    std::vector<std::optional<PSPaintList>> marks; // in the order of toRead
};

// What every graphic of the PostScript runs (and each run's ground) is to
// read, nothing read yet.
ReadRuns readsOf(const std::vector<Run>& runs, const PSRenderJob& geometry)
{
    ReadRuns read;
    const QRectF pageArea(0, 0, geometry.pageSize.width(), geometry.pageSize.height());
    for (const Run& run : runs)
        read.heads.push_back(Item { nullptr, pageArea, run.head, false });
    read.itemsOf.resize(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        if (run.picture || run.paint)
            continue;
        if (!run.head.isEmpty())
            read.itemsOf[r].push_back(&read.heads[r]);
        for (const Item& item : run.items)
            read.itemsOf[r].push_back(&item);
        read.toRead.insert(read.toRead.end(), read.itemsOf[r].begin(), read.itemsOf[r].end());
    }
    read.marks.resize(read.toRead.size());
    return read;
}

// Reads the graphic `k` of `read` (keptPaintListOf); answers whether the
// painter knows it.
bool readOne(ReadRuns& read, std::size_t k, const QByteArray& prefix, const QTransform& device, const QRect& pixels)
{
    const Item* item = read.toRead[k];
    read.marks[k] = keptPaintListOf(prefix, item->text, device, item->name, pixels);
    return read.marks[k].has_value();
}

// Every graphic of `read` is read side by side on the painting threads:
// reading costs about as much as painting, and a graphic's marks depend on
// nothing read before.
void readAll(ReadRuns& read, const QByteArray& prefix, const QTransform& device, const QRect& pixels)
{
    sideBySide(read.toRead.size(), paintThreads(),
        [&](std::size_t k) { readOne(read, k, prefix, device, pixels); });
}

// The steps of the runs as read. A graphic for the server joins the
// server's last part when none of the marks painted since then comes near
// it: the order between them then shows nowhere, and a page where painted
// and served graphics take turns needs one server job, not one for each
// turn. Pictures and graphics that paint themselves end the last part.
std::vector<Step> stepsOf(const std::vector<Run>& runs, ReadRuns& read, double reach)
{
    std::vector<Step> steps;
    steps.push_back(Step {});
    std::optional<std::size_t> lastServer;
    std::vector<QRectF> paintedSince; // job coordinates, grown by the reach
    constexpr std::size_t kMostPaintedToWeigh = 512;
    const auto mayJoinLastServer = [&](const Item& item) {
        if (!lastServer || paintedSince.size() > kMostPaintedToWeigh)
            return false;
        const QRectF near = grown(item.bounds, reach);
        return std::none_of(paintedSince.begin(), paintedSince.end(), [&](const QRectF& r) { return meets(r, near); });
    };
    std::size_t nextRead = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        if (run.picture || run.paint) {
            Step step;
            step.kind = run.picture ? Step::Kind::Picture : Step::Kind::Paint;
            step.image = run.image;
            step.rect = run.pictureRect;
            step.run = &run;
            steps.push_back(std::move(step));
            lastServer.reset();
            continue;
        }
        for (const Item* item : read.itemsOf[r]) {
            std::optional<PSPaintList>& marks = read.marks[nextRead++];
            if (marks) {
                if (steps.back().kind != Step::Kind::Marks) {
                    Step step;
                    step.kind = Step::Kind::Marks;
                    steps.push_back(std::move(step));
                }
                steps.back().marks.push_back(std::move(*marks));
                if (lastServer)
                    paintedSince.push_back(grown(item->bounds, reach));
                continue;
            }
            if (!mayJoinLastServer(*item)) {
                Step step;
                step.kind = Step::Kind::Server;
                steps.push_back(std::move(step));
                lastServer = steps.size() - 1;
                paintedSince.clear();
            }
            Run& server = steps[*lastServer].server;
            server.items.push_back(*item);
            server.usesAlpha = server.usesAlpha || item->usesAlpha;
        }
    }
    return steps;
}

} // namespace

// The server's parts render side by side on the pool, each on a transparent
// ground over the pixels its graphics may touch. Answers whether all ran.
bool PageRenderer::renderServerSteps(std::vector<Step>& steps, const PSRenderJob& geometry, const QByteArray& prefix,
    const QRect& pixels) const
{
    const double reach = this->reach();
    const QRect window = geometry.effectiveWindow();
    std::vector<Step*> onServer;
    for (Step& step : steps) {
        if (step.kind != Step::Kind::Server)
            continue;
        QRectF touched;
        for (const Item& item : step.server.items)
            touched |= grown(item.bounds, reach);
        step.area = onRasterOf(touched, geometry, zoom_, window).toAlignedRect().intersected(pixels);
        if (!step.area.isEmpty())
            onServer.push_back(&step);
    }
    if (onServer.empty())
        return true;
    screen_prologue::installOn(pool_);
    onPoolThreads(pool_, onServer.size(), [&](std::size_t k) {
        Step& step = *onServer[k];
        step.ok = renderLayer(pool_, step.server, geometry, step.area, prefix, reach, step.image);
    });
    return std::all_of(onServer.begin(), onServer.end(), [](const Step* step) { return step->ok; });
}

namespace {

// Lays one step onto a band of the raster (layDown, paintAsRead).
class StepLayer {
public:
    StepLayer(const PSRenderJob& geometry, float zoom, const Rect& page, bool transparent)
        : geometry_(geometry)
        , zoom_(zoom)
        , window_(geometry.effectiveWindow())
        , ground_(transparent ? QColor(Qt::transparent) : QColor(Qt::white))
        , pageToRaster_(zoom, 0, 0, -zoom, -double(page.minX()) * zoom - window_.x(),
              (geometry.pageSize.height() + double(page.minY())) * zoom - window_.y())
    {
    }

    // `ownCopies`: other threads paint the same marks at the same time.
    void lay(QPainter& painter, const QRect& band, const Step& step, bool ownCopies) const
    {
        switch (step.kind) {
        case Step::Kind::Ground:
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(band, ground_);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        case Step::Kind::Marks:
            for (const PSPaintList& marks : step.marks)
                marks.paint(painter, band, ownCopies);
            break;
        case Step::Kind::Server:
            if (!step.image.isNull())
                painter.drawImage(step.area.topLeft(), step.image);
            break;
        case Step::Kind::Picture:
            painter.drawImage(onRasterOf(step.rect, geometry_, zoom_, window_), step.image);
            break;
        case Step::Kind::Paint:
            // Page coordinates (y up) to the raster's pixels.
            painter.save();
            painter.setTransform(pageToRaster_, true);
            step.run->paint(painter);
            painter.restore();
            break;
        }
    }

private:
    const PSRenderJob& geometry_;
    float zoom_;
    QRect window_;
    QColor ground_;
    QTransform pageToRaster_;
};

// Reads the runs' graphics and paints them as they are read: the ground,
// then each graphic and picture in the page's order, a band painting as far
// as every graphic is read while the other threads read on. Answers whether
// all was painted; where a graphic needs the server, what lies before it is
// painted, every graphic is read, and the caller lays the page down again
// with the server's parts.
bool paintAsRead(const std::vector<Run>& runs, ReadRuns& read, const StepLayer& stepLayer, bool antialias,
    const QByteArray& prefix, const QTransform& device, const QRect& pixels, QImage& target)
{
    // Each layer is a step laid as it is (the ground, a picture), or a
    // graphic to read, by its place in read.toRead.
    struct Layer {
        const Step* step = nullptr;
        std::size_t toRead = 0;
    };
    std::vector<Step> ready;
    ready.reserve(runs.size() + 1);
    ready.push_back(Step {});
    std::vector<Layer> layers { Layer { &ready.back() } };
    std::size_t nextRead = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        if (run.picture) {
            Step step;
            step.kind = Step::Kind::Picture;
            step.image = run.image;
            step.rect = run.pictureRect;
            ready.push_back(std::move(step));
            layers.push_back(Layer { &ready.back() });
            continue;
        }
        for (std::size_t k = 0; k < read.itemsOf[r].size(); ++k)
            layers.push_back(Layer { nullptr, nextRead++ });
    }
    const int threads = paintThreads();
    return readAndPaintInBands(target, pixels, antialias, threads, layers.size(),
        [&](std::size_t k) { return layers[k].step || readOne(read, layers[k].toRead, prefix, device, pixels); },
        [&](QPainter& painter, const QRect& band, std::size_t k) {
            const Layer& layer = layers[k];
            if (layer.step)
                stepLayer.lay(painter, band, *layer.step, threads > 1);
            else
                read.marks[layer.toRead]->paint(painter, band, threads > 1);
        });
}

} // namespace

// Lays the steps down in order, band by band. A graphic that paints itself
// does so on this thread, in one band.
void PageRenderer::layDown(const std::vector<Step>& steps, const PSRenderJob& geometry, const QRect& pixels,
    QImage& target) const
{
    const bool paintsItself
        = std::any_of(steps.begin(), steps.end(), [](const Step& step) { return step.kind == Step::Kind::Paint; });
    const int threads = paintsItself ? 1 : paintThreads();
    const StepLayer layer(geometry, zoom_, page_, transparent_);
    paintInBands(target, pixels, geometry.antialias, threads, [&](QPainter& painter, const QRect& band) {
        for (const Step& step : steps)
            layer.lay(painter, band, step, threads > 1);
    });
}

bool PageRenderer::compose(const PSRenderJob& geometry, std::vector<Run>& runs, QImage& target,
    bool* needsServer) const
{
    const QRect window = geometry.effectiveWindow();
    const QImage::Format format = geometry.imageFormat();
    if (!inProcess_ || (!target.isNull() && target.size() != window.size()))
        return composeOnServer(geometry, runs, target);
    if (target.isNull()) {
        target = QImage(window.size(), format);
        target.fill(transparent_ ? Qt::transparent : Qt::white);
    } else if (target.format() != format) {
        target = target.convertToFormat(format);
    }
    const QRect pixels = geometry.pixelsToRender();
    if (pixels.isEmpty())
        return true;
    QByteArray prefix;
    if (page_.minX() != 0 || page_.minY() != 0)
        prefix = PSSequence().real(-page_.minX()).real(-page_.minY()).op("translate").text();
    const QTransform device = deviceFromPage(geometry.pageSize.height(), zoom_, window);
    ReadRuns read = readsOf(runs, geometry);
    // A painting that must lay nothing down where a graphic needs the
    // server, or a graphic that paints itself on this thread, waits for
    // every reading, and so does a lone graphic (a picture's), whose
    // reading nothing could overlap; otherwise graphics are painted as they
    // are read.
    const bool paintsItself = std::any_of(runs.begin(), runs.end(), [](const Run& run) { return bool(run.paint); });
    if (!needsServer && !paintsItself && read.toRead.size() > 1) {
        const StepLayer stepLayer(geometry, zoom_, page_, transparent_);
        if (paintAsRead(runs, read, stepLayer, geometry.antialias, prefix, device, pixels, target))
            return true;
    } else {
        readAll(read, prefix, device, pixels);
    }
    if (needsServer && std::any_of(read.marks.begin(), read.marks.end(), [](const auto& marks) { return !marks; })) {
        *needsServer = true;
        return false;
    }
    std::vector<Step> steps = stepsOf(runs, read, reach());
    const bool ok = renderServerSteps(steps, geometry, prefix, pixels);
    layDown(steps, geometry, pixels, target);
    return ok;
}

} // namespace moldra
