// GraphicView and object links. As a source: the selection a link names,
// the graphics it finds again, and the areas of outgoing links tracked so
// that edits there reach their destinations. As a destination: a graphic
// placed with a link, the graphic a link names found again, and linked
// pictures read again when their files changed.
//
// A link names its graphic by the graphic's selection ("1 <identifier>"),
// which stays the same while the graphic lives, also inside a group.

#include "canvas/graphic_view.h"

#include "canvas/link_selection.h"
#include "canvas/links_panel_role.h"
#include "canvas/pasteboard_types.h"

#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/selection_left_out.h"
#include "graphics/text_graphic.h"

#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/link_update_batch.h"
#include "platform/button.h"
#include "platform/logging.h"
#include "platform/matrix.h"
#include "platform/menu_item.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"

#include <QFileInfo>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace moldra {

namespace {

QString kestrinLib(const char* key)
{
    return localizedString(QStringLiteral("kestrinLib"), QString::fromLatin1(key));
}

// Calls `visit` for every image of the list, also inside groups, with the
// top-level graphic that holds it.
void forEachImage(const GraphicList& list, const std::function<void(Image&, Graphic& top)>& visit)
{
    std::function<void(const GraphicList&, Graphic*)> walk = [&](const GraphicList& graphics, Graphic* top) {
        for (const GraphicPtr& graphic : graphics) {
            Graphic& holder = top ? *top : *graphic;
            if (auto* image = dynamic_cast<Image*>(graphic.get()))
                visit(*image, holder);
            else if (auto* group = dynamic_cast<Group*>(graphic.get()))
                walk(group->subGraphics(), &holder);
        }
    };
    walk(list, nullptr);
}

// The top-level graphic of the list that is or holds `inner`.
Graphic* topLevelHolder(const GraphicList& list, Graphic& inner)
{
    for (const GraphicPtr& graphic : list)
        if (graphic->graphicIdentifiedBy(inner.identifier()) == &inner)
            return graphic.get();
    return nullptr;
}

// The graphic, or a member of it at any depth, has one of the identifiers
// (sorted): a graphic grouped after its link was made is found in its group.
bool holdsAnyIdentifier(const Graphic& graphic, const std::vector<int>& sortedIdentifiers)
{
    if (std::binary_search(sortedIdentifiers.begin(), sortedIdentifiers.end(), graphic.identifier()))
        return true;
    const auto* group = dynamic_cast<const Group*>(&graphic);
    return group && std::any_of(group->subGraphics().begin(), group->subGraphics().end(),
        [&](const GraphicPtr& member) { return holdsAnyIdentifier(*member, sortedIdentifiers); });
}

// A graphic's bounds grown by a tenth of a point meet the rectangle.
bool touchesRect(const Graphic& graphic, const Rect& r)
{
    return !isEmptyRect(intersectionRect(insetRect(graphic.bounds(), -0.1f, -0.1f), r));
}

// How far link frames reach outside what they frame, in page points.
constexpr float kLinkFrameThickness = 3;

const QString privateType = QString::fromLatin1(kGraphicsListPboardType);
const QString postScriptType = QString::fromLatin1(kPostScriptPboardType);
const QString tiffType = QString::fromLatin1(kTIFFPboardType);
// The selection a cheap copy names, as a type of its own.
const QString selectionType = QStringLiteral("application/x-kestrin-selection");
const QString linkType = QString::fromLatin1(kDataLinkPboardType);

} // namespace

// ----- Source side ------------------------------------------------------------------------

QByteArray GraphicView::currentSelection()
{
    if (slist_.empty())
        return {};
    if (gv2Flags_.selectAll) {
        if (slist_.size() == glist_.size())
            return kAllSelection;
        gv2Flags_.selectAll = 0;
    }
    if (dragRect_)
        return rectangleSelection(*dragRect_);
    // Top-level identifiers only: a group is found again by its own, and
    // the count stays that of the identifiers written.
    std::vector<int> identifiers;
    identifiers.reserve(slist_.size());
    for (auto it = slist_.rbegin(); it != slist_.rend(); ++it)
        identifiers.push_back((*it)->identifier());
    return graphicsSelection(identifiers);
}

