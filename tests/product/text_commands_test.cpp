// Texts as a user meets them in a product document, with real events: what
// was typed is undone and redone with "End Editing" (an emptied text comes
// back with its text); the Text menu's Find and Convert Text items; the
// inspector panel's Text button while a paragraph text is edited; and the
// paragraph text inspector's colour.
#include "product/text_editing_fixture.h"

#include "canvas/graphic_view_selection.h"
#include "canvas/graphic_view_typhra.h"
#include "effects/ty_graphic.h"
#include "framework/draw_spell_text.h"
#include "framework/text_finder.h"
#include "graphics/rectangle.h"
#include "graphics/text_graphic.h"
#include "inspectors/text_inspectors.h"
#include "inspectors/typhra_controller.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/window.h"

#include "support/typing.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Adds the Text menu, reached by item title, and a way to make a Super Text without the tool bar.
// The one-argument choose here hides the choose(menu, item) that other product tests call, so the
// two-argument form can't be used unqualified in these tests.
class TextCommandsTest : public TextEditingTest {
protected:
    // The Text menu's item of that title, validated as the menu does before
    // it shows.
    QAction* textMenuAction(const char* title)
    {
        Menu* main = typhra->mainMenu();
        Menu* text = main ? main->submenuOfItem(main->itemWithTitle(QStringLiteral("Text"))) : nullptr;
        MenuItem* item = text ? text->itemWithTitle(QString::fromLatin1(title)) : nullptr;
        // A missing menu, submenu or title all end here as null; choose turns that into a failure
        // that names the title.
        if (!item)
            return nullptr;
        // The update must come before the action is handed out, since the callers read its enabled
        // state, which depends on the selection and on whether a text is being edited at that
        // moment.
        text->update();
        return text->actionForItem(item);
    }

    // Chooses the item as a click in the menu does.
    void choose(const char* title)
    {
        QAction* action = textMenuAction(title);
        // A failed assertion leaves only this helper, not the calling test, which goes on to its
        // own expectations.
        ASSERT_TRUE(action) << title;
        // Qt ignores a trigger of a disabled action, so without this check a greyed item would
        // look like a command that ran and did nothing.
        ASSERT_TRUE(action->isEnabled()) << title;
        action->trigger();
        QApplication::processEvents();
    }

    std::shared_ptr<TYGraphic> addSuperText(Point at, const QString& string)
    {
        // The string is set and made ready before the text is centred on the point. It goes onto
        // the page unselected, so that each test makes its own selection.
        auto text = std::make_shared<TYGraphic>();
        text->init();
        text->setStringValue(string);
        text->getReadyToDisplay();
        text->centerAt(at);
        text->deselect();
        page->insertGraphic(text);
        return text;
    }
};

TEST_F(TextCommandsTest, WhatWasTypedIsUndoneToTheTextBeforeAndRedone)
{
    const auto text = addText(Rect(100, 500, 200, 40), QStringLiteral("Some words"));
    // The bounds cover x 100 to 300 and y 500 to 540, so (120, 530) hits the text, while the click
    // at (500, 100) further down misses it and ends the editing.
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());
    // The cursor goes to the end first, so that the typing is appended whatever the double click
    // selected or wherever it put the cursor.
    QTest::keyClick(editorOf(*text), Qt::Key_End, Qt::ControlModifier);
    typeAsKeyboard(editorOf(*text), QStringLiteral(" More"));
    click(Point(500, 100));
    ASSERT_EQ(text->stringValue(), QStringLiteral("Some words More"));
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo End Editing"));

    // Typing and ending are one step: this undo takes back "End Editing" and reopens the editor
    // without " More". The next one takes back "Begin Editing" and closes it.
    undo();
    ASSERT_TRUE(text->isBeingEdited()) << "the editor reopens on the text as it was";
    EXPECT_EQ(editorOf(*text)->toPlainText(), QStringLiteral("Some words"));
    EXPECT_EQ(text->stringValue(), QStringLiteral("Some words"));
    undo();
    EXPECT_FALSE(text->isBeingEdited());
    EXPECT_EQ(text->stringValue(), QStringLiteral("Some words"));
    expectScreenIsFullRender("after undoing the typing");

    // Two steps were undone, so two are redone: the first opens the editor again, the second ends
    // the editing with the typed text in place.
    redo();
    redo();
    EXPECT_FALSE(text->isBeingEdited());
    EXPECT_EQ(text->stringValue(), QStringLiteral("Some words More"));
    expectScreenIsFullRender("after redoing the typing");
}

