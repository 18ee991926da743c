// A small stand-in for object links to files: a link names its source file,
// finds it again (the user may point it elsewhere), opens it on the desktop,
// and tells when the file changed since it was last read. The manager of a
// document keeps the document's links. Links between documents come later;
// only links to picture files are made here.
#pragma once

#include "platform/object.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class DataLink : public Object {
    MOLDRA_OBJECT(DataLink)
public:
    // The update modes.
    enum UpdateMode : int { UpdateContinuously = 1, UpdateWhenSourceSaved = 2, UpdateManually = 3, UpdateNever = 4 };

    DataLink() = default;
    // A link to the file, its current state noted as read.
    static std::shared_ptr<DataLink> initLinkedToFile(const QString& path);

    QString sourceFilename() const { return sourceFilename_; }
    void setSourceFilename(const QString& path);
    int updateMode() const { return updateMode_; }
    void setUpdateMode(int mode) { updateMode_ = mode; }
    // The description data of the destination's selection.
    QByteArray destinationSelection() const { return destinationSelection_; }
    void setDestinationSelection(const QByteArray& selection) { destinationSelection_ = selection; }

    // The description data of the source's selection (a link to graphics
    // of a document).
    QByteArray sourceSelection() const { return sourceSelection_; }
    void setSourceSelection(const QByteArray& selection) { sourceSelection_ = selection; }
    // The source changed. The handler is called once in the next turn of
    // the event loop however often this is called before, so that links
    // whose updates edit their own source settle instead of looping.
    void noteSourceEdited();
    bool isSourceEditPending() const { return editPending_; }
    void setSourceEditedHandler(std::function<void(DataLink&)> handler) { onSourceEdited_ = std::move(handler); }

    // The source file exists and its time or size differs from when it was
    // last read; a missing file has not changed.
    bool sourceChanged() const;
    bool sourceExists() const;
    void noteSourceRead();
    // Hands the source file to the desktop's opener (desktop_opener.h);
    // false when it is missing or nothing opened it.
    bool openSource() const;
    bool isBroken() const { return broken_; }
    void breakLink() { broken_ = true; }

    // The file name (kept absolute), update mode and selection.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    QString sourceFilename_;
    int updateMode_ = UpdateContinuously;
    QByteArray destinationSelection_;
    QByteArray sourceSelection_;
    std::function<void(DataLink&)> onSourceEdited_;
    bool editPending_ = false;
    QDateTime readTime_;
    qint64 readSize_ = -1;
    bool broken_ = false;
};

class DataLinkManager : public Object {
    MOLDRA_OBJECT(DataLinkManager)
public:
    // Takes the link for the destination selection; false for none.
    bool addLinkAt(const std::shared_ptr<DataLink>& link, const QByteArray& selection);
    void removeLink(const DataLink* link);
    // Every link of the document breaks (a copy made to be sent away): its
    // graphics keep what they show and no longer name a file.
    void breakAllLinks(Object* sender);
    const std::vector<std::shared_ptr<DataLink>>& links() const { return links_; }
    // Link outlines are never drawn by this stand-in.
    bool areLinkOutlinesVisible() const { return false; }

private:
    std::vector<std::shared_ptr<DataLink>> links_;
};

} // namespace moldra
