/*
 * Checks cursors made from images, the standard cursors, and the two ways to show one: pushed for
 * the whole application or set on a single view. Pushed cursors appear as Qt's override cursor,
 * which the whole process shares, so the last test must find none and leave none behind.
 */
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

namespace moldra {
namespace {

// Hot spots from 0 to 15 lie on this image; 15 is the last pixel, not 16.
QPixmap image16()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return QPixmap::fromImage(image);
}

TEST(Cursor, AnImageCursorPointsWithItsHotSpot)
{
    const Cursor pencil(image16(), Point(0, 15));
    EXPECT_EQ(pencil.hotSpot(), Point(0, 15));
    EXPECT_EQ(pencil.qcursor().hotSpot(), QPoint(0, 15));
    EXPECT_EQ(pencil.qcursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(pencil.image().size(), QSize(16, 16));
    // A hot spot off the image is brought onto it.
    EXPECT_EQ(Cursor(image16(), Point(20, -3)).hotSpot(), Point(15, 0));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cross.png"));
    ASSERT_TRUE(image16().save(file));
    EXPECT_EQ(Cursor::fromImageFile(file, Point(7, 7)).qcursor().hotSpot(), QPoint(7, 7));
    // A missing or damaged image gives the arrow.
    EXPECT_EQ(Cursor::fromImageFile(dir.filePath(QStringLiteral("none.tiff")), Point(7, 7)).qcursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Cursor(QPixmap(), Point(1, 1)).qcursor().shape(), Qt::ArrowCursor);
}

TEST(Cursor, StandardCursorsAreTheDesktopsShapes)
{
    EXPECT_EQ(Cursor::arrowCursor().qcursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Cursor::IBeamCursor().qcursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(Cursor::crosshairCursor().qcursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(Cursor::waitCursor().qcursor().shape(), Qt::WaitCursor);
    // Compares addresses: both calls must return the same shared object, not equal copies.
    EXPECT_EQ(&Cursor::waitCursor(), &Cursor::waitCursor());
}

TEST(Cursor, PushPopAndOnAView)
{
    // With an override already in place, the last pop would uncover it and the null check after it
    // would fail for a foreign reason.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Cursor::waitCursor().push();
    Cursor::crosshairCursor().push();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    Cursor::pop();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Cursor::pop();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // An override someone else set is not ours to pop.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Both pushes are already popped, so this call must leave Qt's override alone; the test
    // removes it itself with restoreOverrideCursor.
    Cursor::pop();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(Cursor::pushedCount(), 0);

    QWidget window;
    auto* view = new QWidget(&window);
    Cursor::IBeamCursor().setOnView(view);
    EXPECT_EQ(view->cursor().shape(), Qt::IBeamCursor);
    Cursor::unsetOnView(view);
    // Looks at the attribute rather than the shape, because a widget without a cursor of its own
    // reports its parent's.
    EXPECT_FALSE(view->testAttribute(Qt::WA_SetCursor));
}

} // namespace
} // namespace moldra
