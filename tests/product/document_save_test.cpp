// Saving a document: its folder, the backup, failing saves, copies, the
// emergency save and the mail copy.
#include "product/document_typhra_fixture.h"

#include "effects/effect_shapes.h"
#include "effects/ty_graphic.h"
#include "framework/app_kestrin.h"
#include "graphics/finite_geometry.h"
#include "graphics/group.h"
#include "graphics/rectangle.h"
#include "graphics/text_graphic.h"
#include "platform/archive_error.h"
#include "platform/files.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "support/exploding_rectangle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <gtest/gtest.h>

namespace moldra::test {

// Runs documents through saves in a temporary folder and judges the outcome by what lies on disk,
// by the alert shown and by opening the result again. The usual path is to name a document, save
// it, take the archive's bytes, change the page, save again and compare. Where an alert is
// expected its answer has to be queued before the call, because the alert is answered while the
// save is still running. The backup preference and the save step hook belong to the whole program
// rather than to one document, so a test sets them for itself and takes the hook away when done.
MOLDRA_DEFINE_CLASS(ExplodingRectangle, Rectangle, 0)

namespace {

class DocumentSaveTest : public TyphraDocumentTest {
protected:
    // The preference is read when a save happens, not when a document is made, so a call also
    // affects documents that already exist.
    void setBackups(bool on) { UserDefaults::standard().setObject(QStringLiteral("SaveBackUpFile"), on); }
    // The bounds are the same on each call, so the rectangles lie on top of each other. Tests tell
    // one state of a document from another by the number of graphics, not by their places.
    void addRectangle(DocumentTyphra& document) { document.currentPage()->insertGraphic(rectangle(Rect(5, 5, 10, 10))); }
    // Names in the temporary folder that start with a dot: what a save
    // writes beside the document before swapping it in.
    QStringList leftovers() const
    {
        // Without QDir::Hidden the dot names would be missing from the listing and the result
        // would be empty whatever a save left. NoDotAndDotDot drops "." and "..", which the
        // pattern would otherwise match.
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
    }
};

TEST_F(DocumentSaveTest, NewDocumentBecomesAFolderOrWritesThePlainFileAtItsPath)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    addRectangle(*document);
    // Nothing exists at this path yet, which is why the save makes a folder with the archive
    // inside.
    document->setName(path(QStringLiteral("Poster.moldra")));
    ASSERT_TRUE(document->saveDocument());
    EXPECT_TRUE(document->haveSavedDocument());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Poster.moldra"))).isDir());
    EXPECT_EQ(QDir(path(QStringLiteral("Poster.moldra"))).entryList(QDir::Files), QStringList { "document.moldra" });
    EXPECT_EQ(versionOf(archiveAt(path(QStringLiteral("Poster.moldra")))), 6);

