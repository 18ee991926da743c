/*
 * Wraps a QCursor with its hot spot and puts it on single views or, through Qt's override cursors,
 * above all of them. The count in pushed is shared by all cursors and pairs each pop with an
 * earlier push.
 */
#include "platform/cursor.h"
#include "platform/logging.h"

#include <QDebug>
#include <QGuiApplication>
#include <QImageReader>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {
// Counts only the override cursors set by push; Qt's own stack may hold others.
int pushed = 0;
}

Cursor::Cursor()
    : cursor_(Qt::ArrowCursor)
{
}

Cursor::Cursor(Qt::CursorShape shape)
    : cursor_(shape)
{
}

Cursor::Cursor(const QPixmap& image, Point hotSpot)
{
    if (image.isNull()) {
        cursor_ = QCursor(Qt::ArrowCursor);
        return;
    }
    // A hot spot off the image would point the mouse somewhere it is not.
    const int x = std::clamp(int(std::lround(hotSpot.x)), 0, image.width() - 1);
    // The last valid pixel is the size less one: in an image 16 high, a hot spot at 20.0 becomes
    // 15 and one at -3.0 becomes 0.
    const int y = std::clamp(int(std::lround(hotSpot.y)), 0, image.height() - 1);
    cursor_ = QCursor(image, x, y);
    // Keeps the rounded and clamped point, not the one asked for.
    hotSpot_ = Point(float(x), float(y));
}

Cursor Cursor::fromImageFile(const QString& path, Point hotSpot)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcApp).noquote() << "Cursor image" << path << "could not be read:" << reader.errorString();
        return Cursor();
    }
    return Cursor(QPixmap::fromImage(image), hotSpot);
}

const Cursor& Cursor::arrowCursor()
{
    static const Cursor cursor(Qt::ArrowCursor);
    return cursor;
}

const Cursor& Cursor::IBeamCursor()
{
    static const Cursor cursor(Qt::IBeamCursor);
    return cursor;
}

const Cursor& Cursor::crosshairCursor()
{
    static const Cursor cursor(Qt::CrossCursor);
    return cursor;
}

const Cursor& Cursor::waitCursor()
{
    static const Cursor cursor(Qt::WaitCursor);
    return cursor;
}

void Cursor::setOnView(QWidget* view) const
{
    if (view)
        view->setCursor(cursor_);
}

void Cursor::unsetOnView(QWidget* view)
{
    if (view)
        view->unsetCursor();
}

void Cursor::push() const
{
    QGuiApplication::setOverrideCursor(cursor_);
    ++pushed;
}

void Cursor::pop()
{
    // An unmatched pop must stop here, or it would take away an override cursor that other code
    // had set.
    if (pushed == 0)
        return;
    --pushed;
    QGuiApplication::restoreOverrideCursor();
}

int Cursor::pushedCount()
{
    return pushed;
}

} // namespace moldra
