// The pattern table, the library folders, pattern files and the pasteboard
// form of a dragged pattern.

#include "effects/pattern.h"

#include "framework/app_kestrin.h"
#include "framework/shared_library.h"
#include "graphics/screen_prologue.h"

#include "platform/alert.h"
#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/error_out.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace moldra {

const QString Pattern::kDefaultPatternName = QStringLiteral("Default_Pattern");
// Held without the dot: the path builders put '.' before it, and isPatternFile compares it with a
// QFileInfo suffix, which has no dot either.
const QString Pattern::kFileExtension = QStringLiteral("pattern");
const QString Pattern::kPasteboardType = QStringLiteral("Kestrin Pattern Drag and Drop Type");

namespace {

// The vector is both the palette's order and the only index: names are looked up by walking it, so
// a position is good only until an entry is taken out. One pattern a name is kept by the callers'
// checks and by enterIntoTable, not by the container.
struct Table {
    std::vector<std::shared_ptr<Pattern>> order;
    bool loaded = false;
};

Table& table()
{
    static Table* t = new Table; // never destroyed: graphics may ask at exit
    return *t;
}

// Empty until setPaletteProvider runs. Callers test the function before calling it, since calling
// an empty std::function throws, and then test the answer, since a provider may have no palette to
// give.
std::function<PatternLibraryPaletteRole*()>& paletteProvider()
{
    static std::function<PatternLibraryPaletteRole*()> provider;
    return provider;
}

std::function<bool(const QString&)>& deletionHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

// Empty means no override, so getOwnPatterns falls back to the folder beside the program's.
QString& ownFolderOverride()
{
    static QString folder;
    return folder;
}

// A folder answered only when it exists.
QString existingFolder(const QString& path)
{
    // The empty answer stands for "no folder": loadDirEntriesFromDirectory skips it and
    // pathForPattern gives no path.
    return QFileInfo(path).isDir() ? path : QString();
}

} // namespace

// ----- The table ------------------------------------------------------------------------------

void Pattern::initialize()
{
    Table& t = table();
    if (t.loaded)
        return;
    // Set before the loading, so that an initialize reached while the files are being read returns
    // at once instead of loading a second time.
    t.loaded = true;
    initializeHash();
}

const std::vector<std::shared_ptr<Pattern>>& Pattern::patterns()
{
    return table().order;
}

int Pattern::patternCount()
{
    return int(table().order.size());
}

// Compares names exactly, case included, and gives the first match.
int Pattern::indexOfPatternNamed(const QString& name)
{
    const auto& order = table().order;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->patternName() == name)
            return int(i);
    return -1;
}

std::shared_ptr<Pattern> Pattern::patternForName(const QString& name)
{
    // A pattern without a name cannot be found by name, even if enterIntoTable was handed one.
    if (name.isEmpty())
        return nullptr;
    const int index = indexOfPatternNamed(name);
    return index < 0 ? nullptr : table().order[std::size_t(index)];
}

bool Pattern::patternExists(const QString& name)
{
    return !name.isEmpty() && indexOfPatternNamed(name) >= 0;
}

// Replaces in place so that the palette's order holds: with A, B, C in the table, entering another
// B leaves it at index 1. Checks neither the name's fitness nor whether it is taken; addPattern
// and enterFromDocument do that through mayEnter first.
void Pattern::enterIntoTable(const std::shared_ptr<Pattern>& pattern)
{
    if (!pattern)
        return;
    auto& order = table().order;
    const int index = indexOfPatternNamed(pattern->patternName());
    if (index >= 0)
        order[std::size_t(index)] = pattern;
    else
        order.push_back(pattern);
    // The servers must not keep a definition of another pattern of the name.
    screen_prologue::forget("pattern:" + pattern->patternName().toUtf8());
}

// The servers' definition is forgotten even when the table had no such pattern. The key must be
// spelled as in enterIntoTable and resetTable.
void Pattern::removeFromTable(const QString& name)
{
    auto& order = table().order;
    const int index = indexOfPatternNamed(name);
    if (index >= 0)
        order.erase(order.begin() + index);
    screen_prologue::forget("pattern:" + name.toUtf8());
}

