#include "platform/files.h"

#include "platform/error_out.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra {

namespace {

QString errnoText(int err)
{
    return systemErrorText(err);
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
    const int failure = replaceFileAtomically(path, data);
    if (failure != 0)
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemErrorText(failure)));
    return failure == 0;
}

namespace {

// Six letters or digits, as mkstemp makes them.
QByteArray randomSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// How many FolderOfFilesWrite live on this thread.
thread_local int folderOfFilesWrites = 0;
// The last file this thread replaced in a folder of files found its name
// taken: a second export into a folder finds one name after another taken,
// and writes those through the marked temporary at once.
thread_local bool lastNameTaken = false;

// Writes all of `data` to `fd` and flushes it to the disk (unless a
// FolderOfFilesWrite leaves that to its end): 0 or errno.
int writeAllAndSync(int fd, const QByteArray& data)
{
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        next += written;
        left -= written;
    }
    if (folderOfFilesWrites > 0)
        return 0;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Creates `name` exclusively (0666 less the umask), writes `data` and
// closes it: 0 or errno. The file stays on failure; the caller removes it.
int writeExclusively(const QByteArray& name, const QByteArray& data, int* createError)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *createError = errno;
        return errno;
    }
    *createError = 0;
    int failure = writeAllAndSync(fd, data);
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    return failure;
}

} // namespace

QString markedTemporaryTemplate(const QString& path, const QString& purpose)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return path.left(slash + 1) + QStringLiteral(".%1.~moldra-%2-XXXXXX").arg(path.mid(slash + 1), purpose);
}

