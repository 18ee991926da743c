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

#include "graphics/group.h"
#include "graphics/image.h"

#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/logging.h"
#include "platform/string_table.h"

#include <QFileInfo>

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
Graphic* topLevelHolder(const GraphicList& list, const Graphic* inner)
{
    for (const GraphicPtr& graphic : list) {
        if (graphic.get() == inner)
            return graphic.get();
        bool found = false;
        forEachImage({ graphic }, [&](Image& image, Graphic&) { found = found || &image == inner; });
        if (found)
            return graphic.get();
    }
    return nullptr;
}

// A graphic's bounds grown by a tenth of a point meet the rectangle.
bool touchesRect(const Graphic& graphic, const Rect& r)
{
    return !isEmptyRect(intersectionRect(insetRect(graphic.bounds(), -0.1f, -0.1f), r));
}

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
    std::vector<int> wanted = *identifiers;
    std::sort(wanted.begin(), wanted.end());
    for (const GraphicPtr& graphic : glist_)
        if (std::binary_search(wanted.begin(), wanted.end(), graphic->identifier()))
            found.push_back(graphic);
    return found;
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
    }
    stopTrackingLink(link.get());
    record.link = link;
    linkTrackingRects_.push_back(record);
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
        link->noteSourceEdited();
        if (it->dragged || it->all || containsRect(it->linkRect, edited))
            continue;
        const GraphicList graphics = findGraphicsInSelection(link->sourceSelection());
        if (!graphics.empty())
            it->linkRect = getBBoxOfArray(graphics);
    }
}

// ----- Destination side -------------------------------------------------------------------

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

bool GraphicView::addLinkToGraphicAtUpdate(const std::shared_ptr<DataLink>& link, GraphicPtr graphic, Point p,
    int mode)
{
    if (!graphic && link && mode != 0) {
        // Only links to picture files make a graphic of their own here.
        if (isNXImageFile(link->sourceFilename())) {
            auto image = std::make_shared<Image>();
            image->initEmpty();
            graphic = image;
        }
        mode = -1;
    }
    if (!graphic || !link || !linkManager_ || !linkManager_->addLinkAt(link, graphic->selection()))
        return false;
    if (mode == 0)
        link->setUpdateMode(DataLink::UpdateNever);
    graphic->setLink(link);
    linkedGraphicWasJustDropped(graphic.get());
    if (!placeGraphicAt(graphic, p)) {
        linkManager_->removeLink(link.get());
        return false;
    }
    if (mode == -1) {
        const QByteArray selection = graphic->selection();
        importFileAt(link->sourceFilename(), selection);
        Graphic* placed = findGraphicInSelection(selection);
        if (!placed || !placed->isValid()) {
            runAlert(kestrinLib("Import Link"), kestrinLib("Unable to import linked data."), QString());
            removeGraphic(graphic);
            linkManager_->removeLink(link.get());
            return false;
        }
        link->noteSourceRead();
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
    auto* image = dynamic_cast<Image*>(findGraphicInSelection(selection));
    if (!image)
        return false;
    Graphic* top = topLevelHolder(glist_, image);
    const Rect before = top ? top->extendedBounds() : Rect();
    QString error;
    const Rect area = image->reinitFromFile(path, &error);
    if (isEmptyRect(area)) {
        qCWarning(lcCanvas) << "The linked picture" << path << "cannot be read:" << error;
        return false;
    }
    if (top && top != image)
        top->freeCache();
    cache(unionRect(area, unionRect(before, top ? top->extendedBounds() : Rect())));
    flushWindow();
    dirty();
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
