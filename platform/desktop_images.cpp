/*
 * Makes small premultiplied ARGB pictures in memory: an icon for a path, and a button in a plain
 * or highlighted look. The icon lookup goes from the theme to Qt's own provider, and an empty
 * image from it is the signal to draw a folded sheet instead.
 */
#include "platform/desktop_images.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace moldra {

namespace {

QImage transparentImage(int width, int height)
{
    // A QImage made from a size starts with uninitialised pixels, so the fill must precede any
    // painting.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A sheet with its upper-right corner folded: what a file looks like when
// the theme gives no icon (as under a headless session).
QImage plainFileIcon()
{
    QImage image = transparentImage(kFileIconSize, kFileIconSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal left = 9, top = 4, right = 39, bottom = 44, fold = 10;
    QPainterPath sheet;
    sheet.moveTo(left, top);
    sheet.lineTo(right - fold, top);
    sheet.lineTo(right, top + fold);
    sheet.lineTo(right, bottom);
    sheet.lineTo(left, bottom);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    painter.setBrush(QColor(210, 210, 210));
    painter.drawPath(corner);
    return image;
}

QImage themeIcon(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileInfo(path));
    // An icon can be non-null and still offer no sizes, which would leave nothing to draw.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return {};
    QImage image = icon.pixmap(kFileIconSize, kFileIconSize).toImage();
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The pixmap may be smaller than asked: 32 by 32 grows to 48 by 48, while 32 by 16 becomes 48
    // by 24.
    if (image.size() != QSize(kFileIconSize, kFileIconSize))
        image = image.scaled(kFileIconSize, kFileIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QImage iconForFile(const QString& path)
{
    QImage icon = themeIcon(path);
    return icon.isNull() ? plainFileIcon() : icon;
}

QImage linkButtonImage(bool highlighted)
{
    constexpr int width = 32, height = 20;
    QImage image = transparentImage(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    painter.setBrush(highlighted ? QColor(120, 120, 120) : QColor(225, 225, 225));
    // The half-unit inset centres the 1-wide pen on whole pixels, keeping the straight edges sharp
    // and inside the image.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 4, 4);
    // Two links of a chain, hooked into each other.
    painter.setPen(QPen(highlighted ? Qt::white : Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    // The links span x 5 to 18 and 14 to 27, overlapping by 4 and leaving 5 at either end.
    painter.drawRoundedRect(QRectF(5, 6, 13, 8), 4, 4);
    painter.drawRoundedRect(QRectF(14, 6, 13, 8), 4, 4);
    return image;
}

} // namespace moldra
