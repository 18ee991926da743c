// The page layout panel (lengths in the document's units, converted when the
// units change, written back to the print settings only on OK) and the field
// editor that hands the spelling commands to the canvas. Real widgets, real
// events.
#include "framework/app_kestrin.h"
#include "framework/app_roles.h"
#include "framework/draw_page_layout.h"
#include "framework/draw_spell_text.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/modal_session.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "tests/platform/modal_driver.h"
#include "tests/support/popup_choice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace moldra {
namespace {

// Counts the requests to keep the layout as the default and notes the left
// margin of the shared settings, which the application stores.
class LayoutTestApp : public AppKestrin {
public:
    // Reads the shared settings at the moment of the call, because the panel puts the shown layout
    // there just for the save and the old values are back once the run is over.
    void saveDefaultPrintInfo() override
    {
        ++saves;
        savedLeft = PrintInfo::sharedPrintInfo()->leftMargin();
    }
    int saves = 0;
    float savedLeft = 0;
};

// Searches by object name at any depth and gives null when nothing matches. The callers
// dereference the result at once, so the names used in the tests must match the object names of
// the panel's fields.
QLineEdit* field(QWidget* modal, const char* name)
{
    return modal->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Replaces the field's text as the user does: select all, type.
void retype(QLineEdit* edit, const QString& text)
{
    // The new text replaces the selection, so no old digits are left in front of it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty string sends no key and would leave the old text selected, so an empty field
    // needs a Backspace.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Looks for a QAbstractButton, the common base, so the same helper serves any kind of button. The
// click goes through the mouse events and therefore needs a button that is shown and enabled.
void press(QWidget* modal, const char* button)
{
    QTest::mouseClick(modal->findChild<QAbstractButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

// Opens the pop-up with the mouse and clicks the item.
void choose(QComboBox* combo, const QString& title)
{
    test::clickPopUpItem(combo, title);
}

// The texts of the length fields and of the units pop-up.
std::map<std::string, QString> shown(QWidget* modal)
{
    // Keyed by object name, with the pop-up's text under "units", so that two states of the panel
    // can be compared as whole maps.
    std::map<std::string, QString> texts;
    for (const char* name : { "PaperWidthField", "PaperHeightField", "LeftMargin", "RightMargin", "TopMargin",
             "BottomMargin", "ScaleField" })
        texts[name] = field(modal, name)->text();
    texts["units"] = modal->findChild<QComboBox*>(QStringLiteral("UnitsPopUp"))->currentText();
    return texts;
}

// Gives each test its own application and its own panel, so that neither the count of saves nor
// the units last picked carry over from one test to the next.
class PageLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application shared so far is put aside before the test's own one is built, and
        // TearDown puts it back.
        previous = Application::shared();
        Application::setShared(nullptr);
        app = std::make_unique<LayoutTestApp>();
        panel = DrawPageLayout::makePageLayout();
        ASSERT_TRUE(panel);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the panel goes while its application still exists, and the earlier
        // application is shared again after both are gone.
        panel.reset();
        app.reset();
        Application::setShared(previous);
    }

    // Runs the panel on `info` in `units`; `action` drives it once it shows.
    int run(int units, PrintInfo& info, std::function<void(QWidget*)> action)
    {
        // The action has to be registered first, since the next call blocks until the modal
        // session ends. The action must end the session itself, by a button, by Return or by an
        // abort, or run() does not come back. Because run() returns after that, the lambdas can
        // capture the test's locals by reference.
        test::whenModal(std::move(action));
        return panel->runModalForUnitsPrintInfo(units, info);
    }

    // Not owned, and may be null; kept just to be shared again.
    Application* previous = nullptr;
    std::unique_ptr<LayoutTestApp> app;
    std::unique_ptr<DrawPageLayout> panel;
};

// Letter paper, margins 72 left and right, 90 top and bottom.
TEST_F(PageLayoutTest, ShowsTheLayoutInTheGivenUnitsAndCancelKeepsIt)
{
    // The units are plain ints as the panel takes them, and the texts are compared as one map, so
    // a wrong field shows up whichever it is.
    struct Case {
        int units;
        std::map<std::string, QString> texts;
    };
    // One layout in four units, 72 points to the inch. The paper width of 612 points is 612 / 72 =
    // 8.5 inches, 8.5 * 2.54 = 21.59 centimeters and 612 / 12 = 51 picas; the top margin of 90
    // points is 1.25, 3.175 and 7.5.
    const Case cases[] = {
        { 0, { { "PaperWidthField", "8.5" }, { "PaperHeightField", "11" }, { "LeftMargin", "1" }, { "RightMargin", "1" },
                 { "TopMargin", "1.25" }, { "BottomMargin", "1.25" }, { "ScaleField", "100" }, { "units", "Inches" } } },
        { 1, { { "PaperWidthField", "21.59" }, { "PaperHeightField", "27.94" }, { "LeftMargin", "2.54" },
                 { "RightMargin", "2.54" }, { "TopMargin", "3.175" }, { "BottomMargin", "3.175" },
                 { "ScaleField", "100" }, { "units", "Centimeters" } } },
        { 2, { { "PaperWidthField", "612" }, { "PaperHeightField", "792" }, { "LeftMargin", "72" }, { "RightMargin", "72" },
                 { "TopMargin", "90" }, { "BottomMargin", "90" }, { "ScaleField", "100" }, { "units", "Points" } } },
        { 3, { { "PaperWidthField", "51" }, { "PaperHeightField", "66" }, { "LeftMargin", "6" }, { "RightMargin", "6" },
                 { "TopMargin", "7.5" }, { "BottomMargin", "7.5" }, { "ScaleField", "100" }, { "units", "Picas" } } },
    };
    for (const Case& c : cases) {
        // New settings in each round, so the expected texts also fix the defaults of PrintInfo:
        // Letter, upright, at 100 percent.
        PrintInfo info;
        std::map<std::string, QString> texts;
        const int answer = run(c.units, info, [&](QWidget* modal) {
            // The texts are taken before anything is typed. The two edits after it give Cancel
            // something to throw away.
            texts = shown(modal);
            retype(field(modal, "LeftMargin"), QStringLiteral("3"));
            retype(field(modal, "PaperWidthField"), QStringLiteral("40"));
            press(modal, "CancelButton");
        });
        EXPECT_EQ(answer, DrawPageLayout::CancelButtonResult);
        EXPECT_EQ(texts, c.texts) << c.units;
        EXPECT_EQ(panel->pickedUnits(), c.units);
        // Compared exactly, not nearly: Cancel must write nothing, and even a conversion to inches
        // and back could move the last digits.
        EXPECT_EQ(info.leftMargin(), 72.0f);
        EXPECT_EQ(info.paperSize().width, 612.0f);
        EXPECT_FALSE(panel->isVisible());
        // The settings are a local of this loop, so the panel must not hold on to them after the
        // run.
        EXPECT_EQ(panel->printInfo(), nullptr);
    }
}

// Follows a length both ways: the stored points become the texts of the picked units, and the
// texts become points again on OK, read in the units picked last and not in those the run began
// with.
TEST_F(PageLayoutTest, PickingOtherUnitsConvertsEveryLengthAndOKWritesPoints)
{
    PrintInfo info;
    std::map<std::string, QString> texts;
    const int answer = run(DrawPageLayout::Inches, info, [&](QWidget* modal) {
        choose(modal->findChild<QComboBox*>(QStringLiteral("UnitsPopUp")), QStringLiteral("Centimeters"));
        texts = shown(modal);
        // Typed after the change of units, so the 3 means centimeters: 3 / 2.54 * 72 is about
        // 85.04 points, where inches would give 216.
        retype(field(modal, "LeftMargin"), QStringLiteral("3"));
        press(modal, "OKButton");
    });
    EXPECT_EQ(answer, DrawPageLayout::OKButtonResult);
    EXPECT_EQ(texts["LeftMargin"], "2.54");
    EXPECT_EQ(texts["TopMargin"], "3.175");
    EXPECT_EQ(texts["PaperWidthField"], "21.59");
    EXPECT_EQ(panel->pickedUnits(), DrawPageLayout::Centimeters);
    EXPECT_NEAR(info.leftMargin(), 3 / 2.54 * 72, 1e-3);
    EXPECT_NEAR(info.rightMargin(), 72, 1e-3);
    EXPECT_NEAR(info.topMargin(), 90, 1e-3);
    EXPECT_NEAR(info.paperSize().width, 612, 1e-3);
    EXPECT_NEAR(info.paperSize().height, 792, 1e-3);
    // The paper keeps its name although its size went through centimeters, so the size must still
    // be recognized as Letter after the conversion.
    EXPECT_EQ(info.paperName(), "Letter");
}

// Guards against rounding that adds up. A panel that converted its own rounded texts at each
// change of units would drift a little with every step.
TEST_F(PageLayoutTest, GoingThroughTheUnitsAndBackChangesNoLength)
{
    PrintInfo info;
    // A margin of 50 points has no short form in the other units: 0.6944... inches, 1.7638...
    // centimeters, 4.1666... picas. Rounded text alone could not bring back exactly 50.
    info.setLeftMargin(50);
    std::map<std::string, QString> first, inPoints, back;
    const int answer = run(DrawPageLayout::Inches, info, [&](QWidget* modal) {
        auto* popup = modal->findChild<QComboBox*>(QStringLiteral("UnitsPopUp"));
        first = shown(modal);
        choose(popup, QStringLiteral("Centimeters"));
        choose(popup, QStringLiteral("Points"));
        inPoints = shown(modal);
        choose(popup, QStringLiteral("Picas"));
        choose(popup, QStringLiteral("Inches"));
        back = shown(modal);
        press(modal, "OKButton");
    });
    EXPECT_EQ(answer, DrawPageLayout::OKButtonResult);
    EXPECT_EQ(inPoints["PaperWidthField"], "612");
    EXPECT_EQ(inPoints["LeftMargin"], "50");
    EXPECT_EQ(back, first);
    // Exact comparisons here, unlike the test before: a length the user did not edit must come
    // back as the very number it was.
    EXPECT_EQ(info.paperSize(), Size(612, 792));
    EXPECT_EQ(info.leftMargin(), 50.0f);
    EXPECT_EQ(info.topMargin(), 90.0f);
    EXPECT_EQ(info.paperName(), "Letter");
    EXPECT_EQ(panel->pickedUnits(), DrawPageLayout::Inches);
}

TEST_F(PageLayoutTest, NoSelectedUnitsChangeNothingAndUnknownUnitsAreInches)
{
    // Picas, kept when the user picks nothing; a pop-up without selection
    // leaves the units and the fields as they are.
    PrintInfo info;
    std::map<std::string, QString> before, after;
    int answer = run(DrawPageLayout::Picas, info, [&](QWidget* modal) {
        before = shown(modal);
        auto* popup = modal->findChild<QComboBox*>(QStringLiteral("UnitsPopUp"));
        // Leaves the pop-up without a selection. The panel's action is then called directly, as no
        // item can be clicked for this state.
        popup->setCurrentIndex(-1);
        panel->pickedUnits(popup);
        after = shown(modal);
        press(modal, "OKButton");
    });
    EXPECT_EQ(answer, DrawPageLayout::OKButtonResult);
    EXPECT_EQ(panel->pickedUnits(), DrawPageLayout::Picas);
    // The pop-up's own text is empty without a selection, so that entry is evened out and the
    // comparison is about the lengths.
    after["units"] = before["units"];
    EXPECT_EQ(after, before);
    EXPECT_NEAR(info.leftMargin(), 72, 1e-3);
    EXPECT_NEAR(info.topMargin(), 90, 1e-3);

    // Units the panel does not know are inches, shown and reported.
    answer = run(7, info, [&](QWidget* modal) {
        // The same settings go into the second run, so this also checks that the first OK left the
        // margin at 72 points, shown as 1 inch.
        before = shown(modal);
        press(modal, "OKButton");
    });
    EXPECT_EQ(before["units"], "Inches");
    EXPECT_EQ(before["LeftMargin"], "1");
    EXPECT_EQ(panel->pickedUnits(), DrawPageLayout::Inches);
    EXPECT_NEAR(info.leftMargin(), 72, 1e-3);
}

TEST_F(PageLayoutTest, TabRunsThroughTheMarginsAndReturnInOnePressesOK)
{
    PrintInfo info;
    std::vector<QString> focusOrder;
    const int answer = run(DrawPageLayout::Inches, info, [&](QWidget* modal) {
        // The walk starts one field before the margins, so the first Tab has to lead from the
        // paper height into the left margin.
        QLineEdit* height = field(modal, "PaperHeightField");
        modal->activateWindow();
        height->setFocus();
        // A failure here must still end the run.
        if (!QTest::qWaitForWindowActive(modal) || QApplication::focusWidget() != height) {
            ADD_FAILURE() << "the panel did not take the keyboard";
            // Ends the modal session without a button. A mere return would leave run() waiting in
            // the session.
            abortModal();
            return;
        }
        for (int i = 0; i < 5; ++i) {
            QWidget* focus = QApplication::focusWidget();
            // With no focus widget there is nothing to send the key to. The list then stays
            // shorter than expected and the comparison after the run reports it.
            if (!focus)
                break;
            QTest::keyClick(focus, Qt::Key_Tab);
            focusOrder.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        // Return comes right after the typing, with no change of focus between them, so the
        // pending text must be taken over before OK writes the settings: 2 inches are 144 points.
        retype(field(modal, "BottomMargin"), QStringLiteral("2"));
        QTest::keyClick(field(modal, "BottomMargin"), Qt::Key_Return);
    });
    EXPECT_EQ(answer, DrawPageLayout::OKButtonResult);
    EXPECT_EQ(focusOrder, (std::vector<QString> { "LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "ScaleField" }));
    EXPECT_NEAR(info.bottomMargin(), 144, 1e-3);
    // Return must have ended the session and not just committed the field.
    EXPECT_EQ(modalWindow(), nullptr);
}

TEST_F(PageLayoutTest, LandscapeTurnsThePaperAndAnEmptyFieldKeepsItsSetting)
{
    PrintInfo info;
    std::map<std::string, QString> turned;
    const int answer = run(DrawPageLayout::Inches, info, [&](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QRadioButton*>(QStringLiteral("LandscapeButton")), Qt::LeftButton);
        turned = shown(modal);
        // An empty field has no number to convert. The margin must stay exactly 72 and not turn
        // into 0.
        retype(field(modal, "LeftMargin"), QString());
        retype(field(modal, "ScaleField"), QStringLiteral("50"));
        press(modal, "OKButton");
    });
    EXPECT_EQ(answer, DrawPageLayout::OKButtonResult);
    EXPECT_EQ(turned["PaperWidthField"], "11");
    EXPECT_EQ(turned["PaperHeightField"], "8.5");
    EXPECT_EQ(info.orientation(), PrintInfo::Orientation::Landscape);
    EXPECT_NEAR(info.paperSize().width, 792, 1e-3);
    EXPECT_NEAR(info.paperSize().height, 612, 1e-3);
    // The name does not depend on the orientation: 792 by 612 is still Letter.
    EXPECT_EQ(info.paperName(), "Letter");
    EXPECT_EQ(info.leftMargin(), 72.0f);
    // The field holds a percentage and the settings a factor, so 50 becomes 0.5.
    EXPECT_FLOAT_EQ(info.scalingFactor(), 0.5f);

    // Another size is no Letter any more.
    run(DrawPageLayout::Points, info, [&](QWidget* modal) {
        retype(field(modal, "PaperWidthField"), QStringLiteral("500"));
        press(modal, "OKButton");
    });
    // The second run goes on from the turned paper, so the size is now 500 by 612, which matches
    // no Letter in either orientation.
    EXPECT_EQ(info.paperSize().width, 500.0f);
    EXPECT_EQ(info.paperName(), "Custom");
}

// The default goes to the application through the shared settings, while the document's own
// settings are left to OK or Cancel. Pressing the button does not end the session, so Cancel can
// still follow.
TEST_F(PageLayoutTest, MakeThisDefaultHandsTheShownLayoutToTheApplicationAndCancelStillKeepsTheDocuments)
{
    PrintInfo info;
    const int answer = run(DrawPageLayout::Inches, info, [&](QWidget* modal) {
        retype(field(modal, "LeftMargin"), QStringLiteral("2"));
        press(modal, "MakeThisDefaultButton");
        press(modal, "CancelButton");
    });
    EXPECT_EQ(answer, DrawPageLayout::CancelButtonResult);
    EXPECT_EQ(app->saves, 1);
    // The typed 2 inches, 144 points, were in the shared settings while the application was
    // saving.
    EXPECT_NEAR(app->savedLeft, 144, 1e-3);
    EXPECT_EQ(info.leftMargin(), 72.0f);
    // The shared settings are the ones from before again.
    EXPECT_EQ(PrintInfo::sharedPrintInfo()->leftMargin(), 72.0f);
}

TEST_F(PageLayoutTest, TheSharedPanelIsCompleteAndOneOnly)
{
    // The fixture's panel comes from makePageLayout() and belongs to the test; this one is shared,
    // so asking twice must give the same pointer and the test must not delete it.
    DrawPageLayout* shared = DrawPageLayout::pageLayout();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(DrawPageLayout::pageLayout(), shared);
    EXPECT_NE(shared->findUnitsPopUpButton(), nullptr);
    EXPECT_EQ(shared->marginAccessory(), shared->accessoryView());
    for (QLineEdit* cell : { shared->leftMargin(), shared->rightMargin(), shared->topMargin(), shared->bottomMargin() })
        EXPECT_NE(cell, nullptr);
    EXPECT_NE(shared->makeThisDefaultButton(), nullptr);
}

// --- The spelling field editor ---------------------------------------------------------------

class SpellingCanvas : public Responder {
public:
    // Claims just the two spelling commands, so any other action finds no taker here.
    bool respondsToAction(std::string_view action) const override
    {
        return action == "checkSpelling:" || action == "ignoreSpelling:";
    }
    bool performAction(std::string_view action, Object* sender) override
    {
        if (!respondsToAction(action))
            return false;
        // The sender is recorded with the action, because the editor must pass on who sent the
        // command and not put itself in that place.
        received.emplace_back(std::string(action), sender);
        return true;
    }
    std::vector<std::pair<std::string, Object*>> received;
};

// The window's delegate in this test. It names the canvas through view(), which is how the
// editor's commands can find their way from the window to the canvas.
class SpellingDocument : public Responder, public DocumentRole {
public:
    Object* view() const override { return canvas; }
    bool isSameAs(const QString&) const override { return false; }
    QString directory() const override { return {}; }
    // Not owned. The test sets it to null later to play a document without a canvas; view() reads
    // it anew at each call.
    Object* canvas = nullptr;
};

TEST(DrawSpellText, SpellingCommandsGoToTheCanvasWithTheirSender)
{
    Application* previous = Application::shared();
    Application::setShared(nullptr);
    {
        // The inner block destroys the window and this application before the earlier application
        // is shared again.
        Application app;
        SpellingCanvas canvas;
        // Declared before the window and so destroyed after it: the window's delegate outlives the
        // window.
        SpellingDocument document;
        document.canvas = &canvas;
        Window window(Rect(60, 60, 300, 200), TitledWindowMask);
        window.setDelegate(&document);
        auto* content = new QWidget;
        auto* editor = new DrawSpellText(content);
        (new QVBoxLayout(content))->addWidget(editor);
        window.setContentView(content);
        auto menu = std::make_shared<Menu>(QStringLiteral("Moldra"));
        auto edit = std::make_shared<Menu>(QStringLiteral("Edit"));
        // The item is kept because it is the sender expected below.
        MenuItem* check = edit->addItemWithTitleActionKeyEquivalent(
            QStringLiteral("Check Spelling"), "checkSpelling:", QStringLiteral(";"));
        menu->addSubmenu(edit);
        window.setMenuBar(menu->createMenuBar());
        // The editor must be first responder, since both the key equivalent and an action without
        // a target start from there.
        window.makeFirstResponder(editor);
        window.makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
        EXPECT_EQ(editor->window(), &window);

        // The menu's key equivalent, typed in the editor.
        QTest::keyClick(editor, Qt::Key_Semicolon, Qt::ControlModifier);
        ASSERT_EQ(canvas.received.size(), 1u);
        // The sender is the menu item, not the editor that had the keyboard. The cast makes both
        // pairs the same type for the comparison.
        EXPECT_EQ(canvas.received[0], std::make_pair(std::string("checkSpelling:"), static_cast<Object*>(check)));

        // The spelling panel's "Ignore", with the panel as sender.
        Object panel;
        // With a null target the application has to look for a receiver itself; true means that
        // one took the action.
        EXPECT_TRUE(app.sendAction("ignoreSpelling:", nullptr, &panel));
        ASSERT_EQ(canvas.received.size(), 2u);
        EXPECT_EQ(canvas.received[1], std::make_pair(std::string("ignoreSpelling:"), &panel));

        // Without a canvas, or outside any window, the commands reach nobody.
        document.canvas = nullptr;
        // The command gives no result to check, so the unchanged count of received actions below
        // is the proof for this call and for the loose editor.
        editor->checkSpelling(&panel);
        DrawSpellText loose(nullptr);
        EXPECT_EQ(loose.window(), nullptr);
        loose.ignoreSpelling(&panel);
        EXPECT_EQ(canvas.received.size(), 2u);
        // The menus are declared after the window and are destroyed before it, so the menu bar
        // built from them is taken off first.
        window.setMenuBar(nullptr);
    }
    Application::setShared(previous);
}

} // namespace
} // namespace moldra
