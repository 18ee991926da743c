/*
 * Keeps links between a place in one document and its source, which is a whole file or a selection
 * of another document, and refreshes the destination when the source changes. A DataLink describes
 * the source, remembers the file state it last read and can be written as a text record or an
 * archive. A DataLinkManager stands for one open document: it owns the links into it and holds
 * weak references to the links that read from it. Managers find each other through a process-wide
 * list, by token or path. Edits reach a link's handler through a timer, while saves and openings
 * update links directly.
 */
#include "platform/data_link.h"
#include "platform/link_update_batch.h"

#include "platform/archiver.h"
#include "platform/desktop_opener.h"
#include "platform/files.h"
#include "platform/pasteboard.h"
#include "platform/unarchiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace moldra {

MOLDRA_DEFINE_CLASS(DataLink, Object, 2)
MOLDRA_DEFINE_CLASS(DataLinkManager, Object, 0,
    info.addAction("breakAllLinks", actionOf(&DataLinkManager::breakAllLinks));
    info.addAction("noteDocumentEdited", actionOf(&DataLinkManager::noteDocumentEdited));
    info.addAction("noteDocumentSaved", actionOf(&DataLinkManager::noteDocumentSaved));
    info.addAction("noteDocumentSavedAs:", actionOf(&DataLinkManager::noteDocumentSaved));
    info.addAction("noteDocumentClosed", actionOf(&DataLinkManager::noteDocumentClosed));)

