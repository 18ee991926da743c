// The painter's image, where the painter's own sources may lay pixels on it
// themselves, to the values QPainter would give, instead of asking QPainter
// to paint them (rectangles along the axes).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QTransform>

#include <cmath>

namespace moldra {

// An image of 32-bit pixels (RGB32 or premultiplied ARGB32) painted source
// over at full opacity through a whole-pixel translation: the pixel at
// point p of the painter's coordinates is the image's pixel p + offset.
// Null otherwise.
struct DirectTarget {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    QPoint offset;

    // The pixels of row y, indexed by the painter's x.
    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits + qsizetype(y + offset.y()) * bytesPerLine) + offset.x(); }
};

inline DirectTarget directTarget(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return {};
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return {};
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()))
        return {};
    // The painter writes into the same pixels: its image is not shared.
    return { const_cast<uchar*>(image->constBits()), image->bytesPerLine(),
        QPoint(int(transform.dx()), int(transform.dy())) };
}

} // namespace moldra