void Pattern::resetTable()
{
    Table& t = table();
    // Must come before the clear, which drops the names the keys are made from.
    for (const auto& pattern : t.order)
        screen_prologue::forget("pattern:" + pattern->patternName().toUtf8());
    t.order.clear();
    // True, so a later initialize returns at once: the table then holds what is entered one by one
    // or loaded by a direct call of initializeHash or loadDirEntriesFromDirectory.
    t.loaded = true;
}

void Pattern::setPaletteProvider(std::function<PatternLibraryPaletteRole*()> provider)
{
    paletteProvider() = std::move(provider);
}

void Pattern::setDeletionHook(std::function<bool(const QString& name)> hook)
{
    deletionHook() = std::move(hook);
}

namespace {

// Whether the pattern may enter the table: it has a name that can name a
// file (else the reason goes to `error`) and no pattern has it yet.
bool mayEnter(const std::shared_ptr<Pattern>& pattern, QString* error)
{
    if (!pattern)
        return false;
    const QString problem = Pattern::patternNameProblem(pattern->patternName());
    if (!problem.isEmpty()) {
        setError(error, problem);
        qCWarning(lcGraphicFiles, "A pattern was refused: %s", qUtf8Printable(problem));
        return false;
    }
    // A taken name is refused without touching `error`, whereas an unfit name leaves its reason
    // there.
    return !Pattern::patternExists(pattern->patternName());
}

} // namespace

bool Pattern::addPattern(const std::shared_ptr<Pattern>& pattern, QString* error)
{
    if (!mayEnter(pattern, error))
        return false;
    pattern->setInitialized(false);
    PatternLibraryPaletteRole* palette = paletteProvider() ? paletteProvider()() : nullptr;
    // With a palette, entering the pattern, asking about a taken name and writing the file are all
    // left to it; the lines below are the way without one.
    if (palette)
        return palette->addPatternToMatrix(pattern);
    enterIntoTable(pattern);
    QString reason;
    // A failed write does not undo the entry: the pattern stays usable in the table and the answer
    // is still true, with the reason in `error`.
    if (!writePatternToOwnFile(*pattern, &reason) && !reason.isEmpty())
        setError(error, reason);
    return true;
}

bool Pattern::enterFromDocument(const std::shared_ptr<Pattern>& pattern, QString* error)
{
    if (!mayEnter(pattern, error))
        return false;
    pattern->setInitialized(false);
    // checkPattern skips its lookup by name for an XUID of 1; with 0 it finds the table's pattern
    // of this name.
    pattern->setXUID(0);
    // Makes pathForPattern answer no path and mayBeDeleted refuse, since no folder holds the
    // pattern.
    pattern->setWhereStored(FromDocument);
    enterIntoTable(pattern);
    if (PatternLibraryPaletteRole* palette = paletteProvider() ? paletteProvider()() : nullptr)
        palette->showEnteredPattern(pattern);
    return true;
}

bool Pattern::mayBeDeleted(const QString& name)
{
    const std::shared_ptr<Pattern> known = patternForName(name);
    // An unknown name is refused silently; the alerts are for patterns that exist but must stay.
    if (!known)
        return false;
    // Tested before the storage, so a default pattern saved in the user's own folder is refused
    // too.
    if (name == kDefaultPatternName) {
        runAlert(kestrinLibText("Default Pattern"), kestrinLibText("The Default Pattern cannot be removed. Try editing it."), kestrinLibText("OK"));
        return false;
    }
    // Only the user's own files are deleted: a shared folder's pattern would
    // be back at the next start, and a document's has no file at all.
    if (known->whereStored() != UserFolder) {
        runAlert(kestrinLibText("Delete Pattern"),
            stringWithFormat(kestrinLibText("The pattern '%@' is not in your pattern folder: it comes from a shared library or "
                                  "a document and cannot be deleted here."),
                name),
            kestrinLibText("OK"));
        return false;
    }
    return true;
}