namespace {

// The managers of the documents open in this process.
std::vector<DataLinkManager*>& openManagers()
{
    static std::vector<DataLinkManager*> managers;
    return managers;
}

// Raised before use, so the first manager gets token 1. Tokens are unique only within this
// process.
int nextToken = 0;
DataLinkManager::DocumentOpener documentOpenerHook;
DataLinkManager::SavedSourceReader savedSourceReaderHook;

const QByteArray recordHeader = "moldra-link 1";

qint64 thisProcess()
{
    return QCoreApplication::applicationPid();
}

QString cleanAbsolute(const QString& path)
{
    // Brings different spellings to one form, so that paths can be compared as strings: /a/b/../c
    // becomes /a/c. An empty path stays empty and means no file.
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool readInt(const QByteArray& text, qint64 low, qint64 high, qint64* value)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // Text that is no number or overflows 64 bits fails through ok. The caller's value is written
    // only on success.
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

} // namespace

// ----- Making and describing ----------------------------------------------------------------

std::shared_ptr<DataLink> DataLink::initLinkedToFile(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto link = std::make_shared<DataLink>();
    link->setSourceFilename(path);
    // The file as it is now counts as read, so only later changes make sourceChanged true. A file
    // that does not exist yet still gives a link.
    link->noteSourceRead();
    return link;
}

std::shared_ptr<DataLink> DataLink::initLinkedToSourceSelection(const QByteArray& selection,
    DataLinkManager& manager, const QStringList& types, int page)
{
    if (selection.isEmpty() || selection.size() > kMaxSelectionSize)
        return nullptr;
    auto link = std::make_shared<DataLink>();
    link->sourceSelection_ = selection;
    // Empty while the source document has no file; the process and token below then are what finds
    // it.
    link->sourceFilename_ = cleanAbsolute(manager.documentPath());
    link->types_ = types.mid(0, kMaxTypes);
    // Each page below -1 becomes -1, the lowest value that initWithRecord accepts.
    link->sourcePage_ = std::max(-1, page);
    link->sourceProcess_ = thisProcess();
    link->sourceToken_ = manager.token();
    link->noteSourceRead();
    return link;
}

QByteArray DataLink::linkRecord() const
{
    QByteArray record = recordHeader;
    // Percent encoding turns a line break in the name into %0A, so a value can never start a new
    // line of the record.
    record += "\nsource " + QUrl::toPercentEncoding(sourceFilename_);
    record += "\npage " + QByteArray::number(sourcePage_);
    record += "\nmode " + QByteArray::number(updateMode_);
    QByteArrayList types;
    // A comma inside a type name becomes %2C, which leaves the plain comma free as the separator.
    for (const QString& type : types_)
        types << QUrl::toPercentEncoding(type);
    record += "\ntypes " + types.join(',');
    record += "\nselection " + sourceSelection_.toBase64();
    record += "\nprocess " + QByteArray::number(sourceProcess_) + ' ' + QByteArray::number(sourceToken_);
    record += '\n';
    return record;
}

std::shared_ptr<DataLink> DataLink::initWithRecord(const QByteArray& record)
{
    // The size is checked before anything is split or decoded. The writer produces neither NUL nor
    // carriage return, so a record with either is refused.
    if (record.size() > kMaxRecordSize || record.contains('\0') || record.contains('\r'))
        return nullptr;
    QByteArrayList lines = record.split('\n');
    if (lines.isEmpty() || lines.front() != recordHeader)
        return nullptr;
    auto link = std::make_shared<DataLink>();
    bool haveSource = false, haveSelection = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        // Only the first space separates key from value, since the process line has a second one.
        // A line without a space has an empty value.
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        qint64 number = 0;
        if (key == "source") {
            const QString path = QUrl::fromPercentEncoding(value);
            // Only an absolute path names a file.
            if (!path.isEmpty() && !QDir::isAbsolutePath(path))
                return nullptr;
            link->sourceFilename_ = path.isEmpty() ? QString() : QDir::cleanPath(path);
            haveSource = true;
        } else if (key == "page") {
            if (!readInt(value, -1, 1 << 20, &number))
                return nullptr;
            link->sourcePage_ = int(number);
        } else if (key == "mode") {
            if (!readInt(value, UpdateContinuously, UpdateNever, &number))
                return nullptr;
            link->updateMode_ = int(number);
        } else if (key == "types") {
            const QByteArrayList types = value.isEmpty() ? QByteArrayList() : value.split(',');
            // A record may repeat the line: the types of all of them count.
            if (link->types_.size() + types.size() > kMaxTypes)
                return nullptr;
            for (const QByteArray& type : types) {
                const QString name = QUrl::fromPercentEncoding(type);
                if (name.isEmpty() || name.size() > 256)
                    return nullptr;
                link->types_ << name;
            }
        } else if (key == "selection") {
            // Decoding stops at the first wrong character instead of skipping it, so a damaged
            // selection refuses the whole record. The size limit applies to the decoded bytes.
            const auto decoded = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || decoded.decoded.size() > kMaxSelectionSize)
                return nullptr;
            link->sourceSelection_ = decoded.decoded;
            haveSelection = true;
        } else if (key == "process") {
            const QByteArrayList parts = value.split(' ');
            qint64 process = 0, token = 0;
            if (parts.size() != 2 || !readInt(parts[0], 0, std::numeric_limits<qint64>::max(), &process)
                || !readInt(parts[1], 0, std::numeric_limits<int>::max(), &token))
                return nullptr;
            link->sourceProcess_ = process;
            link->sourceToken_ = int(token);
        } else {
            // An unknown key refuses the record, so a new key needs a new header or a change here,
            // or older readers will reject it.
            return nullptr;
        }
    }
    // A link names a file, or a selection of a document (saved or open).
    if (!haveSource || !haveSelection)
        return nullptr;
    // Both lines must be present, but one value may be empty: a file link has no selection, and a
    // link to an unsaved document has no path.
    if (link->sourceSelection_.isEmpty() && link->sourceFilename_.isEmpty())
        return nullptr;
    // A page means something only together with a selection.
    if (link->sourceSelection_.isEmpty())
        link->sourcePage_ = -1;
    // The record does not carry the read state, so the source counts as read at this moment.
    link->noteSourceRead();
    return link;
}

bool DataLink::saveLinkIn(const QString& path, QString* error) const
{
    return writeFileAtomically(path, linkRecord(), error);
}

std::shared_ptr<DataLink> DataLink::initWithContentsOfFile(const QString& path, QString* error)
{
    const std::optional<QByteArray> data = readOutsideFile(path, kMaxRecordSize, error);
    if (!data)
        return nullptr;
    std::shared_ptr<DataLink> link = initWithRecord(*data);
    // When reading fails, readOutsideFile has been given the error to fill in; this message is for
    // a file that was read but holds no valid record.
    if (!link && error)
        *error = QStringLiteral("not a link file");
    return link;
}

