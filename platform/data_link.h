// A small stand-in for object links. A link names its source: a file (a
// picture linked to its file), or a selection of a document of this program
// (the document's folder, the selection's text, the page for the forms that
// name no graphics, and the types the source can give). Its destination is a
// graphic of another (or the same) document, named by that graphic's
// selection.
//
// Every document keeps a manager. The managers of the documents open in
// this process know each other (a registry), so that a destination finds its
// source while both are open: an edit in a source tells its links, and each
// link whose mode says so asks the source for its data again and hands it to
// its destination. A source that is not open here is read from its saved
// file when one is set up to do so (setSavedSourceReader).
//
// Links travel on pasteboards and in link files as a small text record
// (linkRecord / initWithRecord): key and value lines, every value bounded,
// anything else refused.
#pragma once

#include "platform/data_link_delegate.h"
#include "platform/object.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class DataLink;
class DataLinkManager;
class Pasteboard;

// What reading a link's source came to.
enum class SourceReading {
    Read,
    // The source could not be found or read.
    Unreachable,
    // The source was read and no longer holds what the link names.
    NothingNamed,
};

class DataLink : public Object {
    MOLDRA_OBJECT(DataLink)
public:
    // The update modes.
    enum UpdateMode : int { UpdateContinuously = 1, UpdateWhenSourceSaved = 2, UpdateManually = 3, UpdateNever = 4 };
    // Where the link stands, as `disposition` answers.
    enum Disposition : int { LinkInDestination = 1, LinkInSource = 2, LinkBroken = 3 };
    // Bounds of what a record may hold.
    static constexpr int kMaxRecordSize = 64 * 1024;
    static constexpr int kMaxSelectionSize = 32 * 1024;
    static constexpr int kMaxTypes = 16;
    // The extension of link files.
    static constexpr const char* kLinkFileExtension = "moldralink";

    DataLink() = default;
    // A link to the file, its current state noted as read.
    static std::shared_ptr<DataLink> initLinkedToFile(const QString& path);
    // A link to the selection of the manager's document on the page (-1
    // for the forms that name graphics, found on any page).
    static std::shared_ptr<DataLink> initLinkedToSourceSelection(const QByteArray& selection,
        DataLinkManager& manager, const QStringList& types, int page);
    // The link a record describes; none for damaged or bounded-out data.
    static std::shared_ptr<DataLink> initWithRecord(const QByteArray& record);
    // The link on the pasteboard; none when it holds none.
    static std::shared_ptr<DataLink> initWithPasteboard(const Pasteboard& pasteboard);
    QByteArray linkRecord() const;
    // A link file: written whole or not at all; read only from a regular
    // file within the record's bound. None (with the reason) otherwise.
    bool saveLinkIn(const QString& path, QString* error = nullptr) const;
    static std::shared_ptr<DataLink> initWithContentsOfFile(const QString& path, QString* error = nullptr);
    // Puts the link on the pasteboard (its type must be declared).
    bool writeToPasteboard(Pasteboard& pasteboard) const;

    QString sourceFilename() const { return sourceFilename_; }
    void setSourceFilename(const QString& path);
    int updateMode() const { return updateMode_; }
    void setUpdateMode(int mode);
    // The description data of the destination's selection.
    QByteArray destinationSelection() const { return destinationSelection_; }
    void setDestinationSelection(const QByteArray& selection) { destinationSelection_ = selection; }

    // The description data of the source's selection (a link to graphics
    // of a document); empty for a link to a file.
    QByteArray sourceSelection() const { return sourceSelection_; }
    void setSourceSelection(const QByteArray& selection) { sourceSelection_ = selection; }
    bool isDocumentLink() const { return !sourceSelection_.isEmpty(); }
    int sourcePage() const { return sourcePage_; }
    QStringList types() const { return types_; }
    int disposition() const;

    // The source changed. The handler is called once in the next turn of
    // the event loop however often this is called before, so that links
    // whose updates edit their own source settle instead of looping.
    void noteSourceEdited();
    bool isSourceEditPending() const { return editPending_; }
    void setSourceEditedHandler(std::function<void(DataLink&)> handler) { onSourceEdited_ = std::move(handler); }

    // The manager of the open document the source lies in; none when the
    // source is a file or its document is not open in this process.
    DataLinkManager* sourceManager() const;
    DataLinkManager* destinationManager() const { return destinationManager_.lock().get(); }
    // Fills the destination from the source now: from the open source
    // document, else from its saved file, else from the linked file. False
    // when nothing came (a broken link, a source that names nothing).
    bool updateDestination();
    // The source's data on the pasteboard (a link to a document only).
    // What it came to is kept (sourceNamesNothing).
    bool readSourceData(Pasteboard& pasteboard);
    // The last reading of the source found it, holding nothing the link
    // names (its graphics were deleted there).
    bool sourceNamesNothing() const { return lastReading_ == SourceReading::NothingNamed; }

    // The source file exists and its time or size differs from when it was
    // last read; a missing file has not changed.
    bool sourceChanged() const;
    bool sourceExists() const;
    void noteSourceRead();
    // What a save of the source replaces: the file, or a document's file.
    QString watchedFile() const;
    // Shows the source: a document of this program opens here (through the
    // document opener) with the selection shown; a file goes to the
    // desktop's opener (desktop_opener.h). False when nothing showed.
    bool openSource() const;
    bool isBroken() const { return broken_; }
    // Broken: no more updates, the source stops tracking it; the manager
    // keeps it so that it can come back (a deleted graphic brought back).
    void breakLink();

