// Mouse cursors: an image with a hot spot, or one of the desktop's standard
// shapes.
//
// A view shows a cursor while the mouse is over it (setOnView). For a while
// the program can also put a cursor above every view (push), taking it away
// again with pop; pushes nest.
#pragma once

#include "platform/geometry.h"

#include <QCursor>
#include <QPixmap>
#include <QString>

class QWidget;

namespace moldra {

class Cursor {
public:
    // The arrow.
    Cursor();
    explicit Cursor(Qt::CursorShape shape);
    // An image whose point `hotSpot` (in image pixels from the top-left
    // corner) is the mouse's position. An empty image makes the arrow.
    Cursor(const QPixmap& image, Point hotSpot);

    // The cursor of the image in the file, or the arrow when the file cannot
    // be read as an image (with a warning).
    static Cursor fromImageFile(const QString& path, Point hotSpot);

    // The standard cursors, the same objects every time.
    static const Cursor& arrowCursor();
    static const Cursor& IBeamCursor();
    static const Cursor& crosshairCursor();
    static const Cursor& waitCursor();

    // The hot spot; (0, 0) for a standard shape, whose hot spot the desktop
    // decides.
    Point hotSpot() const { return hotSpot_; }
    // The image; a null pixmap for a standard shape.
    QPixmap image() const { return cursor_.pixmap(); }
    const QCursor& qcursor() const { return cursor_; }

    // The cursor the view shows while the mouse is over it.
    void setOnView(QWidget* view) const;
    static void unsetOnView(QWidget* view);

    // Shows this cursor above every view until the matching pop.
    void push() const;
    // Takes away the cursor pushed last; nothing when none of ours is
    // pushed.
    static void pop();
    // How many of our cursors are pushed.
    static int pushedCount();

private:
    QCursor cursor_;
    Point hotSpot_;
};

} // namespace moldra
