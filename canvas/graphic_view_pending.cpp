// The page canvas's operations that later work builds. Until then each does
// nothing and answers the neutral value (no, none, an empty list), so that
// the canvas links and the callers that already exist run. Each group goes
// away as the work that builds it lands.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_kestrin.h"

#include "graphics/graphic.h"
#include "graphics/layer.h"

#include "platform/archiver.h"
#include "platform/event.h"
#include "platform/menu_item.h"
#include "platform/unarchiver.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace moldra {

// ===== Built with the canvas commands =====

void GraphicView::lock(Object*) { }
void GraphicView::unlock(Object*) { }
void GraphicView::bringToFront(Object*) { }
void GraphicView::sendToBack(Object*) { }
void GraphicView::bringCloser(Object*) { }
void GraphicView::sendFurther(Object*) { }
void GraphicView::group(Object*) { }
void GraphicView::ungroup(Object*) { }
void GraphicView::changeAspectRatio(Object*) { }
void GraphicView::alignToGrid(Object*) { }
void GraphicView::sizeToGrid(Object*) { }
void GraphicView::alignLeftEdges(Object*) { }
void GraphicView::alignRightEdges(Object*) { }
void GraphicView::alignBottomEdges(Object*) { }
void GraphicView::alignTopEdges(Object*) { }
void GraphicView::alignVerticalCenters(Object*) { }
void GraphicView::alignHorizontalCenters(Object*) { }
void GraphicView::enableGrid(Object*) { }
void GraphicView::hideGrid(Object*) { }
void GraphicView::showLinks(Object*) { }
void GraphicView::changeFont(Object*) { }
void GraphicView::takeRadiusValueFrom(float) { }
void GraphicView::takeRotationValueFrom(float) { }
void GraphicView::animate(Object*) { }
void GraphicView::defaultInspector(Object*) { }
bool GraphicView::validateMenuItem(MenuItem& item) { return Responder::validateMenuItem(item); }
void initMenuItemStrings() { }
bool updateMenuItem(MenuItem&, const QString&, const QString&, bool) { return true; }

// ===== Built with the graphics lists and clip-art files =====

void GraphicView::coreWriteListView(Archiver&, const GraphicList&, GraphicView*) { }
GraphicList GraphicView::coreRead(Unarchiver&) { return {}; }
bool GraphicView::writeMoldraListToDataForView(const GraphicList&, QByteArray&, GraphicView*) { return false; }
bool GraphicView::writeMoldraListToFileForView(const GraphicList&, const QString&, GraphicView*) { return false; }
GraphicPtr GraphicView::loadMoldraListFromData(const QByteArray&) { return nullptr; }
GraphicPtr GraphicView::loadMoldraListFromOldFile(const QString&) { return nullptr; }
GraphicPtr GraphicView::graphicFromFile(const QString&) { return nullptr; }
bool GraphicView::loadMoldraListFromFileForView(const QString&, GraphicView*) { return false; }
GraphicPtr GraphicView::graphicFromList(const GraphicList&) { return nullptr; }
void GraphicView::addGraphics(const GraphicList&) { }
void GraphicView::addGraphicsReverseOrder(const GraphicList&, bool) { }
void GraphicView::addGraphicsToCenter(const GraphicList&) { }
void GraphicView::removeGraphics(const GraphicList&) { }
bool GraphicView::deselectSlist(Rect*) { return false; }
bool isPatternList(const std::vector<ObjectPtr>& list) { return list.empty(); }

// ===== Built with the layers panel =====

std::vector<std::shared_ptr<Layer>>& GraphicView::layerList() { return layerList_; }
bool GraphicView::layerListHasWritables() const { return layerList_.size() > 1; }
Layer* GraphicView::layerForNum(int) const { return nullptr; }
QString GraphicView::nameOfLayer(int) const { return {}; }
void GraphicView::changeNameOfLayer(const QString&, int) { }
void GraphicView::addLayerWith(const QString&, const GraphicList*) { }
GraphicList GraphicView::listOfLayer(int) const { return {}; }
void GraphicView::addGraphicsToLayer(const GraphicList&, int) { }
void GraphicView::deleteLayerAndGraphics(int, bool) { }
void GraphicView::lockLayer(int) { }
void GraphicView::unlockLayer(int) { }
void GraphicView::showLayer(int) { }
void GraphicView::hideLayer(int) { }
void GraphicView::selectLayer(int) { }
void GraphicView::setLastLayerSelected(int) { }
int GraphicView::lastLayerSelected() const { return 0; }

// ===== Built with the pasteboard and services =====

