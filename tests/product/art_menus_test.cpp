// The art-library menus as a user meets them: each lists its folder, sorted
// and filtered by extension; choosing an item opens it; Add... copies files
// in and Delete... takes them out, each menu touching only its own files.
// The folders are ones the test makes: the application's resources are a
// copy whose art folders the test fills, the library folder and the group's
// folder are the test's own.
#include "product/app_fixture.h"

#include "product/art_library_menu.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_helpers.h"
#include "platform/event_pump.h"
#include "platform/file_panels.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/string_table.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "product/doc_info.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Gives every test its own resources, library and group folders under the base fixture's temporary
// folder. A test fills the folders, calls launchMenus so that the menus read them, and then works
// through artMenu and the helpers built on it. Files an art folder is to show at launch must be
// there before launchMenus runs.
class ArtMenusTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        // The base runs first, since temp comes from it. The shipped resource folder is noted
        // before setResourceDirectory replaces it: clipArt and documentFolder copy their samples
        // from there, and TearDown puts it back.
        AppTyphraTest::SetUp();
        realResources = resourceDirectory();
        resources = temp.filePath(QStringLiteral("resources"));
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, and
        // realResources is already set by then, so the restore there works.
        ASSERT_TRUE(QDir().mkpath(resources));
        // The program's own texts, cursors and pictures stay; the art
        // folders are the test's.
        for (const char* kept : {"strings", "cursors", "images"})
            QFile::link(QDir(realResources).filePath(QString::fromLatin1(kept)), QDir(resources).filePath(QString::fromLatin1(kept)));
        // Real folders rather than links: whatever a test adds or deletes here stays in the
        // temporary copy and does not reach the shipped art.
        for (const char* art : {"MoldraImages", "Tutorials", "Manual"})
            ASSERT_TRUE(QDir(resources).mkdir(QString::fromLatin1(art)));
        setResourceDirectory(resources);
        library = temp.filePath(QStringLiteral("library"));
        group = temp.filePath(QStringLiteral("group"));
        elsewhere = temp.filePath(QStringLiteral("elsewhere"));
        for (const QString& folder : {library, group, elsewhere})
            ASSERT_TRUE(QDir().mkpath(folder));
        // These two settings steer the menus: My Art lives in "MoldraImages" under DefaultSavePath
        // and Group Art in GroupArtDirectory itself. They are set before any launchMenus call,
        // which is when the folders are read.
        UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), library);
        UserDefaults::standard().setObject(QStringLiteral("GroupArtDirectory"), group);
        // Just the path is worked out here. The folder is made by launchMenus, or by a test that
        // needs files in it before the launch.
        user = QDir(library).filePath(QStringLiteral("MoldraImages"));
    }
    void TearDown() override
    {
        // The resource folder is set through a free function and so outlives the fixture. Left
        // alone, it would still name this test's temporary folder when the next test starts.
        setResourceDirectory(realResources);
        AppTyphraTest::TearDown();
    }

    // A clip-art file with the graphics of the shipped "Flag" (two).
    void clipArt(const QString& path)
    {
        // QFile::copy does not replace an existing file, so an old one goes first. A folder at the
        // path is not removed this way, and the copy then fails. The assertion leaves just this
        // helper; the calling test goes on with the failure recorded.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QDir(realResources).filePath(QStringLiteral("MoldraImages/Flag.moldraImage")), path))
            << path.toStdString();
    }
    void documentFolder(const QString& path)
    {
        // A document is a folder with a "document.moldra" inside, here that of a shipped tutorial
        // whatever the folder's name. Nothing is removed first, so a second call for the same path
        // fails at the copy.
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(QFile::copy(QDir(realResources).filePath(QStringLiteral("Tutorials/Drawing Shapes.moldra/document.moldra")),
            QDir(path).filePath(QStringLiteral("document.moldra"))));
    }
    void launchMenus()
    {
        // Runs the program's own building of the art lists, which must move the progress value on
        // from 0 to 0.1. A test may call it again to fill the menus anew.
        float progress = 0;
        typhra->buildEffectsListsDone(nullptr, &progress);
        EXPECT_FLOAT_EQ(progress, 0.1f);
    }

    // Finds the submenu by its title below a top menu and updates it before handing it back, so
    // that titles and enabled states are read from an updated menu. A menu that is not found
    // records a failure and gives null, which callers have to expect.
    Menu* artMenu(const char* top, const char* title)
    {
        Menu* parent = submenu(top);
        Menu* menu = parent ? parent->submenuOfItem(parent->itemWithTitle(QString::fromLatin1(title))) : nullptr;
        EXPECT_TRUE(menu) << title;
        if (menu)
            menu->update();
        return menu;
    }
    // The titles of the menu's file items (after its fixed items).
    QStringList listed(const char* top, const char* title, const Effects* effects)
    {
        // The first menuCount() items are the fixed ones, so with a count of 2 the files start at
        // index 2. `effects` must belong to the named menu, or the offset is wrong. A missing menu
        // gives an empty list, but artMenu has recorded the failure by then.
        Menu* menu = artMenu(top, title);
        QStringList titles;
        for (int i = effects->menuCount(); menu && i < menu->numberOfItems(); ++i)
            titles.append(menu->itemAtIndex(i)->title());
        return titles;
    }
    bool artEnabled(const char* top, const char* title, const char* item)
    {
        // False means disabled or not there at all, for the item as well as for the menu.
        Menu* menu = artMenu(top, title);
        MenuItem* it = menu ? menu->itemWithTitle(QString::fromLatin1(item)) : nullptr;
        return it && it->isEnabled();
    }
    // Chooses the item as the menu does when it is clicked.
    void chooseArt(const char* top, const char* title, const QString& item)
    {
        // QAction::trigger does nothing on a disabled action, so the enabled state is asserted
        // first to make the reason for a failure plain. The command runs inside trigger(): if it
        // opens a modal panel or an alert, the answer has to be prepared before this call.
        Menu* menu = artMenu(top, title);
        ASSERT_TRUE(menu);
        MenuItem* it = menu->itemWithTitle(item);
        ASSERT_TRUE(it) << item.toStdString();
        ASSERT_TRUE(it->isEnabled()) << item.toStdString();
        menu->actionForItem(it)->trigger();
        QApplication::processEvents();
    }
    // Answers the next open panel with `names` in `folder`, typed as a
    // user types several names; `afterChoosing` runs once the panel took
    // them, before the command goes on.
    void answerOpenPanel(const QString& folder, const QStringList& names, std::function<void()> afterChoosing = {})
    {
        // Prepares the answer and returns at once; the lambda runs later, inside the command's
        // modal panel. It therefore holds copies of the folder, the names and the callback. Call
        // this before chooseArt, which does not return while the panel is open.
        whenModal([folder, names, afterChoosing](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(files);
            // The folder is set before any name is typed, because bare names are looked up in the
            // dialog's current folder.
            files->setDirectory(folder);
            QStringList quoted;
            // QFileDialog takes several files as quoted names with spaces between: A and B become
            // "A" "B" in one line.
            for (const QString& name : names)
                quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
            // A single name goes the way of the save panel, without quotes, and returns here, so
            // `afterChoosing` is called just for longer lists.
            if (names.size() == 1) {
                typeIntoSavePanel(dialog, names.front());
                return;
            }
            // The names go in as a paste would put them: the field drops a
            // quote typed first, while it completes the name.
            auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // "fileNameEdit" is the name of the field in Qt's own file dialog, so this needs the
            // widget dialog and not a native one.
            ASSERT_TRUE(edit);
            edit->setText(quoted.join(QLatin1Char(' ')));
            // keyClick delivers the key before it returns, so the dialog has dealt with the names
            // when `afterChoosing` runs, while the command is still waiting for the panel to
            // finish.
            QTest::keyClick(edit, Qt::Key_Return);
            if (afterChoosing)
                afterChoosing();
        }, 5000, &modalWaits);
    }
    // How many graphics one clip art of clipArt puts on a page.
    std::size_t perClipArt()
    {
        // Counts by reading one clip art into a scratch document, so the tests do not depend on a
        // fixed number of graphics. The window is closed and the file removed again. A test that
        // needs its own document should take the pointer before calling this, since another
        // document is open meanwhile.
        std::shared_ptr<DocumentTyphra> scratch = newDocument();
        const QString file = QDir(elsewhere).filePath(QStringLiteral("count.moldraImage"));
        clipArt(file);
        EXPECT_TRUE(scratch->readImage(file));
        const std::size_t count = scratch->currentPage()->glist().size();
        scratch->window()->close();
        QFile::remove(file);
        return count;
    }
    static QByteArray contents(const QString& path)
    {
        // A file that is missing or cannot be opened gives the same empty array as an empty file.
        // Two missing files would compare equal, so the tests also check that one side exists.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // `elsewhere` belongs to no menu: it is where files to add come from and where saved files go.
    // `user` is My Art's folder, inside `library`.
    QString realResources, resources, library, group, elsewhere, user;
};

