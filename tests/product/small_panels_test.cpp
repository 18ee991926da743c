// The Info panel from its menu item, the number prompt, the find panel for
// text views and the view that hands clicks to the control it covers.
#include "product/app_fixture.h"

#include "framework/draw_spell_text.h"
#include "framework/version.h"
#include "platform/modal_driver.h"
#include "platform/panel.h"
#include "platform/window.h"
#include "product/find_panel.h"
#include "product/get_value.h"
#include "product/help_cover_view.h"
#include "product/info.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace moldra::test {
namespace {

// Drives four small pieces of interface with key and mouse events and reads the outcome back from
// their widgets, found by object name or accessor. Both modal runs of the prompt need their answer
// arranged before the run starts. The find test also needs a text to search, so editorWindow()
// puts an editor in a window of its own, and selected() turns that editor's selection into a short
// string that one comparison can check. The fixture owns the window, which has to outlive the call
// because the test keeps using the returned editor.
class SmallPanelsTest : public AppTyphraTest {
protected:
    // A window in front whose first responder is a text editor holding
    // `text`, the cursor at its end.
    DrawSpellText* editorWindow(const QString& text)
    {
        window = std::make_unique<Window>(Rect(100, 100, 300, 200), TitledWindowMask);
        auto* editor = new DrawSpellText(nullptr);
        window->setContentView(editor);
        editor->setPlainText(text);
        // setPlainText() leaves the cursor at the start. From the end, a search that only looked
        // forward would find nothing, so a match at 0 shows that the whole text was searched.
        editor->moveCursor(QTextCursor::End);
        window->makeKeyAndOrderFront();
        // The find panel becomes the key window when it comes forward. This window stays the main
        // one, and its editor is still the text searched.
        window->makeMainWindow();
        EXPECT_TRUE(window->makeFirstResponder(editor));
        return editor;
    }
    static QString selected(const QTextEdit* editor)
    {
        // Gives start and length: "14+6" is six characters from position 14, and a bare cursor
        // there gives "14+0". The start is the lower end, whichever way the selection was made.
        const QTextCursor cursor = editor->textCursor();
        return QStringLiteral("%1+%2").arg(cursor.selectionStart()).arg(cursor.selectionEnd() - cursor.selectionStart());
    }
    std::unique_ptr<Window> window;
};

TEST_F(SmallPanelsTest, TheInfoPanelShowsTheLoginNameAndTheVersion)
{
    choose("Info", "Info Panel...");
    QWidget* panel = nullptr;
    // topLevelWidgets() lists hidden windows too, so the name alone would not show that the menu
    // item opened anything.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Info") && top->isVisible())
            panel = top;
    ASSERT_TRUE(panel);
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_TRUE(entry);
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("YouAreField"))->text(), QString::fromLocal8Bit(entry->pw_name));
    const QString version = panel->findChild<QLineEdit*>(QStringLiteral("VersionField"))->text();
    EXPECT_EQ(version, Version::new_()->versionString());
    EXPECT_TRUE(version.startsWith(QLatin1Char('V'))) << version.toStdString();

    // Chosen again, the same panel comes forward.
    panel->hide();
    // `panel` still points at the widget just hidden, so a second panel made by the menu item
    // would not satisfy the check below.
    choose("Info", "Info Panel...");
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(SmallPanelsTest, TheNumberPromptAnswersTheNumberOrMinusOneOnRevert)
{
    std::shared_ptr<GetValue> prompt = GetValue::new_();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(GetValue::new_(), prompt);
    // Set up before runModal(), which does not return until the panel is answered.
    whenModal([](QWidget* panel) {
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("NumberField"));
        QTest::keyClicks(field, QStringLiteral("42"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(prompt->runModal(), 42);
    EXPECT_FALSE(prompt->window()->isVisible());

    // A number is typed before Revert is pressed, so the -1 cannot come from an empty field.
    whenModal([](QWidget* panel) {
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("NumberField"));
        QTest::keyClicks(field, QStringLiteral("7"));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("RevertButton")), Qt::LeftButton);
    });
    EXPECT_EQ(prompt->runModal(), -1);
    EXPECT_FALSE(prompt->window()->isVisible());
}