bool GraphicView::getRectForSelection(Rect* rect, const QByteArray& selection)
{
    const std::optional<Rect> r = selectionRectangle(selection);
    if (r && rect)
        *rect = *r;
    return bool(r);
}

GraphicList GraphicView::findGraphicsInSelection(const QByteArray& selection) const
{
    if (isAllSelection(selection))
        return glist_;
    GraphicList found;
    if (const std::optional<Rect> r = selectionRectangle(selection)) {
        for (const GraphicPtr& graphic : glist_)
            if (touchesRect(*graphic, *r))
                found.push_back(graphic);
        return found;
    }
    const std::optional<std::vector<int>> identifiers = selectionIdentifiers(selection);
    if (!identifiers || identifiers->empty())
        return found;
    // Sorted once, so that a long selection over a full page stays fast.
    // The top-level graphic that holds a named one is taken, so a link
    // survives its graphics being grouped.
    std::vector<int> wanted = *identifiers;
    std::sort(wanted.begin(), wanted.end());
    for (const GraphicPtr& graphic : glist_)
        if (holdsAnyIdentifier(*graphic, wanted))
            found.push_back(graphic);
    return found;
}

void GraphicView::writeLinkToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types)
{
    if (!linkManager_ || (!types.isEmpty() && !types.contains(linkType)))
        return;
    if (const auto link = linkToCurrentSelection())
        link->writeToPasteboard(pasteboard);
    // The links of the copied graphics travel inside their archive and join
    // the manager of the page they are pasted on.
}

std::shared_ptr<DataLink> GraphicView::linkToCurrentSelection()
{
    if (!linkManager_)
        return nullptr;
    const QByteArray selection = currentSelection();
    // The whole page and a rectangle name no graphics: they keep their page.
    // Graphics are found again on whichever page holds them.
    int page = -1;
    if ((isAllSelection(selection) || selectionRectangle(selection)) && linkManager_->delegate())
        page = linkManager_->delegate()->linkPageIndexOf(this);
    return DataLink::initLinkedToSourceSelection(selection, *linkManager_, typesDrawExports(), page);
}

bool GraphicView::copyToPasteboardAtCheapCopyAllowed(Pasteboard& pasteboard, const QByteArray& selection, bool cheap)
{
    const GraphicList graphics = findGraphicsInSelection(selection);
    if (cheap) {
        if (graphics.empty())
            return false;
        // The pictures are drawn when read, from the graphics the selection
        // names then, while this page lives.
        QPointer<GraphicView> self(this);
        pasteboard.declareTypesOwner({ selectionType, postScriptType, tiffType },
            [self](Pasteboard& board, const QString& type) {
                if (self)
                    self->pasteboardProvideDataForTypeOfSelection(board, type);
            });
        pasteboard.setDataForType(selection, selectionType);
        return true;
    }
    pasteboard.declareTypesOwner({ privateType, postScriptType, tiffType }, &GraphicView::pasteboardProvideDataForType);
    if (graphics.empty())
        return false;
    QByteArray data;
    writeMoldraListToDataForView(graphics, data, this);
    return pasteboard.setDataForType(data, privateType);
}

void GraphicView::pasteboardProvideDataForTypeOfSelection(Pasteboard& pasteboard, const QString& type)
{
    const GraphicList graphics = findGraphicsInSelection(pasteboard.dataForType(selectionType));
    if (graphics.empty())
        return;
    if (type == postScriptType)
        pasteboard.setDataForType(dataForPSUsingList(graphics), type);
    else if (type == tiffType)
        pasteboard.setDataForType(dataForTIFFUsingList(graphics), type);
}

