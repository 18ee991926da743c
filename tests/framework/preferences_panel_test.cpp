// The preferences panel with the framework's pages, used with real events:
// the page shown first and the page remembered, the pages' controls loaded
// from the defaults, every change written back (corrected where it must be),
// the folder chooser, the transparent-colours question.
#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "framework/defaults_kn.h"
#include "framework/preference_page.h"
#include "graphics/graphic.h"
#include "graphics/rectangle.h"

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/color_panel.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/panel.h"
#include "platform/popup_button.h"
#include "platform/text_field.h"
#include "platform/user_defaults.h"
#include "support/color_pick.h"
#include "support/popup_choice.h"
#include "support/preferences_driver.h"
#include "support/private_defaults.h"
#include "support/typing.h"
#include "../platform/modal_driver.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace moldra {
namespace {

using test::click;
using test::stored;

// Drives the real panel through the inherited helpers. The shared defaults object also comes from
// the driver, and SetUp and TearDown take it and let it go.
class PreferencesPanelTest : public ::testing::Test, public test::PreferencesDriver {
protected:
    void SetUp() override
    {
        // The private defaults must be in place before the shared instance is taken, and TearDown
        // keeps the opposite order.
        defaultsDir.setUp(test::PrivateDefaults::Table::Framework);
        defaults = DefaultsKN::sharedInstance();
    }
    void TearDown() override
    {
        defaults.reset();
        // Knob width and handle colour are static in Graphic and outlive the panel, so the values
        // some tests change are put back: 5 and blue, the ones the pages show at first.
        Graphic::setKnobWidth(5);
        Graphic::setHandleColor(Color::blue());
        // Tests that brought up no colour panel have nothing to restore.
        if (ColorPanel::exists())
            ColorPanel::shared().setShowsAlpha(true);
        defaultsDir.tearDown();
    }

    test::PrivateDefaults defaultsDir;
    // Built before SetUp and destroyed after TearDown, so an application exists during the whole
    // life of the panel.
    Application app;
};

TEST_F(PreferencesPanelTest, OpensOnThePageShownLast)
{
    struct Case {
        int stored;
        int page;
    };
    // A number that names no page opens the first one.
    for (const Case c : { Case { 0, 0 }, Case { 3, 3 }, Case { 7, 7 }, Case { 12, 0 }, Case { -1, 0 } }) {
        // The test's own reference goes first, then the shared one, so the next instance starts
        // with no page built. Without this the pages of the earlier rounds would still count as
        // loaded.
        defaults.reset();
        DefaultsKN::resetForTests();
        defaults = DefaultsKN::sharedInstance();
        // Written before the panel opens, because opening is what reads the page to show.
        KNWriteDefaultIntValue(QStringLiteral("LastLoadedPreferences"), c.stored);
        openPanel();
        EXPECT_EQ(shownPage(), c.page) << c.stored;
        // The pop-up must agree with the page really shown, also where the stored number was
        // replaced: 12 and -1 both give page 0.
        EXPECT_EQ(defaults->popUpButton()->indexOfSelectedItem(), c.page) << c.stored;
        for (int n = 0; n < DefaultsKN::PageCount; ++n)
            EXPECT_EQ(defaults->haveLoaded(n), n == c.page) << "only the page shown is built";
        EXPECT_EQ(defaults->preferencePanel()->frameAutosaveName(), QStringLiteral("DefaultsKN"));
    }
}

TEST_F(PreferencesPanelTest, APageChosenIsShownAndRemembered)
{
    openPanel();
    showPage(2);
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("LastLoadedPreferences")), 2);
    // Held to compare identity: the same pointer later means that the page was kept and not built
    // a second time.
    QWidget* objects = defaults->currentPage();

    // The page shown, chosen again, stays, and is remembered all the same.
    KNWriteDefaultIntValue(QStringLiteral("LastLoadedPreferences"), 5);
    showPage(2);
    EXPECT_EQ(defaults->currentPage(), objects);
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("LastLoadedPreferences")), 2);

    // A page once built is kept; a number outside the pages shows nothing new.
    showPage(6);
    // Page 6 lies between the two visits, so page 2 was really taken out and put back.
    showPage(2);
    EXPECT_EQ(defaults->currentPage(), objects);
    // The pages run from 0 to 7, so 8 and -1 are the nearest numbers outside on either side.
    EXPECT_EQ(defaults->contentViewForNumber(8), nullptr);
    EXPECT_EQ(defaults->contentViewForNumber(-1), nullptr);
    // A swap to a page that does not exist must leave the current one in place and not an empty
    // panel.
    defaults->loadSwapNumber(9);
    EXPECT_EQ(defaults->currentPage(), objects);

    // Shown again after being closed: the same panel and page.
    Panel* panel = defaults->preferencePanel();
    // Closing hides the panel and destroys nothing, so the pointer stays good for the comparison
    // after it is shown again.
    panel->orderOut();
    EXPECT_TRUE(app.sendAction("showPanel:", defaults.get(), nullptr));
    EXPECT_EQ(defaults->preferencePanel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(defaults->currentPage(), objects);
}

