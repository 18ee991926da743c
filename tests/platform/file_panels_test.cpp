/*
 * Runs save and open panels for real in a temporary folder and plays the user's part from
 * callbacks. A test first hands test::whenModal a function and only then runs the panel, because
 * the run call does not return until the panel has closed. The callback finds the dialog's own
 * widgets, types or clicks, and thereby ends the run. What can be seen only while the panel is up
 * is copied into local variables there, and checked afterwards together with the answer and the
 * chosen names.
 */
#include "platform/file_panels.h"

#include "platform/modal_driver.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace moldra {
namespace {

// Finds the field by the object name that Qt's widget file dialog gives it, so a dialog without
// such a child yields null. Callers that use the result directly rely on the field being there.
QLineEdit* nameEdit(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The dialog must be a QDialog, as the cast below is unchecked. Without a name field it is
// rejected rather than left open, because the test is blocked in the run call until the panel
// closes.
void typeNameAndAccept(QWidget* dialog, const QString& name)
{
    QLineEdit* edit = nameEdit(dialog);
    if (!edit) {
        ADD_FAILURE() << "no name field";
        static_cast<QDialog*>(dialog)->reject();
        return;
    }
    // The panel writes the names picked in its list into the name field
    // while the field has no keyboard focus, and its list fills in the
    // background: typed into as a user does, with the focus.
    dialog->activateWindow();
    // A failed wait is recorded but does not stop the typing, so that Return can still close the
    // panel.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 2000));
    edit->setFocus();
    // The field may hold a proposed name, and keystrokes alone could be added to it.
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Answers the question the panel asks, the next modal window over it: the
// panel itself stays the one in front until the question is up.
void whenQuestionOver(QWidget* panel, std::function<void(QMessageBox*)> answer, QObject* context)
{
    // Everything is captured by copy, because the function may run after this one has returned.
    // While the panel is still the modal window, the function registers itself again with the same
    // answer and context.
    test::whenModal([=](QWidget* modal) {
        if (modal == panel) {
            whenQuestionOver(panel, answer, context);
            return;
        }
        // Whatever modal window is not the panel is taken for a message box without a check, so
        // use this only where no other kind of window can come up.
        answer(static_cast<QMessageBox*>(modal));
    }, 5000, context);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder that is
// removed again with the fixture.
class FilePanels : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(FilePanels, SavePanelAddsTheRequiredTypeAndShowsTheAccessory)
{
    // The name is typed as "Poster" and comes back as "Poster.moldra", while the proposed
    // "Untitled_1" is shown without a type.
    SavePanel panel;
    panel.setTitle(QStringLiteral("Save To"));
    panel.setRequiredFileType(QStringLiteral("moldra"));
    QLabel accessory(QStringLiteral("Format"));
    panel.setAccessoryView(&accessory);

    QString proposed, title;
    bool accessoryInside = false;
    test::whenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        proposed = nameEdit(dialog)->text();
        // Three things must hold at once: the label sits in this dialog's window, it can be seen,
        // and the lookup from the label leads back to this panel.
        accessoryInside = accessory.window() == dialog && accessory.isVisible() && SavePanel::containing(&accessory) == &panel;
        typeNameAndAccept(dialog, QStringLiteral("Poster"));
    });
    ASSERT_EQ(panel.runModalForDirectoryFile(dir.path(), QStringLiteral("Untitled_1")), PanelOKButton);
    EXPECT_EQ(panel.filename(), path(QStringLiteral("Poster.moldra")));
    EXPECT_EQ(title, QStringLiteral("Save To"));
    EXPECT_EQ(proposed, QStringLiteral("Untitled_1"));
    EXPECT_TRUE(accessoryInside);
    // A Qt parent deletes its children, and this label lives on the stack, so the panel must not
    // keep it as a child.
    EXPECT_EQ(accessory.parent(), nullptr) << "the accessory is given back";
    // Comparing QDir objects rather than strings lets two spellings of the same folder count as
    // equal.
    EXPECT_EQ(QDir(panel.directory()), QDir(dir.path()));
}

TEST_F(FilePanels, TheSharedPanelsTypeFollowsItsAccessoryWhileRunning)
{
    // The shared panel outlives this test, so the accessory and the type set here are taken back
    // at the end.
    SavePanel& panel = SavePanel::shared();
    panel.setRequiredFileType(QStringLiteral("moldra"));
    QPushButton popUp(QStringLiteral("EPS"));
    panel.setAccessoryView(&popUp);
    test::whenModal([&](QWidget* dialog) {
        nameEdit(dialog)->setText(QStringLiteral("Art.moldra"));
        // As the type pop-up's action does: the panel of the pop-up's window.
        if (SavePanel* owner = SavePanel::containing(&popUp))
            owner->setRequiredFileType(QStringLiteral("eps"));
        // The change shows in the name field at once, and the old ending is replaced, not added
        // to: "Art.moldra" becomes "Art.eps", not "Art.moldra.eps".
        EXPECT_EQ(nameEdit(dialog)->text(), QStringLiteral("Art.eps"));
        QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
    });
    ASSERT_EQ(panel.runModalForDirectoryFile(dir.path(), {}), PanelOKButton);
    EXPECT_EQ(panel.filename(), path(QStringLiteral("Art.eps")));
    // The button is a local variable, so the shared panel has to let go of it before the test
    // returns.
    panel.setAccessoryView(nullptr);
    panel.setRequiredFileType({});
}

TEST_F(FilePanels, CancelAnswersCancelAndNoFile)
{
    SavePanel panel;
    test::whenModal([](QWidget* dialog) {
        auto* box = dialog->findChild<QDialogButtonBox*>();
        // The button is looked up by its role, so the click does not depend on the label's
        // language.
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(panel.runModalForDirectoryFile(dir.path(), QStringLiteral("x")), PanelCancelButton);
    // The proposed "x" must not be reported as a choice after a cancel.
    EXPECT_TRUE(panel.filename().isEmpty());
}

// Documents are folders named with their type: saving over one asks first,
// and opening picks the folder instead of entering it.
TEST_F(FilePanels, AFolderWithTheDocumentTypeCountsAsAFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Old.moldra")));
    SavePanel save;
    save.setRequiredFileType(QStringLiteral("moldra"));
    bool asked = false;
    QObject questionWait;
    test::whenModal([&](QWidget* dialog) {
        // The wait for the question is set up before the name is typed, since pressing Return is
        // what brings the question up.
        whenQuestionOver(dialog, [&](QMessageBox* question) {
            asked = true;
            QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
        }, &questionWait);
        // Only "Old" is typed, yet the question must come for "Old.moldra": the type has to be
        // added before the panel looks for an existing item.
        typeNameAndAccept(dialog, QStringLiteral("Old"));
    });
    ASSERT_EQ(save.runModalForDirectoryFile(dir.path(), {}), PanelOKButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(save.filename(), path(QStringLiteral("Old.moldra")));

    OpenPanel open;
    test::whenModal([](QWidget* dialog) { typeNameAndAccept(dialog, QStringLiteral("Old.moldra")); });
    ASSERT_EQ(open.runModalForDirectoryFileTypes(dir.path(), {}, { QStringLiteral("moldra") }), PanelOKButton);
    EXPECT_EQ(open.filenames(), QStringList { path(QStringLiteral("Old.moldra")) });
}

// A folder typed before the name, relative to the panel's folder or from the
// root, is where the file goes; the type is added to the name alone. A file
// of that name in the panel's own folder is neither asked about nor chosen;
// one in the typed folder is, and the question names that folder.
TEST_F(FilePanels, TheFolderTypedBeforeTheNameIsKept)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    struct Case {
        const char* type;
        bool document; // saved as a folder
        QString typed;
        QString folder; // where the file is to go
        bool existsThere;
    };
    const QString sub = path(QStringLiteral("sub"));
    // For the first row the target is Name.moldra inside sub. The rows vary relative and absolute
    // folders, documents and plain files, and whether the target is taken.
    const std::vector<Case> cases {
        {"moldra", true, QStringLiteral("sub/Name"), sub, false},
        {"moldra", true, elsewhere.path() + QStringLiteral("/Name"), elsewhere.path(), false},
        {"moldra", true, QStringLiteral("sub/Name"), sub, true},
        {"eps", false, QStringLiteral("sub/Name"), sub, false},
        {"eps", false, elsewhere.path() + QStringLiteral("/Name"), elsewhere.path(), true},
        {"tiff", false, QStringLiteral("sub/Name"), sub, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " ." + c.type);
        const QString type = QString::fromLatin1(c.type);
        const QString fileName = QStringLiteral("Name.") + type;
        // One of that name in the panel's folder, always.
        const auto make = [&](const QString& folder) {
            // mkpath also succeeds when the folder exists already, so making the same document
            // twice is no error.
            if (c.document)
                return QDir(folder).mkpath(fileName);
            QFile file(QDir(folder).filePath(fileName));
            return file.open(QIODevice::WriteOnly) && file.write("kept") == 4;
        };
        // This is the decoy: if the typed folder were dropped, the panel would ask about this item
        // or return its path.
        ASSERT_TRUE(make(dir.path()));
        const QString target = QDir(c.folder).filePath(fileName);
        if (c.existsThere)
            ASSERT_TRUE(make(c.folder));
        SavePanel panel;
        panel.setRequiredFileType(type);
        // Collecting the texts shows both how often the panel asked and which path it named.
        QStringList questions;
        QObject questionWait; // ends with the case
        test::whenModal([&](QWidget* dialog) {
            whenQuestionOver(dialog, [&](QMessageBox* question) {
                questions << question->text();
                QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
            }, &questionWait);
            typeNameAndAccept(dialog, c.typed);
        });
        ASSERT_EQ(panel.runModalForDirectoryFile(dir.path(), {}), PanelOKButton);
        EXPECT_EQ(QFileInfo(panel.filename()).absoluteFilePath(), target);
        if (c.existsThere) {
            ASSERT_EQ(questions.size(), 1);
            EXPECT_TRUE(questions.first().contains(target)) << questions.first().toStdString();
        } else {
            EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('|')).toStdString();
        }
        // The cases share their folders, so both places are emptied after each. The name may be a
        // folder or a plain file, hence both calls; the one that does not apply does nothing.
        for (const QString& folder : {dir.path(), c.folder}) {
            QDir(QDir(folder).filePath(fileName)).removeRecursively();
            QFile::remove(QDir(folder).filePath(fileName));
        }
    }
}

// The views show a document folder as a file and a double click chooses it;
// the save button keeps its title while one is chosen.
TEST_F(FilePanels, ADocumentFolderShowsAndIsChosenAsOneFile)
{
    // The inner folder gives the document real contents, so reporting no children is the panel's
    // doing. Drafts is the ordinary folder to compare with.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Poster.moldra/inside")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Drafts")));

    OpenPanel open;
    // Both start as the opposite of what is expected, so a callback that stops early makes the
    // checks fail.
    bool packageHasChildren = true, folderHasChildren = false;
    QString packageKind;
    test::whenModal([&](QWidget* dialog) {
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        auto* tree = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(list && tree);
        QAbstractItemModel* model = list->model();
        // Searches the rows under the list's current folder and returns an invalid index when the
        // name is not there, which the wait below uses as "not yet listed".
        auto find = [&](const QString& name) {
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, list->rootIndex());
                if (index.data().toString() == name)
                    return index;
            }
            return QModelIndex();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return find(QStringLiteral("Poster.moldra")).isValid()
                                                 && find(QStringLiteral("Drafts")).isValid(); }, 3000));
        // Looked up afresh after the wait, because a model index is good only until the model
        // changes.
        const QModelIndex package = find(QStringLiteral("Poster.moldra"));
        packageHasChildren = model->hasChildren(package);
        folderHasChildren = model->hasChildren(find(QStringLiteral("Drafts")));
        packageKind = package.siblingAtColumn(2).data().toString();
        // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to
        // the list itself.
        const QRect cell = list->visualRect(package);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    });
    ASSERT_EQ(open.runModalForDirectoryFileTypes(dir.path(), {}, { QStringLiteral("moldra") }), PanelOKButton);
    EXPECT_EQ(open.filenames(), QStringList { path(QStringLiteral("Poster.moldra")) });
    EXPECT_FALSE(packageHasChildren);
    EXPECT_TRUE(folderHasChildren);
    EXPECT_EQ(packageKind, QFileDialog::tr("Document"));

    SavePanel save;
    save.setRequiredFileType(QStringLiteral("moldra"));
    QString buttonTitle;
    test::whenModal([&](QWidget* dialog) {
        // Lets the event loop run, so that what the panel does just after opening is done before
        // the title is read.
        QTest::qWait(50);
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* button = box ? box->button(QDialogButtonBox::Save) : nullptr;
        // text() returns a copy, so removing the shortcut mark leaves the button itself unchanged.
        buttonTitle = button ? button->text().remove(QLatin1Char('&')) : QString();
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(save.runModalForDirectoryFile(dir.path(), QStringLiteral("Poster.moldra")), PanelCancelButton);
    // Qt's save dialog offers "Open" when a folder is selected, which would be wrong for a
    // document. The expected title uses the same translation lookup, so it holds in other
    // languages too.
    EXPECT_EQ(buttonTitle, QFileDialog::tr("&Save").remove(QLatin1Char('&')));
}

TEST_F(FilePanels, OpenPanelForFoldersOnly)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Library")));
    OpenPanel panel;
    panel.setCanChooseDirectories(true);
    panel.setCanChooseFiles(false);
    // Starts at a mode other than the expected one, so the check cannot pass unless the callback
    // has read the dialog.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    test::whenModal([&](QWidget* dialog) {
        mode = static_cast<QFileDialog*>(dialog)->fileMode();
        typeNameAndAccept(dialog, QStringLiteral("Library"));
    });
    ASSERT_EQ(panel.runModalForDirectoryFileTypes(dir.path(), {}, {}), PanelOKButton);
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(panel.filename(), path(QStringLiteral("Library")));
}

} // namespace
} // namespace moldra
