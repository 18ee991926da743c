// Names, saving, reverting and closing, and the file menu's items.
#include "framework/document_kestrin.h"

#include "framework/app_kestrin.h"
#include "framework/string_helpers.h"
#include "platform/alert.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/menu_item.h"
#include "platform/run_loop.h"
#include "platform/string_table.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTextEdit>

namespace moldra {

namespace {

// Shared by all documents and only ever counted up, so a number is not given out twice in one run.
int untitledCounter = 0;

// The Save To types by the tag of the type pop-up.
const QString saveTypes[] = { QStringLiteral("moldra"), QStringLiteral("eps"), QStringLiteral("tiff") };

// canonicalFilePath follows links but is empty for a file that does not exist, so such a path is
// only made absolute and tidied.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// --- Names -----------------------------------------------------------------------

QString DocumentKestrin::untitledName()
{
    return kestrinLibText("Untitled");
}

int DocumentKestrin::untitledCount()
{
    return untitledCounter;
}

// An empty argument means "keep what there is", and a default is made only when there is nothing
// to keep. With the name "a" set, an empty name and the directory "/b" give "/b/a".
bool DocumentKestrin::setNameAndDirectory(const QString& name, const QString& directory)
{
    if (!name.isEmpty() || name_.isEmpty()) {
        QString newName = name;
        // The counter goes up before it is used, so the first numbered name ends in _1 before its
        // suffix. Plain titles use up no number.
        if (newName.isEmpty())
            newName = wantsPlainTitle()
                ? untitledName()
                : stringWithFormat(QStringLiteral("%@_%d.%@"), untitledName(), ++untitledCounter, fileSuffix());
        if (newName != name_)
            name_ = newName;
    }
    if (!directory.isEmpty() || directory_.isEmpty()) {
        // The default is looked for in turn: the DefaultSavePath setting, the application's
        // current directory, then the home folder if there is no application object.
        QString newDirectory = directory;
        if (newDirectory.isEmpty())
            newDirectory = UserDefaults::standard().stringForKey(QStringLiteral("DefaultSavePath"));
        if (newDirectory.isEmpty()) {
            AppKestrin* app = AppKestrin::shared();
            newDirectory = app ? app->currentDirectory() : QDir::homePath();
        }
        if (newDirectory != directory_)
            directory_ = newDirectory;
    }
    // Runs even when neither part changed, so the title is put right again after loading or a
    // restored name. The name is set by now, so filename() does not call back into this method.
    if (!haveQZEServer()) {
        const QString path = filename();
        if (window_)
            window_->setTitleWithRepresentedFilename(path);
        if (zone_)
            zone_->name = path;
    }
    return true;
}

// Splits a path at its last slash. "/a/b/Plan/" gives the name "Plan" in "/a/b", "/Plan" gives
// "Plan" in "/", and a bare "Plan" passes no directory, so the present one is kept.
bool DocumentKestrin::setName(const QString& path)
{
    if (path.isNull())
        return false;
    QString trimmed = path;
    // Folder paths may end in slashes, which would leave an empty last part. The size test keeps a
    // lone "/" from being cut to nothing.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const int slash = trimmed.lastIndexOf(QLatin1Char('/'));
    const QString last = trimmed.mid(slash + 1);
    if (!last.isEmpty())
        setNameAndDirectory(last, slash > 0 ? trimmed.left(slash) : slash == 0 ? QStringLiteral("/") : QString());
    else
        setNameAndDirectory(path, QString());
    return true;
}

// Not a mere getter: asked of a document with neither name nor directory, it gives it both, which
// can use up an untitled number and set the window title.
QString DocumentKestrin::filename()
{
    if (name_.isEmpty() && directory_.isEmpty())
        setNameAndDirectory(QString(), QString());
    if (name_.isEmpty())
        return QString(QLatin1String(""));
    return QDir(directory_).filePath(name_);
}

// Both sides are resolved, so a link and its target count as the same document. An unnamed
// document matches nothing, and asking does not give it a name.
bool DocumentKestrin::isSameAs(const QString& path) const
{
    if (name_.isEmpty() || path.isEmpty())
        return false;
    return resolved(QDir(directory_).filePath(name_)) == resolved(path);
}

// --- Saving ----------------------------------------------------------------------

bool DocumentKestrin::saveDocument()
{
    qCWarning(lcDocuments, "Subclasses of DocumentKestrin must save themselves");
    return false;
}

SavePanel& DocumentKestrin::saveAsPanel()
{
    SavePanel& panel = SavePanel::shared();
    panel.setTitle(kestrinLibText("Save"));
    // The shared panel may still carry Save To's settings.
    panel.setAccessoryView(nullptr);
    panel.setRequiredFileType(fileSuffix());
    return panel;
}

SavePanel& DocumentKestrin::saveToPanel()
{
    SavePanel& panel = SavePanel::shared();
    panel.setTitle(kestrinLibText("Save To"));
    QComboBox* popUp = saveTypePopUp();
    panel.setAccessoryView(popUp);
    // The pop-up is kept between uses, so the type chosen last time is set on the panel again.
    const int tag = popUp->currentData().toInt();
    panel.setRequiredFileType(tag >= 0 && tag <= 2 ? saveTypes[tag] : QString());
    return panel;
}

QComboBox* DocumentKestrin::saveTypePopUp()
{
    if (!saveTypePopUp_) {
        auto* popUp = new QComboBox;
        popUp->setObjectName(QStringLiteral("SaveTypePopUp"));
        // The number stored with each item is its index in saveTypes; items, array and the
        // branches in saveTo must be changed together.
        popUp->addItem(localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Moldra Document")), 0);
        popUp->addItem(localizedString(QStringLiteral("kestrinLib"), QStringLiteral("EPS")), 1);
        popUp->addItem(localizedString(QStringLiteral("kestrinLib"), QStringLiteral("TIFF")), 2);
        QObject::connect(popUp, &QComboBox::currentIndexChanged, popUp, [this, popUp] { changeSaveType(popUp); });
        saveTypePopUp_ = popUp;
    }
    return saveTypePopUp_;
}

void DocumentKestrin::changeSaveType(QComboBox* popUp)
{
    if (!popUp)
        return;
    const int tag = popUp->currentData().toInt();
    if (tag < 0 || tag > 2)
        return;
    // Only a panel that now holds the pop-up is changed. Otherwise nothing is lost, since
    // saveToPanel reads the choice afresh.
    if (SavePanel* panel = SavePanel::containing(popUp))
        panel->setRequiredFileType(saveTypes[tag]);
}

// For saves that make the file match the document, and only after they succeeded. saveToFile does
// not come here, because a copy leaves the document's own edits unsaved.
void DocumentKestrin::noteSaved(std::string_view action, const QString& path)
{
    tellLinkManager(action, path);
    clean(this);
}

bool DocumentKestrin::save(Object* sender)
{
    if (!haveSavedDocument_)
        return saveAs(sender);
    // A failed save leaves the document as it was, edited mark and all, and
    // says so, so that closing after it keeps the window. Its file is still
    // the one it had: documents are written beside it and renamed into place.
    if (!saveDocument()) {
        // Known to have been true, or saveAs would have been taken above; set again in case the
        // subclass's saveDocument changed it.
        haveSavedDocument_ = true;
        return false;
    }
    noteSaved("noteDocumentSaved", QString());
    return true;
}

// False covers both a cancelled panel and a failed write. Closing relies on that to keep the
// window open.
bool DocumentKestrin::saveAs(Object*)
{
    SavePanel& panel = saveAsPanel();
    if (panel.runModalForDirectoryFile(directory_, name_) != PanelOKButton)
        return false;
    const QString path = panel.filename();
    if (!saveDocumentNamed(path))
        return false;
    noteSaved("noteDocumentSavedAs:", path);
    return true;
}

// saveDocument takes no path, so the document has to carry the new name before it is called and
// gets the old one back if it fails.
bool DocumentKestrin::saveDocumentNamed(const QString& path)
{
    const QString oldName = name_;
    const QString oldDirectory = directory_;
    const bool hadSaved = haveSavedDocument_;
    setName(path);
    if (saveDocument())
        return true;
    // Nothing was written there: the document keeps the file it had.
    setNameAndDirectory(oldName, oldDirectory);
    haveSavedDocument_ = hadSaved;
    return false;
}

// The name is offered without its extension, since the pop-up decides the type. The pop-up is
// taken off the shared panel whatever the answer; a cancelled panel gives an empty path.
QString DocumentKestrin::runSaveToPanel()
{
    SavePanel& panel = saveToPanel();
    const int answer = panel.runModalForDirectoryFile(directory_, deletingPathExtension(name_));
    panel.setAccessoryView(nullptr);
    return answer == PanelOKButton ? panel.filename() : QString();
}

void DocumentKestrin::saveTo(Object*)
{
    const QString path = runSaveToPanel();
    if (path.isEmpty())
        return;
    // The extension of the returned path picks the format, not the pop-up itself. An extension
    // outside saveTypes matches no branch.
    const QString extension = pathExtension(path);

    if (extension == saveTypes[1]) {
        saveToUsing(path, [this](bool selection) { return dataForPS(selection); });
    } else if (extension == saveTypes[2]) {
        saveToUsing(path, [this](bool selection) { return dataForTIFF(selection); });
    } else if (extension == saveTypes[0]) {
        saveToFile(path);
    }
}

bool DocumentKestrin::saveToFile(const QString& path)
{
    // A copy: the document keeps its own name, folder and file state.
    const bool hadSaved = haveSavedDocument_;
    const QString oldName = name_;
    const QString oldDirectory = directory_;
    // Emptied first so that setName starts from nothing: a path without a folder then gets the
    // default directory, not the one this document lives in.
    name_.clear();
    directory_.clear();
    setName(path);
    // Taken while the copy's name is still set; after the restore below, filename() gives the
    // document's own path again.
    const QString copy = filename();
    const bool saved = saveDocument();
    setNameAndDirectory(oldName, oldDirectory);
    haveSavedDocument_ = hadSaved;
    if (saved)
        tellLinkManager("noteDocumentSavedTo:", copy);
    return saved;
}

bool DocumentKestrin::saveToUsingSelection(const QString& path, const DataProducer& producer, bool selection)
{
    const auto cannotSave = [] {
        runAlert(kestrinLibText("Save To"), kestrinLibText("Can't save file."), kestrinLibText("OK"));
        return false;
    };
    if (path.isEmpty() || !producer)
        return cannotSave();
    // The data is made in full before the file is touched. Null data means the producer failed,
    // while data that is empty but not null is still written.
    const QByteArray data = producer(selection);
    QString error;
    // Written beside the old file and renamed over it, so a failed write
    // leaves the old file whole.
    if (data.isNull() || !writeFileAtomically(path, data, &error)) {
        // With null data the write is not tried and the error stays empty, so only the alert tells
        // of it.
        if (!error.isEmpty())
            qCWarning(lcDocuments, "Save To %s: %s", qPrintable(path), qPrintable(error));
        return cannotSave();
    }
    return true;
}

QByteArray DocumentKestrin::dataForPS(bool)
{
    return viewData("dataForPS");
}

QByteArray DocumentKestrin::dataForTIFF(bool)
{
    return viewData("dataForTIFF");
}

// --- Reverting -----------------------------------------------------------------------

void DocumentKestrin::revertToSaved(Object*)
{
    // Without a saved file there is nothing to go back to, and without edits nothing to undo.
    if (!haveSavedDocument_ || !isDirty())
        return;
    const int answer = runAlert(kestrinLibText("Revert"),
        stringWithFormat(kestrinLibText("%@ has been edited.  Are you sure you want to undo changes?"), name_),
        kestrinLibText("REVERT_BUTTON"), kestrinLibText("Cancel"));
    if (answer != AlertDefaultReturn)
        return;

    // Noted before the view is replaced, so the new one can be scrolled to the same place.
    const QRect visible = visibleRectOfView();
    clearEditor();

    // A document kept as a folder is read through the archive inside it; a plain file is read as
    // it is.
    QString path = filename();
    if (QFileInfo(path).isDir())
        path = QDir(path).filePath(QString::fromLatin1(documentFileName));
    const auto cannotRevert = [] {
        runAlert(kestrinLibText("Revert"), kestrinLibText("Can't open file."), kestrinLibText("OK"));
    };
    QByteArray data;
    // Read quietly because cannotRevert shows its own alert; the user would otherwise get two.
    if (!readWholeFile(path, &data, true)) {
        cannotRevert();
        return;
    }

    // Decoding replaces the print settings and the view; a decoder that fails
    // halfway must leave the document as it was.
    const std::shared_ptr<PrintInfo> oldPrintInfo = printInfo_;
    const ObjectPtr oldView = view_;
    // Filled by the decoders but not applied: reverting leaves the window where it is.
    Rect frame;
    bool decoded = false;
    try {
        decoded = loadDocumentFrameSize(data, &frame);
    } catch (const std::exception&) {
        try {
            decoded = loadOldDocumentFrameSizeIsEvenOlder(path, &frame, false);
        } catch (const std::exception& error) {
            qCWarning(lcDocuments, "Reverting %s: %s", qPrintable(path), error.what());
            decoded = false;
        }
    }
    // A reader may have replaced one of the two members before failing, so both are put back
    // together.
    if (!decoded || !viewWidget() || !printInfo_) {
        printInfo_ = oldPrintInfo;
        view_ = oldView;
        cannotRevert();
        return;
    }

    // Only now that the file is read are the changes let go.
    reset(this);
    // The new view has to be in the scroll view before the scrolling below, which would otherwise
    // move the old one.
    installViewInScrollView(oldView);
    scrollViewTo(visible);
    resetScrollers();
    if (DocumentViewRole* page = canvas())
        page->cleanUpDirt(this);
    if (window_) {
        window_->display();
        if (auto* responder = dynamic_cast<Responder*>(view_.get()))
            window_->makeFirstResponder(responder);
    }
    // Drops whatever the steps since the first reset have recorded, so the reverted document
    // starts without changes.
    reset(this);
    if (window_)
        window_->setDocumentEdited(false);
    if (DocumentViewRole* page = canvas())
        page->updateInspector();
}

void DocumentKestrin::installViewInScrollView(const ObjectPtr&)
{
    // The scroll view lets go of the view it showed.
    if (scrollView_)
        scrollView_->setDocumentView(viewWidget());
}

QRect DocumentKestrin::visibleRectOfView() const
{
    return scrollView_ ? scrollView_->documentVisibleRect() : QRect();
}

void DocumentKestrin::scrollViewTo(const QRect& visible)
{
    // A null rectangle is what visibleRectOfView gives when there was no scroll view to ask.
    if (!scrollView_ || visible.isNull())
        return;
    scrollView_->contentView()->scrollToPoint(visible.topLeft());
}

// --- Closing ---------------------------------------------------------------------------

bool DocumentKestrin::windowShouldCloseCancellable(Object* sender, bool cancellable)
{
    if (!isDirty())
        return true;
    // A new document with nothing in it has nothing to lose, so it closes unasked even when marked
    // dirty.
    if (!haveSavedDocument_ && viewIsEmpty())
        return true;
    const int answer = runAlert(kestrinLibText("Close"), stringWithFormat(kestrinLibText("%@ has changes. Save them?"), name_),
        kestrinLibText("Save"), kestrinLibText("Don't Save"), cancellable ? kestrinLibText("Cancel") : QString());
    // The alternate answer is Don't Save. Any answer but that and Save, such as Cancel, keeps the
    // window open.
    if (answer != AlertDefaultReturn && answer != AlertAlternateReturn)
        return false;
    // Editing ends before the save below, so that text still in the field editor can reach the
    // document first.
    if (auto* window = dynamic_cast<Window*>(sender))
        window->endEditingFor(this);
    // A cancelled Save panel or a failed write answers false here too, so the window stays and the
    // edits are not lost.
    if (answer == AlertDefaultReturn)
        return save(sender);
    return true;
}

// close() runs before the window goes, so windowWillClose then finds closed_ set and does not
// close the document again.
bool DocumentKestrin::windowShouldClose(Window& sender)
{
    if (!windowShouldCloseCancellable(&sender, true))
        return false;
    close();
    return true;
}

void DocumentKestrin::windowWillClose(Window& sender)
{
    // Closed without being asked (by the program): the document goes too.
    if (!closed_)
        close();
    // A closed window shows no document any more.
    if (&sender == window_.get())
        sender.setDelegate(nullptr);
}

// Closes without asking; the question belongs to windowShouldClose. The mark is set before
// anything else is called, so a call that comes back here returns at once.
void DocumentKestrin::close()
{
    if (closed_)
        return;
    closed_ = true;
    // The inspectors are flushed while the document still has its link manager and its changes.
    if (AppKestrin* app = AppKestrin::shared())
        if (Object* inspector = app->inspector())
            inspector->performAction("flushInspectors", this);
    // The link manager must hear of the closing before it is let go on the next line.
    tellLinkManager("noteDocumentClosed");
    linkManager_.reset();
    reset(this);
    // Released once the window has finished closing.
    performAfterDelay(this, 0, [this] { release(); });
}

// The menu's way of closing goes through the window and not straight to close(), which would drop
// unsaved changes without a question.
void DocumentKestrin::close(Object*)
{
    if (window_)
        window_->performClose();
}

bool DocumentKestrin::fileManagerShouldProceedAfterError(const QHash<QString, QString>& errorInfo)
{
    return runAlert(kestrinLibText("File Error"), errorInfo.value(QStringLiteral("Error")), kestrinLibText("Proceed"),
               kestrinLibText("Abort"))
        == AlertDefaultReturn;
}

// --- Menu items --------------------------------------------------------------------------

bool DocumentKestrin::validateMenuItem(MenuItem& item)
{
    // Each answer mirrors what the action needs: Revert has the same two conditions as
    // revertToSaved, and Save As is offered for an empty view only if the document was saved
    // before.
    const std::string& action = item.action();
    if (action == "save:")
        return isDirty();
    if (action == "revertToSaved:")
        return isDirty() && haveSavedDocument_;
    if (action == "saveAs:")
        return haveSavedDocument_ || !viewIsEmpty();
    if (action == "saveTo:")
        return !viewIsEmpty();
    if (action == "close:")
        return true;
    if (action == "saveLink:")
        return haveSavedDocument_ && !viewSelectionIsEmpty();
    // Only the title is set here, to what the next click will do; whether the item is enabled is
    // left to ChangeManager at the end. One visible ruler is enough for "Hide Ruler".
    if (action == "hideRuler:") {
        const bool shown = verticalRulerIsVisible() || horizontalRulerIsVisible();
        updateMenuCellWith(item, kestrinLibText(shown ? "Hide Ruler" : "Show Ruler"));
    } else if (action == "alignLeft:" || action == "alignRight:" || action == "alignCenter:") {
        return fieldEditorIsPlaced();
    }
    return ChangeManager::validateMenuItem(item);
}

} // namespace moldra
