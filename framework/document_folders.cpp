#include "framework/document_folders.h"

#include "framework/document_kestrin.h"
#include "framework/string_helpers.h"

#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace moldra::documentFolders {

namespace {

// The purposes in the marked names of what a save makes (files.h).
const QString newPurpose = QStringLiteral("new");
const QString asidePurpose = QStringLiteral("old");
const QString writePurpose = QStringLiteral("tmp");

QString archiveName()
{
    return QString::fromLatin1(DocumentKestrin::documentFileName);
}

// A regular file or a folder of this user's, not a link.
bool isOurs(const QString& path, bool folder)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::geteuid()
        && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The entries of `folder` whose names carry the mark for `finalName` and
// `purpose`, and that are ours and of the kind the save makes.
QStringList marked(const QString& folder, const QString& finalName, const QString& purpose, bool folders)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString& name : entriesOf(folder)) {
        const QString path = dir.filePath(name);
        if (isMarkedTemporaryName(name, finalName, purpose) && isOurs(path, folders))
            found << path;
    }
    return found;
}

bool isWrittenBySave(const QString& name, const QString& expected)
{
    return name == expected || isMarkedTemporaryName(name, expected, writePurpose);
}

// `copy` is what carryKeptFiles made of `original`: the same file, the same
// link, or a folder of such.
bool isCarriedFrom(const QString& copy, const QString& original)
{
    struct stat made;
    struct stat kept;
    if (::lstat(QFile::encodeName(copy).constData(), &made) != 0
        || ::lstat(QFile::encodeName(original).constData(), &kept) != 0)
        return false;
    if (S_ISREG(made.st_mode))
        return S_ISREG(kept.st_mode) && made.st_dev == kept.st_dev && made.st_ino == kept.st_ino;
    if (S_ISLNK(made.st_mode))
        return S_ISLNK(kept.st_mode) && QFile::symLinkTarget(copy) == QFile::symLinkTarget(original);
    if (!S_ISDIR(made.st_mode) || !S_ISDIR(kept.st_mode))
        return false;
    for (const QString& name : entriesOf(copy))
        if (!isCarriedFrom(QDir(copy).filePath(name), QDir(original).filePath(name)))
            return false;
    return true;
}

// A folder a save made holds what the save writes and nothing else: the
// archive and what an atomic write of it leaves, or, put aside, the old
// backup; a new folder also what it carried of the document's (`carriedFrom`).
// One holding anything more is no longer only the save's, and stays.
bool holdsOnlyWhatASaveWrites(const QString& folder, const QString& expected, const QString& carriedFrom = {})
{
    for (const QString& name : entriesOf(folder))
        if (!isWrittenBySave(name, expected)
            && (carriedFrom.isEmpty() || !isCarriedFrom(QDir(folder).filePath(name), QDir(carriedFrom).filePath(name))))
            return false;
    return true;
}

// Makes `to` what `from` holds, as carryKeptFiles says: 0 or errno.
int carry(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        return errno;
    if (S_ISREG(st.st_mode)) {
        if (::link(source.constData(), target.constData()) == 0)
            return 0;
        return QFile::copy(from, to) ? 0 : EIO;
    }
    if (S_ISLNK(st.st_mode)) {
        QByteArray raw(st.st_size > 0 ? st.st_size : 4096, '\0');
        const ssize_t length = ::readlink(source.constData(), raw.data(), std::size_t(raw.size()));
        if (length < 0)
            return errno;
        raw.truncate(length);
        return ::symlink(raw.constData(), target.constData()) == 0 ? 0 : errno;
    }
    // A device or a pipe is not carried: the save then keeps the folder and
    // makes no backup.
    if (!S_ISDIR(st.st_mode))
        return ENOTSUP;
    if (::mkdir(target.constData(), st.st_mode & 07777) != 0)
        return errno;
    for (const QString& name : entriesOf(from))
        if (const int failure = carry(QDir(from).filePath(name), QDir(to).filePath(name)))
            return failure;
    return 0;
}

QStringList newFoldersOf(const QString& document)
{
    const QFileInfo info(document);
    return marked(info.path(), info.fileName(), newPurpose, true);
}

} // namespace

QString backupPathFor(const QString& document)
{
    return deletingPathExtension(document) + QStringLiteral("~.") + QString::fromLatin1(DocumentKestrin::documentExtension);
}

QString newFolderTemplate(const QString& document)
{
    return markedTemporaryTemplate(document, newPurpose);
}

QString asideFolderTemplate(const QString& document)
{
    return markedTemporaryTemplate(backupPathFor(document), asidePurpose);
}

QStringList leftoversOf(const QString& document)
{
    const QFileInfo info(document);
    QStringList found;
    for (const QString& folder : newFoldersOf(document))
        if (holdsOnlyWhatASaveWrites(folder, archiveName(), document))
            found << folder;
    const QString backupName = QFileInfo(backupPathFor(document)).fileName();
    for (const QString& folder : marked(info.path(), backupName, asidePurpose, true))
        if (holdsOnlyWhatASaveWrites(folder, backupName))
            found << folder;
    // Temporary archives: beside a plain file, or inside the folder and its
    // backup.
    found << marked(info.path(), info.fileName(), writePurpose, false);
    for (const QString& folder : { document, backupPathFor(document) }) {
        const QFileInfo folderInfo(folder);
        if (folderInfo.isDir() && !folderInfo.isSymLink())
            found << marked(folder, archiveName(), writePurpose, false);
    }
    return found;
}

void removeLeftoversOf(const QString& document)
{
    for (const QString& path : leftoversOf(document)) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

int carryKeptFiles(const QString& document, const QString& fresh)
{
    for (const QString& name : entriesOf(document))
        if (!isWrittenBySave(name, archiveName()))
            if (const int failure = carry(QDir(document).filePath(name), QDir(fresh).filePath(name)))
                return failure;
    return 0;
}

QString interruptedSaveOf(const QString& document)
{
    const auto holdsArchive = [](const QString& folder) {
        const QFileInfo archive(QDir(folder).filePath(archiveName()));
        return archive.isFile() && archive.size() > 0;
    };
    QString newest;
    QDateTime newestTime;
    for (const QString& folder : newFoldersOf(document)) {
        if (!holdsArchive(folder))
            continue;
        const QDateTime written = QFileInfo(QDir(folder).filePath(archiveName())).lastModified();
        if (newest.isEmpty() || written > newestTime) {
            newest = folder;
            newestTime = written;
        }
    }
    if (!newest.isEmpty())
        return newest;
    const QString backup = backupPathFor(document);
    const QFileInfo backupInfo(backup);
    return backupInfo.isDir() && holdsArchive(backup) ? backup : QString();
}

} // namespace moldra::documentFolders
