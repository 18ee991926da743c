// Super Text on the page with real events: the tool bar's Super Text cell,
// a click on the page, typing into the field editor, ending the editing,
// and undo and redo of each step by its name; the page then matches a full
// render. A pattern swatch dropped on the text fills its letters.
#include "product/app_fixture.h"

#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "effects/ty_graphic.h"
#include "graphics/rectangle.h"
#include "graphics/text_graphic.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/change.h"
#include "canvas/flipped_view.h"

#include "framework/font_manager.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/pasteboard.h"
#include "platform/window.h"

#include "support/bars_pattern.h"
#include "support/full_render.h"
#include "support/typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>


namespace moldra::test {
namespace {

// Takes a Super Text through creation, typing, repeated editing, kerning, font changes and
// conversion, and checks what undo and redo restore at each stage. SetUp opens the document and
// its page; clickNewText() then sets `text`, which editor() depends on, so it comes first in a
// test that types. Typed characters stay in the field editor until Return ends the editing and
// puts them into the graphic. `text` is a plain pointer that the tests go on using across undo and
// redo, which relies on the same object coming back rather than a copy.
class SuperTextEditingTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        typhra->newDocument(nullptr);
        document = openDocuments().front();
        document->window()->makeKeyAndOrderFront();
        // Keyboard focus exists only in an active window, so typing and the hasFocus() check would
        // be unreliable before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
        page = document->currentPage();
        ASSERT_TRUE(page);
    }

    // A click with the Super Text tool: a new Super Text being edited.
    TYGraphic* clickNewText(Point at)
    {
        clickTool(*document, QStringLiteral("TYGraphic"));
        // A drag that ends where it began is a press and release in place, that is, a click.
        drag(*document, at, at);
        // A new graphic goes to the front of the list. If something else is there, or nothing,
        // `text` becomes null, which callers check before they use it.
        text = page->graphics().empty() ? nullptr : dynamic_cast<TYGraphic*>(page->graphics().front().get());
        return text;
    }

    // The field editor while `text` is being edited.
    QTextEdit* editor() const
    {
        // The graphic can still have a field editor after the editing has ended, so only a visible
        // one counts as editing.
        QTextEdit* fe = text ? text->fieldEditor() : nullptr;
        return fe && fe->isVisible() ? fe : nullptr;
    }

    QString undoName() const
    {
        // A document with nothing to undo has no last change; that gives an empty name.
        const Change* last = document->lastChange();
        return last ? last->changeName() : QString();
    }

    void expectPageMatchesFullRender(const char* when)
    {
        // Compares the page's cached picture, which is updated step by step, with one drawn
        // afresh. An area that a step failed to redraw shows up as a difference; a result of 1
        // still passes.
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << when;
    }

    DocumentTyphra* document = nullptr;
    GraphicViewKestrin* page = nullptr;
    TYGraphic* text = nullptr;
};

TEST_F(SuperTextEditingTest, AClickWithTheToolMakesATextThatTypingFillsAndUndoTakesBack)
{
    clickNewText(Point(120, 300));
    ASSERT_TRUE(text);
    QTextEdit* fe = editor();
    ASSERT_TRUE(fe) << "editing begins at once";
    // The editor sits in the page's edit view, not directly in the page.
    EXPECT_EQ(fe->parentWidget(), static_cast<QWidget*>(page->editView()));
    EXPECT_TRUE(fe->hasFocus());
    EXPECT_EQ(undoName(), QStringLiteral("New Super Text")) << "creating and beginning to edit are one step";

    QTest::keyClicks(fe, QStringLiteral("Hello"));
    EXPECT_TRUE(text->isEmpty()) << "the text goes in when editing ends";
    QTest::keyClick(fe, Qt::Key_Return);
    EXPECT_FALSE(editor());
    EXPECT_EQ(text->stringValue(), QStringLiteral("Hello"));
    EXPECT_EQ(undoName(), QStringLiteral("End Editing"));
    EXPECT_TRUE(text->isSelected());
    // The click gave no size, so the width must come from the letters, while the left edge stays
    // within 4 of the click at 120.
    EXPECT_GT(text->bounds().size.width, 40);
    EXPECT_NEAR(text->bounds().minX(), 120, 4);
    expectPageMatchesFullRender("after editing");

    // Undo reopens the editor on the text as it was (none: it is new); undo
    // again takes the text away.
    document->undoChange(nullptr);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->toPlainText(), QString());
    document->undoChange(nullptr);
    EXPECT_FALSE(editor());
    EXPECT_TRUE(page->graphics().empty());
    expectPageMatchesFullRender("after undoing the creation");

    // The first redo puts the graphic back on the page, the second ends the editing again with its
    // typed text.
    document->redoChange(nullptr);
    ASSERT_EQ(page->graphics().size(), 1u);
    document->redoChange(nullptr);
    EXPECT_FALSE(editor());
    EXPECT_EQ(text->stringValue(), QStringLiteral("Hello"));
    expectPageMatchesFullRender("after redoing");
}

