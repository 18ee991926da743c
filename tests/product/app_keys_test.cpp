// Key equivalents with the program's own menus and pages: Command-Z typed
// just as a drag of a graphic ends undoes the drag; typed in an inspector
// field it undoes the document's change.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "inspectors/typhra_controller.h"
#include "platform/text_field.h"
#include "platform/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class AppKeysTest : public AppTyphraTest {
protected:
    // A new document in front with a rectangle drawn by the tool bar, the
    // pointer tool chosen again.
    DocumentTyphra* documentWithADrawnRectangle()
    {
        typhra->newDocument(nullptr);
        DocumentTyphra* document = openDocuments().front();
        document->window()->makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
        clickTool(*document, QStringLiteral("MRectangle"));
        drag(*document, Point(100, 100), Point(200, 160));
        clickTool(*document, QStringLiteral("pointer"));
        return document;
    }
};

TEST_F(AppKeysTest, CommandZTypedAsADragEndsUndoesTheDrag)
{
    DocumentTyphra* document = documentWithADrawnRectangle();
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

// Command-Z and Command-Shift-Z typed in an inspector field undo and redo
// the document's change, as the Edit menu does; the field shows what the
// document holds. Meanwhile the File menu serves the document.
TEST_F(AppKeysTest, CommandZInAnInspectorFieldUndoesTheDocumentsChange)
{
    // A page with a drawing on it (Save As... asks for one).
    DocumentTyphra* document = documentWithADrawnRectangle();
    choose("Tools", "Inspector...");
    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller && controller->viewButton());
    QTest::mouseClick(controller->viewButton(), Qt::LeftButton);
    QApplication::processEvents();
    auto* field = typhra->inspectorPanel()->widget()->findChild<TextField*>(QStringLiteral("pageTitleField"));
    ASSERT_TRUE(field && field->isVisible());
    typhra->inspectorPanel()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(typhra->inspectorPanel()->widget()));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Cover"));
    QTest::keyClick(field, Qt::Key_Return);
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->pageTitle(), QStringLiteral("Cover"));
    ASSERT_TRUE(field->hasFocus());

    // The panel in front answers none of the File menu's document items:
    // the document behind it does.
    for (const char* item : { "Close", "Save", "Save As...", "Import..." })
        EXPECT_TRUE(enabled("File", item)) << item;

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(page->pageTitle(), QString()) << "the document's Undo ran";
    EXPECT_EQ(field->text(), page->pageTitle());
    EXPECT_TRUE(document->canRedo());

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(page->pageTitle(), QStringLiteral("Cover")) << "the document's Redo ran";
    EXPECT_EQ(field->text(), page->pageTitle());
}

} // namespace
} // namespace moldra::test
