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

// Replaces the whole file at `path` through a temporary file in the same
// folder renamed into place (QSaveFile): on any failure the old file stays as
// it was, the temporary is removed, and `error` tells why.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same for a writer that streams into the device; it answers false (and
// may set the error text) to abandon the write.
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&, QString* error)>& writer,
                         QString* error = nullptr);

// `folder`/`name` when `name` is a plain name of a file in that folder;
// nullopt for an empty name, ".", "..", or a name holding '/' or NUL. Use it
// for every name that comes from a document or from outside (a pattern name,
// a page title, a file name in an export).
std::optional<QString> safeChildPath(const QString& folder, const QString& name);

} // namespace moldra
