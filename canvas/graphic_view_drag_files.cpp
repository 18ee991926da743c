// GraphicView: files dropped on the page (clip art, the earlier product's
// images, EPS carrying graphics, pictures, text files), data dragged from other
// programs, and a font dropped on a text.
//
// Every file comes from outside: it is read only when it is a regular file
// of a sane size, and its contents through the readers' checks. A file that
// should hold graphics and does not is refused with a message.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_links.h"
#include "canvas/graphic_view_selection.h"

#include "canvas/dragging_info.h"

#include "effects/ty_graphic.h"

#include "graphics/graphic.h"
#include "graphics/graphics_list.h"
#include "graphics/image.h"
#include "graphics/text_graphic.h"

#include "framework/document_kestrin.h"
#include "framework/font_manager.h"

#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/desktop_images.h"
#include "platform/files.h"
#include "platform/image_rep.h"
#include "platform/logging.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <optional>

namespace moldra {

namespace {

QString kestrinLibText(const QString& key)
{
    return localizedString(QStringLiteral("kestrinLib"), key);
}

// Why the last picture read for a drop or an import could not be read.
QString& pictureError()
{
    static QString reason;
    return reason;
}

// Says that nothing could be placed, and why when a reader said so.
void alertUnableToImport(const QString& reason = {})
{
    QString message = kestrinLibText(QStringLiteral("Unable to import that image into Moldra."));
    if (!reason.isEmpty())
        message += QStringLiteral("\n\n") + reason;
    runAlert(QString(), message, kestrinLibText(QStringLiteral("OK")));
}

void alertUnreadable(const QString& path, const QString& reason)
{
    const QString format = localizedString(QStringLiteral("Moldra"), QStringLiteral("Can't open %@: %@."));
    runAlert(kestrinLibText(QStringLiteral("Open")),
        QString(format).replace(format.indexOf(QStringLiteral("%@")), 2, QFileInfo(path).fileName())
            .replace(QStringLiteral("%@"), reason),
        kestrinLibText(QStringLiteral("OK")));
}

// A regular file, or a document folder of the program.
bool isLinkablePath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return true;
    return info.isDir() && info.suffix() == QLatin1String(DocumentKestrin::documentExtension)
        && QFileInfo(QDir(path).filePath(QString::fromLatin1(DocumentKestrin::documentFileName))).isFile();
}

// A device, a FIFO, a missing file or a folder that is no document:
// nothing a link could show or open.
void refuseLink(const QString& path)
{
    qCWarning(lcCanvas) << "No link made to" << path;
    runAlert(QString(), kestrinLibText(QStringLiteral("Only a file or a document can be linked.")),
        kestrinLibText(QStringLiteral("OK")));
}

// How a dropped file shows: with a link, as the user chooses (none when the
// path cannot be linked, which is said); without, its contents.
std::optional<GraphicView::LinkedFileLook> lookOfDroppedFile(GraphicView& page, const QString& path, bool link,
    bool canShowContents)
{
    if (!link)
        return GraphicView::LinkedFileLook::Contents;
    if (!isLinkablePath(path)) {
        refuseLink(path);
        return std::nullopt;
    }
    return page.askLinkedFileLook(canShowContents);
}

} // namespace

bool GraphicView::isTextFile(const QString& path)
{
    // RTF, or what the desktop calls plain text (any text/* type).
    return QFileInfo(path).suffix() == u"rtf"
        || QMimeDatabase().mimeTypeForFile(path).inherits(QStringLiteral("text/plain"));
}

int GraphicView::loadFileExtensionDoLinkAtIcon(const QString& path, const QString& extension, bool doLink, Point p)
{
    // A saved link is placed as the link it holds, never as its text.
    if (isLinkFile(path))
        return createGraphicForDraggedLinkAt(path, p);
    if (extension == QLatin1String(kClipArtExtension))
        return createImageForDraggedFileAtAndLinkType(path, p, doLink, 1);
    if (extension == u"TYimage")
        return createImageForDraggedFileAtAndLinkType(path, p, doLink, 2);
    return createGraphicForDraggedFileAtAndLink(path, p, doLink);
}