// Covers what a launch puts in each menu. "B" comes before "a" because capitals sort ahead of
// small letters, while the extension is matched without regard to case: "a.MOLDRAIMAGE" is listed.
// "C.txt" is left out although it holds a real clip art, so the extension decides and not the
// contents.
TEST_F(ArtMenusTest, EachMenuListsItsFolderSortedWithoutOtherFiles)
{
    for (const QString& folder : {QDir(resources).filePath(QStringLiteral("MoldraImages")), group}) {
        clipArt(QDir(folder).filePath(QStringLiteral("B.moldraImage")));
        clipArt(QDir(folder).filePath(QStringLiteral("a.MOLDRAIMAGE")));
        ASSERT_TRUE(QFile::copy(QDir(folder).filePath(QStringLiteral("B.moldraImage")), QDir(folder).filePath(QStringLiteral("C.txt"))));
    }
    // The user's folder is made by the launch; its files come from Add.
    documentFolder(QDir(resources).filePath(QStringLiteral("Tutorials/Lines.moldra")));
    // Made after "Lines" but expected before it, which shows that the menu sorts and does not keep
    // the order of creation.
    documentFolder(QDir(resources).filePath(QStringLiteral("Tutorials/Colour.moldra")));
    documentFolder(QDir(resources).filePath(QStringLiteral("Manual/Reference.moldra")));
    // The documents that ship sort by a number before their name, which
    // the menu does not show.
    documentFolder(QDir(resources).filePath(QStringLiteral("Manual/08_HTML_Help.moldra")));
    // "99_HTMLTemplate" comes ahead of "Colour" because a digit sorts before a letter; sorted by
    // the title shown, it would come second. In "08_HTML_Help" the number goes as well and the
    // remaining underscore shows as a space, giving "HTML Help".
    documentFolder(QDir(resources).filePath(QStringLiteral("Tutorials/99_HTMLTemplate.moldra")));
    // A link that leads nowhere is not a file of the menu.
    QFile::link(QDir(group).filePath(QStringLiteral("nothing")), QDir(group).filePath(QStringLiteral("Gone.moldraImage")));
    // The folders are complete at this point. A file added to one of them by hand afterwards would
    // not be part of this reading.
    launchMenus();

    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_EQ(typhra->imageDirectory(), user);
    EXPECT_EQ(listed("File", "Clip Art", typhra->cannedEffects()), QStringList({"B", "a"}));
    EXPECT_EQ(listed("File", "Group Art", typhra->groupEffects()), QStringList({"B", "a"}));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList());
    EXPECT_EQ(listed("Info", "Tutorials", typhra->tutorialEffects()), QStringList({"HTMLTemplate", "Colour", "Lines"}));
    EXPECT_EQ(listed("Info", "Manual", typhra->manualEffects()), QStringList({"HTML Help", "Reference"}));
    // Filled again, a menu lists its files once.
    launchMenus();
    // A second fill that appended to the first would give "B", "a", "B", "a", and one that added
    // the fixed items again would raise menuCount() above 2.
    EXPECT_EQ(listed("File", "Clip Art", typhra->cannedEffects()), QStringList({"B", "a"}));
    EXPECT_EQ(typhra->cannedEffects()->menuCount(), 2);
    // The list stays aligned with the menu: fixed items first, no file.
    const Effects* mine = typhra->userEffects();
    // With no files in My Art the list holds one entry for each fixed item, so the same index
    // means the same thing in the list and in the menu. Fixed entries carry an empty path, which
    // tells them from files.
    ASSERT_EQ(mine->effectsList().size(), std::size_t(mine->menuCount()));
    EXPECT_TRUE(mine->effectsList().front()->path().isEmpty());
    EXPECT_EQ(mine->findDeleteMenu(), mine->deleteCell());
}

