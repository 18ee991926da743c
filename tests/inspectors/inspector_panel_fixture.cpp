/*
 * Runs the inspector panel the way a user would, with real events sent to a live document window.
 * SetUp builds the controller, the document and its exposed window, and the other helpers rely on
 * these, so none of them works before it. Tests place graphics with put, select them with clicks
 * on the page, and then work the panel's controls by name or cell tag. The results are read back
 * from the document's change list, which undo and redo also act on directly.
 */
#include "inspectors/inspector_panel_fixture.h"

#include "canvas/change.h"
#include "canvas/graphic_view_selection.h"
#include "effects/meta_graphic.h"
#include "inspectors/inspector.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/panel.h"
#include "platform/window.h"

#include "support/typing.h"

#include <QApplication>
#include <QTest>

namespace moldra::test {

void InspectorPanelTest::SetUp()
{
    AppTyphraTest::SetUp();
    float done = 0;
    controller = TyphraController::create(nullptr, &done);
    // The application must know this controller as its inspector, or the tests would watch a panel
    // that the application doesn't use.
    ASSERT_EQ(app->inspector(), controller.get());
    document = newDocument();
    ASSERT_TRUE(document && page());
    document->window()->makeKeyAndOrderFront();
    // Clicks are sent to positions in the window, so it has to be on screen before the first one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    controller->orderFront(nullptr);
    // With the pointer tool, clicks on the page select graphics instead of drawing new ones.
    clickTool(*document, QStringLiteral("pointer"));
}

void InspectorPanelTest::TearDown()
{
    // Released in the reverse order of creation: the document goes while the controller still
    // exists, and both go before the application fixture is torn down.
    document.reset();
    controller.reset();
    AppTyphraTest::TearDown();
}

// An unknown class name, or a class that is not a Graphic, records a failure and returns null.
GraphicPtr InspectorPanelTest::put(const char* className, const Rect& bounds)
{
    auto graphic = std::dynamic_pointer_cast<Graphic>(ClassRegistry::create(className));
    EXPECT_TRUE(graphic) << className;
    if (!graphic)
        return nullptr;
    graphic->init();
    if (auto* effect = dynamic_cast<MetaGraphic*>(graphic.get())) {
        // An effect graphic is placed by its drawing rectangle.
        effect->setDrawRect(bounds);
        effect->getReadyToDisplay();
    } else {
        graphic->setBounds(bounds);
    }
    page()->insertGraphic(graphic);
    // Nothing is left selected, so each test makes its own selection with a click.
    page()->deselectAll(nullptr);
    return graphic;
}

void InspectorPanelTest::clickPage(Point at, Qt::KeyboardModifiers keys)
{
    GraphicViewKestrin* view = page();
    const QPointF widgetPoint = view->widgetPointFromPage(at);
    // Timestamps are in milliseconds. Moving ten seconds on keeps two calls in a row from being
    // taken as a double click, while the release follows its press by only 50.
    time += 10'000;
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        const bool press = type == QEvent::MouseButtonPress;
        // No delete is needed, as postEvent takes ownership. On release the button is still named
        // as the cause, but the set of buttons held is empty.
        auto* event = new QMouseEvent(type, widgetPoint, view->mapToGlobal(widgetPoint), Qt::LeftButton,
            press ? Qt::LeftButton : Qt::NoButton, keys);
        event->setTimestamp(time + (press ? 0 : 50));
        QCoreApplication::postEvent(view, event);
    }
    QApplication::processEvents();
    // A second pass handles events that are still queued after the first.
    QApplication::processEvents();
}

void InspectorPanelTest::select(const GraphicPtr& graphic)
{
    const Rect b = graphic->bounds();
    // For bounds (100, 100, 144, 72) this hits (172, 136), and the second try hits (100, 136) on
    // the left edge.
    clickPage(Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2));
    // A graphic without a fill is hit on its outline.
    if (page()->selection().selectedGraphic() != graphic.get())
        clickPage(Point(b.origin.x, b.origin.y + b.size.height / 2));
    ASSERT_EQ(page()->selection().selectedGraphic(), graphic.get());
}

QString InspectorPanelTest::panelTitle() const
{
    return controller->panel() ? controller->panel()->title() : QString();
}

void InspectorPanelTest::clickCell(Matrix* matrix, int tag, Qt::KeyboardModifiers keys)
{
    ASSERT_TRUE(matrix);
    // Searches row 0 only, and by tag, so a test doesn't depend on the order of the cells. The
    // click lands in the middle of the cell.
    for (int column = 0; column < matrix->numberOfColumns(); ++column)
        if (matrix->cellAtRowColumn(0, column)->tag() == tag) {
            QTest::mouseClick(matrix, Qt::LeftButton, keys, matrix->cellFrameAtRowColumn(0, column).center());
            return;
        }
    FAIL() << "no cell tagged " << tag;
}

void InspectorPanelTest::clickButton(const char* name)
{
    auto* button = control<Button>(name);
    ASSERT_TRUE(button) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void InspectorPanelTest::toggle(const char* name)
{
    Button* effect = effectSwitch(name);
    ASSERT_TRUE(effect) << name;
    QTest::mouseClick(effect, Qt::LeftButton);
}

void InspectorPanelTest::type(const char* field, const QString& text)
{
    auto* edit = control<QLineEdit>(field);
    ASSERT_TRUE(edit) << field;
    // Return is what makes the field apply its text.
    typeAndReturn(edit, text);
}

int InspectorPanelTest::doneChanges() const
{
    return document->numberOfDoneChanges();
}

QString InspectorPanelTest::lastChangeName() const
{
    Change* last = document->lastChange();
    // With no change done there is no last change, and the name is empty.
    return last ? last->changeName() : QString();
}

void InspectorPanelTest::undo()
{
    document->undoChange(nullptr);
}

void InspectorPanelTest::redo()
{
    document->redoChange(nullptr);
}

} // namespace moldra::test
