// A list's picture as GraphicView::pictureForTIFFUsingList draws it, its
// painting left to another thread where that needs nothing but data: the
// graphics are read (their PostScript written, the pictures they keep made)
// on the view's thread, and reading that PostScript into marks and laying
// them down, the larger part of the work, is done on any thread while the
// view goes on with the next graphics. The pixels are the same either way.
#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class Graphic;
class GraphicView;
using GraphicList = std::vector<std::shared_ptr<Graphic>>;

struct PicturePaintedLater {
    // Without `paint`: the picture drawn at once, as pictureForTIFFUsingList
    // draws it (null, with GraphicView::exportError, where it makes none).
    QImage picture;
    // Paints the picture, on any thread, once. A null picture means a
    // graphic needs the PostScript server after all: the picture is then
    // drawn on the view's thread with pictureForTIFFUsingList.
    std::function<QImage()> paint;
    // With `paint`: the size of the picture it paints.
    QSize size;
};

// The list's picture on a transparent ground with `alpha`, at the
// application's depth. The graphics must stay alive and unchanged until
// `paint` is done.
PicturePaintedLater pictureForTIFFPaintedLater(GraphicView& view, const GraphicList& list, bool alpha);
// The view's own graphics as GraphicView::pictureForTIFFDepthAlpha draws
// them at `depth`, likewise.
PicturePaintedLater pictureForTIFFPaintedLater(GraphicView& view, int depth, bool alpha);

} // namespace moldra
