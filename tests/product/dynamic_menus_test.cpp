// Run-time menus: a "DynamicMenuItems" list read at start-up adds the items
// of add-ons to the menus, and the add-on built by the suite loads once, at
// the first choice of one of its items. Modules that are missing, of
// another interface or named out of the add-on folder give the "Missing
// bundle" alert and run no code.
#include "product/app_fixture.h"

#include "framework/kn_dynamic_menu_builder.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/string_table.h"

#include "support/log_capture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Points the menu builder at the folder of add-ons built with the suite. The folder is a static
// setting of the builder, so TearDown() clears it again for the tests that follow.
class DynamicMenusTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        KNDynamicMenuBuilder::setAddOnFolder(
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/add-ons")));
    }
    void TearDown() override
    {
        KNDynamicMenuBuilder::setAddOnFolder(QString());
        AppTyphraTest::TearDown();
    }

    // Starts the application again with `list` as its resource
    // "DynamicMenuItems".
    void startWithList(const QByteArray& list)
    {
        // The ASSERT checks in this helper leave only the helper itself; the calling test goes on
        // and fails at its own checks.
        const QString resources = temp.filePath(QStringLiteral("resources"));
        ASSERT_TRUE(QDir().mkpath(resources));
        QFile file(QDir(resources).filePath(QStringLiteral("DynamicMenuItems")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list);
        // Closing writes out the buffered list before the application reads it below.
        file.close();
        // The resource folder is exchanged only while the application installs, then put back, so
        // later lookups find the usual resources again.
        const QString previous = resourceDirectory();
        setResourceDirectory(resources);
        installProductApplication();
        setResourceDirectory(previous);
    }

    // Walks down from the main menu one title at a time. An empty path answers the main menu
    // itself, and once a level has no submenu the result stays null to the end.
    Menu* menuAt(const QStringList& path) const
    {
        Menu* menu = typhra->mainMenu();
        for (const QString& title : path)
            menu = menu ? menu->submenuOfItem(menu->itemWithTitle(title)) : nullptr;
        return menu;
    }
    // Chooses the item as the menu bar does.
    void chooseItem(const QStringList& menuPath, const QString& title)
    {
        Menu* menu = menuAt(menuPath);
        ASSERT_TRUE(menu) << menuPath.join(u'/').toStdString();
        // The menu is updated before the item is looked at, so that the enabled state checked
        // below is current. It matters because a disabled QAction ignores trigger().
        menu->update();
        MenuItem* item = menu->itemWithTitle(title);
        ASSERT_TRUE(item) << title.toStdString();
        ASSERT_TRUE(item->isEnabled()) << title.toStdString();
        menu->actionForItem(item)->trigger();
        QApplication::processEvents();
    }
    // Tests compare the number of messages rather than their mere presence, since loading once and
    // loading at each choice differ only in the count.
    int logged(const LogCapture& log, const QString& text) const
    {
        return int(log.messages.count(text));
    }
};

// An entry is five words: module, action, attach point, title and key. Words may be parted by line
// ends as well as blanks, as the Clip_Art entry shows by running over two lines. The 300-character
// word stands in the last entry because reading is expected to give 0 items there, after the
// entries before it have been taken.
const QByteArray list =
    "# The tests' add-ons\n"
    "\n"
    "TestAddOn sayHello: Tools Say_Hello F9\n"
    "TestAddOn 0 File/Clip_Art\n"
    "   Do_It_Now F10\n"
    "# between entries\n"
    "TestAddOn sayHello: Main Top_Level F11\n"
    "TestAddOn sayHello: No_Such_Menu Lost F12\n"
    "TestAddOn sayHello: Tools/Nothing_Here Lost F12\n"
    "TestAddOn noSuchAction: Tools Unanswered F13\n"
    "MissingAddOn sayHello: Tools Missing F14\n"
    "OtherAddOn sayHello: Tools Other F15\n"
    "../add-ons/TestAddOn sayHello: Tools Outside F16\n"
    + QByteArray(300, 'x') + " sayHello: Tools Long F17\n"
    "# the last line, a comment without a line end";