// The order matters: permission, path, the documents letting go, the file, and the table last. A
// refusal or a failed deletion on the way leaves the table entry in place, so the table does not
// lose a pattern whose file is still there.
bool Pattern::removePattern(const std::shared_ptr<Pattern>& pattern)
{
    if (!pattern || !mayBeDeleted(pattern->patternName()))
        return false;
    const QString name = pattern->patternName();
    // The library's pattern of the name says where its file is (the one
    // given may be a working copy that was never stored).
    const QString path = pathForPattern(*patternForName(name));
    // The storage is known to be the user's folder here, so an empty path means that the folder is
    // unavailable or the name cannot form a path in it.
    if (path.isEmpty())
        return false;
    // The hook takes precedence over the application object. With neither, nobody is asked and the
    // deletion goes ahead.
    bool ok = true;
    if (deletionHook())
        ok = deletionHook()(name);
    else if (AppKestrin* app = AppKestrin::shared())
        ok = app->okToDeletePatternNamed(name);
    if (!ok)
        return false;
    QFile file(path);
    // A file that is already gone counts as deleted, so a pattern whose file was removed by other
    // means can still leave the table.
    if (!file.remove() && QFileInfo::exists(path)) {
        runAlert(kestrinLibText("Delete Pattern"),
            stringWithFormat(kestrinLibText("%s could not be deleted. %s."), path, file.errorString()), kestrinLibText("OK"));
        return false;
    }
    removeFromTable(name);
    // After the table entry is out, because the palette lays its swatches out from the table.
    if (PatternLibraryPaletteRole* palette = paletteProvider() ? paletteProvider()() : nullptr)
        palette->resizeMatrix();
    return true;
}

std::shared_ptr<Pattern> Pattern::checkPattern(const std::shared_ptr<Pattern>& pattern)
{
    if (!pattern)
        return nullptr;
    // A pattern from elsewhere that the table knows under its name is the
    // table's; one it does not know enters the library first, so no graphic
    // names a pattern nobody has.
    if (pattern->XUID() != 1) {
        if (std::shared_ptr<Pattern> known = patternForName(pattern->patternName()))
            return known;
    }
    pattern->setXUID(0);
    PatternLibraryPaletteRole* palette = paletteProvider() ? paletteProvider()() : nullptr;
    if (palette) {
        if (!palette->addPatternToMatrix(pattern))
            return nullptr;
    } else if (!addPattern(pattern) && !patternExists(pattern->patternName())) {
        return nullptr;
    }
    // Looked up again because the table's pattern of the name may be another object than the one
    // passed in.
    return patternForName(pattern->patternName());
}

// ----- Names, folders and files ----------------------------------------------------------------

QString Pattern::patternNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("a pattern needs a name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot name a pattern").arg(name);
    for (QChar c : name) {
        if (c == QLatin1Char('/'))
            return QStringLiteral("a pattern's name cannot hold \"/\"");
        // The category adds U+0080 to U+009F, which the two numeric tests let through.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return QStringLiteral("a pattern's name cannot hold a control character");
    }
    // Room for ".pattern" in a file name of 255 bytes.
    if (QFile::encodeName(name).size() + 1 + kFileExtension.size() > 255)
        return QStringLiteral("a pattern's name is too long");
    // The longest name to get here has 247 encoded bytes: 247 + 1 for the dot + 7 for the
    // extension = 255. Bytes are counted, not characters, so accented letters can use up more than
    // one each.
    return {};
}

bool Pattern::isPatternFile(const QString& extension)
{
    return extension == kFileExtension;
}

// Creates the folder when it is missing, even if the caller only wants to read or build a path.
// Empty when there is no library directory or the folder cannot be made.
QString Pattern::getPatternDir()
{
    const QString library = AppKestrin::libraryDirectory();
    if (library.isEmpty())
        return library;
    const QString path = QDir(library).filePath(QStringLiteral("patterns"));
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return QString();
    return path;
}

// With no application name set, false gives Moldra/patterns under the shared folder and true gives
// Kestrin/Moldra/patterns. Neither is created; a missing one is answered as empty.
QString Pattern::getLocalLibDirAlternate(bool alternate)
{
    QString path = sharedLibraryFolder();
    if (alternate)
        path = QDir(path).filePath(QStringLiteral("Kestrin"));
    const QString process = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Moldra")
                                                                         : QCoreApplication::applicationName();
    path = QDir(QDir(path).filePath(process)).filePath(QStringLiteral("patterns"));
    return existingFolder(path);
}

