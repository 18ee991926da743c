/*
 * Gives a palette its draggable cells: setMatrix replaces the laid-out matrix with one that has
 * the palette as owner, and fillPasteboardForCell supplies a cell's data.
 */
#include "inspectors/swappable_view.h"

#include "effects/pattern.h"

#include "platform/pasteboard.h"
#include "platform/panel.h"

#include <QMimeData>

namespace moldra {

MOLDRA_DEFINE_CLASS(SwappableView, Object, 0)
MOLDRA_DEFINE_CLASS(DragPalette, SwappableView, 0)

SwappableView::SwappableView() = default;

SwappableView::~SwappableView() = default;

QString SwappableView::title() const
{
    return window_ ? window_->title() : QString();
}

DragPalette* DragPalette::instance()
{
    // Never destroyed: its panel outlives nothing of the platform's.
    static DragPalette* palette = [] {
        auto* made = new DragPalette;
        // loadNib is virtual, so it is called on the finished object and not from a constructor.
        made->loadNib();
        return made;
    }();
    return palette;
}

DragMatrix* DragPalette::makeMatrix()
{
    return new DragMatrix();
}

void DragPalette::setMatrix(Matrix* laidOut)
{
    matrix_ = makeMatrix();
    matrix_->initFromForOwner(laidOut, this);
}

QString DragPalette::pasteboardType() const
{
    return Pattern::kPasteboardType;
}

bool DragPalette::fillPasteboardForCell(QMimeData& data, const ButtonCell& cell)
{
    // The type comes from the virtual pasteboardType, so a subclass that overrides only that still
    // gets the title written.
    data.setData(pasteboardMimeType(pasteboardType()), cell.title().toUtf8());
    return true;
}

void DragPalette::loadMatrixFromBundleNamed(Matrix*, const QString&) { }

} // namespace moldra
