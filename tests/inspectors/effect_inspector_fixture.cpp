/*
 * Sets up a document window with a page view and puts an inspector in a second window, then drives
 * both with mouse and key events. SetUp makes the view and the controller that showInspector
 * needs, so an inspector is shown after it. Clicks on the page change the selection, which the
 * controller hands on to the inspector through its raw pointer `shown`. Changes are counted by the
 * document, and the undo checks compare that count before and after a control is used. TearDown
 * takes things apart in an order that keeps those raw pointers valid.
 */
#include "effect_inspector_fixture.h"

#include "support/color_pick.h"
#include "support/mouse_events.h"
#include "support/ps_interpreter.h"
#include "support/typing.h"

#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/menu_item.h"
#include "platform/number_field.h"
#include "platform/window.h"
#include "product/defaults_mx.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace moldra::test {

MOLDRA_DEFINE_CLASS(EffectPageDocument, SavingDocument, 0)
MOLDRA_DEFINE_CLASS(ShowingController, InspectorController, 0)

const ClassInfo* EffectPageDocument::viewClass() const
{
    // Names the DocumentKestrin version directly, passing over whatever SavingDocument would
    // answer. SetUp relies on the result, as it casts the document's view to GraphicViewKestrin.
    return DocumentKestrin::viewClass();
}

void EffectPageDocument::changeWasDone()
{
    // Never set back to zero, so callers take the count before a step and compare the difference.
    ++done;
    SavingDocument::changeWasDone();
}

void ShowingController::loadInspectorsIn(const std::vector<std::shared_ptr<Graphic>>& selection, GraphicView* view)
{
    // Stored even when no inspector is shown, because loadGraphic has no view argument and reads
    // this one back.
    setGraphicView(view);
    if (shown)
        shown->loadInspectorIn(selection, view);
}

void ShowingController::loadGraphic(Graphic* graphic)
{
    if (shown)
        shown->loadGraphicIn(graphic, graphicView());
}

void EffectInspectorTest::SetUp()
{
    DocumentTest::SetUp();
    // New effect graphics take their colours from the product's table.
    DefaultsMX::registerDefaults();
    // Set before the document is made and cleared in TearDown after the fixture lets go of it, so
    // the pool is in place for as long as the fixture holds the document.
    GraphicView::setServerPool(&testServerPool());
    controller = std::make_shared<ShowingController>();
    app->setInspector(controller);
    doc = DocumentKestrin::new_<EffectPageDocument>();
    view = dynamic_cast<GraphicViewKestrin*>(doc->view());
    ASSERT_NE(view, nullptr);
    controller->setGraphicView(view);
    doc->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(doc->window()->widget()));
    view->scrollPointToVisible(Point(0, 0));
    QApplication::processEvents();
}

void EffectInspectorTest::TearDown()
{
    // The inspector's content was made a child of this window and is deleted with it. In a test
    // that never called showInspector the pointer is null, which delete accepts.
    delete panel.data();
    // `shown` does not own the inspector, so it is cleared before the reset below; a reload
    // arriving later in the teardown then finds null instead of a deleted object.
    controller->shown = nullptr;
    app->setInspector(nullptr);
    inspector.reset();
    view = nullptr;
    DocumentTest::TearDown();
    doc.reset();
    GraphicView::setServerPool(nullptr);
}

void EffectInspectorTest::showInspector(std::shared_ptr<InspectorGV> made)
{
    inspector = std::move(made);
    inspector->setController(controller.get());
    controller->shown = inspector.get();
    QWidget* content = inspector->view();
    ASSERT_NE(content, nullptr);
    // The inspector's controls in a window of their own, as in the panel.
    panel = new QWidget;
    content->setParent(panel);
    content->show();
    // Each side is at least 300: a size hint of 260 by 420 gives 300 by 420.
    panel->resize(content->sizeHint().expandedTo(QSize(300, 300)));
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Hands over what is already selected, so a test may select before or after showing the
    // inspector.
    inspector->loadInspectorIn(view->selectedGraphics(), view);
}

std::shared_ptr<MetaGraphic> EffectInspectorTest::put(const Rect& outline)
{
    auto g = std::make_shared<MRectangle>();
    g->init();
    g->setDrawRect(outline);
    g->setBounds(outline);
    g->getReadyToDisplay();
    g->deselect();
    view->insertGraphic(g);
    view->cache(view->bounds());
    return g;
}

void EffectInspectorTest::clickPage(Point at, Qt::KeyboardModifiers keys)
{
    // Clicks are 100,000 apart in time and a press and its release 50, so two clicks at one spot
    // are not close enough to pass for a double click. The first press is stamped 1,000,100,000.
    time += 100'000;
    const QPointF where = view->widgetPointFromPage(at);
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        const bool press = type == QEvent::MouseButtonPress;
        // Allocated with new because postEvent takes ownership and Qt deletes the event once it is
        // delivered.
        auto* e = new QMouseEvent(type, where, view->mapToGlobal(where), Qt::LeftButton,
            press ? Qt::LeftButton : Qt::NoButton, keys);
        e->setTimestamp(time + (press ? 0 : 50));
        QCoreApplication::postEvent(view, e);
    }
    QApplication::processEvents();
    QApplication::processEvents();
}

