#include "framework/document_folders.h"

#include "framework/document_kestrin.h"
#include "framework/string_helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace moldra::documentFolders {

namespace {

// What mkdtemp and the atomic writes put in place of "XXXXXX".
const QString randomPart = QStringLiteral("[A-Za-z0-9]{6}");

QString archiveName()
{
    return QString::fromLatin1(DocumentKestrin::documentFileName);
}

QString hiddenTemplate(const QString& path, const char* purpose)
{
    const QFileInfo info(path);
    return QDir(info.path()).filePath(QStringLiteral(".%1.%2-XXXXXX").arg(info.fileName(), QLatin1String(purpose)));
}

QRegularExpression exactly(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool isOurs(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::geteuid()
        && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
}

// The names in `folder` that match `pattern` and are ours.
QStringList matching(const QString& folder, const QRegularExpression& pattern)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (pattern.match(name).hasMatch() && isOurs(path))
            found << path;
    }
    return found;
}

QStringList newFoldersOf(const QString& document)
{
    const QFileInfo info(document);
    return matching(info.path(),
        exactly(QStringLiteral("\\.") + QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.new-") + randomPart));
}

} // namespace

QString backupPathFor(const QString& document)
{
    return deletingPathExtension(document) + QStringLiteral("~.") + QString::fromLatin1(DocumentKestrin::documentExtension);
}

QString newFolderTemplate(const QString& document)
{
    return hiddenTemplate(document, "new");
}

QString asideFolderTemplate(const QString& document)
{
    return hiddenTemplate(backupPathFor(document), "old");
}

QStringList leftoversOf(const QString& document)
{
    const QFileInfo info(document);
    QStringList found = newFoldersOf(document);
    found << matching(info.path(),
        exactly(QStringLiteral("\\.") + QRegularExpression::escape(QFileInfo(backupPathFor(document)).fileName())
            + QStringLiteral("\\.old-") + randomPart));
    // Temporary archives: beside a plain file, or inside the folder.
    const QString plainTemporary = QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.") + randomPart;
    for (const QString& path : matching(info.path(), exactly(plainTemporary)))
        if (QFileInfo(path).isFile())
            found << path;
    const QRegularExpression insideTemporary =
        exactly(QRegularExpression::escape(archiveName()) + QStringLiteral("\\.") + randomPart);
    for (const QString& folder : { document, backupPathFor(document) }) {
        const QFileInfo folderInfo(folder);
        if (folderInfo.isDir() && !folderInfo.isSymLink())
            for (const QString& path : matching(folder, insideTemporary))
                if (QFileInfo(path).isFile())
                    found << path;
    }
    return found;
}

void removeLeftoversOf(const QString& document)
{
    for (const QString& path : leftoversOf(document)) {
        const QFileInfo info(path);
        if (info.isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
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
