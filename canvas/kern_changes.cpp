/*
 * Copies a Super Text's kerning switch and values out and back for the undo records.
 */
#include "canvas/kern_changes.h"

#include "effects/ty_graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(KerningChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(KernGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(UseKernGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(ClearKerningGraphicsChange, SimpleGraphicsChange, 0)

Kerning KerningAttribute::read(const Graphic& graphic)
{
    // Any other graphic reads as a default Kerning, switch off and no values, and write passes it
    // over by the same cast.
    const auto* text = dynamic_cast<const TYGraphic*>(&graphic);
    if (!text)
        return {};
    return { text->useKern(), text->kernArray() };
}

void KerningAttribute::write(Graphic& graphic, const Kerning& kerning)
{
    if (auto* text = dynamic_cast<TYGraphic*>(&graphic))
        text->restoreKerning(kerning.useKern, kerning.values);
}

} // namespace moldra
