// The one place where the page canvas renders graphics: it takes the
// graphics, the page area, the zoom, the raster window and the server pool,
// collects the graphics that meet the area and composes them, back to front.
//
// Composing. Graphics that draw as PostScript form runs, painted together.
// A graphic with a picture of its own (OwnPictureRole,
// graphics/own_picture_role.h) is laid over what lies behind it; PostScript graphics in front of a picture they touch render on a
// transparent ground and are laid over in turn. The graphics that meet the
// area are found through the page's index (page_index.h), and go onto
// levels: the lowest that keeps each in front of every graphic behind it
// that it may touch, laid out for the graphics drawn where the page is
// painted here and over the whole page where the server composes it (see
// layLevels), and graphics that touch no picture stay in the runs below.
// collectRuns is where a
// graphic either joins a run or hands over its picture (the pictures one
// render needs are made side by side on the pool first, the transparent runs
// are rendered side by side after them): a new kind of picture is added there
// and nowhere else.
//
// In process and on the server. The PostScript of each graphic of a run (and
// the ground's) is first read by the painter (canvas/in_process_render.h):
// what it knows whole is painted in this process with QPainter, in bands on
// a few threads; what it does not (PostScript from outside, anything past
// its vocabulary) goes to the server pool, rendered on a transparent ground
// over the pixels they may touch and laid over in their place in the page's
// order; served graphics share a job unless a mark painted between them
// comes near (then their order shows). Nothing is
// painted half-understood, and a page of the program's own graphics starts
// no server. MOLDRA_RENDER_ON_SERVER sends every run to the server, as
// before (tests and benchmarks).
//
// The route is each graphic's, and asked in one place (paintListOf): a
// graphic whose PostScript the painter does not know whole is rendered by
// the server alone and laid in its place; it never sends the rest of its
// page there.
//
// A graphic whose PostScript fails (an error the server reports, or a server
// that dies of it) is found by halving its run, left out of the page and logged once ("moldra.render");
// the rest of its run is rendered again without it, so one damaged graphic
// blanks nothing else. A picture whose job fails by its own PostScript (an
// error, or past the time limit) leaves its graphic out the same way.
// PostScript that failed at a zoom, a picture's included, is not sent again
// at that zoom; a graphic that changes is tried again.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QRectF>

class QPainter;

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class Graphic;
class PageIndex;
class PSServerPool;
struct PSRenderJob;
using GraphicList = std::vector<std::shared_ptr<Graphic>>;

class PageRenderer {
public:
    // `page`: the page rectangle (page coordinates) whose top-left corner is
    // the raster's origin; `zoom` device pixels a point.
    PageRenderer(PSServerPool& pool, const Rect& page, float zoom);

    // The part of the page raster rendered, in raster pixels; the whole page
    // raster by default.
    void setWindow(const QRect& window) { window_ = window; }
    // Renders only the whole pixels this page rectangle touches; every other
    // pixel of a kept target stays as it is. By default the whole window.
    void setArea(const Rect& area) { area_ = area; }
    // The index of the page whose graphics are rendered (page_index.h),
    // followed to them at each render; without one, each render indexes
    // its graphics for itself.
    void setIndex(PageIndex* index) { index_ = index; }
    // A transparent ground (premultiplied ARGB) instead of white (RGB).
    void setTransparent(bool transparent) { transparent_ = transparent; }
    // Whether a graphic that can paint itself onto the raster (an image's
    // bitmap) makes and keeps a picture of its own for the renders after
    // this one (the default). A page cache holding only what the window
    // shows asks it not to: the picture would hold the graphic whole, most
    // of it out of sight, and painting it costs what the area drawn costs.
    void setPicturesKept(bool kept) { picturesKept_ = kept; }
    // PostScript drawn under the graphics (the canvas's background, grid,
    // guides), in page coordinates.
    void setGround(const QByteArray& text) { ground_ = text; }
    // A picture painted over the ground and under `above` (PostScript drawn
    // next, before the graphics): the page's template image. The painter
    // maps page coordinates to the raster.
    void setGroundPainter(std::function<void(QPainter&)> paint, const QByteArray& above)
    {
        groundPainter_ = std::move(paint);
        groundAbove_ = above;
    }

    // Renders the graphics (index 0 frontmost) into `target`, the raster of
    // the window, kept from earlier renders (a null target becomes a new one
    // on the ground). Answers whether every job ran; a graphic left out
    // still counts as ran.
    bool renderInto(const GraphicList& graphics, QImage& target);
    // The same into a new image.
    QImage render(const GraphicList& graphics);

