// The Windows build's other differences, each where the user meets it: the
// launch, the Animator linked in, the help alert, the preferences' launch
// page, the defaults, the star tool, EPS output and input, the PostScript
// output window, the tool palette, the splash, the crash reporter, the
// library folder and the error texts.
#include "product/app_fixture.h"

#include "canvas/embedded_graphics.h"
#include "canvas/graphic_view_kestrin.h"
#include "effects/star.h"
#include "framework/defaults_helpers.h"
#include "framework/defaults_kn.h"
#include "framework/kv_error.h"
#include "framework/library_directory.h"
#include "framework/splash_time_monitor.h"
#include "framework/suggestion.h"
#include "framework/support_addresses.h"
#include "framework/version.h"
#include "inspectors/tools.h"
#include "platform/modal_driver.h"
#include "platform/notification_center.h"
#include "platform/panel.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"
#include "product/defaults_mx.h"
#include "product/yap_control.h"
#include "support/log_capture.h"
#include "support/preferences_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace moldra::test {
namespace {

class WindowsBranchesTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        AppDelegateMoldra::resetForTests();
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"AnimatorPanel")
                widget->close();
        AppTyphra::setAnimatorFolder(QString());
        AppTyphraTest::TearDown();
    }
    AppDelegateMoldra& delegate() { return *dynamic_cast<AppDelegateMoldra*>(app->delegate()); }
};

// "DontActivate" and "StartWithDoc" are not read, and the command line's
// files are not opened: the launch runs at once and opens one untitled
// document.
TEST_F(WindowsBranchesTest, TheLaunchRunsWholeAndOpensOnlyAnUntitledDocument)
{
    KNWriteDefaultBoolValue(QStringLiteral("DontActivate"), true);
    KNWriteDefaultBoolValue(QStringLiteral("StartWithDoc"), false);
    const QString folder = savedDocument(QStringLiteral("Named"));
    typhra->setCommandLineArgumentsForTests({ QCoreApplication::applicationFilePath(), folder });
    EXPECT_TRUE(typhra->commandLineFilePaths().isEmpty());
    delegate().applicationDidFinishLaunching(Notification {});
    EXPECT_TRUE(AppDelegateMoldra::restInited());
    const std::vector<DocumentTyphra*> documents = openDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_FALSE(documents.front()->haveSavedDocument());
}

// The Animator is part of the program: Tools > Animator... opens it with no
// module anywhere.
TEST_F(WindowsBranchesTest, AnimatorOpensWithNoModuleFile)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    AppTyphra::setAnimatorFolder(empty.path());
    ASSERT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("Animator.bundle"))));
    shownDocument(1);
    EXPECT_TRUE(enabled("Tools", "Animator..."));
    LogCapture log;
    choose("Tools", "Animator...");
    QWidget* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"AnimatorPanel")
            panel = widget;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(log.messages.filter(QStringLiteral("Animator")).isEmpty()) << log.messages.join('\n').toStdString();
}

TEST_F(WindowsBranchesTest, HelpShowsOnlyItsAlertNamingTheHelpMenu)
{
    shownDocument(1);
    whenModal([this](QWidget*) { answerAlert("AlertDefaultButton"); }, 5000, &modalWaits);
    choose("Info", "Help...");
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertMessage,
        QStringLiteral("Refer to the Online Manual available under Help->Manual for detailed help. "
                       "You can also Help-click objects for balloon help."));
}

// Mailing a report only asks the user to send it: the alert names the
// problem-report address and the version for the subject, and the report
// stays in the form to be copied.
TEST_F(WindowsBranchesTest, AMailedReportAsksTheUserToSendItAndKeepsTheText)
{
    choose("Info", "Report a Bug...");
    Suggestion& form = *Suggestion::new_();
    ASSERT_TRUE(form.window() && form.window()->isVisible());
    form.problemScrollText()->setFocus();
    QTest::keyClicks(form.problemScrollText(), QStringLiteral("Copy me"));
    answerAlert("AlertDefaultButton");
    QTest::mouseClick(form.window()->widget()->findChild<QAbstractButton*>(QStringLiteral("MailButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return alertsAnswered > 0; }, 5000));
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertTitle, QStringLiteral("NT Mail"));
    EXPECT_TRUE(alertMessage.contains(supportAddresses().problemReportEmail)) << alertMessage.toStdString();
    EXPECT_FALSE(supportAddresses().problemReportEmail.isEmpty());
    EXPECT_TRUE(alertMessage.contains(Version::new_()->versionString())) << alertMessage.toStdString();
    EXPECT_TRUE(form.window()->isVisible());
    EXPECT_EQ(form.problemScrollText()->toPlainText(), QStringLiteral("Copy me"));
    form.problemScrollText()->clear();
    form.window()->orderOut();
}

// No exploding menus: the command shows nothing, not even the alert of a
// screen too small for them.
TEST_F(WindowsBranchesTest, ShowMenusDoesNothing)
{
    bool shown = false;
    whenModal([&](QWidget* modal) {
        shown = true;
        modal->close();
    }, 300, &modalWaits);
    typhra->performAction("explodeMenus:", nullptr);
    QTest::qWait(400);
    EXPECT_FALSE(shown);
}

// The launch page has no activation switch, and its untitled-document
// switch shows on and cannot be changed, whatever "StartWithDoc" holds.
TEST_F(WindowsBranchesTest, TheLaunchPageOffersNoLaunchChoices)
{
    KNWriteDefaultBoolValue(QStringLiteral("StartWithDoc"), false);
    PreferencesDriver prefs;
    prefs.defaults = DefaultsKN::sharedInstance();
    ASSERT_NO_FATAL_FAILURE(prefs.openPanel());
    ASSERT_NO_FATAL_FAILURE(prefs.showPage(0));
    QWidget* panel = prefs.defaults->preferencePanel()->widget();
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("activateOnLaunchSwitch")));
    auto* newDoc = prefs.control<QAbstractButton>("newDocSwitch");
    ASSERT_TRUE(newDoc);
    EXPECT_TRUE(newDoc->isChecked());
    EXPECT_FALSE(newDoc->isEnabled());
    prefs.defaults->performAction("changeStartWithDoc:", dynamic_cast<Object*>(newDoc));
    EXPECT_FALSE(KNGetDefaultBoolValue(QStringLiteral("StartWithDoc")));
    prefs.defaults->preferencePanel()->orderOut();
}

