#include "graphics/rot_image.h"

#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/tiff_writer.h"
#include "platform/unarchiver.h"

#include <QFileInfo>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(RotImage, Object, 1)

namespace {

RotImage::ClipArtConverter clipArtConverter = nullptr;

// What the archive stores for a representation: its format and its bytes.
int formatCode(ImageFormat format)
{
    switch (format) {
    case ImageFormat::TIFF: return 1;
    case ImageFormat::JPEG: return 2;
    case ImageFormat::GIF: return 3;
    case ImageFormat::EPS: return 4;
    case ImageFormat::Unknown: break;
    }
    return 0;
}

} // namespace

RotImage::RotImage(RepPtr rep)
{
    addRepresentation(std::move(rep));
}

std::shared_ptr<RotImage> RotImage::initWithImage(const RotImage& image)
{
    auto made = std::make_shared<RotImage>();
    if (!image.reps_.empty())
        made->reps_.push_back(image.reps_.back());
    return made;
}

std::shared_ptr<RotImage> RotImage::initWithContentsOfFile(const QString& path, QString* error)
{
    if (QFileInfo(path).suffix() == QLatin1String("moldraImage")) {
        const QByteArray eps = clipArtConverter ? clipArtConverter(path) : QByteArray();
        if (eps.isEmpty()) {
            if (error)
                *error = QStringLiteral("The graphics list cannot be read.");
            return nullptr;
        }
        return initWithData(eps, error);
    }
    std::shared_ptr<ImageRep> rep = readImageFile(path, error);
    return rep ? std::make_shared<RotImage>(std::move(rep)) : nullptr;
}

std::shared_ptr<RotImage> RotImage::initWithData(const QByteArray& data, QString* error)
{
    std::shared_ptr<ImageRep> rep = readImageData(data, error);
    return rep ? std::make_shared<RotImage>(std::move(rep)) : nullptr;
}

void RotImage::setClipArtConverter(ClipArtConverter converter)
{
    clipArtConverter = converter;
}

void RotImage::addRepresentation(RepPtr rep)
{
    if (rep)
        reps_.push_back(std::move(rep));
}

const ImageRep* RotImage::bestRepresentation() const
{
    return reps_.empty() ? nullptr : reps_.back().get();
}

const BitmapImageRep* RotImage::bitmap() const
{
    return dynamic_cast<const BitmapImageRep*>(bestRepresentation());
}

const EPSImageRep* RotImage::eps() const
{
    return dynamic_cast<const EPSImageRep*>(bestRepresentation());
}

const EPSImageRep* RotImage::lastEPSRepresentation() const
{
    for (auto it = reps_.rbegin(); it != reps_.rend(); ++it)
        if (const auto* eps = dynamic_cast<const EPSImageRep*>(it->get()))
            return eps;
    return nullptr;
}

Size RotImage::size() const
{
    const ImageRep* rep = bestRepresentation();
    return rep ? rep->size() : Size();
}

bool RotImage::isValid() const
{
    const Size s = size();
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 1e-3f && s.height >= 1e-3f
        && s.width <= 1e6f && s.height <= 1e6f;
}

bool RotImage::isOpaque() const
{
    // An EPS drawing leaves uncovered what it does not paint.
    const BitmapImageRep* b = bitmap();
    return b && !b->hasAlpha();
}

void RotImage::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("i", std::int32_t(reps_.size()));
    for (const RepPtr& rep : reps_) {
        QByteArray data = rep->data();
        int format = formatCode(rep->format());
        if (data.isEmpty()) {
            // A bitmap made in memory: its pixels as TIFF.
            const auto* bitmap = dynamic_cast<const BitmapImageRep*>(rep.get());
            if (bitmap)
                data = tiffRepresentation(bitmap->pixels(), TIFFSettings { 0, bitmap->hasAlpha(), 5 });
            format = formatCode(ImageFormat::TIFF);
        }
        coder.encodeValuesOfObjCTypes("if", std::int32_t(format), rep->gamma());
        coder.encodeDataObject(data);
    }
}

void RotImage::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    std::int32_t count = 0;
    coder.decodeValuesOfObjCTypes("i", count);
    const std::size_t n = coder.checkCount(count, 8);
    reps_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t format = 0;
        float gamma = 1;
        coder.decodeValuesOfObjCTypes("if", format, gamma);
        const QByteArray data = coder.decodeDataObject();
        if (!std::isfinite(gamma) || !(gamma > 0) || gamma > 100)
            gamma = 1;
        QString error;
        std::shared_ptr<ImageRep> rep = readImageData(data, &error, gamma);
        if (rep)
            reps_.push_back(std::move(rep));
        else
            qCWarning(lcGraphicFiles) << "A picture of the document cannot be read and is left out:" << error;
    }
}

} // namespace moldra
