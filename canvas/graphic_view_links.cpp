// GraphicView and object links. As a source: the selection a link names,
// the graphics it finds again, and the areas of outgoing links tracked so
// that edits there reach their destinations. As a destination: a graphic
// placed with a link, the graphic a link names found again, and linked
// pictures read again when their files changed.
//
// A link names its graphic by the graphic's selection ("1 <identifier>"),
// which stays the same while the graphic lives, also inside a group.

#include "canvas/graphic_view_links.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_pasteboard.h"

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

// The selection a cheap copy names, as a type of its own.
const QString selectionType = QStringLiteral("application/x-kestrin-selection");

} // namespace

// ----- Source side ------------------------------------------------------------------------

QByteArray GraphicViewLinks::currentSelection()
{
    if (view_.slist_.empty())
        return {};
    if (view_.gv2Flags_.selectAll) {
        if (view_.slist_.size() == view_.glist_.size())
            return kAllSelection;
        view_.gv2Flags_.selectAll = 0;
    }
    if (view_.dragRect_)
        return rectangleSelection(*view_.dragRect_);
    // Top-level identifiers only: a group is found again by its own, and
    // the count stays that of the identifiers written.
    std::vector<int> identifiers;
    identifiers.reserve(view_.slist_.size());
    for (auto it = view_.slist_.rbegin(); it != view_.slist_.rend(); ++it)
        identifiers.push_back((*it)->identifier());
    return graphicsSelection(identifiers);
}

bool GraphicViewLinks::getRectForSelection(Rect* rect, const QByteArray& selection)
{
    const std::optional<Rect> r = selectionRectangle(selection);
    if (r && rect)
        *rect = *r;
    return bool(r);
}

GraphicList GraphicViewLinks::findGraphicsInSelection(const QByteArray& selection) const
{
    if (isAllSelection(selection))
        return view_.glist_;
    GraphicList found;
    if (const std::optional<Rect> r = selectionRectangle(selection)) {
        for (const GraphicPtr& graphic : view_.glist_)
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
    for (const GraphicPtr& graphic : view_.glist_)
        if (holdsAnyIdentifier(*graphic, wanted))
            found.push_back(graphic);
    return found;
}

void GraphicViewLinks::writeLinkToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types)
{
    if (!view_.linkManager_ || (!types.isEmpty() && !types.contains(linkType)))
        return;
    if (const auto link = linkToCurrentSelection())
        link->writeToPasteboard(pasteboard);
    // The links of the copied graphics travel inside their archive and join
    // the manager of the page they are pasted on.
}

std::shared_ptr<DataLink> GraphicViewLinks::linkToCurrentSelection()
{
    if (!view_.linkManager_)
        return nullptr;
    const QByteArray selection = currentSelection();
    // The whole page and a rectangle name no graphics: they keep their page.
    // Graphics are found again on whichever page holds them.
    int page = -1;
    if ((isAllSelection(selection) || selectionRectangle(selection)) && view_.linkManager_->delegate())
        page = view_.linkManager_->delegate()->linkPageIndexOf(&view_);
    return DataLink::initLinkedToSourceSelection(selection, *view_.linkManager_, typesDrawExports(), page);
}

bool GraphicViewLinks::copyToPasteboardAtCheapCopyAllowed(Pasteboard& pasteboard, const QByteArray& selection, bool cheap)
{
    const GraphicList graphics = findGraphicsInSelection(selection);
    if (cheap) {
        if (graphics.empty())
            return false;
        // The pictures are drawn when read, from the graphics the selection
        // names then, while this page lives.
        QPointer<GraphicView> self(&view_);
        pasteboard.declareTypesOwner({ selectionType, postScriptType, tiffType },
            [self](Pasteboard& board, const QString& type) {
                if (self)
                    self->links().pasteboardProvideDataForTypeOfSelection(board, type);
            });
        pasteboard.setDataForType(selection, selectionType);
        return true;
    }
    pasteboard.declareTypesOwner({ privateType, postScriptType, tiffType }, &GraphicViewPasteboard::pasteboardProvideDataForType);
    if (graphics.empty())
        return false;
    QByteArray data;
    GraphicView::writeMoldraListToDataForView(graphics, data, &view_);
    return pasteboard.setDataForType(data, privateType);
}

void GraphicViewLinks::pasteboardProvideDataForTypeOfSelection(Pasteboard& pasteboard, const QString& type)
{
    const GraphicList graphics = findGraphicsInSelection(pasteboard.dataForType(selectionType));
    if (graphics.empty())
        return;
    if (type == postScriptType)
        pasteboard.setDataForType(view_.dataForPSUsingList(graphics), type);
    else if (type == tiffType)
        pasteboard.setDataForType(view_.dataForTIFFUsingList(graphics), type);
}

