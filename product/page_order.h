// The page sorter: a modal panel ("PageOrder") showing a thumbnail of every
// page of a document in a grid of three columns. The user drags thumbnails
// into a new order (no key needed) and confirms with OK; the document's
// page list then takes the grid's order as one "Page Order" step (OK with
// the order untouched records nothing). Cancel, or Escape, leaves the pages
// as they were. A switch chooses whether a dropped
// thumbnail slides the ones between along (the start) or swaps places with
// the one it lands on.
//
// The panel is built in code; its widgets carry object names for tests:
// "PageOrder" (the panel), "PageMatrix" (the grid), "SwapOrSlideMatrix"
// (tag 0 swap, tag 1 slide), "OKButton", "CancelButton".
//
// The thumbnail maker is shared with the web export's page images.
#pragma once

#include "canvas/picture_painted_later.h"
#include "framework/editor_controller.h"
#include "platform/window_delegate.h"

#include <QImage>

#include <memory>
#include <vector>

namespace moldra {

class DocumentTyphra;
class GraphicView;
class Matrix;
class Nifty2DMatrix;
class Panel;

class PageOrder : public EditorController, public WindowDelegate {
    MOLDRA_OBJECT(PageOrder)
public:
    PageOrder();
    ~PageOrder() override;

    // The program's one sorter, its panel built on first use (the class
    // operation new). Never destroyed.
    static PageOrder& shared();

    // Shows the pages of `pages` (the document's own list) and runs the
    // panel modally. OK with a new order: the list takes the grid's order
    // inside one "Page Order" step of the document, and the answer is true.
    // OK with the order unchanged, Cancel or Escape: nothing changes,
    // nothing is recorded, false.
    bool runModalForViewListAndDocument(std::vector<ObjectPtr>& pages, DocumentTyphra* document);

    // The grid for the pages: rows of three, a thumbnail cell per page
    // (tagged with its place in the list), disabled empty cells after the
    // last. The swap-or-slide choice is enabled only for more than two
    // pages.
    void prepareMatrixFromList(const std::vector<ObjectPtr>& pages);
    // The list in the grid's order, row by row.
    void reorderList(std::vector<ObjectPtr>& pages);
    // Whether a thumbnail of the grid stands elsewhere than it was shown.
    bool orderChanged() const;
    void freeImagesInMatrix();

    // Outlet setter: the laid-out grid becomes a two-dimensional dragging
    // matrix that slides cells and needs no key held.
    void setPageMatrix(Matrix* matrix);
    void changeSwapOrSlide(Object* sender);
    void cellDidMove(Object* sender) { }
    // The panel keeps its width; its height stays at least 200.
    Size windowWillResizeToSize(Window& sender, Size frameSize) override;

    // A thumbnail of at most 100 x 100 points.
    QImage getImageFromView(GraphicView* page) const;
    // The picture of the page's graphics, framed by their bounding box, on
    // the page's background colour, scaled to fit W x H: wide pages by
    // their width, tall ones by their height, and pages more than twice as
    // tall as wide by their width, keeping the top of the page.
    static QImage getImageFromViewWidthHeight(GraphicView* page, float width, float height);
    // The same thumbnail, its page read now and painted, scaled and laid
    // on its ground by `paint` on any thread where that needs nothing but
    // data (see pictureForTIFFPaintedLater); otherwise drawn at once. None
    // of either without a page or for a side under 1.
    static PicturePaintedLater thumbnailPaintedLater(GraphicView* page, float width, float height);
    // The thumbnail of a page's picture (its graphics at a pixel a point,
    // framed by their bounding box; null for an empty page) laid on the
    // page's ground, fitted to W x H as above.
    static QImage thumbnailOfPicture(const QImage& picture, const QColor& ground, float width, float height);
    // The thumbnail's size for a picture of w x h fitted to W x H as above,
    // and the height the whole picture takes at that scale (more than the
    // thumbnail's height for a tall page, whose top alone shows).
    static QSize thumbnailSizeFor(QSizeF picture, float width, float height, int* scaledHeight);

    Nifty2DMatrix* pageMatrix() const { return pageMatrix_; }
    Matrix* swapOrSlideMatrix() const { return swapOrSlideMatrix_; }
    Panel* panel() const { return panel_.get(); }
    DocumentTyphra* document() const { return document_; }

private:
    void loadNib();

    std::unique_ptr<Panel> panel_;
    Nifty2DMatrix* pageMatrix_ = nullptr;
    Matrix* swapOrSlideMatrix_ = nullptr;
    DocumentTyphra* document_ = nullptr;
    // The pages the grid's tags count in.
    std::vector<ObjectPtr> shown_;
};

} // namespace moldra
