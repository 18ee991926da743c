#include "framework/library_directory.h"

#include "framework/build_variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace moldra {

namespace {

// A folder at `path`, made (private) when missing.
bool folderOK(const QString& path)
{
    QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

} // namespace

QString processName()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationName();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
}

QString userLibraryDirectoryFor(const QString& home, const QString& process)
{
    if (home.size() <= 1 || process.isEmpty() || process.contains(u'/') || process == u"." || process == u"..")
        return {};
    // The Windows build keeps it in ".OpenStep" instead. Every level is made
    // when missing: a new account has no "Library" folder yet, and without
    // one it could keep no art, patterns or templates.
    QString path = home;
    for (const QString& level : {buildVariant().isWindows() ? QStringLiteral(".OpenStep") : QStringLiteral("Library"),
             QStringLiteral("Kestrin"), process}) {
        path += u'/' + level;
        if (!folderOK(path))
            return {};
    }
    return path;
}

QString userLibraryDirectory()
{
    return userLibraryDirectoryFor(QDir::homePath(), processName());
}

} // namespace moldra
