// Graphics that draw through a picture of their own (an effect graphic's
// cache, a group's off-screen image, an image's bitmap) rather than as
// PostScript. The page renderer (canvas/page_renderer.h) composes the page
// back to front: consecutive PostScript graphics are painted together, and a
// picture is laid over what lies behind it in its place in the order.
// PageRenderer::collectRuns is the one place that asks for it.
//
// A graphic class takes the role by deriving from it besides Graphic. The
// pictures are made by the canvas, which takes OwnPictureMakerRole: a job is
// painted in this process when the painter knows every operator of its
// PostScript, else rendered on the page's server pool, the same question a
// page asks of each of its graphics.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

class QPainter;

namespace moldra {

// A picture still to be made: what renderOwnPicture takes, and the page
// rectangle the picture will cover.
struct OwnPictureJob {
    QByteArray postScript;
    bool usesAlpha = false;
    QSize pixels;
    float zoom = 0;
    Rect pageRect;
    // Milliseconds; 0 takes the pool's limit.
    int timeoutMs = 0;
};

class OwnPictureRole {
public:
    virtual ~OwnPictureRole() = default;

    // The graphic's picture at the zoom on a transparent ground (premultiplied
    // ARGB, zoom device pixels a point), and in `pageRect` the page rectangle
    // it covers. A null image: the graphic draws as PostScript this time.
    virtual QImage pictureAtZoom(float zoom, Rect* pageRect) = 0;

    // pictureAtZoom in two steps, so that a render can make the pictures of
    // many graphics side by side on the server pool. The first answers the
    // kept picture (with `pageRect`), or a null image and in `job` the job
    // that makes it (`job->pixels` empty: no picture, the graphic draws as
    // PostScript). The second, given what the job rendered (a null image when
    // it failed), keeps it and answers it as pictureAtZoom would. Both run on
    // the thread that owns the graphic; only the job is rendered elsewhere.
    // By default the first is pictureAtZoom and no job is ever asked for.
    virtual QImage preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job);
    virtual QImage takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect);

    // A graphic whose picture would be too large to keep (an image at a high
    // zoom) may paint itself straight onto the page's raster instead, when
    // preparePicture answered no picture and no job. The painter maps page
    // coordinates to the raster (`zoom` device pixels a point) and is clipped
    // to the pixels being drawn.
    virtual bool paintsDirectly() const { return false; }
    virtual void paintDirectly(QPainter& painter, float zoom) { (void)painter, (void)zoom; }

    // Whether the graphic draws through its picture at the zoom (rather
    // than as PostScript), asked without making anything: the renderer
    // lays out a render of part of the page as it lays out the whole page,
    // so a mended area equals the page rendered whole. Yes by default.
    virtual bool drawsPictureAtZoom(float zoom) const;
    // Whether the page may draw the graphic's PostScript in place of its
    // picture: it draws the same, at about the cost of a plain graphic. The
    // renderer does so where PostScript graphics in front touch it, which
    // spares the page a transparent run for them. No by default.
    virtual bool cheapAsPostScript() const { return false; }
};

// What makes the pictures: taken by the canvas (canvas/own_picture_maker.cpp
// registers the one implementation), which paints a job in this process when
// the painter knows all of its PostScript and renders the others on the
// page's server pool.
class OwnPictureMakerRole {
public:
    virtual ~OwnPictureMakerRole() = default;
    // renderOwnPictures below.
    virtual std::vector<QImage> render(const std::vector<OwnPictureJob>& jobs, std::vector<char>* graphicFailed) = 0;
    // ownPictureServers and ownPicturesRendered below.
    virtual int servers() const = 0;
    virtual long long made() const = 0;
};
void setOwnPictureMaker(std::unique_ptr<OwnPictureMakerRole> maker);

// pictureAtZoom made of the two steps: the kept picture, or the job made at
// once and kept.
QImage pictureInOneStep(OwnPictureRole& graphic, float zoom, Rect* pageRect);

// Renders a graphic's picture: `postScript` (with the procedure set in
// force) drawn on a transparent ground of `pixels` at `zoom` device pixels a
// point, its page origin at the lower-left corner. Painted in this process
// when the painter knows all of the PostScript, else rendered on the page's
// server pool. A null image when the server failed (the failure is logged),
// or when no canvas makes pictures.
QImage renderOwnPicture(const QByteArray& postScript, bool usesAlpha, QSize pixels, float zoom, int timeoutMs = 0);

// Renders the jobs, those the painter knows side by side in this process and
// the others side by side on the page's server pool; an answer for each, in
// order, as renderOwnPicture gives it. With `graphicFailed`, also for each
// whether its job failed by its own PostScript (an error, or past the time
// limit) rather than by the servers: sending it again would fail (or wait)
// as long again.
std::vector<QImage> renderOwnPictures(const std::vector<OwnPictureJob>& jobs,
    std::vector<char>* graphicFailed = nullptr);

// How many servers renderOwnPictures renders on at once (at least 1).
int ownPictureServers();

// The page rectangle of a picture of `extent` at the zoom: rounded out to
// whole device pixels, and one pixel more on every side (anti-aliasing
// colours a pixel beside an edge that lies on a pixel's border), or half the
// thinnest line where that is more (a line thinner than it, drawn that wide,
// reaches so far past the extent), so that the renderer lays it without
// scaling on the pixel grid a direct render uses.
Rect pictureRectAtZoom(const Rect& extent, float zoom);
// The thinnest line pictures are drawn with, in device pixels: by default
// the painter's, a pixel (set with it by canvas/in_process_render.h's
// setPixelsPerScreenPixel).
void setPicturesThinnestLine(double pixels);
// The pixels of a picture of that page rectangle at the zoom; empty when it
// would exceed kOwnPictureSideLimit a side or kOwnPicturePixelLimit in all
// (a large graphic at a high zoom then draws directly, once per render).
QSize picturePixelsAtZoom(const Rect& pageRect, float zoom);
inline constexpr int kOwnPictureSideLimit = 8192;
inline constexpr qint64 kOwnPicturePixelLimit = 16'000'000;
// A picture is split into bands on several servers only with at least this
// many pixels a band.
inline constexpr qint64 kOwnPictureBandPixels = 256'000;

// How many pictures renderOwnPicture and renderOwnPictures have made in this
// process, painted here or each a server job of its own.
long long ownPicturesRendered();

} // namespace moldra
