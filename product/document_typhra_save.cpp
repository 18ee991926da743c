// Saving: the document folder and its backup, the archive, Save To, Save To
// Template, the emergency save and the mail copy.
//
// A save never leaves the document, or its backup, worse than before: a new
// folder is written beside the old one and only then swapped in (old folder
// to the backup's name, new folder to the document's), each swap undone
// when the next step fails.
#include "product/document_typhra.h"

#include "framework/app_kestrin.h"
#include "framework/string_helpers.h"
#include "graphics/graphic.h"
#include "platform/alert.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/print_info.h"
#include "platform/process_runner.h"
#include "platform/string_table.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/time.h>

namespace moldra {

namespace {

int emergencyCount = 0;
int mailCount = 1;

QString kestrinLib(const char* key)
{
    return localizedString(QStringLiteral("kestrinLib"), QString::fromUtf8(key));
}

QString moldraText(const char* key)
{
    return localizedString(QStringLiteral("Moldra"), QString::fromUtf8(key));
}

// name.moldra -> name~.moldra, beside it.
QString backupPathFor(const QString& folder)
{
    return deletingPathExtension(folder) + QStringLiteral("~.") + QString::fromLatin1(DocumentKestrin::documentExtension);
}

// A new empty folder beside `path` whose name starts with `path`'s last
// component; empty (and `error` set) when none can be made.
QString makeFolderBeside(const QString& path, const char* purpose, QString* error)
{
    const QFileInfo info(path);
    QByteArray pattern = QFile::encodeName(
        QDir(info.path()).filePath(QStringLiteral(".%1.%2-XXXXXX").arg(info.fileName(), QLatin1String(purpose))));
    if (!::mkdtemp(pattern.data())) {
        *error = AppKestrin::unixError(errno);
        return QString();
    }
    return QFile::decodeName(pattern);
}

bool renamePath(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = AppKestrin::unixError(errno);
    return false;
}

void removeFolder(const QString& path)
{
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

void cannotSave(const QString& what, const QString& why)
{
    runAlert(kestrinLib("Save"), stringWithFormat(moldraText("Cannot save %@: %@"), what, why), kestrinLib("OK"));
}

void cannotSaveBackup(const QString& backup)
{
    runAlert(kestrinLib("Save"), stringWithFormat(moldraText("Can't save backup file: %@"), backup), kestrinLib("OK"));
}

} // namespace

// --- The archive -------------------------------------------------------------------------

bool DocumentTyphra::coreSave(Archiver& coder)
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
        const Rect content = window_ ? window_->contentRectForFrameRect(window_->frame()) : Rect();
        coder.encodeValuesOfObjCTypes("i", archiveVersion);
        coder.encodeRootObject(printInfo_);
        coder.encodeRect(content);
        coder.encodeValuesOfObjCTypes("i", index);
        coder.encodeRootObject(std::make_shared<ArrayObject>(pageList_));
        coder.encodeObject(htmlMasterRecord_);
        coder.encodeValuesOfObjCTypes("i", identifier);
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("ERROR, DOC ") + filename() + QStringLiteral(": Error ")
                + QString::fromUtf8(error.what()) + QStringLiteral(" for write data in DocumentTyphra coreSave:");
        return false;
    }
}

bool DocumentTyphra::coreSaveToFile(Archiver& coder, const QString& path)
{
    if (!coreSave(coder))
        return false;
    QString error;
    if (!writeFileAtomically(path, coder.archiverData(), &error)) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(error));
        errno = errno ? errno : EIO;
        return false;
    }
    return true;
}

QByteArray DocumentTyphra::archiveData()
{
    Archiver coder;
    return coreSave(coder) ? coder.archiverData() : QByteArray();
}

void DocumentTyphra::updateDirectoryTime(const QString& path)
{
    if (!path.isEmpty())
        ::utimes(QFile::encodeName(path).constData(), nullptr);
}

// --- Saving -----------------------------------------------------------------------------------