void GraphicView::copy(Object*) { }
void GraphicView::cut(Object*) { }
void GraphicView::paste(Object*) { }
void GraphicView::pasteAndLink(Object*) { }
void GraphicView::link(Object*) { }
void GraphicView::copyAll(Object*) { }
GraphicView* GraphicView::copyToPasteboard(Pasteboard*) { return nullptr; }
GraphicView* GraphicView::copyToPasteboardTypes(Pasteboard*, const QStringList*) { return nullptr; }
QByteArray GraphicView::copySelection() { return {}; }
GraphicList GraphicView::pasteFromPasteboard(Pasteboard*) { return {}; }
GraphicList GraphicView::pasteFromPasteboardAndLinkAt(Pasteboard*, int, Point) { return {}; }
bool GraphicView::pasteForeignDataFromPasteboardAndLinkAt(Pasteboard*, int, Point) { return false; }
bool GraphicView::allowPasteOf(Graphic*) { return true; }
void GraphicView::pasteAndLink(Object*, int) { }
void GraphicView::moveSlistIntoBounds() { }
void GraphicView::decrementPasteCount() { }
bool GraphicView::pasteAll(Object*) { return false; }
bool GraphicView::writeEPSOrTIFFToFileIsTiffJustSelection(const QString&, bool, bool) { return false; }
void GraphicView::copyEPSToPasteboard(Pasteboard*) { }
void GraphicView::copyTIFFToPasteboard(Pasteboard*) { }
QByteArray GraphicView::copySelectionAsPS() { return {}; }
QByteArray GraphicView::copySelectionAsTIFF() { return {}; }
bool GraphicView::noAlpha() { return false; }
void GraphicView::setDepthOfCacheTo(Window*, int) { }
bool GraphicView::writeRTFToText(QTextDocument*) { return false; }
void GraphicView::appendRTFToData(QByteArray&) { }
void GraphicView::appendASCIIToData(QByteArray&) { }
bool GraphicView::hasText(const Graphic* graphic) const { return graphic && graphic->hasText(); }
bool GraphicView::textGraphicIn(const GraphicList&) const { return false; }
const ClassInfo* GraphicView::groupClass() const { return nullptr; }
GraphicList GraphicView::sort(const GraphicList& list) const { return list; }
void GraphicView::groupSortIntoUsingGraphicTestAndListTest(const GraphicList&, GraphicList&,
    const std::function<bool(const Graphic*)>&, const std::function<bool(const GraphicList&)>&)
{
}
void GraphicView::pasteboardProvideDataForType(Pasteboard*, const QString&) { }
bool GraphicView::convertToUsingToPasteboard(Unarchiver&, const QString&, const std::function<QByteArray(GraphicView&)>&,
    Pasteboard*)
{
    return false;
}
bool GraphicView::convertFileToPasteboard(const QString&, Pasteboard*) { return false; }
void GraphicView::writeQZESourceApplicationToPasteboard(Pasteboard*) { }
QByteArray GraphicView::dataForQZEUsingList(const GraphicList&) { return {}; }
Object* GraphicView::validRequestorForSendTypeReturnType(const QString&, const QString&) { return nullptr; }
bool GraphicView::writeSelectionToPasteboardTypes(Pasteboard*, const QStringList&) { return false; }
bool GraphicView::readSelectionFromPasteboard(Pasteboard*) { return false; }

// ===== Built with drag and drop =====

void GraphicView::registerForDragging() { }
int GraphicView::draggingEntered(DraggingInfo*) { return 0; }
int GraphicView::draggingUpdated(DraggingInfo*) { return 0; }
bool GraphicView::performDragOperation(DraggingInfo*) { return false; }
void GraphicView::concludeDragOperation(DraggingInfo*) { }
bool GraphicView::acceptsColorAtPoint(const Color*, Point) { return false; }
bool GraphicView::acceptsPatternAtPoint(Pattern*, Point) { return false; }
bool GraphicView::acceptsEffectAtPoint(const QString*, Point) { return false; }
std::shared_ptr<Change> GraphicView::colorChangeForGraphicAt(Graphic*, Point*) { return nullptr; }
int GraphicView::loadFileExtensionDoLinkAtIcon(const QString&, const QString&, bool, Point, const QImage&) { return 0; }
int GraphicView::createImageForDraggedFileWithIconAtAndLinkType(const QString&, const QImage&, Point, bool, int)
{
    return 0;
}
int GraphicView::createGraphicForDraggedFileWithIconAtAndLink(const QString&, const QImage&, Point, bool) { return 0; }
int GraphicView::createGraphicForDraggedLinkAt(const QString&, Point) { return 0; }
int GraphicView::createLinkToDraggedFileAtImage(const char*, Point*, const QImage&) { return 0; }
GraphicPtr GraphicView::graphicForImageFileIsLink(const QString&, bool) { return nullptr; }
GraphicPtr GraphicView::graphicForMoldraImageFile(const QString&) { return nullptr; }
GraphicPtr GraphicView::graphicForTyphraImageFileAt(const QString&, Point) { return nullptr; }
bool GraphicView::isNXImageFile(const QString&) { return false; }
bool GraphicView::canImportOtherImageType(const QString&) { return false; }
GraphicPtr GraphicView::importOtherImageType(const QString&) { return nullptr; }
bool GraphicView::acceptFontAtPoint(const Font*, Point) { return false; }
bool GraphicView::dragOutEPSFrom(const Event&) { return false; }
GraphicView* GraphicView::linkedGraphicWasJustDropped(Graphic*) { return this; }

// ===== Built with object links =====

