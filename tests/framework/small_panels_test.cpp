/*
 * Runs small panels, a menu walker and a print job through their public calls, with real clicks
 * and keys where a panel is modal. A modal call does not return until the panel is answered, so
 * such a test first hands whenModal a function that acts inside the run and only then opens the
 * panel. Some state belongs to classes or shared objects and outlives a single call: the prompt,
 * the version fields, the main menu, the static largest and the spooler program. The tests put
 * such values back or set their own before relying on them.
 */
#include "framework/editor_controller.h"
#include "framework/exploding_menu.h"
#include "framework/get_string_value.h"
#include "framework/kn_print_operation.h"
#include "framework/version.h"

#include "platform/application.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/modal_driver.h"
#include "platform/modal_session.h"
#include "platform/ps_context.h"
#include "platform/window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace moldra {
namespace {

// Looks up a child by object name and type. A null parent or a missing child is reported as a
// failure and answered with null, so the caller goes on with a null pointer.
template <class T = QPushButton>
T* child(QWidget* parent, const char* name)
{
    T* found = parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
    // GoogleTest's ASSERT macros return without a value and so cannot be used in a function that
    // answers a pointer; EXPECT only records the failure.
    EXPECT_TRUE(found) << "no " << name;
    return found;
}

// --- EditorController ---------------------------------------------------------------

TEST(EditorController, OkStopsAndRevertAbortsTheModalRun)
{
    // Qt widgets can be built only once the application object exists, so this comes before the
    // panel and its buttons.
    Application app;
    EditorController controller;
    // The base shows nothing and agrees.
    EXPECT_TRUE(controller.runModalForOwner(nullptr));
    EXPECT_EQ(modalWindow(), nullptr);

    Window panel(Rect(100, 100, 200, 60), TitledWindowMask);
    auto* content = new QWidget;
    auto* ok = new QPushButton(QStringLiteral("OK"), content);
    // The object name, not the label, is what child() searches for later.
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(110, 10, 80, 30);
    auto* revert = new QPushButton(QStringLiteral("Revert"), content);
    revert->setObjectName(QStringLiteral("Revert"));
    revert->setGeometry(10, 10, 80, 30);
    // The buttons send their actions by name, as the panels' buttons do.
    QObject::connect(ok, &QPushButton::clicked, [&] { controller.performAction("ok:", nullptr); });
    // Both lambdas hold controller by reference, so it has to be alive whenever a button can be
    // clicked.
    QObject::connect(revert, &QPushButton::clicked, [&] { controller.performAction("revert:", nullptr); });
    panel.setContentView(content);
    controller.setWindow(&panel);
    controller.setOkRevertMatrix(content);

    // The same panel is run twice, so the answer of the first run must not carry over into the
    // second.
    for (const auto& [button, answer] : { std::pair { "OK", int(RunStoppedResponse) }, { "Revert", int(RunAbortedResponse) } }) {
        SCOPED_TRACE(button);
        // This is set up before the run because runModalForWindow blocks until a button ends it.
        // The copy into name is needed since a C++17 lambda cannot capture a structured binding
        // directly.
        test::whenModal([name = button](QWidget* modal) { QTest::mouseClick(child(modal, name), Qt::LeftButton); });
        EXPECT_EQ(runModalForWindow(panel), answer);
    }
}

// --- GetStringValue -----------------------------------------------------------------

TEST(GetStringValue, AnswersTheTextAfterOkAndNothingAfterRevertOrWhenEmpty)
{
    Application app;
    // Both calls of instance() answer one shared prompt, so the cases below reuse the same window
    // and field.
    const auto prompt = GetStringValue::instance();
    ASSERT_EQ(GetStringValue::instance(), prompt);
    ASSERT_TRUE(prompt->window());
    ASSERT_TRUE(prompt->stringField());

    enum class Finish { OkButton, ReturnKey, RevertButton };
    struct Case {
        const char* name;
        const char* typed; // replaces the selected text; null types nothing
        bool clear;
        Finish finish;
        std::optional<QString> answer;
    };
    // Revert and an emptied field both answer nullopt, so a caller cannot tell a cancelled prompt
    // from an empty one. Return in the field counts as OK.
    const Case cases[] = {
        { "typed, OK", "Background", false, Finish::OkButton, QStringLiteral("Background") },
        { "kept, Return", nullptr, false, Finish::ReturnKey, QStringLiteral("Layer 1") },
        { "typed, Revert", "Other", false, Finish::RevertButton, std::nullopt },
        { "emptied, OK", nullptr, true, Finish::OkButton, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Noted inside the modal run and checked after it. The offered text has to come up
        // selected, or the typed keys would be added to "Layer 1" instead of replacing it.
        bool selected = false;
        test::whenModal([&](QWidget* modal) {
            auto* field = child<QLineEdit>(modal, "StringField");
            selected = field->selectedText() == QStringLiteral("Layer 1");
            if (c.clear)
                field->clear();
            if (c.typed)
                QTest::keyClicks(field, QLatin1String(c.typed));
            switch (c.finish) {
            case Finish::OkButton: QTest::mouseClick(child(modal, "OKButton"), Qt::LeftButton); break;
            case Finish::ReturnKey: QTest::keyClick(field, Qt::Key_Return); break;
            case Finish::RevertButton: QTest::mouseClick(child(modal, "RevertButton"), Qt::LeftButton); break;
            }
        });
        EXPECT_EQ(prompt->runModalForString(QStringLiteral("Layer 1")), c.answer);
        EXPECT_TRUE(selected);
        // The prompt object is kept for the next case, but its window must be hidden again
        // whichever way the run ended.
        EXPECT_FALSE(prompt->window()->isVisible());
        // What the field posted to itself while this case typed (it can
        // still be queued on a busy machine) belongs to this case, not to
        // the next prompt.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// --- Version --------------------------------------------------------------------------

TEST(Version, VersionStringShowsTheMinorNumberWithOneDecimal)
{
    const auto version = Version::new_();
    ASSERT_EQ(Version::new_(), version);
    ASSERT_TRUE(version->majorVersionField() && version->minorVersionField() && version->dateField());
    // What the program ships.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^V\\d+ rev:\\d+\\.\\d \\S.*$")).match(version->versionString()).hasMatch())
        << version->versionString().toStdString();

    // The version object is shared, so the shipped texts are kept here and put back at the end.
    // The loop uses EXPECT, which lets a failing case still reach the restore.
    const QString major = version->majorVersionField()->text();
    const QString minor = version->minorVersionField()->text();
    const QString date = version->dateField()->text();
    struct Case {
        const char *major, *minor, *date, *expected;
    };
    // The minor number is rounded to one decimal: 1.26 becomes 1.3, while 1.25, an exact tie in
    // binary, goes to the even digit and becomes 1.2. The major number loses its decimals, text
    // that is no number counts as 0, and the blank before an empty date stays.
    for (const Case& c : { Case { "2", "1.25", "Jan 5 2024", "V2 rev:1.2 Jan 5 2024" },
                           Case { "3.0", "1.26", "%@ %d", "V3 rev:1.3 %@ %d" }, // the date is text, not a format
                           Case { "x", "", "", "V0 rev:0.0 " } }) {
        version->majorVersionField()->setText(QLatin1String(c.major));
        version->minorVersionField()->setText(QLatin1String(c.minor));
        version->dateField()->setText(QLatin1String(c.date));
        EXPECT_EQ(version->versionString(), QLatin1String(c.expected));
    }
    version->majorVersionField()->setText(major);
    version->minorVersionField()->setText(minor);
    version->dateField()->setText(date);
}

// --- ExplodingMenu --------------------------------------------------------------------

class ScreenMenu : public ExplodingMenu {
public:
    // The given size stands in for the real display, so the outcome does not depend on the machine
    // that runs the test.
    explicit ScreenMenu(float height, float width = 1024) : screen(0, 0, width, height) {}
    Rect screenFrame() const override { return screen; }
    Rect screen;
};

class ExplodingMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        item = menu.addItemWithTitleActionKeyEquivalent(QStringLiteral("Show Menus"), "explodeMenus:", {});
    }
    // The main menu is a static pointer and a test may aim it at a local Menu, so it is cleared
    // before it can dangle into the next test.
    void TearDown() override { ExplodingMenu::setMainMenu(nullptr); }
    // Members are built in order of declaration, so the application is there before the menu that
    // needs it.
    Application app;
    Menu menu { QStringLiteral("Info") };
    MenuItem* item = nullptr;
};

TEST_F(ExplodingMenuTest, OnASmallScreenItOnlySaysSo)
{
    // A height of 600 is refused and 768, used in the next test, is enough; the limit lies between
    // them.
    ScreenMenu exploder(600);
    QString title, message;
    test::whenModal([&](QWidget* alert) {
        for (QLabel* label : alert->findChildren<QLabel*>())
            if (label->text().contains(QLatin1String("Cannot")))
                message = label->text();
        title = alert->windowTitle();
        QTest::mouseClick(child(alert, "AlertDefaultButton"), Qt::LeftButton);
    });
    exploder.explodeMenus(item);
    EXPECT_EQ(message, QStringLiteral("Cannot Show all the menus because your screen is too small. Sorry."));
    EXPECT_EQ(title, QStringLiteral("Show Menus"));
    // The title change normally comes a moment after the call, so the test waits before it
    // concludes that none was queued.
    QTest::qWait(20);
    EXPECT_EQ(item->title(), QStringLiteral("Show Menus"));
}

TEST_F(ExplodingMenuTest, OnATallerScreenTheTitleTogglesWithEachUse)
{
    ScreenMenu exploder(768);
    // Without this target the item's action would not be aimed at this exploder.
    item->setTarget(&exploder);

    // Chosen from the menu: the item is the sender, and the change comes a
    // moment later.
    ASSERT_TRUE(menu.performActionForItemAtIndex(0));
    EXPECT_EQ(item->title(), QStringLiteral("Show Menus"));
    // Runs the event loop until the title changes, for at most two seconds, because the change is
    // not made inside the call itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->title() == QStringLiteral("Hide Menus"); }, 2000));
    EXPECT_EQ(ExplodingMenu::largest, 300);
    menu.update();
    EXPECT_EQ(menu.actionForItem(item)->text(), QStringLiteral("Hide Menus"));

    ASSERT_TRUE(menu.performActionForItemAtIndex(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->title() == QStringLiteral("Show Menus"); }, 2000));

    // Two uses before the first took effect count once.
    exploder.explodeMenus(item);
    // If both calls took effect the title would toggle twice and end as "Show Menus" again.
    exploder.explodeMenus(item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->title() == QStringLiteral("Hide Menus"); }, 2000));
    // The extra wait gives a second, unwanted toggle time to show itself.
    QTest::qWait(30);
    EXPECT_EQ(item->title(), QStringLiteral("Hide Menus"));

    // A sender that is not a menu item has no title to toggle.
    Object other;
    // This form does its work at once, where explodeMenus defers it, so the title can be checked
    // without waiting.
    exploder._explodeMenus(&other);
    EXPECT_EQ(item->title(), QStringLiteral("Hide Menus"));
}

