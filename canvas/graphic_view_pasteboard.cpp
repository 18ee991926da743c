// GraphicViewPasteboard: copy, cut and paste through the pasteboards, the
// cascade of repeated pastes, the pictures rendered for other programs when
// they ask; and the canvas's Paste action and its calls as a requestor of
// services, which use it.
//
// A copy writes only the graphics-list archive of the selection; EPS and
// TIFF are declared and drawn by a scratch page from that archive the first
// time anybody reads them (pasteboardProvideDataForType), so copying costs
// no rendering. Whatever comes from a pasteboard may come from another
// program: the list is read through the archive's allow-list and checks, and
// data that holds no list is refused with a message.

#include "canvas/graphic_view_pasteboard.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_links.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/pattern_bookkeeping.h"

#include "canvas/cut_graphics_change.h"
#include "canvas/graphic_view_typhra.h"
#include "canvas/multiple_change.h"
#include "canvas/paste_graphics_change.h"
#include "canvas/pasteboard_types.h"

#include "graphics/graphic.h"
#include "graphics/graphics_list.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/rot_image.h"
#include "graphics/text_graphic.h"

#include "framework/app_kestrin.h"
#include "framework/change_manager.h"
#include "framework/defaults_helpers.h"

#include "platform/alert.h"
#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/data_link.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/menu_item.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace moldra {