    // renderInto in two steps, for a target of the window's size made
    // already: the graphics are read here, and the painting answered lays
    // them onto such a target from that data alone, on any thread (a
    // graphic is neither asked nor changed). A paragraph text is laid out
    // there too, from copies, in a document of the painting's own. The
    // painting answers false, having laid down nothing, where a graphic's
    // PostScript turns out to need the server, or a text's cannot be written
    // apart from the rest of its graphic's: the caller then renders with
    // renderInto. None where the render needs more than data (a page for
    // the server, a graphic that paints itself, a ground picture):
    // renderInto then.
    using Painting = std::function<bool(QImage& target)>;
    Painting paintingOf(const GraphicList& graphics);

    // The renderer of a picture of graphics whose box is `box` (page
    // coordinates) at `zoom`, the box's corner at the picture's lower-left
    // corner, into `image` (at least pictureSizeOf the box): only the box
    // and the reach of anti-aliasing round it are rendered.
    static PageRenderer forPictureOf(PSServerPool& pool, const Rect& box, float zoom, const QImage& image,
        bool transparent);
    // The least size of that picture: the box grown by one point.
    static QSize pictureSizeOf(const Rect& box, float zoom);

    // Whether pages are painted in this process, each graphic the painter
    // cannot paint sent to the server alone: yes but while
    // MOLDRA_RENDER_ON_SERVER sends every render to the server.
    static bool pagesPaintedHere();
    // How far past an area a graphic may still change its pixels, in device
    // pixels and points: the server clips a damaged render this many device
    // pixels wider than it keeps (and anti-aliasing reaches a little
    // further), so graphics are sent when their bounds come that close.
    static constexpr double kReachPixels = 10;
    static constexpr double kReachPoints = 1;

    struct Item;
    struct Run;
    struct Met;
    class DrawnKinds;
    struct Step;

private:
    // The job's page, scale, window, area and ground kind.
    PSRenderJob geometry() const;
    // The reach above in points at the zoom.
    double reach() const;
    // The graphics (back to front) whose extended bounds meet `wanted` (job
    // coordinates), in runs.
    // With `partsLater`, a graphic may leave parts of its PostScript to be
    // written when the runs are painted (PSWritingLater): writePartsLeft.
    std::vector<Run> collectRuns(const GraphicList& graphics, const QRectF& wanted, bool partsLater) const;
    // The steps of collectRuns: the levels of the graphics met, their
    // pictures (answering the highest level), one graphic's PostScript, and
    // the runs of the levels.
    void layLevels(std::vector<Met>& met, const PageIndex& index, DrawnKinds& kinds, const QRectF& wanted) const;
    int makePictures(std::vector<Met>& met) const;
    std::optional<Item> itemOf(Graphic& graphic, const QRectF& extended, bool partsLater) const;
    std::vector<Run> runsOfLevels(std::vector<Met>& met, int top, bool partsLater) const;
    // A page rectangle, and one the index keeps, in job coordinates.
    QRectF toJob(const Rect& r) const;
    QRectF jobRectOf(const QRectF& onPage) const;
    // Writes the parts the graphics of the runs left, on the calling thread,
    // and leaves out those whose PostScript failed before, as collectRuns
    // does; false where a part cannot be written apart (PSWritingLater).
    bool writePartsLeft(std::vector<Run>& runs) const;
    // Renders the runs into the target, each picture laid over in its place:
    // the graphics the painter knows in this process, the others on the
    // server pool.
    // With `needsServer`, nothing is sent to the server: where a graphic
    // would be, it is set and nothing is laid down.
    bool compose(const PSRenderJob& geometry, std::vector<Run>& runs, QImage& target,
        bool* needsServer = nullptr) const;
    // The steps of compose: the server's parts rendered on the pool, and
    // every step laid onto the target in order.
    bool renderServerSteps(std::vector<Step>& steps, const PSRenderJob& geometry, const QByteArray& prefix,
        const QRect& pixels) const;
    void layDown(const std::vector<Step>& steps, const PSRenderJob& geometry, const QRect& pixels,
        QImage& target) const;
    // Settles whether the render is painted in process (inProcess_).
    bool chooseRoute();
    // The runs renderInto composes.
    std::vector<Run> runsOf(const GraphicList& graphics, const PSRenderJob& job, bool partsLater);
    // Every run on the server pool.
    bool composeOnServer(const PSRenderJob& geometry, std::vector<Run>& runs, QImage& target) const;

    // Whether the page is painted in process at all (see compose).
    bool inProcess_ = false;
    PSServerPool& pool_;
    Rect page_;
    float zoom_;
    QRect window_;
    std::optional<Rect> area_;
    PageIndex* index_ = nullptr;
    bool transparent_ = false;
    bool picturesKept_ = true;
    QByteArray ground_;
    std::function<void(QPainter&)> groundPainter_;
    QByteArray groundAbove_;
};

} // namespace moldra
