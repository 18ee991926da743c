#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Makes `path` a private folder of the user's, or answers false when the
// name is taken by anything that is not one.
bool ensurePrivateDirectory(const QString& path, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // A restrictive umask may have taken the owner's own rights.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        setError(error, QStringLiteral("Cannot create %1: %2").arg(path, errnoText(errno)));
        return false;
    }
    if (!isPrivateDirectory(path)) {
        setError(error, QStringLiteral("%1 is not a private folder of this user").arg(path));
        return false;
    }
    return true;
}

// A fresh private folder made with mkdtemp beside `base`; remembered so that
// later calls answer the same folder while it stays private.
QString freshPrivateDirectory(const QString& base, QString* error)
{
    static std::mutex mutex;
    static std::map<QString, QString> made;
    std::lock_guard lock(mutex);
    auto it = made.find(base);
    if (it != made.end() && isPrivateDirectory(it->second))
        return it->second;
    QByteArray templ = QFile::encodeName(base + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        setError(error, QStringLiteral("Cannot create a private temporary folder in %1: %2")
                            .arg(QFileInfo(base).path(), errnoText(errno)));
        return {};
    }
    QString path = QFile::decodeName(templ);
    made[base] = path;
    return path;
}

} // namespace

bool isPrivateDirectory(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && (st.st_mode & 0700) == 0700;
}

QString privateTemporaryDirectoryIn(const QString& runtimeDir, const QString& systemTempDir, QString* error)
{
    if (!runtimeDir.isEmpty() && isPrivateDirectory(runtimeDir)) {
        const QString path = runtimeDir + QStringLiteral("/moldra");
        if (ensurePrivateDirectory(path, nullptr))
            return path;
    }
    if (systemTempDir.isEmpty() || !QFileInfo(systemTempDir).isDir()) {
        setError(error, QStringLiteral("No temporary folder: %1").arg(systemTempDir));
        return {};
    }
    const QString perUser = systemTempDir + QStringLiteral("/moldra-") + QString::number(::geteuid());
    if (ensurePrivateDirectory(perUser, nullptr))
        return perUser;
    // The per-user name is taken by something we must not use (a symlink,
    // another user's folder, an open one): make a fresh folder instead.
    return freshPrivateDirectory(perUser, error);
}

QString privateTemporaryDirectory(QString* error)
{
    return privateTemporaryDirectoryIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), error);
}

namespace {

std::optional<CreatedFile> createExclusive(const QString& path, bool& nameTaken, QString* error)
{
    // NewOnly is O_CREAT|O_EXCL, which also refuses a symlink (dangling or
    // not) in the file's place: nothing is ever written through one.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        struct stat st;
        nameTaken = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
        setError(error, QStringLiteral("Cannot create %1: %2").arg(path, file->errorString()));
        return std::nullopt;
    }
    nameTaken = false;
    return CreatedFile{path, std::move(file)};
}

} // namespace

std::optional<CreatedFile> createExclusiveFile(const QString& path, QString* error)
{
    bool nameTaken = false;
    return createExclusive(path, nameTaken, error);
}

std::optional<CreatedFile> createTemporaryFile(const QString& folder, const QString& pattern, int* counter, QString* error)
{
    const qsizetype slot = pattern.indexOf(QStringLiteral("%d"));
    const int attempts = slot < 0 ? 1 : 10000;
    int next = 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QString name = pattern;
        if (slot >= 0) {
            const int number = counter ? (*counter)++ : next++;
            name.replace(slot, 2, QString::number(number));
        }
        std::optional<QString> path = safeChildPath(folder, name);
        if (!path) {
            setError(error, QStringLiteral("Not a file name: %1").arg(name));
            return std::nullopt;
        }
        bool nameTaken = false;
        std::optional<CreatedFile> made = createExclusive(*path, nameTaken, error);
        if (made || !nameTaken)
            return made;
    }
    setError(error, QStringLiteral("No free file name for %1 in %2").arg(pattern, folder));
    return std::nullopt;
}

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&, QString*)>& writer, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    QString writerError;
    if (!writer(file, &writerError)) {
        file.cancelWriting();
        setError(error, QStringLiteral("Cannot write %1: %2")
                            .arg(path, writerError.isEmpty() ? file.errorString() : writerError));
        return false;
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return writeFileAtomically(
        path,
        [&data](QIODevice& device, QString* err) {
            if (device.write(data) == data.size())
                return true;
            *err = device.errorString();
            return false;
        },
        error);
}

std::optional<QString> safeChildPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

} // namespace moldra
