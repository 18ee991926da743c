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

#include <memory>

namespace moldra {

enum class ImageFormat { Unknown, TIFF, JPEG, GIF, EPS };

// The largest bitmap decoded, in pixels (a picture of 4 bytes a pixel), and
// the longest side.
constexpr long long kMaxImagePixels = 120'000'000;
constexpr int kMaxImageSide = 65535;
// The largest picture file read.
constexpr qint64 kMaxImageFileBytes = qint64(512) << 20;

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

class BitmapImageRep : public ImageRep {
public:
    BitmapImageRep(ImageFormat format, QByteArray data, Size size, float gamma, QImage pixels, BitmapLayout layout);
    bool isBitmap() const override { return true; }
    // The pixels ready to draw: RGB32, or premultiplied ARGB32 when the
    // picture has alpha.
    const QImage& pixels() const { return pixels_; }
    const BitmapLayout& layout() const { return layout_; }
    bool hasAlpha() const { return layout_.hasAlpha; }

private:
    QImage pixels_;
    BitmapLayout layout_;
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
