#include "canvas/size_by_graphics_change.h"

#include "canvas/change_support.h"
#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(SizeByGraphicsChange, GraphicsChange, 0)

SizeByGraphicsChange::SizeByGraphicsChange(GraphicView* view, Size step)
    : GraphicsChange(view)
    , sizeBy_(step)
{
}

SizeByGraphicsChange::~SizeByGraphicsChange() = default;

QString SizeByGraphicsChange::changeName() const
{
    return operationName("Resize");
}

void SizeByGraphicsChange::undoDetails()
{
    const Size back(-sizeBy_.width, -sizeBy_.height);
    for (const std::shared_ptr<Graphic>& graphic : graphics())
        graphic->changeSizeBy(&back);
}

void SizeByGraphicsChange::redoDetails()
{
    for (const std::shared_ptr<Graphic>& graphic : graphics())
        graphic->changeSizeBy(&sizeBy_);
}

} // namespace moldra
