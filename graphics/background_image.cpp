/*
 * Keeps a picture locked behind a page, faded by an opacity between 0 and 1, and repeats it in
 * tiles over that page. A bitmap goes through paintTiles, which maps each tile onto a QPainter,
 * while a picture without a bitmap goes through drawTiles, which moves the graphic itself from
 * tile to tile and draws it. Both take their frames from forEachTile. The opacity passes through
 * clampedDissolve whether it comes from the defaults, a caller or an archive.
 */
#include "graphics/background_image.h"

#include "framework/defaults_helpers.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(BackgroundImage, Image, 0)

namespace {

// NaN and infinities become 1, fully opaque; finite values are cut to the range, so 1.5 gives 1
// and -0.2 gives 0.
float clampedDissolve(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
}

} // namespace

Graphic* BackgroundImage::init()
{
    Image::init();
    dissolve_ = clampedDissolve(KNGetDefaultFloatValue(QStringLiteral("TIFFLockedPercent")));
    isTiled_ = true;
    return this;
}

Image* BackgroundImage::setUp()
{
    Image::setUp();
    // Set after Image's own set-up so that these two flags have the last word.
    gFlags_.locked = 1;
    gFlags_.selected = 0;
    return this;
}

std::shared_ptr<BackgroundImage> BackgroundImage::initFromFileIn(const QString& path, Size viewSize, QString* error)
{
    auto made = std::make_shared<BackgroundImage>();
    if (!made->initWithFile(path, error))
        return nullptr;
    made->setUp();
    const Size s = made->bounds_.size;
    // Rounded down to whole units: a picture 200 wide in a view 613 wide lands at 206, and one 201
    // wide in a view 100 wide starts at -51.
    made->moveTo(Point(std::floor((viewSize.width - s.width) / 2), std::floor((viewSize.height - s.height) / 2)));
    made->recalcOuterBounds();
    return made;
}

void BackgroundImage::setDissolve(float dissolve)
{
    const float value = clampedDissolve(dissolve);
    // Compares the clamped value, so passing 1.5 when the dissolve is already 1 keeps the cache. A
    // real change drops it, because the cached picture was drawn with the old opacity.
    if (value == dissolve_)
        return;
    dissolve_ = value;
    freeCache();
}

QImage BackgroundImage::dissolvedImage() const
{
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    // A picture without a bitmap gives a null QImage.
    if (!bitmap)
        return {};
    QImage made(bitmap->pixels().size(), QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    QPainter painter(&made);
    painter.setOpacity(dissolve_);
    painter.drawImage(0, 0, bitmap->pixels());
    return made;
}

namespace {

// The tiles' frames: columns and rows from the page's top-left corner.
template <class Each>
void forEachTile(const Rect& page, Size tile, Each&& each)
{
    // Written as negated comparisons so that NaN is refused along with sizes below 1, before the
    // divisions below.
    if (!(tile.width >= 1) || !(tile.height >= 1))
        return;
    // Rounding up covers the page's far edges, so the last tiles may overhang. A page 600 x 800 at
    // the origin with tiles 250 x 300 gets 3 columns and 3 rows, whose bottoms lie at y 500, 200
    // and -100.
    const int columns = int(std::ceil(page.size.width / tile.width));
    const int rows = int(std::ceil(page.size.height / tile.height));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            each(Rect(page.origin.x + c * tile.width, page.origin.y + page.size.height - (r + 1) * tile.height,
                tile.width, tile.height));
}

} // namespace

void BackgroundImage::paintTiles(QPainter& painter, const Rect& page) const
{
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    if (!bitmap)
        return;
    const QTransform toPage = painter.transform();
    // Decoded at the size a tile is shown, within the budget of decoded
    // pictures; a placeholder in each tile when it does not fit.
    const auto side = [](double pixels) { return std::isfinite(pixels) ? int(std::min(std::ceil(pixels), 1e9)) : 0; };
    // The hypot of a matrix row is the length in pixels of one page unit along that axis, even
    // when the painter is turned. At a scale of 2, a tile 250 wide asks for 500 pixels. The cap in
    // side keeps the conversion to int from overflowing.
    const QImage source = bitmap->pixelsShownAt(QSize(side(std::hypot(toPage.m11(), toPage.m12()) * bounds_.size.width),
        side(std::hypot(toPage.m21(), toPage.m22()) * bounds_.size.height)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(dissolve_);
    forEachTile(page, bounds_.size, [&](const Rect& tile) {
        if (source.isNull()) {
            // The placeholder's own coordinates run up, as the page's do.
            const QTransform place = QTransform::fromScale(tile.size.width / originalSize_.width,
                                         tile.size.height / originalSize_.height)
                * QTransform::fromTranslate(tile.origin.x, tile.origin.y);
            painter.setTransform(place * toPage);
            paintPlaceholder(painter, originalSize_);
            return;
        }
        // Bitmap rows run downwards, page y upwards.
        const QTransform place = QTransform::fromScale(tile.size.width / source.width(), -tile.size.height / source.height())
            * QTransform::fromTranslate(tile.origin.x, tile.origin.y + tile.size.height);
        // Qt applies the left factor first: picture to page, then page to raster. For a source 500
        // pixels high in a tile 250 high at y 550, row 0 lands at y 800 and the bottom edge at
        // 550.
        painter.setTransform(place * toPage);
        painter.drawImage(QPointF(0, 0), source);
    });
    painter.setTransform(toPage);
}

void BackgroundImage::drawTiles(const Rect& page, const Rect& area)
{
    // Bitmaps are left to paintTiles.
    if (!image_ || image_->bitmap())
        return;
    const Point saved = bounds_.origin;
    forEachTile(page, bounds_.size, [&](const Rect& tile) {
        // An empty area means no restriction, so each tile is drawn.
        if (!isEmptyRect(area) && isEmptyRect(intersectionRect(tile, area)))
            return;
        moveTo(tile.origin);
        draw();
    });
    // The tiles were drawn by moving this graphic, so its own position has to be put back.
    moveTo(saved);
}

bool BackgroundImage::draw()
{
    if (bounds_.size.width < 1 || bounds_.size.height < 1)
        return false;
    return Image::draw();
}

void BackgroundImage::encodeWithCoder(Archiver& coder) const
{
    Image::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("fc", dissolve_, char(isTiled_ ? 1 : 0));
}

void BackgroundImage::initWithCoder(Unarchiver& coder)
{
    Image::initWithCoder(coder);
    char tiled = 1;
    coder.decodeValuesOfObjCTypes("fc", dissolve_, tiled);
    // The archived number has not passed through setDissolve, so its range is enforced here.
    dissolve_ = clampedDissolve(dissolve_);
    isTiled_ = tiled != 0;
    // Never turned or selected.
    rotation_ = 0;
    // The rotation field is written directly because this class's setRotation ignores its
    // argument.
    g2Flags_.rotationSet = 0;
    iFlags_.useSkew = 0;
    gFlags_.locked = 1;
    gFlags_.selected = 0;
    recalcOuterBounds();
}

} // namespace moldra