bool GraphicViewLinks::showSelection(const QByteArray& selection)
{
    // What the last call marked is shown plain again.
    const Rect before = unionRect(shownSourceRect_, insetRect(shownSourceGraphics_, -kLinkFrameThickness,
                                                                 -kLinkFrameThickness));
    if (!isEmptyRect(before))
        view_.update(view_.widgetRectFromPage(insetRect(before, -2, -2)).toAlignedRect());
    shownSourceRect_ = Rect();
    shownSourceGraphics_ = Rect();
    Rect marked;
    if (const std::optional<Rect> r = selectionRectangle(selection)) {
        shownSourceRect_ = *r;
        marked = *r;
    }
    const GraphicList graphics = findGraphicsInSelection(selection);
    if (!graphics.empty()) {
        shownSourceGraphics_ = view_.getBBoxOfArrayExtended(graphics, false);
        marked = unionRect(marked, insetRect(shownSourceGraphics_, -kLinkFrameThickness, -kLinkFrameThickness));
    }
    if (isEmptyRect(marked))
        return false;
    view_.scrollRectToVisible(marked);
    view_.update(view_.widgetRectFromPage(insetRect(marked, -2, -2)).toAlignedRect());
    return !graphics.empty();
}

void GraphicViewLinks::paintLinkFrames(QPainter& painter)
{
    const bool outlines = view_.linkManager_ && view_.linkManager_->areLinkOutlinesVisible();
    if (!outlines && isEmptyRect(shownSourceRect_) && isEmptyRect(shownSourceGraphics_))
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const auto frame = [&](const Rect& r, const QColor& colour, float width, Qt::PenStyle style) {
        QPen pen(colour, std::max(1.0f, width * view_.zoom_), style);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(view_.widgetRectFromPage(r));
    };
    if (!isEmptyRect(shownSourceRect_))
        frame(shownSourceRect_, QColor(170, 170, 170), 2, Qt::SolidLine);
    // A source's frame is solid, a destination's dashed, both just outside
    // what they frame.
    const float half = kLinkFrameThickness / 2;
    if (!isEmptyRect(shownSourceGraphics_))
        frame(insetRect(shownSourceGraphics_, -half, -half), QColor(85, 85, 85), kLinkFrameThickness - 1, Qt::SolidLine);
    if (outlines)
        for (const GraphicPtr& graphic : view_.glist_)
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

void GraphicViewLinks::breakLinkAndRedrawOutlines(DataLink* link)
{
    const bool outlines = view_.linkManager_ && view_.linkManager_->areLinkOutlinesVisible();
    Rect area;
    GraphicList neverUpdating;
    for (auto it = view_.glist_.rbegin(); it != view_.glist_.rend(); ++it) {
        Graphic* linked = (*it)->graphicLinkedBy(link);
        if (!linked)
            continue;
        if (link && linked == it->get() && link->updateMode() == DataLink::UpdateNever)
            neverUpdating.push_back(*it);
        if (!link || outlines)
            area = unionRect(area, insetRect((*it)->extendedBounds(), -kLinkFrameThickness, -kLinkFrameThickness));
    }
    for (const GraphicPtr& graphic : neverUpdating)
        view_.removeGraphic(graphic);
    // Outlines live on screen only: the page's picture is not touched.
    if (!isEmptyRect(area))
        view_.update(view_.widgetRectFromPage(insetRect(area, -2, -2)).toAlignedRect());
}

void GraphicViewLinks::startTrackingLink(const std::shared_ptr<DataLink>& link)
{
    if (!link)
        return;
    LinkRectObject record;
    const QByteArray selection = link->sourceSelection();
    if (isAllSelection(selection)) {
        record.all = true;
        record.linkRect = view_.bounds();
    } else if (const std::optional<Rect> r = selectionRectangle(selection)) {
        record.dragged = true;
        record.linkRect = *r;
    } else {
        const GraphicList graphics = findGraphicsInSelection(selection);
        if (graphics.empty())
            return;
        record.linkRect = view_.getBBoxOfArray(graphics);
        record.contents = contentsDigest(graphics);
    }
    stopTrackingLink(link.get());
    record.link = link;
    linkTrackingRects_.push_back(record);
}

std::size_t GraphicViewLinks::contentsDigest(const GraphicList& graphics)
{
    if (graphics.empty())
        return 0;
    const SelectionLeftOutOfArchives unselected;
    QByteArray archive;
    GraphicView::writeMoldraListToDataForView(graphics, archive, &view_);
    return qHash(archive);
}

void GraphicViewLinks::stopTrackingLink(const DataLink* link)
{
    std::erase_if(linkTrackingRects_, [link](const LinkRectObject& record) {
        const std::shared_ptr<DataLink> held = record.link.lock();
        return !held || held.get() == link;
    });
}

void GraphicViewLinks::updateTrackedLinks(const Rect& edited)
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
            it->linkRect = view_.getBBoxOfArray(graphics);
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
            *why = stringWithFormat(kestrinLibText("The link's source %@ cannot be found."), name);
            return nullptr;
        }
        if (!source.isFile()) {
            *why = stringWithFormat(kestrinLibText("The link's source %@ is not a file."), name);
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
        *why = kestrinLibText("The linked data is neither a picture nor a text.");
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

bool GraphicViewLinks::addLinkToGraphicAtUpdate(const std::shared_ptr<DataLink>& link, GraphicPtr graphic, Point p,
    int mode)
{
    if (!graphic && link && mode != 0 && view_.linkManager_) {
        QString why;
        graphic = placeholderForLink(*link, view_.isNXImageFile(link->sourceFilename()), &why);
        if (!graphic) {
            qCWarning(lcCanvas) << "No link made:" << why;
            runAlert(kestrinLibText("Import Link"), why, kestrinLibText("OK"));
            return false;
        }
        mode = -1;
    }
    if (!graphic || !link || !view_.linkManager_)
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
            runAlert(kestrinLibText("Import Link"), kestrinLibText("Unable to import linked data."), QString());
            return false;
        }
        link->noteSourceRead();
    }
    if (!view_.linkManager_->addLinkAt(link, graphic->selection()))
        return false;
    if (mode == 0)
        link->setUpdateMode(DataLink::UpdateNever);
    graphic->setLink(link);
    view_.linkedGraphicWasJustDropped(graphic.get());
    if (!view_.placeGraphicAt(graphic, p)) {
        view_.linkManager_->removeLink(link.get());
        return false;
    }
    return true;
}

