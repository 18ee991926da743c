/*
 * Builds the page, window and document that undo tests work on, and carries edits through a
 * change. Edits run between startChange and endChange, while undo and redo travel as actions
 * through the application. Tests choose a selection first, record an edit, then compare the page
 * cache with a fresh render. The windowed variant adds a real widget and key events on top of the
 * same set-up.
 */
#include "change_fixture.h"

#include "graphics/rectangle.h"

#include "platform/menu_item.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace moldra::test {

void ChangeTest::SetUp()
{
    defaults.setUp();

    // A change looks for its undo list through the key and main windows, so without these three
    // calls edits would go on unrecorded.
    window.setDelegate(&doc);
    app.setKeyWindow(&window);
    app.setMainWindow(&window);

    view = std::make_shared<GraphicViewKestrin>();
    view->initWithFrame(Rect(0, 0, 120, 90));
}

void ChangeTest::TearDown()
{
    // The changes go before the page they refer to.
    doc.reset();
    view.reset();
    defaults.tearDown();
}

GraphicPtr plainRectangle(const Rect& bounds)
{
    auto g = std::make_shared<Rectangle>();
    g->init();
    g->setBounds(bounds);
    // A graphic starts selected; the tests choose their selections.
    g->deselect();
    return g;
}

GraphicPtr ChangeTest::add(const Rect& bounds)
{
    GraphicPtr g = rectangle(bounds);
    view->insertGraphic(g);
    return g;
}

void selectOnly(GraphicView& view, const GraphicList& graphics)
{
    // Clearing the whole page first keeps an earlier selection from adding to the new one.
    for (const GraphicPtr& g : view.glist())
        g->deselect();
    for (const GraphicPtr& g : graphics)
        g->select();
    view.getSelection();
    // Tests change graphics directly before they choose the selection: the
    // page is rendered again to show those changes.
    view.cache(view.bounds());
}

void PageInWindowTest::SetUp()
{
    // The base must run first, as it creates the view that is then given a larger frame and placed
    // in the window.
    ChangeTest::SetUp();
    view->initWithFrame(Rect(0, 0, 300, 200));
    window.createWidget(Rect(100, 100, 320, 220), TitledWindowMask);
    window.setContentView(view.get());
    window.makeFirstResponder(view.get());
    window.orderFront();
    QApplication::processEvents();
}

void PageInWindowTest::TearDown()
{
    window.makeFirstResponder(nullptr);
    // The window must not delete the canvas the test owns.
    window.takeContentView();
    view->setParent(nullptr);
    ChangeTest::TearDown();
}

void PageInWindowTest::keys(int key, int count, Qt::KeyboardModifiers modifiers)
{
    for (int i = 0; i < count; ++i) {
        // Posted events belong to Qt, which deletes them after delivery, so they must be allocated
        // with new and not deleted here.
        QCoreApplication::postEvent(view.get(), new QKeyEvent(QEvent::KeyPress, key, modifiers));
        QCoreApplication::postEvent(view.get(), new QKeyEvent(QEvent::KeyRelease, key, modifiers));
    }
    QApplication::processEvents();
    QApplication::processEvents();
}

void ChangeTest::select(const GraphicList& graphics)
{
    selectOnly(*view, graphics);
}

// The edit runs whatever startChange answers; the result comes from endChange alone.
bool ChangeTest::record(const std::shared_ptr<Change>& change, const std::function<void()>& edit)
{
    change->startChange();
    edit();
    return change->endChange();
}

QString ChangeTest::menuTitle(const char* action, bool* enabled)
{
    // The placeholder title shows up in the result if nothing renames the item.
    MenuItem item(QStringLiteral("?"), action);
    const bool on = app.updateMenuItem(item);
    if (enabled)
        *enabled = on;
    return item.title();
}

void ChangeTest::expectCacheMatchesFullRender(const char* when)
{
    // Both pictures get the same 32-bit layout, which the QRgb casts below rely on. Alpha is left
    // out of the comparison.
    const QImage cache = view->cacheImage().convertToFormat(QImage::Format_RGB32);
    const QImage full = view->renderPageArea(view->bounds(), false).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(cache.isNull()) << when;
    ASSERT_EQ(cache.size(), full.size()) << when;
    int worst = 0;
    for (int y = 0; y < cache.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(cache.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(full.constScanLine(y));
        for (int x = 0; x < cache.width(); ++x) {
            worst = std::max({ worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                std::abs(qBlue(a[x]) - qBlue(b[x])) });
        }
    }
    // Allows for rounding: 128 against 129 passes, 128 against 130 fails.
    EXPECT_LE(worst, 1) << when;
}

std::vector<int> indicesOf(const GraphicView& view, const GraphicList& graphics)
{
    std::vector<int> out;
    const GraphicList& list = view.glist();
    for (const GraphicPtr& g : graphics) {
        // A graphic that is not on the page gives -1, so the result keeps one entry per graphic
        // asked for.
        const auto it = std::find(list.begin(), list.end(), g);
        out.push_back(it == list.end() ? -1 : int(it - list.begin()));
    }
    return out;
}

} // namespace moldra::test
