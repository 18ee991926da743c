/*
 * Captures a graphic's scales, rotation, flips and bounds and writes them back. Undo reads the
 * current state before overwriting it, so redo needs an undo to have run first.
 */
#include "canvas/reset100_detail.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(Reset100Detail, ChangeDetail, 0)

Reset100Detail::Matrix Reset100Detail::read() const
{
    Matrix m;
    graphic()->getXScaleYScaleRotationHFlipVFlip(&m.xScale, &m.yScale, &m.rotation, &m.hFlip, &m.vFlip);
    m.bounds = graphic()->bounds();
    return m;
}

void Reset100Detail::write(const Matrix& m)
{
    graphic()->setXScaleYScaleRotationHFlipVFlip(m.xScale, m.yScale, m.rotation, m.hFlip, m.vFlip);
    // Compared after the matrix is set, as that may have resized the graphic.
    if (!(graphic()->bounds() == m.bounds))
        graphic()->setBounds(m.bounds);
}

void Reset100Detail::recordIt()
{
    old_ = read();
}

void Reset100Detail::undoIt()
{
    new_ = read();
    write(old_);
}

void Reset100Detail::redoIt()
{
    write(new_);
}

} // namespace moldra
