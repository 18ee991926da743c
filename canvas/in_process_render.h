// Painting the program's own PostScript in this process (PSPaintInterpreter)
// for the page renderer and the graphics' own pictures, and the one switch
// that sends everything to the PostScript server instead.
//
// A graphic's PostScript is read whole before anything of it is painted:
// what the painter does not know (PostScript from outside, or an operator
// its vocabulary lacks) answers nothing, and the caller sends that graphic
// to the server. The marks are then painted band by band on a few threads.
#pragma once

#include "painter/ps_paint_interpreter.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <functional>
#include <optional>

class QPainter;

namespace moldra {

// True while MOLDRA_RENDER_ON_SERVER is set in the environment: every
// graphic is then rendered by the server, as before the painter existed.
// For tests and benchmarks that compare the two; read on every render.
bool renderingOnServerOnly();

// The procedure set's procedures, read once.
const PSPaintProcedures& painterProcedures();

// The marks of `prefix` then `text`, user space mapped to the device by
// `deviceFromUser`; nothing when the painter does not know all of it. A
// refusal is logged once per `what` and token ("moldra.render", info).
// `wideDashes` and `thinCurves`: what it does with dashed strokes of a pixel
// or more and with lines thinner than a pixel along curves (a graphic's own
// picture, OwnPictureRole, asks as measured for its graphic).
// `withText`: `show`, `xshow` and `glyphshow` are painted (a page, or a
// picture whose graphic allows it, at a zoom where textPaintedAt holds);
// otherwise they are refused.
// `drawnArea`: the device pixels the marks will be painted on, when known:
// glyphs wholly outside make no marks (PSPaintInterpreter::setDrawnArea).
std::optional<PSPaintList> paintListOf(QByteArrayView prefix, QByteArrayView text, const QTransform& deviceFromUser,
    const char* what, PSPaintInterpreter::WideDashes wideDashes = PSPaintInterpreter::WideDashes::Pen,
    PSPaintInterpreter::ThinCurves thinCurves = PSPaintInterpreter::ThinCurves::Painted, bool withText = false,
    std::optional<QRect> drawnArea = std::nullopt);

// Whether a page rendered at `zoom` device pixels a point paints its text
// in process: at every zoom of 8 dpi or more (11.1 % and up, the custom
// zoom panel's and the zoom steps' past 10,000 % included); below, the
// server's.
// The choice is the zoom's alone, so every render of one page cache takes
// the same route.
bool textPaintedAt(float zoom);
// Whether a graphic's own picture made at `zoom` paints its text in
// process (where its graphic allows it): where textPaintedAt holds and the
// server's resolution is 35 dpi or more (48.6 % up, the custom zoom
// panel's zooms whole in dpi or not); text set along a path where
// pathTextPaintedAt holds (OwnPictureJob::textAlongAPath).
bool pictureTextPaintedAt(float zoom, bool alongAPath = false);
// Whether paragraph text turned or mirrored with its group is painted here
// at `zoom`: where the server's resolution is 43 dpi or more (59.7 % up,
// whole in dpi or not).
bool turnedTextPaintedAt(float zoom);
// Whether text set along a path (each letter turned its own way) is
// painted here at `zoom`: at the server's resolutions measured within the
// tolerance from 36 dpi (50 %) to 342 dpi (475 %, whole in dpi or not;
// the menus' 50, 75, 100, 125 and 150 % among them), and at 480, 500,
// 525, 550, 575, 600, 650, 675, 750, 800, 900, 1000 and 1012.5 %.
bool pathTextPaintedAt(float zoom);

// The device transform of a server render: page point (x, y) to window
// pixel (x * scale - window.x, top - y * scale - window.y), `top` the
// page's height in pixels rounded to 1/256 pixel, exactly as the server
// sets its device up.
QTransform deviceFromPage(double pageHeight, double scale, const QRect& window);

// Lets the heap keep what a render frees for the next one: freed memory is
// given back to the system only past 32 MB, and blocks under 32 MB come from
// the heap (glibc's own limits when it adjusts them, fixed from the start).
// With glibc's starting limits, a render's marks, freed at its end, were
// trimmed from the heap and taken again by the next render, page by page,
// with every painting thread stopped for the address space's change. Called
// once at start by the program and the benchmarks, before any thread starts.
void keepHeapBetweenRenders();

// How many threads paint bands side by side: the machine's cores, at most
// kMaxPaintThreads.
int paintThreads();
inline constexpr int kMaxPaintThreads = 4;

// Calls `work` for each of 0 .. count - 1, side by side on up to `threads`
// threads (the calling thread one of them), each taking the next index as
// it finishes one.
void sideBySide(std::size_t count, int threads, const std::function<void(std::size_t)>& work);

// Calls `paint` for each band of `pixels` (rows of `target`), side by side
// on up to `threads` threads, each band with a painter on its own rows of
// the target (clipped to the band, in the target's coordinates,
// anti-aliased as `antialias` says). Several threads share out a few bands
// each, a thread taking the next as it finishes one; `threads` 1 paints one
// band on the calling thread.
void paintInBands(QImage& target, const QRect& pixels, bool antialias, int threads,
    const std::function<void(QPainter&, const QRect& band)>& paint);

} // namespace moldra
