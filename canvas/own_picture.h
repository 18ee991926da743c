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

#include <QImage>

namespace moldra {

class OwnPictureRole {
public:
    virtual ~OwnPictureRole() = default;

    // The graphic's picture at the zoom on a transparent ground (premultiplied
    // ARGB, zoom device pixels a point), and in `pageRect` the page rectangle
    // it covers. A null image: the graphic draws as PostScript this time.
    virtual QImage pictureAtZoom(float zoom, Rect* pageRect) = 0;
};

} // namespace moldra
