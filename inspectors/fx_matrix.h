// FXMatrix: the effects panel's matrix. Its cells drag out as their effect
// files' names (a page takes them as effect files); files dropped on it are
// added to the user's effects, as its owner decides.
#pragma once

#include "inspectors/drag_matrix.h"

namespace moldra {

// What the effects panel's matrix asks of its owner besides the data of a
// dragged cell.
class FXMatrixOwner : public DragMatrixOwner {
public:
    // A dropped file added to the effects; false when it is refused.
    virtual bool copyFXFile(const QString& path) = 0;
};

class FXMatrix : public DragMatrix {
    MOLDRA_OBJECT(FXMatrix)
public:
    explicit FXMatrix(QWidget* parent = nullptr);

    // DragMatrix's, then the matrix takes dropped file names. The owner
    // must be an FXMatrixOwner.
    void initFromForOwner(Matrix* old, DragMatrixOwner* owner) override;
    // Copy, link and generic within the application, copy to others.
    Qt::DropActions draggingSourceOperationMaskForLocal(bool local) const override;

    // Exactly "moldraFX" or "moldraImage".
    static bool isLoadableFXFile(const QString& extension);
    // The owner's copyFXFile.
    bool loadFile(const QString& path);

protected:
    // Entered: the drag's operations when it carries a loadable file name,
    // else none. Over the matrix: none while the matrix drags its own cell.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    // Every dropped file in order; taken when one of them was added.
    void dropEvent(QDropEvent* event) override;

private:
    QStringList droppedFiles(const QMimeData* data) const;
};

} // namespace moldra