    // The plain file has to be there before the save: finding one at the path is what makes the
    // save write a file instead of a folder.
    QFile plain(path(QStringLiteral("Plain.moldra")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("old");
    plain.close();
    // The same document under a second name, so the reopened file must hold the one rectangle
    // added at the top.
    document->setName(path(QStringLiteral("Plain.moldra")));
    ASSERT_TRUE(document->saveDocument());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Plain.moldra"))).isFile());
    EXPECT_EQ(versionOf(archiveAt(path(QStringLiteral("Plain.moldra")))), 6);
    std::shared_ptr<DocumentTyphra> again = open(path(QStringLiteral("Plain.moldra")));
    ASSERT_TRUE(again);
    EXPECT_EQ(graphicCounts(*again), std::vector<int> { 1 });
}

// Three saves with 0, 1 and 2 rectangles. After each, the backup must be exactly one save behind
// the document.
TEST_F(DocumentSaveTest, BackupHoldsThePreviousSaveAndReplacesTheOlderBackup)
{
    setBackups(true);
    std::shared_ptr<DocumentTyphra> document = newDocument();
    const QString folder = path(QStringLiteral("Notes.moldra"));
    const QString backup = path(QStringLiteral("Notes~.moldra"));
    document->setName(folder);
    ASSERT_TRUE(document->saveDocument());
    // A first save has no earlier document to keep, so no backup may appear even with backups on.
    EXPECT_FALSE(QFileInfo::exists(backup));
    // Taken now because the next save replaces these bytes in the folder; afterwards they can be
    // found only in the backup.
    const QByteArray first = archiveAt(folder);

    addRectangle(*document);
    ASSERT_TRUE(document->saveDocument());
    EXPECT_EQ(archiveAt(backup), first);
    const QByteArray second = archiveAt(folder);
    // Guards the check after the third save: if both archives were equal, a backup that was never
    // replaced would pass there too.
    EXPECT_NE(second, first);

    addRectangle(*document);
    ASSERT_TRUE(document->saveDocument());
    // The backup now holds the document with 1 rectangle; the empty one from the first save is
    // gone.
    EXPECT_EQ(archiveAt(backup), second);
    EXPECT_EQ(QDir(backup).entryList(QDir::Files), QStringList { "document.moldra" });
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "document.moldra" });
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    std::shared_ptr<DocumentTyphra> again = open(folder);
    ASSERT_TRUE(again);
    EXPECT_EQ(graphicCounts(*again), std::vector<int> { 2 });
}

TEST_F(DocumentSaveTest, FailingSaveWithBackupsLosesNeitherDocumentNorBackup)
{
    setBackups(true);
    std::shared_ptr<DocumentTyphra> document = newDocument();
    const QString folder = path(QStringLiteral("Plan.moldra"));
    const QString backup = path(QStringLiteral("Plan~.moldra"));
    document->setName(folder);
    // Two good saves come first so that there is both a document (1 rectangle) and a backup (none)
    // for the failing save to damage.
    ASSERT_TRUE(document->saveDocument());
    addRectangle(*document);
    ASSERT_TRUE(document->saveDocument());
    const QByteArray saved = archiveAt(folder);
    const QByteArray previous = archiveAt(backup);
    // Two empty byte arrays compare equal, so without these checks the comparisons after the
    // failure could pass with nothing on disk.
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_FALSE(previous.isEmpty());

    // This graphic makes the save fail while the document is being written, after an ordinary
    // rectangle has already gone onto the page.
    auto exploding = std::make_shared<ExplodingRectangle>();
    exploding->init();
    exploding->setBounds(Rect(50, 50, 10, 10));
    document->currentPage()->insertGraphic(exploding);
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(document->saveDocument());
    EXPECT_EQ(alertTitle, QStringLiteral("Save"));
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Cannot save ") + folder)) << alertMessage.toStdString();
    // The flag is false after the failure although two earlier saves succeeded, so it does not
    // tell whether a file exists on disk.
    EXPECT_FALSE(document->haveSavedDocument());

    EXPECT_EQ(archiveAt(folder), saved);
    EXPECT_EQ(archiveAt(backup), previous);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    std::shared_ptr<DocumentTyphra> again = open(folder);
    ASSERT_TRUE(again);
    // One graphic is the state of the second save: the exploding rectangle reached the page in
    // memory but not the disk.
    EXPECT_EQ(graphicCounts(*again), std::vector<int> { 1 });
}

// `graphic` inside `levels` groups, each made as grouping makes it.
GraphicPtr inGroups(GraphicPtr graphic, int levels)
{
    // Each pass wraps the result of the last one, so 2 levels give a group in a group around the
    // graphic, and 0 levels give the graphic itself. The bounds are handed on unchanged from level
    // to level.
    for (int i = 0; i < levels; ++i) {
        auto group = std::make_shared<Group>();
        // A group can refuse its contents. The null returned then has to be checked by the caller
        // before the graphic is inserted.
        if (!group->initListBounds({ graphic }, graphic->bounds()))
            return nullptr;
        graphic = group;
    }
    return graphic;
}

TEST_F(DocumentSaveTest, GroupsAsDeepAsTheyMayGoSaveAndReopenAndDeeperOnesAreNotWritten)
{
    // Each pass uses a document name of its own, so the second does not meet the folder the first
    // one saved.
    for (const bool backups : { false, true }) {
        SCOPED_TRACE(backups ? "with backups" : "without backups");
        setBackups(backups);
        std::shared_ptr<DocumentTyphra> document = newDocument();
        const QString folder = path(backups ? QStringLiteral("Deep2.moldra") : QStringLiteral("Deep1.moldra"));
        document->setName(folder);
        // Exactly at the limit, the deepest case that must still make the round trip through the
        // disk.
        const GraphicPtr deepest = inGroups(rectangle(Rect(5, 5, 10, 10)), Group::maximumNesting);
        ASSERT_TRUE(deepest);
        document->currentPage()->insertGraphic(deepest);
        ASSERT_TRUE(document->saveDocument());
        std::shared_ptr<DocumentTyphra> again = open(folder);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->currentPage()->glist().size(), 1u);
        EXPECT_EQ(Group::nestingOf(*again->currentPage()->glist()[0]), Group::maximumNesting);

        // Deeper than grouping makes them (the page holds groups built by
        // hand): the save says why and leaves the saved document alone.
        GraphicPtr tooDeep = rectangle(Rect(20, 20, 10, 10));
        // Built with setSubGraphics because inGroups goes through initListBounds, which may refuse
        // and leave a null graphic. The 100 has to stay above Group::maximumNesting, or the save
        // below would have no reason to fail.
        for (int i = 0; i < 100; ++i) {
            auto group = std::make_shared<Group>();
            group->setSubGraphics({ tooDeep });
            tooDeep = group;
        }
        document->currentPage()->insertGraphic(tooDeep);
        // Taken after the insertion but before the save, so it is still the archive with the
        // permitted groups.
        const QByteArray saved = archiveAt(folder);
        answerAlert("AlertDefaultButton");
        EXPECT_FALSE(document->saveDocument());
        EXPECT_EQ(alertMessage,
            QStringLiteral("Cannot save %1: its groups are nested too deep to be opened again").arg(folder));
        EXPECT_EQ(archiveAt(folder), saved);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
}

TEST_F(DocumentSaveTest, ASaveThatCouldNotBeOpenedAgainIsRefusedBeforeAnythingIsWritten)
{
    // Three paragraph texts of 90 MB of RTF each: 270 MB, past what a
    // document may take to be opened.
    std::shared_ptr<DocumentTyphra> document = newDocument();
    const QString folder = path(QStringLiteral("Huge.moldra"));
    document->setName(folder);
    addRectangle(*document);
    // A small save first, so that the refused one has a good document on disk it could spoil.
    ASSERT_TRUE(document->saveDocument());
    const QByteArray saved = archiveAt(folder);
    // The bulk sits in a destination the reader skips: a text's characters
    // are bounded, the RTF it keeps is not.
    QByteArray rtf = "{\\rtf1\\ansi {\\*\\padding ";
    // The padding takes up what the header leaves. With the closing part the text comes to
    // 89,999,999 bytes, and three of them to 269,999,997. Divided by 1,048,576 that is about
    // 257.49, hence the "257." expected in the message.
    rtf += QByteArray(90'000'000 - rtf.size() - 4, 'a');
    // Closes the skipped destination, adds one character that the reader does keep, and closes the
    // document.
    rtf += "}a}";
    for (int i = 0; i < 3; ++i) {
        auto text = std::make_shared<TextGraphic>();
        text->init();
        text->setBounds(Rect(10, 10 + 50 * i, 200, 40));
        text->reinitFromData(rtf);
        document->currentPage()->insertGraphic(text);
    }
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(document->saveDocument());
    EXPECT_EQ(alertTitle, QStringLiteral("Save"));
    // The size it would take is in the message.
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Cannot save %1: it would take 257.").arg(folder)))
        << alertMessage.toStdString();
    EXPECT_TRUE(alertMessage.endsWith(QStringLiteral(" a document can take to be opened again")))
        << alertMessage.toStdString();
    EXPECT_EQ(archiveAt(folder), saved);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    // leftovers() looks beside the document; this looks inside its folder, hidden names included,
    // where a half-written archive could also lie.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "document.moldra" });
}

TEST_F(DocumentSaveTest, GraphicsMadeUnderPreferencesBeyondTheirRangesSaveAndReopenAsMade)
{
    // The user's defaults file says what no preference page allows. (The
    // Super Text size is held the same way: defaults_mx_test.cpp.)
    UserDefaults::standard().setObject(QStringLiteral("LineWidth"), QStringLiteral("1e39"));
    std::shared_ptr<DocumentTyphra> document = newDocument();
    const QString folder = path(QStringLiteral("Preferred.moldra"));
    document->setName(folder);
    auto effect = std::make_shared<MRectangle>();
    // The preference has to be set before this call, since the effect gets its line width from it
    // and the test sets none.
    effect->init();
    effect->setDrawRect(Rect(10, 10, 60, 40));
    effect->setBounds(Rect(10, 10, 60, 40));
    auto text = std::make_shared<TYGraphic>();
    text->init();
    text->setStringValue(QStringLiteral("Visible"));
    text->setBounds(Rect(100, 100, 80, 30));
    document->currentPage()->insertGraphic(effect);
    document->currentPage()->insertGraphic(text);
    // The preference says 1e39, beyond the largest finite float of about 3.4e38. The width is held
    // at largestCoordinate instead of turning into infinity, so it can be written and read back as
    // a number.
    EXPECT_EQ(effect->outWidth(), largestCoordinate);
    EXPECT_EQ(effect->lineWidth(), largestCoordinate);
    ASSERT_TRUE(document->saveDocument());

    // Opened again: no alert of repairs (the fixture fails a test whose
    // alert nobody answers), the very values.
    std::shared_ptr<DocumentTyphra> again = open(folder);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isDirty());
    ASSERT_EQ(again->currentPage()->glist().size(), 2u);
    // The list runs from the newest graphic to the oldest: the text was inserted last and comes
    // first. A changed order would make both casts null.
    auto readText = std::dynamic_pointer_cast<TYGraphic>(again->currentPage()->glist()[0]);
    auto readEffect = std::dynamic_pointer_cast<MRectangle>(again->currentPage()->glist()[1]);
    ASSERT_TRUE(readText && readEffect);
    EXPECT_EQ(readEffect->outWidth(), largestCoordinate);
    EXPECT_EQ(readText->stringValue(), QStringLiteral("Visible"));
}

