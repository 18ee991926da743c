// The inspectors' colour wells as sources and targets of dragged colours:
// a colour dropped on a well becomes its colour and reaches the selection
// as the well's one undo step; a drag from a well carries its colour onto
// a page, where it colours the graphic under the pointer.
#include "inspectors/inspector_panel_fixture.h"

#include "canvas/dragging_info.h"
#include "effects/meta_graphic.h"
#include "platform/color_well.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace moldra::test {
namespace {

class ColorWellsTest : public InspectorPanelTest {
protected:
    GraphicPtr drawShape()
    {
        clickTool(*document, QStringLiteral("MRectangle"));
        drag(*document, Point(100, 400), Point(220, 480));
        clickTool(*document, QStringLiteral("pointer"));
        GraphicPtr shape = page()->graphics().front();
        select(shape);
        return shape;
    }

    // A drag that enters the widget, moves to the point and drops there;
    // answers whether the drop was taken.
    static bool dragAndDrop(QWidget* target, const QMimeData& data, QPointF enterAt, QPointF dropAt)
    {
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(enterAt.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(dropAt.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(dropAt, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
};

TEST_F(ColorWellsTest, AColourDroppedOnAWellReachesTheSelectionAsItsStep)
{
    const GraphicPtr shape = drawShape();
    controller->loadInspector(controller->outline());
    auto* well = control<ColorWell>("StartColorWell");
    ASSERT_TRUE(well);
    const Color before = shape->outColor();
    QMimeData data;
    DraggingInfo::setColor(data, Color::deviceCMYK(0.1f, 0.7f, 0.2f, 0.05f, 1));
    const QPointF middle = QRectF(well->rect()).center();
    ASSERT_TRUE(dragAndDrop(well, data, middle, middle));
    EXPECT_EQ(well->color(), Color::deviceCMYK(0.1f, 0.7f, 0.2f, 0.05f, 1)) << "kept exactly, CMYK as CMYK";
    EXPECT_EQ(shape->outColor(), well->color());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Outline Color"));
    undo();
    EXPECT_EQ(shape->outColor(), before);

    // Text that is no colour is refused.
    QMimeData text;
    text.setText(QStringLiteral("red"));
    EXPECT_FALSE(dragAndDrop(well, text, middle, middle));
}

TEST_F(ColorWellsTest, AColourDraggedFromAWellColoursTheGraphicWhereItIsDropped)
{
    const GraphicPtr shape = drawShape();
    controller->loadInspector(controller->outline());
    auto* well = control<ColorWell>("EndColorWell");
    ASSERT_TRUE(well);
    well->setColor(Color::orange());
    const std::unique_ptr<QMimeData> data(well->dragData());
    ASSERT_TRUE(data);
    page()->deselectAll(nullptr);
    // Entering over empty page, dropped inside the shape: its fill colour.
    GraphicViewKestrin* view = page();
    const int steps = doneChanges();
    ASSERT_TRUE(dragAndDrop(view, *data, view->widgetPointFromPage(Point(400, 200)),
        view->widgetPointFromPage(Point(160, 440))));
    EXPECT_EQ(shape->color(), Color::orange());
    EXPECT_EQ(doneChanges(), steps + 1);
}

} // namespace
} // namespace moldra::test