std::shared_ptr<DataLink> DataLink::initWithPasteboard(const Pasteboard& pasteboard)
{
    const QString type = QString::fromLatin1(kDataLinkPboardType);
    if (!pasteboard.includesType(type))
        return nullptr;
    return initWithRecord(pasteboard.dataForType(type));
}

bool DataLink::writeToPasteboard(Pasteboard& pasteboard) const
{
    return pasteboard.setDataForType(linkRecord(), QString::fromLatin1(kDataLinkPboardType));
}

void DataLink::setSourceFilename(const QString& path)
{
    // A new path also revives a broken link. The read state still describes the old file until
    // noteSourceRead is called.
    sourceFilename_ = cleanAbsolute(path);
    broken_ = false;
}

void DataLink::setUpdateMode(int mode)
{
    updateMode_ = std::clamp(mode, int(UpdateContinuously), int(UpdateNever));
}

int DataLink::disposition() const
{
    // Broken wins over the rest. Otherwise the link is in its destination for as long as the
    // manager that took it in addLinkAt is alive.
    if (broken_)
        return LinkBroken;
    return destinationManager_.expired() ? LinkInSource : LinkInDestination;
}

// ----- Edits and updates ------------------------------------------------------------------------

void DataLink::noteSourceEdited()
{
    // Several edits before the event loop runs again are gathered into one: ten calls in a row
    // start one timer and lead to one update.
    if (editPending_ || broken_)
        return;
    editPending_ = true;
    // The link may be destroyed before the timer fires, so the timer must not keep a plain pointer
    // to it.
    std::weak_ptr<Object> weak = weak_from_this();
    QTimer::singleShot(0, [weak] {
        const auto link = std::dynamic_pointer_cast<DataLink>(weak.lock());
        if (!link)
            return;
        // Cleared before the handler runs, so that an edit noted during the update starts a new
        // timer instead of being lost.
        link->editPending_ = false;
        if (link->onSourceEdited_ && !link->broken_)
            link->onSourceEdited_(*link);
    });
}

DataLinkManager* DataLink::sourceManager() const
{
    if (!isDocumentLink())
        return nullptr;
    // The token finds even a document without a file. The path is the second way, for a source
    // that was closed and opened again and so has a new token.
    if (sourceProcess_ == thisProcess())
        if (DataLinkManager* manager = DataLinkManager::managerForToken(sourceProcess_, sourceToken_))
            return manager;
    return sourceFilename_.isEmpty() ? nullptr : DataLinkManager::managerForPath(sourceFilename_);
}

bool DataLink::updateDestination()
{
    DataLinkManager* destination = destinationManager();
    // Without a living destination manager and its delegate there is nowhere to put the data.
    if (broken_ || !destination || !destination->delegate())
        return false;
    if (!isDocumentLink()) {
        if (!sourceExists() || !destination->delegate()->importFileAt(sourceFilename_, destinationSelection_))
            return false;
        noteSourceRead();
        return true;
    }
    // The data travels on a pasteboard of its own, so an update does not replace what the user has
    // copied.
    const std::unique_ptr<Pasteboard> scratch = Pasteboard::pasteboardWithUniqueName();
    if (!readSourceData(*scratch) || !destination->delegate()->pasteFromPasteboardAt(*scratch, destinationSelection_))
        return false;
    // Noted only after the paste has worked; after a failure the old state stays, and a changed
    // source still counts as changed.
    noteSourceRead();
    return true;
}

bool DataLink::readSourceData(Pasteboard& pasteboard)
{
    if (!isDocumentLink())
        return false;
    // An open source is asked before its file, because it may hold edits that are not saved. If it
    // cannot supply the selection the result is NothingNamed, and the saved file is not tried
    // instead.
    if (DataLinkManager* source = sourceManager(); source && source->delegate())
        lastReading_ = source->delegate()->copyToPasteboardAtPage(pasteboard, sourceSelection_, sourcePage_)
            ? SourceReading::Read
            : SourceReading::NothingNamed;
    else if (!sourceFilename_.isEmpty() && savedSourceReaderHook)
        lastReading_ = savedSourceReaderHook(sourceFilename_, sourceSelection_, sourcePage_, pasteboard);
    else
        lastReading_ = SourceReading::Unreachable;
    return lastReading_ == SourceReading::Read;
}

