// Representations, the format sniffing, the EPS check and reading files.
// The bitmap decoders are in image_tiff.cpp, image_jpeg.cpp and
// image_gif.cpp.
#include "platform/image_rep.h"

#include "platform/error_out.h"
#include "platform/files.h"
#include "platform/image_budget.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace moldra {

// Turns raw bytes or a file into a picture object and manages when its pixels take up memory.
// Reading goes from file to bytes to a signature check, which picks one reader; the EPS reader is
// here, the bitmap ones are elsewhere. A bitmap decodes on demand under its own mutex, and its
// pixel memory is counted in one shared budget. What is added to that budget must be given back
// exactly once, by a failed decode, by a replacement or by the destructor.
ImageRep::~ImageRep() = default;

BitmapImageRep::BitmapImageRep(ImageFormat format, QByteArray data, Size size, float gamma, QImage pixels,
    BitmapLayout layout)
    : ImageRep(format, std::move(data), size, gamma)
    , layout_(std::move(layout))
    , pixels_(std::move(pixels))
{
    // The charge is worked out from layout_, not from the QImage, so the destructor can compute
    // the same amount again. charged_ records that there is something to give back.
    if (!pixels_.isNull()) {
        DecodedPictureBudget::shared().charge(decodedBytes());
        charged_ = true;
    }
}

// Starts with no pixels and nothing charged; the first request that needs them runs the decoder.
BitmapImageRep::BitmapImageRep(ImageFormat format, QByteArray data, Size size, float gamma, BitmapLayout layout,
    Decoder decoder)
    : ImageRep(format, std::move(data), size, gamma)
    , layout_(std::move(layout))
    , decoder_(std::move(decoder))
{
}

BitmapImageRep::~BitmapImageRep()
{
    // pixels_ and reduced_ are accounted separately, each with the byte count of its own
    // reduction.
    if (charged_)
        DecodedPictureBudget::shared().release(decodedBytes());
    if (!reduced_.isNull())
        DecodedPictureBudget::shared().release(decodedBytes(reducedBy_));
}

// Counts 4 bytes a pixel with each side rounded up, as the decoder rounds: 1001 pixels reduced by
// 4 give (1001 + 3) / 4 = 251. Every charge, reservation and release of this class goes through
// here, so the amounts match.
qint64 BitmapImageRep::decodedBytes(int reduction) const
{
    const auto side = [reduction](int pixels) { return qint64((pixels + reduction - 1) / reduction); };
    return side(layout_.pixelsWide) * side(layout_.pixelsHigh) * 4;
}

QImage BitmapImageRep::pixels() const
{
    // The lock is held through the decoding, so a second thread asking meanwhile waits and then
    // finds the finished pixels.
    std::lock_guard lock(mutex_);
    if (!pixels_.isNull() || damaged_ || !decoder_)
        return pixels_;
    return decodeLocked(1);
}

QImage BitmapImageRep::pixelsShownAt(QSize shown) const
{
    // Halved while the half still has as many pixels as shown (and an
    // average of no more than 256 x 256 pixels stays exact in 32 bits).
    int reduction = 1;
    // For 4000 x 3000 pixels shown at 900 x 700, halving to 2000 x 1500 and to 1000 x 750 passes,
    // but 500 x 375 would be too few, so the reduction is 4. Sizes of zero or less count as 1, and
    // 256 is the largest reduction.
    while (reduction < 256 && layout_.pixelsWide / (2 * reduction) >= std::max(shown.width(), 1)
        && layout_.pixelsHigh / (2 * reduction) >= std::max(shown.height(), 1))
        reduction *= 2;
    std::lock_guard lock(mutex_);
    if (!pixels_.isNull() || damaged_ || !decoder_)
        return pixels_;
    // Pixels reduced less than needed will do: those kept at 2 serve a request for 4, while those
    // kept at 8 are too coarse and cause a new decode.
    if (!reduced_.isNull() && reducedBy_ <= reduction)
        return reduced_;
    return decodeLocked(reduction);
}

