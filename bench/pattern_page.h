// The patterns and the patterned page the pattern benchmarks share: tiles of
// ten small squares, and a US letter page of effect graphics (ten a row)
// filled with a few of those patterns in turn. The same arguments always
// give the same patterns and graphics.
#pragma once

#include "effects/effect_shapes.h"
#include "effects/pattern.h"

#include <QString>

#include <array>
#include <memory>

namespace moldra::bench {

// An effect rectangle filled with one colour, ready to draw, not selected.
inline std::shared_ptr<MRectangle> filledRectangle(const Rect& r, const Color& colour)
{
    auto g = std::make_shared<MRectangle>();
    g->init();
    g->setDrawRect(r);
    g->setBounds(r);
    g->changeUseFill(true);
    g->changeFillStartColor(colour);
    g->changeFillEndColor(colour);
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

// A 20 x 20 tile of ten small squares, in a grey of its own.
inline std::shared_ptr<Pattern> tilePattern(const QString& name, int seed)
{
    GraphicList tile;
    for (int i = 0; i < 10; ++i)
        tile.push_back(filledRectangle(Rect(float((i * 7 + seed) % 16), float((i * 3 + seed * 5) % 16), 3, 3),
            Color::calibratedWhite(float(seed % 5) / 6.0f)));
    return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, 20, 20 }, 1, 20, 20, tile);
}

inline QString benchPatternName(int i)
{
    return QStringLiteral("Bench_%1").arg(i);
}

// Enters the patterns Bench_0 .. Bench_<count - 1> into the library.
inline void enterBenchPatterns(int count)
{
    for (int i = 0; i < count; ++i)
        if (!Pattern::patternExists(benchPatternName(i)))
            Pattern::enterIntoTable(tilePattern(benchPatternName(i), i));
}

// `count` effect rectangles of 40 x 28 points, ten a row, each filled with
// pattern i % patterns (entered into the library first).
inline GraphicList patternedGraphics(int count, int patterns)
{
    enterBenchPatterns(patterns);
    GraphicList graphics;
    for (int i = 0; i < count; ++i) {
        const Rect r(20 + float(i % 10) * 58, 20 + float(i / 10 % 20) * 38, 40, 28);
        auto g = filledRectangle(r, Color::white());
        g->setPatternName(benchPatternName(i % patterns));
        g->changeUsePattern(true);
        g->getReadyToDisplay();
        graphics.push_back(g);
    }
    return graphics;
}

} // namespace moldra::bench