TEST_F(DocumentSaveTest, BackupThatCannotBeMadeIsReportedAndTheSaveGoesOnInPlace)
{
    // Swapped in one step, the old folder cannot take the backup's name; or,
    // on a file system that cannot swap, a name so long that the old backup
    // finds no room to be put aside (its temporary name would pass the
    // system's limit of 255 bytes), while the new folder still does.
    struct Case {
        const char* what;
        QString base;
        // What the hook answers just before the step: 0 lets it run, an errno value makes it fail
        // for that reason. EINVAL on the swap stands for a file system that cannot swap, which
        // sends the save down the renaming path.
        int swapAnswer;
        int backupAnswer;
    };
    // The 228 letters and ".moldra" make 235 bytes. A temporary name such as
    // .NAME.~moldra-new-Zz9Yy8 adds 20, which is just 255. The backup's name is one byte longer
    // for its "~", so the same addition gives 256.
    const Case cases[] = {
        { "swapped", QStringLiteral("Swapped"), 0, EACCES },
        { "renamed", QString(228, QLatin1Char('N')), EINVAL, 0 },
    };
    setBackups(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(c.base + QStringLiteral(".moldra"));
        const QString backup = path(c.base + QStringLiteral("~.moldra"));
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->setName(folder);
        ASSERT_TRUE(document->saveDocument());
        addRectangle(*document);
        // The second save makes the backup, holding the empty document, that the third save will
        // fail to replace.
        ASSERT_TRUE(document->saveDocument());
        const QByteArray oldBackup = archiveAt(backup);
        ASSERT_FALSE(oldBackup.isEmpty());

        // The hook is static and keeps a reference to this pass's case, so it must be gone before
        // the pass ends.
        DocumentTyphra::setSaveStepHook([&c](DocumentTyphra::SaveStep step) {
            if (step == DocumentTyphra::SaveStep::SwapFolders)
                return c.swapAnswer;
            return step == DocumentTyphra::SaveStep::MoveOldToBackup ? c.backupAnswer : 0;
        });
        addRectangle(*document);
        answerAlert("AlertDefaultButton");
        // The result is kept and checked only after the hook is cleared, so that neither a failed
        // check nor the reopening below runs with the hook in place.
        const bool saved = document->saveDocument();
        DocumentTyphra::setSaveStepHook({});
        EXPECT_TRUE(saved);
        EXPECT_EQ(alertTitle, QStringLiteral("Save"));
        EXPECT_EQ(alertMessage, QStringLiteral("Can't save backup file: ") + backup);
        // The older backup stays as it was: failing to make a new one must not cost the user the
        // one already there.
        EXPECT_EQ(archiveAt(backup), oldBackup);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        std::shared_ptr<DocumentTyphra> again = open(folder);
        ASSERT_TRUE(again);
        // Two rectangles are the state of the third save, so the document itself was written in
        // spite of the alert about its backup.
        EXPECT_EQ(graphicCounts(*again), std::vector<int> { 2 });
    }
}

