/*
 * Turns files, encoded data, pixels and pasteboard contents into a list of shared image
 * representations. Encoded bytes go through readImageData, except PNG and BMP from a pasteboard,
 * which Qt decodes and initWithPixels wraps. Size, opacity and the bitmap or EPS view are answered
 * from the last representation in the list. Archiving writes each representation as a format code,
 * a gamma and its bytes, and reading decodes those bytes afresh. Graphics lists need the two
 * converters to be set first; without them such a file fails, and a pasteboard is searched for its
 * other types.
 */
#include "graphics/rot_image.h"

#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/pasteboard.h"
#include "platform/tiff_writer.h"
#include "platform/unarchiver.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(RotImage, Object, 1)

namespace {

RotImage::ClipArtConverter clipArtConverter = nullptr;
RotImage::GraphicsListConverter graphicsListConverter = nullptr;

// Pictures of other programs' kinds that only Qt reads (PNG, BMP): their
// stated size is checked as the readers check theirs before they are
// decoded.
QImage decodeOtherPicture(const QByteArray& data, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A reader that cannot tell the size gives an invalid QSize and is refused as well. One side
    // is widened to 64 bits before multiplying, because 50000 x 50000 = 2500000000 would overflow
    // an int.
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide
        || qint64(size.width()) * size.height() > kMaxImagePixels) {
        if (error)
            *error = QStringLiteral("The picture is damaged or too large.");
        return {};
    }
    QImage pixels = reader.read();
    if (pixels.isNull() && error)
        *error = reader.errorString();
    return pixels;
}

// What the archive stores for a representation: its format and its bytes.
int formatCode(ImageFormat format)
{
    // These numbers are part of the archive format, so existing ones must keep their meaning.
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
    // A null representation is dropped here, which leaves an empty picture rather than a null
    // entry.
    addRepresentation(std::move(rep));
}

std::shared_ptr<RotImage> RotImage::initWithImage(const RotImage& image)
{
    // The representation is shared with the source, not copied. An empty source gives an empty
    // picture, not a null pointer.
    auto made = std::make_shared<RotImage>();
    if (!image.reps_.empty())
        made->reps_.push_back(image.reps_.back());
    return made;
}

