/*
 * Exports the page or document of the well's window to a temporary file and puts that file's name
 * on a pasteboard. One table of types feeds the icons, the pop-up and the file names, and
 * dataMode_ is the index into it. copyDataTo picks a copy method by dataMode_; that method checks
 * there is something to export, takes a fresh name and hands writeFile a function that does the
 * writing. The link between these steps is tempName_: the pasteboard entry and the drag's icon are
 * both made from it, so a name must be taken before either is asked for. setPopupList has to come
 * before attachList, which fills the pop-up and restores the stored type.
 */
#include "product/mx_data_well.h"

#include "product/app_typhra.h"
#include "product/document_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_pasteboard.h"
#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "webexport/giffer.h"
#include "webexport/jpegger.h"

#include "platform/desktop_images.h"
#include "platform/logging.h"
#include "platform/named_image.h"
#include "platform/pasteboard.h"
#include "platform/popup_button.h"
#include "platform/window.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QUrl>

#include <iterator>

namespace moldra {

// The action is found by this string, so it must stay the same as the one attachList gives the
// pop-up.
MOLDRA_DEFINE_CLASS(MXDataWell, KNDataWell, 0,
    info.addAction("changeType:", actionOf(&MXDataWell::changeType));)

namespace {

// Written by changeType and read back by attachList. The stored number is a position in `types`,
// so reordering the table changes what an already stored value means.
const QString exportTypeKey = QStringLiteral("ExportType");

// One export type: its pop-up title, its icon, the base name of its files, and whether its pop-up
// item is enabled.
struct TypeInfo {
    const char* title;
    const char* icon;
    const char* fileName;
    // A writer exists for the type.
    bool written;
};

// Rows must stand in the order of ExportType, because the enum values index this table directly:
// types[JPEG] is row 6. The pop-up's positions and the icon list follow the same order.
constexpr TypeInfo types[] = {
    { "EPS", "EPSsmall.tiff", "moldra.eps", true },
    { "TIFF", "TIFFsmall.tiff", "moldra.tiff", true },
    { "Moldra", "smallMoldra.tiff", "moldra.moldraImage", true },
    { "PS", "PSsmall.tiff", "moldra.ps", true },
    { "Ascii", "ASCIIsmall.tiff", "moldra.asci", true },
    { "RTF", "RTFsmall.tiff", "moldra.rtf", true },
    { "JPEG", "JPEGsmall.tiff", "moldra.jpg", true },
    { "GIF", "GIFsmall.tiff", "moldra.gif", true },
};
constexpr int typeCount = int(std::size(types));

// The page's selection, or all its graphics when nothing is selected.
GraphicList graphicsToWrite(const GraphicView* page)
{
    // A missing page gives an empty list, so callers that test only for an empty list have also
    // made sure that the page exists.
    if (!page)
        return {};
    return page->selectedGraphics().empty() ? page->glist() : page->selectedGraphics();
}

} // namespace

MXDataWell::MXDataWell(QWidget* parent)
    : KNDataWell(parent)
{
    setObjectName(QStringLiteral("ExportWell"));
    // Called here rather than left to the base constructor: by now virtual calls reach this
    // class's overrides, such as getIcons.
    initStuff();
}

MXDataWell::~MXDataWell() = default;

void MXDataWell::getIcons()
{
    // Emptied first so that a second call does not append the icons again and break the match
    // between position and type.
    imageList_.clear();
    for (const TypeInfo& type : types)
        imageList_.push_back(imageNamed(QString::fromLatin1(type.icon)));
}

// Reads nothing from the file: it logs the path and reports success.
bool MXDataWell::loadTheFile(const QString& path)
{
    qCInfo(lcApp).noquote() << QStringLiteral("Loading %1...").arg(path);
    return true;
}

QString MXDataWell::nextUniqueNameUsing(const QString& baseName)
{
    // Without a temporary folder the old tempName_ is dropped too, so no earlier export can be
    // dragged by mistake. The empty result makes writeFile refuse.
    const QString folder = AppKestrin::temporaryDirectory();
    if (folder.isEmpty()) {
        tempName_.clear();
        return {};
    }
    return KNDataWell::nextUniqueNameUsing(makePath(folder, baseName));
}

// These are more than getters: each call asks for a new unique name, so a copy method calls its
// own just once, after its checks have passed.
QString MXDataWell::getEPSTempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[EPS].fileName)); }
QString MXDataWell::getTIFFTempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[TIFF].fileName)); }
QString MXDataWell::getMXTempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[Moldra].fileName)); }
QString MXDataWell::getPSTempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[PS].fileName)); }
QString MXDataWell::getASCIITempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[Ascii].fileName)); }
QString MXDataWell::getRTFTempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[RTF].fileName)); }
QString MXDataWell::getJPEGTempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[JPEG].fileName)); }
QString MXDataWell::getGIFTempFileName() { return nextUniqueNameUsing(QString::fromLatin1(types[GIF].fileName)); }

