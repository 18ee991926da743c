// Saving: the document folder and its backup, the archive, Save To, Save To
// Template, the emergency save and the mail copy.
//
// A save never leaves the document worse than before. With backups, the new
// folder is written whole beside the old one and the two are swapped in one
// step, so that the document's name holds the old or the new document at
// every instant; the old one then becomes the backup. Where the file system
// cannot swap, two renames do it (old folder to the backup's name, new folder
// to the document's), each undone when the next fails; opening finds the new
// folder if the program dies between them (documentFolders).
#include "product/document_typhra.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "framework/document_folders.h"
#include "framework/string_helpers.h"
#include "graphics/graphic.h"
#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/print_info.h"
#include "platform/process_runner.h"
#include "platform/string_table.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/open_template_accessory.h"
#include "webexport/page_html_record.h"

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace moldra {

namespace {

int emergencyCount = 0;
int mailCount = 1;

DocumentTyphra::SaveStepHook saveStepHook;

// Thrown where a test's hook stops a save, as if the program had died there.
struct SaveKilled { };

// Asked before each step of replacing a folder: 0, or the error the step
// fails with.
int before(DocumentTyphra::SaveStep step)
{
    const int answer = saveStepHook ? saveStepHook(step) : 0;
    if (answer == DocumentTyphra::saveStepKilled)
        throw SaveKilled {};
    return answer;
}

int renamed(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

bool existsOrIsLink(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A new empty folder made from a mkdtemp template, or empty with `failure`.
QString madeFolder(const QString& pattern, int* failure)
{
    QByteArray name = QFile::encodeName(pattern);
    if (!::mkdtemp(name.data())) {
        *failure = errno;
        return QString();
    }
    return QFile::decodeName(name);
}

void removeFolder(const QString& path)
{
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

void cannotSave(const QString& what, const QString& why)
{
    runAlert(kestrinLibText("Save"), stringWithFormat(moldraText("Cannot save %@: %@"), what, why), kestrinLibText("OK"));
}

void cannotSaveBackup(const QString& backup)
{
    runAlert(kestrinLibText("Save"), stringWithFormat(moldraText("Can't save backup file: %@"), backup), kestrinLibText("OK"));
}

} // namespace

// --- The archive -------------------------------------------------------------------------

bool DocumentTyphra::coreSave(Archiver& coder, QString* whyNot)
{
    const auto current = std::find(pageList_.begin(), pageList_.end(), view_);
    const int index = current == pageList_.end() ? 0 : int(current - pageList_.begin());
    const int identifier = Graphic::currentGraphicIdentifier();
    try {
        // Ends any text editing, so the text being typed is saved too.
        if (window_) {
            window_->endEditingFor(this);
            if (auto* responder = dynamic_cast<Responder*>(view_.get()))
                window_->makeFirstResponder(responder);
        }
        if (!printInfo_ || pageList_.empty())
            throw std::runtime_error("the document has no print settings or no pages");
        // The window's contents hanging from the window's top edge: a window
        // made from it gets its menu bar below that edge, and so stands where
        // this one stands (the contents' own place, below the menu bar, would
        // bring it back lower by the bar's height each time).
        Rect content;
        if (window_) {
            const Rect frame = window_->frame();
            content = window_->contentRectForFrameRect(frame);
            content.origin.y = frame.maxY() - content.height();
        }
        coder.encodeValuesOfObjCTypes("i", archiveVersion);
        coder.encodeRootObject(printInfo_);
        coder.encodeRect(content);
        coder.encodeValuesOfObjCTypes("i", index);
        coder.encodeRootObject(std::make_shared<ArrayObject>(pageList_));
        coder.encodeObject(pageHtmlManager_ ? ObjectPtr(pageHtmlManager_->masterRecord()) : htmlMasterRecord_);
        coder.encodeValuesOfObjCTypes("i", identifier);
        return true;
    } catch (const ArchiveError& error) {
        qCWarning(lcDocuments).noquote() << QStringLiteral("Cannot archive %1: %2").arg(filename(), QString::fromUtf8(error.what()));
        if (whyNot)
            *whyNot = error.kind() == ArchiveErrorKind::TooDeep
                ? moldraText("its groups are nested too deep to be opened again")
                : moldraText("the document could not be archived");
        return false;
    } catch (const std::exception& error) {
        qCWarning(lcDocuments).noquote() << QStringLiteral("ERROR, DOC ") + filename() + QStringLiteral(": Error ")
                + QString::fromUtf8(error.what()) + QStringLiteral(" for write data in DocumentTyphra coreSave:");
        return false;
    }
}

bool DocumentTyphra::coreSaveToFile(Archiver& coder, const QString& path)
{
    if (!coreSave(coder))
        return false;
    const int failure = replaceFileAtomically(path, coder.archiverData());
    if (failure != 0) {
        qCWarning(lcDocuments, "Cannot write %s: %s", qPrintable(path), qPrintable(systemErrorText(failure)));
        errno = failure;
        return false;
    }
    return true;
}

QByteArray DocumentTyphra::archiveData(QString* whyNot)
{
    Archiver coder;
    return coreSave(coder, whyNot) ? coder.archiverData() : QByteArray();
}

void DocumentTyphra::updateDirectoryTime(const QString& path)
{
    if (!path.isEmpty())
        ::utimes(QFile::encodeName(path).constData(), nullptr);
}

// --- Saving -----------------------------------------------------------------------------------

void DocumentTyphra::setSaveStepHook(SaveStepHook hook)
{
    saveStepHook = std::move(hook);
}

namespace {

enum class FolderSave { Saved, SavedWithoutBackup, Failed };

QString archiveIn(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(DocumentKestrin::documentFileName));
}

// No backup can be made: the new archive replaces the old one inside the
// document's folder, still atomically.
FolderSave replaceArchiveInPlace(const QString& path, const QString& fresh, int* failure)
{
    *failure = renamed(archiveIn(fresh), archiveIn(path));
    removeFolder(fresh);
    return *failure == 0 ? FolderSave::SavedWithoutBackup : FolderSave::Failed;
}

// The old document folder, now at `from`, takes the backup's name; an older
// backup there goes.
int moveToBackup(const QString& from, const QString& backup)
{
    if (!existsOrIsLink(backup))
        return renamed(from, backup);
    int failure = 0;
    switch (exchangePaths(from, backup, &failure)) {
    case ExchangeResult::Exchanged:
        return 0; // `from` holds the older backup now, and goes with it
    case ExchangeResult::Unsupported:
        if (QFileInfo(backup).isDir() && !QFileInfo(backup).isSymLink())
            QDir(backup).removeRecursively();
        else
            QFile::remove(backup);
        return renamed(from, backup);
    case ExchangeResult::Failed:
        break;
    }
    return failure;
}

// Where the folders cannot be swapped: the old folder to the backup's name,
// then the new one to the document's. The old backup is put aside first and
// comes back when the old folder cannot take its name.
FolderSave renameKeepingBackup(const QString& path, const QString& fresh, int* failure)
{
    const QString backup = documentFolders::backupPathFor(path);
    QString asideFolder;
    QString aside;
    if (existsOrIsLink(backup)) {
        int err = before(DocumentTyphra::SaveStep::PutOldBackupAside);
        if (err == 0)
            asideFolder = madeFolder(documentFolders::asideFolderTemplate(path), &err);
        if (err == 0) {
            aside = QDir(asideFolder).filePath(QFileInfo(backup).fileName());
            err = renamed(backup, aside);
        }
        if (err != 0) {
            removeFolder(asideFolder);
            return replaceArchiveInPlace(path, fresh, failure);
        }
    }
    const auto restoreOldBackup = [&] {
        if (!aside.isEmpty() && renamed(aside, backup) == 0)
            removeFolder(asideFolder);
    };
    int err = before(DocumentTyphra::SaveStep::MoveOldToBackup);
    if (err == 0)
        err = renamed(path, backup);
    if (err != 0) {
        restoreOldBackup();
        return replaceArchiveInPlace(path, fresh, failure);
    }
    err = before(DocumentTyphra::SaveStep::MoveNewIn);
    if (err == 0)
        err = renamed(fresh, path);
    if (err != 0) {
        // Everything back as it was.
        renamed(backup, path);
        restoreOldBackup();
        removeFolder(fresh);
        *failure = err;
        return FolderSave::Failed;
    }
    removeFolder(asideFolder);
    return FolderSave::Saved;
}

// Replaces the document folder `path` by a new one holding `data`; the old
// folder becomes the backup.
FolderSave replaceFolderKeepingBackup(const QString& path, const QByteArray& data, int* failure)
{
    int err = before(DocumentTyphra::SaveStep::MakeNewFolder);
    const QString fresh = err == 0 ? madeFolder(documentFolders::newFolderTemplate(path), &err) : QString();
    if (err == 0) {
        struct stat old;
        if (::stat(QFile::encodeName(path).constData(), &old) == 0)
            ::chmod(QFile::encodeName(fresh).constData(), old.st_mode & 07777);
        err = before(DocumentTyphra::SaveStep::WriteArchive);
    }
    if (err == 0)
        err = replaceFileAtomically(archiveIn(fresh), data);
    if (err != 0) {
        removeFolder(fresh);
        *failure = err;
        return FolderSave::Failed;
    }
    // What the person keeps in the folder stays in it: the new folder holds
    // it too before it takes the name. Where it cannot, the folder stays and
    // only its archive is replaced.
    if (documentFolders::carryKeptFiles(path, fresh) != 0)
        return replaceArchiveInPlace(path, fresh, failure);

    err = before(DocumentTyphra::SaveStep::SwapFolders);
    const ExchangeResult swap = err == 0 ? exchangePaths(fresh, path, &err)
        : err == EINVAL                  ? ExchangeResult::Unsupported
                                         : ExchangeResult::Failed;
    switch (swap) {
    case ExchangeResult::Exchanged:
        // The name holds the new document; `fresh` the old one.
        err = before(DocumentTyphra::SaveStep::MoveOldToBackup);
        if (err == 0)
            err = moveToBackup(fresh, documentFolders::backupPathFor(path));
        removeFolder(fresh);
        return err == 0 ? FolderSave::Saved : FolderSave::SavedWithoutBackup;
    case ExchangeResult::Unsupported:
        return renameKeepingBackup(path, fresh, failure);
    case ExchangeResult::Failed:
        break;
    }
    removeFolder(fresh);
    *failure = err;
    return FolderSave::Failed;
}

// 0 when the folder holding `path` lets a file be written into it, else why
// not.
int folderRefuses(const QString& path)
{
    return ::access(QFile::encodeName(QFileInfo(path).path()).constData(), W_OK) == 0 ? 0 : errno;
}

} // namespace

bool DocumentTyphra::saveDocument()
{
    try {
        return saveDocumentInSteps();
    } catch (const SaveKilled&) {
        return false;
    }
}

bool DocumentTyphra::saveDocumentInSteps()
{
    const QString path = filename();
    const bool backup = KNGetDefaultBoolValue(QStringLiteral("SaveBackUpFile"));
    QString notArchived;
    const QByteArray data = archiveData(&notArchived);
    const auto failWith = [this](const QString& what, const QString& why) {
        cannotSave(what, why);
        haveSavedDocument_ = false;
        return false;
    };
    const auto fail = [&failWith](const QString& what, int failure) { return failWith(what, systemErrorText(failure)); };
    // The folder written is the document; what earlier saves of it left
    // beside it goes.
    const auto succeeded = [this, &path](const QString& folder) {
        before(SaveStep::RemoveLeftovers);
        documentFolders::removeLeftoversOf(path);
        haveSavedDocument_ = true;
        updateDirectoryTime(folder);
        return true;
    };
    if (data.isEmpty())
        return failWith(path, notArchived.isEmpty() ? moldraText("the document could not be archived") : notArchived);
    // What could not be opened again is not written: the file on disk stays
    // the last one that opens.
    if (data.size() > largestDocumentFile)
        return failWith(path, stringWithFormat(moldraText("it would take %@, more than the %@ a document can take to be "
                                                          "opened again"),
                                  QLocale::c().formattedDataSize(data.size()),
                                  QLocale::c().formattedDataSize(largestDocumentFile)));

    const QFileInfo info(path);
    if (info.isDir()) {
        // A folder that would refuse the new archive refuses the save, with
        // a backup as without one.
        if (const int refused = folderRefuses(archiveIn(path)))
            return fail(path, refused);
        int failure = 0;
        if (backup) {
            switch (replaceFolderKeepingBackup(path, data, &failure)) {
            case FolderSave::Failed:
                return fail(path, failure);
            case FolderSave::SavedWithoutBackup:
                cannotSaveBackup(documentFolders::backupPathFor(path));
                break;
            case FolderSave::Saved:
                break;
            }
            return succeeded(path);
        }
        failure = before(SaveStep::WriteArchive);
        if (failure == 0)
            failure = replaceFileAtomically(archiveIn(path), data);
        return failure == 0 ? succeeded(path) : fail(path, failure);
    }

    QString folder;
    QString file = path;
    bool madeFolder = false;
    if (!info.exists() && !info.isSymLink() && QDir().mkdir(path)) {
        // A new document: its folder, holding the archive.
        folder = path;
        file = archiveIn(path);
        madeFolder = true;
    }
    // Otherwise a plain file sits at the path (or no folder can be made
    // there): the archive is that file.
    int failure = folderRefuses(file);
    if (failure == 0)
        failure = replaceFileAtomically(file, data);
    if (failure != 0) {
        // A folder made only for this save goes again.
        if (madeFolder)
            QDir().rmdir(folder);
        return fail(folder.isEmpty() ? path : folder, failure);
    }
    return succeeded(folder);
}

bool DocumentTyphra::save(Object* sender)
{
    if (serverSaved())
        return true;
    return DocumentKestrin::save(sender);
}

bool DocumentTyphra::saveAs(Object* sender)
{
    return DocumentKestrin::saveAs(sender);
}

// --- Copies -------------------------------------------------------------------------------------

void DocumentTyphra::changeSaveType(QComboBox* popUp)
{
    static const char* const types[] = { "moldra", "eps", "tiff", "moldraImage" };
    if (!popUp)
        return;
    const int tag = popUp->currentData().toInt();
    if (tag < 0 || tag > 3)
        return;
    if (SavePanel* panel = SavePanel::containing(popUp))
        panel->setRequiredFileType(QString::fromLatin1(types[tag]));
}

void DocumentTyphra::saveTemplate(Object*)
{
    SaveTemplateAccessory& accessory = SaveTemplateAccessory::instance();
    // Kept for the life of the program, as the shared panels are.
    static SavePanel* panel = [&accessory] {
        auto* made = new SavePanel;
        made->setTitle(moldraText("Save To Template"));
        made->setAccessoryView(accessory.accessoryView());
        made->setRequiredFileType(QString::fromLatin1(documentExtension));
        return made;
    }();
    clearEditor();
    // Without a template folder (said) nothing is saved.
    if (!accessory.updatePath(*panel))
        return;
    if (panel->runModalForDirectoryFile({}, deletingPathExtension(name_)) != PanelOKButton)
        return;
    saveToFile(panel->filename());
}

// --- Emergency save -----------------------------------------------------------------------------

int DocumentTyphra::emergencyCounter()
{
    return emergencyCount;
}

bool DocumentTyphra::emergencySave()
{
    if (haveSavedDocument_)
        return saveDocument();
    // A name not taken yet: an emergency save of an earlier run stays.
    const QDir home = QDir::home();
    QString path;
    do {
        path = home.filePath(stringWithFormat(QStringLiteral("SAVED_%d.moldra"), ++emergencyCount));
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    return saveDocumentNamed(path);
}

void DocumentTyphra::noLongerHaveSaved()
{
    name_.clear();
    directory_.clear();
    haveSavedDocument_ = false;
}

// --- Mail copy ----------------------------------------------------------------------------------

bool DocumentTyphra::hasLinks() const
{
    // The mail copy, whose links are broken, is offered while the document
    // holds a link to somewhere else.
    const auto* links = dynamic_cast<const DataLinkManager*>(linkManager());
    return links && std::any_of(links->links().begin(), links->links().end(),
        [](const std::shared_ptr<DataLink>& link) { return !link->isBroken(); });
}

void DocumentTyphra::prepareForMailing(Object*)
{
    // The copy goes into the user's private temporary folder, under a name
    // nobody has taken.
    const QString folder = AppKestrin::temporaryDirectory();
    if (folder.isEmpty()) {
        cannotSave(filename(), moldraText("no private temporary folder"));
        return;
    }
    const QString base = QFileInfo(deletingPathExtension(filename())).fileName();
    std::optional<QString> path;
    do {
        path = safeChildPath(folder, stringWithFormat(QStringLiteral("%@_%d.moldra"), base, ++mailCount));
    } while (path && (QFileInfo::exists(*path) || QFileInfo(*path).isSymLink()));
    if (!path || !saveToFile(*path))
        return;

    std::shared_ptr<DocumentTyphra> copy = newFromFile(*path);
    if (!copy)
        return;
    if (Object* manager = copy->linkManager())
        manager->performAction("breakAllLinks", copy.get());
    if (!copy->saveDocument())
        return;

    const int answer = runAlert(moldraText("Links Removed"),
        *path + moldraText(" links removed successfully - it's totally self-contained. Email it?"), kestrinLibText("OK"),
        kestrinLibText("Cancel"));
    if (answer == AlertDefaultReturn)
        copy->mailFile(*path);
}

void DocumentTyphra::mailFile(const QString& path)
{
    // The file name goes on the general pasteboard, as services receive it,
    // and to the desktop's mail composer as an attachment.
    auto* data = new QMimeData;
    data->setData(filenamesPboardType(), path.toUtf8());
    data->setUrls({ QUrl::fromLocalFile(path) });
    QApplication::clipboard()->setMimeData(data);

    const QString service = moldraText("Mail/Document");
    ProcessRequest request(QStringLiteral("xdg-email"), { QStringLiteral("--attach"), path });
    request.timeoutMs = 30000;
    const ProcessResult result = runProcess(request);
    if (!result.succeeded())
        runAlert(service, stringWithFormat(moldraText("Could not mail %@: %@"), path,
                              result.errorText.isEmpty() ? QString::fromLocal8Bit(result.standardError) : result.errorText),
            kestrinLibText("OK"));
}

} // namespace moldra
