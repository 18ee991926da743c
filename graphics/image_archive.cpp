// Image: the archive with its older layouts and the marker of link-only
// images, and copying.
#include "graphics/image.h"

#include "framework/bit_order.h"
#include "graphics/finite_geometry.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/data_link.h"
#include "platform/unarchiver.h"

#include <cmath>

namespace moldra {

namespace {

// The smallest side, in points, of a picture's own size (a pixel at some
// thousands of dots an inch); a smaller one is damage.
constexpr float kSmallestPictureSide = 1e-3f;

// Archived flag bytes.
struct Flag4 {
    unsigned char dontCache, isGrouped, useSkew, amIcon;
};

float finiteOr(float value, float fallback)
{
    return std::isfinite(value) && std::fabs(value) <= 1e6f ? value : fallback;
}

} // namespace

void Image::encodeWithCoder(Archiver& coder) const
{
    // A broken link is not kept: the image is written as what it shows
    // (a placeholder that shows nothing keeps its link).
    const auto* dataLink = dynamic_cast<const DataLink*>(link_.get());
    const ObjectPtr link = dataLink && dataLink->isBroken() && (image_ || amLinkButton_) ? nullptr : link_;
    // A link-only image keeps no picture: the line join 3 marks it.
    const bool dontWriteImage = dontCopyLinkLocally_ && link;
    auto& self = const_cast<Image&>(*this);
    const std::uint32_t join = gFlags_.linejoin;
    if (dontWriteImage)
        self.gFlags_.linejoin = 3;
    try {
        Graphic::encodeWithCoder(coder);
    } catch (...) {
        self.gFlags_.linejoin = join;
        throw;
    }
    self.gFlags_.linejoin = join;
    coder.encodeValuesOfObjCTypes("c", char(amLinkButton_ ? 1 : 0));
    if (!amLinkButton_ && !dontWriteImage) {
        coder.encodeObject(image_);
        coder.encodeSize(originalSize_);
    }
    coder.encodeValuesOfObjCTypes("CCCC", (unsigned char)(iFlags_.dontCache), (unsigned char)(iFlags_.isGrouped),
        (unsigned char)(iFlags_.useSkew), (unsigned char)(iFlags_.amIcon));
    coder.encodeValuesOfObjCTypes("f", originalRotation_);
    coder.encodeValuesOfObjCTypes("ff", xShear_, yShear_);
    coder.encodeValuesOfObjCTypes("c", char(mightBeLinked_ ? 1 : 0));
    // The link travels with the image, so that a saved document keeps it.
    coder.encodeObject(link);
}

void Image::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    const int v = coder.versionForClassName("Image").value_or(0);
    char linkButton = 0;
    if (v > 5)
        coder.decodeValuesOfObjCTypes("c", linkButton);
    amLinkButton_ = linkButton != 0;
    // The marker of a link-only image.
    dontCopyLinkLocally_ = gFlags_.linejoin == 3;
    if (dontCopyLinkLocally_)
        gFlags_.linejoin = 0;
    if (!amLinkButton_ && !dontCopyLinkLocally_) {
        image_ = coder.decodeObject<RotImage>();
        originalSize_ = coder.decodeSize();
    }
    if (v == 2 || v == 3) {
        char dropped = 0;
        coder.decodeValuesOfObjCTypes("c", dropped);
    }
    if (v >= 300) {
        Flag4 f {};
        coder.decodeValuesOfObjCTypes("CCCC", f.dontCache, f.isGrouped, f.useSkew, f.amIcon);
        iFlags_.dontCache = f.dontCache ? 1 : 0;
        iFlags_.isGrouped = f.isGrouped ? 1 : 0;
        iFlags_.useSkew = f.useSkew ? 1 : 0;
        iFlags_.amIcon = f.amIcon ? 1 : 0;
        coder.decodeValuesOfObjCTypes("f", originalRotation_);
    } else if (v >= 4) {
        // A 16-bit word laid out from its most significant bit.
        std::int16_t word = 0;
        coder.decodeValuesOfObjCTypes("sf", word, originalRotation_);
        const std::uint16_t bits = KNSwapShortBitFields(std::uint16_t(word));
        iFlags_.dontCache = bits & 1u;
        iFlags_.isGrouped = (bits >> 1) & 1u;
        iFlags_.useSkew = (bits >> 2) & 1u;
        iFlags_.amIcon = (bits >> 3) & 1u;
    }
    xShear_ = 0;
    yShear_ = 1;
    if (v >= 5)
        coder.decodeValuesOfObjCTypes("ff", xShear_, yShear_);
    if (v >= 301) {
        char linked = 0;
        coder.decodeValuesOfObjCTypes("c", linked);
        mightBeLinked_ = linked != 0;
    }
    if (v >= 421)
        link_ = coder.decodeObject<DataLink>();
    // The link button keeps no picture in the archive: it shows its own.
    if (amLinkButton_) {
        image_ = linkButtonPicture(false);
        originalSize_ = image_->size();
    }
    if (!amLinkButton_ && !dontCopyLinkLocally_ && !image_)
        throw ArchiveError(ArchiveErrorKind::Malformed, "An image holds no picture");
    // Sizes that cannot be drawn: the picture's own, or a neutral one.
    originalRotation_ = finiteOr(originalRotation_, 0);
    xShear_ = finiteOr(xShear_, 0);
    yShear_ = finiteOr(yShear_, 1);
    if (yShear_ == 0)
        yShear_ = 1;
    const bool sizeRead = !amLinkButton_ && !dontCopyLinkLocally_;
    bool damaged = false;
    if (!(originalSize_.width >= kSmallestPictureSide) || !(originalSize_.height >= kSmallestPictureSide)
        || !std::isfinite(originalSize_.width) || !std::isfinite(originalSize_.height)
        || originalSize_.width > largestCoordinate || originalSize_.height > largestCoordinate) {
        damaged = sizeRead;
        originalSize_ = image_ && image_->isValid() ? image_->size() : Size(1, 1);
    }
    // The picture is scaled from its own size into the frame.
    bounds_.size = frameWithinScale(bounds_.size, originalSize_, damaged);
    if (damaged)
        reportDamagedGeometry(*this);
    if (!link_)
        dontCopyLinkLocally_ = false;
    g2Flags_.rotationSet = (rotation_ != 0 || iFlags_.useSkew) ? 1 : 0;
    freeCacheAndRecalc();
}

std::shared_ptr<Graphic> Image::deepCopy() const
{
    // The picture is shared, not archived and read again: representations
    // never change once read, and the copy keeps this image's natural size
    // at every zoom and turn.
    auto& self = const_cast<Image&>(*this);
    std::shared_ptr<RotImage> picture = std::move(self.image_);
    const bool linkOnly = dontCopyLinkLocally_;
    self.dontCopyLinkLocally_ = false;
    // The archive needs a picture object to write: an empty one stands in.
    self.image_ = std::make_shared<RotImage>();
    std::shared_ptr<Graphic> copy = Graphic::deepCopy();
    self.image_ = std::move(picture);
    self.dontCopyLinkLocally_ = linkOnly;
    auto* image = dynamic_cast<Image*>(copy.get());
    if (!image)
        return copy;
    image->image_ = image_;
    image->originalSize_ = originalSize_;
    image->dontCopyLinkLocally_ = linkOnly;
    image->xShear_ = xShear_;
    image->yShear_ = yShear_;
    image->iFlags_.useSkew = iFlags_.useSkew;
    image->freeCacheAndRecalc();
    return copy;
}

} // namespace moldra