namespace {

// The cascade's step and the first graphic of its second paste, shared by
// every page. The graphic is not owned: when it is gone the step stays.
Point sharedPasteOffset;
// Set by the first repeat of a copied graphic and read by the next paste, where its distance from
// the original becomes the new step.
std::weak_ptr<Graphic> secondPaste;

// Data that should hold the program's graphics but does not.
void reportUnreadableList(const QString& reason)
{
    // The detailed reason goes to the log; the alert shows one general message whatever went
    // wrong.
    qCWarning(lcCanvas, "Pasteboard data refused: %s", qUtf8Printable(reason));
    runAlert(kestrinLibText("Paste"), moldraText("The graphics on the pasteboard cannot be read."),
        kestrinLibText("OK"));
}

// The pictures of the program's own graphics (a clip-art file read as a
// picture, the private type pasted as one) are drawn by a scratch page onto
// a pasteboard of their own: the user's clipboard is left alone.
QByteArray clipArtAsEPS(const QString& path)
{
    // The scratch pasteboard lives as long as this call, so the picture is fetched before
    // returning. convertFileToPasteboard declares the EPS type itself, which is why nothing is
    // declared here.
    const std::unique_ptr<Pasteboard> scratch = Pasteboard::pasteboardWithUniqueName();
    if (!GraphicViewPasteboard::convertFileToPasteboard(path, *scratch))
        return {};
    return scratch->dataForType(postScriptType);
}

QByteArray graphicsListAsEPS(const QByteArray& list)
{
    const std::unique_ptr<Pasteboard> scratch = Pasteboard::pasteboardWithUniqueName();
    // convertToPasteboard sets data without declaring its type, so the declaration has to come
    // first.
    scratch->declareTypesOwner({ postScriptType });
    if (!GraphicViewPasteboard::convertToPasteboard(list, postScriptType, *scratch))
        return {};
    return scratch->dataForType(postScriptType);
}

// The constant exists for its initializer, which runs during static initialization and hands
// RotImage the two converters. No setup call is needed, and RotImage reaches the scratch-page
// drawing through plain function pointers.
[[maybe_unused]] const bool picturesOfGraphicsInstalled = [] {
    RotImage::setClipArtConverter(&clipArtAsEPS);
    RotImage::setGraphicsListConverter(&graphicsListAsEPS);
    return true;
}();

// An empty result means either an empty list or data that could not be read. `error` tells the two
// apart: it is written on failure and left alone on success, so callers pass in an empty string.
// Archive errors and standard exceptions stop here, which lets the paste code treat bad data as an
// ordinary result.
GraphicList readList(const QByteArray& data, QString* error)
{
    try {
        return graphicsWithPatternsRegistered(graphicsListFromData(data));
    } catch (const ArchiveError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

Point GraphicViewPasteboard::pasteOffset()
{
    return sharedPasteOffset;
}

// ---------------------------------------------------------------------------
// Copy and cut

QByteArray GraphicViewPasteboard::copySelection()
{
    // The null array, as opposed to one that is merely empty, is what copyToPasteboardTypes tests
    // for before it sets the private data.
    if (view_.slist_.empty())
        return QByteArray();
    QByteArray data;
    GraphicView::writeMoldraListToDataForView(view_.slist_, data, &view_);
    return data;
}

// The order matters: the types are declared first, then the list data is set, then the link is
// written. The private type is declared even when `types` does not ask for it, because the lazy
// renderer draws EPS and TIFF from that data. The returned view serves as a success flag; null
// means the pasteboard was not touched.
GraphicView* GraphicViewPasteboard::copyToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types)
{
    if (view_.slist_.empty())
        return nullptr;
    QStringList declared { privateType };
    if (types.isEmpty() || types.contains(postScriptType))
        declared.append(postScriptType);
    if (types.isEmpty() || types.contains(tiffType))
        declared.append(tiffType);
    // Unlike the picture types, these two are added whatever `types` asks for; the condition is
    // the name of the running application.
    if (QCoreApplication::applicationName() == QLatin1String("Moldra")) {
        declared.append(QString::fromLatin1(kQZEPboardType));
        declared.append(QString::fromLatin1(kQZEApplicationInfoPboardType));
    }
    // A page with a link manager offers a link to what was copied.
    if (view_.linkManager_ && (types.isEmpty() || types.contains(linkType)))
        declared.append(linkType);
    // The provider is a static function that works from the private data on the pasteboard. A
    // picture asked for later therefore shows what was copied, even if the page has been edited or
    // closed in between.
    pasteboard.declareTypesOwner(declared, &GraphicViewPasteboard::pasteboardProvideDataForType);
    const QByteArray data = copySelection();
    if (!data.isNull())
        pasteboard.setDataForType(data, privateType);
    view_.links().writeLinkToPasteboardTypes(pasteboard, types);
    return &view_;
}

void GraphicViewPasteboard::copy(Object*)
{
    // With nothing selected, the pasteboard keeps its former contents and the cascade keeps its
    // state.
    if (view_.slist_.empty())
        return;
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    copyToPasteboard(pasteboard);
    // The count is read after writing, so it identifies this copy. Recording it as already pasted
    // makes the next paste of the same contents a repeat instead of a fresh start.
    lastPastedChangeCount_ = lastCopiedChangeCount_ = pasteboard.changeCount();
    // The original on the page counts as the first of the series, so the first paste after a copy
    // is shifted by one step and does not cover it.
    consecutivePastes_ = 1;
    originalPaste_ = view_.slist_.front();
}

void GraphicViewPasteboard::cut(Object* sender)
{
    if (view_.slist_.empty())
        return;
    // The change starts before the copy and ends after the deletion, so the deletion falls inside
    // the "Cut" step.
    const auto change = std::make_shared<CutGraphicsChange>(&view_);
    change->startChangeIn(&view_);
    copy(sender);
    lastCutChangeCount_ = lastCopiedChangeCount_;
    view_.delete_(sender);
    // copy() has just set this to 1, but the original is now gone. With 0 the first paste is moved
    // by zero steps and lands where the graphics were cut; the second is shifted by one step.
    consecutivePastes_ = 0;
    change->endChange();
}

void GraphicViewPasteboard::copyAll(Object* sender)
{
    const GraphicList saved = view_.slist_;
    // The list is swapped directly, without selecting anything, so the graphics' own selected
    // state does not change. This works because copy() archives slist_ before it returns; the
    // pictures drawn later come from that archive.
    view_.slist_ = view_.glist_;
    copy(sender);
    view_.slist_ = saved;
}

// ---------------------------------------------------------------------------
// Paste

bool GraphicView::allowPasteOf(Graphic*)
{
    // Pasting the private type asks this once for each graphic read, and leaves out those refused.
    // pasteAll does not ask.
    return true;
}

// The result is the list as read from the private type, including graphics that allowPasteOf
// refused; `placed` tells whether something went on the page. An empty result is also normal for
// foreign data, so callers must look at `placed` and `error` to tell success from failure.
GraphicList GraphicViewPasteboard::pasteFromPasteboardAndLinkAt(
    Pasteboard& pasteboard, int linkMode, Point p, QString* error, bool* placed)
{
    // Cleared first, so that the early return for unreadable data leaves a definite answer.
    if (placed)
        *placed = false;
    if (!view_.linkManager_)
        linkMode = 0;
    // With a link mode the private type is passed over, so that the program's own graphics arrive
    // through the foreign paste as a linked picture.
    if (linkMode == 0 && pasteboard.includesType(privateType)) {
        const GraphicList list = readList(pasteboard.dataForType(privateType), error);
        // Leaving before deselectAll and before the change starts keeps the selection and the undo
        // history untouched when the data is bad.
        if (list.empty())
            return {};
        view_.deselectAll(&view_);
        GraphicList accepted;
        for (const GraphicPtr& graphic : list)
            if (view_.allowPasteOf(graphic.get()))
                accepted.push_back(graphic);
        if (placed)
            *placed = !accepted.empty();
        const auto change = std::make_shared<PasteGraphicsChange>(&view_, accepted);
        change->startChangeIn(&view_);
        // Each graphic is inserted at the front, so the list is walked from its end: A, B, C go in
        // as C, B, A and stand on the page as A, B, C again, ahead of what was there.
        for (auto it = accepted.rbegin(); it != accepted.rend(); ++it) {
            const GraphicPtr& graphic = *it;
            graphic->select();
            view_.slist_.insert(view_.slist_.begin(), graphic);
            view_.glist_.insert(view_.glist_.begin(), graphic);
            // Every graphic pasted is a new graphic of this document; its
            // link (one travels in a linked image's archive) joins this
            // document's manager under the new identifier.
            graphic->resetIdentifier();
            // This must follow resetIdentifier, or a link carried by the graphic would be
            // registered under the identifier it had in the source document.
            graphic->wasAddedTo(&view_);
            if (view_.isGroupLike(graphic.get()))
                view_.selection().setGroupInSlist(true);
        }
        change->endChange();
        return list;
    }
    // The zero point stands for "no place given", so a caller cannot ask for a placement at
    // exactly the origin.
    if (p.x == 0 && p.y == 0) {
        // Half the visible size, from the page's origin.
        const Rect visible = view_.visibleRect();
        // Adding 0.5 before floor rounds to the nearest whole number: a visible width of 501 gives
        // 250.5 and so x = 251.
        p = Point(std::floor(visible.width() / 2 + 0.5f), std::floor(visible.height() / 2 + 0.5f));
    }
    const bool foreignPlaced = pasteForeignDataFromPasteboardAndLinkAt(pasteboard, linkMode, p);
    if (placed)
        *placed = foreignPlaced;
    return {};
}

bool GraphicViewPasteboard::pasteForeignDataFromPasteboardAndLinkAt(Pasteboard& pasteboard, int linkMode, Point p)
{
    // A picture becomes an image graphic, else text a paragraph text. With
    // a link, the graphic shows the linked data (the program's own graphics
    // as their picture), or the link button alone for Paste Link.
    if (!view_.linkManager_)
        linkMode = 0;
    // The link is null without a link mode. Where it is null, mode -1 also falls through to the
    // picture and text attempts below.
    const std::shared_ptr<DataLink> link = linkMode != 0 ? DataLink::initWithPasteboard(pasteboard) : nullptr;
    GraphicPtr graphic;
    QString pictureError;
    if (link && linkMode == -1) {
        auto button = std::make_shared<Image>();
        if (button->initWithLinkButton())
            graphic = button;
    } else if (Image::canInitWithPasteboard(pasteboard)) {
        auto image = std::make_shared<Image>();
        if (image->initWithPasteboard(pasteboard, &pictureError))
            graphic = image;
    }
    // Text is also tried when a picture was offered but could not be loaded, so contents that come
    // in both forms can still be pasted.
    if (!graphic && TextGraphic::canInitWithPasteboard(pasteboard.mimeData())) {
        auto text = std::make_shared<TextGraphic>();
        if (text->initWithPasteboard(pasteboard.mimeData()))
            graphic = text;
    }
    if (!graphic) {
        // A message appears when a picture was recognised and failed and no text could replace it.
        // Contents of an unknown kind are refused silently, as is everything on a view that
        // answers without asking.
        if (!pictureError.isEmpty() && !view_.answersWithoutAsking_) {
            qCWarning(lcCanvas, "The pasted picture cannot be read: %s", qUtf8Printable(pictureError));
            runAlert(kestrinLibText("Paste"),
                kestrinLibText("Unable to import that image into Moldra.") + QStringLiteral("\n\n") + pictureError,
                kestrinLibText("OK"));
        }
        return false;
    }
    // An image starts at scale 1 and has to be brought to the page's zoom before it is placed;
    // text is left as it is. The call takes pointers, hence the named constant.
    if (view_.zoom_ != 1 && dynamic_cast<Image*>(graphic.get())) {
        const float one = 1;
        graphic->zoomGraphicToFrom(&view_.zoom_, &one);
    }
    // The old selection is given up once there is a graphic to place, so a failed paste leaves it
    // alone.
    view_.deselectAll(&view_);
    if (link)
        return view_.links().addLinkToGraphicAtUpdate(link, graphic, p, 1);
    return view_.placeGraphicAt(graphic, p) != nullptr;
}

// The pasted graphics first stand where the archive has them; the cascade then moves them. The
// pasteboard's change count decides between a fresh paste and a repeat, and consecutivePastes_
// says how many steps a repeat is moved.
void GraphicViewPasteboard::pasteAndLink(Object*, int linkMode)
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    QString error;
    const GraphicList list = pasteFromPasteboardAndLinkAt(pasteboard, linkMode, Point(), &error);
    if (!error.isEmpty())
        reportUnreadableList(error);
    // Foreign and linked data return an empty list and are already at their place, so the cascade
    // leaves them and its own counters alone.
    if (list.empty() || !pasteboard.includesType(privateType))
        return;
    const int changeCount = pasteboard.changeCount();
    // A different count means the contents are not those last copied or pasted by this page, for
    // example after a copy made in another program.
    if (changeCount != lastPastedChangeCount_) {
        // New contents land where they were.
        consecutivePastes_ = 0;
        lastPastedChangeCount_ = changeCount;
        originalPaste_ = list.front();
    } else {
        const int n = consecutivePastes_;
        if (n == 1) {
            // The step is the grid spacing, or 9 with the grid disabled: a spacing of 10 makes the
            // offset (10, -10).
            const float step = view_.gvFlags_.gridDisabled ? 9.0f : view_.gridSpacing_;
            sharedPasteOffset = Point(step, -step);
            secondPaste = list.front();
        } else if (n == 2) {
            // The user's placement of the second paste becomes the step;
            // when either graphic is gone the last step stays.
            const GraphicPtr original = originalPaste_.lock();
            const GraphicPtr second = secondPaste.lock();
            // Say the original is at (100, 100) and the user dragged the second paste to (130,
            // 90). The step becomes (30, -10), and this third paste, with n = 2, moves by (60,
            // -20) to (160, 80), continuing the line.
            if (original && second)
                sharedPasteOffset = Point(second->bounds().origin.x - original->bounds().origin.x,
                    second->bounds().origin.y - original->bounds().origin.y);
        }
        // The archive holds the original position at every repeat, so the move is n whole steps
        // from there and not one step from the previous paste.
        const Point move(sharedPasteOffset.x * float(n), sharedPasteOffset.y * float(n));
        for (const GraphicPtr& graphic : view_.slist_)
            graphic->moveBy(&move);
    }
    // This comes after the cascade, since enough repeats can carry the graphics off the page.
    moveSlistIntoBounds();
    // Counted after use: n above is the number made before this paste. A fresh paste leaves 1
    // here, so the next repeat takes the first step.
    ++consecutivePastes_;
    view_.recacheSelection();
    view_.flushWindow();
    view_.setCurrentGraphic(nullptr);
}

void GraphicView::paste(Object* sender)
{
    pasteboard_->pasteAndLink(sender, 0);
}

void GraphicViewPasteboard::moveSlistIntoBounds()
{
    const Rect box = GraphicView::getBBoxOfArray(view_.slist_);
    // An overlap of whatever size is enough to leave the selection where it is.
    if (!isEmptyRect(intersectionRect(box, view_.bounds_)))
        return;
    // The vector leads from the centre of the selection to the middle of the page. With bounds of
    // 600 by 800 and a box of 100 by 50 at (700, 100), the centre is (750, 125) and the move
    // (-450, 275).
    const Point toMiddle(view_.bounds_.width() / 2 - (box.minX() + box.width() / 2),
        view_.bounds_.height() / 2 - (box.minY() + box.height() / 2));
    // The displacement is snapped, not the final position, so the graphics keep their offsets from
    // the grid.
    const Point step = view_.grid(toMiddle);
    view_.graphicsPerformAndDraw([step](Graphic& graphic) { graphic.moveBy(&step); }, false);
}

// Compared with the ordinary paste, this keeps the existing selection, starts no change, gives no
// new identifiers and takes no part in the cascade.
bool GraphicViewPasteboard::pasteAll(Object*)
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    if (!pasteboard.includesType(privateType))
        return false;
    QString error;
    const GraphicList list = readList(pasteboard.dataForType(privateType), &error);
    if (!error.isEmpty())
        reportUnreadableList(error);
    // Walked from the end for the same reason as in the ordinary paste: inserting at the front
    // restores the archived order.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->select();
        view_.slist_.insert(view_.slist_.begin(), *it);
        view_.glist_.insert(view_.glist_.begin(), *it);
        (*it)->wasAddedTo(&view_);
        if (view_.isGroupLike(it->get()))
            view_.selection().setGroupInSlist(true);
    }
    return !list.empty();
}