bool MXDataWell::copyDataTo(Pasteboard& pasteboard)
{
    bool written = false;
    // EPS has no case of its own. The default takes it together with any value outside the list.
    switch (dataMode_) {
    case TIFF: written = copyTIFFToPasteBoard(pasteboard); break;
    case Moldra: written = copyMoldraToPasteBoard(pasteboard); break;
    case PS: written = copyPSToPasteBoard(pasteboard); break;
    case Ascii: written = copyAsciiToPasteBoard(pasteboard); break;
    case RTF: written = copyRTFToPasteBoard(pasteboard); break;
    case JPEG: written = copyJPEGToPasteBoard(pasteboard); break;
    case GIF: written = copyGIFToPasteBoard(pasteboard); break;
    default: written = copyEPSToPasteBoard(pasteboard); break;
    }
    if (!written)
        QApplication::beep();
    return written;
}

QImage MXDataWell::currentImage()
{
    // Looks up the icon by tempName_, so it is meaningful only after a copy method has written the
    // file.
    dragImage_ = iconForFile(tempName_);
    return dragImage_;
}

void MXDataWell::mouseDown()
{
    // The framework's handling comes first, since the image is released and the keyboard focus
    // moved only once it has returned.
    KNDataWell::mouseDown();
    dragImage_ = QImage();
    Window* own = window();
    if (GraphicView* page = view(); own && page)
        own->makeFirstResponder(page);
}

Qt::DropActions MXDataWell::draggingSourceOperationMaskForLocal(bool local) const
{
    // Qt has no "generic" operation: copy and link is what others may do.
    return local ? Qt::DropActions(Qt::CopyAction) : Qt::CopyAction | Qt::LinkAction;
}

void MXDataWell::attachList()
{
    if (!popupList_)
        return;
    // Clearing first lets attachList run again without doubling the titles.
    popupList_->clear();
    for (const TypeInfo& type : types)
        popupList_->addItemWithTitle(QString::fromLatin1(type.title));
    // Item i of the model is row i of `types`, as the titles were just added in that order. A
    // model of another class leaves the items as they are.
    if (auto* model = qobject_cast<QStandardItemModel*>(popupList_->model()))
        for (int i = 0; i < typeCount; ++i)
            model->item(i)->setEnabled(types[i].written);
    popupList_->setTargetAndAction(this, "changeType:");
    dataMode_ = KNGetDefaultIntValue(exportTypeKey);
    // A stored 7 selects GIF and a stored 8 or more falls back to 0, EPS. A stored -1 stays
    // negative and the pop-up shows no selection.
    if (dataMode_ >= typeCount)
        dataMode_ = 0;
    if (dataMode_ < 0)
        popupList_->setCurrentIndex(-1);
    else
        popupList_->selectItemAtIndex(dataMode_);
    update();
}

void MXDataWell::changeType(Object* sender)
{
    // Any sender other than a pop-up is ignored, leaving both the type and the stored default
    // alone.
    auto* popUp = dynamic_cast<PopUpButton*>(sender);
    if (!popUp)
        return;
    const int index = popUp->indexOfSelectedItem();
    switchToDataType(index);
    KNWriteDefaultIntValue(exportTypeKey, index);
    Window* own = window();
    if (GraphicView* page = view(); own && page)
        own->makeFirstResponder(page);
}

DocumentTyphra* MXDataWell::document() const
{
    // Found through the window's delegate at each call and not kept. Null when the well has no
    // window or the delegate is not a DocumentTyphra.
    Window* own = window();
    return own ? dynamic_cast<DocumentTyphra*>(own->delegate()) : nullptr;
}

GraphicView* MXDataWell::view() const
{
    DocumentTyphra* owner = document();
    return owner ? owner->currentPage() : nullptr;
}

bool MXDataWell::writeNameToPboard(Pasteboard& pasteboard)
{
    // The type has to be declared before its data is set.
    if (tempName_.isEmpty() || !pasteboard.declareTypesOwner({ QString::fromLatin1(kFilenamesPboardType) }))
        return false;
    const QByteArray uriList = QUrl::fromLocalFile(tempName_).toEncoded() + "\r\n";
    return pasteboard.setDataForType(uriList, QString::fromLatin1(kFilenamesPboardType));
}

bool MXDataWell::writeFile(Pasteboard& pasteboard, const QString& path, const std::function<bool(const QString&)>& write)
{
    // `write` runs before this method returns, which is why callers may capture their local lists
    // and pictures by reference. It gets `path`, while the pasteboard gets tempName_, so the two
    // must name the same file.
    if (path.isEmpty())
        return false;
    if (write(path))
        return writeNameToPboard(pasteboard);
    // Nothing half written is left behind, nor the empty file the name made.
    QFile::remove(path);
    tempName_.clear();
    return false;
}

