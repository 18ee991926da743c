// Start-up: the once-only launch and when it waits, files opened from
// outside before it, and the files named on the command line.
#include "product/app_fixture.h"

#include "canvas/layer_inspector.h"
#include "framework/defaults_helpers.h"
#include "framework/defaults_kn.h"
#include "platform/notification_center.h"
#include "platform/qt_application.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"
#include "platform/color_panel.h"
#include "support/preferences_driver.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Runs the launch by calling the delegate's entry points directly and then reads the delegate's
// static flags and the list of open documents. The launch has two stages, seen through inited()
// and restInited(): finishing launching sets the first, and the second follows at once unless
// DontActivate holds it back for an activation or an opened file. Preferences and command line
// arguments must be in place before the launch call that reads them. Since the flags are static,
// each test starts by resetting them.
class AppLaunchTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        // The flags belong to the class and not to the delegate object, so a launch in an earlier
        // test of the same process would otherwise make this one look already done.
        AppDelegateMoldra::resetForTests();
    }

    // The result of the cast is dereferenced at once, so the fixture's application must have a
    // delegate of this type; the first test asserts it.
    AppDelegateMoldra& delegate() { return *dynamic_cast<AppDelegateMoldra*>(app->delegate()); }
};

TEST_F(AppLaunchTest, ApplicationAndDelegateAreTheProducts)
{
    ASSERT_TRUE(dynamic_cast<AppDelegateMoldra*>(app->delegate()));
    EXPECT_EQ(AppTyphra::shared(), typhra);
    EXPECT_EQ(typhra->defaults()->className(), "DefaultsMX");
    EXPECT_EQ(typhra->appNumber(), 86);
    EXPECT_TRUE(AppDelegateMoldra::crashMessage().endsWith(QStringLiteral(" to <bugs@moldra.invalid>")));
}

TEST_F(AppLaunchTest, LaunchWithStartWithDocOpensOneUntitledDocumentOnce)
{
    delegate().applicationDidFinishLaunching(Notification {});
    EXPECT_TRUE(AppDelegateMoldra::inited());
    EXPECT_TRUE(AppDelegateMoldra::restInited());
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_FALSE(openDocuments().front()->haveSavedDocument());

    // Activation, an open request for nothing and a second finish: no
    // second launch, no second untitled document.
    NotificationCenter::defaultCenter().post(applicationDidBecomeActiveNotification(), app.get());
    delegate().initApp(typhra);
    delegate().applicationDidFinishLaunching(Notification {});
    EXPECT_EQ(openDocuments().size(), 1u);
}

TEST_F(AppLaunchTest, TheLayersPanelComesUpAtLaunchWhenAskedAndShowsTheUntitledPage)
{
    // Written before the launch, which is when the preference is read.
    KNWriteDefaultBoolValue(QStringLiteral("LoadLayersPanelOnLaunch"), true);
    delegate().applicationDidFinishLaunching(Notification {});
    LayerInspector* panel = LayerInspector::existing();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(openDocuments().size(), 1u);
    openDocuments().front()->updateInspector();
    // The cast brings the page to the base type, so that both sides compare as the same kind of
    // pointer.
    EXPECT_EQ(panel->view(), static_cast<GraphicView*>(openDocuments().front()->currentPage()));
    // The panel is reached through a static accessor and not owned by the test, so it is hidden
    // again before the next one.
    panel->orderOut(nullptr);
}

TEST_F(AppLaunchTest, TheColorsPanelComesUpAtLaunchWhenThePreferenceIsOn)
{
    // The launch page's switch, clicked in the preferences panel (the
    // launch held back meanwhile: a panel made active would start it).
    AppDelegateMoldra::setLaunchedForTests();
    PreferencesDriver preferences { typhra->defaults() };
    ASSERT_TRUE(preferences.defaults);
    preferences.openPanel();
    preferences.showPage(0);
    auto* colours = preferences.control<QWidget>("colorPanelSwitch");
    ASSERT_TRUE(colours);
    click(colours);
    // The launch below depends on this value, so a click that missed the switch stops the test
    // here.
    ASSERT_TRUE(KNGetDefaultBoolValue(QStringLiteral("StartWithColorPanel")));
    preferences.defaults->preferencePanel()->orderOut();
    // A panel already on screen is hidden, so that the visibility checked at the end can come only
    // from the launch.
    if (ColorPanel::exists())
        ColorPanel::shared().orderOut();

    // Takes back setLaunchedForTests(); with the launch still marked as done, the call below would
    // bring up nothing.
    AppDelegateMoldra::resetForTests();
    delegate().applicationDidFinishLaunching(Notification {});
    ASSERT_TRUE(ColorPanel::exists());
    EXPECT_TRUE(ColorPanel::shared().isVisible());
    ColorPanel::shared().orderOut();
}

