// Patterns for the seeds of the graphics and document targets: "Seed_Dots",
// a tile of one dot, and "Seed_Rings", a tile whose ring is filled with
// Seed_Dots, both entered into the pattern table, so that a page or a
// document holding graphics filled with them archives both patterns (the
// inner one first).
#pragma once

#include "effects/effect_shapes.h"
#include "effects/pattern.h"

#include <array>
#include <memory>

namespace moldra {

// An effect shape of the class filled with the named pattern (or black).
template <class T>
std::shared_ptr<T> patternSeedShape(const Rect& r, const QString& pattern)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setDrawRect(r);
    g->setBounds(r);
    g->changeUseFill(true);
    g->changeFillStartColor(Color::black());
    g->changeFillEndColor(Color::black());
    if (!pattern.isEmpty()) {
        g->setPatternName(pattern);
        g->changeUsePattern(true);
    }
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

// Enters the two patterns; answers the name of the outer one.
inline QString enterSeedPatterns()
{
    const QString dots = QStringLiteral("Seed_Dots"), rings = QStringLiteral("Seed_Rings");
    Pattern::enterIntoTable(std::make_shared<Pattern>(dots, std::array<float, 4> { 0, 0, 8, 8 }, 1, 8, 8,
        GraphicList { patternSeedShape<MCircle>(Rect(2, 2, 4, 4), {}) }));
    Pattern::enterIntoTable(std::make_shared<Pattern>(rings, std::array<float, 4> { 0, 0, 24, 24 }, 1, 24, 24,
        GraphicList { patternSeedShape<MCircle>(Rect(2, 2, 20, 20), dots) }));
    return rings;
}

} // namespace moldra