int GraphicView::createImageForDraggedFileAtAndLinkType(const QString& path, Point p, bool link, int kind)
{
    // A link needs the document's link manager.
    if (link && !linkManager_)
        return 0;
    const std::optional<LinkedFileLook> look = lookOfDroppedFile(*this, path, link, true);
    if (!look)
        return -1;
    GraphicPtr graphic;
    if (*look != LinkedFileLook::Contents) {
        graphic = linkImageForFile(path, *look);
    } else if (kind == 2) {
        // The earlier product's text cannot follow its file: placed unlinked.
        graphic = graphicForTyphraImageFileAt(path, p);
        if (!graphic)
            return 0;
        return placeGraphicAtMove(graphic, p, false) ? 1 : 0;
    } else if (link) {
        // Linked clip art shows as the picture of its graphics, which its
        // file gives again when it changes.
        auto image = std::make_shared<Image>();
        QString error;
        if (image->initWithFile(path, &error))
            graphic = image;
        else
            qCWarning(lcCanvas) << "The clip art" << path << "cannot be read:" << error;
    } else {
        QString error;
        graphic = graphicForMoldraImageFile(path, &error);
        if (!graphic) {
            alertUnreadable(path, error);
            return -1;
        }
        return placeGraphicAt(graphic, p) ? 1 : 0;
    }
    if (!graphic)
        return 0;
    bringImageToZoom(*graphic);
    return links_->addLinkToGraphicAtUpdate(DataLink::initLinkedToFile(path), graphic, p, 1) ? 1 : 0;
}

int GraphicView::createLinkToDraggedFileAtImage(const QString& path, Point p, const QImage& icon)
{
    if (!linkManager_)
        return 0;
    const std::optional<LinkedFileLook> look = lookOfDroppedFile(*this, path, true, false);
    if (!look)
        return -1;
    auto image = std::make_shared<Image>();
    const bool made = *look == LinkedFileLook::LinkButton
        ? image->initWithLinkButton() != nullptr
        : image->initFromIcon(RotImage::initWithPixels(icon.isNull() ? iconForFile(path) : icon)) != nullptr;
    if (!made)
        return 0;
    bringImageToZoom(*image);
    return links_->addLinkToGraphicAtUpdate(DataLink::initLinkedToFile(path), image, p, 0) ? 1 : 0;
}

void GraphicView::bringImageToZoom(Graphic& graphic)
{
    if (zoom_ != 1 && dynamic_cast<Image*>(&graphic)) {
        const float one = 1;
        graphic.zoomGraphicToFrom(&zoom_, &one);
    }
}

int GraphicView::createGraphicForDraggedFileAtAndLink(const QString& path, Point p, bool link)
{
    if (!linkManager_)
        link = false;
    const bool picture = isNXImageFile(path);
    const bool canShowContents = picture || isTextFile(path);
    if (!link && !canShowContents)
        return 0;
    const std::optional<LinkedFileLook> look = lookOfDroppedFile(*this, path, link, canShowContents);
    if (!look)
        return -1;
    GraphicPtr graphic;
    pictureError().clear();
    if (*look != LinkedFileLook::Contents) {
        graphic = linkImageForFile(path, *look);
    } else if (picture) {
        graphic = graphicForImageFileIsLink(path, link);
    } else if (const std::optional<QByteArray> data = readOutsideFile(path, kLargestTextFile)) {
        auto text = std::make_shared<TextGraphic>();
        if (text->initFromData(&*data))
            graphic = text;
    }
    if (graphic)
        bringImageToZoom(*graphic);
    const bool placed = graphic
        && (link ? links_->addLinkToGraphicAtUpdate(DataLink::initLinkedToFile(path), graphic, p, 1)
                 : placeGraphicAt(graphic, p) != nullptr);
    if (!placed) {
        alertUnableToImport(graphic ? QString() : pictureError());
        return -1;
    }
    return 1;
}

bool GraphicView::isLinkFile(const QString& path)
{
    return QFileInfo(path).suffix() == QLatin1String(DataLink::kLinkFileExtension);
}