// Follows the two ways an item opens: a clip art adds its graphics to the document in front,
// making one if there is none, and a tutorial opens in a document of its own with no tie to the
// shipped file.
TEST_F(ArtMenusTest, AClipArtGoesIntoTheFrontDocumentAndATutorialOpensAsACopy)
{
    clipArt(QDir(resources).filePath(QStringLiteral("MoldraImages/Flag.moldraImage")));
    const QString lesson = QDir(resources).filePath(QStringLiteral("Tutorials/03_Lines.moldra"));
    documentFolder(lesson);
    launchMenus();

    // With no document open, the clip art makes one.
    ASSERT_TRUE(openDocuments().empty());
    chooseArt("File", "Clip Art", QStringLiteral("Flag"));
    ASSERT_EQ(openDocuments().size(), 1u);
    DocumentTyphra* front = openDocuments().front();
    // The first choice sets the measure for the second: the same document must then hold twice as
    // many graphics, with no further document opened.
    const std::size_t perClip = front->currentPage()->glist().size();
    EXPECT_GT(perClip, 0u);
    chooseArt("File", "Clip Art", QStringLiteral("Flag"));
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_EQ(front->currentPage()->glist().size(), 2 * perClip);

    // Read before the tutorial is opened, to compare with the bytes on disk afterwards.
    const QByteArray before = contents(QDir(lesson).filePath(QStringLiteral("document.moldra")));
    chooseArt("Info", "Tutorials", QStringLiteral("Lines"));
    ASSERT_EQ(openDocuments().size(), 2u);
    // Takes whichever document is not the earlier one, so the test does not rely on the order of
    // openDocuments().
    DocumentTyphra* copy = openDocuments().front() == front ? openDocuments().back() : openDocuments().front();
    EXPECT_FALSE(copy->haveSavedDocument()) << "a tutorial opens untitled";
    EXPECT_FALSE(copy->window()->title().contains(QStringLiteral("Lines")));
    EXPECT_FALSE(copy->currentPage()->glist().empty());
    EXPECT_EQ(contents(QDir(lesson).filePath(QStringLiteral("document.moldra"))), before);
}

// The files are chosen as Z, then A, and must be listed in that order behind the sorted "B" and
// "a". Had the whole list been sorted again, "A" would stand first.
TEST_F(ArtMenusTest, AddCopiesFilesInAndListsThemAfterTheSortedOnes)
{
    ASSERT_TRUE(QDir().mkpath(user));
    clipArt(QDir(user).filePath(QStringLiteral("B.moldraImage")));
    clipArt(QDir(user).filePath(QStringLiteral("a.moldraImage")));
    clipArt(QDir(elsewhere).filePath(QStringLiteral("Z.moldraImage")));
    clipArt(QDir(elsewhere).filePath(QStringLiteral("A.moldraImage")));
    launchMenus();

    // The panel's answer has to be ready first, because Add... waits in the panel until it is
    // answered.
    answerOpenPanel(elsewhere, {QStringLiteral("Z.moldraImage"), QStringLiteral("A.moldraImage")});
    chooseArt("File", "My Art", QStringLiteral("Add..."));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"B", "a", "Z", "A"}));
    for (const char* name : {"Z.moldraImage", "A.moldraImage"}) {
        EXPECT_EQ(contents(QDir(user).filePath(QString::fromLatin1(name))), contents(QDir(elsewhere).filePath(QString::fromLatin1(name))));
        EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath(QString::fromLatin1(name)))) << "a copy, not a move";
    }
    // An added item opens its copy.
    chooseArt("File", "My Art", QStringLiteral("Z"));
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_FALSE(openDocuments().front()->currentPage()->glist().empty());
}

