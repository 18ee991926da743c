/*
 * Reads and writes the state that fixes how a line lies in its bounds, as one value. A graphic
 * that is no line reads as defaults and is left alone on writing.
 */
#include "canvas/line_resize_change.h"

#include "effects/effect_lines.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LineResizeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(LineResizeChange, SimpleGraphicsChange, 0)

LineEnds LineEndsAttribute::read(const Graphic& graphic)
{
    const auto* line = dynamic_cast<const MLine*>(&graphic);
    if (!line)
        return {};
    const auto* curve = dynamic_cast<const MCurve*>(line);
    // The bulge is false for a line that is no curve.
    return { line->bounds(), GFlags::fromWord(line->gFlags()).downhill != 0, line->startCorner(),
        curve && curve->up() };
}

void LineEndsAttribute::write(Graphic& graphic, const LineEnds& ends)
{
    auto* line = dynamic_cast<MLine*>(&graphic);
    if (!line)
        return;
    line->setBounds(ends.bounds);
    // Changes one bit of the flag word and keeps the others.
    GFlags flags = GFlags::fromWord(line->gFlags());
    flags.downhill = ends.downhill ? 1 : 0;
    line->setGFlags(flags.word());
    line->setStartCorner(ends.startCorner);
    if (auto* curve = dynamic_cast<MCurve*>(line))
        curve->setUp(ends.up);
    // Comes after all the setters, so the display is prepared from the complete new state.
    line->setMustResizeCache(true);
    line->getReadyToDisplay();
}

} // namespace moldra
