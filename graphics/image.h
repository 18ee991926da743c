// Image: a graphic that shows a picture (a TIFF, JPEG or GIF bitmap, or an
// EPS drawing) held in a RotImage, scaled to its frame, turned, skewed and
// mirrored, copied into the document or linked to its file.
//
// Geometry. `bounds_` is the frame of the picture after scaling and before
// turning and skewing; `originalSize_` the picture's natural size; the
// scales are the frame's sides over it. An image is "turned" (rotationSet)
// when its rotation is not 0 or its skew is on; a turned image covers
// `outerBounds_`, the box of the turned, skewed frame.
//
// Drawing. On screen the image keeps a picture of its own at the zoom
// (OwnPictureRole): a bitmap is drawn by QPainter through the image's
// transform, an EPS drawing is rendered once by the PostScript server on a
// transparent ground under the server's time limit. A picture too large to
// keep (a large image at a high zoom) is not kept: the bitmap is painted
// straight onto the page's raster for the area being drawn, the EPS drawn
// as PostScript in its run. Print and EPS output get the picture as
// PostScript (the bitmap as image data, the EPS embedded).
//
// The operations are grouped by file:
//   image.cpp           making, refilling, identity, inspectors, links, clicks
//   image_geometry.cpp  scale, skew, rotation, outer bounds, knobs, hits
//   image_drawing.cpp   the picture at the zoom, PostScript output, EPS/TIFF data
//   image_archive.cpp   the archive and copying
#pragma once

#include "graphics/own_picture_role.h"
#include "graphics/graphic.h"
#include "graphics/rot_image.h"

#include <QImage>
#include <QTransform>

#include <cstdint>
#include <memory>

class QPainter;

namespace moldra {

class Pasteboard;

struct IFlags {
    std::uint32_t dontCache : 1 = 0; // bit 0: the picture is not kept between screen drawings
    std::uint32_t isGrouped : 1 = 0; // bit 1: lies in a rotated group and took its rotation
    std::uint32_t useSkew : 1 = 0;   // bit 2: the shear applies
    std::uint32_t amIcon : 1 = 0;    // bit 3: shows a file's icon
    std::uint32_t unused : 28 = 0;
};

class Image : public Graphic, public OwnPictureRole {
    MOLDRA_OBJECT(Image)
public:
    using Graphic::draw;
    using Graphic::freeCache;

    Image();
    ~Image() override;

    // ===== Making an image (image.cpp) =====

    // The graphics-list type or a picture (Pasteboard::holdsPicture).
    static bool canInitWithPasteboard(const Pasteboard& pasteboard);
    // Graphic's init, then natural size and frame 1 x 1.
    Graphic* init() override;
    // An image without a picture (a link's placeholder).
    Image* initEmpty();
    // Each answers this image, or none when the source is no readable,
    // valid picture (`error` then says why).
    Image* initWithFile(const QString& path, QString* error = nullptr);
    Image* initWithData(const QByteArray& data, QString* error = nullptr);
    // The pasteboard's picture (RotImage::initWithPasteboard).
    Image* initWithPasteboard(const Pasteboard& pasteboard, QString* error = nullptr);
    Image* initWithImage(const std::shared_ptr<RotImage>& picture);
    Image* initFromIcon(const std::shared_ptr<RotImage>& icon);
    // The link button: it opens its link's source when clicked.
    Image* initWithLinkButton();
    Image* doInitFromImage(const std::shared_ptr<RotImage>& picture);
    Image* finishedWithInit() { return this; }
    // The picture's natural size becomes the original size and the frame's
    // size; no skew, scale 1.
    virtual Image* setUp();

    // Replacing the picture while the graphic stays: the answer is the
    // area to redraw (zero when the new picture was refused).
    Rect resetImage(const std::shared_ptr<RotImage>& picture);
    Rect reinitFromFile(const QString& path, QString* error = nullptr);
    Rect reinitWithData(const QByteArray& data, QString* error = nullptr);
    Rect reinitWithPasteboard(const Pasteboard& pasteboard, QString* error = nullptr);