TEST_F(TextCommandsTest, AnEmptiedTextLeavesThePageAndUndoBringsItBackWithItsText)
{
    const auto text = addText(Rect(100, 500, 200, 40), QStringLiteral("Keep me"));
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());
    QTest::keyClick(editorOf(*text), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editorOf(*text), Qt::Key_Backspace);
    click(Point(500, 100));
    EXPECT_TRUE(page->graphics().empty()) << "an emptied text is deleted";

    // The test's own pointer keeps the text alive while it is off the page, so its string can be
    // checked after it returns.
    undo();
    ASSERT_EQ(page->graphics().size(), 1u);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Keep me"));
    // This takes back the beginning of the edit. Closing the editor must not delete the text
    // again, as its string is no longer empty.
    undo();
    EXPECT_FALSE(page->isEditing());
    ASSERT_EQ(page->graphics().size(), 1u) << "no invisible empty text is left";
    EXPECT_EQ(text->stringValue(), QStringLiteral("Keep me"));
    expectScreenIsFullRender("after the text came back");

    redo();
    redo();
    EXPECT_TRUE(page->graphics().empty());
}

TEST_F(TextCommandsTest, SuperTextTypedBeyondASCIIIsDrawnPrintedAndSavedAsTyped)
{
    const QString typed = QStringLiteral("Caf\u00e9 M\u00fcller: 12 \u20ac & Stra\u00dfe, Ma\u00f1ana!");
    const int layouts[] = { TYGraphic::Straight, TYGraphic::Rose, TYGraphic::FullCircle, TYGraphic::InnerArc,
        TYGraphic::OuterArc };
    // Plain pointers are enough here: the page holds the texts, and none is removed before the
    // last use.
    std::vector<TYGraphic*> texts;
    float y = 740;
    for (int i = 0; i < 5; ++i) {
        clickTool(*document, QStringLiteral("TYGraphic"));
        // A drag that ends where it starts is a click without movement. The five texts go at y
        // 740, 680, 620, 560 and 500.
        drag(*document, Point(60, y), Point(60, y));
        // The newest graphic stands first on the page, so the front one is the text just placed.
        auto* text = dynamic_cast<TYGraphic*>(page->graphics().front().get());
        ASSERT_TRUE(text && text->fieldEditor());
        typeAsKeyboard(text->fieldEditor(), typed);
        // Return ends the typing and must not add a line break: the string is compared with
        // exactly what was typed.
        QTest::keyClick(text->fieldEditor(), Qt::Key_Return);
        ASSERT_EQ(text->stringValue(), typed);
        texts.push_back(text);
        y -= 60;
    }
    // Each in its layout, once all are typed (a rose would cover the next click).
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i]->setEffect(layouts[i]);
        texts[i]->getReadyToDisplay();
    }
    // The layouts were set on the texts directly, not through a page command, so the whole page is
    // drawn into its cache before that cache is compared with a fresh render.
    page->cacheAndFlush(page->bounds());
    expectScreenIsFullRender("with the texts drawn");

    // Printed: every letter by its glyph.
    const QString printed = path(QStringLiteral("beyond.ps"));
    ASSERT_TRUE(document->printGutsToFile(nullptr, printed));
    QFile file(printed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray job = file.readAll();
    // (ß is a letter of the fonts' own encoding.)
    for (const char* glyph : { "/eacute put", "/udieresis put", "/ntilde put", "/Euro put" })
        EXPECT_TRUE(job.contains(glyph)) << glyph;

    // Saved and opened again: the texts are what was typed.
    answerSavePanel(QStringLiteral("Beyond"));
    ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));
    std::shared_ptr<DocumentTyphra> reopened = open(path(QStringLiteral("Beyond.moldra")));
    ASSERT_TRUE(reopened);
    // The count matters: with no Super Text in the reopened document the loop would check nothing
    // and still pass.
    int found = 0;
    for (const GraphicPtr& g : reopened->currentPage()->graphics())
        if (auto* text = dynamic_cast<TYGraphic*>(g.get())) {
            EXPECT_EQ(text->stringValue(), typed);
            ++found;
        }
    EXPECT_EQ(found, 5);
}

