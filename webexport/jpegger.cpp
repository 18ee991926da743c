/*
 * Writes pictures as JPEG files and reads JPEG or GIF files into pictures. A TIFF file or a list
 * of graphics first becomes a QImage, then takes one path: its size is noted, the quality is set,
 * and writeJpgImage compresses and writes it. The quality and the last error are shared by all
 * callers, with no lock around them. Reading reports through the caller's error string instead and
 * leaves lastError as it was.
 */
#include "webexport/jpegger.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_kestrin.h"
#include "framework/app_kestrin.h"
#include "graphics/image.h"
#include "graphics/rot_image.h"

#include "platform/color.h"
#include "platform/files.h"
#include "platform/image_rep.h"
#include "platform/jpeg_writer.h"

#include <QFileInfo>
#include <QPainter>

namespace moldra {

namespace {

// Stays set between writes. saveJPEGQFactor replaces it each time, so 75 serves only a
// writeJpgImage that comes before any setting of the quality.
int nextQuality = 75;
QString lastJpegWriteError;

// The application is told a JPEG is being made for one conversion, and
// told it is no longer however the conversion ends.
class MakingJPEG {
public:
    MakingJPEG()
    {
        if (AppKestrin* app = AppKestrin::shared())
            app->setIsMakingJPEG(true);
    }
    ~MakingJPEG()
    {
        if (AppKestrin* app = AppKestrin::shared())
            app->setIsMakingJPEG(false);
    }
    // A copy's destructor would tell the application the conversion is over while the first object
    // still stands.
    MakingJPEG(const MakingJPEG&) = delete;
    MakingJPEG& operator=(const MakingJPEG&) = delete;
};

} // namespace

Jpegger& Jpegger::shared()
{
    // Made on the first call and shared, so width() and height() tell of the last conversion by
    // any of its users.
    static Jpegger writer;
    return writer;
}

bool Jpegger::convertTiffToJPEGFileWidthHeightWithAlphaCompressionFactor(const QString& tiffPath,
    const QString& jpegPath, float* width, float* height, bool alpha, int quality)
{
    QString why;
    const QImage picture = readBitmapFile(tiffPath, &why);
    // Leaves before any size is stored: the caller's width and height keep their old values.
    if (picture.isNull()) {
        lastJpegWriteError = why;
        return false;
    }
    return convertImageToJPEGFileWidthHeightWithAlphaCompressionFactor(picture, jpegPath, width, height, alpha,
        quality);
}

bool Jpegger::convertImageToJPEGFileWidthHeightWithAlphaCompressionFactor(const QImage& picture,
    const QString& jpegPath, float* width, float* height, bool, int quality)
{
    // The size is stored before the write, so it is set even when compression or the file write
    // then fails.
    width_ = float(picture.width());
    height_ = float(picture.height());
    if (width)
        *width = width_;
    if (height)
        *height = height_;
    return saveJPEGQFactor(picture, jpegPath, quality);
}

bool Jpegger::writeListForViewToJPEGFileWidthHeightWithAlphaCompressionFactor(const GraphicList& list,
    GraphicView* view, const QString& jpegPath, float* width, float* height, bool alpha, int quality,
    const Color* background)
{
    if (!view || list.empty()) {
        lastJpegWriteError = QStringLiteral("There is nothing to write.");
        return false;
    }
    // The caller's colour comes first, then the page's own if the view is a GraphicViewKestrin,
    // and white for other views.
    QColor ground = Qt::white;
    if (background)
        ground = background->toQColor();
    else if (auto* page = dynamic_cast<GraphicViewKestrin*>(view))
        ground = page->bgColor().toQColor();
    // QColor compares alpha too: without this, a half-clear white would not match the white tested
    // below.
    ground.setAlpha(255);
    QImage picture;
    {
        // Lives to the end of this block: the application is told the making is over once the
        // picture is drawn and flattened, before it is compressed.
        MakingJPEG making;
        // On white the page draws opaque at once; any other ground is laid
        // under a picture drawn with its transparency.
        const bool white = ground == QColor(Qt::white);
        picture = view->pictureForTIFFUsingList(list, !white);
        if (!white && !picture.isNull())
            picture = pictureOnBackground(picture, ground);
    }
    if (picture.isNull()) {
        lastJpegWriteError = GraphicView::exportError().isEmpty() ? QStringLiteral("The graphics could not be drawn.")
                                                              : GraphicView::exportError();
        return false;
    }
    return convertImageToJPEGFileWidthHeightWithAlphaCompressionFactor(picture, jpegPath, width, height, alpha,
        quality);
}

QImage Jpegger::bitmapRep(const std::shared_ptr<RotImage>& picture, GraphicView* view)
{
    if (!picture)
        return QImage();
    const auto& reps = picture->representations();
    for (auto rep = reps.rbegin(); rep != reps.rend(); ++rep)
        if (const auto* bitmap = dynamic_cast<const BitmapImageRep*>(rep->get()))
            return bitmap->pixels();
    return getBitmap(picture, view);
}

QImage Jpegger::getBitmap(const std::shared_ptr<RotImage>& picture, GraphicView* view)
{
    if (!picture || !view)
        return QImage();
    // The page draws lists of graphics, so the picture is wrapped in a graphic of its own and
    // drawn as a list of one.
    auto image = std::make_shared<Image>();
    if (!image->initWithImage(picture))
        return QImage();
    const AppKestrin* app = AppKestrin::shared();
    return view->pictureForTIFFUsingList(GraphicList { image }, app ? app->wantsAlpha() : false);
}

bool Jpegger::saveJPEGQFactor(const QImage& picture, const QString& path, int quality)
{
    setJpgFactor(quality);
    return writeJpgImage(sampleBitmapOf(picture), path);
}

void Jpegger::setJpgFactor(int quality)
{
    nextQuality = quality;
}

bool Jpegger::writeJpgImage(const SampleBitmap& bitmap, const QString& path)
{
    QString why;
    const QByteArray data = writeJPEGData(bitmap, nextQuality, &why);
    if (data.isNull()) {
        lastJpegWriteError = why;
        return false;
    }
    if (!writeFileAtomically(path, data, &why)) {
        lastJpegWriteError = why;
        return false;
    }
    // Cleared on success, so the reason for an earlier failure does not outlast a good write.
    lastJpegWriteError.clear();
    return true;
}

const QString& Jpegger::lastError()
{
    return lastJpegWriteError;
}

std::shared_ptr<RotImage> Jpegger::convertJPEGFileToNSImageGammaFactor(const QString& path, float gamma,
    QString* error)
{
    const RegularFileRead read = readRegularFile(path, kMaxImageFileBytes);
    if (read.status != RegularFileRead::Status::Read) {
        if (error)
            *error = read.status == RegularFileRead::Status::TooLarge ? QStringLiteral("The file is too large.")
                                                                       : QStringLiteral("The file cannot be read.");
        return nullptr;
    }
    const QString extension = QFileInfo(path).suffix();
    std::shared_ptr<BitmapImageRep> rep = extension == QLatin1String("gif") || extension == QLatin1String("GIF")
        ? readGIFData(read.data, gamma, error)
        : readJPEGData(read.data, gamma, error);
    return rep ? std::make_shared<RotImage>(std::move(rep)) : nullptr;
}

QImage pictureOnBackground(const QImage& picture, const QColor& background)
{
    // This format has no alpha: the ground is filled in first, and the picture drawn over it
    // blends by its own transparency.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(background);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

QImage pictureMattedOnBackground(const QImage& picture, const QColor& background)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage matted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb ground = background.rgb();
    // Premultiplied: what shows of the ground is added to the colour.
    const auto laid = [](int colour, int ground, int clear) { return colour + (ground * clear + 127) / 255; };
    for (int y = 0; y < matted.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(matted.scanLine(y));
        for (int x = 0; x < matted.width(); ++x) {
            const QRgb pixel = row[x];
            const int clear = 255 - qAlpha(pixel);
            // Opaque pixels hide the ground and wholly clear ones must stay clear, so only alphas
            // 1 to 254 are changed.
            if (clear == 0 || clear == 255)
                continue;
            // With red 200 at alpha 128, the premultiplied red is 100 and clear is 127; a ground
            // red of 255 adds 127, giving 227. A premultiplied component is at most its alpha and
            // the ground adds at most clear, so the sum stays within 255.
            row[x] = qRgba(laid(qRed(pixel), qRed(ground), clear), laid(qGreen(pixel), qGreen(ground), clear),
                laid(qBlue(pixel), qBlue(ground), clear), 255);
        }
    }
    return matted;
}

} // namespace moldra
