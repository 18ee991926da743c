// What a document asks of each of its pages for the object links of its
// link manager: a source's data, a destination's refresh, showing where a
// source lies, tracking the areas of outgoing links, breaking links. The
// document asks every page, not only the one shown, so that a source or a
// destination on another page is found.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace moldra {

class DataLink;
class Object;
class Pasteboard;

class LinkPageRole {
public:
    virtual ~LinkPageRole() = default;

    // The document's link manager; none on pages without links.
    virtual Object* linkManagerObject() const = 0;
    // A link to what is selected on this page; none for an empty selection.
    virtual std::shared_ptr<DataLink> linkToCurrentSelection() = 0;
    // Whether the selection names graphics of this page.
    virtual bool namesGraphicsOfSelection(const QByteArray& selection) const = 0;
    // The data of the graphics the selection names; false when it names none.
    virtual bool copyToPasteboardAtCheapCopyAllowed(Pasteboard& pasteboard, const QByteArray& selection,
        bool cheap) = 0;
    // The graphic the selection names takes the data; false when it is not
    // on this page.
    virtual bool pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection) = 0;
    virtual bool importFileAt(const QString& path, const QByteArray& selection) = 0;
    // Frames the selection on screen; false when it names no graphics.
    virtual bool showSelection(const QByteArray& selection) = 0;
    virtual void startTrackingLink(const std::shared_ptr<DataLink>& link) = 0;
    virtual void stopTrackingLink(const DataLink* link) = 0;
    // Takes graphics of the broken link that never update off the page and
    // redraws link outlines (any link's with none).
    virtual void breakLinkAndRedrawOutlines(DataLink* link) = 0;
};

} // namespace moldra
