// The delegate of a document's link manager (data_link.h): the document,
// which knows the pages and graphics the manager knows nothing of.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace moldra {

class DataLink;
class DataLinkManager;
class Object;
class Pasteboard;

// What a document does for its manager. The manager knows nothing of pages
// and graphics: it asks its document.
class DataLinkManagerDelegate {
public:
    virtual ~DataLinkManagerDelegate() = default;

    // The document's file; empty while it has none.
    virtual QString linkDocumentPath() const = 0;
    // Source side. The page of a page (0 the first); -1 for none.
    virtual int linkPageIndexOf(const Object* page) const = 0;
    // The data of the source selection on the pasteboard; false when the
    // selection names nothing.
    virtual bool copyToPasteboardAtPage(Pasteboard& pasteboard, const QByteArray& selection, int page) = 0;
    // Shows where the selection lies; false when it names nothing.
    virtual bool showSelectionOnPage(const QByteArray& selection, int page) = 0;
    virtual void dataLinkManagerStartTrackingLink(DataLinkManager& manager, const std::shared_ptr<DataLink>& link) = 0;
    virtual void dataLinkManagerStopTrackingLink(DataLinkManager& manager, const DataLink* link) = 0;
    // Destination side: the graphic the selection names takes the data.
    virtual bool pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection) = 0;
    virtual bool importFileAt(const QString& path, const QByteArray& selection) = 0;
    virtual void dataLinkManagerDidBreakLink(DataLinkManager& manager, DataLink* link) = 0;
    virtual void dataLinkManagerRedrawLinkOutlines(DataLinkManager& manager) = 0;
    virtual void dataLinkManagerDidEditLinks(DataLinkManager& manager) = 0;
};

} // namespace moldra
