// Key equivalents with the program's own menus and pages: Command-Z typed
// just as a drag of a graphic ends undoes the drag.
#include "product/app_fixture.h"

#include "platform/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class AppKeysTest : public AppTyphraTest {};

TEST_F(AppKeysTest, CommandZTypedAsADragEndsUndoesTheDrag)
{
    typhra->newDocument(nullptr);
    DocumentTyphra* document = openDocuments().front();
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(100, 100), Point(200, 160));
    clickTool(*document, QStringLiteral("pointer"));
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->graphics().size(), 1u);
    const Rect drawn = page->graphics().front()->bounds();

    // A fast drag of the rectangle: its press and moves are posted, and the
    // release and Command-Z come together while the drag's loop still
    // waits, as they do from the window system.
    const QPointF from = page->widgetPointFromPage(Point(150, 130));
    const QPointF to = page->widgetPointFromPage(Point(250, 230));
    time += 10'000;
    auto post = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons, quint64 ms) {
        auto* event = new QMouseEvent(type, at, page->mapToGlobal(at), button, buttons, Qt::NoModifier);
        event->setTimestamp(time + ms);
        QCoreApplication::postEvent(page, event);
    };
    post(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, 0);
    post(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, 100);
    post(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, 200);
    QTimer::singleShot(0, page, [page, to] {
        QTest::mouseRelease(page, Qt::LeftButton, {}, to.toPoint());
        QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->canRedo(); }, 3000))
        << "Command-Z was lost: the rectangle is at " << page->graphics().front()->bounds().minX() << ","
        << page->graphics().front()->bounds().minY();
    EXPECT_EQ(page->graphics().front()->bounds(), drawn);

    // What was undone was the drag.
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->graphics().front()->bounds(), offsetRect(drawn, 100, 100));
}

} // namespace
} // namespace moldra::test
