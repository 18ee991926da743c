// Super Text made and shaped as the user does it, with real events: the
// tool bar's Super Text cell and a click on the page, typing, then the
// Super Text inspector (which the editing brings up) kerns a range and
// changes the layout, the font size and the colours. Each step is undone by
// its name, and the page matches a full render at every step.
#include "product/super_text_panel_fixture.h"

#include "canvas/change.h"
#include "canvas/graphic_view_kestrin.h"
#include "effects/ty_graphic.h"
#include "inspectors/font_kern_inspector.h"
#include "inspectors/typhra_controller.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/panel.h"
#include "platform/window.h"

#include "support/color_pick.h"
#include "support/full_render.h"
#include "support/typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class SuperTextInspectorFlowTest : public SuperTextPanelTest {
protected:
    QString undoName() const
    {
        const Change* last = document->lastChange();
        return last ? last->changeName() : QString();
    }

    // A step's name, undone and redone, the page matching a full render each time.
    void expectStepUndoable(const QString& name, const std::function<void()>& before,
        const std::function<void()>& after)
    {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(undoName(), name);
        after();
        expectPageIsFullRender("done");
        document->undoChange(nullptr);
        before();
        expectPageIsFullRender("undone");
        document->redoChange(nullptr);
        after();
        expectPageIsFullRender("redone");
    }

    void expectPageIsFullRender(const char* when)
    {
        QApplication::processEvents();
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << when;
    }

    template <class T>
    T* control(const char* name) const
    {
        return controller->panel()->widget()->findChild<T*>(QString::fromLatin1(name));
    }

};

TEST_F(SuperTextInspectorFlowTest, MadeFromTheToolBarAndShapedInItsInspector)
{
    clickTool(*document, QStringLiteral("TYGraphic"));
    drag(*document, Point(150, 300), Point(150, 300));
    ASSERT_EQ(page->graphics().size(), 1u);
    auto* text = dynamic_cast<TYGraphic*>(page->graphics().front().get());
    ASSERT_TRUE(text && text->fieldEditor());
    auto* inspector = dynamic_cast<FontKernInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector) << "editing Super Text brings up its inspector";
    EXPECT_EQ(controller->panel()->title(), QStringLiteral("Super Text"));
    QTest::keyClicks(text->fieldEditor(), QStringLiteral("Moldra"));
    QTest::keyClick(text->fieldEditor(), Qt::Key_Return);
    ASSERT_EQ(text->stringValue(), QStringLiteral("Moldra"));
    EXPECT_EQ(inspector->theText()->text(), QStringLiteral("Moldra")) << "the inspector follows the text";
    EXPECT_EQ(controller->inspectorInBay(0), inspector);

    // Kern the third and fourth characters out.
    QLineEdit* editor = inspector->theText();
    QTest::mouseClick(editor, Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    typeAndReturn(control<QLineEdit>("KernField"), QStringLiteral("6"));
    expectStepUndoable(
        QStringLiteral("Kern"),
        [&] { EXPECT_FALSE(text->useKern()); },
        [&] {
            EXPECT_FLOAT_EQ(text->kernForWhere(2), 6);
            EXPECT_FLOAT_EQ(text->kernForWhere(3), 6);
            EXPECT_FLOAT_EQ(text->kernForWhere(4), 0);
        });

    QTest::mouseClick(inspector->modeMatrix(), Qt::LeftButton, {},
        inspector->modeMatrix()->cellFrameAtRowColumn(0, TYGraphic::OuterArc).center());
    expectStepUndoable(
        QStringLiteral("Text Path"), [&] { EXPECT_EQ(text->effect(), TYGraphic::Straight); },
        [&] { EXPECT_EQ(text->effect(), TYGraphic::OuterArc); });

    typeAndReturn(control<QLineEdit>("FontSizeSliderField"), QStringLiteral("36"));
    expectStepUndoable(
        QStringLiteral("Font Size"), [&] { EXPECT_FLOAT_EQ(text->fontSize(), 24); },
        [&] {
            EXPECT_FLOAT_EQ(text->fontSize(), 36);
            EXPECT_NEAR(text->kernForWhere(2), 9, 1e-4) << "the kerning grows with the size";
        });

    QTest::mouseClick(inspector->textColorWell(), Qt::LeftButton);
    pickInPanel(QStringLiteral("#c00000"));
    expectStepUndoable(
        QStringLiteral("Text Color"), [&] { EXPECT_EQ(text->textColor(), Color::black()); },
        [&] { EXPECT_NEAR(text->textColor().redComponent(), 0.75f, 0.01f); });

    QTest::mouseClick(inspector->useBgColorSwitch(), Qt::LeftButton);
    expectStepUndoable(
        QStringLiteral("Use Background"), [&] { EXPECT_FALSE(text->useBgColor()); },
        [&] { EXPECT_TRUE(text->useBgColor()); });
}

} // namespace
} // namespace moldra::test