TEST_F(DocumentSaveTest, SaveIntoAFolderThatIsGoneFailsAndSaysWhere)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    // The folder "gone" is not created anywhere in the test, and the last check shows that the
    // save does not create it either.
    const QString target = path(QStringLiteral("gone/Lost.moldra"));
    document->setName(target);
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(document->saveDocument());
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Cannot save ") + target)) << alertMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(DocumentSaveTest, SaveToFileLeavesNameFolderAndSavedFlag)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    addRectangle(*document);
    const QString name = document->name();
    const QString directory = document->directory();
    // The flag has to be false beforehand, or the same check after the copy would not show that
    // saveToFile left it alone.
    ASSERT_FALSE(document->haveSavedDocument());
    ASSERT_TRUE(document->saveToFile(path(QStringLiteral("Copy.moldra"))));
    EXPECT_EQ(document->name(), name);
    EXPECT_EQ(document->directory(), directory);
    EXPECT_FALSE(document->haveSavedDocument());
    std::shared_ptr<DocumentTyphra> copy = open(path(QStringLiteral("Copy.moldra")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(graphicCounts(*copy), std::vector<int> { 1 });
}

TEST_F(DocumentSaveTest, SaveToTemplateWritesACopyIntoTheTemplatesFolder)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    addRectangle(*document);
    const QString name = document->name();
    // The panel answers with a bare name. The ".moldra" ending and the Templates folder are added
    // on the way to the file.
    answerSavePanel(QStringLiteral("Form"));
    document->saveTemplate(nullptr);
    const QString templates = QDir(AppKestrin::libraryDirectory()).filePath(QStringLiteral("Templates"));
    EXPECT_EQ(versionOf(archiveAt(QDir(templates).filePath(QStringLiteral("Form.moldra")))), 6);
    EXPECT_EQ(document->name(), name);
    EXPECT_FALSE(document->haveSavedDocument());
}