QString Pattern::getOwnPatterns()
{
    if (!ownFolderOverride().isEmpty())
        return ownFolderOverride();
    // Beside the program's folder, as its Tools are: <build>/patterns.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../patterns")).absolutePath();
}

// Affects loading only if set before the library is loaded. An empty string brings the default
// folder back.
void Pattern::setOwnPatternsFolder(const QString& folder)
{
    ownFolderOverride() = folder;
}

QString Pattern::pathForPattern(const Pattern& pattern)
{
    QString folder;
    switch (pattern.whereStored()) {
    case UserFolder: folder = getPatternDir(); break;
    case LocalLibrary: folder = getLocalLibDirAlternate(false); break;
    case MakerLocalLibrary: folder = getLocalLibDirAlternate(true); break;
    case OwnFolder: folder = getOwnPatterns(); break;
    case FromDocument: return QString();
    default:
        // setWhereStored keeps three bits, so 5 to 7 can be stored although Storage ends at 4;
        // they end here without a path.
        qCWarning(lcGraphicFiles, "Unknown path: %d for pattern %s", pattern.whereStored(),
            qUtf8Printable(pattern.patternName()));
        return QString();
    }
    // The name may have come out of an archive, so it is checked again before it becomes part of a
    // path.
    if (folder.isEmpty() || !patternNameProblem(pattern.patternName()).isEmpty())
        return QString();
    return safeChildPath(folder, pattern.patternName() + QLatin1Char('.') + kFileExtension).value_or(QString());
}

void Pattern::loadDirEntriesFromDirectory(const QString& folder, int storage)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QDir dir(folder);
    // Hidden files are included because a pattern's name may begin with a dot. Unsorted leaves the
    // order within a folder, and so in the palette, to the file system.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted)) {
        if (!isPatternFile(entry.suffix()))
            continue;
        QString reason;
        // Not asking keeps the start free of alerts and leaves the files as they are; the stored
        // name counts even where the file is called something else.
        std::shared_ptr<Pattern> pattern = readPatternFromFile(entry.filePath(), &reason, false);
        if (!pattern) {
            qCWarning(lcGraphicFiles, "The pattern file %s is skipped: %s", qUtf8Printable(entry.filePath()),
                qUtf8Printable(reason));
            continue;
        }
        if (!patternNameProblem(pattern->patternName()).isEmpty()) {
            qCWarning(lcGraphicFiles, "The pattern file %s is skipped: its name cannot name a pattern",
                qUtf8Printable(entry.filePath()));
            continue;
        }
        // The first pattern of a name wins, both between folders and between two files of one
        // folder that store the same name.
        if (patternExists(pattern->patternName()))
            continue;
        // The folder it was found in decides, whatever storage the archive may have carried.
        pattern->setWhereStored(storage);
        table().order.push_back(pattern);
    }
}

// The order of the folders is both precedence and palette order. If the user's folder and the
// application's both hold "Dots", the user's is entered and the other is skipped by patternExists.
void Pattern::initializeHash()
{
    loadDirEntriesFromDirectory(getPatternDir(), UserFolder);
    loadDirEntriesFromDirectory(getLocalLibDirAlternate(true), MakerLocalLibrary);
    loadDirEntriesFromDirectory(getLocalLibDirAlternate(false), LocalLibrary);
    loadDirEntriesFromDirectory(getOwnPatterns(), OwnFolder);
}

QByteArray Pattern::dataForPattern(const Pattern& pattern)
{
    // The pattern must already be owned by a shared_ptr, because the archiver takes its root as
    // one. The const is cast away since procedureText may build and store the text.
    auto self = std::const_pointer_cast<Pattern>(std::static_pointer_cast<const Pattern>(pattern.shared_from_this()));
    self->procedureText(); // written, never read back
    return Archiver::archivedDataWithRootObject(self);
}

bool Pattern::writePatternToFile(const Pattern& pattern, const QString& path, QString* error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no file name"));
        return false;
    }
    QByteArray data;
    // The whole archive is made in memory first, so an exception while archiving leaves an
    // existing file untouched.
    try {
        data = dataForPattern(pattern);
    } catch (const std::exception& e) {
        setError(error, QString::fromUtf8(e.what()));
        return false;
    }
    return writeFileAtomically(path, data, error);
}

