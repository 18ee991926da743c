// Loading: reading a document folder or file, decoding the base archive,
// building the window around the decoded view, and the failure alert.
#include "framework/document_kestrin.h"

#include "framework/app_kestrin.h"
#include "framework/document_folders.h"
#include "graphics/graphic.h"
#include "platform/alert.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/print_info.h"
#include "platform/read_repairs.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"
#include "platform/window.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cmath>
#include <set>
#include <utility>

namespace moldra {

namespace {

// A window rectangle read from a file is used only when it is a sane one;
// anything else places the window as a new one.
bool isUsableWindowRect(const Rect& r)
{
    // The limit is 1048576 either way, so an origin of -1048576 still passes while infinity,
    // not-a-number and anything further out are refused.
    constexpr float largest = 1 << 20;
    const float values[] = { r.origin.x, r.origin.y, r.size.width, r.size.height };
    // The isfinite test has to be there: a comparison with not-a-number is false, so the size test
    // alone would let one through.
    for (float v : values)
        if (!std::isfinite(v) || std::fabs(v) > largest)
            return false;
    // Only the size has a lower bound. A negative origin is allowed, but a width of 0.5 is not.
    return r.size.width >= 1 && r.size.height >= 1;
}

// initFromStreamReplaceTitle raises the mark, and each of its returns lowers it again, either
// through failLoading or just before success. A new early return there must do the same.
void setLoading(bool loading)
{
    if (AppKestrin* app = AppKestrin::shared())
        app->setIsLoadingDocument(loading);
}

} // namespace

// Fills data only when the whole file was read; on failure the caller's buffer is left as it was.
// The quietly flag holds back the alert but not the log line.
bool DocumentKestrin::readWholeFile(const QString& path, QByteArray* data, bool quietly)
{
    // An empty path or a folder is turned down here with neither log nor alert, so the caller has
    // to act on the false itself.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    RegularFileRead read = readRegularFile(path, largestDocumentFile);
    switch (read.status) {
    case RegularFileRead::Status::Read:
        *data = std::move(read.data);
        return true;
    // A missing file is no news at this level: it returns before the alert, whatever quietly says.
    case RegularFileRead::Status::Missing:
        return false;
    case RegularFileRead::Status::NotRegular:
        qCWarning(lcDocuments, "Cannot open %s: not a regular file", qPrintable(path));
        break;
    case RegularFileRead::Status::TooLarge:
        qCWarning(lcDocuments, "Cannot open %s: larger than %lld bytes", qPrintable(path), static_cast<long long>(largestDocumentFile));
        break;
    case RegularFileRead::Status::Failed:
        qCWarning(lcDocuments, "Cannot open %s: %s", qPrintable(path), qPrintable(systemErrorText(read.errorNumber)));
        break;
    }
    if (!quietly)
        runAlert(kestrinLibText("Open"), kestrinLibText("Can't open file."), kestrinLibText("OK"));
    return false;
}

// documentPath stays null for a loose file that belongs to no document folder. recoveredFrom is
// written only when an interrupted save is read, so the caller must pass it in empty to tell the
// two cases apart.
bool DocumentKestrin::readDocumentFile(const QString& path, QString* documentPath, QString* fileToRead, QByteArray* data,
                                       QString* recoveredFrom)
{
    *documentPath = QString();
    *fileToRead = path;
    const QFileInfo info(path);
    if (info.exists()) {
        if (info.isDir()) {
            *documentPath = path;
            *fileToRead = QDir(path).filePath(QString::fromLatin1(documentFileName));
        } else if (info.fileName() == QLatin1String(documentFileName)) {
            // The archive inside a document was named directly. The folder around it becomes the
            // document if it has the right extension; otherwise the archive is read as a loose
            // file.
            const QFileInfo folder(info.path());
            if (folder.suffix() == QLatin1String(documentExtension))
                *documentPath = info.path();
        }
    } else if (!info.isSymLink() && info.suffix() == QLatin1String(documentExtension)) {
        // A save killed between its two renames leaves no folder under the
        // name: the new folder it wrote, or the backup, is read instead.
        const QString left = documentFolders::interruptedSaveOf(path);
        // exists() follows links, so a link whose target is gone also looks missing; the isSymLink
        // test above keeps it out of here. If no leftover is found, fileToRead is still the
        // missing path and the read below answers false.
        if (!left.isEmpty()) {
            // From here the two paths part: documentPath keeps the name that was asked for, while
            // fileToRead points into the leftover folder.
            qCWarning(lcDocuments, "%s is missing; reading %s, which a save of it left", qPrintable(path), qPrintable(left));
            *documentPath = path;
            *fileToRead = QDir(left).filePath(QString::fromLatin1(documentFileName));
            *recoveredFrom = left;
        }
    }
    return readWholeFile(*fileToRead, data);
}

// The dirty mark makes the Save item available and makes closing ask first. The document needs its
// name before this is called, because the alert shows filename().
void DocumentKestrin::noteRecoveredFrom(const QString& folder)
{
    dirty(this);
    runAlert(kestrinLibText("Open"),
        stringWithFormat(kestrinLibText("%@ was not found, as a save of it did not finish. It was opened from %@: save it to "
                                    "put it back in place."),
            filename(), folder),
        kestrinLibText("OK"));
}

void DocumentKestrin::orderFrontAfterLoading()
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

// Decodes first and builds the window only around a view that passed the checks. On false,
// failLoading has already shown the alert and called release(), so the caller has neither left to
// do.
bool DocumentKestrin::initFromStreamReplaceTitle(const QByteArray& data, bool replace, const QString& title)
{
    setLoading(true);
    if (data.isEmpty()) {
        failLoading();
        return false;
    }

    Rect frame;
    bool decoded = false;
    // What the readers repair instead of refusing, told once when the
    // document has opened.
    const ReadRepairs repairs;
    // The older reader is tried only when the first one throws. A plain false goes straight to the
    // failure below.
    try {
        decoded = loadDocumentFrameSize(data, &frame);
    } catch (const std::exception&) {
        try {
            decoded = loadOldDocumentFrameSizeIsEvenOlder(title, &frame, replace);
        } catch (const std::exception& error) {
            // Caught here so that a second failure also ends in failLoading; passing it on would
            // leave the loading mark set.
            qCWarning(lcDocuments, "Loading %s: %s", qPrintable(title), error.what());
            decoded = false;
        }
    }
    // A decoder that answers yes without a view it can show has read nothing
    // usable either.
    if (!decoded || !viewWidget() || !printInfo_) {
        failLoading();
        return false;
    }

    createWindowForViewRect(viewWidget(), isUsableWindowRect(frame) ? &frame : nullptr);
    // The same action serves Show Ruler and Hide Ruler in the menu, so on a window without rulers
    // it brings them up.
    if (AppKestrin::startWithRulers())
        hideRuler(this);
    else
        resetScrollers();
    scrollToTop();

    DocumentViewRole* page = canvas();
    if (replace && page) {
        // Documents of the earlier product sit 15 points lower and further
        // left than ours.
        page->tellAllGraphicsToRedisplay();
        page->selectAll(this);
        // A graphic at (40, 60) ends up at (55, 75).
        moveAllGraphicsBy(15.0f, 15.0f);
        page->deselectAll(this);
    }
    setWindowTitleFromPath(*window_, title);
    initThingForLoadingWithTitle(title);
    if (page) {
        // Comes after the shift above, which is part of opening the document and not an edit by
        // the user.
        page->cleanUpDirt(this);
        page->getSelection();
        page->recacheSelection();
    }

    // From here save() writes without asking for a name, and reverting is possible.
    haveSavedDocument_ = true;
    setLoading(false);
    // Kept until last: noteRepairs marks the document dirty, which must not be wiped by
    // cleanUpDirt, and its alert should run once loading is over.
    if (!repairs.empty())
        noteRepairs(title, repairs);
    return true;
}

namespace {

// The document's name: its folder's for the archive inside it.
QString displayName(const QString& path)
{
    const QFileInfo info(path);
    if (info.fileName() == QLatin1String(DocumentKestrin::documentFileName))
        return QFileInfo(info.path()).fileName();
    return info.fileName();
}

// "1 graphic", "3 graphics", and the parts that are no graphic (a page).
QString countOf(const std::set<const Object*>& subjects)
{
    // A set holds a subject once, so several repairs of one kind to the same graphic count as one.
    // Two graphics and a page give "2 graphics and 1 other part"; an empty set gives an empty
    // text.
    int graphics = 0;
    for (const Object* subject : subjects)
        if (dynamic_cast<const Graphic*>(subject))
            ++graphics;
    const int others = int(subjects.size()) - graphics;
    QString text;
    if (graphics > 0)
        text = stringWithFormat(kestrinLibText(graphics == 1 ? "%d graphic" : "%d graphics"), graphics);
    if (others > 0) {
        const QString more = stringWithFormat(kestrinLibText(others == 1 ? "%d other part" : "%d other parts"), others);
        text = text.isEmpty() ? more : stringWithFormat(kestrinLibText("%@ and %@"), text, more);
    }
    return text;
}

} // namespace

// The table fixes the order of the parts, which are joined as in "3 graphics left out; 1 graphic
// without the picture file it named, ...". A subject repaired in two ways is counted under both
// kinds. A new RepairKind needs a row here, or its repairs go unnamed in the alert.
QString DocumentKestrin::repairsText(const ReadRepairs& repairs)
{
    static constexpr std::pair<RepairKind, const char*> kinds[] = {
        { RepairKind::Geometry, "%@ with numbers too large to draw, or no numbers, replaced" },
        { RepairKind::Colour, "%@ with colour components that were no numbers, set to 0" },
        { RepairKind::Layout, "%@ with a layout out of range, given the plain layout" },
        { RepairKind::Identifier, "%@ with an identifier out of range, given a new one" },
        { RepairKind::LeftOut, "%@ left out" },
        { RepairKind::MissingFile, "%@ without the picture file it named, which could not be read" },
    };
    QStringList lines;
    for (const auto& [kind, text] : kinds)
        if (!repairs.subjects(kind).empty())
            lines << stringWithFormat(kestrinLibText(text), countOf(repairs.subjects(kind)));
    return lines.join(QStringLiteral("; "));
}

void DocumentKestrin::noteRepairs(const QString& title, const ReadRepairs& repairs)
{
    // The document differs from its file now: saving it keeps the repairs.
    dirty(this);
    runAlert(kestrinLibText("Open"),
        stringWithFormat(kestrinLibText("%@ was damaged and has been repaired: %@. Save it to keep the repairs."),
            displayName(title), repairsText(repairs)),
        kestrinLibText("OK"));
}

// setLoading comes after release() and may do so because it is a free function that touches no
// member. Nothing that uses the document may be added after release().
void DocumentKestrin::failLoading()
{
    runAlert(kestrinLibText("Open"), kestrinLibText("Can't open file."), kestrinLibText("OK"));
    release();
    setLoading(false);
}

// The values must be decoded in the order they lie in the archive: version, print settings, window
// rectangle, view. They stay in locals until all checks have passed, so a false leaves printInfo_
// and view_ untouched. The frame may be null when the caller has no use for it.
bool DocumentKestrin::loadDocumentFrameSize(const QByteArray& data, Rect* frame)
{
    try {
        Unarchiver coder(data);
        // Read to step past it; its value decides nothing here.
        int version = 0;
        coder.decodeValuesOfObjCTypes("i", version);
        std::shared_ptr<PrintInfo> printInfo = coder.decodeObject<PrintInfo>();
        const Rect windowRect = coder.decodeRect();
        ObjectPtr view = coder.decodeObject();
        if (!printInfo || !view)
            return false;
        // Only a canvas becomes the view: an archive may hold any class.
        const ClassInfo* cls = viewClass();
        // Without a view class the last test is skipped, but the object must still be both a
        // widget and a responder.
        if (!dynamic_cast<QWidget*>(view.get()) || !dynamic_cast<Responder*>(view.get()) || (cls && !view->isKindOf(*cls)))
            return false;
        printInfo_ = std::move(printInfo);
        view_ = std::move(view);
        if (frame)
            *frame = windowRect;
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcDocuments, "Document archive not readable: %s", error.what());
        return false;
    }
}

bool DocumentKestrin::loadOldDocumentFrameSizeIsEvenOlder(const QString&, Rect*, bool)
{
    qCWarning(lcDocuments, "loadOldDocument: isEvenOlder: should be implemented in subclass of DocumentKestrin");
    return false;
}

void DocumentKestrin::setWindowTitleFromPath(Window& window, const QString& path)
{
    // A null path gives the loading text alone; otherwise the path follows it after a space.
    const QString loading = kestrinLibText("...Loading...");
    window.setTitle(path.isNull() ? loading : stringWithFormat(QStringLiteral("%@ %@"), loading, path));
}

// A hook called once the window has its title and before the canvas is cleaned of dirt; it does
// nothing here.
void DocumentKestrin::initThingForLoadingWithTitle(const QString&)
{
}

} // namespace moldra