bool MXDataWell::copyEPSToPasteBoard(Pasteboard& pasteboard)
{
    GraphicView* page = view();
    // Checked before a name is taken, so an empty page creates no file.
    if (!page || page->glist().empty())
        return false;
    return writeFile(pasteboard, getEPSTempFileName(), [page](const QString& path) {
        // The two flags are "is TIFF" and "just the selection"; the TIFF export makes the same
        // call with the first one true.
        return page->pasteboard().writeEPSOrTIFFToFileIsTiffJustSelection(path, false, true);
    });
}

bool MXDataWell::copyTIFFToPasteBoard(Pasteboard& pasteboard)
{
    GraphicView* page = view();
    if (!page || page->glist().empty())
        return false;
    return writeFile(pasteboard, getTIFFTempFileName(), [page](const QString& path) {
        return page->pasteboard().writeEPSOrTIFFToFileIsTiffJustSelection(path, true, true);
    });
}

bool MXDataWell::copyMoldraToPasteBoard(Pasteboard& pasteboard)
{
    GraphicView* page = view();
    const GraphicList list = graphicsToWrite(page);
    if (list.empty())
        return false;
    return writeFile(pasteboard, getMXTempFileName(), [page, &list](const QString& path) {
        return GraphicView::writeMoldraListToFileForView(list, path, page);
    });
}

bool MXDataWell::copyPSToPasteBoard(Pasteboard& pasteboard)
{
    // Needs the document and not a page, so an empty current page does not stop this export.
    DocumentTyphra* owner = document();
    if (!owner)
        return false;
    return writeFile(pasteboard, getPSTempFileName(),
        [owner](const QString& path) { return owner->printGutsToFile(nullptr, path); });
}

bool MXDataWell::copyAsciiToPasteBoard(Pasteboard& pasteboard)
{
    DocumentTyphra* owner = document();
    if (!owner)
        return false;
    // Plain text and RTF share one document method; its first argument is true for RTF.
    return writeFile(pasteboard, getASCIITempFileName(),
        [owner](const QString& path) { return owner->saveRTForAsciiToFile(false, path); });
}

bool MXDataWell::copyRTFToPasteBoard(Pasteboard& pasteboard)
{
    DocumentTyphra* owner = document();
    if (!owner)
        return false;
    return writeFile(pasteboard, getRTFTempFileName(),
        [owner](const QString& path) { return owner->saveRTForAsciiToFile(true, path); });
}

bool MXDataWell::copyJPEGToPasteBoard(Pasteboard& pasteboard)
{
    GraphicView* page = view();
    const GraphicList list = graphicsToWrite(page);
    if (list.empty())
        return false;
    // The alpha and compression defaults are read as the file is written, so a changed setting
    // applies from the next export.
    return writeFile(pasteboard, getJPEGTempFileName(), [page, &list](const QString& path) {
        return Jpegger::shared().writeListForViewToJPEGFileWidthHeightWithAlphaCompressionFactor(list, page, path,
            nullptr, nullptr, KNGetDefaultBoolValue(QStringLiteral("TIFFHasAlpha")),
            KNGetDefaultIntValue(QStringLiteral("JPEG_Compression")));
    });
}

bool MXDataWell::copyGIFToPasteBoard(Pasteboard& pasteboard)
{
    GraphicView* page = view();
    const GraphicList list = graphicsToWrite(page);
    if (list.empty())
        return false;
    // The picture goes to the GIF writer in memory: no TIFF file between.
    const bool alpha = KNGetDefaultBoolValue(QStringLiteral("TIFFHasAlpha"));
    AppTyphra* app = AppTyphra::shared();
    if (app) {
        // Both settings must be in place before the picture is drawn. The GIF flag is cleared
        // right after drawing, ahead of the null test, so that a failed drawing does not leave it
        // on for later ones.
        app->setIsMakingGIF(true);
        app->setWantsAlpha(alpha);
    }
    const QImage picture = page->pictureForTIFFUsingList(list, alpha);
    if (app)
        app->setIsMakingGIF(false);
    // The picture is made before the name is taken, so a failed drawing leaves no file to remove.
    if (picture.isNull())
        return false;
    // The alpha value read above is used again here, so the drawing and the GIF writer agree on
    // transparency.
    return writeFile(pasteboard, getGIFTempFileName(), [&picture, alpha](const QString& path) {
        return Giffer::shared().convertImageToGifFileWidthHeightWithAlpha(picture, path, nullptr, nullptr, alpha);
    });
}

} // namespace moldra