// Writes to the user's folder whatever whereStored says, and does not change that value.
bool Pattern::writePatternToOwnFile(const Pattern& pattern, QString* error)
{
    const QString problem = patternNameProblem(pattern.patternName());
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    const QString folder = getPatternDir();
    if (folder.isEmpty()) {
        setError(error, QStringLiteral("there is no pattern folder"));
        return false;
    }
    const std::optional<QString> path = safeChildPath(folder, pattern.patternName() + QLatin1Char('.') + kFileExtension);
    if (!path) {
        setError(error, QStringLiteral("the pattern's name cannot name a file"));
        return false;
    }
    // Collected separately so that the log has the reason even when the caller passed no `error`.
    QString reason;
    if (!writePatternToFile(pattern, *path, &reason)) {
        qCWarning(lcGraphicFiles, "The pattern %s could not be written: %s", qUtf8Printable(pattern.patternName()),
            qUtf8Printable(reason));
        setError(error, reason);
        return false;
    }
    return true;
}

std::shared_ptr<Pattern> Pattern::readPatternFromData(const QByteArray& data, QString* error)
{
    try {
        ObjectPtr root = Unarchiver::unarchiveObjectWithData(data);
        // The cast gives null both for an empty root and for an archive of some other object, and
        // both are reported alike.
        auto pattern = std::dynamic_pointer_cast<Pattern>(root);
        if (!pattern) {
            setError(error, QStringLiteral("the archive holds no pattern"));
            return nullptr;
        }
        return pattern;
    } catch (const std::exception& e) {
        setError(error, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

std::shared_ptr<Pattern> Pattern::readPatternFromFile(const QString& path, QString* error, bool ask)
{
    QString reason;
    // The size limit applies before anything is unarchived.
    const std::optional<QByteArray> data = readOutsideFile(path, kLargestPatternFile, &reason);
    if (!data) {
        setError(error, QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason));
        return nullptr;
    }
    std::shared_ptr<Pattern> pattern = readPatternFromData(*data, &reason);
    if (!pattern) {
        setError(error, QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason));
        return nullptr;
    }
    // completeBaseName drops only the last suffix: "Dots.v2.pattern" gives "Dots.v2", where
    // baseName would give "Dots" and report a change of name that never happened.
    const QString fileName = QFileInfo(path).completeBaseName();
    if (ask && pattern->patternName() != fileName && patternNameProblem(fileName).isEmpty()) {
        const int answer = runAlert(kestrinLibText("Load Pattern"),
            stringWithFormat(kestrinLibText("Pattern %@'s name was changed externally to %@. Update this change? This will be "
                                  "more consistent, but some documents might have trouble finding the original "
                                  "named pattern."),
                pattern->patternName(), fileName),
            kestrinLibText("OK"), kestrinLibText("Cancel"));
        if (answer == AlertDefaultReturn) {
            // The new name stays on the returned pattern even if the rewriting fails, which is
            // only logged. On Cancel the stored name is kept, and the pattern is returned all the
            // same.
            pattern->setPatternName(fileName);
            QString writeError;
            if (!writePatternToFile(*pattern, path, &writeError))
                qCWarning(lcGraphicFiles, "The pattern file %s could not be rewritten: %s", qUtf8Printable(path),
                    qUtf8Printable(writeError));
        }
    }
    return pattern;
}

bool Pattern::writePatternToPasteboard(const Pattern& pattern, Pasteboard& pasteboard)
{
    // The type is declared before its data is set, as a pasteboard expects.
    pasteboard.declareTypesOwner({ kPasteboardType });
    return pasteboard.setDataForType(dataForPattern(pattern), kPasteboardType);
}

std::shared_ptr<Pattern> Pattern::readPatternFromPasteboard(const Pasteboard& pasteboard)
{
    if (!pasteboard.includesType(kPasteboardType))
        return nullptr;
    const QByteArray data = pasteboard.dataForType(kPasteboardType);
    // The same limit as for a file, checked before unarchiving. A missing type, oversized data and
    // an unreadable archive all give null without a reason.
    if (data.size() > kLargestPatternFile)
        return nullptr;
    return readPatternFromData(data);
}

} // namespace moldra