bool GraphicView::showSelection(const QByteArray& selection)
{
    // What the last call marked is shown plain again.
    const Rect before = unionRect(shownSourceRect_, insetRect(shownSourceGraphics_, -kLinkFrameThickness,
                                                                 -kLinkFrameThickness));
    if (!isEmptyRect(before))
        update(widgetRectFromPage(insetRect(before, -2, -2)).toAlignedRect());
    shownSourceRect_ = Rect();
    shownSourceGraphics_ = Rect();
    Rect marked;
    if (const std::optional<Rect> r = selectionRectangle(selection)) {
        shownSourceRect_ = *r;
        marked = *r;
    }
    const GraphicList graphics = findGraphicsInSelection(selection);
    if (!graphics.empty()) {
        shownSourceGraphics_ = getBBoxOfArrayExtended(graphics, false);
        marked = unionRect(marked, insetRect(shownSourceGraphics_, -kLinkFrameThickness, -kLinkFrameThickness));
    }
    if (isEmptyRect(marked))
        return false;
    scrollRectToVisible(marked);
    update(widgetRectFromPage(insetRect(marked, -2, -2)).toAlignedRect());
    return !graphics.empty();
}

void GraphicView::paintLinkFrames(QPainter& painter)
{
    const bool outlines = linkManager_ && linkManager_->areLinkOutlinesVisible();
    if (!outlines && isEmptyRect(shownSourceRect_) && isEmptyRect(shownSourceGraphics_))
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const auto frame = [&](const Rect& r, const QColor& colour, float width, Qt::PenStyle style) {
        QPen pen(colour, std::max(1.0f, width * zoom_), style);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(widgetRectFromPage(r));
    };
    if (!isEmptyRect(shownSourceRect_))
        frame(shownSourceRect_, QColor(170, 170, 170), 2, Qt::SolidLine);
    // A source's frame is solid, a destination's dashed, both just outside
    // what they frame.
    const float half = kLinkFrameThickness / 2;
    if (!isEmptyRect(shownSourceGraphics_))
        frame(insetRect(shownSourceGraphics_, -half, -half), QColor(85, 85, 85), kLinkFrameThickness - 1, Qt::SolidLine);
    if (outlines)
        for (const GraphicPtr& graphic : glist_)
            if (graphic->graphicLinkedBy(nullptr))
                frame(insetRect(graphic->extendedBounds(), -half, -half), QColor(85, 85, 85), kLinkFrameThickness - 1,
                    Qt::DashLine);
    painter.restore();
}

void GraphicView::showLinks(Object* sender)
{
    if (!linkManager_)
        return;
    bool show = !linkManager_->areLinkOutlinesVisible();
    if (const auto* item = dynamic_cast<MenuItem*>(sender))
        show = item->tag() != 0;
    else if (const auto* button = dynamic_cast<Button*>(sender))
        show = button->state() != 0;
    else if (const auto* matrix = dynamic_cast<Matrix*>(sender))
        show = matrix->selectedTag() != 0;
    linkManager_->setLinkOutlinesVisible(show);
}

void GraphicView::breakLinkAndRedrawOutlines(DataLink* link)
{
    const bool outlines = linkManager_ && linkManager_->areLinkOutlinesVisible();
    Rect area;
    GraphicList neverUpdating;
    for (auto it = glist_.rbegin(); it != glist_.rend(); ++it) {
        Graphic* linked = (*it)->graphicLinkedBy(link);
        if (!linked)
            continue;
        if (link && linked == it->get() && link->updateMode() == DataLink::UpdateNever)
            neverUpdating.push_back(*it);
        if (!link || outlines)
            area = unionRect(area, insetRect((*it)->extendedBounds(), -kLinkFrameThickness, -kLinkFrameThickness));
    }
    for (const GraphicPtr& graphic : neverUpdating)
        removeGraphic(graphic);
    // Outlines live on screen only: the page's picture is not touched.
    if (!isEmptyRect(area))
        update(widgetRectFromPage(insetRect(area, -2, -2)).toAlignedRect());
}