// An active well receives the colours picked in the colour panel. If it stayed active on a hidden
// page, the next pick would change a setting the user no longer sees.
TEST_F(PreferencesPanelTest, AHiddenPagesWellLetsGoOfTheColourPanel)
{
    openPanel();
    showPage(1);
    auto* well = control<ColorWell>("borderColorWell");
    click(well);
    ASSERT_TRUE(well->isActive());
    showPage(2);
    // The pointer is still valid here, since a page that is swapped out is kept.
    EXPECT_FALSE(well->isActive());
}

// Takes each switch through the full circle: the default shown, two clicks written, and a change
// made elsewhere picked up when the page is shown again.
TEST_F(PreferencesPanelTest, EachSwitchShowsItsDefaultAndWritesItsChange)
{
    struct Row {
        int page;
        const char* outlet;
        const char* key;
        // True where the switch says the opposite of its key: activateOnLaunchSwitch is on while
        // DontActivate is false.
        bool inverted;
        // The program's own reader of the setting, where it has one.
        bool (*reader)() = nullptr;
    };
    // No two rows share a key, which matters because a row ends with its key flipped. A reader
    // must return the value of the key itself, so the one for the page border negates
    // drawBorder().
    const Row rows[] = {
        { 0, "colorPanelSwitch", "StartWithColorPanel", false },
        { 0, "inspectorSwitch", "StartWithInspector", false },
        { 0, "newDocSwitch", "StartWithDoc", false },
        { 0, "activateOnLaunchSwitch", "DontActivate", true },
        { 0, "patternSwitch", "StartWithPatternPanel", false },
        { 1, "xPlatformSwitch", "CrossPlatformCompatibility", false },
        { 1, "startWithRulersSwitch", "StartWithRulers", false, &AppKestrin::startWithRulers },
        { 1, "showPageBorderSwitch", "DontDrawPageBorder", false, [] { return !AppKestrin::drawBorder(); } },
        { 1, "backUpSwitch", "SaveBackUpFile", false },
        { 2, "lockDrawsMinimumSwitch", "LockDrawsMinimum", false, &AppKestrin::lockDrawsMinimum },
        { 2, "showCenterMarksSwitch", "DrawCenterMarks", false },
        { 2, "extraPreciseSwitch", "Extra_Precise", false },
        { 2, "dontUseCacheSwitch", "Dont_Cache_Graphics", false },
        { 3, "inspectorFollowsSwitch", "InspectorFollowsDoc", false },
        { 4, "printFileNameSwitch", "PrintFileNameAndDate", false, &AppKestrin::printFileName },
    };
    openPanel();
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        showPage(row.page);
        auto* button = control<Button>(row.outlet);
        const bool registered = KNGetDefaultBoolValue(key);
        // The second inequality works as an exclusive or. DontActivate registered as false with an
        // inverted switch gives false != true, so the switch must be on.
        EXPECT_EQ(button->state() != 0, registered != row.inverted) << row.outlet;

        click(button);
        // A click flips the stored value whether the switch is inverted or not, so no correction
        // for it is needed here.
        EXPECT_EQ(stored(row.key), QVariant(!registered)) << row.outlet;
        if (row.reader)
            EXPECT_EQ(row.reader(), !registered) << row.outlet;
        click(button);
        EXPECT_EQ(stored(row.key), QVariant(registered)) << row.outlet;

        // Shown again, the page loads what the defaults hold now.
        KNWriteDefaultBoolValue(key, !registered);
        // The detour goes over page 1 from page 0 and over page 0 from the others, so the page is
        // really left and then loaded again.
        showPage(row.page == 0 ? 1 : 0);
        showPage(row.page);
        // The key was flipped behind the page's back, so the button must now show the opposite of
        // what it showed at first.
        EXPECT_EQ(button->state() != 0, !registered != row.inverted) << row.outlet;
    }
}

