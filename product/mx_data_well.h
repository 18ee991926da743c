// MXDataWell: the export well of a document window's tool bar, with the
// pop-up of export types beside it. A drag out of the well writes the
// current page's selection (all its graphics when nothing is selected),
// the whole document or its text to a fresh file in the application's
// private temporary folder, in the type chosen in the pop-up, and drags
// that file's name:
//
//   type  pop-up    icon               file                what
//   0     "EPS"     "EPSsmall.tiff"    moldra.eps          EPS of the graphics
//   1     "TIFF"    "TIFFsmall.tiff"   moldra.tiff         TIFF of the graphics
//   2     "Moldra"  "smallMoldra.tiff" moldra.moldraImage  clip art of the graphics
//   3     "PS"      "PSsmall.tiff"     moldra.ps           every page printed
//   4     "Ascii"   "ASCIIsmall.tiff"  moldra.asci         the text, plain
//   5     "RTF"     "RTFsmall.tiff"    moldra.rtf          the text as RTF
//   6     "JPEG"    "JPEGsmall.tiff"   moldra.jpg          JPEG of the graphics
//   7     "GIF"     "GIFsmall.tiff"    moldra.gif          GIF of the graphics
//
// Any other type that is not negative writes EPS. Each drag makes a new file
// ("moldra_<n>.eps", the program's counter skipping names that are taken);
// the well does not delete them. A writer that fails (nothing to write, a
// write or print error) beeps, leaves no file and drags nothing. The type is
// kept in the default "ExportType", so new windows start with the last one
// chosen; a negative one leaves the well without a type until one is chosen.
//
// The well takes no dropped file. JPEG is drawn on the page's colour at the
// quality "JPEG_Compression"; GIF keeps transparency when "TIFFHasAlpha" is
// set. Both pictures reach their writers in memory.
#pragma once

#include "framework/data_well.h"
#include "platform/popup_button.h"

#include <QPointer>

#include <functional>

namespace moldra {

class DocumentTyphra;
class GraphicView;

class MXDataWell : public KNDataWell {
    MOLDRA_OBJECT(MXDataWell)
public:
    enum ExportType { EPS, TIFF, Moldra, PS, Ascii, RTF, JPEG, GIF };

    explicit MXDataWell(QWidget* parent = nullptr);
    ~MXDataWell() override;

    // The pop-up this well fills and follows (attachList).
    void setPopupList(PopUpButton* popUp) { popupList_ = popUp; }
    PopUpButton* popupList() const { return popupList_; }

    void getIcons() override;
    bool loadTheFile(const QString& path) override;
    // The base name in the application's temporary folder, numbered by the
    // framework well.
    QString nextUniqueNameUsing(const QString& baseName) override;
    // Writes the current type; false (after a beep) when nothing was written.
    bool copyDataTo(Pasteboard& pasteboard) override;
    // The desktop's icon for the file just written.
    QImage currentImage() override;
    // The framework's drag, then the page takes the keyboard again.
    using KNDataWell::mouseDown;
    void mouseDown() override;
    // Copy inside the program; copy and link for other programs.
    Qt::DropActions draggingSourceOperationMaskForLocal(bool local) const override;

    // The eight titles into the pop-up, the type from "ExportType" (type 0
    // for one past the list).
    void attachList();
    // The pop-up's action: the chosen type, kept in "ExportType".
    void changeType(Object* sender);
    // The current page of the document of the well's window.
    GraphicView* view() const;
    // The temporary file's name as the pasteboard's file names.
    bool writeNameToPboard(Pasteboard& pasteboard);

    bool copyEPSToPasteBoard(Pasteboard& pasteboard);
    bool copyTIFFToPasteBoard(Pasteboard& pasteboard);
    bool copyMoldraToPasteBoard(Pasteboard& pasteboard);
    bool copyPSToPasteBoard(Pasteboard& pasteboard);
    bool copyAsciiToPasteBoard(Pasteboard& pasteboard);
    bool copyRTFToPasteBoard(Pasteboard& pasteboard);
    bool copyJPEGToPasteBoard(Pasteboard& pasteboard);
    bool copyGIFToPasteBoard(Pasteboard& pasteboard);

    QString getEPSTempFileName() override;
    QString getTIFFTempFileName();
    QString getMXTempFileName();
    QString getPSTempFileName() override;
    QString getASCIITempFileName();
    QString getRTFTempFileName();
    QString getJPEGTempFileName();
    QString getGIFTempFileName();

private:
    DocumentTyphra* document() const;
    // A fresh name from `name`, written by `write`; the name on the
    // pasteboard when it was, the file removed when it was not.
    bool writeFile(Pasteboard& pasteboard, const QString& name, const std::function<bool(const QString&)>& write);

    QPointer<PopUpButton> popupList_;
    QImage dragImage_;
};

} // namespace moldra