// ----- The source on disk -------------------------------------------------------------------------

bool DataLink::sourceExists() const
{
    if (sourceFilename_.isEmpty())
        return false;
    const QFileInfo info(sourceFilename_);
    // A folder counts as a source only for a document link; a file link needs a regular file.
    return info.isFile() || (isDocumentLink() && info.isDir());
}

QString DataLink::watchedFile() const
{
    // A document is a folder: its saves replace the file inside it.
    if (isDocumentLink() && QFileInfo(sourceFilename_).isDir())
        return QDir(sourceFilename_).filePath(QStringLiteral("document.moldra"));
    return sourceFilename_;
}

bool DataLink::sourceChanged() const
{
    if (!sourceExists())
        return false;
    const QFileInfo info(watchedFile());
    // Any difference counts, also an older time, as when a backup is put back. The size catches a
    // change that left the time the same.
    return info.lastModified() != readTime_ || info.size() != readSize_;
}

void DataLink::noteSourceRead()
{
    const QFileInfo info(watchedFile());
    // A missing source is kept as an invalid time and size -1. No existing file has that size, so
    // one that appears later counts as changed.
    const bool there = !sourceFilename_.isEmpty() && info.exists();
    readTime_ = there ? info.lastModified() : QDateTime();
    readSize_ = there ? info.size() : -1;
}

bool DataLink::openSource() const
{
    if (!isDocumentLink()) {
        // A document of this program opens here; any other file on the
        // desktop (never one that could be run).
        if (documentOpenerHook && documentOpenerHook(sourceFilename_))
            return true;
        return sourceExists() && openPathWithDesktop(sourceFilename_);
    }
    // A source that is already open is used as it is. Otherwise the opener is called, and only
    // when there is something on disk to open.
    DataLinkManager* source = sourceManager();
    if (!source && !sourceFilename_.isEmpty() && documentOpenerHook && sourceExists())
        source = documentOpenerHook(sourceFilename_);
    return source && source->delegate() && source->delegate()->showSelectionOnPage(sourceSelection_, sourcePage_);
}

void DataLink::breakLink()
{
    if (broken_)
        return;
    // Set before the source is told, so that a call back into breakLink during the disconnecting
    // returns at once.
    broken_ = true;
    if (DataLinkManager* source = sourceManager())
        source->disconnectSourceLink(this);
}

// ----- Archive ----------------------------------------------------------------------------------

void DataLink::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    // The order is fixed by initWithCoder: path, mode, destination selection, record, read state.
    // A new value belongs at the end, read under a higher class version.
    coder.encodeString(sourceFilename_);
    coder.encodeValuesOfObjCTypes("i", std::int32_t(updateMode_));
    coder.encodeDataObject(destinationSelection_);
    // A file link writes empty data rather than leaving the record out, so the read state that
    // follows stays in its place.
    coder.encodeDataObject(isDocumentLink() ? linkRecord() : QByteArray());
    // "<modification time in ms since 1970> <size>", empty when the source
    // was not there.
    QByteArray readState;
    // A file of 2048 bytes, for example, gives "1700000000000 2048".
    if (readTime_.isValid())
        readState = QByteArray::number(readTime_.toMSecsSinceEpoch()) + ' ' + QByteArray::number(readSize_);
    coder.encodeDataObject(readState);
}