// ---------------------------------------------------------------------------
// Pictures of the graphics

bool GraphicViewPasteboard::writeEPSOrTIFFToFileIsTiffJustSelection(const QString& path, bool tiff, bool justSelection)
{
    // Asking for the selection when there is none falls back to the whole page.
    const GraphicList list = justSelection && !view_.slist_.empty() ? view_.slist_ : view_.glist_;
    if (list.empty())
        return false;
    const QByteArray data = tiff ? view_.dataForTIFFUsingList(list) : view_.dataForPSUsingList(list);
    // An empty picture counts as a failure before the file is touched, so an existing file
    // survives it.
    return !data.isEmpty() && writeFileAtomically(path, data);
}

void GraphicViewPasteboard::copyEPSToPasteboard(Pasteboard& pasteboard)
{
    // No provider is given here: the picture is drawn at once and set as data.
    pasteboard.declareTypesOwner({ postScriptType });
    const GraphicList& list = view_.slist_.empty() ? view_.glist_ : view_.slist_;
    pasteboard.setDataForType(view_.dataForPSUsingList(list), postScriptType);
}

void GraphicViewPasteboard::copyTIFFToPasteboard(Pasteboard& pasteboard)
{
    pasteboard.declareTypesOwner({ tiffType });
    const GraphicList& list = view_.slist_.empty() ? view_.glist_ : view_.slist_;
    pasteboard.setDataForType(view_.dataForTIFFUsingList(list), tiffType);
}

