// Files written safely: a private temporary folder, exclusive creation of
// temporary files, whole-file atomic writes, and names from outside kept
// inside their folder.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace moldra {

// The user's private folder for temporary files, mode 0700, made on first
// use and checked again on every call (so one removed meanwhile is made
// again). Under $XDG_RUNTIME_DIR when that is set and is a private folder of
// the user's; else a per-user folder "moldra-<uid>" in the system's temporary
// folder. An existing folder is used only when it is a real folder (not a
// symlink), owned by the user, with no permissions for group or others;
// otherwise a fresh private one is made beside it with mkdtemp. Never the
// shared temporary folder itself: answers an empty text (and the reason in
// `error`) when no private folder can be had.
QString privateTemporaryDirectory(QString* error = nullptr);

// The same rules with the two roots given: `runtimeDir` may be empty. For
// tests, and the building block of privateTemporaryDirectory().
QString privateTemporaryDirectoryIn(const QString& runtimeDir, const QString& systemTempDir, QString* error = nullptr);

// True when `path` is a folder (not a symlink) owned by the user with no
// group or other permissions.
bool isPrivateDirectory(const QString& path);

struct CreatedFile {
    QString path;
    std::unique_ptr<QFile> file; // open for writing
};

// Creates the file at `path` exclusively (O_CREAT|O_EXCL, mode 0600, which
// never follows a symlink): fails when anything, a symlink included, already
// has that name.
std::optional<CreatedFile> createExclusiveFile(const QString& path, QString* error = nullptr);

// Creates a new file in `folder` named after `pattern`, exclusively as above.
// The first "%d" in the pattern takes a number: *counter when given (it is
// incremented on every attempt, so a process-wide counter keeps counting),
// else 1, 2, ... A pattern without "%d" is tried once as it stands. Fails
// after 10000 taken names, or when the name would leave the folder.
std::optional<CreatedFile> createTemporaryFile(const QString& folder, const QString& pattern, int* counter = nullptr,
                                               QString* error = nullptr);

// What this program writes before it moves it into place has a name of its
// own beside its final name: hidden, with a marker nobody types and six
// random letters or digits, ".<name>.~moldra-<purpose>-XXXXXX" (purpose "tmp"
// for the temporary file of an atomic write, others for folders a save
// makes). Only names of this form are taken for what a killed write left:
// never a user's own "Plan.moldra.backup".
QString markedTemporaryTemplate(const QString& path, const QString& purpose);
// True when `name` (a file name, no folder) is markedTemporaryTemplate's
// form for `finalName` and `purpose`, with any six letters or digits.
bool isMarkedTemporaryName(const QString& name, const QString& finalName, const QString& purpose);

// Replaces the whole file at `path` through a temporary file in the same
// folder (markedTemporaryTemplate(path, "tmp")), flushed to the disk and
// renamed into place: on
// any failure the old file stays as it was, the temporary is removed, and
// `error` tells why, with the system's own reason. Where no link at the
// name is followed (createFileAtomically, a FolderOfFilesWrite), the file
// is first written without a name (O_TMPFILE) and linked in, so a free name
// costs no temporary, and a write stopped midway leaves nothing behind; the
// temporary and rename remain for a name that is taken, or a file system
// that makes no unnamed files.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same, answering 0 or the number of the system error that stopped it.
// A file that exists keeps its permissions; a new one gets 0666 less the
// umask.
int replaceFileAtomically(const QString& path, const QByteArray& data);
// The same for a new file: nothing that has the name meanwhile is replaced
// (EEXIST), and a link there is not followed.
int createFileAtomically(const QString& path, const QByteArray& data);
// Many files written into a folder of their own (a web export): while one
// lives on this thread, writeFileAtomically (bytes) and replaceFileAtomically
// replace a link at the path by the file instead of following it (nothing
// outside the folder is written through a link found in it), and leave the
// flush to the disk to `finish`, once for all the files.
class FolderOfFilesWrite {
public:
    FolderOfFilesWrite();
    ~FolderOfFilesWrite();
    FolderOfFilesWrite(const FolderOfFilesWrite&) = delete;
    FolderOfFilesWrite& operator=(const FolderOfFilesWrite&) = delete;
    // Flushes the file system that holds `folder`: 0 or the system error.
    static int finish(const QString& folder);
};

// The same for a writer that streams into the device (QSaveFile); it answers
// false (and may set the error text) to abandon the write.
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&, QString* error)>& writer,
                         QString* error = nullptr);

// The system's own text for an error number ("No space left on device").
QString systemErrorText(int errorNumber);

// Reading a whole file that comes from outside: only a regular file (a link
// is followed to one), opened without blocking (a FIFO never hangs), and
// refused before anything is read when it is larger than `maxBytes`; a file
// that grows past the limit while it is read is refused too.
struct RegularFileRead {
    enum class Status { Read, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    QByteArray data;     // the contents, when Read
    int errorNumber = 0; // the system error, when Missing or Failed
    bool ok() const { return status == Status::Read; }
};
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes);
// readRegularFile for a reader that only needs the bytes or the reason
// ("no such file", "not a regular file", "larger than 16 MB", the system's
// text).
std::optional<QByteArray> readOutsideFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Swaps two existing paths (files or folders) in one step, so that at every
// instant each name holds one of the two. Unsupported when the file system
// cannot swap (the caller then falls back to renames); Failed with the
// system error's number otherwise.
enum class ExchangeResult { Exchanged, Unsupported, Failed };
ExchangeResult exchangePaths(const QString& first, const QString& second, int* errorNumber = nullptr);

// `folder`/`name` when `name` is a plain name of a file in that folder;
// nullopt for an empty name, ".", "..", or a name holding '/' or NUL. Use it
// for every name that comes from a document or from outside (a pattern name,
// a page title, a file name in an export).
std::optional<QString> safeChildPath(const QString& folder, const QString& name);

} // namespace moldra