TEST_F(DocumentSaveTest, SaveToWithTheDocumentTypeWritesACopy)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    addRectangle(*document);
    answerSavePanel(QStringLiteral("Other"));
    document->performAction("saveTo:", nullptr);
    // The panel gave no folder, so the copy is looked for in the document's own directory.
    std::shared_ptr<DocumentTyphra> copy = open(QDir(document->directory()).filePath(QStringLiteral("Other.moldra")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(graphicCounts(*copy), std::vector<int> { 1 });
    EXPECT_FALSE(document->haveSavedDocument());
}

TEST_F(DocumentSaveTest, EmergencySaveNamesFreeFilesAndReportsTheOutcome)
{
    // The counter is shared by all documents in the program, so the names are worked out from its
    // present value. If it stands at 4, SAVED_5 is taken by the folder made below, the first
    // document gets SAVED_6 and the second SAVED_7.
    const int next = DocumentTyphra::emergencyCounter() + 1;
    // An emergency save of an earlier run keeps its name.
    QDir().mkpath(path(QStringLiteral("SAVED_%1.moldra").arg(next)));

    std::shared_ptr<DocumentTyphra> first = newDocument();
    std::shared_ptr<DocumentTyphra> second = newDocument();
    addRectangle(*second);
    ASSERT_TRUE(first->emergencySave());
    ASSERT_TRUE(second->emergencySave());
    EXPECT_EQ(first->filename(), path(QStringLiteral("SAVED_%1.moldra").arg(next + 1)));
    EXPECT_EQ(second->filename(), path(QStringLiteral("SAVED_%1.moldra").arg(next + 2)));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("SAVED_%1.moldra").arg(next))).isDir());
    // Still empty: the save went past the taken name instead of writing into the folder.
    EXPECT_TRUE(QDir(path(QStringLiteral("SAVED_%1.moldra").arg(next))).isEmpty());
    EXPECT_EQ(versionOf(archiveAt(second->filename())), 6);

    // A saved document is written in place; a failing one answers NO.
    const QString place = second->filename();
    auto exploding = std::make_shared<ExplodingRectangle>();
    exploding->init();
    second->currentPage()->insertGraphic(exploding);
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(second->emergencySave());
    EXPECT_EQ(second->filename(), place);
}