QByteArray GraphicViewPasteboard::copySelectionAsPS()
{
    // There is no fallback to the whole page here, unlike copyEPSToPasteboard.
    return view_.slist_.empty() ? QByteArray() : view_.dataForPSUsingList(view_.slist_);
}

QByteArray GraphicViewPasteboard::copySelectionAsTIFF()
{
    return view_.slist_.empty() ? QByteArray() : view_.dataForTIFFUsingList(view_.slist_);
}

bool GraphicViewPasteboard::noAlpha()
{
    const QString text = KNGetDefaultStringValue(QStringLiteral("TiffNoAlpha"));
    bool ok = false;
    // The C locale reads "0.5" the same way under every user locale. An unset default or text that
    // is not a number leaves `ok` false and counts as off.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && value > 0;
}

void GraphicViewPasteboard::pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type)
{
    if (type != postScriptType && type != tiffType)
        return;
    // The list is read back from the pasteboard being asked. Without it the requested type stays
    // without data.
    const QByteArray data = pasteboard.dataForType(privateType);
    if (data.isEmpty())
        return;
    convertToPasteboard(data, type, pasteboard);
}

// The caller must have declared `type` already, because this sets data and nothing else. On
// failure the pasteboard is left as it was.
bool GraphicViewPasteboard::convertToPasteboard(const QByteArray& listData, const QString& type, Pasteboard& pasteboard)
{
    QString error;
    const GraphicList list = readList(listData, &error);
    if (list.empty()) {
        if (!error.isEmpty())
            qCWarning(lcCanvas, "No picture of the pasteboard's graphics: %s", qUtf8Printable(error));
        return false;
    }
    // A scratch page draws the list at zoom 1; it lives for this call.
    auto page = std::make_shared<GraphicViewTyphra>();
    page->initWithFrame(Rect(0, 0, 792, 1008));
    AppKestrin* app = AppKestrin::shared();
    // The zoom and the loading flag belong to the shared application object, which may be absent;
    // drawing then goes ahead without them.
    if (app) {
        app->setLoadZoom(1.0f);
        app->setIsLoadingDocument(true);
    }
    const QByteArray picture = type == tiffType ? page->dataForTIFFUsingList(list) : page->dataForPSUsingList(list);
    // The flag is cleared before the result is examined, so the failure return below cannot leave
    // the application in its loading state.
    if (app)
        app->setIsLoadingDocument(false);
    if (picture.isEmpty())
        return false;
    return pasteboard.setDataForType(picture, type);
}

