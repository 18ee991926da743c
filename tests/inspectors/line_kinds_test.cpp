// Every kind of line the tool bar makes (the line and curve with effects,
// their plain twins with Command, the straight line with effects with
// Alternate, the plain straight line and curve), turned from the scale
// inspector and given arrows and a dash from the line inspector: the page
// shows each change, and undo takes it back.
#include "inspectors/inspector_panel_fixture.h"

#include "support/full_render.h"

#include "canvas/graphic_view_selection.h"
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
        // The page without the line of the kind before: forgetting the list
        // leaves its pixels in the page's cache.
        page()->cache(page()->bounds());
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
        view->selection().selectGraphicAndDraw(line, true);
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

// The line inspector's controls that a straight stroke shows (the cap, the
// arrows, each dash), on a line of width 3: each changes the page as one
// step, and undo gives the plain line back. Plain graphics have no dash.
TEST_F(LineKindsTest, EachControlOfTheLineInspectorShowsOnEveryKindOfLine)
{
    struct Control {
        const char* matrix;
        int column;
        const char* step;
        int (Graphic::*value)() const;
        bool effectsOnly;
    };
    const Control controls[] = {
        { "LineCapButton", 2, "Line Cap", &Graphic::lineCap, false },
        { "LineArrowButton", 3, "Arrow", &Graphic::lineArrow, false },
        { "DashMatrix", 1, "Dash", &Graphic::dash, true },
        { "DashMatrix", 2, "Dash", &Graphic::dash, true },
        { "DashMatrix", 3, "Dash", &Graphic::dash, true },
        { "DashMatrix", 4, "Dash", &Graphic::dash, true },
        { "DashMatrix", 5, "Dash", &Graphic::dash, true },
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(testing::Message() << kind.made);
        const GraphicPtr line = drawLine(kind);
        ASSERT_TRUE(line);
        const bool effects = line->isKindOf("MetaGraphic");
        if (effects) {
            // Width 3 from the outline inspector's strip.
            controller->loadInspector(controller->outline());
            auto* strip = control<QWidget>("LineWidthView");
            ASSERT_TRUE(strip);
            const double segment = double(strip->width()) / (strip->width() > 135 ? 50 : 25);
            QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(3.5 * segment), strip->height() / 2));
            ASSERT_FLOAT_EQ(dynamic_cast<MetaGraphic*>(line.get())->outWidth(), 3);
        } else {
            const float three = 3;
            line->setLineWidth(&three);
            page()->cache(page()->bounds());
        }
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1) << "width 3";
        controller->loadInspector(controller->lineInspector());
        const QImage plain = rendered();
        for (const Control& c : controls) {
            if (c.effectsOnly && !effects)
                continue;
            SCOPED_TRACE(testing::Message() << c.matrix << " " << c.column);
            const int steps = doneChanges();
            clickCellAt(c.matrix, c.column);
            EXPECT_EQ(((*line).*c.value)(), c.column);
            EXPECT_EQ(doneChanges(), steps + 1);
            EXPECT_EQ(lastChangeName(), QString::fromLatin1(c.step));
            EXPECT_GT(changedPixels(plain, rendered()), 6) << "the page shows it";
            EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1);
            undo();
            EXPECT_LE(changedPixels(plain, rendered()), 2) << "undo";
        }
    }
}

} // namespace
} // namespace moldra::test