// The caller must hold mutex_. It is not recursive, so nothing here may call the public methods
// that lock it.
QImage BitmapImageRep::decodeLocked(int reduction) const
{
    DecodedPictureBudget& budget = DecodedPictureBudget::shared();
    const qint64 bytes = decodedBytes(reduction);
    // Room is reserved before the decoder allocates anything. A refusal leaves damaged_ unset, so
    // a later request tries again.
    if (!budget.reserve(bytes)) {
        reason_ = QStringLiteral("The picture of %1 x %2 pixels (%3 MB decoded at the size shown) does not fit in "
                                 "the memory kept for pictures (%4 MB, %5 MB of it in use).")
                      .arg(layout_.pixelsWide)
                      .arg(layout_.pixelsHigh)
                      .arg(QString::number(double(bytes) / (1 << 20), 'f', 1))
                      .arg(budget.limit() >> 20)
                      .arg(budget.inUse() >> 20);
        return {};
    }
    QString error;
    QImage decoded = decoder_(data(), reduction, &error);
    if (decoded.isNull()) {
        // No pixels will stand for this reservation, so it is returned here; the destructor would
        // not know of it.
        budget.release(bytes);
        // Damaged data stays damaged: it is not decoded again.
        damaged_ = true;
        reason_ = error.isEmpty() ? QStringLiteral("The picture's data is damaged.") : error;
        return {};
    }
    // Drops the reason left by an earlier refusal.
    reason_.clear();
    // Only the largest pixels decoded are kept.
    if (!reduced_.isNull()) {
        // The old amount depends on reducedBy_, so it is released before that is reset. The
        // callers come here only for pixels larger than the reduced ones kept.
        budget.release(decodedBytes(reducedBy_));
        reduced_ = QImage();
        reducedBy_ = 0;
    }
    if (reduction == 1) {
        pixels_ = std::move(decoded);
        // The reservation made above now belongs to pixels_, and the destructor releases it.
        charged_ = true;
        return pixels_;
    }
    reduced_ = std::move(decoded);
    reducedBy_ = reduction;
    return reduced_;
}

bool BitmapImageRep::isDecoded() const
{
    std::lock_guard lock(mutex_);
    return !pixels_.isNull() || !reduced_.isNull();
}

bool BitmapImageRep::isDamaged() const
{
    std::lock_guard lock(mutex_);
    return damaged_;
}

// The reason of a failed decode stays until a later decode succeeds.
QString BitmapImageRep::notDecodedReason() const
{
    std::lock_guard lock(mutex_);
    return reason_;
}

EPSImageRep::EPSImageRep(QByteArray data, QByteArray postScript, Rect boundingBox)
    : ImageRep(ImageFormat::EPS, std::move(data), boundingBox.size, 1)
    , postScript_(std::move(postScript))
    , boundingBox_(boundingBox)
{
}

unsigned char gammaCorrected(int value, float gamma)
{
    // Written as !(gamma > 0) so that NaN also leaves the sample unchanged, like zero, negative
    // and infinite values.
    if (gamma == 1 || !(gamma > 0) || !std::isfinite(gamma))
        return static_cast<unsigned char>(value);
    // Adding 0.5 makes the cut to int round to nearest: value 128 with gamma 2 gives 64.25 + 0.5,
    // so 64.
    const double v = std::pow(value / 255.0, double(gamma)) * 255.0 + 0.5;
    return static_cast<unsigned char>(std::clamp(int(v), 0, 255));
}