TEST_F(DynamicMenusTest, ItemsJoinTheMenusAtStartUpAndTheAddOnLoadsOnceAtFirstChoice)
{
    // The capture starts before the application does, so that the messages about refused entries
    // are caught too.
    LogCapture log;
    startWithList(list);
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: module loaded")), 0) << "nothing loads at start-up";

    // Underscores show as blanks; a two-level attach point with a blank in a
    // title; the main menu itself.
    const struct {
        QStringList menu;
        const char* title;
        const char* key;
    } placed[] = {
        {{QStringLiteral("Tools")}, "Say Hello", "F9"},
        {{QStringLiteral("File"), QStringLiteral("Clip Art")}, "Do It Now", "F10"},
        {{}, "Top Level", "F11"},
        {{QStringLiteral("Tools")}, "Unanswered", "F13"},
    };
    for (const auto& p : placed) {
        Menu* menu = menuAt(p.menu);
        ASSERT_TRUE(menu) << p.title;
        MenuItem* item = menu->itemWithTitle(QString::fromLatin1(p.title));
        ASSERT_TRUE(item) << p.title;
        EXPECT_EQ(item->keyEquivalent(), QString::fromLatin1(p.key));
        // The menu item carries doAction: whatever action its entry names. The entry's own action,
        // such as sayHello:, is sent to the add-on's instance only when the item is chosen.
        EXPECT_EQ(item->action(), "doAction:");
    }
    EXPECT_EQ(logged(log, QStringLiteral("Couldn't add: TestAddOn sayHello: No_Such_Menu Lost F12")), 1);
    EXPECT_EQ(logged(log, QStringLiteral("Couldn't add: TestAddOn sayHello: Tools/Nothing_Here Lost F12")), 1);
    EXPECT_EQ(logged(log, QStringLiteral("DynamicMenuItems: read 0 items, expected 5")), 1) << "the long word";
    EXPECT_FALSE(menuAt({QStringLiteral("Tools")})->itemWithTitle(QStringLiteral("Long")));

    // The first choice of an item loads the module and makes the item's
    // instance; later choices reuse both, and other items of the add-on
    // make their own instance from the module already loaded.
    chooseItem({QStringLiteral("Tools")}, QStringLiteral("Say Hello"));
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: module loaded")), 1);
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: made")), 1);
    chooseItem({QStringLiteral("Tools")}, QStringLiteral("Say Hello"));
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: made")), 1);
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: sayHello: Say Hello")), 2);
    chooseItem({QStringLiteral("File"), QStringLiteral("Clip Art")}, QStringLiteral("Do It Now"));
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: doAction: Do It Now")), 1) << "action 0 sends doAction:";
    chooseItem({}, QStringLiteral("Top Level"));
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: sayHello: Top Level")), 1);
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: module loaded")), 1);
    // One instance for each item chosen so far: Say Hello, Do It Now and Top Level make 3, though
    // four choices were made and the module loaded once.
    EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: made")), 3);

    // An action the instance does not answer is logged and does nothing.
    chooseItem({QStringLiteral("Tools")}, QStringLiteral("Unanswered"));
    // The entry was placed in the menu like the others, because whether the instance answers its
    // action only shows when the item is chosen.
    EXPECT_EQ(logged(log, QStringLiteral("The add-on TestAddOn does not answer noSuchAction:")), 1);
}

TEST_F(DynamicMenusTest, AMissingOrRefusedAddOnGivesTheMissingBundleAlertEveryTime)
{
    startWithList(list);
    const QString folder = KNDynamicMenuBuilder::addOnFolder();
    for (const char* name : {"MissingAddOn", "OtherAddOn", "../add-ons/TestAddOn"}) {
        // A new capture for each name keeps the counts below from including the previous add-on's
        // messages.
        LogCapture log;
        const QString title = QString::fromLatin1(name) == u"MissingAddOn" ? QStringLiteral("Missing")
                            : QString::fromLatin1(name) == u"OtherAddOn"   ? QStringLiteral("Other")
                                                                           : QStringLiteral("Outside");
        // The second round shows that a failed load is not remembered: the item tries again and
        // gives the alert again, which makes the 2 load messages expected after the loop.
        for (int time = 0; time < 2; ++time) {
            alertsAnswered = 0;
            // The answer is arranged before the item is chosen, so it is ready whenever the alert
            // appears. The alert may come after chooseItem() returns, hence the wait of up to 5
            // seconds.
            answerAlert("AlertDefaultButton");
            chooseItem({QStringLiteral("Tools")}, title);
            ASSERT_TRUE(QTest::qWaitFor([this] { return alertsAnswered == 1; }, 5000)) << name;
            EXPECT_EQ(alertTitle, QStringLiteral("Manual"));
            EXPECT_EQ(alertMessage, QStringLiteral("Missing bundle: ") + QString::fromLatin1(name)
                          + QStringLiteral(". Try reinstalling a fresh online Manual from MX_Online_Manual.pkg"));
        }
        // QDir::filePath() joins the parts without resolving dots, so the path expected for the
        // third name still contains "../add-ons/".
        EXPECT_EQ(logged(log, QStringLiteral("KNDynamicMenuItem: couldn't load ") + QString::fromLatin1(name)
                              + QStringLiteral(" in ") + QDir(folder).filePath(QString::fromLatin1(name) + ".bundle")),
            2)
            << name;
        // The third name leads out of the add-on folder and straight back into it, to the add-on
        // the first test loads. Its count of 0 therefore shows a refusal because of the name, not
        // a module that could not be found.
        EXPECT_EQ(logged(log, QStringLiteral("TestAddOn: module loaded")), 0) << name;
    }
}

TEST_F(DynamicMenusTest, AnEntryCutShortByTheEndIsLogged)
{
    LogCapture log;
    // The first five words make a whole entry, which is kept. Three words remain, the module, the
    // action and the attach point, so the log reports 3 items read of 5.
    startWithList("TestAddOn sayHello: Tools Fine F9 TestAddOn sayHello:\nTools");
    EXPECT_TRUE(menuAt({QStringLiteral("Tools")})->itemWithTitle(QStringLiteral("Fine")));
    EXPECT_EQ(logged(log, QStringLiteral("DynamicMenuItems: read 3 items, expected 5")), 1);

    // The string is changed in place and each underscore becomes one blank, so the two in a row
    // leave two blanks.
    QString title = QStringLiteral("a_b__c");
    removeUnderscores(title);
    EXPECT_EQ(title, QStringLiteral("a b  c"));
}

} // namespace
} // namespace moldra::test