void EffectInspectorTest::select(const std::vector<std::shared_ptr<MetaGraphic>>& graphics)
{
    view->deselectAll(view);
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        const Rect r = graphics[i]->drawRect();
        clickPage(Point(r.midX(), r.midY()), i == 0 ? Qt::NoModifier : Qt::ShiftModifier);
    }
    // A click that misses its graphic leaves the selection short, and the test stops here.
    ASSERT_EQ(view->selectedGraphics().size(), graphics.size());
}

void EffectInspectorTest::click(QWidget* control, Qt::KeyboardModifiers keys)
{
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, keys, control->rect().center());
}

void EffectInspectorTest::clickCell(Matrix* matrix, int tag)
{
    ASSERT_NE(matrix, nullptr);
    // Looks through row 0 alone and goes by tag, not by position, so the matrix's columns may
    // stand in any order.
    for (int column = 0; column < matrix->numberOfColumns(); ++column)
        if (matrix->cellAtRowColumn(0, column)->tag() == tag) {
            QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(0, column).center());
            return;
        }
    FAIL() << "no cell tagged " << tag;
}

void EffectInspectorTest::type(NumberField* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    typeAndReturn(field, text);
}

void EffectInspectorTest::pickColor(ColorWell* well, const QString& html)
{
    ASSERT_NE(well, nullptr);
    QTest::mouseClick(well, Qt::LeftButton);
    ASSERT_TRUE(well->isActive());
    pickInPanel(html);
    well->deactivate();
}

void EffectInspectorTest::drag(QWidget* control, const std::vector<QPointF>& points, Qt::KeyboardModifiers keys)
{
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(points.empty());
    // Qt counts y downwards from the top, so the point is flipped: in a control 20 high, (5, 4)
    // becomes (5, 16).
    auto widgetPoint = [control](QPointF p) { return QPointF(p.x(), control->height() - p.y()); };
    press(control, widgetPoint(points.front()), keys);
    for (std::size_t i = 1; i < points.size(); ++i)
        dragTo(control, widgetPoint(points[i]), keys);
    release(control, widgetPoint(points.back()), keys);
}

void EffectInspectorTest::expectPageIsFullRender(const char* when)
{
    // Both images get the same 32-bit format, so their lines can be read as QRgb below.
    const QImage cache = view->cacheImage().convertToFormat(QImage::Format_RGB32);
    const QImage full = view->renderPageArea(view->bounds(), false).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(cache.size(), full.size()) << when;
    int worst = 0;
    for (int row = 0; row < cache.height(); ++row) {
        const auto* a = reinterpret_cast<const QRgb*>(cache.constScanLine(row));
        const auto* b = reinterpret_cast<const QRgb*>(full.constScanLine(row));
        // Keeps the largest difference of any channel in any pixel: (200, 100, 50) against (201,
        // 98, 50) gives 2, which fails the limit of 1.
        for (int column = 0; column < cache.width(); ++column)
            worst = std::max({ worst, std::abs(qRed(a[column]) - qRed(b[column])),
                std::abs(qGreen(a[column]) - qGreen(b[column])), std::abs(qBlue(a[column]) - qBlue(b[column])) });
    }
    EXPECT_LE(worst, 1) << when;
}

void EffectInspectorTest::expectEachIsOneUndoStep(const std::vector<ControlCase>& cases)
{
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = doneChanges();
        c.use();
        EXPECT_TRUE(c.changed());
        // Checked before undo, so whatever undo and redo add to the count plays no part.
        EXPECT_EQ(doneChanges(), steps + 1);
        EXPECT_EQ(lastChangeName(), QString::fromLatin1(c.name));
        undo();
        EXPECT_FALSE(c.changed());
        EXPECT_FALSE(c.shown()) << "the controls reload after undo";
        redo();
        EXPECT_TRUE(c.changed());
        EXPECT_TRUE(c.shown()) << "and after redo";
    }
}

QString EffectInspectorTest::lastChangeName()
{
    // A throwaway item with the undo action is enough to have the application fill in the title.
    // "Undo Skew" becomes "Skew", as the prefix is five characters long; a title without it is
    // returned whole.
    MenuItem item(QStringLiteral("?"), "undoChange:");
    app->updateMenuItem(item);
    QString title = item.title();
    return title.startsWith(QStringLiteral("Undo ")) ? title.mid(5) : title;
}

void EffectInspectorTest::undo()
{
    app->sendAction("undoChange:", nullptr, nullptr);
}

void EffectInspectorTest::redo()
{
    app->sendAction("redoChange:", nullptr, nullptr);
}

} // namespace moldra::test