void GraphicView::startTrackingLink(const std::shared_ptr<DataLink>& link)
{
    if (!link)
        return;
    LinkRectObject record;
    const QByteArray selection = link->sourceSelection();
    if (isAllSelection(selection)) {
        record.all = true;
        record.linkRect = bounds();
    } else if (const std::optional<Rect> r = selectionRectangle(selection)) {
        record.dragged = true;
        record.linkRect = *r;
    } else {
        const GraphicList graphics = findGraphicsInSelection(selection);
        if (graphics.empty())
            return;
        record.linkRect = getBBoxOfArray(graphics);
        record.contents = contentsDigest(graphics);
    }
    stopTrackingLink(link.get());
    record.link = link;
    linkTrackingRects_.push_back(record);
}

std::size_t GraphicView::contentsDigest(const GraphicList& graphics)
{
    if (graphics.empty())
        return 0;
    const SelectionLeftOutOfArchives unselected;
    QByteArray archive;
    writeMoldraListToDataForView(graphics, archive, this);
    return qHash(archive);
}

void GraphicView::stopTrackingLink(const DataLink* link)
{
    std::erase_if(linkTrackingRects_, [link](const LinkRectObject& record) {
        const std::shared_ptr<DataLink> held = record.link.lock();
        return !held || held.get() == link;
    });
}

void GraphicView::updateTrackedLinks(const Rect& edited)
{
    if (linkTrackingRects_.empty())
        return;
    // A link that went away is dropped; the rest are told of edits in their area.
    std::erase_if(linkTrackingRects_, [](const LinkRectObject& record) { return record.link.expired(); });
    for (auto it = linkTrackingRects_.rbegin(); it != linkTrackingRects_.rend(); ++it) {
        if (isEmptyRect(intersectionRect(it->linkRect, edited)))
            continue;
        const std::shared_ptr<DataLink> link = it->link.lock();
        if (it->dragged || it->all) {
            link->noteSourceEdited();
            continue;
        }
        // A link to graphics hears of the edit only when its graphics
        // changed: among overlapping graphics one edit would otherwise
        // refresh every destination whose area it crossed.
        const GraphicList graphics = findGraphicsInSelection(link->sourceSelection());
        const std::size_t contents = contentsDigest(graphics);
        if (contents == it->contents)
            continue;
        it->contents = contents;
        link->noteSourceEdited();
        if (!graphics.empty() && !containsRect(it->linkRect, edited))
            it->linkRect = getBBoxOfArray(graphics);
    }
}

// ----- The links panel ----------------------------------------------------------------------

namespace {
LinksPanelRole* sharedLinksPanel = nullptr;
} // namespace

LinksPanelRole* linksPanel()
{
    return sharedLinksPanel;
}

void setLinksPanel(LinksPanelRole* panel)
{
    sharedLinksPanel = panel;
}

void GraphicView::updateLinksPanel()
{
    LinksPanelRole* panel = linksPanel();
    if (!linkManager_ || !panel)
        return;
    int count = 0;
    Graphic* candidate = nullptr;
    for (auto it = slist_.rbegin(); it != slist_.rend(); ++it) {
        Graphic* linked = (*it)->graphicLinkedBy(nullptr);
        if (!linked)
            continue;
        if (dynamic_cast<Group*>(linked)) {
            count += 2;
            break;
        }
        ++count;
        candidate = linked;
    }
    auto* link = candidate ? dynamic_cast<DataLink*>(candidate->link().get()) : nullptr;
    panel->setLinkManagerIsMultiple(count > 0 ? link : nullptr, linkManager_, count > 1, this);
    panel->updateForGraphic(count == 1 ? candidate : nullptr);
}

// ----- Destination side -------------------------------------------------------------------

Object* GraphicView::linkManagerObject() const
{
    return linkManager_;
}

void GraphicView::setLinkManager(Object* manager)
{
    if (linkManager_ || !manager)
        return;
    linkManager_ = dynamic_cast<DataLinkManager*>(manager);
    if (!linkManager_)
        return;
    for (const GraphicPtr& graphic : glist_)
        graphic->reviveLink(linkManager_);
}

