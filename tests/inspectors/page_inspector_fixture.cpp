/*
 * Opens a document with a real page, binds an inspector controller to it and drives controls with
 * mouse events. show() gives an inspector the controller and loads it from the page's selection.
 * select() changes the selection on the page but does not load the inspector, so a test selects
 * before show() or calls reload() afterwards. The name of the last edit is then read back from the
 * document's changes.
 */
#include "page_inspector_fixture.h"

#include "support/color_pick.h"
#include "support/mouse_events.h"

#include "canvas/change.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/graphic.h"
#include "platform/color_panel.h"
#include "platform/color_well.h"
#include "platform/matrix.h"

#include <QTest>

namespace moldra::test {

void PageInspectorTest::SetUp()
{
    TyphraDocumentTest::SetUp();
    document = newDocument();
    ASSERT_TRUE(document);
    page = document->currentPage();
    ASSERT_TRUE(page);
    app->setKeyWindow(document->window());
    app->setMainWindow(document->window());
    controller.setGraphicView(page);
}

void PageInspectorTest::TearDown()
{
    if (ColorPanel::exists())
        ColorPanel::shared().orderOut();
    // The controller outlives the document, so it lets go of the page before the document is
    // released.
    controller.setGraphicView(nullptr);
    page = nullptr;
    document.reset();
    TyphraDocumentTest::TearDown();
}

void PageInspectorTest::show(InspectorGV& inspector)
{
    inspector.setController(&controller);
    QWidget* view = inspector.view();
    ASSERT_TRUE(view);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    reload(inspector);
}

void PageInspectorTest::reload(InspectorGV& inspector)
{
    inspector.loadInspectorIn(page->selectedGraphics(), page);
}

GraphicPtr PageInspectorTest::put(const char* className, const Rect& bounds)
{
    auto graphic = std::dynamic_pointer_cast<Graphic>(ClassRegistry::create(className));
    EXPECT_TRUE(graphic) << className;
    // EXPECT_TRUE records the failure but goes on, and ASSERT_TRUE cannot be used in a function
    // that returns a value, so null is handled here.
    if (!graphic)
        return nullptr;
    graphic->init();
    graphic->setBounds(bounds);
    graphic->deselect();
    page->insertGraphic(graphic);
    return graphic;
}

void PageInspectorTest::select(const GraphicList& graphics)
{
    // Clears the whole page first, so graphics selected earlier do not keep their mark beside the
    // new selection.
    for (const GraphicPtr& g : page->glist())
        g->deselect();
    for (const GraphicPtr& g : graphics)
        g->select();
    page->selectedGraphics() = graphics;
    page->selection().resetGroupInSlist();
    page->cache(page->bounds());
}

void PageInspectorTest::click(QWidget* control)
{
    ASSERT_TRUE(control);
    const QPointF centre = QRectF(control->rect()).center();
    press(control, centre);
    release(control, centre);
}

void PageInspectorTest::clickCell(Matrix* matrix, int row, int column)
{
    ASSERT_TRUE(matrix);
    const QPointF centre = QRectF(matrix->cellFrameAtRowColumn(row, column)).center();
    press(matrix, centre);
    release(matrix, centre);
}

void PageInspectorTest::pick(ColorWell* well, const QString& html)
{
    ASSERT_TRUE(well);
    // A well that is already active is not clicked again; the colour is picked only once the well
    // is known to be active.
    if (!well->isActive())
        QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(20, 14));
    ASSERT_TRUE(well->isActive());
    pickInPanel(html);
}

QString PageInspectorTest::lastStep() const
{
    const Change* last = document->lastChange();
    return last ? last->changeName() : QString();
}

} // namespace moldra::test