int GraphicView::createGraphicForDraggedLinkAt(const QString& path, Point p)
{
    if (!linkManager_)
        return 0;
    QString error;
    const std::shared_ptr<DataLink> link = DataLink::initWithContentsOfFile(path, &error);
    if (!link) {
        qCWarning(lcCanvas) << "The link file" << path << "cannot be read:" << error;
        alertUnableToImport();
        return -1;
    }
    // The placeholder's own alert says when the source gives nothing.
    return links_->addLinkToGraphicAtUpdate(link, nullptr, p, -1) ? 1 : -1;
}

GraphicView::LinkedFileLook GraphicView::askLinkedFileLook(bool canShowContents)
{
    if (canShowContents) {
        const int answer = runAlert(QString(),
            kestrinLibText(QStringLiteral("Do you want the contents of this file to appear in Moldra, or would you "
                                          "like to create only a link to this data, in which case, do you want the "
                                          "link to appear as a Link Button or as the icon of the file?")),
            kestrinLibText(QStringLiteral("File Contents")), kestrinLibText(QStringLiteral("File Icon")),
            kestrinLibText(QStringLiteral("Link Button")));
        if (answer == AlertDefaultReturn)
            return LinkedFileLook::Contents;
        return answer == AlertAlternateReturn ? LinkedFileLook::Icon : LinkedFileLook::LinkButton;
    }
    const int answer = runAlert(QString(),
        kestrinLibText(
            QStringLiteral("Do you want the link to this file to appear as a Link Button or as the icon of the file?")),
        kestrinLibText(QStringLiteral("File Icon")), kestrinLibText(QStringLiteral("Link Button")));
    return answer == AlertAlternateReturn ? LinkedFileLook::LinkButton : LinkedFileLook::Icon;
}

GraphicPtr GraphicView::linkImageForFile(const QString& path, LinkedFileLook look)
{
    auto image = std::make_shared<Image>();
    if (look == LinkedFileLook::LinkButton)
        return image->initWithLinkButton() ? image : nullptr;
    return image->initFromIcon(RotImage::initWithPixels(iconForFile(path))) ? image : nullptr;
}

GraphicPtr GraphicView::graphicForImageFileIsLink(const QString& path, bool)
{
    const QString extension = QFileInfo(path).suffix();
    auto image = std::make_shared<Image>();
    QString error;
    if (!isImageFileType(extension) && canImportOtherImageType(extension)) {
        GraphicPtr imported = importOtherImageType(path);
        // The importer only logs why; the picture reader says it again for
        // the alert.
        if (!imported && !image->initWithFile(path, &error))
            pictureError() = error;
        return imported;
    }
    if (!image->initWithFile(path, &error)) {
        qCWarning(lcCanvas) << "The picture" << path << "cannot be read:" << error;
        pictureError() = error;
        return nullptr;
    }
    return image;
}

void GraphicView::linkedGraphicWasJustDropped(Graphic*) { }

GraphicPtr GraphicView::graphicForMoldraImageFile(const QString& path, QString* error)
{
    return graphicFromFile(path, error);
}

GraphicPtr GraphicView::graphicForTyphraImageFileAt(const QString& path, Point p)
{
    std::shared_ptr<TYGraphic> graphic = TYGraphic::newTYGfromTYImageFileAt(path, p);
    if (!graphic)
        return nullptr;
    graphic->getReadyToDisplay();
    graphic->freeCache();
    const Point right(1, 0);
    graphic->moveBy(&right);
    return graphic;
}

bool GraphicView::isNXImageFile(const QString& path) const
{
    const QString extension = QFileInfo(path).suffix();
    return isImageFileType(extension) || extension == u"ps" || canImportOtherImageType(extension);
}

bool GraphicView::acceptFontAtPoint(const Font* font, Point windowPoint)
{
    QPointF at(windowPoint.x, windowPoint.y);
    if (QWidget* top = QWidget::window(); top && top != this)
        at = mapFrom(top, at);
    const Point p = pagePointFromWidget(at);
    GraphicPtr target;
    for (const GraphicPtr& graphic : glist_)
        if (graphic->isEditable() && graphic->hit(p)) {
            target = graphic;
            break;
        }
    if (!target)
        return false;
    if (!font)
        return true;
    raiseWindow();
    selection().selectGraphicAndDraw(target, false);
    FontManager* manager = FontManager::shared();
    manager->setWhatToDo(1);
    performAction("changeFont:", manager);
    updateInspector();
    return true;
}

} // namespace moldra