// Two ways a name can be taken: by a listed item, which is refused by title, and by something on
// disk that the menu does not list, where the copy itself must fail. Each has its own alert, and
// in both cases what was there stays as it was.
TEST_F(ArtMenusTest, AddRefusesATakenTitleAndNeverWritesOverAFile)
{
    ASSERT_TRUE(QDir().mkpath(user));
    const QString rose = QDir(user).filePath(QStringLiteral("Rose.moldraImage"));
    // The existing Rose holds the Sun picture while the one to be added holds the Flag, so writing
    // over it would show in the comparison of bytes.
    ASSERT_TRUE(QFile::copy(QDir(realResources).filePath(QStringLiteral("MoldraImages/Sun.moldraImage")), rose));
    const QByteArray mine = contents(rose);
    clipArt(QDir(elsewhere).filePath(QStringLiteral("Rose.moldraImage")));
    // Taken by a link that leads nowhere: not listed, and not replaced.
    const QString ghost = QDir(user).filePath(QStringLiteral("Ghost.moldraImage"));
    // QFile::exists follows links and says no for this one, so the name looks free. A copy that
    // wrote through the link would create "nothing" in `elsewhere`, which is why that file is
    // looked for below.
    ASSERT_TRUE(QFile::link(QDir(elsewhere).filePath(QStringLiteral("nothing")), ghost));
    clipArt(QDir(elsewhere).filePath(QStringLiteral("Ghost.moldraImage")));
    launchMenus();
    ASSERT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Rose"}));

    answerOpenPanel(elsewhere, {QStringLiteral("Rose.moldraImage")});
    // Two answers are prepared for one command: the panel comes first and the alert appears once
    // the chosen name has been found in use.
    answerAlert("AlertDefaultButton");
    chooseArt("File", "My Art", QStringLiteral("Add..."));
    EXPECT_EQ(alertTitle, QStringLiteral("Add Image"));
    EXPECT_EQ(alertMessage, QStringLiteral("Image name Rose is already in use"));
    EXPECT_EQ(contents(rose), mine);
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Rose"}));

    answerOpenPanel(elsewhere, {QStringLiteral("Ghost.moldraImage")});
    answerAlert("AlertDefaultButton");
    chooseArt("File", "My Art", QStringLiteral("Add..."));
    EXPECT_EQ(alertTitle, QStringLiteral("Image"));
    EXPECT_EQ(alertMessage, QStringLiteral("Can't save file."));
    EXPECT_TRUE(QFileInfo(ghost).isSymLink());
    EXPECT_FALSE(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("nothing"))));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Rose"})) << "the entry of a failed copy goes";
}