void DataLink::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    const QString name = coder.decodeString();
    std::int32_t mode = UpdateContinuously;
    coder.decodeValuesOfObjCTypes("i", mode);
    destinationSelection_ = coder.decodeDataObject();
    // Only an absolute path names a file; anything else is no source.
    sourceFilename_ = QDir::isAbsolutePath(name) ? QDir::cleanPath(name) : QString();
    // A mode outside the known range is replaced, not refused, so one bad number does not cost the
    // document its link.
    updateMode_ = mode >= UpdateContinuously && mode <= UpdateNever ? mode : UpdateContinuously;
    // Class version 1 added the record and version 2 the read state; older archives have nothing
    // to decode at these places.
    if (coder.versionForClassName("DataLink").value_or(0) >= 1) {
        const QByteArray record = coder.decodeDataObject();
        // A damaged record leaves a link that names no document.
        if (const std::shared_ptr<DataLink> described = record.isEmpty() ? nullptr : initWithRecord(record)) {
            // Only what the archive does not hold by itself is taken from the record. The path and
            // mode decoded above stay.
            sourceSelection_ = described->sourceSelection_;
            sourcePage_ = described->sourcePage_;
            types_ = described->types_;
            sourceProcess_ = described->sourceProcess_;
            sourceToken_ = described->sourceToken_;
        }
    }
    // Lets the first updateFromSavedSources look at this link even if its source is open, since
    // edits made while this document was closed were never announced to it.
    awaitsOpeningUpdate_ = true;
    if (coder.versionForClassName("DataLink").value_or(0) < 2) {
        // Written before the state was kept: taken as read now.
        noteSourceRead();
        return;
    }
    const QByteArrayList state = coder.decodeDataObject().split(' ');
    bool timeOk = false, sizeOk = false;
    // Empty data splits into a single part, so size becomes -1 and the time stays invalid. Both
    // numbers must be good for either to be used.
    const qint64 time = state.size() == 2 ? state[0].toLongLong(&timeOk) : 0;
    const qint64 size = state.size() == 2 ? state[1].toLongLong(&sizeOk) : -1;
    // Not there when last read (or a damaged state): any file found now
    // counts as changed.
    readTime_ = timeOk && sizeOk && size >= 0 ? QDateTime::fromMSecsSinceEpoch(time) : QDateTime();
    readSize_ = timeOk && sizeOk && size >= 0 ? size : -1;
}

// ----- The manager ----------------------------------------------------------------------------------

DataLinkManager::DataLinkManager()
    : token_(++nextToken)
{
    // Adds a plain pointer to the list; the destructor takes it out again, so the list never
    // outlives its entries.
    openManagers().push_back(this);
}

DataLinkManager::~DataLinkManager()
{
    std::erase(openManagers(), this);
}

QString DataLinkManager::documentPath() const
{
    // Without a delegate there is no path, so a closed document cannot be found by one.
    return delegate_ ? cleanAbsolute(delegate_->linkDocumentPath()) : QString();
}

DataLinkManager* DataLinkManager::managerForPath(const QString& path)
{
    const QString wanted = cleanAbsolute(path);
    if (wanted.isEmpty())
        return nullptr;
    for (DataLinkManager* manager : openManagers())
        if (manager->delegate_ && manager->documentPath() == wanted)
            return manager;
    return nullptr;
}

DataLinkManager* DataLinkManager::managerForToken(qint64 process, int token)
{
    // Another process counts its tokens from 1 too, so the same number from there would name an
    // unrelated document here.
    if (process != thisProcess())
        return nullptr;
    for (DataLinkManager* manager : openManagers())
        if (manager->delegate_ && manager->token_ == token)
            return manager;
    return nullptr;
}

bool DataLinkManager::addLinkAt(const std::shared_ptr<DataLink>& link, const QByteArray& selection)
{
    if (!link)
        return false;
    link->setDestinationSelection(selection);
    // The manager must be owned by a shared_ptr, otherwise this stays empty and the link believes
    // it has no destination.
    link->destinationManager_ = std::dynamic_pointer_cast<DataLinkManager>(weak_from_this().lock());
    // Adding a link again moves it to the new selection without listing it twice.
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
    // After the opening update has run, a new link is no leftover from the archive and must not be
    // treated as one.
    if (openingUpdated_)
        link->awaitsOpeningUpdate_ = false;
    // Adding a link also revives one that was broken.
    link->broken_ = false;
    if (DataLinkManager* source = link->sourceManager())
        source->connectSourceLink(link);
    return true;
}

