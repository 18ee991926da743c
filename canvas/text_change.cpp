#include "canvas/text_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(TextChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(TextGraphicsChange, SimpleGraphicsChange, 0)

TextWithKerning TextWithKerningAttribute::read(const Graphic& graphic)
{
    return { graphic.stringValue(), KerningAttribute::read(graphic) };
}

void TextWithKerningAttribute::write(Graphic& graphic, const TextWithKerning& state)
{
    graphic.setStringValue(state.text);
    // The kerning after the text, whose change resized it.
    KerningAttribute::write(graphic, state.kerning);
}

} // namespace moldra