std::shared_ptr<RotImage> RotImage::initWithContentsOfFile(const QString& path, QString* error)
{
    // The suffix is what follows the last dot, and the comparison is case-sensitive:
    // "a.b.moldraImage" matches, "a.moldraimage" goes to readImageFile.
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

std::shared_ptr<RotImage> RotImage::initWithPixels(const QImage& pixels)
{
    // A failed decodeOtherPicture also ends here: its null image becomes a null result, with the
    // reason already in the caller's error.
    if (pixels.isNull())
        return nullptr;
    const bool alpha = pixels.hasAlphaChannel();
    BitmapLayout layout;
    layout.pixelsWide = pixels.width();
    layout.pixelsHigh = pixels.height();
    // The count includes the alpha sample, so it has to change together with hasAlpha.
    layout.samplesPerPixel = alpha ? 4 : 3;
    layout.hasAlpha = alpha;
    layout.colorSpace = QStringLiteral("RGB");
    layout.compression = 5;
    QImage drawn = pixels.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The empty byte array marks a bitmap that has no encoded form; encodeWithCoder looks for it
    // and writes the pixels as TIFF. A 64 x 48 pixel image gets a size of 64 by 48 points.
    return std::make_shared<RotImage>(std::make_shared<BitmapImageRep>(ImageFormat::TIFF, QByteArray(),
        Size(float(pixels.width()), float(pixels.height())), 1.0f, std::move(drawn), layout));
}

void RotImage::setClipArtConverter(ClipArtConverter converter)
{
    clipArtConverter = converter;
}

void RotImage::setGraphicsListConverter(GraphicsListConverter converter)
{
    graphicsListConverter = converter;
}

std::shared_ptr<RotImage> RotImage::initWithPasteboard(const Pasteboard& pasteboard, QString* error)
{
    // A list that converts to nothing falls through to the types below. Those are final once
    // found: if the TIFF data does not decode, the JPEG beside it is not tried.
    if (pasteboard.includesType(QString::fromLatin1(kGraphicsListPboardType))) {
        const QByteArray list = pasteboard.dataForType(QString::fromLatin1(kGraphicsListPboardType));
        const QByteArray eps = graphicsListConverter ? graphicsListConverter(list) : QByteArray();
        if (!eps.isEmpty())
            return initWithData(eps, error);
    }
    for (const char* type : { kTIFFPboardType, kPostScriptPboardType, "image/jpeg", "image/gif" })
        if (pasteboard.includesType(QString::fromLatin1(type)))
            return initWithData(pasteboard.dataForType(QString::fromLatin1(type)), error);
    for (const char* type : { "image/png", "image/bmp" })
        if (pasteboard.includesType(QString::fromLatin1(type)))
            return initWithPixels(decodeOtherPicture(pasteboard.dataForType(QString::fromLatin1(type)), error));
    if (const QMimeData* data = pasteboard.mimeData(); data && data->hasImage())
        return initWithPixels(qvariant_cast<QImage>(data->imageData()));
    if (error)
        *error = QStringLiteral("The pasteboard holds no picture.");
    return nullptr;
}

void RotImage::addRepresentation(RepPtr rep)
{
    // The other ways into reps_ keep null out too, so loops over the list may dereference its
    // entries without a test.
    if (rep)
        reps_.push_back(std::move(rep));
}

const ImageRep* RotImage::bestRepresentation() const
{
    // The list keeps ownership; the raw pointer is good only while some shared pointer still holds
    // the representation.
    return reps_.empty() ? nullptr : reps_.back().get();
}

const BitmapImageRep* RotImage::bitmap() const
{
    // Null both for an empty picture and when the last representation is of another kind, even if
    // an earlier one is a bitmap.
    return dynamic_cast<const BitmapImageRep*>(bestRepresentation());
}

const EPSImageRep* RotImage::eps() const
{
    return dynamic_cast<const EPSImageRep*>(bestRepresentation());
}

const EPSImageRep* RotImage::lastEPSRepresentation() const
{
    // Searching from the end finds an EPS that lies beneath a later bitmap, a case in which eps()
    // answers null.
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
    // An empty picture has size zero and so fails the lower limit.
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
    // initWithCoder reads in exactly this order: the base part, the count, then format, gamma and
    // data for each entry. A change here needs the same change there.
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("i", std::int32_t(reps_.size()));
    for (const RepPtr& rep : reps_) {
        QByteArray data = rep->data();
        int format = formatCode(rep->format());
        // The format code is switched along with the bytes, so that the two agree in the archive.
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
    // The count comes from the stream, so it is checked before it sets the length of the loop.
    const std::size_t n = coder.checkCount(count, 8);
    reps_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t format = 0;
        float gamma = 1;
        // The format has to be read to keep the stream in step, but readImageData gets only the
        // bytes and the gamma.
        coder.decodeValuesOfObjCTypes("if", format, gamma);
        const QByteArray data = coder.decodeDataObject();
        // Gammas above 0 and up to 100 are kept; 0, -2, 250 and NaN all become 1.
        if (!std::isfinite(gamma) || !(gamma > 0) || gamma > 100)
            gamma = 1;
        QString error;
        std::shared_ptr<ImageRep> rep = readImageData(data, &error, gamma);
        // The entry's bytes are already consumed, so the loop can go on with the next one. If the
        // last entry fails, the one before it becomes the picture shown.
        if (rep)
            reps_.push_back(std::move(rep));
        else
            qCWarning(lcGraphicFiles) << "A picture of the document cannot be read and is left out:" << error;
    }
}

} // namespace moldra