void DataLinkManager::removeLink(const DataLink* link)
{
    // The source is told first, while the link is certainly alive; links_ may hold the last
    // reference to it.
    for (const std::shared_ptr<DataLink>& held : links_)
        if (held.get() == link)
            if (DataLinkManager* source = held->sourceManager())
                source->disconnectSourceLink(link);
    std::erase_if(links_, [link](const std::shared_ptr<DataLink>& l) { return l.get() == link; });
}

std::shared_ptr<DataLink> DataLinkManager::linkAt(const QByteArray& selection) const
{
    for (const std::shared_ptr<DataLink>& link : links_)
        if (link->destinationSelection() == selection)
            return link;
    return nullptr;
}

void DataLinkManager::breakLink(DataLink* link)
{
    if (!link)
        return;
    // The link stays in links_, marked broken, so the destination can still find it with linkAt.
    link->breakLink();
    if (delegate_)
        delegate_->dataLinkManagerDidBreakLink(*this, link);
}

void DataLinkManager::breakAllLinks(Object*)
{
    // Works on a copy, because breaking a link calls the source's delegate, which could change
    // links_.
    const std::vector<std::shared_ptr<DataLink>> links = links_;
    for (const std::shared_ptr<DataLink>& link : links)
        link->breakLink();
}

std::vector<std::shared_ptr<DataLink>> DataLinkManager::sourceLinks() const
{
    std::vector<std::shared_ptr<DataLink>> live;
    // Links that have been destroyed are left out. The result is a copy with shared ownership, so
    // callers may disconnect links while walking it.
    for (const std::weak_ptr<DataLink>& weak : sourceLinks_)
        if (std::shared_ptr<DataLink> link = weak.lock())
            live.push_back(link);
    return live;
}

void DataLinkManager::connectSourceLink(const std::shared_ptr<DataLink>& link)
{
    if (!link)
        return;
    // Expired entries are cleared out here and in disconnectSourceLink, so the list does not grow
    // with dead links.
    std::erase_if(sourceLinks_, [](const std::weak_ptr<DataLink>& weak) { return weak.expired(); });
    const bool known = std::any_of(sourceLinks_.begin(), sourceLinks_.end(),
        [&link](const std::weak_ptr<DataLink>& weak) { return weak.lock() == link; });
    if (!known)
        sourceLinks_.push_back(link);
    // The link may outlive this manager, so its handler holds a weak reference and does nothing
    // once the manager is gone.
    std::weak_ptr<Object> self = weak_from_this();
    link->setSourceEditedHandler([self](DataLink& edited) {
        if (const auto manager = std::dynamic_pointer_cast<DataLinkManager>(self.lock()))
            manager->sourceEdited(edited);
    });
    // Told on each call, also for a link already listed; connectWaitingLinks checks the list first
    // to avoid a repeat.
    if (delegate_)
        delegate_->dataLinkManagerStartTrackingLink(*this, link);
}

void DataLinkManager::disconnectSourceLink(const DataLink* link)
{
    std::erase_if(sourceLinks_, [link](const std::weak_ptr<DataLink>& weak) {
        const std::shared_ptr<DataLink> held = weak.lock();
        return !held || held.get() == link;
    });
    if (delegate_)
        delegate_->dataLinkManagerStopTrackingLink(*this, link);
}

void DataLinkManager::sourceEdited(DataLink& link)
{
    // Of the update modes, only the continuous one follows single edits. UpdateWhenSourceSaved
    // waits for noteDocumentSaved.
    if (link.updateMode() == DataLink::UpdateContinuously)
        link.updateDestination();
}

void DataLinkManager::noteDocumentEdited(Object*)
{
    editedSinceSaved_ = true;
}

std::vector<std::shared_ptr<DataLink>> DataLinkManager::connectWaitingLinks()
{
    std::vector<std::shared_ptr<DataLink>> connected;
    if (!delegate_)
        return connected;
    // Both lists are copied, since connecting calls the delegate, which may open, close or relink
    // documents.
    for (DataLinkManager* manager : std::vector<DataLinkManager*>(openManagers()))
        for (const std::shared_ptr<DataLink>& link : std::vector<std::shared_ptr<DataLink>>(manager->links_))
            if (!link->isBroken() && link->sourceManager() == this) {
                // A link already connected is not connected again, but it is still returned: the
                // caller wants each unbroken link that reads from this document.
                const auto known = sourceLinks();
                if (std::find(known.begin(), known.end(), link) == known.end())
                    connectSourceLink(link);
                connected.push_back(link);
            }
    return connected;
}

