// Every kind of line the tool bar makes (the line and curve with effects,
// their plain twins with Command, the straight line with effects with
// Alternate, the plain straight line and curve), turned from the scale
// inspector and given arrows and a dash from the line inspector: the page
// shows each change, and undo takes it back.
#include "inspectors/inspector_panel_fixture.h"

#include "support/full_render.h"

#include "effects/meta_graphic.h"
#include "platform/matrix.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

struct Kind {
    const char* tool;
    Qt::KeyboardModifiers keys;
    const char* made;
};

const Kind kinds[] = {
    { "MLine", Qt::NoModifier, "MLine" },
    { "MLine", Qt::ControlModifier, "Line" },
    { "MLine", Qt::AltModifier, "MStraightLine" },
    { "StraightLine", Qt::NoModifier, "StraightLine" },
    { "MCurve", Qt::NoModifier, "MCurve" },
    { "MCurve", Qt::ControlModifier, "Curve2" },
    { "CurveUp", Qt::NoModifier, "CurveUp" },
};

class LineKindsTest : public InspectorPanelTest {
protected:
    // The line drawn with its tool and the keys held, selected.
    GraphicPtr drawLine(const Kind& kind)
    {
        page()->forgetGlist();
        page()->selectedGraphics().clear();
        document->reset();
        clickTool(*document, QString::fromLatin1(kind.tool));
        GraphicViewKestrin* view = page();
        time += 10'000;
        const Point points[] = { Point(150, 400), Point(250, 420), Point(350, 440) };
        for (int i = 0; i < 4; ++i) {
            const bool press = i == 0, release = i == 3;
            const QPointF at = view->widgetPointFromPage(points[std::min(i, 2)]);
            auto* event = new QMouseEvent(press ? QEvent::MouseButtonPress
                    : release                 ? QEvent::MouseButtonRelease
                                              : QEvent::MouseMove,
                at, view->mapToGlobal(at), press || release ? Qt::LeftButton : Qt::NoButton,
                release ? Qt::NoButton : Qt::LeftButton, kind.keys);
            event->setTimestamp(time + quint64(i) * 100);
            QCoreApplication::postEvent(view, event);
        }
        QApplication::processEvents();
        QApplication::processEvents();
        clickTool(*document, QStringLiteral("pointer"));
        EXPECT_EQ(view->graphics().size(), 1u);
        if (view->graphics().empty())
            return nullptr;
        GraphicPtr line = view->graphics().front();
        EXPECT_EQ(line->className(), kind.made);
        view->selectGraphicAndDraw(line, true);
        return line;
    }

    QImage rendered() { return page()->renderPageArea(page()->bounds(), false).convertToFormat(QImage::Format_RGB32); }

    // Pixels dark in one picture and light in the other.
    static int changedPixels(const QImage& a, const QImage& b)
    {
        int changed = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if ((qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128))
                    ++changed;
        return changed;
    }

    void clickCellAt(const char* matrix, int column)
    {
        auto* m = control<Matrix>(matrix);
        ASSERT_TRUE(m) << matrix;
        QTest::mouseClick(m, Qt::LeftButton, {}, m->cellFrameAtRowColumn(0, column).center());
    }
};

TEST_F(LineKindsTest, TurningFromTheScaleInspectorTurnsTheLineItself)
{
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(testing::Message() << kind.made);
        const GraphicPtr line = drawLine(kind);
        ASSERT_TRUE(line);
        const QImage before = rendered();
        controller->loadInspector(controller->scaleRotInspector());
        type("RotSliderField", QStringLiteral("60"));
        EXPECT_FLOAT_EQ(line->rotation(), 60);
        EXPECT_EQ(lastChangeName(), QStringLiteral("Rotation"));
        const QImage turned = rendered();
        EXPECT_GT(changedPixels(before, turned), 100) << "the drawing turns, not only the knobs";
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1);
        // The ends carry the turn: the knobs stand on them.
        EXPECT_GT(line->bounds().height(), 60);
        undo();
        EXPECT_FLOAT_EQ(line->rotation(), 0);
        EXPECT_LE(changedPixels(before, rendered()), 6) << "undo turns it back";
    }
}

TEST_F(LineKindsTest, ArrowsAndDashesFromTheLineInspectorShow)
{
    const float three = 3;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(testing::Message() << kind.made);
        const GraphicPtr line = drawLine(kind);
        ASSERT_TRUE(line);
        const bool effects = line->isKindOf("MetaGraphic");
        if (effects) {
            dynamic_cast<MetaGraphic*>(line.get())->changeOutWidth(&three);
            line->getReadyToDisplay();
        } else {
            line->setLineWidth(&three);
        }
        page()->cache(page()->bounds());
        controller->loadInspector(controller->lineInspector());
        const QImage plain = rendered();

        clickCellAt("LineArrowButton", 3);
        EXPECT_EQ(line->lineArrow(), 3);
        const QImage arrows = rendered();
        EXPECT_GT(changedPixels(plain, arrows), 20) << "two arrow heads";
        undo();

        // Lines with effects draw the dash patterns; a plain graphic has
        // none to draw.
        if (effects) {
            clickCellAt("DashMatrix", 2);
            EXPECT_EQ(line->dash(), 2);
            EXPECT_EQ(lastChangeName(), QStringLiteral("Dash"));
            EXPECT_GT(changedPixels(plain, rendered()), 30) << "gaps in a line of width 3";
            EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1);
        }
    }
}

} // namespace
} // namespace moldra::test