TEST_F(PreferencesPanelTest, TheToolsFollowSwitchWritesNothing)
{
    openPanel();
    showPage(3);
    // Brings the file up to date before it is read. Page 3 is already shown, so remembering the
    // page is part of the first reading and cannot pass for a change by the switch.
    UserDefaults::standard().synchronize();
    QFile file(UserDefaults::standard().storagePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    click(control<Button>("toolsFollowSwitch"));
    UserDefaults::standard().synchronize();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing the whole file catches a write under any key, not just under one the test thought
    // of.
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(PreferencesPanelTest, NumbersTypedAreWrittenCorrectedWhereTheyMust)
{
    // One entry typed into one field, with the value that must be stored and the text that must
    // then stand in the field.
    struct Row {
        int page;
        const char* outlet;
        const char* typed;
        const char* key;
        QVariant written;
        const char* shown;
    };
    // The lower limits differ: undo levels stop at 1, the knob size at 5 and the line width at 0.
    // So -3 levels become 1, a knob of 3 becomes 5 and a width of -2 becomes 0.
    const Row rows[] = {
        { 1, "undoLevelsField", "25", "UndoLevels", 25, "25" },
        { 1, "undoLevelsField", "0", "UndoLevels", 1, "1" },
        { 1, "undoLevelsField", "-3", "UndoLevels", 1, "1" },
        // Up to three digits in all: 9 shows as "9.00".
        { 2, "knobSizeField", "9", "KnobSize", 9, "9.00" },
        { 2, "knobSizeField", "3", "KnobSize", 5, "5.00" },
        { 2, "lineWidthField", "1.5", "LineWidth", 1.5, "1.5" },
        { 2, "lineWidthField", "-2", "LineWidth", 0.0, "0" },
    };
    openPanel();
    // The registered values first.
    showPage(1);
    // Checked before the rows run, because they overwrite these values.
    EXPECT_EQ(control<NumberField>("undoLevelsField")->text(), QStringLiteral("15"));
    showPage(2);
    EXPECT_EQ(control<NumberField>("lineWidthField")->text(), QStringLiteral("0.5"));
    for (const Row& row : rows) {
        showPage(row.page);
        auto* field = control<NumberField>(row.outlet);
        test::typeAndReturn(field, QString::fromLatin1(row.typed));
        EXPECT_EQ(stored(row.key), row.written) << row.outlet << " " << row.typed;
        // The field must show the corrected number too, or the user would go on seeing a value
        // that was not stored.
        EXPECT_EQ(field->text(), QString::fromLatin1(row.shown)) << row.outlet << " " << row.typed;
    }
    // New graphics take the line width.
    test::typeAndReturn(control<NumberField>("lineWidthField"), QStringLiteral("2.5"));
    auto graphic = std::make_shared<Rectangle>();
    // The graphic is made after the number was typed; the width reaches it when it is set up.
    graphic->init();
    EXPECT_EQ(graphic->lineWidth(), 2.5f);
    // The last entry for the undo levels was -3, corrected to 1, and the program's own reader must
    // see that value.
    EXPECT_EQ(AppKestrin::undoLevels(), 1);
}

TEST_F(PreferencesPanelTest, KnobsTakeTheirSizeAndColourAtOnce)
{
    openPanel();
    showPage(2);
    auto* field = control<NumberField>("knobSizeField");
    EXPECT_EQ(field->text(), QStringLiteral("5.00"));
    test::typeAndReturn(field, QStringLiteral("9"));
    // Read from Graphic itself, not from the defaults: the new size must be in force without a
    // restart.
    EXPECT_EQ(Graphic::knobWidth(), 9.0f);
    test::typeAndReturn(field, QStringLiteral("2"));
    // The limit holds for the graphics as well as for the stored number: 2 becomes 5.
    EXPECT_EQ(Graphic::knobWidth(), 5.0f);
    // An empty field changes nothing.
    test::typeAndReturn(field, QString());
    // Still the 5 from the corrected 2 above. An empty field read as 0 would also end up at 5, but
    // this line and the next make sure that no other value gets through.
    EXPECT_EQ(stored("KnobSize"), QVariant(5));
    EXPECT_EQ(Graphic::knobWidth(), 5.0f);

    auto* well = control<ColorWell>("selectionHandleWell");
    EXPECT_EQ(well->color(), Color::blue());
    // The click makes the well active, which it must be before the colour panel's pick can reach
    // it.
    click(well);
    test::pickInPanel(QStringLiteral("#ff8000"));
    const Color orange = well->color();
    EXPECT_EQ(orange.toQColor().name(), QStringLiteral("#ff8000"));
    // The colour must survive being written to the defaults and read back, and the handles must
    // have it at the same time.
    EXPECT_EQ(KNGetDefaultColorValue(QStringLiteral("SelectionHandleColor")), orange);
    EXPECT_EQ(Graphic::handleColor(), orange);
}

TEST_F(PreferencesPanelTest, ThePageBorderColourAndTheUnitsAreWritten)
{
    openPanel();
    showPage(1);
    auto* well = control<ColorWell>("borderColorWell");
    EXPECT_EQ(well->color(), Color::lightGray());
    click(well);
    test::pickInPanel(QStringLiteral("#123456"));
    // Compared with the well's own colour, so the program's reader has to return just what the
    // page shows.
    EXPECT_EQ(AppKestrin::pageBorderColor(), well->color());

    auto* units = control<PopUpButton>("metricPopUp");
    EXPECT_EQ(units->indexOfSelectedItem(), 0);
    // The pop-up starts at 0, so this order makes each choice a real change, the last one back to
    // 0 included. The index of the item is the number of the units.
    for (int index : { 2, 3, 1, 0 }) {
        test::choosePopUpItem(units, index);
        EXPECT_EQ(AppKestrin::defaultUnits(), index);
    }
}

TEST_F(PreferencesPanelTest, TheScreenFontsChoiceIsWrittenAsABoolean)
{
    openPanel();
    showPage(4);
    auto* fonts = control<Matrix>("useScreenFontsMatrix");
    EXPECT_EQ(fonts->selectedTag(), 1);
    // The matrix is a single widget, so the click is aimed at the middle of a cell. Column 0
    // stands for false and column 1 for true, which is also the choice shown at first.
    QTest::mouseClick(fonts, Qt::LeftButton, {}, fonts->cellFrameAtRowColumn(0, 0).center());
    EXPECT_EQ(stored("UseScreenFonts"), QVariant(false));
    QTest::mouseClick(fonts, Qt::LeftButton, {}, fonts->cellFrameAtRowColumn(0, 1).center());
    EXPECT_EQ(stored("UseScreenFonts"), QVariant(true));
}

// The open panel's name field, or none.
QLineEdit* nameField(QWidget* dialog)
{
    // The dialog may hold line edits that are not shown, and typing into one of those would not
    // choose a folder.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

TEST_F(PreferencesPanelTest, TheSaveFolderIsTypedOrChosenAndACancelChangesNothing)
{
    // The second folder lies inside the first, so that its bare name is enough once the chooser
    // stands in the first. Both are created beforehand, as the chooser can only pick a folder that
    // exists.
    const QString first = defaultsDir.filePath(QStringLiteral("Drawings"));
    const QString second = defaultsDir.filePath(QStringLiteral("Drawings/Posters"));
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));
    openPanel();
    showPage(1);
    auto* field = control<TextField>("saveDocsField");
    // The field starts with the registered path, whatever it is on this machine.
    EXPECT_EQ(field->text(), KNGetDefaultStringValue(QStringLiteral("DefaultSavePath")));

    test::typeAndReturn(field, first);
    EXPECT_EQ(stored("DefaultSavePath"), QVariant(first));

    // The chooser starts in the field's folder; OK takes the folder chosen.
    QString title;
    QString startedIn;
    // Set up before the button is clicked, because that click does not return until the chooser is
    // closed. The locals are captured by reference and checked afterwards.
    test::whenModal([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        title = dialog->windowTitle();
        startedIn = dialog->directory().absolutePath();
        QLineEdit* name = nameField(dialog);
        ASSERT_NE(name, nullptr);
        name->clear();
        // A relative name: resolved in the folder the chooser started in, "Posters" gives
        // Drawings/Posters, the path expected in the field.
        QTest::keyClicks(name, QStringLiteral("Posters"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    click(control<Button>("saveDocsButton"));
    EXPECT_EQ(title, QStringLiteral("Default Save Directory"));
    EXPECT_EQ(startedIn, first);
    EXPECT_EQ(field->text(), second);
    EXPECT_EQ(stored("DefaultSavePath"), QVariant(second));

    // Cancel keeps the folder, in the field and in the defaults.
    test::whenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    click(control<Button>("saveDocsButton"));
    EXPECT_EQ(field->text(), second);
    EXPECT_EQ(stored("DefaultSavePath"), QVariant(second));
}

// Switching transparency on asks first and switching it off does not. The switch, the stored value
// and the colour panel must agree after each answer.
TEST_F(PreferencesPanelTest, TransparentColoursAreSwitchedOnOnlyOnceTheUserUnderstands)
{
    openPanel();
    showPage(4);
    auto* alpha = control<Button>("allowAlphaSwitch");
    EXPECT_EQ(alpha->state(), 1);
    // Makes sure that a colour panel exists, so the change can be seen in it at once.
    ColorPanel::shared();

    // Off asks nothing.
    click(alpha);
    EXPECT_EQ(stored("AllowAlpha"), QVariant(false));
    EXPECT_FALSE(ColorPanel::shared().showsAlpha());

    struct Case {
        const char* button;
        bool on;
    };
    // The refusal comes first and leaves the switch off, so the second round again tries to switch
    // it on and meets the same question.
    for (const Case c : { Case { "AlertAlternateButton", false }, Case { "AlertDefaultButton", true } }) {
        QString message;
        test::whenModal([&](QWidget* modal) {
            message = modal->windowTitle();
            click(modal->findChild<QAbstractButton*>(QString::fromLatin1(c.button)));
        });
        // The click blocks while the question is open; the handler above answers it.
        click(alpha);
        EXPECT_EQ(message, QStringLiteral("Transparent (Alpha) Colors"));
        // After a refusal the switch must go back to off by itself, although the click had just
        // turned it on.
        EXPECT_EQ(alpha->state(), c.on ? 1 : 0) << c.button;
        EXPECT_EQ(stored("AllowAlpha"), QVariant(c.on)) << c.button;
        EXPECT_EQ(ColorPanel::shared().showsAlpha(), c.on) << c.button;
    }
}

} // namespace
} // namespace moldra