namespace {

constexpr unsigned char kDosEPSMagic[4] = { 0xC5, 0xD0, 0xD3, 0xC6 };

// The length is passed in because some signatures contain a zero byte, where a C string would end.
bool startsWith(const QByteArray& data, const char* prefix, int length)
{
    return data.size() >= length && std::memcmp(data.constData(), prefix, std::size_t(length)) == 0;
}

// The caller makes sure that four bytes exist from `at`. Bytes 1E 00 00 00 give 30.
quint32 littleEndian32(const QByteArray& data, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The numbers of a bounding box comment after its keyword; false for
// "(atend)" or anything that is not four finite numbers.
bool parseBox(QByteArrayView rest, double box[4])
{
    // Runs of blanks and tabs become one space, so they make no empty parts. Parts after the
    // fourth are ignored.
    const QList<QByteArray> parts = rest.toByteArray().simplified().split(' ');
    if (parts.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        box[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(box[i]) || std::fabs(box[i]) > 1e6)
            return false;
    }
    return true;
}

// The last good value of a comment in the text: the header's, or the
// trailer's when the header says "(atend)".
bool findBox(const QByteArray& text, const char* keyword, double box[4])
{
    bool found = false;
    const QByteArray key(keyword);
    qsizetype at = 0;
    while ((at = text.indexOf(key, at)) >= 0) {
        // Only at the start of a line.
        if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') {
            // The value runs to the next CR or LF, whichever comes first, so all three line ending
            // styles work.
            qsizetype end = at + key.size();
            while (end < text.size() && text[end] != '\n' && text[end] != '\r')
                ++end;
            double candidate[4];
            // Parsing into a separate array leaves the caller's box untouched when a value is bad.
            // "(atend)" fails here and the search goes on to the trailer.
            if (parseBox(QByteArrayView(text).sliced(at + key.size(), end - at - key.size()), candidate)) {
                std::copy(candidate, candidate + 4, box);
                found = true;
                // The header's value holds unless it was deferred.
                return true;
            }
        }
        // Steps past this keyword; otherwise the search would find the same one forever.
        at += key.size();
    }
    return found;
}

} // namespace

ImageFormat imageFormatOfData(const QByteArray& data)
{
    // "II" and "MM" give the byte order; '*' marks classic TIFF and '+' BigTIFF.
    if (startsWith(data, "II*\0", 4) || startsWith(data, "MM\0*", 4) || startsWith(data, "II+\0", 4)
        || startsWith(data, "MM\0+", 4))
        return ImageFormat::TIFF;
    if (startsWith(data, "\xFF\xD8\xFF", 3))
        return ImageFormat::JPEG;
    if (startsWith(data, "GIF87a", 6) || startsWith(data, "GIF89a", 6))
        return ImageFormat::GIF;
    if (startsWith(data, reinterpret_cast<const char*>(kDosEPSMagic), 4) || startsWith(data, "%!", 2))
        return ImageFormat::EPS;
    return ImageFormat::Unknown;
}

std::shared_ptr<EPSImageRep> readEPSData(const QByteArray& data, QString* error)
{
    QByteArray postScript = data;
    if (startsWith(data, reinterpret_cast<const char*>(kDosEPSMagic), 4)) {
        // The binary header of a DOS EPS file: where the PostScript section
        // lies. The rest (a preview) is not needed.
        if (data.size() < 30) {
            setError(error, QStringLiteral("The EPS file's header is cut short."));
            return nullptr;
        }
        const quint32 offset = littleEndian32(data, 4);
        const quint32 length = littleEndian32(data, 8);
        // The length is compared with what remains after the offset, since offset + length could
        // wrap in 32 bits. In a file of 1000 bytes with offset 30, a length of 970 fits and 971 is
        // refused.
        if (offset < 30 || offset > quint32(data.size()) || length > quint32(data.size()) - offset) {
            setError(error, QStringLiteral("The EPS file's header names PostScript outside the file."));
            return nullptr;
        }
        postScript = data.mid(qsizetype(offset), qsizetype(length));
    }
    // Checked after the section is cut out, so a DOS header pointing at something else is refused
    // too.
    if (!postScript.startsWith("%!")) {
        setError(error, QStringLiteral("The file is not PostScript."));
        return nullptr;
    }
    double box[4];
    // The high resolution box wins when it parses; the plain one is the fallback.
    if (!findBox(postScript, "%%HiResBoundingBox:", box) && !findBox(postScript, "%%BoundingBox:", box)) {
        setError(error, QStringLiteral("The PostScript file has no bounding box."));
        return nullptr;
    }
    const double width = box[2] - box[0];
    const double height = box[3] - box[1];
    // Corners in the wrong order are refused as well: 100 to 50 gives a width of -50.
    if (!(width > 0) || !(height > 0)) {
        setError(error, QStringLiteral("The PostScript file's bounding box is empty."));
        return nullptr;
    }
    // The representation gets the whole file as its data, DOS header included, and the cut-out
    // program separately.
    return std::make_shared<EPSImageRep>(data, std::move(postScript),
        Rect(float(box[0]), float(box[1]), float(width), float(height)));
}