void DataLinkManager::noteDocumentSaved(Object*)
{
    // Destinations that wait for a save take the saved state now; links of
    // open documents made while this one had no file find it by its path.
    editedSinceSaved_ = false;
    const LinkUpdateBatch batch;
    // A continuous link with an edit pending is left alone, since its timer still has to bring the
    // edit over and note the read state then.
    for (const std::shared_ptr<DataLink>& link : connectWaitingLinks()) {
        if (link->updateMode() == DataLink::UpdateWhenSourceSaved)
            link->updateDestination();
        else if (link->updateMode() == DataLink::UpdateContinuously && !link->isSourceEditPending())
            // It shows what was just saved: the saved file is no news to it.
            link->noteSourceRead();
    }
}

void DataLinkManager::updateFromSavedSources()
{
    const LinkUpdateBatch batch;
    for (const std::shared_ptr<DataLink>& link : std::vector<std::shared_ptr<DataLink>>(links_)) {
        // The flag is taken by the first call, even for a link skipped below, so later calls treat
        // the link as any other.
        const bool opening = std::exchange(link->awaitsOpeningUpdate_, false);
        const int mode = link->updateMode();
        if (link->isBroken() || !link->isDocumentLink()
            || (mode != DataLink::UpdateContinuously && mode != DataLink::UpdateWhenSourceSaved))
            continue;
        // An open source tells its connected links of its edits and saves;
        // only what it did while this document was closed is news.
        const DataLinkManager* source = link->sourceManager();
        if (source && !opening)
            continue;
        // Unsaved edits in an open source do not show on disk, so sourceChanged alone would miss
        // them. They matter only to continuous links; the others wait for the save.
        const bool editedMeanwhile
            = source && mode == DataLink::UpdateContinuously && source->isEditedSinceSaved();
        // With the source closed, only the state on disk decides.
        if (link->sourceChanged() || editedMeanwhile)
            link->updateDestination();
    }
    // From here on, addLinkAt clears the opening mark of links it takes in.
    openingUpdated_ = true;
}

void DataLinkManager::noteDocumentClosed(Object*)
{
    // The links that read from this document lose their connection but are not broken, so they can
    // be connected again when it is reopened from its path.
    for (const std::shared_ptr<DataLink>& link : sourceLinks())
        disconnectSourceLink(link.get());
    for (const std::shared_ptr<DataLink>& link : links_)
        if (DataLinkManager* source = link->sourceManager())
            source->disconnectSourceLink(link.get());
    // Cleared last, because the disconnecting above still reports to the delegate. From now on the
    // lookups by path and token skip this manager.
    delegate_ = nullptr;
}

void DataLinkManager::setLinkOutlinesVisible(bool visible)
{
    // Redraws only on a real change, so setting the same value again costs nothing.
    if (outlinesVisible_ == visible)
        return;
    outlinesVisible_ = visible;
    if (delegate_)
        delegate_->dataLinkManagerRedrawLinkOutlines(*this);
}

void DataLinkManager::setDocumentOpener(DocumentOpener opener)
{
    // Shared by the whole process, so a new opener replaces the old one for each manager. An empty
    // one turns opening documents off.
    documentOpenerHook = std::move(opener);
}

void DataLinkManager::setSavedSourceReader(SavedSourceReader reader)
{
    // With an empty reader, a document link whose source is not open reads as Unreachable.
    savedSourceReaderHook = std::move(reader);
}

const DataLinkManager::DocumentOpener& DataLinkManager::documentOpener()
{
    return documentOpenerHook;
}

const DataLinkManager::SavedSourceReader& DataLinkManager::savedSourceReader()
{
    return savedSourceReaderHook;
}

} // namespace moldra