bool isMarkedTemporaryName(const QString& name, const QString& finalName, const QString& purpose)
{
    const QString prefix = QStringLiteral(".%1.~moldra-%2-").arg(finalName, purpose);
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

namespace {

// Moves the written temporary to its name without replacing anything there:
// 0, or EEXIST when the name is taken.
int moveInWithoutReplacing(const QByteArray& temporary, const QByteArray& name)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot: a link fails just as well on a taken name.
    if (::link(temporary.constData(), name.constData()) != 0)
        return errno;
    ::unlink(temporary.constData());
    return 0;
}

// The marked temporary's name for `target` without its six random letters.
QByteArray temporaryPrefixOf(const QString& target)
{
    QByteArray pattern = QFile::encodeName(markedTemporaryTemplate(target, QStringLiteral("tmp")));
    pattern.chop(6);
    return pattern;
}

// Writes `data` into a file without a name in the folder of `path` and then
// links it in under `path`. A file there is replaced, when `replace`,
// through a marked temporary name renamed over it (a regular file's
// permissions kept); else the answer is EEXIST. Nothing ever stands half
// written under any name, and a write stopped before the link leaves
// nothing behind. A link at `path` is not followed: the link itself is what
// is replaced. Answers 0 or the system error; none when the file system
// makes no unnamed files (or /proc is not there to link one in), and
// nothing was done.
std::optional<int> writeUnnamed(const QString& path, const QByteArray& data, bool replace)
{
    const QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    const auto closed = [fd](int failure) {
        if (::close(fd) != 0 && failure == 0)
            return errno;
        return failure;
    };
    if (const int failure = writeAllAndSync(fd, data))
        return closed(failure);
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
        // What the file system reports only at the close (a remote one) is
        // a failure of the file just named: the name goes with it.
        const int failure = closed(0);
        if (failure != 0)
            ::unlink(name.constData());
        return failure;
    }
    if (errno != EEXIST) {
        closed(0);
        return std::nullopt;
    }
    if (!replace)
        return closed(EEXIST);
    lastNameTaken = true;
    struct stat old;
    if (::lstat(name.constData(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        return closed(errno);
    const QByteArray temporaryPrefix = temporaryPrefixOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = temporaryPrefix + randomSuffix();
        if (::linkat(AT_FDCWD, self, AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return closed(errno);
        }
        const int failure = closed(::rename(temporary.constData(), name.constData()) == 0 ? 0 : errno);
        if (failure != 0)
            ::unlink(temporary.constData());
        return failure;
    }
    return closed(EEXIST);
}

int writeAtomically(const QString& path, const QByteArray& data, bool replace)
{
    // Where no link at the name is followed, the file is written without a
    // name and linked in: no temporary to create, rename or remove, and no
    // look-up of the name first while it is free (a web export's every
    // file).
    const bool followsNoLink = folderOfFilesWrites > 0 || !replace;
    if (followsNoLink && !(replace && lastNameTaken)) {
        if (const std::optional<int> failure = writeUnnamed(path, data, replace))
            return *failure;
    }
    // Else through a marked temporary renamed into place. A link is
    // followed: the file it names is replaced, the link stays. In a folder
    // of files nothing is followed, and nothing asked of the link.
    QString target = path;
    if (replace && folderOfFilesWrites == 0) {
        const QFileInfo info(path);
        if (info.isSymLink() && info.exists())
            target = info.canonicalFilePath();
    }
    const QByteArray name = QFile::encodeName(target);
    struct stat old;
    const int found = folderOfFilesWrites > 0 ? ::lstat(name.constData(), &old) : ::stat(name.constData(), &old);
    const bool replacing = replace && found == 0 && S_ISREG(old.st_mode);
    if (followsNoLink)
        lastNameTaken = found == 0;
    const QByteArray temporaryPattern = temporaryPrefixOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = temporaryPattern + randomSuffix();
        int createError = 0;
        int failure = writeExclusively(temporary, data, &createError);
        if (createError == EEXIST)
            continue;
        if (createError != 0)
            return createError;
        if (failure == 0 && replacing && ::chmod(temporary.constData(), old.st_mode & 07777) != 0)
            failure = errno;
        if (failure == 0) {
            if (!replace)
                failure = moveInWithoutReplacing(temporary, name);
            else if (::rename(temporary.constData(), name.constData()) != 0)
                failure = errno;
        }
        if (failure != 0)
            ::unlink(temporary.constData());
        return failure;
    }
    return EEXIST;
}

} // namespace

FolderOfFilesWrite::FolderOfFilesWrite()
{
    ++folderOfFilesWrites;
}

FolderOfFilesWrite::~FolderOfFilesWrite()
{
    --folderOfFilesWrites;
}

int FolderOfFilesWrite::finish(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int failure = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return failure;
}

int replaceFileAtomically(const QString& path, const QByteArray& data)
{
    return writeAtomically(path, data, true);
}

int createFileAtomically(const QString& path, const QByteArray& data)
{
    return writeAtomically(path, data, false);
}

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes)
{
    RegularFileRead result;
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [&result](int err) {
        result.errorNumber = err;
        result.status = err == ENOENT || err == ENOTDIR ? RegularFileRead::Status::Missing : RegularFileRead::Status::Failed;
        return result;
    };
    // Looked at before it is opened: opening a device can have effects of
    // its own, and opening a FIFO for reading waits for a writer.
    struct stat st;
    if (path.isEmpty())
        return failed(ENOENT);
    if (::stat(name.constData(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode)) {
        result.status = RegularFileRead::Status::NotRegular;
        return result;
    }
    if (st.st_size > maxBytes) {
        result.status = RegularFileRead::Status::TooLarge;
        return result;
    }
    // Whatever took the name meanwhile is looked at again, and is never
    // waited for.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        const bool regular = S_ISREG(st.st_mode);
        ::close(fd);
        result.status = regular ? RegularFileRead::Status::TooLarge : RegularFileRead::Status::NotRegular;
        return result;
    }
    QByteArray data;
    data.resize(qsizetype(st.st_size));
    qint64 filled = 0;
    int failure = 0;
    for (;;) {
        // One byte of room past the limit shows a file that grew beyond it.
        if (filled == data.size()) {
            if (filled > maxBytes)
                break;
            data.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(filled * 2, filled + 4096))));
        }
        const ssize_t got = ::read(fd, data.data() + filled, std::size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (failure != 0)
        return failed(failure);
    if (filled > maxBytes) {
        result.status = RegularFileRead::Status::TooLarge;
        return result;
    }
    data.resize(qsizetype(filled));
    result.data = std::move(data);
    result.status = RegularFileRead::Status::Read;
    return result;
}

ExchangeResult exchangePaths(const QString& first, const QString& second, int* errorNumber)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD, QFile::encodeName(second).constData(),
            RENAME_EXCHANGE) == 0)
        return ExchangeResult::Exchanged;
    const int failure = errno;
    if (errorNumber)
        *errorNumber = failure;
    // EINVAL: this file system does not swap; ENOSYS: nor does the kernel.
    if (failure == EINVAL || failure == ENOSYS || failure == EOPNOTSUPP)
        return ExchangeResult::Unsupported;
    return ExchangeResult::Failed;
}

std::optional<QString> safeChildPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

std::optional<QByteArray> readOutsideFile(const QString& path, qint64 maxBytes, QString* error)
{
    const RegularFileRead read = readRegularFile(path, maxBytes);
    if (read.ok())
        return read.data;
    if (error) {
        switch (read.status) {
        case RegularFileRead::Status::Missing:
            *error = QStringLiteral("no such file");
            break;
        case RegularFileRead::Status::NotRegular:
            *error = QStringLiteral("not a regular file");
            break;
        case RegularFileRead::Status::TooLarge:
            *error = QStringLiteral("larger than %1 MB").arg(maxBytes / (1024 * 1024));
            break;
        default:
            *error = systemErrorText(read.errorNumber);
            break;
        }
    }
    return std::nullopt;
}

} // namespace moldra