TEST_F(SmallPanelsTest, TheFindPanelSelectsTheFirstOrLastOccurrenceOfTheWholeText)
{
    FindPanel* find = FindPanel::sharedInstance();
    ASSERT_TRUE(find);
    EXPECT_EQ(FindPanel::new_(), find);
    // The word starts at 0, 14 and 31, but only the one at 14 is all lower case. A search that
    // minds case therefore has a single match, and Next and Previous both give "14+6".
    DrawSpellText* editor = editorWindow(QStringLiteral("Moldra draws. moldra lays out. MOLDRA exports."));
    find->makeKeyAndOrderFront(nullptr);
    QTest::keyClicks(find->findText(), QStringLiteral("moldra"));

    struct Case {
        bool ignoreCase;
        const char* button;
        const char* selection;
    };
    // Next always finds the first occurrence, Previous the last: the
    // search covers the whole text, not what follows the selection.
    const Case cases[] {
        {false, "FindNextButton", "14+6"},
        {false, "FindNextButton", "14+6"},
        {false, "FindPreviousButton", "14+6"},
        {true, "FindNextButton", "0+6"},
        {true, "FindNextButton", "0+6"},
        {true, "FindPreviousButton", "31+6"},
    };
    for (const Case& c : cases) {
        // A click toggles the box, so it is sent only when the state differs from the case. It
        // lands 4 pixels from the left edge, on the indicator, because the middle of a wide check
        // box can lie outside the area that reacts.
        if (find->ignoreCaseButton()->isChecked() != c.ignoreCase)
            QTest::mouseClick(find->ignoreCaseButton(), Qt::LeftButton, {}, QPoint(4, find->ignoreCaseButton()->height() / 2));
        ASSERT_EQ(find->ignoreCaseButton()->isChecked(), c.ignoreCase);
        QTest::mouseClick(find->window()->widget()->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        EXPECT_EQ(selected(editor), QLatin1String(c.selection)) << c.button << " ignoring case " << c.ignoreCase;
    }

    // Return in the field finds the next and hides the panel.
    editor->moveCursor(QTextCursor::End);
    // The last case left case ignored, so the first match is the one at 0; minding case it would
    // be 14.
    QTest::keyClick(find->findText(), Qt::Key_Return);
    EXPECT_EQ(selected(editor), QStringLiteral("0+6"));
    EXPECT_FALSE(find->window()->isVisible());

    // The selection becomes the search string.
    QTextCursor cursor = editor->textCursor();
    // The anchor stays at 7 while the cursor goes to 12, which selects the five letters of
    // "draws", or "7+5".
    cursor.setPosition(7);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    find->enterSelection(nullptr);
    EXPECT_EQ(find->findString(), QStringLiteral("draws"));

    // Not found, or no text in front: the selection stays.
    find->setFindString(QStringLiteral("absent"));
    find->findNext(nullptr);
    EXPECT_EQ(selected(editor), QStringLiteral("7+5"));
    // The window is only taken off the screen, not destroyed, so `editor` can still be read after
    // the search.
    window->orderOut();
    auto other = std::make_unique<Window>(Rect(0, 0, 100, 100), TitledWindowMask);
    other->makeKeyAndOrderFront();
    other->makeMainWindow();
    EXPECT_EQ(find->firstResponderText(), nullptr);
    find->findNext(nullptr);
    EXPECT_EQ(selected(editor), QStringLiteral("7+5"));

    // The menu's find items do not reach this panel.
    EXPECT_NE(app->targetForAction("findNext:"), static_cast<Object*>(find));
}

TEST_F(SmallPanelsTest, ACoverViewHandsClicksInsideItToTheControlBelow)
{
    QWidget host;
    host.resize(200, 100);
    auto* button = new QPushButton(QStringLiteral("Press"), &host);
    button->setGeometry(10, 10, 80, 30);
    auto* cover = new HelpCoverView(&host);
    // Same place as the button, and made after it, so the cover lies on top and would otherwise
    // take the click itself.
    cover->setGeometry(10, 10, 80, 30);
    cover->setRealUIObject(button);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // In the host the cover spans x 10 to 90 and y 10 to 40. The first point is inside, the second
    // is to its right and the third below it.
    EXPECT_EQ(cover->hitTest(QPoint(50, 20)), button);
    EXPECT_EQ(cover->hitTest(QPoint(150, 20)), nullptr);
    EXPECT_EQ(cover->hitTest(QPoint(50, 60)), nullptr);

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // The position counts from the cover's own corner: (40, 15) is (50, 25) in the host. A button
    // reports a click only after both press and release, so both must be handed on, and once each.
    QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace moldra::test
