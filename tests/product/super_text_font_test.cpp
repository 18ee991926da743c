// Which font a new text takes, and what ending a Super Text's editing
// takes from the inspector panel, with real events: the font panel opened
// and set from the Text menu, the Super Text tool and a click on the page,
// typing as a keyboard does (Shift included), the panel's controls clicked
// while the text is edited, Return, and undo and redo chosen in the Edit
// menu by their names.
#include "product/super_text_panel_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/ty_graphic.h"
#include "framework/draw_spell_text.h"
#include "framework/font_manager.h"
#include "graphics/text_graphic.h"
#include "inspectors/font_kern_inspector.h"
#include "inspectors/typhra_controller.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/window.h"

#include "support/full_render.h"
#include "support/typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class SuperTextFontTest : public SuperTextPanelTest {
protected:
    // The item of the main menu's submenu `menu` that sends `action`, as the
    // menu shows it (validated and titled).
    std::pair<Menu*, MenuItem*> item(const char* menu, const char* action)
    {
        Menu* main = typhra->mainMenu();
        Menu* sub = main ? main->submenuOfItem(main->itemWithTitle(QString::fromLatin1(menu))) : nullptr;
        if (!sub)
            return {};
        sub->update();
        for (const auto& each : sub->itemArray())
            if (each->action() == action)
                return { sub, each.get() };
        return { sub, nullptr };
    }

    // Chooses the item titled `title` as a click in the menu does.
    void choose(const char* menu, const char* action, const QString& title)
    {
        auto [sub, found] = item(menu, action);
        ASSERT_TRUE(found) << action;
        ASSERT_EQ(found->title(), title);
        ASSERT_TRUE(found->isEnabled()) << title.toStdString();
        sub->actionForItem(found)->trigger();
        QApplication::processEvents();
    }

    void undo(const QString& step) { choose("Edit", "undoChange:", QStringLiteral("Undo ") + step); }
    void redo(const QString& step) { choose("Edit", "redoChange:", QStringLiteral("Redo ") + step); }

    // A click with the tool at `at`: the new graphic, being edited.
    Graphic* clickWithTool(const char* tool, Point at)
    {
        clickTool(*document, QString::fromLatin1(tool));
        drag(*document, at, at);
        return page->graphics().empty() ? nullptr : page->graphics().front().get();
    }

    // Font and size chosen in the shown font panel, then its Set.
    void setInFontPanel(const QString& name, const QString& size)
    {
        FontManager* fonts = FontManager::shared();
        fonts->fontNameButton()->setCurrentText(name);
        fonts->sizeField()->setText(size);
        QTest::mouseClick(fonts->setButton(), Qt::LeftButton);
    }

    void expectPageIsFullRender(const char* when)
    {
        QApplication::processEvents();
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << when;
    }
};

TEST_F(SuperTextFontTest, ANewTextTakesTheFontPanelsFontEachKindItsOwnUntilOneIsChosen)
{
    // The panel's first opening shows the user's Super Text font; a new
    // paragraph text still starts at 12 points, as it did before.
    choose("Text", "orderFrontFontPanel:", QStringLiteral("Font Panel..."));
    FontManager* fonts = FontManager::shared();
    ASSERT_TRUE(fonts->fontPanel() && fonts->fontPanel()->isVisible());
    EXPECT_EQ(fonts->fontNameButton()->currentText(), QStringLiteral("Helvetica"));
    EXPECT_EQ(fonts->sizeField()->text(), QStringLiteral("24"));
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));

    auto* paragraph = dynamic_cast<TextGraphic*>(clickWithTool("TextGraphic", Point(100, 650)));
    ASSERT_TRUE(paragraph && paragraph->isBeingEdited());
    typeAsKeyboard(paragraph->fieldEditor(), QStringLiteral("Plain"));
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_EQ(paragraph->stringValue(), QStringLiteral("Plain"));
    EXPECT_EQ(paragraph->font().pointSize(), 12);

    // With no font chosen yet a Super Text takes the user's Super Text font,
    // whatever the panel showed of the paragraph text.
    page->deselectAll(nullptr);
    auto* first = dynamic_cast<TYGraphic*>(clickWithTool("TYGraphic", Point(150, 500)));
    ASSERT_TRUE(first && first->fieldEditor());
    typeAsKeyboard(first->fieldEditor(), QStringLiteral("Ab"));
    QTest::keyClick(first->fieldEditor(), Qt::Key_Return);
    EXPECT_EQ(first->font().fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(first->font().pointSize(), 24);

    // A font chosen in the panel with nothing selected: the next Super Text
    // takes it, and so does its inspector's size control.
    page->deselectAll(nullptr);
    const int steps = document->numberOfDoneChanges();
    setInFontPanel(QStringLiteral("Times-Roman"), QStringLiteral("36"));
    EXPECT_EQ(document->numberOfDoneChanges(), steps) << "nothing selected, nothing changed";
    auto* text = dynamic_cast<TYGraphic*>(clickWithTool("TYGraphic", Point(150, 300)));
    ASSERT_TRUE(text && text != first && text->fieldEditor());
    typeAsKeyboard(text->fieldEditor(), QStringLiteral("Big Text!"));
    QTest::keyClick(text->fieldEditor(), Qt::Key_Return);
    ASSERT_EQ(text->stringValue(), QStringLiteral("Big Text!"));
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Roman"));
    EXPECT_EQ(text->font().pointSize(), 36);
    auto* inspector = dynamic_cast<FontKernInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector);
    EXPECT_FLOAT_EQ(inspector->fontSize(), 36);
    expectPageIsFullRender("the new text");

    undo(QStringLiteral("End Editing"));
    ASSERT_TRUE(text->fieldEditor() && text->fieldEditor()->isVisible());
    EXPECT_TRUE(text->isEmpty());
    redo(QStringLiteral("End Editing"));
    EXPECT_EQ(text->stringValue(), QStringLiteral("Big Text!"));
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Roman"));
    EXPECT_EQ(text->font().pointSize(), 36);
    expectPageIsFullRender("redone");
}

