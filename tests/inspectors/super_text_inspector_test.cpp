// The Super Text inspector with real events: the kerning range follows the
// editor's selection, kerning a range and switching kerning off or clearing
// it are undone with every value, Enter makes a new Super Text while Return
// changes the selected one, and the layout, font size and colours change
// the selection, each one undo step by its name.
#include "inspectors/super_text_panel_fixture.h"

#include "framework/slider_dual_acting.h"

#include "platform/archiver.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/unarchiver.h"

#include "canvas/graphic_view_selection.h"
#include "support/color_pick.h"
#include "support/typing.h"

#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace moldra::test {
namespace {

// Works the Super Text inspector with keys, clicks and colour picks, and after each step compares
// the text graphic, the controls and the name of the undo step. A test puts one or more texts on
// the page, selects one and takes the inspector shown for it. The selection made in the editor
// decides the range of characters that the kerning controls then change, so it has to be made
// before they are used. Kerning is read back as one number per character, and several tests also
// compare the page with a full render.
class SuperTextInspectorTest : public SuperTextPanelTest {
protected:
    // The editor's selection made with the keyboard: from the start, right
    // over `location` characters, then `length` more with Shift held.
    void selectInEditor(int location, int length)
    {
        QLineEdit* editor = superTextInspector()->theText();
        QTest::mouseClick(editor, Qt::LeftButton);
        // The click above may land anywhere in the text; Home brings the cursor to 0, so that the
        // arrow keys count from a known place.
        QTest::keyClick(editor, Qt::Key_Home);
        for (int i = 0; i < location; ++i)
            QTest::keyClick(editor, Qt::Key_Right);
        for (int i = 0; i < length; ++i)
            QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    }

