// Pictures read from files and data: bitmaps (TIFF, JPEG, GIF) decoded in
// this process with libtiff, libjpeg and giflib, and EPS drawings, which are
// only checked here and drawn by the PostScript server.
//
// A representation keeps the bytes it was read from, so an archive or a
// pasteboard can carry the picture as it came (a JPEG stays a JPEG) and a
// reader gives back exactly the same picture. Every reader checks the sizes
// a file states before it allocates anything for them and answers damaged
// input with none and a plain reason, never a crash.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace moldra {

enum class ImageFormat { Unknown, TIFF, JPEG, GIF, EPS };

// The largest bitmap decoded, in pixels (a picture of 4 bytes a pixel), and
// the longest side.
constexpr long long kMaxImagePixels = 120'000'000;
constexpr int kMaxImageSide = 65535;
// The largest picture file read.
constexpr qint64 kMaxImageFileBytes = qint64(512) << 20;
// Pictures up to this many decoded bytes are decoded as they are read, so
// that damaged data is found at once; larger ones when first drawn.
constexpr qint64 kDecodedWhenReadBytes = qint64(64) << 20;

// What a bitmap's file says about its samples, for the image inspectors.
struct BitmapLayout {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    int bitsPerSample = 8;
    // Colour samples and alpha together.
    int samplesPerPixel = 0;
    bool hasAlpha = false;
    bool planar = false;
    // "RGB", "CMYK" or "Gray".
    QString colorSpace;
    // The compression of the file, in the codes the image inspectors name
    // (1 none, 3 and 4 CCITT fax, 5 LZW, 6 JPEG, 32766 NeXT, 32773 Pack
    // Bits, 32865 old JPEG; a TIFF's other libtiff codes as they are);
    // JPEG files answer 6, GIF files 5 (LZW).
    int compression = 1;
    float compressionFactor = 0;

    int bitsPerPixel() const { return planar ? bitsPerSample : bitsPerSample * samplesPerPixel; }
    int bytesPerRow() const { return int((qint64(pixelsWide) * bitsPerPixel() + 7) / 8); }
    int numberOfPlanes() const { return planar ? samplesPerPixel : 1; }
    int bytesPerPlane() const { return bytesPerRow() * pixelsHigh; }
};

class ImageRep {
public:
    virtual ~ImageRep();
    virtual bool isBitmap() const = 0;
    // The picture's natural size in points.
    Size size() const { return size_; }
    ImageFormat format() const { return format_; }
    // The bytes the representation was read from.
    const QByteArray& data() const { return data_; }
    // The gamma a bitmap was decoded with (1 for every other reader).
    float gamma() const { return gamma_; }

protected:
    ImageRep(ImageFormat format, QByteArray data, Size size, float gamma)
        : format_(format)
        , data_(std::move(data))
        , size_(size)
        , gamma_(gamma)
    {
    }

private:
    ImageFormat format_;
    QByteArray data_;
    Size size_;
    float gamma_;
};

// A bitmap's pixels are decoded when first asked for, within the budget of
// decoded pictures (image_budget.h), and kept while the representation
// lives; its size and layout are known from the file's header alone. A
// picture shown smaller than its pixels is decoded reduced, at the size
// shown. A picture that does not fit the budget, or whose data turns out
// damaged, answers a null picture and says why.
class BitmapImageRep : public ImageRep {
public:
    // Decodes the pixels from the bytes, each side divided by `reduction`
    // (rounded up, a pixel the average of those it stands for); a null
    // picture with the reason.
    using Decoder = std::function<QImage(const QByteArray& data, int reduction, QString* error)>;