    // ===== Identity and simple questions =====

    // "EPS Image", "TIFF Image" or "Image"; "Linked " before it when linked.
    QString title() const override;
    Object* defaultInspector() const override;
    Object* firstInspector() const override { return defaultInspector(); }
    RotImage* image() const { return image_.get(); }
    std::shared_ptr<RotImage> sharedImage() const { return image_; }
    Size originalSize() const { return originalSize_; }
    bool isValid() override { return image_ && image_->isValid(); }
    float naturalAspectRatio() const override;
    bool isOpaque() const override;
    Graphic* colorAcceptorAt(Point) override { return nullptr; }
    bool useCacheWithDepth(int) const { return false; }
    bool amIcon() const { return iFlags_.amIcon; }
    bool amLinkButton() const { return amLinkButton_; }
    float originalRotation() const { return originalRotation_; }
    bool isGrouped() const { return iFlags_.isGrouped; }
    void setIsGrouped(bool grouped) { iFlags_.isGrouped = grouped ? 1 : 0; }

    // ===== Object links =====

    ObjectPtr link() const override { return link_; }
    bool mightBeLinked() const override { return mightBeLinked_; }
    // The image's link joins the document's link manager (a
    // DataLinkManager); a link-only image then reads its picture.
    void reviveLink(Object* manager) override;
    // Takes the link; a link-only image without its picture reads it from
    // the link's source file. A source that cannot be read leaves the image
    // as an unresolved placeholder that keeps its link and frame (the user
    // is asked to find the file first); it is never taken off the page.
    void setLink(ObjectPtr link) override;
    bool dontCopyLinkLocally() const { return dontCopyLinkLocally_; }
    void setDontCopyLinkLocally(bool flag);
    // Whether the image may keep only its link: a link to a picture file.
    bool canKeepOnlyLink() const;
    // Asks the user for a replacement of the missing source file; true when
    // one was found and read.
    bool findLinkedFile(const QString& filename);
    // The source file named by the link; empty without one.
    QString linkSourceFilename() const;
    // A linked image whose source file changed since it was read reads it
    // again; answers the area to redraw (zero when nothing changed). A file
    // icon and the link button keep their pictures.
    Rect updateFromLink();
    // A click on the unselected link button (no Shift, Control or
    // Alternate) tracks it; a double click on a file icon, or with Control
    // on a linked picture, opens the link's source.
    bool handleEventAtInView(const Event& event, Point p, GraphicView* view) override;
    // Shows the button pressed while the mouse is over it; released over
    // it, opens the link's source.
    void trackLinkButtonAtInView(const Event& event, Point p, GraphicView* view);
    // The link button's picture, plain or pressed (made once, shared).
    static std::shared_ptr<RotImage> linkButtonPicture(bool highlighted);
    int cornerMask() const override;
    bool constrainByDefault() const override;

    // ===== Geometry (image_geometry.cpp) =====

    float xscale() const override;
    float yscale() const override;
    float* xscalePtr() override;
    float* yscalePtr() override;
    Point* xscaleAndYscale() override;
    void setXscaleYScale(float x, float y) override;
    void changeXscaleAndYscale(Point scales) override;
    void changeXscale(const float* scale) override;
    void changeYscale(const float* scale) override;
    float xShear() const override { return xShear_; }
    float yShear() const override { return yShear_; }
    float* xShearPtr() { return &xShear_; }
    float* yShearPtr() { return &yShear_; }
    Point* xAndYShearPtr();
    void changeXShear(const float* shear) override;
    void changeYShear(const float* shear) override;
    void changeXShearAndY(const Point* shear) override;
    bool useSkew() const override { return iFlags_.useSkew; }
    void changeUseSkew(bool use) override;
    void setRotation(float angle) override;
    void revertToDefaultMatrix() override;
    void flipH() override;
    void flipV() override;
    void groupScaled(Point factors) override;
    void groupRotated(const float* angle) override;
    void groupWillRotate(const float*) override { }
    void recalcOuterBounds() override;
    void freeCacheAndRecalc();
    Rect bounds() const override;
    void setBounds(const Rect& rect) override;
    void moveBy(const Point* delta) override;
    Rect extendedBounds() const override;
    bool isTurned() const { return g2Flags_.rotationSet; }
    // The frame the picture covers: the outer bounds when turned, else the
    // bounds.
    Rect drawnRect() const;