    // The list is as long as the text, so it also shows when a shorter text has dropped values:
    // "Wa" gives two numbers where "Wavy" gave four.
    std::vector<float> kerning(const TYGraphic& text) const
    {
        std::vector<float> values;
        for (int i = 0; i < int(text.stringValue().size()); ++i)
            values.push_back(text.kernForWhere(i));
        return values;
    }
};

TEST_F(SuperTextInspectorTest, TheKerningRangeFollowsTheEditorsSelectionAndComesBackWithTheGraphic)
{
    const auto one = putSuperText(QStringLiteral("W"), TYGraphic::Straight, Point(150, 150));
    const auto four = putSuperText(QStringLiteral("Wave"), TYGraphic::Straight, Point(350, 300));
    // The range start to end includes both characters. Selecting "av" in "Wave" (1+2) gives 1 to
    // 2. Shown again, the selection also takes in the character before the range, from 0 with
    // length 3, and still ends at character 2. Selecting all of "Wave" gives 1 to 3, without the
    // first character, and comes back as 0+4. A single letter or an insertion point gives a range
    // whose start and end are equal, shown with length 0.
    const struct {
        std::shared_ptr<TYGraphic> text;
        int location, length;
        int start, end;
        int shownLocation, shownLength;
    } cases[] = {
        { one, 0, 1, 0, 0, 0, 0 },
        { four, 0, 4, 1, 3, 0, 4 }, // the whole text
        { four, 1, 2, 1, 2, 0, 3 },
        { four, 2, 0, 2, 2, 2, 0 }, // an insertion point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text->stringValue().toStdString() << " " << c.location << "+" << c.length);
        select(c.text);
        FontKernInspector* inspector = superTextInspector();
        ASSERT_TRUE(inspector);
        ASSERT_EQ(shown(), inspector) << "a straight Super Text shows the Super Text inspector";
        EXPECT_EQ(panelTitle(), QStringLiteral("Super Text"));
        EXPECT_EQ(inspector->theText()->text(), c.text->stringValue());
        selectInEditor(c.location, c.length);
        EXPECT_EQ(inspector->kernInfo().start, c.start);
        EXPECT_EQ(inspector->kernInfo().end, c.end);

        // Shown again, the editor selects what the range was taken from.
        clickPage(Point(20, 20));
        select(c.text);
        QLineEdit* editor = inspector->theText();
        // QLineEdit reports a selection start of -1 when nothing is selected, so the cursor
        // position stands in for an insertion point.
        const int location = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
        EXPECT_EQ(location, c.shownLocation);
        EXPECT_EQ(int(editor->selectionLength()), c.shownLength);
        EXPECT_FALSE(inspector->kernField()->hasValue()) << "kerning off: the kern field is empty";
    }
}

TEST_F(SuperTextInspectorTest, KerningARangeAndDroppingItAreUndoneWithEveryValue)
{
    const auto text = putSuperText(QStringLiteral("Wave"), TYGraphic::Straight, Point(300, 300));
    select(text);
    FontKernInspector* inspector = superTextInspector();
    ASSERT_TRUE(inspector && shown() == inspector);
    // Characters 1 and 2, the "av" of "Wave"; the W and the e must keep a kerning of 0 all
    // through.
    selectInEditor(1, 2);

    // Kerning out while kerning is off turns it on.
    clickButton("KernOut");
    // Each click adds 1 to the range, so two give 2, and each is an undo step of its own.
    clickButton("KernOut");
    EXPECT_TRUE(text->useKern());
    EXPECT_TRUE(inspector->useKernSwitch()->state());
    EXPECT_EQ(kerning(*text), (std::vector<float> { 0, 2, 2, 0 }));
    EXPECT_FLOAT_EQ(inspector->kernField()->floatValue(), 2) << "the first character of the range";
    EXPECT_EQ(lastChangeName(), QStringLiteral("Kern"));
    type("KernField", QStringLiteral("-3.5"));
    // The typed amount replaces the 2 and is not added to it, which would have given -1.5.
    EXPECT_EQ(kerning(*text), (std::vector<float> { 0, -3.5f, -3.5f, 0 }));
    EXPECT_EQ(inspector->kernField()->text(), QStringLiteral("-3.50")) << "the typed amount stays";
    expectPageIsFullRender("kerned");

    // Switching kerning off or clearing it drops the values; undo gives them back.
    for (const char* control : { "UseKernSwitch", "ClearKern" }) {
        SCOPED_TRACE(control);
        clickButton(control);
        EXPECT_FALSE(text->useKern());
        EXPECT_EQ(kerning(*text), (std::vector<float> { 0, 0, 0, 0 }));
        EXPECT_FALSE(inspector->kernField()->hasValue());
        EXPECT_EQ(lastChangeName(),
            QLatin1String(control) == QLatin1String("ClearKern") ? QStringLiteral("Clear Kerning")
                                                                 : QStringLiteral("Use Kern"));
        undo();
        EXPECT_TRUE(text->useKern());
        EXPECT_EQ(kerning(*text), (std::vector<float> { 0, -3.5f, -3.5f, 0 }));
        EXPECT_TRUE(inspector->useKernSwitch()->state());
    }
    // Takes back the typed -3.5. The two undos after it take back the two clicks on KernOut, the
    // first of which had also switched kerning on.
    undo();
    EXPECT_EQ(kerning(*text), (std::vector<float> { 0, 2, 2, 0 }));
    undo();
    undo();
    EXPECT_FALSE(text->useKern());
    redo();
    // Only the first KernOut is redone, so the range stands at 1 and not at 2.
    EXPECT_EQ(kerning(*text), (std::vector<float> { 0, 1, 1, 0 }));
    expectPageIsFullRender("after undo and redo");
}

TEST_F(SuperTextInspectorTest, AHugeKernTypedIsHeldSoThatTheTextSavesAndReadsBack)
{
    // Typed into the kern field for two letters, 3e38 made the text's width
    // no finite number, which the graphic saved and its reader refused.
    const auto text = putSuperText(QStringLiteral("Wave"), TYGraphic::Straight, Point(300, 300));
    select(text);
    ASSERT_TRUE(superTextInspector());
    selectInEditor(1, 2);
    // Switches kerning on and gives the range a first value, which the huge one then replaces.
    clickButton("KernOut");
    // A float can hold 3e38, as its limit is about 3.4e38, but twice that amount for the two
    // letters would overflow to infinity.
    type("KernField", QStringLiteral("3e38"));
    // The value is held at the limit, not refused: both letters of the range get
    // kLargestEffectLength.
    EXPECT_EQ(kerning(*text), (std::vector<float> { 0, kLargestEffectLength, kLargestEffectLength, 0 }));
    EXPECT_TRUE(std::isfinite(text->bounds().size.width));
    // The cast gives null if reading back fails or yields another type, so the assertion covers
    // both before the kerning is compared.
    const auto again = std::dynamic_pointer_cast<TYGraphic>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(text)));
    ASSERT_TRUE(again);
    EXPECT_EQ(kerning(*again), kerning(*text));
}