TEST_F(ExplodingMenuTest, TheWalkSkipsServicesAndStartsNewRowsAtTheScreensEdge)
{
    // The tree is Info, File with Open and Open Recent, Services with Hidden, and Edit. That
    // leaves three submenus to place once Services is passed over.
    Menu main(QStringLiteral("Moldra"));
    auto file = std::make_shared<Menu>(QStringLiteral("File"));
    auto recent = std::make_shared<Menu>(QStringLiteral("Open Recent"));
    recent->addItemWithTitleActionKeyEquivalent(QStringLiteral("a.moldra"), "openRecent:", {});
    file->addItemWithTitleActionKeyEquivalent(QStringLiteral("Open..."), "open:", {});
    file->addSubmenu(recent);
    auto services = std::make_shared<Menu>(QStringLiteral("Services"));
    services->addSubmenu(std::make_shared<Menu>(QStringLiteral("Hidden")));
    auto edit = std::make_shared<Menu>(QStringLiteral("Edit"));
    main.addItemWithTitleActionKeyEquivalent(QStringLiteral("Info..."), "orderFrontInfo:", {});
    MenuItem* fileItem = main.addSubmenu(file);
    main.addSubmenu(services);
    main.addSubmenu(edit);

    // Menu widths depend on font and style, so they are measured here and not written as numbers.
    const float mainWidth = float(main.qmenu()->sizeHint().width());
    const float fileWidth = float(file->qmenu()->sizeHint().width());
    ExplodingMenu::largest = 300;

    ScreenMenu wide(768, 100000);
    // The walk changes x and y in place. Each submenu moves x by the width of the menu it hangs
    // from: main for File, file for Open Recent, main again for Edit.
    float x = -1, y = 768;
    wide.recursiveExplodeWhereNot(&main, x, y, nullptr);
    // File, its Open Recent, then Edit; Services and what it holds are skipped.
    EXPECT_FLOAT_EQ(x, -1 + mainWidth + fileWidth + mainWidth);
    EXPECT_FLOAT_EQ(y, 768);

    // On a screen one unit wide each of the three submenus runs over the edge, so each starts a
    // new row: x returns to 0 and y drops by largest, from 768 to 768 - 900 = -132.
    ScreenMenu narrow(768, 1);
    x = -1, y = 768;
    narrow.recursiveExplodeWhereNot(&main, x, y, nullptr);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 768 - 3 * 300);
    narrow.recursiveImplodeNot(&main, nullptr);
    // A null menu has to be accepted; this call only needs to return.
    narrow.recursiveExplodeWhereNot(nullptr, x, y, nullptr);

    // The submenu of a menu: the target of its first item with one; else the
    // target of its last item; none for an empty menu.
    EXPECT_EQ(wide.submenuForMenu(&main), file.get());
    EXPECT_EQ(fileItem->target(), file.get());
    Menu plain(QStringLiteral("Plain"));
    EXPECT_EQ(wide.submenuForMenu(&plain), nullptr);
    // These are plain objects and not menus, so no item counts as having a submenu and the rule of
    // the last item's target applies.
    Object first, last;
    plain.addItemWithTitleActionKeyEquivalent(QStringLiteral("One"), "one:", {})->setTarget(&first);
    plain.addItemWithTitleActionKeyEquivalent(QStringLiteral("Two"), "two:", {})->setTarget(&last);
    EXPECT_EQ(wide.submenuForMenu(&plain), &last);

    // The command walks the main menu it was given.
    ExplodingMenu::setMainMenu(&main);
    // Zeroed first, so that the 300 found afterwards must come from the command and not from the
    // value set above.
    ExplodingMenu::largest = 0;
    wide._explodeMenus(item);
    EXPECT_EQ(ExplodingMenu::largest, 300);
    EXPECT_EQ(item->title(), QStringLiteral("Hide Menus"));
}