    void drawHandles() override;
    void drawHandlesOnly() override;
    int knobHit(Point p) const override;
    int checkIfKnobHit(Point p) const override;
    Point convertPointFromView(Point p) const override;
    Point extraPointConvertInResize(Point p) override;
    void convertPointFromSkewRect(Point* p) const;

    // ===== Drawing and output (image_drawing.cpp) =====

    void setGraphicsState() override;
    bool draw() override;
    // The picture's own coordinates (its natural size, y up, the origin at
    // the lower-left corner) to the page.
    QTransform pictureToPage() const;
    // How many device pixels the picture spans along its own width and
    // height at the zoom: what its bitmap is decoded for.
    QSize pixelsShownAt(float zoom) const;
    void freeCache() override;
    void getReadyToDisplay() override { }
    void zoomGraphicToFrom(const float* newZoom, const float* oldZoom) override;
    bool isCacheable() const override { return !iFlags_.dontCache; }
    void setCacheable(bool cacheable) override;
    void disposeOfPointers() override { }
    // The zoom rule's size of the picture (kept for callers that size by it).
    void updateSize() { }
    void resetZoom() { }

    QImage pictureAtZoom(float zoom, Rect* pageRect) override;
    QImage preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job) override;
    QImage takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect) override;
    bool drawsPictureAtZoom(float zoom) const override;
    bool paintsDirectly() const override;
    void paintDirectly(QPainter& painter, float zoom) override;

    // Scale 1 and an EPS representation: the picture's own EPS.
    bool canEmitEPS() const override;
    // An unscaled image (its frame the picture's natural size) can be traced
    // (webexport/tracer_graphics.cpp).
    bool canBeTraced() const override;
    QByteArray dataForEPS() const;
    // Shown at its natural size (during a GIF or JPEG export: never).
    bool canEmitTIFF() const override;
    QByteArray dataForTIFF() const;
    bool wantsAlpha() const;
    // How many pictures were made, and the bytes of the one kept (tests and
    // benchmarks).
    int picturesMade() const { return picturesMade_; }
    qsizetype keptPictureBytes() const { return picture_.sizeInBytes(); }

    // Renders an EPS picture once on the server, as the screen would: false
    // when the server cannot draw it (an error, or past the time limit).
    static bool checkImage(const RotImage& picture, QString* error = nullptr);

    // ===== Archive and copying (image_archive.cpp) =====

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;
    std::shared_ptr<Graphic> deepCopy() const override;

protected:
    // The dissolve a subclass draws with (1: the picture as it is).
    virtual float pictureOpacity() const;
    // The picture's geometry in device pixels at the zoom.
    QTransform pictureToRaster(float zoom, const Rect& pictureRect) const;
    // What a bitmap whose pixels were not decoded (too large for the memory
    // kept for pictures, or damaged) shows: a grey box crossed corner to
    // corner, in the picture's own coordinates (`size`, y up).
    static void paintPlaceholder(QPainter& painter, Size size);

    std::shared_ptr<RotImage> image_;
    QString imageFile_;
    Size originalSize_ { 1, 1 };
    float originalRotation_ = 0;
    IFlags iFlags_;
    float xShear_ = 0;
    float yShear_ = 1;
    ObjectPtr link_;
    bool amLinkButton_ = false;
    bool mightBeLinked_ = false;
    bool dontCopyLinkLocally_ = false;
    Rect oldRect_;

    // The kept picture and what it was made for.
    QImage picture_;
    float pictureZoom_ = 0;
    Rect pictureRect_;
    QTransform pictureMatrix_;
    float pictureOpacity_ = 1;
    // An EPS picture the server could not draw at this zoom: not asked
    // again until the image changes.
    float failedZoom_ = 0;
    int picturesMade_ = 0;
};

} // namespace moldra