TEST_F(SuperTextInspectorTest, EnterMakesANewSuperTextAndReturnChangesTheSelectedOneKeepingItsKerning)
{
    const auto text = putSuperText(QStringLiteral("Wavy"), TYGraphic::Straight, Point(300, 300));
    // Four different numbers, so that a value that is lost or lands on the wrong letter shows in
    // the comparison.
    const std::vector<float> kerned { 1, 2, 3, 4 };
    text->changeUseKern(true);
    text->setKernArray(kerned);
    select(text);
    FontKernInspector* inspector = superTextInspector();
    ASSERT_TRUE(inspector && shown() == inspector);
    QLineEdit* editor = inspector->theText();

    // Return: the selected text changes, and the shorter text's kerning comes back with undo.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Wa"));
    // Key_Return is the main keyboard's key and Key_Enter the keypad's; Qt reports them as
    // different keys, and the inspector acts differently on them.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Wa"));
    // The two letters left keep the first two values; the 3 and the 4 go with the letters that
    // were dropped and must come back with the undo.
    EXPECT_EQ(kerning(*text), (std::vector<float> { 1, 2 }));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Text Change"));
    expectPageIsFullRender("changed");
    undo();
    EXPECT_EQ(text->stringValue(), QStringLiteral("Wavy"));
    EXPECT_EQ(kerning(*text), kerned);
    EXPECT_EQ(editor->text(), QStringLiteral("Wavy")) << "undo reloads the editor";
    redo();
    EXPECT_EQ(text->stringValue(), QStringLiteral("Wa"));

    // Enter: a new Super Text from the editor and the panel, the selected one untouched.
    clickCell(inspector->modeMatrix(), TYGraphic::OuterArc);
    ASSERT_EQ(text->effect(), TYGraphic::OuterArc);
    const size_t count = page()->graphics().size();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Fresh"));
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_EQ(page()->graphics().size(), count + 1);
    // The new text has become the selection. The pointer is a raw one and is not used after the
    // undo below takes the graphic off the page.
    auto* made = dynamic_cast<TYGraphic*>(page()->selection().selectedGraphic());
    ASSERT_TRUE(made);
    EXPECT_NE(made, text.get());
    EXPECT_EQ(made->stringValue(), QStringLiteral("Fresh"));
    EXPECT_EQ(made->effect(), TYGraphic::OuterArc) << "the layout shown";
    EXPECT_EQ(made->font().fontName(), QStringLiteral("Times-Bold")) << "the font last shown";
    EXPECT_EQ(text->stringValue(), QStringLiteral("Wa"));
    EXPECT_EQ(shown(), inspector) << "the inspector shown can show the new text";
    expectPageIsFullRender("made");
    undo();
    EXPECT_EQ(page()->graphics().size(), count);
    expectPageIsFullRender("made and undone");
}

