/*
 * Carries cells out as drags and takes dropped files in. An arriving drag passes through
 * dragEnterEvent, which looks for a loadable extension, then dragMoveEvent, then dropEvent, which
 * hands the local paths through loadFile to the owner. The owner has the last word on each file.
 * The matrix keeps no state of its own, and initFromForOwner has to run before drops are accepted.
 */
#include "inspectors/fx_matrix.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(FXMatrix, DragMatrix, 0)

FXMatrix::FXMatrix(QWidget* parent)
    : DragMatrix(parent)
{
}

void FXMatrix::initFromForOwner(Matrix* old, DragMatrixOwner* owner)
{
    DragMatrix::initFromForOwner(old, owner);
    setAcceptDrops(true);
}

Qt::DropActions FXMatrix::draggingSourceOperationMaskForLocal(bool local) const
{
    return local ? Qt::CopyAction | Qt::LinkAction | Qt::MoveAction : Qt::CopyAction;
}

// The match is exact and case-sensitive: "a.b.moldraFX" passes, since QFileInfo::suffix gives the
// part after the last dot, while "a.MOLDRAFX" does not.
bool FXMatrix::isLoadableFXFile(const QString& extension)
{
    return extension == QLatin1String("moldraFX") || extension == QLatin1String("moldraImage");
}

bool FXMatrix::loadFile(const QString& path)
{
    // An owner of another kind, or none, makes the cast null, and the file then counts as refused.
    auto* fxOwner = dynamic_cast<FXMatrixOwner*>(owner());
    return fxOwner && fxOwner->copyFXFile(path);
}

QStringList FXMatrix::droppedFiles(const QMimeData* data) const
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

void FXMatrix::dragEnterEvent(QDragEnterEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    // One loadable file is enough, so a mixed drag is let in; an empty list gives false.
    const bool loadable = std::any_of(files.begin(), files.end(),
        [](const QString& path) { return isLoadableFXFile(QFileInfo(path).suffix()); });
    if (!loadable) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FXMatrix::dragMoveEvent(QDragMoveEvent* event)
{
    // A cell of this matrix dragged over it is no drop.
    if (weAreDragging()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FXMatrix::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (weAreDragging() || files.isEmpty()) {
        event->ignore();
        return;
    }
    bool any = false;
    // loadFile stands before the || so that it still runs after an earlier file succeeded; the
    // other way round the loop would stop adding at the first success.
    for (const QString& path : files)
        any = loadFile(path) || any;
    if (any)
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace moldra