namespace {

// The graphic a link's data would fill: a text for a link offering text (a
// text file, or a source whose types name text), a picture for one offering
// a picture (a picture file, or a document whose graphics come as their
// picture); none otherwise, with the reason in `why`. A file source must be
// a regular file: a FIFO or a device would hang or never end its reading,
// and a folder holds no data.
GraphicPtr placeholderForLink(const DataLink& link, bool pictureFile, QString* why)
{
    if (!link.isDocumentLink()) {
        const QString name = link.sourceFilename();
        const QFileInfo source(name);
        if (!source.exists()) {
            *why = stringWithFormat(kestrinLib("The link's source %@ cannot be found."), name);
            return nullptr;
        }
        if (!source.isFile()) {
            *why = stringWithFormat(kestrinLib("The link's source %@ is not a file."), name);
            return nullptr;
        }
    }
    const bool text = link.isDocumentLink() ? !textPasteType(link.types()).isEmpty()
                                            : GraphicView::isTextFile(link.sourceFilename());
    if (text) {
        auto placeholder = std::make_shared<TextGraphic>();
        placeholder->initEmpty();
        return placeholder;
    }
    const bool picture = link.isDocumentLink()
        ? link.types().contains(privateType) || !matchTypes(link.types(), imagePasteboardTypes()).isEmpty()
        : pictureFile;
    if (!picture) {
        *why = kestrinLib("The linked data is neither a picture nor a text.");
        return nullptr;
    }
    auto placeholder = std::make_shared<Image>();
    placeholder->initEmpty();
    return placeholder;
}

// The linked graphic's new contents (an image or a text), answering the
// area to repaint; empty when they could not be read.
Rect rereadFromPasteboard(Graphic& graphic, const Pasteboard& pasteboard, QString* error)
{
    if (auto* image = dynamic_cast<Image*>(&graphic))
        return image->reinitWithPasteboard(pasteboard, error);
    if (auto* text = dynamic_cast<TextGraphic*>(&graphic))
        return text->reinitWithPasteboard(pasteboard.mimeData());
    return Rect();
}

Rect rereadFromFile(Graphic& graphic, const QString& path, QString* error)
{
    if (auto* image = dynamic_cast<Image*>(&graphic))
        return image->reinitFromFile(path, error);
    auto* text = dynamic_cast<TextGraphic*>(&graphic);
    if (!text)
        return Rect();
    // A text file is read only when it is a regular file within bounds.
    const std::optional<QByteArray> data = readOutsideFile(path, GraphicView::kLargestTextFile, error);
    return data ? text->reinitFromData(*data) : Rect();
}

} // namespace

bool GraphicView::addLinkToGraphicAtUpdate(const std::shared_ptr<DataLink>& link, GraphicPtr graphic, Point p,
    int mode)
{
    if (!graphic && link && mode != 0 && linkManager_) {
        QString why;
        graphic = placeholderForLink(*link, isNXImageFile(link->sourceFilename()), &why);
        if (!graphic) {
            qCWarning(lcCanvas) << "No link made:" << why;
            runAlert(kestrinLib("Import Link"), why, kestrinLib("OK"));
            return false;
        }
        mode = -1;
    }
    if (!graphic || !link || !linkManager_)
        return false;
    if (mode == -1) {
        // Filled before it is placed: a placeholder the source cannot fill
        // leaves neither a graphic nor an undo step.
        Rect filled;
        if (link->isDocumentLink()) {
            const std::unique_ptr<Pasteboard> scratch = Pasteboard::pasteboardWithUniqueName();
            if (link->readSourceData(*scratch))
                filled = rereadFromPasteboard(*graphic, *scratch, nullptr);
        } else {
            filled = rereadFromFile(*graphic, link->sourceFilename(), nullptr);
        }
        if (isEmptyRect(filled) || !graphic->isValid()) {
            runAlert(kestrinLib("Import Link"), kestrinLib("Unable to import linked data."), QString());
            return false;
        }
        link->noteSourceRead();
    }
    if (!linkManager_->addLinkAt(link, graphic->selection()))
        return false;
    if (mode == 0)
        link->setUpdateMode(DataLink::UpdateNever);
    graphic->setLink(link);
    linkedGraphicWasJustDropped(graphic.get());
    if (!placeGraphicAt(graphic, p)) {
        linkManager_->removeLink(link.get());
        return false;
    }
    return true;
}