bool GraphicViewPasteboard::convertFileToPasteboard(const QString& path, Pasteboard& pasteboard)
{
    // A file that cannot be read returns before the declaration, leaving the pasteboard unchanged.
    const std::optional<QByteArray> data = readGraphicsListFile(path);
    if (!data)
        return false;
    pasteboard.declareTypesOwner({ postScriptType });
    return convertToPasteboard(*data, postScriptType, pasteboard);
}

void GraphicViewPasteboard::writeQZESourceApplicationToPasteboard(Pasteboard& pasteboard)
{
    pasteboard.setDataForType(QCoreApplication::applicationName().toUtf8(),
        QString::fromLatin1(kQZEApplicationInfoPboardType));
}

QByteArray GraphicViewPasteboard::dataForQZEUsingList(const GraphicList&)
{
    qCInfo(lcCanvas, "dataForQZEUsingList: implement in subclass");
    return QByteArray();
}

// ---------------------------------------------------------------------------
// Menu items

bool GraphicViewPasteboard::validatePasteboardItem(const std::string& action, bool* enabled) const
{
    // The return value says whether the action belongs here, and `enabled` carries the answer; for
    // other actions `enabled` is not written. The paste checks look at type names without fetching
    // data, so opening a menu does not cause a picture to be drawn.
    if (action == "cut:" || action == "copy:")
        *enabled = !view_.slist_.empty();
    else if (action == "paste:")
        *enabled = !drawPasteType(Pasteboard::generalPasteboard().types()).isEmpty();
    else if (action == "pasteAndLink:" || action == "link:") {
        // A link is made only on a page with a link manager.
        const QStringList types = Pasteboard::generalPasteboard().types();
        *enabled = view_.linkManager_ && !drawPasteType(types).isEmpty() && types.contains(linkType);
    }
    else
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Services

Object* GraphicView::validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType)
{
    // An empty type means the service does not send, or does not return, anything, and that side
    // is satisfied at once. Sending a real type also needs a selection.
    const bool sends = sendType.isEmpty()
        || ((sendType == postScriptType || sendType == tiffType || sendType == privateType) && !slist_.empty());
    const bool takes = returnType.isEmpty() || imagePasteboardTypes().contains(returnType) || returnType == privateType;
    return sends && takes ? this : nullptr;
}

