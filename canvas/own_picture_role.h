// Graphics that draw through a picture of their own (an effect graphic's
// cache, a group's off-screen image, an image's bitmap) rather than as
// PostScript. The page renderer (page_renderer.h) composes the page back to
// front: consecutive PostScript graphics are rendered together by the
// server, and a picture is laid over what lies behind it in its place in the
// order. PageRenderer::collectRuns is the one place that asks for it.
//
// A graphic class takes the role by deriving from it besides Graphic.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace moldra {

class OwnPictureRole {
public:
    virtual ~OwnPictureRole() = default;

    // The graphic's picture at the zoom on a transparent ground (premultiplied
    // ARGB, zoom device pixels a point), and in `pageRect` the page rectangle
    // it covers. A null image: the graphic draws as PostScript this time.
    virtual QImage pictureAtZoom(float zoom, Rect* pageRect) = 0;
};

// Renders a graphic's picture on the page's server pool: `postScript` (with
// the procedure set in force) drawn on a transparent ground of `pixels` at
// `zoom` device pixels a point, its page origin at the lower-left corner. A
// null image when the server failed; the failure is logged.
QImage renderOwnPicture(const QByteArray& postScript, bool usesAlpha, QSize pixels, float zoom);

// How many pictures renderOwnPicture has rendered in this process: each is
// a server job of its own.
long long ownPicturesRendered();

} // namespace moldra
