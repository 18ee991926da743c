// Test-only: a Super Text with every count its effects have at the cap
// (copies, rose copies, fill steps, neon strokes), the heaviest drawing a
// user can ask of one; for the tests of the drawing budget and the
// benchmarks of the text.
#pragma once

#include "effects/meta_graphic.h"
#include "effects/ty_graphic.h"

namespace moldra::test {

// Turns on the effects with counts and sets each count to its cap; the
// graphic is then ready to draw.
inline void setEveryCountAtItsCap(TYGraphic& g)
{
    g.changeNumberRoseCopies(kEffectCountLimit);
    g.changeUseMultiple(true);
    g.changeNumber(kEffectCountLimit);
    g.changeUseFill(true);
    g.changeNumFillSteps(kEffectCountLimit);
    g.changeUseOutline(true);
    g.changeUseNeon(true);
    g.changeOutlineNeonNumber(kEffectCountLimit);
    g.getReadyToDisplay();
}

} // namespace moldra::test