TEST_F(WindowsBranchesTest, NoGroupFoldersOrSaveFolderAreRegistered)
{
    DefaultsDictionary registered;
    DefaultsMX::loadDictionary(registered);
    EXPECT_EQ(registered.objectForKey(QStringLiteral("GroupArtDirectory")), QVariant(QString()));
    EXPECT_FALSE(registered.objectForKey(QStringLiteral("GroupFXDirectory")).isValid());
    EXPECT_EQ(registered.objectForKey(QStringLiteral("DefaultSavePath")), QVariant(QString()));
}

// The star tool draws 7 sides without the perimeter whatever the settings.
TEST_F(WindowsBranchesTest, NewStarsTakeNoSettings)
{
    KNWriteDefaultIntValue(QStringLiteral("GeoSides"), 5);
    KNWriteDefaultBoolValue(QStringLiteral("GeoPerimeterConnect"), true);
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    // The tool bar's choice goes to the main window's document.
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitFor([&] { return typhra->mainWindow() == document->window(); }, 5000));
    GraphicViewKestrin* page = document->currentPage();
    page->selectAll(nullptr);
    page->delete_(nullptr);
    clickTool(*document, QStringLiteral("Star"));
    drag(*document, Point(100, 400), Point(200, 300));
    ASSERT_EQ(page->glist().size(), 1u);
    auto* star = dynamic_cast<Star*>(page->glist().front().get());
    ASSERT_TRUE(star);
    EXPECT_EQ(star->numberSides(), 7);
    EXPECT_FALSE(star->connectOutside());
}

// EPS output carries no graphics even with the setting on; an EPS that
// carries them is taken as a picture.
TEST_F(WindowsBranchesTest, EPSCarriesNoGraphicsAndIsReadAsAPicture)
{
    KNWriteDefaultBoolValue(QStringLiteral("EmbedMoldraObjectsInEPS"), true);
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const QByteArray eps = page->dataWithEPSInsideRect(page->bounds());
    ASSERT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
    EXPECT_FALSE(eps.contains(kEmbeddedGraphicsMarker));

    // A block of graphics, as the other build writes it, after the header.
    const QByteArray block = encodeEmbedded(QByteArray("not read"));
    ASSERT_FALSE(block.isEmpty());
    const int split = eps.indexOf("%%EndComments\n") + 14;
    ASSERT_GT(split, 14);
    QFile file(path(QStringLiteral("Carrying.eps")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(eps.left(split) + block + eps.mid(split));
    file.close();
    LogCapture log;
    GraphicPtr graphic = page->graphicForImageFileIsLink(file.fileName(), false);
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->className(), "Image");
    EXPECT_TRUE(log.messages.filter(QStringLiteral("carries graphics")).isEmpty());
}

TEST_F(WindowsBranchesTest, ThePostScriptOutputWindowHasNoMenu)
{
    shownDocument(1);
    YapControl* control = YapControl::sharedInstance();
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->outputWindow());
    EXPECT_FALSE(control->outputWindow()->menuBar());
    // The documents keep theirs.
    EXPECT_TRUE(openDocuments().front()->window()->menuBar());
}

TEST_F(WindowsBranchesTest, ThePaletteAndTheSplashAreTheirOwnLayouts)
{
    auto* palette = dynamic_cast<Tools*>(typhra->tools());
    ASSERT_TRUE(palette);
    ASSERT_TRUE(palette->window());
    EXPECT_EQ(palette->window()->widget()->objectName(), QStringLiteral("Tools-winnt"));

    const auto splash = SplashTimeMonitor::new_();
    auto* panel = dynamic_cast<Panel*>(splash->window());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->widget()->objectName(), QStringLiteral("Splash-winnt"));
    EXPECT_FALSE(panel->isFloatingPanel());
}

// The reporter catches no signal: set up, resumed or stopped, the handlers
// stay as they were.
TEST_F(WindowsBranchesTest, TheCrashReporterHandlesNoSignals)
{
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &before), 0);
    KVError::setup();
    KVError::resumeHandlingCrashes();
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    KVError::catchAllExceptions(false);
}

TEST_F(WindowsBranchesTest, TheLibraryFolderIsInOpenStepAndNoErrorIsNamed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    EXPECT_EQ(userLibraryDirectoryFor(home.path(), QStringLiteral("moldra")),
        home.filePath(QStringLiteral(".OpenStep/Kestrin/moldra")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Library"))));
    for (int number : { 0, EPERM, ENOENT, ENOSPC, ENAMETOOLONG })
        EXPECT_EQ(AppKestrin::unixError(number), QStringLiteral("Unknown error")) << number;
}

} // namespace
} // namespace moldra::test