    // Pixels already in memory (counted in the budget, never refused).
    BitmapImageRep(ImageFormat format, QByteArray data, Size size, float gamma, QImage pixels, BitmapLayout layout);
    // Pixels decoded from `data` by `decoder` when first asked for.
    BitmapImageRep(ImageFormat format, QByteArray data, Size size, float gamma, BitmapLayout layout, Decoder decoder);
    ~BitmapImageRep() override;
    bool isBitmap() const override { return true; }
    // The pixels ready to draw: RGB32, or premultiplied ARGB32 when the
    // picture has alpha. Null when they could not be decoded (see
    // notDecodedReason); a refused picture is tried again on the next ask.
    QImage pixels() const;
    // Pixels enough to show the picture `shown` device pixels wide and high
    // (along its own sides): all of them, or a reduction by a power of two
    // that still has as many as shown. Null as pixels() is.
    QImage pixelsShownAt(QSize shown) const;
    // Whether the pixels, all or reduced, are in memory.
    bool isDecoded() const;
    // Whether decoding found the data damaged (it is not tried again).
    bool isDamaged() const;
    // Why the pixels are not there: empty when they are, or when they were
    // never asked for.
    QString notDecodedReason() const;
    // The bytes the decoded pixels take.
    qint64 decodedBytes() const { return decodedBytes(1); }
    const BitmapLayout& layout() const { return layout_; }
    bool hasAlpha() const { return layout_.hasAlpha; }

private:
    qint64 decodedBytes(int reduction) const;
    // Decodes at `reduction` into pixels_ (1) or reduced_, within the budget.
    QImage decodeLocked(int reduction) const;

    BitmapLayout layout_;
    Decoder decoder_;
    mutable std::mutex mutex_;
    mutable QImage pixels_;
    mutable bool charged_ = false;
    // The reduced pixels decoded last, and by how much.
    mutable QImage reduced_;
    mutable int reducedBy_ = 0;
    mutable bool damaged_ = false;
    mutable QString reason_;
};

class EPSImageRep : public ImageRep {
public:
    EPSImageRep(QByteArray data, QByteArray postScript, Rect boundingBox);
    bool isBitmap() const override { return false; }
    // The PostScript program (the PostScript section of a DOS EPS file).
    const QByteArray& postScript() const { return postScript_; }
    // The picture's %%BoundingBox (or %%HiResBoundingBox), in its own
    // coordinates.
    Rect boundingBox() const { return boundingBox_; }

private:
    QByteArray postScript_;
    Rect boundingBox_;
};

// The format the bytes start like; Unknown when none.
ImageFormat imageFormatOfData(const QByteArray& data);

// The readers. Each answers none with the reason in `error` for data it
// cannot read. A bitmap's samples go through the gamma table
// pow(v / 255, gamma) * 255 + 0.5 (gamma 1: unchanged).
std::shared_ptr<BitmapImageRep> readTIFFData(const QByteArray& data, QString* error = nullptr);
std::shared_ptr<BitmapImageRep> readJPEGData(const QByteArray& data, float gamma = 1, QString* error = nullptr);
// The first picture of the file, straight to RGBA: its transparent colour
// becomes transparent.
std::shared_ptr<BitmapImageRep> readGIFData(const QByteArray& data, float gamma = 1, QString* error = nullptr);
// An EPS or PostScript file with a bounding box of positive, finite size.
std::shared_ptr<EPSImageRep> readEPSData(const QByteArray& data, QString* error = nullptr);

// For the readers: a picture of at most kDecodedWhenReadBytes decoded now
// when the budget has room; none, with the reason, when its data turns out
// damaged. One the budget has no room for now is kept, to be decoded when
// there is.
std::shared_ptr<BitmapImageRep> decodedWhenRead(std::shared_ptr<BitmapImageRep> rep, QString* error);

// Any of the four, by the bytes' own signature.
std::shared_ptr<ImageRep> readImageData(const QByteArray& data, QString* error = nullptr, float gamma = 1);
// The same for a regular file of at most kMaxImageFileBytes.
std::shared_ptr<ImageRep> readImageFile(const QString& path, QString* error = nullptr, float gamma = 1);

// The pixels of the bitmap file (TIFF, JPEG or GIF) at `path`; a null
// picture with the reason in `error` when it holds none.
QImage readBitmapFile(const QString& path, QString* error = nullptr);

// The file extensions the picture class reads by itself (TIFF and EPS, in
// either case); JPEG and GIF files are imported through the page.
const QStringList& imageFileTypes();
bool isImageFileType(const QString& extension);

// The gamma table entry for sample value v.
unsigned char gammaCorrected(int value, float gamma);

} // namespace moldra