std::shared_ptr<BitmapImageRep> decodedWhenRead(std::shared_ptr<BitmapImageRep> rep, QString* error)
{
    // The order of the tests matters: pixels() does the decoding, and only then can isDamaged()
    // tell damage from a refusal by the budget. A picture of 4096 x 4096 takes exactly 64 MB and
    // is still decoded now.
    if (rep->decodedBytes() <= kDecodedWhenReadBytes && rep->pixels().isNull() && rep->isDamaged()) {
        setError(error, rep->notDecodedReason());
        return nullptr;
    }
    return rep;
}

std::shared_ptr<ImageRep> readImageData(const QByteArray& data, QString* error, float gamma)
{
    // Only the bytes decide, not a file name. The gamma reaches the JPEG and GIF readers alone.
    switch (imageFormatOfData(data)) {
    case ImageFormat::TIFF: return readTIFFData(data, error);
    case ImageFormat::JPEG: return readJPEGData(data, gamma, error);
    case ImageFormat::GIF: return readGIFData(data, gamma, error);
    case ImageFormat::EPS: return readEPSData(data, error);
    case ImageFormat::Unknown: break;
    }
    setError(error, QStringLiteral("The data is not a picture Moldra reads (TIFF, JPEG, GIF or EPS)."));
    return nullptr;
}

std::shared_ptr<ImageRep> readImageFile(const QString& path, QString* error, float gamma)
{
    const RegularFileRead read = readRegularFile(path, kMaxImageFileBytes);
    switch (read.status) {
    case RegularFileRead::Status::Read: return readImageData(read.data, error, gamma);
    case RegularFileRead::Status::Missing: setError(error, QStringLiteral("The file does not exist.")); break;
    case RegularFileRead::Status::NotRegular: setError(error, QStringLiteral("It is not a regular file.")); break;
    case RegularFileRead::Status::TooLarge: setError(error, QStringLiteral("The file is too large.")); break;
    case RegularFileRead::Status::Failed: setError(error, systemErrorText(read.errorNumber)); break;
    }
    return nullptr;
}

QImage readBitmapFile(const QString& path, QString* error)
{
    const std::shared_ptr<ImageRep> rep = readImageFile(path, error);
    // The cast of a null pointer gives null, so a failed read falls through with its reason
    // already set.
    if (const auto* bitmap = dynamic_cast<const BitmapImageRep*>(rep.get())) {
        // A large picture may not be decoded yet, so this can be its first decode, and it can fail
        // for want of room as well as for damage.
        QImage pixels = bitmap->pixels();
        if (pixels.isNull())
            setError(error, bitmap->notDecodedReason());
        return pixels;
    }
    // Set only when something was read, so that the reason for a failed read is not overwritten.
    if (rep)
        setError(error, QStringLiteral("The file holds no bitmap."));
    return QImage();
}

const QStringList& imageFileTypes()
{
    static const QStringList types { QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("eps"),
        QStringLiteral("TIFF"), QStringLiteral("TIF"), QStringLiteral("EPS") };
    return types;
}

bool isImageFileType(const QString& extension)
{
    // The comparison is exact: "tiff" and "TIFF" match, "Tiff" and ".tiff" do not.
    return imageFileTypes().contains(extension);
}

} // namespace moldra