TEST_F(SuperTextInspectorTest, LeavingTheEditorAfterTypingChangesTheSelectedText)
{
    const auto text = putSuperText(QStringLiteral("Calm"), TYGraphic::Straight, Point(300, 300));
    select(text);
    QLineEdit* editor = superTextInspector()->theText();
    QWidget* panel = controller->panel()->widget();
    panel->activateWindow();
    // A widget has the keyboard focus only while its window is active, so the test waits for that
    // before it clicks into the editor and checks the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    QTest::mouseClick(editor, Qt::LeftButton);
    ASSERT_TRUE(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Storm"));
    EXPECT_EQ(text->stringValue(), QStringLiteral("Calm")) << "the text goes in when the edit ends";
    // Taken while the typed text is still in the editor only, so that the step made by leaving it
    // is counted.
    const int steps = doneChanges();

    // The user goes back to the page: the edit ends there.
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
    EXPECT_EQ(text->stringValue(), QStringLiteral("Storm"));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Text Change"));
    EXPECT_EQ(doneChanges(), steps + 1);
    expectPageIsFullRender("retyped");

    // In and out again without typing: no step.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    QTest::mouseClick(editor, Qt::LeftButton);
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
    // The same total as after the first visit: ending an edit with the text unchanged records
    // nothing.
    EXPECT_EQ(doneChanges(), steps + 1);
}

TEST_F(SuperTextInspectorTest, LayoutFontSizeAndColoursEachChangeTheSelectionInOneNamedStep)
{
    const auto text = putSuperText(QStringLiteral("Swirl"), TYGraphic::Straight, Point(300, 300));
    text->changeUseKern(true);
    // One value for each of the five letters; only the first is not 0, and it is the one followed
    // through the change of size.
    text->setKernArray({ 2, 0, 0, 0, 0 });
    select(text);
    FontKernInspector* inspector = superTextInspector();
    ASSERT_TRUE(inspector && shown() == inspector);
    EXPECT_EQ(controller->tagLineRotMatrix()->selectedTag(), 0) << "the Super Text button is lit";

    clickCell(inspector->modeMatrix(), TYGraphic::FullCircle);
    EXPECT_EQ(text->effect(), TYGraphic::FullCircle);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Text Path"));
    expectPageIsFullRender("round a circle");

    // A typed size doubles the kerning with it.
    type("FontSizeSliderField", QStringLiteral("48"));
    EXPECT_FLOAT_EQ(text->fontSize(), 48);
    // The size goes from 24 to 48, a factor of 2, so the first letter's kerning goes from 2 to 4.
    EXPECT_FLOAT_EQ(text->kernForWhere(0), 4);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Font Size"));
    EXPECT_FLOAT_EQ(inspector->selectedFont().pointSize(), 48) << "new Super Text takes the size";

    // The click makes this well the active one, which has to happen before the pick, as the colour
    // panel is shared with the background well.
    QTest::mouseClick(inspector->textColorWell(), Qt::LeftButton);
    ASSERT_TRUE(inspector->textColorWell()->isActive());
    pickInPanel(QStringLiteral("#0000ff"));
    EXPECT_NEAR(text->textColor().blueComponent(), 1.0f, 0.002f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Text Color"));

    QTest::mouseClick(inspector->bgColorWell(), Qt::LeftButton);
    // After the click on the other well the pick goes to the background, as the name of the step
    // shows.
    pickInPanel(QStringLiteral("#ffff00"));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Background Color"));
    clickButton("UseBgColorSwitch");
    EXPECT_TRUE(text->useBgColor());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Background"));
    expectPageIsFullRender("coloured");

    // The steps come back in reverse order: the background switch, the background colour, the text
    // colour, the size and last the layout.
    undo();
    EXPECT_FALSE(text->useBgColor());
    undo();
    undo();
    EXPECT_EQ(text->textColor(), Color::black());
    undo();
    EXPECT_FLOAT_EQ(text->fontSize(), 24);
    // The size and the kerning return in the same undo; the kerning may differ from 2 by up to
    // 0.00001.
    EXPECT_NEAR(text->kernForWhere(0), 2, 1e-5);
    EXPECT_FLOAT_EQ(inspector->fontSizeSlider()->floatValue(), 24) << "undo reloads the controls";
    undo();
    EXPECT_EQ(text->effect(), TYGraphic::Straight);
    expectPageIsFullRender("all undone");
}

} // namespace
} // namespace moldra::test
