/*
 * Puts a page in a shown document window, drives it with synthetic mouse events and compares what
 * it cached and painted with a fresh render. SetUp makes the document and borrows its view;
 * chooseTool sets the palette cell the application reads; gestureSteps turns points into timed
 * steps, and post queues them all before the event loop runs. PageDocument counts the undo list's
 * steps on their way to its base class, so a test can tell how many a gesture made.
 */
#include "document_page_fixture.h"

#include "canvas_fixture.h"
#include "change_fixture.h"

#include "canvas/dragging_info.h"

#include "platform/menu_item.h"
#include "platform/window.h"

#include "support/ps_interpreter.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

namespace moldra::test {

MOLDRA_DEFINE_CLASS(PageDocument, SavingDocument, 0)
MOLDRA_DEFINE_CLASS(ToolCells, Object, 0)

const ClassInfo* PageDocument::viewClass() const
{
    // The framework's own page, not the fixture's mark view.
    return pageClass ? pageClass : DocumentKestrin::viewClass();
}

void PageDocument::changeWasDone()
{
    ++done;
    SavingDocument::changeWasDone();
}

void PageDocument::changeWasUndone()
{
    ++undone;
    SavingDocument::changeWasUndone();
}

void PageDocument::changeWasRedone()
{
    ++redone;
    SavingDocument::changeWasRedone();
}

void ToolCells::selectCellAtRowColumn(int row, int column)
{
    if (row == 0 && column == 0)
        image = QStringLiteral("pointer");
}

void DocumentPageTest::SetUp()
{
    DocumentTest::SetUp();
    // Set before the document is made, so the page has the pool from its start; TearDown clears it
    // last, once doc has let go of the page.
    GraphicView::setServerPool(&testServerPool());
    doc = DocumentKestrin::new_<PageDocument>();
    view = dynamic_cast<GraphicViewKestrin*>(doc->view());
    ASSERT_NE(view, nullptr);
    doc->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(doc->window()->widget()));
    // The page's lower left corner in sight: the tests draw there.
    view->scrollPointToVisible(Point(0, 0));
    QApplication::processEvents();
    ASSERT_TRUE(pointInRect(Point(1, 1), view->visibleRect()));
}

void DocumentPageTest::TearDown()
{
    view = nullptr;
    DocumentTest::TearDown();
    doc.reset();
    GraphicView::setServerPool(nullptr);
}

void DocumentPageTest::showRulers()
{
    // hideRuler is what brings hidden rulers up here, as the assertion below checks, so it is
    // called only when neither shows.
    if (!view->eitherRulerIsVisible())
        doc->hideRuler(doc.get());
    ASSERT_TRUE(view->eitherRulerIsVisible());
    // The rulers take room: the foot of the page is brought back in sight.
    QApplication::processEvents();
    view->scrollPointToVisible(Point(0, 0));
    QApplication::processEvents();
    ASSERT_TRUE(pointInRect(Point(1, 1), view->visibleRect()));
}

void DocumentPageTest::chooseTool(const QString& image)
{
    // Set first, because the application reads the name back through selectedCellImageName.
    tools.image = image;
    app->setCurrentGraphic(&tools);
}

void DocumentPageTest::post(const std::vector<Step>& steps)
{
    // 100 seconds on, so that the first press of this post cannot pair with the last click of the
    // one before as a double click.
    time += 100'000;
    for (const Step& s : steps) {
        const bool press = s.type == QEvent::MouseButtonPress;
        const bool release = s.type == QEvent::MouseButtonRelease;
        const QPointF at = view->widgetPointFromPage(s.at);
        // On the heap because postEvent takes ownership. Of the two button arguments, a move names
        // no button but has the left one held, and a release names the left one with none held.
        auto* e = new QMouseEvent(s.type, at, view->mapToGlobal(at), press || release ? Qt::LeftButton : Qt::NoButton,
            release ? Qt::NoButton : Qt::LeftButton, s.keys);
        e->setTimestamp(time + quint64(s.ms));
        QCoreApplication::postEvent(view, e);
    }
    QApplication::processEvents();
    QApplication::processEvents();
}

std::vector<DocumentPageTest::Step> DocumentPageTest::gestureSteps(const std::vector<Point>& points,
    std::vector<Qt::KeyboardModifiers> keys, double seconds)
{
    // The last entry serves the steps beyond it, so one entry serves all; keys and points must not
    // be empty.
    auto keysAt = [&](size_t i) { return keys[std::min(i, keys.size() - 1)]; };
    std::vector<Step> steps { { QEvent::MouseButtonPress, points.front(), keysAt(0), 0 } };
    const size_t n = points.size();
    // Three points over 0.5 seconds move at 166 and 333 ms and release at 500; a single point
    // gives no move, just a press and a release.
    for (size_t i = 1; i < n; ++i)
        steps.push_back({ QEvent::MouseMove, points[i], keysAt(i), int(seconds * 1000 * double(i) / double(n)) });
    steps.push_back({ QEvent::MouseButtonRelease, points.back(), keysAt(n - 1), int(seconds * 1000) });
    return steps;
}

void DocumentPageTest::gesture(const std::vector<Point>& points, std::vector<Qt::KeyboardModifiers> keys,
    double seconds)
{
    post(gestureSteps(points, std::move(keys), seconds));
}

GraphicPtr DocumentPageTest::add(const Rect& bounds)
{
    GraphicPtr g = plainRectangle(bounds);
    view->insertGraphic(g);
    return g;
}

void DocumentPageTest::select(const GraphicList& graphics)
{
    selectOnly(*view, graphics);
}

bool DocumentPageTest::dropColor(const Color& color, Point p)
{
    QMimeData data;
    DraggingInfo::setColor(data, color);
    const QPointF at = view->widgetPointFromPage(p);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    // A page that refuses the enter is not sent the drop, as in a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    return drop.isAccepted();
}

QString DocumentPageTest::menuTitle(const char* action)
{
    // The placeholder comes back if nothing retitles the item, so a missing title shows up in the
    // comparison.
    MenuItem item(QStringLiteral("?"), action);
    app->updateMenuItem(item);
    return item.title();
}

void DocumentPageTest::expectScreenIsFullRender(const char* when)
{
    // Zoomed in far, the cache holds the part of the page the window shows
    // and a margin; beyond it, nothing is shown to compare.
    const QRect held = view->cacheWindow();
    const QImage full = view->renderPageArea(view->bounds(), false).convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(largestDifference(view->cacheImage().convertToFormat(QImage::Format_RGB32), full.copy(held)), 1)
        << when << ": the page cache";
    // The cache is compared bare, the screen with the knobs drawn over the render.
    EXPECT_LE(largestDifferenceIn(view->screenImage(), view->withKnobsOver(full), held), 1)
        << when << ": the screen";
}

void DocumentPageTest::undoAndRedo(const std::function<void(bool undone)>& check, const char* what)
{
    SCOPED_TRACE(what);
    undo();
    // check runs before the pixels are compared. The last step must be undoable on entry and is
    // done again on return.
    check(true);
    expectScreenIsFullRender("after the undo");
    redo();
    check(false);
    expectScreenIsFullRender("after the redo");
}

} // namespace moldra::test
