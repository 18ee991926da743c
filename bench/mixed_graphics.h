// Pages of mixed graphics for the benchmarks: rectangles, ovals, round
// boxes and groups of them; filled, outlined or both, in many colours. The
// same count always gives the same graphics, so figures of different
// programs and runs describe the same pages.
//
// One graphic in ten is a group, which draws its shapes through a picture
// of its own.
#pragma once

#include "canvas/graphic_view.h"

#include "graphics/circle.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"

#include "platform/color.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

namespace moldra::bench {

inline constexpr float kPageWidth = 612;
inline constexpr float kPageHeight = 792;

// Reproducible on every library: mt19937's sequence is fixed by the
// standard, the distributions' are not.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) { }
    float uniform(float low, float high) { return low + (high - low) * float(engine_() / 4294967296.0); }
    int below(int n) { return int(engine_() % std::uint32_t(n)); }
    Color color() { return Color::calibratedRGB(uniform(0, 1), uniform(0, 1), uniform(0, 1)); }

private:
    std::mt19937 engine_;
};

// Outline only, fill only, or both.
inline void style(Graphic& g, Random& random)
{
    const int kind = random.below(3);
    g.setFill(kind == 0 ? 0 : 2);
    g.setFramed(kind != 1);
    g.changeColor(random.color());
    g.changeBorderColor(random.color());
    const float width = random.uniform(0.5f, 4);
    g.setLineWidth(&width);
}

inline GraphicPtr plainShape(Random& random, const Rect& bounds)
{
    GraphicPtr g;
    switch (random.below(3)) {
    case 0:
        g = std::make_shared<Rectangle>();
        break;
    case 1:
        g = std::make_shared<Circle>();
        break;
    default:
        g = std::make_shared<RoundBox>();
        break;
    }
    g->init();
    g->setBounds(bounds);
    if (auto* box = dynamic_cast<RoundBox*>(g.get()))
        box->setRadius(random.uniform(10, 50));
    style(*g, random);
    g->deselect();
    return g;
}

inline Rect randomBounds(Random& random, float largest)
{
    const float w = std::round(random.uniform(8, largest));
    const float h = std::round(random.uniform(8, largest));
    const float x = std::round(random.uniform(-10, kPageWidth - w + 10));
    const float y = std::round(random.uniform(-10, kPageHeight - h + 10));
    return Rect(x, y, w, h);
}

// A group of the members, not selected.
inline GraphicPtr groupOf(const GraphicList& members)
{
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds(members, GraphicView::getBBoxOfArrayExtended(members, false));
    group->deselect();
    return group;
}

// One graphic in ten is a group of two or three shapes.
inline GraphicPtr makeGraphic(Random& random)
{
    if (random.below(10) != 0)
        return plainShape(random, randomBounds(random, 120));
    const Rect box = randomBounds(random, 140);
    GraphicList members;
    const int count = 2 + random.below(2);
    for (int i = 0; i < count; ++i) {
        const float w = std::round(random.uniform(8, box.size.width));
        const float h = std::round(random.uniform(8, box.size.height));
        const float x = box.origin.x + std::round(random.uniform(0, box.size.width - w));
        const float y = box.origin.y + std::round(random.uniform(0, box.size.height - h));
        members.push_back(plainShape(random, Rect(x, y, w, h)));
    }
    return groupOf(members);
}

// What the benchmarks print beside their figures.
inline constexpr const char* kGroupsNote
    = "one graphic in ten is a group of two or three shapes, drawn through its own picture";

// How many shapes the graphics draw, the groups' members counted one by one.
inline int drawnGraphics(const GraphicList& graphics)
{
    int drawn = 0;
    for (const GraphicPtr& g : graphics) {
        if (const auto* group = dynamic_cast<const Group*>(g.get()))
            drawn += drawnGraphics(group->subGraphics());
        else
            ++drawn;
    }
    return drawn;
}

// The same `count` graphics for every page of that many, in page order
// (index 0 frontmost).
inline GraphicList makeGraphics(int count)
{
    Random random(20240601u + std::uint32_t(count));
    GraphicList graphics;
    for (int i = 0; i < count; ++i)
        graphics.push_back(makeGraphic(random));
    return graphics;
}

// `count` shapes, no groups among them, and lines of a point or more on
// the curved ones (so that the page is the one earlier figures were taken
// on; lines under a pixel along curves no longer keep a page on the
// server): a page of the program's own graphics that is painted whole in
// its process at 100 % and above.
inline GraphicList makePlainShapes(int count)
{
    Random random(20240601u + std::uint32_t(count));
    GraphicList graphics;
    for (int i = 0; i < count; ++i) {
        GraphicPtr g = plainShape(random, randomBounds(random, 120));
        if (g->lineWidth() < 1 && !dynamic_cast<Rectangle*>(g.get())) {
            const float width = 1;
            g->setLineWidth(&width);
        }
        graphics.push_back(g);
    }
    return graphics;
}

} // namespace moldra::bench