TEST_F(SuperTextFontTest, EndingTheEditingTakesThePanelsValuesInOneStepThatUndoPutsBack)
{
    choose("Text", "orderFrontFontPanel:", QStringLiteral("Font Panel..."));
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
    auto* text = dynamic_cast<TYGraphic*>(clickWithTool("TYGraphic", Point(150, 300)));
    ASSERT_TRUE(text && text->fieldEditor());
    typeAsKeyboard(text->fieldEditor(), QStringLiteral("Moldra"));
    QTest::keyClick(text->fieldEditor(), Qt::Key_Return);
    ASSERT_EQ(text->stringValue(), QStringLiteral("Moldra"));
    const Font font = text->font();
    const Rect bounds = text->bounds();
    ASSERT_EQ(text->effect(), TYGraphic::Straight);
    ASSERT_FALSE(text->useFill());

    // Edited again with the tool; meanwhile the layout, the Fill switch and
    // the font are chosen in the panels, and more is typed.
    const Point inside(text->bounds().midX(), text->bounds().midY());
    drag(*document, inside, inside);
    QTextEdit* editor = text->fieldEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    auto* inspector = dynamic_cast<FontKernInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector);
    QTest::mouseClick(inspector->modeMatrix(), Qt::LeftButton, {},
        inspector->modeMatrix()->cellFrameAtRowColumn(0, TYGraphic::OuterArc).center());
    QTest::mouseClick(controller->effectSwitch(1), Qt::LeftButton);
    setInFontPanel(QStringLiteral("Courier-Bold"), QStringLiteral("30"));
    ASSERT_EQ(text->fieldEditor(), editor) << "still editing";
    QTest::keyClick(editor, Qt::Key_End);
    typeAsKeyboard(editor, QStringLiteral(" X"));
    QTest::keyClick(editor, Qt::Key_Return);

    EXPECT_EQ(text->stringValue(), QStringLiteral("Moldra X"));
    EXPECT_EQ(text->effect(), TYGraphic::OuterArc);
    EXPECT_TRUE(text->useFill());
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Courier-Bold"));
    EXPECT_EQ(text->font().pointSize(), 30);
    expectPageIsFullRender("after editing");

    undo(QStringLiteral("End Editing"));
    EXPECT_EQ(text->stringValue(), QStringLiteral("Moldra"));
    EXPECT_EQ(text->effect(), TYGraphic::Straight);
    EXPECT_FALSE(text->useFill());
    EXPECT_EQ(text->font(), font);
    undo(QStringLiteral("Begin Editing"));
    EXPECT_FALSE(text->fieldEditor() && text->fieldEditor()->isVisible());
    EXPECT_EQ(text->bounds(), bounds);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Moldra"));
    EXPECT_EQ(text->effect(), TYGraphic::Straight);
    EXPECT_FALSE(text->useFill());
    expectPageIsFullRender("undone");

    redo(QStringLiteral("Begin Editing"));
    redo(QStringLiteral("End Editing"));
    EXPECT_EQ(text->stringValue(), QStringLiteral("Moldra X"));
    EXPECT_EQ(text->effect(), TYGraphic::OuterArc);
    EXPECT_TRUE(text->useFill());
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Courier-Bold"));
    expectPageIsFullRender("redone");
}

} // namespace
} // namespace moldra::test
