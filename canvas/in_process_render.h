// Painting the program's own PostScript in this process (PSPaintInterpreter)
// for the page renderer and the graphics' own pictures, and the one switch
// that sends everything to the PostScript server instead.
//
// A graphic's PostScript is read whole before anything of it is painted:
// what the painter does not know (PostScript from outside, or an operator
// its vocabulary lacks) answers nothing, and the caller sends that graphic
// alone to the server. The marks are then painted band by band on a few threads.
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

// How many device pixels stand for one pixel of the screen, in every render
// of the process from now on: by default one. A picture painted n times
// finer than the screen it stands for, to be reduced to it, is painted with
// n, so that it draws what the screen draws: lines thinner than the screen's
// pixel n pixels wide (PSPaintInterpreter::setThinnestLine), with the
// graphics' own pictures leaving room for them past their extents
// (setPicturesThinnestLine), and flattenpath's chords the screen's
// (PSPaintInterpreter::setFlatteningPixel). For tests that hold the
// screen's pictures to such finer ones; such readings are not kept.
void setPixelsPerScreenPixel(double pixels);

// The procedure set's procedures, read once.
const PSPaintProcedures& painterProcedures();

// The marks of `prefix` then `text`, user space mapped to the device by
// `deviceFromUser`; nothing when the painter does not know every operator of
// it (PostScript from outside, above all): the caller then sends that
// graphic to the server. This is the route of every graphic, the same for a
// page and for a graphic's own picture, at every zoom. A refusal is logged
// once per `what` and token ("moldra.render", info).
// `drawnArea`: the device pixels the marks will be painted on, when known:
// glyphs wholly outside make no marks (PSPaintInterpreter::setDrawnArea).
std::optional<PSPaintList> paintListOf(QByteArrayView prefix, QByteArrayView text, const QTransform& deviceFromUser,
    const char* what, std::optional<QRect> drawnArea = std::nullopt);

// paintListOf as a page reads its graphics: the marks are kept for the
// next render of the same PostScript at the same zoom and window
// (PSPaintKept), and a kept reading is given where one holds.
std::optional<PSPaintList> keptPaintListOf(QByteArrayView prefix, QByteArrayView text,
    const QTransform& deviceFromUser, const char* what, std::optional<QRect> drawnArea = std::nullopt);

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

// paintInBands for `count` layers that must be read before they are
// painted: `read(k)` reads layer k (answering whether it may be painted
// here) and `paint(painter, band, k)` paints it, back to front. Every layer
// is read, side by side on the threads. Where the pixels make one band and
// several threads read, the calling thread paints the layers as far as
// every one is read while the others read on, so a small raster's painting
// does not wait for the last reading; otherwise all is read first and the
// bands painted after. Answers whether every layer was painted: where
// `read` refused one, none from it on was, the layers before it may have
// been, and the caller lays the pixels down again its own way.
bool readAndPaintInBands(QImage& target, const QRect& pixels, bool antialias, int threads, std::size_t count,
    const std::function<bool(std::size_t)>& read,
    const std::function<void(QPainter&, const QRect& band, std::size_t)>& paint);

} // namespace moldra
