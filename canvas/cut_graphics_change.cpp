/*
 * Gives the inherited deletion another name; undo and redo stay the base class's.
 */
#include "canvas/cut_graphics_change.h"

#include "canvas/change_support.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(CutGraphicsChange, DeleteGraphicsChange, 0)

QString CutGraphicsChange::changeName() const
{
    return operationName("Cut");
}

} // namespace moldra