// An item's file is known by its full path, not by its title: both folders hold a Rose and a
// Tulip, and a deletion through one menu must leave the other's files alone.
TEST_F(ArtMenusTest, DeletingTakesOnlyTheMenusOwnFiles)
{
    ASSERT_TRUE(QDir().mkpath(user));
    for (const QString& folder : {user, group})
        for (const char* name : {"Rose.moldraImage", "Tulip.moldraImage"})
            clipArt(QDir(folder).filePath(QString::fromLatin1(name)));
    launchMenus();
    EXPECT_TRUE(artEnabled("File", "My Art", "Delete..."));

    // The group's Rose, chosen in My Art's panel, shares a title with an
    // item of My Art but is not its file: nothing goes.
    answerOpenPanel(group, {QStringLiteral("Rose.moldraImage")});
    chooseArt("File", "My Art", QStringLiteral("Delete Files..."));
    EXPECT_TRUE(QFile::exists(QDir(group).filePath(QStringLiteral("Rose.moldraImage"))));
    EXPECT_TRUE(QFile::exists(QDir(user).filePath(QStringLiteral("Rose.moldraImage"))));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Rose", "Tulip"}));

    // The same file name, now from the menu's own folder, is deleted and its item goes with it.
    answerOpenPanel(user, {QStringLiteral("Rose.moldraImage")});
    chooseArt("File", "My Art", QStringLiteral("Delete Files..."));
    EXPECT_FALSE(QFile::exists(QDir(user).filePath(QStringLiteral("Rose.moldraImage"))));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Tulip"}));
    EXPECT_EQ(listed("File", "Group Art", typhra->groupEffects()), QStringList({"Rose", "Tulip"}));

    // The delete panel: the selected row's own file goes.
    chooseArt("File", "Group Art", QStringLiteral("Delete..."));
    // This panel is not modal: choosing the item returns with the panel open, so the test clicks
    // in it directly and needs no answer prepared. Its list has a row for each file and none for
    // the fixed items, hence two rows here.
    Effects* groupArt = typhra->groupEffects();
    QListWidget* list = groupArt->deleteListMatrix();
    ASSERT_TRUE(list);
    ASSERT_TRUE(groupArt->deletePanel()->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Tulip"));
    // The click goes to the viewport because visualItemRect gives its result in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(groupArt->deletePanel()->widget()->findChild<QPushButton*>(QStringLiteral("DeleteButton")), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(QDir(group).filePath(QStringLiteral("Tulip.moldraImage"))));
    EXPECT_TRUE(QFile::exists(QDir(user).filePath(QStringLiteral("Tulip.moldraImage"))));
    // The menu and the open panel's list must both lose the row. The panel stays up after a
    // deletion, until Cancel closes it.
    EXPECT_EQ(listed("File", "Group Art", typhra->groupEffects()), QStringList({"Rose"}));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Rose"));
    QTest::mouseClick(groupArt->deletePanel()->widget()->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    EXPECT_FALSE(groupArt->deletePanel()->isVisible());
}

TEST_F(ArtMenusTest, AnEntryWhoseFileCannotBeRemovedStaysListed)
{
    // Something that is not a file and cannot be unlinked: a folder with a
    // file in it.
    const QString stuck = QDir(group).filePath(QStringLiteral("Stuck.moldraImage"));
    // The folder's name ends in the clip-art extension, which is enough for it to be listed.
    ASSERT_TRUE(QDir().mkpath(stuck));
    clipArt(QDir(stuck).filePath(QStringLiteral("inside")));
    launchMenus();
    ASSERT_EQ(listed("File", "Group Art", typhra->groupEffects()), QStringList({"Stuck"}));

    chooseArt("File", "Group Art", QStringLiteral("Delete..."));
    QListWidget* list = typhra->groupEffects()->deleteListMatrix();
    ASSERT_TRUE(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // Prepared before the click, since the deletion and its alert run inside the click on the
    // button.
    answerAlert("AlertDefaultButton");
    QTest::mouseClick(typhra->groupEffects()->deletePanel()->widget()->findChild<QPushButton*>(QStringLiteral("DeleteButton")),
        Qt::LeftButton);
    EXPECT_EQ(alertTitle, QStringLiteral("File Error"));
    EXPECT_TRUE(alertMessage.startsWith(stuck)) << alertMessage.toStdString();
    EXPECT_EQ(alertButtons, std::vector<QString>({QStringLiteral("Proceed"), QStringLiteral("Abort")}));
    EXPECT_TRUE(QFileInfo(stuck).isDir());
    // After the failed removal the entry must remain in the menu and in the panel's list, as what
    // it stands for is still on disk.
    EXPECT_EQ(listed("File", "Group Art", typhra->groupEffects()), QStringList({"Stuck"}));
    EXPECT_EQ(list->count(), 1);
}

TEST_F(ArtMenusTest, AbortInTheFileErrorAlertLeavesTheRemainingFiles)
{
    // Two chosen files turn into folders (which cannot be unlinked) once the
    // panel has taken them; the third is an ordinary file.
    struct Case {
        const char* answer;
        // With Proceed, A fails (alert 1), B fails (alert 2) and C is removed, leaving A and B
        // listed. With Abort, A fails (alert 1) and the run ends there, so B and C are not tried
        // and all three stay listed.
        int alerts;
        bool lastRemoved;
    };
    // "Proceed" goes on to the next file; "Abort" stops at once (a second
    // answer stays ready and is never asked for).
    for (const Case& c : { Case { "AlertDefaultButton", 2, true }, Case { "AlertAlternateButton", 1, false } }) {
        // Names the answer in each failure message, since both cases run through the same lines.
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(QDir().mkpath(user));
        const QStringList names { QStringLiteral("A.moldraImage"), QStringLiteral("B.moldraImage"),
            QStringLiteral("C.moldraImage") };
        for (const QString& name : names)
            clipArt(QDir(user).filePath(name));
        launchMenus();
        ASSERT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({ "A", "B", "C" }));

        // Runs after the panel has taken the names. Made earlier, the folders would get in the
        // way, because a file dialog opens a folder whose name is typed and does not choose it.
        // The first two names are swapped and the third stays a file.
        const auto stick = [this, names] {
            for (const QString& name : names.mid(0, 2)) {
                const QString path = QDir(user).filePath(name);
                QFile::remove(path);
                ASSERT_TRUE(QDir().mkpath(path));
                clipArt(QDir(path).filePath(QStringLiteral("inside")));
            }
        };
        answerOpenPanel(user, names, stick);
        // The count carries over from the first case, so it starts from zero for each.
        alertsAnswered = 0;
        answerAlerts({ c.answer, c.answer });
        chooseArt("File", "My Art", QStringLiteral("Delete Files..."));
        EXPECT_EQ(alertsAnswered, c.alerts);
        EXPECT_EQ(alertTitle, QStringLiteral("File Error"));
        EXPECT_EQ(alertButtons, std::vector<QString>({ QStringLiteral("Proceed"), QStringLiteral("Abort") }));
        EXPECT_EQ(QFile::exists(QDir(user).filePath(names[2])), !c.lastRemoved);
        EXPECT_EQ(listed("File", "My Art", typhra->userEffects()),
            c.lastRemoved ? QStringList({ "A", "B" }) : QStringList({ "A", "B", "C" }));
        // Clears the folder for the next case. clipArt could not do so itself, as QFile::remove
        // does not remove the folders that A and B have become.
        ASSERT_TRUE(QDir(user).removeRecursively());
    }
}

// Goes from no files to one and back to none, and the delete commands must follow each time
// without a new launch. The state is read through the menu and also on deleteCell() itself.
TEST_F(ArtMenusTest, TheDeleteItemsAreEnabledExactlyWhileFilesAreListed)
{
    clipArt(QDir(elsewhere).filePath(QStringLiteral("Only.moldraImage")));
    launchMenus();
    EXPECT_FALSE(artEnabled("File", "My Art", "Delete..."));
    EXPECT_FALSE(artEnabled("File", "My Art", "Delete Files..."));

    answerOpenPanel(elsewhere, {QStringLiteral("Only.moldraImage")});
    chooseArt("File", "My Art", QStringLiteral("Add..."));
    EXPECT_TRUE(artEnabled("File", "My Art", "Delete..."));
    EXPECT_TRUE(typhra->userEffects()->deleteCell()->isEnabled());

    chooseArt("File", "My Art", QStringLiteral("Delete..."));
    QListWidget* list = typhra->userEffects()->deleteListMatrix();
    ASSERT_TRUE(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(typhra->userEffects()->deletePanel()->widget()->findChild<QPushButton*>(QStringLiteral("DeleteButton")),
        Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(QDir(user).filePath(QStringLiteral("Only.moldraImage"))));
    EXPECT_FALSE(artEnabled("File", "My Art", "Delete..."));
    EXPECT_FALSE(typhra->userEffects()->deleteCell()->isEnabled());
}

// The first half runs Open All from the menu over three files. The second uses a separate Effects
// object with a callback of the test's own, so that a mouse press can be timed to arrive during
// the first file.
TEST_F(ArtMenusTest, OpenAllOpensEachClipArtAndStopsAtAClick)
{
    const QString art = QDir(resources).filePath(QStringLiteral("MoldraImages"));
    for (const char* name : {"One.moldraImage", "Two.moldraImage", "Three.moldraImage"})
        clipArt(QDir(art).filePath(QString::fromLatin1(name)));
    launchMenus();

    chooseArt("File", "Clip Art", QStringLiteral("Open All"));
    ASSERT_EQ(openDocuments().size(), 1u);
    DocumentTyphra* front = openDocuments().front();
    // Counted after `front` was taken, so the scratch document opened and closed here cannot be
    // mistaken for it.
    const std::size_t perClip = perClipArt();
    EXPECT_EQ(front->currentPage()->glist().size(), 3 * perClip);

    // A press that arrives while the first file opens ends the run there.
    Effects stopping;
    Menu menu(QStringLiteral("Art"));
    stopping.setMenu(&menu);
    int opened = 0;
    // The callback is what the object calls to open a file. It counts the call, reads the clip art
    // into the front document and leaves a press waiting for the page.
    stopping.buildEffectsListInKindUsing(nullptr, art, QStringLiteral("moldraImage"), [&](const QString& path) {
        ++opened;
        typhra->readImageFromFile(path);
        QWidget* page = front->currentPage();
        // postEvent queues the press and takes ownership of the event. It is therefore not handled
        // inside the callback: openAll has to notice it before going on to the next file.
        QCoreApplication::postEvent(page, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)),
                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    });
    stopping.openAll(nullptr);
    EXPECT_EQ(opened, 1);
    // Three clip arts from the first run and one from the stopped run make four.
    EXPECT_EQ(front->currentPage()->glist().size(), 4 * perClip);
}

TEST_F(ArtMenusTest, SaveImageWithItsSwitchAddsTheFileToMyArt)
{
    launchMenus();
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->window()->makeKeyAndOrderFront();
    document->currentPage()->insertGraphic(rectangle(Rect(10, 10, 40, 40)));
    document->currentPage()->selectAll(nullptr);
    const QString saved = QDir(elsewhere).filePath(QStringLiteral("Square.moldraImage"));
    // The switch is set before the path is typed, because typing the path also accepts the panel
    // and ends the chance to change it.
    whenModal([saved](QWidget* dialog) {
        auto* box = dialog->findChild<QAbstractButton*>(QStringLiteral("AddImageToMenuSwitch"));
        ASSERT_TRUE(box);
        QTest::keyClick(box, Qt::Key_Space);
        ASSERT_TRUE(box->isChecked());
        typeIntoSavePanel(dialog, saved);
    }, 5000, &modalWaits);
    document->saveImage(nullptr);
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Square"}));
    EXPECT_EQ(contents(QDir(user).filePath(QStringLiteral("Square.moldraImage"))), contents(saved));

    // Saved straight into the art folder: listed, the file as it was saved.
    const QString inFolder = QDir(user).filePath(QStringLiteral("Circle.moldraImage"));
    // The file is already where My Art keeps its files. It must be listed without an alert about a
    // taken name, and "Circle" goes behind "Square" since added items are not sorted in.
    answerSavePanel(inFolder);
    document->saveImage(nullptr);
    ASSERT_TRUE(QFile::exists(inFolder));
    EXPECT_EQ(alertsAnswered, 0);
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Square", "Circle"}));
}

// Without a "Demo.moldra" in the art folder, Demo falls back to placing every clip art in a new
// document. With one, it shows the pages in turn until a key is pressed.
TEST_F(ArtMenusTest, TheDemoShowsItsSlidesOrElseEveryClipArt)
{
    const QString art = QDir(resources).filePath(QStringLiteral("MoldraImages"));
    clipArt(QDir(art).filePath(QStringLiteral("One.moldraImage")));
    clipArt(QDir(art).filePath(QStringLiteral("Two.moldraImage")));
    launchMenus();

    // Without "Demo.moldra": a new document with every clip art.
    choose("Info", "Demo");
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_EQ(openDocuments().front()->currentPage()->glist().size(), 2 * perClipArt());
    for (DocumentTyphra* open : openDocuments())
        open->window()->close();
    // Lets the closing finish, so that the later check for exactly one open document counts the
    // demo alone.
    QApplication::processEvents();

    // With it: its pages in turn until a key is pressed.
    ASSERT_TRUE(QDir(realResources).exists(QStringLiteral("MoldraImages/Demo.moldra")));
    documentFolder(QDir(art).filePath(QStringLiteral("Demo.moldra")));
    // documentFolder has put the tutorial's document here, and QFile::copy does not replace a
    // file, so it goes before the demo's own is copied in.
    QFile::remove(QDir(art).filePath(QStringLiteral("Demo.moldra/document.moldra")));
    ASSERT_TRUE(QFile::copy(QDir(realResources).filePath(QStringLiteral("MoldraImages/Demo.moldra/document.moldra")),
        QDir(art).filePath(QStringLiteral("Demo.moldra/document.moldra"))));
    UserDefaults::standard().setObject(QStringLiteral("DemoTimeInterval"), QStringLiteral("0"));
    std::vector<int> shown;
    // The command does not return while the show runs, so a timer watches from inside it. It notes
    // a page number when it differs from the last one noted and presses Escape once there are
    // four. The demo has three pages, so a fourth entry means that a page came round again.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::vector<DocumentTyphra*> open = openDocuments();
        if (open.empty())
            return;
        const int page = open.front()->currentPageNumber();
        if (shown.empty() || shown.back() != page)
            shown.push_back(page);
        if (shown.size() >= 4)
            QTest::keyClick(open.front()->currentPage(), Qt::Key_Escape);
    });
    watch.start();
    choose("Info", "Demo");
    watch.stop();
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_EQ(openDocuments().front()->numberPages(), 3);
    EXPECT_GE(shown.size(), 4u) << "the pages go round";
    EXPECT_EQ(openDocuments().front()->currentPage()->glist().size() > 0, true);

    // The program's own file is never written: the demo is an untitled
    // copy, and the show alone changes nothing, so it closes without a
    // question.
    DocumentTyphra* demo = openDocuments().front();
    const QString shipped = QDir(art).filePath(QStringLiteral("Demo.moldra"));
    EXPECT_FALSE(demo->haveSavedDocument());
    EXPECT_FALSE(demo->isSameAs(shipped));
    EXPECT_FALSE(demo->window()->isDocumentEdited());
    const int alertsBefore = alertsAnswered;
    // An answer is kept ready so that an unexpected question would not hold up the test. The
    // unchanged count afterwards shows that none was asked.
    answerAlert("AlertOtherButton");
    choose("File", "Close");
    EXPECT_EQ(alertsAnswered, alertsBefore);
    EXPECT_TRUE(openDocuments().empty());
}

