#include "graphics/clip_group.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "platform/string_table.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ClipGroup, Group, 420)

using namespace drawing_detail;

Graphic* ClipGroup::init()
{
    Group::init();
    gFlags_.isFramed = 0;
    return this;
}

QString ClipGroup::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Mask Group"), QString());
}

void ClipGroup::changeUseOutline(bool use)
{
    Graphic::changeUseOutline(use);
    dropCache();
}

void ClipGroup::drawCore()
{
    if (components_.empty())
        return;
    Graphic& mask = *components_.front();
    // The mask's outline in its own placement becomes the clip; the matrix
    // in force is put back exactly (an effect graphic's inverse transforms
    // are not the exact inverse of its placement), only the clip stays.
    writeProgram("matrix currentmatrix");
    mask.doTransforms(0);
    KNnewpath();
    mask.drawPath();
    writeProgram("clip newpath setmatrix");
    for (std::size_t i = components_.size(); i-- > 1;) {
        Graphic& c = *components_[i];
        c.setGraphicsState();
        c.draw();
        writeProgram("grestore");
    }
    if (gFlags_.isFramed) {
        setColor(lineColor());
        mask.strokeDraw();
    }
}

Rect ClipGroup::drawingExtent() const
{
    if (components_.empty())
        return bounds();
    return pageRectOfLocal(components_.front()->extendedBounds());
}

} // namespace moldra
