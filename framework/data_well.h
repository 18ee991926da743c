// KNDataWell: a small control that shows the icon of one data type in a
// bezel and drags the data of that type out of the program as a file (to
// the file manager, another program or a page), or takes files dropped on
// it. It is a base: a subclass supplies the icons (getIcons), writes the
// data of the current type to the drag pasteboard (copyDataTo) and says
// which dropped files it takes (acceptsExtension, loadTheFile).
//
// A press starts the drag at once: the data is written before the drag
// begins, so a well whose copyDataTo fails drags nothing. The drag's data
// is what copyDataTo put on the drag pasteboard (dragPasteboard); the
// offscreen platform ends a drag at once, so tests read it there.
//
// Temporary files are made exclusively (never over an existing name) in
// the application's private temporary folder, numbered by one counter of
// the whole program that only grows: "<name>_<n>.<extension>".
//
// A subclass's constructor calls initStuff once it is built, so that its
// own getIcons and registerForDragging run.
#pragma once

#include "platform/responder.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class QMimeData;

namespace moldra {

class Pasteboard;

// Who a well hands dropped files to.
class DataWellOwner {
public:
    virtual ~DataWellOwner() = default;
    // True when the file was taken.
    virtual bool loadTheFile(const QString& path) = 0;
};

class KNDataWell : public QWidget, public Responder {
    MOLDRA_OBJECT(KNDataWell)
public:
    // Built by the strip that holds it; an archive never makes one.
    static constexpr bool neverMadeByName = true;

    // The owner receives dropped files; not owned.
    explicit KNDataWell(QWidget* parent = nullptr, DataWellOwner* owner = nullptr);
    ~KNDataWell() override;

    // getIcons, then registerForDragging.
    void initStuff();

    Window* window() const override;
    using QWidget::window;

    // --- Hooks ------------------------------------------------------------
    // Writes the current type's data to the pasteboard; true when there is
    // something to drag. Nothing here.
    virtual bool copyDataTo(Pasteboard& pasteboard);
    // Takes dragged file names.
    virtual void registerForDragging();
    // Whether a dropped file with this extension (no dot) is taken. None here.
    virtual bool acceptsExtension(const QString& extension);
    // Fills the icons, one per type in type order. Nothing here.
    virtual void getIcons() { }
    // Logs the path and hands it to the owner; answers the owner's answer
    // (false without an owner).
    virtual bool loadTheFile(const QString& path);
    // A fresh file made exclusively at "<p without extension>_<n>.<p's
    // extension>", n the next free value of the program's counter; the path
    // becomes tempFileName. An empty path (logged) when no file can be made.
    virtual QString nextUniqueNameUsing(const QString& templatePath);
    // "ZR.ps" and "ZR.eps" in the application's temporary folder.
    virtual QString getPSTempFileName();
    virtual QString getEPSTempFileName();
    // The icon of the current type, which the bezel shows; null when the
    // well has no type.
    QImage typeIcon() const;
    // The picture a drag shows: the type's icon here.
    virtual QImage currentImage();
    // Drags the current type's data out (see the file comment).
    using Responder::mouseDown;
    virtual void mouseDown();
    // Copy, wherever the drag goes.
    virtual Qt::DropActions draggingSourceOperationMaskForLocal(bool local) const;
    // A click that activates the window also starts a drag.
    virtual bool acceptsFirstMouse() const { return true; }

    // --- Types ------------------------------------------------------------
    int dataType() const { return dataMode_; }
    int numberOfTypes() const { return int(imageList_.size()); }
    // An index outside the types is logged and changes nothing.
    void switchToDataType(int index);
    // The next type, after the last the first.
    void advanceState();
    // Actions: advanceState.
    void advanceState(Object* sender);
    void doubleClick(Object* sender);
    void commandClick(Object* sender);
    // No type: nothing shown, nothing to drag.
    void clear();

    const QString& tempFileName() const { return tempName_; }
    bool isDragging() const { return isDragging_; }
    Qt::DropAction dragOperationAllowed() const { return Qt::CopyAction; }
    bool ignoreModifierKeysWhileDragging() const { return true; }

    // The pasteboard a drag's data is written to before the drag starts.
    static Pasteboard& dragPasteboard();

    QSize sizeHint() const override { return { 36, 36 }; }

protected:
    // Dropped files: see loadTheFile. A well never takes its own drag.
    Qt::DropAction draggingEntered(const QMimeData* data);
    void concludeDragOperation(const QMimeData* data);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    std::vector<QImage> imageList_;
    int dataMode_ = 0;
    QString tempName_;

private:
    DataWellOwner* master_;
    Qt::DropAction dragStatus_ = Qt::IgnoreAction;
    bool isDragging_ = false;
};

} // namespace moldra
