// The application's services that need no window: directories, units, error
// texts, interfaces built in code and the typed readers of frequent defaults.
#include "framework/app_kestrin.h"

#include "framework/app_roles.h"
#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/library_directory.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtDebug>

#include <cerrno>
#include <climits>
#include <cmath>
#include <mutex>
#include <sys/stat.h>

namespace moldra {

// --- Directories ---------------------------------------------------------------

bool directoryOK(const QString& path)
{
    // Accepts a folder that exists or can be made now; an existing plain file is refused. Only the
    // last path component is created, so with a missing parent mkdir fails and the answer is
    // false.
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    // Private: these folders hold the user's temporary files and library.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

// Answers a folder named after the process inside the user's private base. If that folder cannot
// be used the base itself is returned, so an empty text means that not even the base could be had,
// and callers such as writeMessageFile must give up.
QString AppKestrin::temporaryDirectory()
{
    QString error;
    const QString base = privateTemporaryDirectory(&error);
    if (base.isEmpty()) {
        qCWarning(lcApp).noquote() << error;
        return {};
    }
    const std::optional<QString> path = safeChildPath(base, processName());
    // Inside the private folder nobody else can plant a link or a folder of
    // their own; the check still refuses anything that is not one of ours.
    if (path && directoryOK(*path) && isPrivateDirectory(*path))
        return *path;
    qCWarning(lcApp).noquote() << stringWithFormat(QStringLiteral("Couldn't create %@, using %@"),
                                             path.value_or(base + u'/' + processName()), base);
    return base;
}

QString AppKestrin::defaultLibraryDirectory()
{
    return userLibraryDirectory();
}

// The saved path counts only while it names an existing folder; otherwise the user's library is
// answered and the setting stays as it is.
QString AppKestrin::libraryDirectory(bool consultDefault)
{
    if (consultDefault) {
        const QString saved = KNGetDefaultStringValue(QStringLiteral("DefaultSavePath"));
        if (!saved.isEmpty() && QFileInfo(saved).isDir())
            return saved;
    }
    return defaultLibraryDirectory();
}

// The cast gives null both for no document and for one without the role. An unsaved document has
// an empty directory and falls through: home until haveOpenedDocument_ is set, then the open
// panel's folder, and home again if the panel has none.
QString AppKestrin::currentDirectory() const
{
    if (auto* document = dynamic_cast<DocumentRole*>(currentDocument())) {
        const QString directory = document->directory();
        if (!directory.isEmpty())
            return directory;
    }
    if (!haveOpenedDocument_)
        return QDir::homePath();
    // The folder the user last chose a file in.
    const QString panelDirectory = OpenPanel::shared().directory();
    return panelDirectory.isEmpty() ? QDir::homePath() : panelDirectory;
}

// --- Units ---------------------------------------------------------------------------

int AppKestrin::defaultUnits()
{
    return KNGetDefaultIntValue(QStringLiteral("RulerUnits"));
}

// Points per unit of the current ruler setting, read anew at each call. A number converted under
// one setting therefore comes back as another once the setting changes: 2 inches give 144 points,
// which then read as 12 picas.
float AppKestrin::conversion()
{
    switch (defaultUnits()) {
    case 1:
        return 28.346457f; // centimetres
    case 2:
        return 1.0f; // points
    case 3:
        return 12.0f; // picas
    default:
        return 72.0f; // inches, and any value out of range
    }
}

int convertToPoints(float units)
{
    const double points = std::floor(double(units) * AppKestrin::conversion() + 0.5);
    // A value from a text field can be anything; the integer must not overflow.
    if (std::isnan(points))
        return 0;
    // Infinities end at these two limits as well, so the final cast meets only values an int can
    // hold.
    if (points >= double(INT_MAX))
        return INT_MAX;
    if (points <= double(INT_MIN))
        return INT_MIN;
    return int(points);
}

float convertToUnits(int points)
{
    return float(points) / AppKestrin::conversion();
}

float fconvertToPoints(float units)
{
    return units * AppKestrin::conversion();
}

float fconvertToUnits(float points)
{
    return points / AppKestrin::conversion();
}

// --- Error texts -----------------------------------------------------------------------

QString AppKestrin::unixError(int errorNumber)
{
    // The Windows build switches on 0, which matches no case and so ends in the default text. The
    // English text is what gets looked up in the kestrinLib table, so rewording one here means
    // changing the table too.
    const char* text;
    // The Windows build names no error.
    switch (buildVariant().isWindows() ? 0 : errorNumber) {
    case EPERM: text = "Must be super user to do this."; break;
    case ENOENT: text = "Source file does not exist"; break;
    case EIO: text = "Disk error occurred"; break;
    case EACCES: text = "Write permission denied. Check permissions."; break;
    case EFAULT: text = "Outside of process address space"; break;
    case EEXIST: text = "Destination file exists already, can't clobber."; break;
    case EXDEV: text = "You can't link across file systems. Use Workspace."; break;
    case ENOTDIR: text = "A component of either path prefix is not a directory"; break;
    case EINVAL:
        text = "You must not use alternate [high byte] characters in filename. Stick to the standard ones. Thanks.";
        break;
    case ENOSPC: text = "No space on disk left. Empty trash."; break;
    case EROFS: text = "Read only filesystem"; break;
    case ELOOP: text = "Too many symbolic links"; break;
    case ENAMETOOLONG:
        text = "Name too long: 255 characters maximum for file or 1023 characters maximum for entire pathname";
        break;
    case EDQUOT: text = "File quota is exhausted. Empty trash."; break;
    default: text = "Unknown error"; break;
    }
    return localizedString(QStringLiteral("kestrinLib"), QString::fromLatin1(text));
}

// --- Interfaces --------------------------------------------------------------------------

namespace {

struct Interfaces {
    std::mutex mutex;
    QHash<QString, AppKestrin::InterfaceBuilder> builders;
};

// A function-local static is built at the first call, so registering works even from static
// initialisers of other files.
Interfaces& interfaces()
{
    static Interfaces table;
    return table;
}

} // namespace

// A second registration under the same name replaces the first, and an empty builder withdraws the
// name.
void AppKestrin::registerInterface(const QString& name, InterfaceBuilder builder)
{
    Interfaces& table = interfaces();
    std::lock_guard lock(table.mutex);
    if (builder)
        table.builders.insert(name, std::move(builder));
    else
        table.builders.remove(name);
}

// The answer serves as a yes or no: this on success, null when the name is unknown or the builder
// reports failure. The bool is ignored.
Object* AppKestrin::loadNibSectionOwnerWithNamesFromZone(const QString& name, Object* owner, bool)
{
    // Copied under the lock and called after its release: a builder that registers or loads
    // another interface would otherwise lock the same non-recursive mutex again.
    InterfaceBuilder builder;
    {
        Interfaces& table = interfaces();
        std::lock_guard lock(table.mutex);
        builder = table.builders.value(name);
    }
    return builder && builder(owner) ? this : nullptr;
}

// --- Typed readers of frequent defaults -------------------------------------------------

int AppKestrin::bitDepth() const
{
    return KNGetDefaultIntValue(QStringLiteral("TIFFBitDepth"));
}

bool AppKestrin::wantsAlpha() const
{
    return KNGetDefaultBoolValue(QStringLiteral("TIFFHasAlpha"));
}

bool AppKestrin::lockDrawsMinimum()
{
    return KNGetDefaultBoolValue(QStringLiteral("LockDrawsMinimum"));
}

int AppKestrin::undoLevels()
{
    return KNGetDefaultIntValue(QStringLiteral("UndoLevels"));
}

// The stored default is the negative one, so its value is inverted here; code that writes the
// setting has to invert it too.
bool AppKestrin::drawBorder()
{
    return !KNGetDefaultBoolValue(QStringLiteral("DontDrawPageBorder"));
}

bool AppKestrin::startWithRulers()
{
    return KNGetDefaultBoolValue(QStringLiteral("StartWithRulers"));
}

Color AppKestrin::pageBorderColor()
{
    return KNGetDefaultColorValue(QStringLiteral("PageBorderColor"));
}

bool AppKestrin::printFileName()
{
    return KNGetDefaultBoolValue(QStringLiteral("PrintFileNameAndDate"));
}

} // namespace moldra