bool GraphicView::writeSelectionToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types)
{
    if (!types.contains(postScriptType) && !types.contains(tiffType) && !types.contains(privateType))
        return false;
    if (!pasteboard_->copyToPasteboardTypes(pasteboard, types))
        return false;
    // Set after a successful write, this tells readSelectionFromPasteboard that the service's
    // answer replaces the selection instead of being added to the page.
    gv2Flags_.serviceActsOnSelection = 1;
    return true;
}

bool GraphicView::readSelectionFromPasteboard(Pasteboard& pasteboard)
{
    // The enclosing change spans the deletion and the paste, so a service call that replaces the
    // selection is a single step.
    const auto change = std::make_shared<MultipleChange>(
        localizedString(QStringLiteral("kestrinLibOperations"), QStringLiteral("Service Call")));
    change->startChangeIn(this);
    Point p;
    bool deleted = false;
    if (gv2Flags_.serviceActsOnSelection) {
        // The centre has to be measured before delete_ removes the graphics. A box at x = 100 with
        // width 51 gives 100 + floor(26) = 126. The point matters for foreign data; graphics of
        // the private type keep their archived positions.
        const Rect box = getBBoxOfArrayExtended(slist_, false);
        p = Point(box.minX() + std::floor(box.width() / 2 + 0.5f), box.minY() + std::floor(box.height() / 2 + 0.5f));
        deleted = !slist_.empty();
        delete_(this);
        // Cleared after one use, so a later answer that was not preceded by a write adds to the
        // page and deletes nothing.
        gv2Flags_.serviceActsOnSelection = 0;
    }
    QString error;
    bool placed = false;
    pasteboard_->pasteFromPasteboardAndLinkAt(pasteboard, 0, p, &error, &placed);
    // A call that changed nothing leaves no undo step. If the selection was deleted but the answer
    // could not be placed, the step stays, so that the deletion can be undone.
    if (!placed && !deleted)
        change->disable();
    change->endChange();
    if (!error.isEmpty() && !answersWithoutAsking_)
        reportUnreadableList(error);
    return placed;
}

} // namespace moldra