TEST_F(TextCommandsTest, FindItemsOfTheTextMenuSearchTheTextBeingEdited)
{
    const auto text = addText(Rect(100, 500, 300, 40), QStringLiteral("a cat sat on a cat mat"));
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());
    DrawSpellText* editor = editorOf(*text);
    // The search starts from the cursor, so it is put at the start: "cat" stands at 2 and at 15 in
    // the string, and the first Find Next has to give 2.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);

    choose("Find...");
    TextFinder* finder = TextFinder::sharedInstance();
    ASSERT_TRUE(finder->findPanel() && finder->findPanel()->isVisible());
    finder->findTextField()->setText(QStringLiteral("cat"));

    choose("Find Next");
    EXPECT_EQ(editor->textCursor().selectionStart(), 2);
    choose("Find Next");
    EXPECT_EQ(editor->textCursor().selectionStart(), 15);
    choose("Find Previous");
    EXPECT_EQ(editor->textCursor().selectionStart(), 2);

    finder->replaceTextField()->setText(QStringLiteral("dog"));
    // Find Previous left the "cat" at 2 selected. That one is replaced, and the selection moves on
    // to the other, which stays unchanged.
    choose("Replace and Find");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a dog sat on a cat mat"));
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("cat"));
    // The finder is shared by the whole program, so its panel is closed rather than left open for
    // later tests.
    finder->findPanel()->orderOut();
}

TEST_F(TextCommandsTest, ConvertTextIsEnabledForSelectedTextsOnlyAndConvertsThem)
{
    auto box = std::make_shared<Rectangle>();
    box->init();
    box->setBounds(Rect(50, 50, 40, 40));
    page->insertGraphic(box);
    page->selectAll(nullptr);
    EXPECT_FALSE(textMenuAction("Convert Text")->isEnabled()) << "no text in the selection";

    const auto superText = addSuperText(Point(300, 300), QStringLiteral("Convert me"));
    // The rectangle is selected as well: one text in a mixed selection is enough to enable the
    // item.
    page->selectAll(nullptr);
    EXPECT_TRUE(textMenuAction("Convert Text")->isEnabled());

    const auto paragraph = addText(Rect(100, 500, 200, 40), QStringLiteral("Words"));
    doubleClick(Point(120, 530));
    ASSERT_TRUE(paragraph->isBeingEdited());
    EXPECT_FALSE(textMenuAction("Convert Text")->isEnabled()) << "not while a text is edited";
    click(Point(500, 100));

    // Only the Super Text is selected for the conversion, so the rectangle and the paragraph text
    // take no part in it.
    page->deselectAll(page);
    page->selection().selectGraphicAndDraw(superText, true);
    choose("Convert Text");
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Convert Text"));
    EXPECT_EQ(std::count_if(page->graphics().begin(), page->graphics().end(),
                  [](const GraphicPtr& g) { return g->isKindOf("TYGraphic"); }),
        0);
    undo();
    // The search compares pointers, so undo has to bring back the same object, not an equal copy.
    EXPECT_NE(std::find(page->graphics().begin(), page->graphics().end(), superText), page->graphics().end());
}

TEST_F(TextCommandsTest, TheTextButtonShowsTheParagraphTextInspectorWhileOneIsEdited)
{
    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller);
    controller->orderFront(nullptr);
    const auto text = addText(Rect(100, 500, 200, 40), QStringLiteral("Red words"));
    text->setTextColor(Color::calibratedRGB(1, 0, 0));
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());

    Matrix* buttons = controller->tagLineRotMatrix();
    ASSERT_TRUE(buttons);
    // The click goes to the centre of the first cell, which is the Text button.
    QTest::mouseClick(buttons, Qt::LeftButton, Qt::NoModifier, buttons->cellFrameAtRowColumn(0, 0).center());
    // The cast is the real check: it gives null if the bay shows an inspector of another type.
    auto* shown = dynamic_cast<TextGraphicInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(shown) << "the paragraph text's inspector, not the Super Text one";
    click(Point(500, 100));

    // Selected, the text shows its own colour, not its graphic colour.
    page->selection().selectGraphicAndDraw(text, true);
    // Both colours are brought into one colour space first, so that the comparison is of like with
    // like.
    EXPECT_EQ(page->textColor().usingColorSpace(ColorSpace::CalibratedRGB),
        Color::calibratedRGB(1, 0, 0).usingColorSpace(ColorSpace::CalibratedRGB));
    // The inspector found during editing is loaded directly with the new selection, whichever
    // inspector the panel shows by now.
    shown->loadInspectorIn(page->selectedGraphics(), page);
    EXPECT_EQ(shown->colorWell()->color().usingColorSpace(ColorSpace::CalibratedRGB),
        Color::calibratedRGB(1, 0, 0).usingColorSpace(ColorSpace::CalibratedRGB));
}

} // namespace
} // namespace moldra::test