TEST_F(DocumentSaveTest, MailCopyGoesToThePrivateTemporaryFolder)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    addRectangle(*document);
    document->setName(path(QStringLiteral("Letter.moldra")));
    ASSERT_TRUE(document->saveDocument());
    // The document has no links at all, yet it goes through the same copy and the same alert.
    EXPECT_FALSE(document->hasLinks());

    // "Cancel": nothing is mailed.
    answerAlert("AlertAlternateButton");
    document->prepareForMailing(nullptr);
    EXPECT_EQ(alertTitle, QStringLiteral("Links Removed"));
    const QString suffix = QStringLiteral(" links removed successfully - it's totally self-contained. Email it?");
    ASSERT_TRUE(alertMessage.endsWith(suffix)) << alertMessage.toStdString();
    // The alert begins with the path of the copy, so cutting off the known ending leaves the path.
    // This holds only because the ending was asserted just above.
    const QString copy = alertMessage.chopped(suffix.size());
    const QString folder = AppKestrin::temporaryDirectory();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(copy).path(), folder);
    EXPECT_TRUE(isPrivateDirectory(folder));
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("Letter_")));
    EXPECT_TRUE(QFileInfo(copy).fileName().endsWith(QStringLiteral(".moldra")));
    // The archive can still be read here, so answering "Cancel" stops the mail but leaves the copy
    // on disk.
    EXPECT_EQ(versionOf(archiveAt(copy)), 6);
    // The original keeps its name.
    EXPECT_EQ(document->filename(), path(QStringLiteral("Letter.moldra")));
    // The copy lies in the application's temporary folder and outlives the cancelled mail, so the
    // test removes it itself. It is a folder, which is why the removal is recursive.
    QDir(copy).removeRecursively();
}

} // namespace
} // namespace moldra::test
