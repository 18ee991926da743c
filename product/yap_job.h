// The PostScript texts of a run of the PostScript windows' code.
//
// A run sends the user's code unchanged between a fixed prologue and
// epilogue: the prologue notes the user time, saves the state, gives the
// size of the output page in `yapwidth` and `yapheight` and makes
// `showpage` do nothing; the epilogue restores the state and leaves the
// milliseconds of user time the code took in `yaptime`, for code that reads
// it. The output window's title gives the time the server took for the
// whole run (product/user_code_server.h) instead: the interpreter's user
// time counts in steps of 10 ms and misses what the interpreter does for
// the code outside prologue and epilogue (reading the code in, for one).
//
// Before the prologue come, when asked for, the last picture (so that a run
// that does not clear draws over it) and the grid, each inside its own
// gsave/grestore so that the code starts in the default graphics state.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace moldra::yap {

// "/yaptime usertime def /yapsave save def /yapwidth %f def /yapheight %f
// def /showpage {} def\n" with the page's width and height.
QByteArray prologue(QSizeF page);
// "\nyapsave restore /yaptime usertime yaptime sub def\n"
QByteArray epilogue();
// Grey lines every `step` points from the origin over width x height, in
// the context's current line width.
QByteArray drawGrid(double width, double height, double step);
// An opaque picture (one pixel a point, row 0 at the top) as an image of
// its own size in points whose top edge lies at `pageHeight`. Its data are
// hexadecimal strings in the text, one a row, so that it draws the same
// whether the text is run from a string (a job of the server) or read from
// a file by a printer, whose strings may hold no more than 65,535 bytes.
// Changes the current matrix (callers wrap it in gsave/grestore).
QByteArray pictureAsImage(const QImage& picture, double pageHeight);

// The whole job of a run: the picture drawn first when one is given, then
// the grid of 72 points when `grid`, then prologue, code and epilogue.
QByteArray runJob(const QByteArray& code, QSizeF page, bool grid, const QImage* background);

} // namespace moldra::yap