Graphic* GraphicView::findGraphicInSelection(const QByteArray& selection)
{
    // "1", one space, the identifier, and the terminating zero byte.
    QByteArray text = selection;
    if (text.endsWith('\0'))
        text.chop(1);
    const QList<QByteArray> pieces = text.split(' ');
    if (pieces.size() < 2 || pieces[0] != "1")
        return nullptr;
    bool ok = false;
    const int identifier = pieces[1].toInt(&ok);
    if (!ok)
        return nullptr;
    for (auto it = glist_.rbegin(); it != glist_.rend(); ++it)
        if (Graphic* found = (*it)->graphicIdentifiedBy(identifier))
            return found;
    return nullptr;
}

bool GraphicView::importFileAt(const QString& path, const QByteArray& selection)
{
    Graphic* graphic = findGraphicInSelection(selection);
    return graphic && refreshLinkedGraphic(*graphic, [&path](Graphic& target, QString* error) {
        return rereadFromFile(target, path, error);
    });
}

bool GraphicView::pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection)
{
    Graphic* graphic = findGraphicInSelection(selection);
    return graphic && refreshLinkedGraphic(*graphic, [&pasteboard](Graphic& target, QString* error) {
        return rereadFromPasteboard(target, pasteboard, error);
    });
}

namespace {
// The areas of pages whose repaint waits for the open batch of link updates.
std::vector<std::pair<QPointer<GraphicView>, Rect>> pendingLinkRepaints;
} // namespace

bool GraphicView::refreshLinkedGraphic(Graphic& graphic, const std::function<Rect(Graphic&, QString*)>& reread)
{
    Graphic* top = topLevelHolder(glist_, graphic);
    const Rect before = top ? top->extendedBounds() : Rect();
    QString error;
    const Rect area = reread(graphic, &error);
    if (isEmptyRect(area)) {
        qCWarning(lcCanvas) << "The linked data cannot be read:" << error;
        return false;
    }
    if (top && top != &graphic)
        top->freeCache();
    const Rect changed = unionRect(area, unionRect(before, top ? top->extendedBounds() : Rect()));
    dirty();
    // Not told to the page's own tracked links: a destination inside its
    // source, or two documents linked both ways, would update each other
    // forever.
    const auto repaint = [](GraphicView& page, const Rect& r) {
        page.cacheAndUpdateLinks(r, false);
        page.flushWindow();
    };
    if (!LinkUpdateBatch::isOpen()) {
        repaint(*this, changed);
        return true;
    }
    // Several updates at once: each page repaints what they changed once,
    // when the batch closes.
    if (pendingLinkRepaints.empty())
        LinkUpdateBatch::whenClosed([repaint] {
            for (auto& [page, r] : std::exchange(pendingLinkRepaints, {}))
                if (page)
                    repaint(*page, r);
        });
    for (auto& [page, r] : pendingLinkRepaints)
        if (page == this) {
            r = unionRect(r, changed);
            return true;
        }
    pendingLinkRepaints.emplace_back(this, changed);
    return true;
}

bool GraphicView::updateLinkedImages()
{
    Rect changed;
    forEachImage(glist_, [&](Image& image, Graphic& top) {
        const Rect before = top.extendedBounds();
        const Rect area = image.updateFromLink();
        if (isEmptyRect(area))
            return;
        if (&top != &image)
            top.freeCache();
        changed = unionRect(changed, unionRect(area, unionRect(before, top.extendedBounds())));
    });
    if (isEmptyRect(changed))
        return false;
    cache(changed);
    flushWindow();
    dirty();
    return true;
}

} // namespace moldra