    // The file name (kept absolute), update mode and selection; since
    // version 1 also the record of a link to a document, since version 2
    // the state of the source when it was last read, so that a document
    // opened again knows whether its source changed while it was closed.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    friend class DataLinkManager;
    QString sourceFilename_;
    int updateMode_ = UpdateContinuously;
    QByteArray destinationSelection_;
    QByteArray sourceSelection_;
    int sourcePage_ = -1;
    QStringList types_;
    // The source manager in this process when the link was made (found
    // again while it lives, also for an untitled document).
    qint64 sourceProcess_ = 0;
    int sourceToken_ = 0;
    std::weak_ptr<DataLinkManager> destinationManager_;
    std::function<void(DataLink&)> onSourceEdited_;
    bool editPending_ = false;
    QDateTime readTime_;
    qint64 readSize_ = -1;
    bool broken_ = false;
    SourceReading lastReading_ = SourceReading::Read;
    // Read from a document and not yet brought up to date with its source
    // (updateFromSavedSources); cleared when the link joins a manager whose
    // document has had that update already.
    bool awaitsOpeningUpdate_ = false;
};

class DataLinkManager : public Object {
    MOLDRA_OBJECT(DataLinkManager)
public:
    DataLinkManager();
    ~DataLinkManager() override;

    // The document; it must outlive its manager's use (close clears it).
    void setDelegate(DataLinkManagerDelegate* delegate) { delegate_ = delegate; }
    DataLinkManagerDelegate* delegate() const { return delegate_; }
    int token() const { return token_; }
    QString documentPath() const;
    // The manager of the open document at the path (or of this process's
    // token); none when it is not open here.
    static DataLinkManager* managerForPath(const QString& path);
    static DataLinkManager* managerForToken(qint64 process, int token);

    // --- Destination links
    // Takes the link for the destination selection; false for none. A link
    // to an open document connects to it; a broken link comes back.
    bool addLinkAt(const std::shared_ptr<DataLink>& link, const QByteArray& selection);
    void removeLink(const DataLink* link);
    // Breaks one link and tells the document (which takes a link button
    // off its page and redraws outlines).
    void breakLink(DataLink* link);
    // Every link of the document breaks (a copy made to be sent away): its
    // graphics keep what they show and no longer name a source.
    void breakAllLinks(Object* sender);
    const std::vector<std::shared_ptr<DataLink>>& links() const { return links_; }
    // The link whose destination is the selection; none.
    std::shared_ptr<DataLink> linkAt(const QByteArray& selection) const;

    // --- Source links: the links of open documents to this one
    std::vector<std::shared_ptr<DataLink>> sourceLinks() const;
    void connectSourceLink(const std::shared_ptr<DataLink>& link);
    void disconnectSourceLink(const DataLink* link);
    // The links of open documents to this one that are not connected yet
    // (this document was closed or had no file when they were made) are
    // connected; answers every link connected to it.
    std::vector<std::shared_ptr<DataLink>> connectWaitingLinks();

    // --- What the document tells
    void noteDocumentEdited(Object* sender);
    // The links that update when their source is saved do so now.
    void noteDocumentSaved(Object* sender);
    void noteDocumentClosed(Object* sender);
    // Links that follow their source (continuously or when it is saved)
    // read it again when it changed since they last read it: links to
    // documents not open here (closed, or open in another process) whose
    // saved file changed, and, once after their document was opened, links
    // whose open source was saved or (continuously) edited meanwhile.
    void updateFromSavedSources();
    // The document has edits its file does not hold.
    bool isEditedSinceSaved() const { return editedSinceSaved_; }

    // Link outlines on screen (never printed).
    bool areLinkOutlinesVisible() const { return outlinesVisible_; }
    void setLinkOutlinesVisible(bool visible);

    // Opens the document at the path in this program and answers its
    // manager (set by the application); none when it cannot.
    using DocumentOpener = std::function<DataLinkManager*(const QString& path)>;
    static void setDocumentOpener(DocumentOpener opener);
    // Puts the data of the selection of the saved document at the path on
    // the pasteboard (set by the application), answering what the reading
    // came to.
    using SavedSourceReader = std::function<SourceReading(const QString& path, const QByteArray& selection,
        int page, Pasteboard& pasteboard)>;
    static void setSavedSourceReader(SavedSourceReader reader);
    static const DocumentOpener& documentOpener();
    static const SavedSourceReader& savedSourceReader();

private:
    void sourceEdited(DataLink& link);
    DataLinkManagerDelegate* delegate_ = nullptr;
    int token_ = 0;
    std::vector<std::shared_ptr<DataLink>> links_;
    std::vector<std::weak_ptr<DataLink>> sourceLinks_;
    bool outlinesVisible_ = false;
    bool editedSinceSaved_ = false;
    // The update after the document's opening is done: links read later (a
    // page copied within the document) are no document just opened.
    bool openingUpdated_ = false;
};

} // namespace moldra
