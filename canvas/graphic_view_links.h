// The object links of a page: the part of its canvas (GraphicView::links())
// that serves links in both directions. As a source: the selection a link
// names, the graphics it finds again, the areas of outgoing links tracked so
// that edits there reach their destinations, and the frames that show a
// source. As a destination: a graphic placed with a link, the graphic a link
// names found again, and linked pictures read again when their files
// changed.
//
// The canvas owns it and keeps what other objects call on it through the
// link roles (LinkPageRole, the menu actions); those forward here. Only the
// code that works with links includes this header.
#pragma once

#include "canvas/link_rect_object.h"

#include "platform/geometry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace moldra {

class DataLink;
class Graphic;
class GraphicView;
class Pasteboard;

class GraphicViewLinks {
public:
    using GraphicPtr = std::shared_ptr<Graphic>;
    using GraphicList = std::vector<GraphicPtr>;

    explicit GraphicViewLinks(GraphicView& view) : view_(view) { }

    // ===== Source side =====

    // The selection another document links to (link_selection.h): the whole
    // page after Select All of every graphic, the rubber band's rectangle,
    // or the selected top-level graphics.
    QByteArray currentSelection();
    // The top-level graphics a source selection names, front to back; empty
    // when it names none on this page.
    GraphicList findGraphicsInSelection(const QByteArray& selection) const;
    // Whether the selection is the rectangle form; fills *rect when given.
    static bool getRectForSelection(Rect* rect, const QByteArray& selection);
    // A link to the current selection, added to the pasteboard (its type
    // declared by the copy) when the page has a link manager and the types
    // are all or include the link type.
    void writeLinkToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types);
    // A link to the current selection managed by the page's manager; the
    // whole page and a rectangle keep the page they lie on.
    std::shared_ptr<DataLink> linkToCurrentSelection();
    // The source's data for a link: cheap, the selection with PostScript and
    // TIFF drawn when read; else the graphics-list archive of what the
    // selection names. False when it names nothing here.
    bool copyToPasteboardAtCheapCopyAllowed(Pasteboard& pasteboard, const QByteArray& selection, bool cheap);
    // The cheap copy's pictures, drawn when read.
    void pasteboardProvideDataForTypeOfSelection(Pasteboard& pasteboard, const QString& type);
    // Frames where a source selection lies (a rectangle in light grey, the
    // graphics in the link frame), on screen only, until the next call;
    // answers whether graphics were framed.
    bool showSelection(const QByteArray& selection);
    Rect shownSourceGraphics() const { return shownSourceGraphics_; }
    // The frames of showSelection and, while the manager shows them, the
    // outlines of linked graphics, painted over the page.
    void paintLinkFrames(QPainter& painter);
    // With a link: graphics of it that never update (link buttons) are
    // taken off the page, outside undo; outlines shown are redrawn. With
    // none: the outlines of every linked graphic are redrawn.
    void breakLinkAndRedrawOutlines(DataLink* link);

    // Edits inside the link's source area tell the link its source changed.
    // A link is tracked once; one naming nothing on this page is not tracked.
    void startTrackingLink(const std::shared_ptr<DataLink>& link);
    void stopTrackingLink(const DataLink* link);
    const std::vector<LinkRectObject>& trackedLinks() const { return linkTrackingRects_; }
    void updateTrackedLinks(const Rect& rect);
    // A digest of the graphics' archive (0 for none): what a link to them
    // would carry.
    std::size_t contentsDigest(const GraphicList& graphics);

    // ===== Destination side =====

    // Places the graphic, which takes the link, centred at p (one undo
    // step). Without a graphic, a placeholder is made for a link to a
    // picture file and filled from it at once (mode -1). Mode 0 makes a
    // link that never updates; 1 keeps the link's own update mode; -1
    // fills the graphic from the link's source now and, when that gives
    // nothing, shows the "Import Link" alert and takes the graphic off the
    // page again. False when nothing was placed.
    bool addLinkToGraphicAtUpdate(const std::shared_ptr<DataLink>& link, GraphicPtr graphic, Point p, int mode);
    // The graphic a one-graphic selection ("1 <identifier>") names, also
    // inside groups; none for any other selection.
    Graphic* findGraphicInSelection(const QByteArray& selection);
    // The graphic named by the selection takes the file's picture, the page
    // is redrawn there and the document marked edited; false when no such
    // graphic is on this page or the file gives no picture.
    bool importFileAt(const QString& path, const QByteArray& selection);
    // The graphic named by the selection takes the pasteboard's picture;
    // the page is redrawn there without telling its own tracked links (so a
    // link into its own source, or two documents linked both ways, settle).
    bool pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection);
    // The linked image or text takes its data again; the page is redrawn
    // there.
    bool refreshLinkedGraphic(Graphic& graphic, const std::function<Rect(Graphic&, QString*)>& reread);
    // Linked images (also inside groups) whose files changed read them
    // again; answers whether any did.
    bool updateLinkedImages();

private:
    GraphicView& view_;
    std::vector<LinkRectObject> linkTrackingRects_;
    // What showSelection framed last: a source rectangle and the link
    // frame around the graphics; either may be empty.
    Rect shownSourceRect_;
    Rect shownSourceGraphics_;
};

} // namespace moldra