bool DocumentTyphra::saveDocument()
{
    const QString path = filename();
    const bool backup = UserDefaults::standard().objectForKey(QStringLiteral("SaveBackUpFile")).toBool();
    const QString archiveName = QString::fromLatin1(documentFileName);
    const QByteArray data = archiveData();
    const auto fail = [this](const QString& what, const QString& why) {
        cannotSave(what, why);
        haveSavedDocument_ = false;
        return false;
    };
    if (data.isEmpty())
        return fail(path, moldraText("the document could not be archived"));

    const QFileInfo info(path);
    QString error;

    if (info.isDir() && backup) {
        // The new folder first, beside the old one.
        const QString fresh = makeFolderBeside(path, "new", &error);
        if (fresh.isEmpty() || !writeFileAtomically(QDir(fresh).filePath(archiveName), data, &error)) {
            removeFolder(fresh);
            return fail(path, error);
        }
        QFile::setPermissions(fresh, QFile::permissions(path));
        const auto succeeded = [this, &path] {
            haveSavedDocument_ = true;
            updateDirectoryTime(path);
            return true;
        };
        // No backup can be made: the new archive replaces the old one in
        // place, still atomically.
        const QString backupPath = backupPathFor(path);
        const auto writeInPlace = [&] {
            cannotSaveBackup(backupPath);
            const bool written = writeFileAtomically(QDir(path).filePath(archiveName), data, &error);
            removeFolder(fresh);
            return written ? succeeded() : fail(path, error);
        };

        // The old backup goes aside (not away) until the swap has worked.
        QString asideFolder;
        QString aside;
        if (QFileInfo::exists(backupPath) || QFileInfo(backupPath).isSymLink()) {
            asideFolder = makeFolderBeside(backupPath, "old", &error);
            if (asideFolder.isEmpty())
                return writeInPlace();
            aside = QDir(asideFolder).filePath(QFileInfo(backupPath).fileName());
            if (!renamePath(backupPath, aside, &error)) {
                removeFolder(asideFolder);
                return writeInPlace();
            }
        }
        const auto restoreOldBackup = [&] {
            if (!aside.isEmpty() && renamePath(aside, backupPath, nullptr))
                removeFolder(asideFolder);
        };
        if (!renamePath(path, backupPath, &error)) {
            restoreOldBackup();
            return writeInPlace();
        }
        if (!renamePath(fresh, path, &error)) {
            // Everything back as it was.
            renamePath(backupPath, path, nullptr);
            restoreOldBackup();
            removeFolder(fresh);
            return fail(path, error);
        }
        removeFolder(asideFolder);
        return succeeded();
    }

    QString folder;
    QString file = path;
    bool madeFolder = false;
    if (info.isDir()) {
        folder = path;
        file = QDir(path).filePath(archiveName);
    } else if (!info.exists() && !info.isSymLink() && QDir().mkdir(path)) {
        // A new document: its folder, holding the archive.
        folder = path;
        file = QDir(path).filePath(archiveName);
        madeFolder = true;
    }
    // Otherwise a plain file sits at the path: the archive is that file.

    const QFileInfo container(QFileInfo(file).path());
    if (!container.isDir() || !container.isWritable()) {
        if (madeFolder)
            QDir().rmdir(folder);
        return fail(folder.isEmpty() ? path : folder, AppKestrin::unixError(EACCES));
    }
    if (!writeFileAtomically(file, data, &error)) {
        // A folder made only for this save goes again.
        if (madeFolder)
            QDir().rmdir(folder);
        return fail(folder.isEmpty() ? path : folder, error);
    }
    haveSavedDocument_ = true;
    updateDirectoryTime(folder);
    return true;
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

void DocumentTyphra::saveTo(Object*)
{
    clearEditor();
    const QString path = runSaveToPanel();
    if (path.isEmpty())
        return;
    const QString extension = pathExtension(path);
    // The whole page: the choice of the selection alone comes with the
    // product's Save To accessory.
    const bool selection = false;
    if (extension == u"eps")
        saveToUsingSelection(path, [this](bool justSelection) { return dataForPS(justSelection); }, selection);
    else if (extension == u"tiff")
        saveToUsingSelection(path, [this](bool justSelection) { return dataForTIFF(justSelection); }, selection);
    else if (extension == QLatin1String(documentExtension))
        saveToFile(path);
    else if (extension == u"moldraImage")
        runAlert(kestrinLib("Save To"), moldraText("Saving graphics as a Moldra image is not available."), kestrinLib("OK"));
}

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
    // Kept for the life of the program, as the shared panels are.
    static SavePanel* panel = [] {
        auto* made = new SavePanel;
        made->setTitle(moldraText("Save To Template"));
        made->setRequiredFileType(QString::fromLatin1(documentExtension));
        return made;
    }();
    clearEditor();
    const QString library = AppKestrin::libraryDirectory();
    QString templates;
    if (!library.isEmpty()) {
        templates = QDir(library).filePath(QStringLiteral("Templates"));
        QDir().mkpath(templates);
    }
    if (panel->runModalForDirectoryFile(templates, deletingPathExtension(name_)) != PanelOKButton)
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
    if (!haveSavedDocument_) {
        // A name not taken yet: an emergency save of an earlier run stays.
        const QDir home = QDir::home();
        QString path;
        do {
            path = home.filePath(stringWithFormat(QStringLiteral("SAVED_%d.moldra"), ++emergencyCount));
        } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
        name_.clear();
        directory_.clear();
        setName(path);
    }
    return saveDocument();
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
    // Object links between documents do not exist yet: no document has a
    // destination link, so there is nothing to remove before mailing.
    return false;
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
        *path + moldraText(" links removed successfully - it's totally self-contained. Email it?"), kestrinLib("OK"),
        kestrinLib("Cancel"));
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
            kestrinLib("OK"));
}

} // namespace moldra