TEST_F(SuperTextEditingTest, CapitalsDigitsAndPunctuationTypedWithShiftReachTheText)
{
    clickNewText(Point(120, 300));
    ASSERT_TRUE(text && editor());
    // Mixes capitals, digits and signs that need Shift on a US keyboard. The string is compared in
    // the editor and again in the graphic, so a failure tells whether typing or ending the edit
    // lost a character.
    const QString typed = QStringLiteral("Super Text: 42 \"Qu!z\" (A&B)");
    typeAsKeyboard(editor(), typed);
    EXPECT_EQ(editor()->toPlainText(), typed);
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(text->stringValue(), typed);
}

TEST_F(SuperTextEditingTest, TypingOverAKernedTextIsUndoneWithItsKerning)
{
    clickNewText(Point(120, 300));
    ASSERT_TRUE(text && editor());
    typeAsKeyboard(editor(), QStringLiteral("Kerned"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // Sets a kerning of 3 for characters 0 to 5, both ends included. That covers the six letters
    // of "Kerned", hence the six values expected below.
    const KernRange kerns { 0, 5, 3 };
    text->kernTo(&kerns);
    const std::vector<float> kerned(6, 3.0f);
    ASSERT_EQ(text->kernArray(), kerned);

    const Point inside(text->bounds().midX(), text->bounds().midY());
    drag(*document, inside, inside);
    ASSERT_TRUE(editor());
    // Everything is selected first, so "Ke" replaces the old word instead of being added to it.
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    typeAsKeyboard(editor(), QStringLiteral("Ke"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Ke"));
    // One kerning value is left for each remaining character.
    EXPECT_EQ(text->kernArray()->size(), 2u);
    EXPECT_EQ(undoName(), QStringLiteral("End Editing"));

    document->undoChange(nullptr);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Kerned")) << "what was typed over comes back";
    EXPECT_EQ(text->kernArray(), kerned) << "with every kerning value";
    // Ending and beginning the edit are separate steps. The first undo restored the word with the
    // editor open again; this one closes the editor and leaves the finished text on the page.
    document->undoChange(nullptr);
    EXPECT_FALSE(editor());
    EXPECT_EQ(text->stringValue(), QStringLiteral("Kerned"));
    expectPageMatchesFullRender("after undoing the typing");
    document->redoChange(nullptr);
    document->redoChange(nullptr);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Ke"));
    expectPageMatchesFullRender("after redoing the typing");
}

TEST_F(SuperTextEditingTest, TheFontPanelAndTheTextMenuChangeTheFontAsUndoableSteps)
{
    clickNewText(Point(200, 400));
    ASSERT_TRUE(text && editor());
    typeAsKeyboard(editor(), QStringLiteral("Fonts"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // The font change goes to the selected graphics, so without a selection the steps below would
    // test nothing.
    ASSERT_TRUE(text->isSelected());
    const Font before = text->font();
    const Rect boundsBefore = text->bounds();

    // The font panel's Set.
    FontManager* fonts = FontManager::shared();
    // The panel's controls, used as the shown panel's would be; the panel
    // itself stays hidden, so the next window still becomes active.
    ASSERT_TRUE(fonts->fontPanel());
    fonts->fontNameButton()->setCurrentText(QStringLiteral("Times-Roman"));
    fonts->sizeField()->setText(QStringLiteral("36"));
    QTest::mouseClick(fonts->setButton(), Qt::LeftButton);
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Roman"));
    EXPECT_EQ(text->font().pointSize(), 36);
    EXPECT_GT(text->bounds().size.width, boundsBefore.size.width) << "the size follows the font";
    EXPECT_EQ(undoName(), QStringLiteral("Font Change"));
    expectPageMatchesFullRender("after the font panel");

    // Text > Bold, chosen in the menu.
    Menu* main = typhra->mainMenu();
    Menu* textMenu = main->submenuOfItem(main->itemWithTitle(QStringLiteral("Text")));
    ASSERT_TRUE(textMenu);
    // The menu is not opened on screen here, so its items are brought up to date by hand; a
    // disabled QAction ignores trigger().
    textMenu->update();
    textMenu->actionForItem(textMenu->itemWithTitle(QStringLiteral("Bold")))->trigger();
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Bold"));

    // Takes back only the bold. The font from the panel needs an undo of its own, which shows that
    // the two changes were recorded separately.
    document->undoChange(nullptr);
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Roman"));
    document->undoChange(nullptr);
    EXPECT_EQ(text->font(), before);
    EXPECT_EQ(text->bounds(), boundsBefore);
    expectPageMatchesFullRender("after undoing the fonts");
    document->redoChange(nullptr);
    document->redoChange(nullptr);
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Bold"));
    EXPECT_EQ(text->font().pointSize(), 36);
}

TEST_F(SuperTextEditingTest, AFontChangeOfGraphicsWithoutTextIsNoUndoStep)
{
    auto box = std::make_shared<Rectangle>();
    box->init();
    box->setBounds(Rect(50, 50, 40, 40));
    page->insertGraphic(box);
    // The rectangle has to be selected, so that the font change does reach a graphic and finds no
    // text in it.
    page->selectAll(nullptr);
    const int done = document->numberOfDoneChanges();
    FontManager::shared()->sendChangeFont(FontManager::Conversion::AddBold);
    EXPECT_EQ(document->numberOfDoneChanges(), done) << "nothing changed, nothing recorded";
}

TEST_F(SuperTextEditingTest, EndingAnEmptyEditTakesTheTextOffThePageAndUndoBringsItBack)
{
    clickNewText(Point(200, 200));
    ASSERT_TRUE(text);
    ASSERT_TRUE(editor());
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(page->graphics().empty());
    EXPECT_EQ(undoName(), QStringLiteral("End Editing"));
    document->undoChange(nullptr);
    ASSERT_EQ(page->graphics().size(), 1u);
    // Compares pointers: undo must bring back the same object, since `text` and the recorded
    // changes refer to it.
    EXPECT_EQ(page->graphics().front().get(), text);
    ASSERT_TRUE(editor()) << "the editor is back, in Super Text mode";
    EXPECT_EQ(document->currentGraphic(), ClassRegistry::find("TYGraphic"));
    document->redoChange(nullptr);
    EXPECT_TRUE(page->graphics().empty());
    EXPECT_FALSE(editor());
}

TEST_F(SuperTextEditingTest, AClickOnTheTextWithTheToolEditsItAgain)
{
    clickNewText(Point(150, 400));
    ASSERT_TRUE(text && editor());
    QTest::keyClicks(editor(), QStringLiteral("Again"));
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_EQ(text->stringValue(), QStringLiteral("Again"));
    // The tool is still Super Text: a click on the text edits it.
    const Point inside(text->bounds().midX(), text->bounds().midY());
    // The centre comes from the bounds after typing, so the click is sure to hit the text; beside
    // it, the tool would start a new one.
    drag(*document, inside, inside);
    ASSERT_EQ(page->graphics().size(), 1u);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Again"));
    // Moves the cursor behind the last letter, so "!" is added at the end whatever the editor had
    // selected when it opened.
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClicks(editor(), QStringLiteral("!"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Again!"));
    document->undoChange(nullptr);
    // The two undos take back the end and the beginning of the second edit. What remains on top is
    // the "End Editing" of the first typing.
    document->undoChange(nullptr);
    EXPECT_EQ(undoName(), QStringLiteral("End Editing"));
}

TEST_F(SuperTextEditingTest, ConvertingTextKindsIsOneUndoStepThatGivesBackTheOriginals)
{
    // A graphic that is no text, behind both texts: it stays, and the texts
    // come back in front of it in their order.
    auto shape = std::make_shared<Rectangle>();
    shape->init();
    shape->setBounds(Rect(400, 50, 40, 40));
    // Left unselected for now; selectAll() below selects it along with the texts, so the
    // conversion itself has to pass it over.
    shape->deselect();
    page->insertGraphic(shape);
    clickNewText(Point(100, 500));
    ASSERT_TRUE(text && editor());
    QTest::keyClicks(editor(), QStringLiteral("Convert me"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // Held as a shared pointer, so the original outlives its removal from the page and can be
    // compared after undo.
    const GraphicPtr original = page->graphics().front();
    const Rect b = original->bounds();
    // One centred paragraph in red 12 point (\fs24 counts half points) with a bold word, so it has
    // more than one run of style that could be lost.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\pard\\qc\\f0\\fs24\\cf1 Rich {\\b bold}}";
    auto paragraph = std::make_shared<TextGraphic>();
    paragraph->initFromData(&rtf);
    paragraph->moveTo(Point(300, 200));
    page->insertGraphic(paragraph);
    page->selectAll(nullptr);
    const Rect p = paragraph->bounds();
    const QByteArray paragraphRtf = paragraph->richTextData();

    typhra->sendAction("convertTextType:", nullptr, nullptr);
    EXPECT_EQ(undoName(), QStringLiteral("Convert Text"));
    ASSERT_EQ(page->graphics().size(), 3u);
    // The list runs from front to back, so the shape inserted first stays last.
    EXPECT_EQ(page->graphics().back(), shape);
    ASSERT_EQ(page->selectedGraphics().size(), 2u);
    TextGraphic* madeText = nullptr;
    TYGraphic* madeSuper = nullptr;
    // Takes the first graphic of each kind. The kinds have changed places: `madeText` comes from
    // the Super Text and `madeSuper` from the paragraph.
    for (const GraphicPtr& g : page->graphics()) {
        if (!madeText)
            madeText = dynamic_cast<TextGraphic*>(g.get());
        if (!madeSuper)
            madeSuper = dynamic_cast<TYGraphic*>(g.get());
    }
    ASSERT_TRUE(madeText && madeSuper);
    EXPECT_EQ(madeText->stringValue(), QStringLiteral("Convert me"));
    // The paragraph's box is 24 wider and 24 taller, and its origin moves down by 24, so the top
    // edge stays put. A text at y 500 with height 20 gets y 476 and height 44, and both tops are
    // at 520.
    EXPECT_EQ(madeText->bounds(), Rect(b.origin.x, b.origin.y - 24, b.size.width + 24, b.size.height + 24));
    EXPECT_EQ(madeSuper->stringValue(), QStringLiteral("Rich bold"));
    // The width may change with the kind of text; the left and top edges must hold to within 1.
    EXPECT_NEAR(madeSuper->bounds().minX(), p.minX(), 1);
    EXPECT_NEAR(madeSuper->bounds().maxY(), p.maxY(), 1);
    expectPageMatchesFullRender("after converting");

    // And back: the paragraph text is Super Text again.
    typhra->sendAction("convertTextType:", nullptr, nullptr);
    // `!=` between the two answers means exactly one is true, so each converted graphic is of one
    // text kind and not both.
    for (const GraphicPtr& g : page->graphics())
        if (g != shape)
            EXPECT_TRUE(g->isKindOf("TYGraphic") != g->isKindOf("TextGraphic"));

    document->undoChange(nullptr);
    document->undoChange(nullptr);
    // Graphics are compared by pointer, so equal copies would fail. The paragraph comes first
    // because it was inserted last.
    EXPECT_EQ(page->graphics(), (GraphicList { paragraph, original, shape })) << "the originals, in their places";
    EXPECT_EQ(paragraph->richTextData(), paragraphRtf) << "every run of the paragraph kept";
    EXPECT_EQ(paragraph->bounds(), p);
    EXPECT_EQ(original->bounds(), b);
    expectPageMatchesFullRender("after undoing");
    document->redoChange(nullptr);
    EXPECT_EQ(undoName(), QStringLiteral("Convert Text"));
    // `madeText` was taken off the page by the undo and is read again here, so redo must put back
    // the graphic made the first time instead of converting anew.
    EXPECT_TRUE(madeText->isSelected());
}

// Adds a known pattern and a way to drop it on the page with drag events. The pattern table is
// shared by the whole process, so it is reset both before and after each test.
class SuperTextPatternTest : public SuperTextEditingTest {
protected:
    void SetUp() override
    {
        SuperTextEditingTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
        Pattern::resetTable();
        Pattern::initializeHash();
        // Entered last, because resetting the table afterwards would drop it again.
        Pattern::enterIntoTable(barsPattern(QStringLiteral("Bars")));
    }
    void TearDown() override
    {
        Pattern::resetTable();
        SuperTextEditingTest::TearDown();
    }

    // Drags the pattern over the page to `p` and drops it there, with the
    // data a swatch of the palette carries.
    bool dropPattern(const QString& name, Point p)
    {
        // The name must already be in the table, since the pattern found is used without a check.
        QMimeData data;
        data.setData(pasteboardMimeType(Pattern::kPasteboardType),
            Pattern::dataForPattern(*Pattern::patternForName(name)));
        const QPointF at = page->widgetPointFromPage(p);
        // A drop is offered only after the page has accepted the drag entering it, as in a real
        // drag. A refusal there already returns false and no drop is sent.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &drop);
        return drop.isAccepted();
    }

    // The page's pixels inside the rectangle.
    QImage pixelsOf(const Rect& r) const
    {
        // Page y grows upward and widget y downward, so the top left corner in the widget is the
        // page point with the smallest x and the largest y.
        const QRectF area(page->widgetPointFromPage(Point(r.minX(), r.maxY())),
            page->widgetPointFromPage(Point(r.maxX(), r.minY())));
        return page->cacheImage().copy(area.toRect());
    }
};

TEST_F(SuperTextPatternTest, APatternDroppedOnSuperTextFillsItsLettersAsOneStep)
{
    clickNewText(Point(100, 300));
    ASSERT_TRUE(text && editor());
    QTest::keyClicks(editor(), QStringLiteral("WIDE"));
    QTest::keyClick(editor(), Qt::Key_Return);
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_EQ(text->stringValue(), QStringLiteral("WIDE"));
    // Measured after the editing has ended, so box and picture show the finished letters without
    // the field editor over them.
    const Rect box = text->bounds();
    const QImage plain = pixelsOf(box);

    const int steps = document->numberOfDoneChanges();
    ASSERT_TRUE(dropPattern(QStringLiteral("Bars"), Point(box.midX(), box.midY())));
    EXPECT_TRUE(text->usePattern() && text->useFill());
    EXPECT_EQ(text->patternName(), QStringLiteral("Bars"));
    // Pattern and fill are both switched on by the drop, yet only one change may be added, so that
    // a single undo removes them together.
    EXPECT_EQ(document->numberOfDoneChanges(), steps + 1);
    EXPECT_EQ(undoName(), QStringLiteral("Pattern"));
    const QImage barred = pixelsOf(box);
    EXPECT_NE(barred, plain) << "the letters show the pattern";
    expectPageMatchesFullRender("dropped");
    document->undoChange(nullptr);
    EXPECT_FALSE(text->usePattern());
    // Undo must give back the same picture pixel for pixel, with no bars left in the page's cache.
    EXPECT_EQ(pixelsOf(box), plain);
    expectPageMatchesFullRender("undone");
    document->redoChange(nullptr);
    EXPECT_EQ(text->patternName(), QStringLiteral("Bars"));
    EXPECT_EQ(pixelsOf(box), barred);
    expectPageMatchesFullRender("redone");

    // A drop beside the text takes nothing.
    EXPECT_FALSE(dropPattern(QStringLiteral("Bars"), Point(box.maxX() + 60, box.midY())));
    // The point 60 to the right of the box hits no graphic, so the count still shows only the
    // first drop.
    EXPECT_EQ(document->numberOfDoneChanges(), steps + 1);
}

} // namespace
} // namespace moldra::test