TEST_F(AppLaunchTest, DontActivateWaitsForActivation)
{
    KNWriteDefaultBoolValue(QStringLiteral("DontActivate"), true);
    delegate().applicationDidFinishLaunching(Notification {});
    EXPECT_TRUE(AppDelegateMoldra::inited());
    // Only the first stage has run: the untitled document belongs to the second, so none is open
    // yet.
    EXPECT_FALSE(AppDelegateMoldra::restInited());
    EXPECT_TRUE(openDocuments().empty());

    // Posted by hand, the activation notice completes the second stage without any window having
    // to become active.
    NotificationCenter::defaultCenter().post(applicationDidBecomeActiveNotification(), app.get());
    EXPECT_TRUE(AppDelegateMoldra::restInited());
    EXPECT_EQ(openDocuments().size(), 1u);
}

TEST_F(AppLaunchTest, DontActivateLaunchesAtOnceForAFileOpenedFromOutside)
{
    KNWriteDefaultBoolValue(QStringLiteral("DontActivate"), true);
    delegate().applicationDidFinishLaunching(Notification {});
    const QString folder = savedDocument(QStringLiteral("Letter"));

    EXPECT_TRUE(delegate().applicationOpenFile(typhra, folder));
    EXPECT_TRUE(AppDelegateMoldra::restInited());
    EXPECT_TRUE(AppDelegateMoldra::startedByDoubleClick());
    // The file, and no untitled document beside it.
    const std::vector<DocumentTyphra*> documents = openDocuments();
    ASSERT_EQ(documents.size(), 1u);
    // Canonical paths resolve symbolic links and relative parts, so two spellings of one folder
    // compare equal.
    EXPECT_EQ(QFileInfo(documents.front()->filename()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
}

TEST_F(AppLaunchTest, FileOpenedFirstSuppressesTheUntitledDocument)
{
    const QString folder = savedDocument(QStringLiteral("First"));
    // Nothing has called applicationDidFinishLaunching here: the open request itself takes the
    // launch through both stages.
    EXPECT_TRUE(delegate().applicationOpenFile(typhra, folder));
    EXPECT_TRUE(AppDelegateMoldra::inited());
    EXPECT_TRUE(AppDelegateMoldra::restInited());
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_TRUE(openDocuments().front()->haveSavedDocument());

    // A second request opens its file without launching again.
    const QString second = savedDocument(QStringLiteral("Second"));
    EXPECT_TRUE(delegate().applicationOpenFile(typhra, second));
    EXPECT_EQ(openDocuments().size(), 2u);
}

TEST_F(AppLaunchTest, ADocumentNamedOnTheCommandLineOpensWithoutAnUntitledOneBeside)
{
    const QString folder = savedDocument(QStringLiteral("Named"));
    // The program's own path comes first, as in argv, and the document follows it; the launch
    // picks the list up.
    typhra->setCommandLineArgumentsForTests({QCoreApplication::applicationFilePath(), folder});
    delegate().applicationDidFinishLaunching(Notification {});
    const std::vector<DocumentTyphra*> documents = openDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(QFileInfo(documents.front()->filename()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
}

TEST_F(AppLaunchTest, ArgumentsNamingOnlyTheProgramOrNothingOpenNothing)
{
    const QString program = QCoreApplication::applicationFilePath();
    typhra->openCommandLineFiles({program});
    // Past the first entry come a word with a dash, a name with no document behind it and the
    // program's path again; the empty list covers a missing first entry.
    typhra->openCommandLineFiles({program, QStringLiteral("-NXHost"), QStringLiteral("nowhere"), program});
    typhra->openCommandLineFiles({});
    EXPECT_TRUE(openDocuments().empty());
}

TEST_F(AppLaunchTest, RelativeArgumentsAreOpenedFromTheStartingFolder)
{
    // The first document lies in a subfolder: opening it must not move the
    // folder the second name is relative to.
    savedDocument(QStringLiteral("sub/One"));
    savedDocument(QStringLiteral("Two"));
    const QString started = QDir::currentPath();
    // Relative names resolve against the process's current folder, so it is moved to where both
    // documents were saved.
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    // The second name points at the file inside the document's folder, yet the document opened is
    // Two.moldra itself.
    typhra->openCommandLineFiles({QCoreApplication::applicationFilePath(), QStringLiteral("sub/One.moldra"),
        QStringLiteral("Two.moldra/document.moldra")});
    // The folder is read before it is put back, and put back before the checks, since the whole
    // process shares it.
    const QString after = QDir::currentPath();
    QDir::setCurrent(started);

    EXPECT_EQ(QFileInfo(after).canonicalFilePath(), QFileInfo(temp.path()).canonicalFilePath());
    QStringList names;
    for (DocumentTyphra* document : openDocuments())
        names << document->docName();
    // Sorted so that the comparison does not depend on the order in which open documents are
    // listed.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("One.moldra"), QStringLiteral("Two.moldra")}));
}

} // namespace
} // namespace moldra::test
