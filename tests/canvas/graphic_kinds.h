// Every kind of graphic the tool bar, the Text and Page menus and the
// inspectors make, each on a square page of kSide points, as the tests of
// the page painter paint them: shapes, lines, curves, paths, brush strokes,
// arcs and stars with their effects, paragraph text upright, turned,
// mirrored and grouped, the date and page-number markers, box graphics,
// Super Text in each layout, text on a path, groups and images.
#pragma once

#include "canvas/graphic_view.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace moldra {
class MetaGraphic;
class PaintBrush;
class Scribble;
class TYGraphic;
} // namespace moldra

namespace moldra::test {

constexpr float kSide = 200;

struct Kind {
    std::string name;
    std::function<GraphicPtr()> make;
};

std::vector<Kind> kinds();

// The helpers the kinds are made with, for tests that make one of them
// otherwise.
void styled(Graphic& g, const Color& fill, const Color& line, float width);
GraphicPtr plain(GraphicPtr g, const Rect& bounds, float width = 3);
GraphicPtr recorded(std::shared_ptr<Scribble> g, bool closed, std::initializer_list<Point> points,
    float width = 2.5f);
GraphicPtr paragraphText();
std::shared_ptr<MetaGraphic> bezier(const Rect& r);
std::shared_ptr<MetaGraphic> arc(bool closed);
std::shared_ptr<PaintBrush> brush(const Rect& r, int widest = 8);
// An effect curve with a line `width` points wide, neon as asked.
GraphicPtr effectCurve(const Rect& bounds, float width, bool neon = false);
GraphicPtr groupOf(GraphicList members);

// How Super Text's letters are drawn: shown, or as paths (charpath)
// outlined with a stroke of 1.5, filled, or both.
enum class Letters { Shown, Outlined, Filled, OutlinedAndFilled };
GraphicPtr superText(int layout, Letters letters = Letters::Shown, const QString& text = QStringLiteral("Moldra"),
    const char16_t* face = u"Times-Bold", float size = 28);

// Shown Super Text of a face and size, changed by `change` as its inspector
// or the Arrange menu changes it, and placed again at the page's middle.
GraphicPtr changedSuperText(int layout, const char16_t* face, float size, const std::function<void(TYGraphic&)>& change,
    Letters letters = Letters::Shown);
void skew(TYGraphic& g, float across, float up);
void scale(TYGraphic& g, float factor);
// Super Text's letters outlined half a point wide, as its inspector sets it.
void thinOutline(TYGraphic& g);

// Text bound to a Bezier path through the page's middle, turned `angle`
// degrees: straight, or an arch whose ends bend back down.
GraphicPtr textAlongTurnedPath(const char16_t* face, float size, float angle, bool curved = false);

} // namespace moldra::test