// A document the program ships (a tutorial, the manual, the demo) opened
// with File > Open... opens as an untitled copy: Save asks where.
TEST_F(ArtMenusTest, AShippedDocumentOpensAsAnUntitledCopy)
{
    // The document is added after the launch on purpose of the path taken: it is opened by its
    // file name through Open..., so it does not need to be in a menu.
    launchMenus();
    const QString shipped = QDir(resources).filePath(QStringLiteral("Manual/Shapes.moldra"));
    documentFolder(shipped);
    const QByteArray original = contents(QDir(shipped).filePath(QStringLiteral("document.moldra")));
    whenModal([shipped](QWidget* dialog) { typeIntoSavePanel(dialog, shipped); }, 5000, &modalWaits);
    choose("File", "Open...");
    ASSERT_EQ(openDocuments().size(), 1u);
    DocumentTyphra* copy = openDocuments().front();
    EXPECT_FALSE(copy->haveSavedDocument());
    EXPECT_FALSE(copy->isSameAs(shipped));
    EXPECT_FALSE(copy->window()->title().contains(QStringLiteral("Shapes")));

    // Gives the untitled copy a change to save. Save then has to ask for a place, and the prepared
    // answer sends it to `elsewhere`, while the shipped file must keep its bytes.
    copy->currentPage()->insertGraphic(rectangle(Rect(5, 5, 10, 10)));
    answerSavePanel(QDir(elsewhere).filePath(QStringLiteral("Mine.moldra")));
    choose("File", "Save");
    EXPECT_TRUE(QFileInfo(QDir(elsewhere).filePath(QStringLiteral("Mine.moldra/document.moldra"))).isFile());
    EXPECT_EQ(contents(QDir(shipped).filePath(QStringLiteral("document.moldra"))), original);
}