// --- KNPrintOperation -----------------------------------------------------------------

class OnePageView : public PrintView {
public:
    // The same small rectangle is answered for any page number.
    Rect rectForPage(int) const override { return Rect(0, 0, 100, 50); }
    bool drawPage(int, const Rect&, PSContext& context, QString*) override
    {
        // A recognisable line, which the test looks for in the finished job to know that the view
        // was drawn.
        context.writeRaw("0 0 10 10 rectfill\n");
        return true;
    }
};

TEST(KNPrintOperation, WritesTheJobToTheFileAndSpoolsNothing)
{
    QTemporaryDir dir;
    // A spooler that would leave a mark if it ran.
    const QString spooler = dir.filePath(QStringLiteral("lp"));
    ASSERT_TRUE(writeFileAtomically(spooler, "#!/bin/sh\ntouch '" + dir.filePath(QStringLiteral("spooled")).toUtf8() + "'\n"));
    // The script must be executable; otherwise it could not run at all and the missing mark would
    // prove nothing.
    QFile::setPermissions(spooler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This is set on the class and not on one operation, so it is reset at the end of the test.
    PrintOperation::setSpoolerProgram(spooler);

    OnePageView view;
    PrintInfo info; // spooled to the printer
    const QString path = dir.filePath(QStringLiteral("page.ps"));
    auto op = KNPrintOperation::printOperationWithViewPrintInfoToFile(view, info, path);
    // The operation works on its own print info: it is switched to Save with the given path, while
    // the caller's info still says Spool and has no path.
    EXPECT_EQ(op->printInfo().jobDisposition(), PrintInfo::JobDisposition::Save);
    EXPECT_EQ(op->printInfo().savePath(), path);
    EXPECT_EQ(info.jobDisposition(), PrintInfo::JobDisposition::Spool);
    EXPECT_TRUE(info.savePath().isEmpty());

    ASSERT_TRUE(op->runOperation()) << op->errorText().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray job = file.readAll();
    EXPECT_TRUE(job.startsWith("%!PS-Adobe-3.0\n"));
    // The title is the bare file name, without the folder.
    EXPECT_TRUE(job.contains("%%Title: page.ps\n"));
    EXPECT_TRUE(job.contains("0 0 10 10 rectfill\n"));
    EXPECT_TRUE(job.endsWith("%%EOF\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("spooled"))));
    PrintOperation::setSpoolerProgram(QString());
}

} // namespace
} // namespace moldra