Graphic* GraphicViewLinks::findGraphicInSelection(const QByteArray& selection)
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
    for (auto it = view_.glist_.rbegin(); it != view_.glist_.rend(); ++it)
        if (Graphic* found = (*it)->graphicIdentifiedBy(identifier))
            return found;
    return nullptr;
}

bool GraphicViewLinks::importFileAt(const QString& path, const QByteArray& selection)
{
    Graphic* graphic = findGraphicInSelection(selection);
    return graphic && refreshLinkedGraphic(*graphic, [&path](Graphic& target, QString* error) {
        return rereadFromFile(target, path, error);
    });
}

bool GraphicViewLinks::pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection)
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

bool GraphicViewLinks::refreshLinkedGraphic(Graphic& graphic, const std::function<Rect(Graphic&, QString*)>& reread)
{
    Graphic* top = topLevelHolder(view_.glist_, graphic);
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
    view_.dirty();
    // Not told to the page's own tracked links: a destination inside its
    // source, or two documents linked both ways, would update each other
    // forever.
    const auto repaint = [](GraphicView& page, const Rect& r) {
        page.cacheAndUpdateLinks(r, false);
        page.flushWindow();
    };
    if (!LinkUpdateBatch::isOpen()) {
        repaint(view_, changed);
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
        if (page == &view_) {
            r = unionRect(r, changed);
            return true;
        }
    pendingLinkRepaints.emplace_back(&view_, changed);
    return true;
}

bool GraphicViewLinks::updateLinkedImages()
{
    Rect changed;
    forEachImage(view_.glist_, [&](Image& image, Graphic& top) {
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
    view_.cache(changed);
    view_.flushWindow();
    view_.dirty();
    return true;
}

// ----- The canvas's link roles ------------------------------------------------------------

void GraphicView::startTrackingLink(const std::shared_ptr<DataLink>& link)
{
    links_->startTrackingLink(link);
}

void GraphicView::stopTrackingLink(const DataLink* link)
{
    links_->stopTrackingLink(link);
}

void GraphicView::updateTrackedLinks(const Rect& rect)
{
    links_->updateTrackedLinks(rect);
}

bool GraphicView::importFileAt(const QString& path, const QByteArray& selection)
{
    return links_->importFileAt(path, selection);
}

bool GraphicView::pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection)
{
    return links_->pasteFromPasteboardAt(pasteboard, selection);
}

bool GraphicView::namesGraphicsOfSelection(const QByteArray& selection) const
{
    return !links_->findGraphicsInSelection(selection).empty();
}

std::shared_ptr<DataLink> GraphicView::linkToCurrentSelection()
{
    return links_->linkToCurrentSelection();
}

bool GraphicView::copyToPasteboardAtCheapCopyAllowed(Pasteboard& pasteboard, const QByteArray& selection, bool cheap)
{
    return links_->copyToPasteboardAtCheapCopyAllowed(pasteboard, selection, cheap);
}

bool GraphicView::showSelection(const QByteArray& selection)
{
    return links_->showSelection(selection);
}

void GraphicView::breakLinkAndRedrawOutlines(DataLink* link)
{
    links_->breakLinkAndRedrawOutlines(link);
}

} // namespace moldra