// A new account: no "Library" folder in the home and no folder set in the
// preferences. My Art's folder is made whole, and Add... and the delete
// commands work through the menu, which keeps its fixed items.
TEST_F(ArtMenusTest, ANewAccountAddsToMyArtAndDeletesFromIt)
{
    // removeRecursively also gives true when the folder does not exist, so the assertion holds
    // whether or not "Library" was there.
    ASSERT_TRUE(QDir(QDir::home().filePath(QStringLiteral("Library"))).removeRecursively());
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), QString());
    // Installed again after the home folder and the setting have changed, and before the menus are
    // built, so that My Art's folder is worked out from the new state.
    installProductApplication();
    launchMenus();
    const QString mine = typhra->imageDirectory();
    EXPECT_TRUE(mine.startsWith(QDir::home().filePath(QStringLiteral("Library/Kestrin/")))) << mine.toStdString();
    EXPECT_TRUE(QFileInfo(mine).isDir());
    ASSERT_TRUE(artEnabled("File", "My Art", "Add..."));

    clipArt(QDir(elsewhere).filePath(QStringLiteral("Rose.moldraImage")));
    answerOpenPanel(elsewhere, {QStringLiteral("Rose.moldraImage")});
    chooseArt("File", "My Art", QStringLiteral("Add..."));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList({"Rose"}));
    EXPECT_TRUE(QFile::exists(QDir(mine).filePath(QStringLiteral("Rose.moldraImage"))));
    EXPECT_TRUE(artEnabled("File", "My Art", "Delete..."));
    ASSERT_TRUE(artEnabled("File", "My Art", "Delete Files..."));

    answerOpenPanel(mine, {QStringLiteral("Rose.moldraImage")});
    chooseArt("File", "My Art", QStringLiteral("Delete Files..."));
    EXPECT_FALSE(QFile::exists(QDir(mine).filePath(QStringLiteral("Rose.moldraImage"))));
    EXPECT_EQ(listed("File", "My Art", typhra->userEffects()), QStringList());
    Menu* menu = artMenu("File", "My Art");
    // Three items are needed before the ones at index 0 and 2 may be read. With the last file gone
    // the fixed items must still be in their places, with Add... enabled and Delete... not.
    ASSERT_TRUE(menu && menu->numberOfItems() >= 3);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), QStringLiteral("Add..."));
    EXPECT_EQ(menu->itemAtIndex(2)->title(), QStringLiteral("Delete Files..."));
    EXPECT_TRUE(artEnabled("File", "My Art", "Add..."));
    EXPECT_FALSE(artEnabled("File", "My Art", "Delete..."));
}

