#include "product/document_lookup.h"

#include "framework/app_kestrin.h"
#include "framework/document_folders.h"
#include "platform/alert.h"
#include "platform/string_table.h"
#include "platform/window.h"
#include "product/document_typhra.h"

#include <QDir>
#include <QFileInfo>

namespace moldra {

Object* docForName(const QString& path)
{
    // Asked by the window, not by name alone: the document compares paths
    // after resolving links.
    Window* window = windowForNameAndClass(path.isNull() ? QStringLiteral("") : path,
        &DocumentTyphra::staticClassInfo());
    return window ? window->delegate() : nullptr;
}

ObjectPtr openDocument(const QString& path, bool bringToFront)
{
    QString full = path;
    const QString extension = QString::fromLatin1(DocumentKestrin::documentExtension);
    if (QFileInfo(full).suffix() != extension)
        full += QLatin1Char('.') + extension;
    // A folder missing after an interrupted save is opened from what the
    // save left (DocumentKestrin::newFromFile).
    if (!QFileInfo::exists(full) && documentFolders::interruptedSaveOf(full).isEmpty())
        return nullptr;
    const QFileInfo info(full);
    const QString name = info.fileName();
    if (name.isEmpty())
        return openFile(QString(), full, bringToFront);
    return openFile(info.path(), name, bringToFront);
}

ObjectPtr openFile(const QString& directory, const QString& name, bool bringToFront)
{
    if (name.isEmpty())
        return nullptr;
    // The folder is checked, not entered: the current folder stays where the
    // program started, so later relative paths keep their meaning.
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(directory.isEmpty() ? QStringLiteral(".") : directory));
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isExecutable()) {
        const QString open = localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Open"), QStringLiteral("Open"));
        const QString format = localizedString(QStringLiteral("Moldra"), QStringLiteral("Invalid path: %@"),
            QStringLiteral("Invalid path: %@"));
        runAlert(open, QString(format).replace(QStringLiteral("%@"), folder), QString());
        return nullptr;
    }
    const QString full = QDir(folder).filePath(name);
    if (Object* open = docForName(full)) {
        auto* document = dynamic_cast<DocumentTyphra*>(open);
        if (bringToFront && document && document->window())
            document->window()->makeKeyAndOrderFront();
        return open->shared_from_this();
    }
    return DocumentTyphra::newFromFile(full);
}

} // namespace moldra
