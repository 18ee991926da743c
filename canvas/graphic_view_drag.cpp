// GraphicView: the canvas as a drop target. A colour dropped on a graphic
// changes the region under the pointer (its outline, neon end, shadow, copy
// colours, fill start or end, or plain fill) as one undoable step; an effect
// file ("moldraFX") goes to acceptsEffectAtPoint, which the product's page
// answers; other files and dragged text are placed when the drop is
// concluded (graphic_view_drag_files.cpp). Patterns come with their class.

#include "canvas/graphic_view.h"

#include "canvas/dragging_info.h"
#include "canvas/fill_color_drop_change.h"
#include "canvas/text_attribute_changes.h"
#include "canvas/selector_change.h"

#include "graphics/graphic.h"
#include "graphics/text_graphic.h"

#include "effects/effect_files.h"
#include "effects/pattern.h"
#include "canvas/effect_transfer_changes.h"
#include "canvas/graphic_view_pasteboard.h"
#include "canvas/graphic_view_selection.h"
#include "framework/app_kestrin.h"

#include "platform/color_drag.h"
#include "platform/event.h"
#include "platform/pasteboard.h"
#include "platform/window.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <cmath>

namespace moldra {

namespace {

unsigned operationsOf(Qt::DropActions actions)
{
    unsigned mask = 0;
    if (actions & Qt::CopyAction)
        mask |= CopyOperation;
    if (actions & Qt::LinkAction)
        mask |= LinkOperation;
    if (actions & Qt::MoveAction)
        mask |= GenericOperation;
    return mask;
}

// What a drag that places its data answers: copy when the source offers it
// and the data can be placed, else link when only a link is offered and the
// canvas can make one.
unsigned placingOperation(unsigned mask, const GV2Flags& flags)
{
    if ((mask & CopyOperation) && flags.dragCopyOk)
        return CopyOperation;
    if ((mask & LinkOperation) && !(mask & CopyOperation) && flags.dragLinkOk)
        return LinkOperation;
    return NoOperation;
}

Qt::DropAction actionOf(unsigned operation)
{
    if (operation & CopyOperation)
        return Qt::CopyAction;
    if (operation & LinkOperation)
        return Qt::LinkAction;
    return Qt::MoveAction;
}

bool matchesPicture(const QMimeData& data)
{
    return Pasteboard::pasteboardForData(&data)->holdsPicture();
}

} // namespace

// ----- DraggingInfo ----------------------------------------------------------------------

DraggingInfo::DraggingInfo(const QDropEvent& event, const GraphicView& view)
    : data_(event.mimeData())
    , mask_(operationsOf(event.possibleActions()))
    , location_(view.pagePointFromWidget(event.position()))
    , modifiers_(event.modifiers())
{
}

std::optional<Color> DraggingInfo::color() const
{
    return colorFromMimeData(data_);
}

void DraggingInfo::setColor(QMimeData& data, const Color& color)
{
    writeColorToMimeData(data, color);
}

QStringList DraggingInfo::filenames() const
{
    QStringList paths;
    if (!data_ || !data_->hasUrls())
        return paths;
    for (const QUrl& url : data_->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool DraggingInfo::hasFilenames() const
{
    return data_ && data_->hasUrls();
}

std::uint32_t DraggingInfo::modifierFlags() const
{
    return modifierFlagsFromQt(modifiers_);
}

namespace {
const DraggingInfo* concludedDrop = nullptr;
} // namespace

const DraggingInfo* DraggingInfo::beingConcluded()
{
    return concludedDrop;
}

DraggingInfo::Concluding::Concluding(const DraggingInfo& info)
    : previous_(concludedDrop)
{
    concludedDrop = &info;
}

DraggingInfo::Concluding::~Concluding()
{
    concludedDrop = previous_;
}

// ----- The dragging steps -------------------------------------------------------------------

void GraphicView::registerForDragging()
{
    setAcceptDrops(true);
}

int GraphicView::draggingEntered(DraggingInfo* info)
{
    gv2Flags_.dragCopyOk = 0;
    gv2Flags_.dragLinkOk = 0;
    gv2Flags_.hasFXFile = 0;
    if (!info)
        return NoOperation;
    if (info->color() && acceptsColorAtPoint(nullptr, info->draggingLocation()))
        return GenericOperation;
    const QMimeData* data = info->draggingPasteboard();
    if (isPatternDrag(data) && acceptsPatternAtPoint(nullptr, info->draggingLocation()))
        return CopyOperation;
    if (!info->color() && !info->hasFilenames() && data
        && (TextGraphic::canInitWithPasteboard(data) || matchesPicture(*data))) {
        // A picture becomes an image graphic, text a paragraph text.
        gv2Flags_.dragCopyOk = 1;
    } else if (info->hasFilenames()) {
        const QStringList files = info->filenames();
        if (files.isEmpty() || !isEffectFile(files.front())) {
            gv2Flags_.dragCopyOk = 1;
        } else {
            gv2Flags_.hasFXFile = 1;
            return int(effectOperation(*info));
        }
    }
    gv2Flags_.dragLinkOk = linkManager_ ? 1 : 0;
    return int(placingOperation(info->draggingSourceOperationMask(), gv2Flags_));
}

int GraphicView::draggingUpdated(DraggingInfo* info)
{
    if (!info)
        return NoOperation;
    if (info->color())
        return acceptsColorAtPoint(nullptr, info->draggingLocation()) ? GenericOperation : NoOperation;
    if (isPatternDrag(info->draggingPasteboard()))
        return acceptsPatternAtPoint(nullptr, info->draggingLocation()) ? CopyOperation : NoOperation;
    if (gv2Flags_.hasFXFile)
        return int(effectOperation(*info));
    return int(placingOperation(info->draggingSourceOperationMask(), gv2Flags_));
}

bool GraphicView::performDragOperation(DraggingInfo* info)
{
    if (!info)
        return false;
    if (const std::optional<Color> color = info->color())
        return acceptsColorAtPoint(&*color, info->draggingLocation());
    if (isPatternDrag(info->draggingPasteboard())) {
        const std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardForData(info->draggingPasteboard());
        std::shared_ptr<Pattern> pattern = Pattern::readPatternFromPasteboard(*pasteboard);
        const bool taken = pattern && acceptsPatternAtPoint(pattern, info->draggingLocation());
        return taken;
    }
    if (gv2Flags_.hasFXFile) {
        const QStringList files = info->filenames();
        if (files.isEmpty())
            return false;
        const QString path = files.front();
        return acceptsEffectAtPoint(&path, info->draggingLocation(), info->modifierFlags());
    }
    // The rest is done when the drop is concluded.
    return true;
}

bool GraphicView::acceptsEffectAtPoint(const QString*, Point, std::uint32_t)
{
    return false;
}

bool GraphicView::isEffectFile(const QString& path)
{
    return QFileInfo(path).suffix() == QLatin1String(kEffectFileExtension);
}

unsigned GraphicView::effectOperation(const DraggingInfo& info)
{
    if (!acceptsEffectAtPoint(nullptr, info.draggingLocation(), info.modifierFlags()))
        return NoOperation;
    const bool wantsGraphic = info.modifierFlags() & (ControlKeyFlag | AlternateKeyFlag | CommandKeyFlag);
    return wantsGraphic ? CopyOperation : GenericOperation;
}

void GraphicView::concludeDragOperation(DraggingInfo* info)
{
    if (!info || info->color() || gv2Flags_.hasFXFile || isPatternDrag(info->draggingPasteboard()))
        return;
    const DraggingInfo::Concluding concluding(*info);
    const Point p = info->draggingLocation();
    const bool link = draggingUpdated(info) == int(LinkOperation);
    // The window comes forward before anything is placed: the undo records
    // of the placing go to the key window's document, which while a drag
    // from another window runs is the drag's source.
    if (Window* w = window())
        w->makeKeyAndOrderFront();
    bool handled = false;
    for (const QString& path : info->filenames()) {
        const int result = isLinkFile(path) ? createGraphicForDraggedLinkAt(path, p)
                                            : loadFileExtensionDoLinkAtIcon(path, QFileInfo(path).suffix(), link, p);
        if (result != 0)
            handled = true;
    }
    if (!handled) {
        const std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardForData(info->draggingPasteboard());
        if (!pasteboard_->pasteForeignDataFromPasteboardAndLinkAt(*pasteboard, link ? 1 : 0, p))
            return;
    }
    setCurrentGraphic(nullptr);
    updateInspector();
}

void GraphicView::dragEnterEvent(QDragEnterEvent* event)
{
    DraggingInfo info(*event, *this);
    const int operation = draggingEntered(&info);
    if (operation) {
        event->setDropAction(actionOf(unsigned(operation)));
        event->accept();
        return;
    }
    // A colour or an effect file lands on a graphic, which the drag may
    // reach after entering over empty page: Qt sends no more moves after a
    // refused entry, so the entry is taken and each move and the drop decide
    // at their point.
    if (info.color() || gv2Flags_.hasFXFile) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        return;
    }
    event->ignore();
}

void GraphicView::dragMoveEvent(QDragMoveEvent* event)
{
    DraggingInfo info(*event, *this);
    const int operation = draggingUpdated(&info);
    if (!operation) {
        event->ignore();
        return;
    }
    event->setDropAction(actionOf(unsigned(operation)));
    event->accept();
}

void GraphicView::dropEvent(QDropEvent* event)
{
    DraggingInfo info(*event, *this);
    if (performDragOperation(&info)) {
        concludeDragOperation(&info);
        event->accept();
        return;
    }
    event->ignore();
}

// ----- Patterns -------------------------------------------------------------------------------

bool GraphicView::acceptsPatternAtPoint(const std::shared_ptr<Pattern>& dropped, Point p)
{
    std::shared_ptr<Pattern> pattern = dropped;
    for (const GraphicPtr& g : glist_) {
        Graphic* acceptor = g->patternAcceptorAt(p);
        if (!acceptor)
            continue;
        if (!pattern)
            return true;
        // The library's pattern of the name, or the dropped one entered into
        // the library; none when the user refused it.
        pattern = Pattern::checkPattern(pattern);
        if (!pattern)
            continue;
        const Rect before = acceptor->extendedBounds();
        if (Window* w = window())
            w->makeKeyAndOrderFront();
        selection().selectGraphicAndDraw(g, false);
        const auto change = std::make_shared<PatternChange>(this);
        change->startChange();
        acceptor->acceptPatternAtPoint(pattern.get(), p);
        change->endChange();
        acceptor->getReadyToDisplay();
        cache(unionRect(before, acceptor->extendedBounds()));
        flushWindow();
        if (AppKestrin* app = AppKestrin::shared(); app && app->inspector())
            app->inspector()->performAction("loadFillInspector:", this);
        updateInspector();
        return true;
    }
    return false;
}

bool GraphicView::isPatternDrag(const QMimeData* data)
{
    return data && data->hasFormat(pasteboardMimeType(Pattern::kPasteboardType));
}

// ----- Colours --------------------------------------------------------------------------------

bool GraphicView::acceptsColorAtPoint(const Color* color, Point p)
{
    GraphicPtr owner;
    Graphic* acceptor = nullptr;
    for (const GraphicPtr& g : glist_) {
        if ((acceptor = g->colorAcceptorAt(p))) {
            owner = g;
            break;
        }
    }
    if (!acceptor)
        return false;
    if (!color)
        return true;
    const Rect before = acceptor->extendedBounds();
    if (Window* w = window())
        w->makeKeyAndOrderFront();
    selection().selectGraphicAndDraw(owner, false);
    Point at = p;
    const std::shared_ptr<Change> change = colorChangeForGraphicAt(acceptor, &at);
    if (change)
        change->startChange();
    acceptor->acceptColorAtPoint(*color, p);
    if (change)
        change->endChange();
    acceptor->getReadyToDisplay();
    cache(unionRect(before, acceptor->extendedBounds()));
    flushWindow();
    updateInspector();
    return true;
}

std::shared_ptr<Change> GraphicView::colorChangeForGraphicAt(Graphic* graphic, Point* p)
{
    if (!graphic || !p)
        return nullptr;
    struct Row {
        const char* name;
        const char* getter;
        const char* setter;
    };
    static const Row rows[] = {
        { "Shadow Color", "shadColor", "changeShadColor:" },
        { "Neon Color", "outEndColor", "changeOutEndColor:" },
        { "Outline Color", "outColor", "changeOutColor:" },
        { "Basic Color", "color", "changeColor:" },
        { "Multiple End Color", "multipleEndColor", "changeMultipleEndColor:" },
        { "Multiple Start Color", "multipleStartColor", "changeMultipleStartColor:" },
        { "Fill Start Color", "fillStartColor", "changeFillStartColor:" },
        { "Fill End Color", "fillEndColor", "changeFillEndColor:" },
    };
    // A colour dropped on a paragraph text recolours its characters: the
    // text's runs are recorded.
    if (graphic->isKindOf("TextGraphic")) {
        auto text = std::dynamic_pointer_cast<Graphic>(graphic->weak_from_this().lock());
        return text ? std::make_shared<TextColorGraphicsChange>(this, text) : nullptr;
    }
    const int code = graphic->whatWillBeColoredAt(*p);
    if (code < 1 || code > 8)
        return nullptr;
    // A drop on the plain fill may also switch the outline's fill on: one
    // step puts both back.
    if (code == 4)
        return std::make_shared<FillColorDropChange>(this);
    const Row& row = rows[code - 1];
    return std::make_shared<SelectorChange>(this, row.getter, row.setter, 4, QString::fromLatin1(row.name));
}

} // namespace moldra