// Where no folder for My Art can be made (a file stands where "Library"
// would be), Save Image... cannot add to My Art: its switch is off and
// disabled, and nothing is copied anywhere else (such as the folder the
// program runs in). The menu keeps its fixed items.
TEST_F(ArtMenusTest, WithoutAFolderForMyArtSaveImageCannotAddToIt)
{
    ASSERT_TRUE(QDir(QDir::home().filePath(QStringLiteral("Library"))).removeRecursively());
    // Opening for writing and closing leaves an empty file. No folder can be made beneath a file,
    // so every path under "Library" fails.
    QFile blocker(QDir::home().filePath(QStringLiteral("Library")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), QString());
    installProductApplication();
    launchMenus();
    EXPECT_EQ(typhra->imageDirectory(), QString());
    EXPECT_FALSE(artEnabled("File", "My Art", "Add..."));
    const int items = artMenu("File", "My Art")->numberOfItems();

    const QString started = QDir::currentPath();
    // With an empty art folder, a path built from it would be relative and a copy would land in
    // the current folder. An empty folder is made current so that any such file would show. The
    // setting belongs to the whole process, so the old one is put back after the command.
    const QString running = temp.filePath(QStringLiteral("running"));
    ASSERT_TRUE(QDir().mkpath(running) && QDir::setCurrent(running));
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->currentPage()->insertGraphic(rectangle(Rect(5, 5, 10, 10)));
    document->window()->makeKeyAndOrderFront();
    QApplication::processEvents();
    choose("Edit", "Select All");
    // Starts as true so that the test fails if the panel never appears and the lambda does not
    // run.
    bool switchEnabled = true;
    whenModal([&](QWidget* dialog) {
        auto* addSwitch = dialog->findChild<QAbstractButton*>(QStringLiteral("AddImageToMenuSwitch"));
        ASSERT_TRUE(addSwitch);
        switchEnabled = addSwitch->isEnabled();
        // A disabled button ignores clicks, so this must not turn the switch on. The path typed
        // next then saves the image in the ordinary way.
        QTest::mouseClick(addSwitch, Qt::LeftButton);
        typeIntoSavePanel(dialog, QDir(elsewhere).filePath(QStringLiteral("Square.moldraImage")));
    }, 5000, &modalWaits);
    choose("File", "Save Image...");
    QDir::setCurrent(started);

    EXPECT_FALSE(switchEnabled);
    EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("Square.moldraImage"))));
    EXPECT_EQ(QDir(running).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    Menu* menu = artMenu("File", "My Art");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), QStringLiteral("Add..."));
    // Same number of items as before the save: the menu gained no entry and lost none of its fixed
    // ones.
    EXPECT_EQ(menu->numberOfItems(), items);
}

} // namespace
} // namespace moldra::test
