/*
 * Draws bevelled boxes by peeling strips one unit wide off a rectangle and filling what remains.
 * Each drawing function makes a BevelWriter, tile feeds it strips from the outside in, and the
 * writer gathers rectangles of one colour until the colour changes. Whoever makes a writer must
 * call send at the end, since the last batch is otherwise never written. The rectangle left inside
 * is computed from the uncut strips, so it does not depend on the clip.
 */
#include "graphics/bezel_drawing.h"

#include "platform/ps_context.h"

#include <algorithm>
#include <array>
#include <optional>

namespace moldra {

namespace {

// Writes one bevel: each colour through the context (which knows how the
// screen draws alpha and how print does), followed by one write of the
// rectangles filled in it. A colour is set only when it changes.
class BevelWriter {
public:
    explicit BevelWriter(const Rect& clip) : clip_(clip) { }
    BevelWriter(const BevelWriter&) = delete;
    BevelWriter& operator=(const BevelWriter&) = delete;

    // Gathers the cut rectangle under its colour. One that falls wholly outside the clip is
    // dropped before the colour is looked at, so it causes no colour change.
    void fill(const Rect& rect, const Color& color)
    {
        const Rect r = isEmptyRect(clip_) ? rect : intersectionRect(rect, clip_);
        if (isEmptyRect(r))
            return;
        if (!current_ || !current_->isEqual(color)) {
            // The waiting rectangles belong to the previous colour and must go out before
            // setColor, or they would be filled in the new one.
            send();
            if (PSContext* context = PSContext::current())
                context->setColor(color);
            current_ = color;
        }
        rects_.real(r.origin.x).real(r.origin.y).real(r.size.width).real(r.size.height).op("rectfill");
        pending_ = true;
    }

    // The rectangles of the current colour, in one write.
    void send()
    {
        PSContext* context = PSContext::current();
        if (context && pending_)
            context->writeRaw(rects_.text());
        // Emptied even without a context, so rectangles from one batch cannot turn up in a later
        // one.
        rects_ = PSSequence();
        pending_ = false;
    }

private:
    Rect clip_;
    PSSequence rects_;
    std::optional<Color> current_;
    bool pending_ = false;
};

// Order decides who owns the corners. For 20 x 10 at the origin, a bottom edge takes the full 20 x
// 1, and a right edge after it gets only 1 x 9, starting at y 1. The shorter of the two lists sets
// the number of strips.
Rect tile(BevelWriter& writer, const Rect& bounds, std::span<const RectEdge> edges, std::span<const Color> colors)
{
    Rect rest = bounds;
    const std::size_t count = std::min(edges.size(), colors.size());
    for (std::size_t i = 0; i < count; ++i) {
        Rect strip;
        divideRect(rest, &strip, &rest, 1, edges[i]);
        writer.fill(strip, colors[i]);
    }
    return rest;
}

constexpr RectEdge bottom = RectEdge::MinY;
constexpr RectEdge right = RectEdge::MaxX;
constexpr RectEdge top = RectEdge::MaxY;
constexpr RectEdge left = RectEdge::MinX;

void drawBevel(const Rect& rect, const Rect& clip, std::span<const RectEdge> edges, std::span<const Color> colors,
    const Color& interior)
{
    BevelWriter writer(clip);
    // The tile call is an argument, so its strips are gathered before the interior is filled.
    writer.fill(tile(writer, rect, edges, colors), interior);
    writer.send();
}

} // namespace

Rect drawColorTiledRects(const Rect& bounds, const Rect& clip, std::span<const RectEdge> edges,
    std::span<const Color> colors)
{
    BevelWriter writer(clip);
    const Rect rest = tile(writer, bounds, edges, colors);
    writer.send();
    return rest;
}

void fillRectWithColor(const Rect& rect, const Rect& clip, const Color& color)
{
    BevelWriter writer(clip);
    writer.fill(rect, color);
    writer.send();
}

void drawButton(const Rect& rect, const Rect& clip)
{
    // Six strips take two units off the bottom and right but one off the top and left: 20 x 10 at
    // the origin leaves 17 x 7 at (1, 2). With the interior, an unclipped button needs four
    // writes, one for each run of equal colours.
    const std::array edges { bottom, right, top, left, bottom, right };
    const std::array colors { Color::black(), Color::black(), Color::white(), Color::white(), Color::darkGray(),
        Color::darkGray() };
    drawBevel(rect, clip, edges, colors, Color::lightGray());
}

void drawGroove(const Rect& rect, const Rect& clip)
{
    // Two full rings take two units off each side, so 20 x 10 leaves an interior of 16 x 6. The
    // four dark gray strips in the middle, which span both rings, share one write.
    const std::array edges { bottom, right, top, left, bottom, right, top, left };
    const std::array colors { Color::white(), Color::white(), Color::darkGray(), Color::darkGray(),
        Color::darkGray(), Color::darkGray(), Color::white(), Color::white() };
    drawBevel(rect, clip, edges, colors, Color::lightGray());
}

void drawWhiteBezel(const Rect& rect, const Rect& clip)
{
    // The inner ring starts with top and left, unlike the outer one, so black keeps the inner top
    // right and bottom left corners and light gray gets the shorter strips.
    const std::array edges { bottom, right, top, left, top, left, bottom, right };
    const std::array colors { Color::white(), Color::white(), Color::darkGray(), Color::darkGray(), Color::black(),
        Color::black(), Color::lightGray(), Color::lightGray() };
    drawBevel(rect, clip, edges, colors, Color::white());
}

void drawStandardBox(int type, const Rect& rect)
{
    switch (type) {
    case BoxButton:
        // The rectangle also serves as the clip.
        drawButton(rect, rect);
        break;
    case BoxGroove:
        drawGroove(rect, rect);
        break;
    case BoxWhiteBezel:
        drawWhiteBezel(rect, rect);
        break;
    default:
        break;
    }
}

void drawFancyBox(int type, const Rect& rect, const Color& line, const Color& fill)
{
    const Color black = Color::black();
    const Color white = Color::white();
    const Color light = Color::lightGray();
    Rect rest;
    switch (type) {
    case BoxButton: {
        const std::array edges { bottom, right, top, left, bottom, right };
        // The same edges as drawButton, with the line colour in place of dark gray; the outer
        // black and white stay fixed.
        const std::array colors { black, black, white, white, line, line };
        rest = drawColorTiledRects(rect, zeroRect(), edges, colors);
        break;
    }
    case BoxGroove: {
        const std::array edges { bottom, right, top, left, bottom, right, top, left };
        const std::array colors { white, white, line, line, line, line, white, white };
        rest = drawColorTiledRects(rect, zeroRect(), edges, colors);
        break;
    }
    case BoxWhiteBezel: {
        const std::array edges { bottom, right, top, left, top, left, bottom, right };
        // The line colour replaces both the dark gray and the black of drawWhiteBezel, so the top
        // and left become a single band two units wide.
        const std::array colors { white, white, line, line, line, line, light, light };
        rest = drawColorTiledRects(rect, zeroRect(), edges, colors);
        break;
    }
    default:
        // Returns before the fill, as rest has no meaning for an unknown type.
        return;
    }
    // Uses a writer of its own, which remembers no colour, so the fill colour is set even if it
    // equals that of the last edge.
    fillRectWithColor(rest, zeroRect(), fill);
}

} // namespace moldra