QByteArray GraphicView::currentSelection() const { return {}; }
void GraphicView::writeLinkToPasteboardTypes(Pasteboard*, const QStringList*) { }
bool GraphicView::copyToPasteboardAtCheapCopyAllowed(Pasteboard*, const QByteArray&, bool) { return false; }
bool GraphicView::showSelection(const QByteArray&) { return false; }
void GraphicView::startTrackingLink(DataLink*) { }
void GraphicView::stopTrackingLink(DataLink*) { }
void GraphicView::updateTrackedLinks(const Rect&) { }
GraphicList GraphicView::findGraphicsInSelection(const QByteArray&) { return {}; }
bool GraphicView::getRectForSelection(Rect*, const QByteArray&) { return false; }
bool GraphicView::addLinkToGraphicAtUpdate(DataLink*, const GraphicPtr&, Point, int) { return false; }
bool GraphicView::pasteFromPasteboardAt(Pasteboard*, const QByteArray&) { return false; }
bool GraphicView::importFileAt(const QString&, const QByteArray&) { return false; }
Graphic* GraphicView::findGraphicInSelection(const QByteArray&) { return nullptr; }
void GraphicView::breakLinkAndRedrawOutlines(DataLink*) { }
void GraphicView::setLinkManager(DataLinkManager* manager)
{
    if (!linkManager_)
        linkManager_ = manager;
}
void GraphicView::updateLinksPanel() { }

// ===== Built with the template image =====

void GraphicView::loadTemplateImage(Object*) { }
void GraphicView::removeTemplateImage(Object*) { }
void GraphicView::hideShowBgImage(Object*) { }
bool GraphicView::initTemplateFromFile(const QString&) { return false; }
bool GraphicView::reinitTemplateFromFile(const QString&) { return true; }
bool GraphicView::findTemplate(const QString&) { return false; }
void GraphicView::unlinkTemplate() { }

// ===== Built with image graphics =====

bool GraphicView::loadImageFromDataAtAllowAlpha(const QByteArray&, Point, bool) { return false; }

// ===== Built with the path commands =====

void GraphicView::joinPaths(Object*) { }
void GraphicView::tighten(Object*) { }
void GraphicView::loosen(Object*) { }
void GraphicView::collapse(Object*) { }

void GraphicViewKestrin::addPoint(Object*) { }
void GraphicViewKestrin::deletePoint(Object*) { }
void GraphicViewKestrin::reversePath(Object*) { }
void GraphicViewKestrin::splitPath(Object*) { }
void GraphicViewKestrin::makeSpline(Object*) { }
void GraphicViewKestrin::makeOutline(Object*) { }
bool GraphicViewKestrin::canMakeSpline() const { return false; }
void GraphicViewKestrin::bindText(Object*) { }

// ===== Built with the arrangement commands =====

void GraphicViewKestrin::align(Object*) { }
void GraphicViewKestrin::gridAlignVertHorz(int, int) { }
void GraphicViewKestrin::distribute(Object*) { }
void GraphicViewKestrin::flipH(Object*) { }
void GraphicViewKestrin::flipV(Object*) { }
void GraphicViewKestrin::boxGroup(Object*) { }
void GraphicViewKestrin::clipGroup(Object*) { }
void GraphicViewKestrin::group(Object* sender)
{
    GraphicView::group(sender);
    updateInspector();
}
void GraphicViewKestrin::ungroup(Object* sender)
{
    GraphicView::ungroup(sender);
    updateInspector();
}
void GraphicViewKestrin::delete_(Object* sender)
{
    GraphicView::delete_(sender);
    updateInspector();
}
void GraphicViewKestrin::selectAll(Object* sender)
{
    GraphicView::selectAll(sender);
    updateInspector();
}
void GraphicViewKestrin::paste(Object* sender)
{
    inPaste_ = true;
    GraphicView::paste(sender);
    inPaste_ = false;
    updateInspector();
}
void GraphicViewKestrin::selectAllOfClass(const ClassInfo*) { }
void GraphicViewKestrin::selectAllOfType(Object*) { }
void GraphicViewKestrin::insertGraphicNoDraw(const GraphicPtr&) { }
void GraphicViewKestrin::insertGraphicAndDeselect(const GraphicPtr&) { }
void GraphicViewKestrin::insertGraphicAtBottom(const GraphicPtr&) { }
void GraphicViewKestrin::putBiggestLast(GraphicList&) { }
void GraphicViewKestrin::processAddList(GraphicList&) { }
bool GraphicViewKestrin::validateMenuItem(MenuItem& item) { return GraphicView::validateMenuItem(item); }

// ===== Built with graphics embedded in EPS =====

void GraphicViewKestrin::encodeSelection() { }
void GraphicViewKestrin::writeEncodedObjects() { }
GraphicPtr GraphicViewKestrin::graphicForImageFileIsLink(const QString& path, bool isLink)
{
    return GraphicView::graphicForImageFileIsLink(path, isLink);
}
GraphicPtr GraphicViewKestrin::graphicForEmbeddedFile(const QString&) { return nullptr; }

} // namespace moldra
