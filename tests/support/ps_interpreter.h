// Runs PostScript for tests on the PostScript server pool and hands back
// what it printed or drew.
#pragma once

#include "platform/ps_server_pool.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace moldra::test {

// One pool for the whole test program: servers start once and are reused.
// It renders every picture in one piece: a page rendered in bands whose
// edges lie elsewhere than in an earlier render of it (they move with the
// time each band took) can differ from it on a pixel here and there by one
// sample of anti-aliasing, as the interpreter scan-converts each band on its
// own; the tests that compare a mended page with a whole render need both
// renders alike. Bands are tested with pools of their own.
inline PSServerPool& testServerPool()
{
    static PSServerPool pool(2);
    static const bool inOnePiece = (pool.setMaxBands(1), true);
    (void)inOnePiece;
    return pool;
}

struct PSRunResult {
    bool finished = false; // the job ran to its end without a PostScript error
    QByteArray output;     // what the job printed
    QByteArray errors;     // what went wrong otherwise
};

// Runs `program` as a query job; answers what it printed.
inline PSRunResult runPostScript(const QByteArray& program)
{
    const PSJobResult answer = testServerPool().query(program);
    PSRunResult result;
    result.finished = answer.ok();
    result.output = answer.output;
    result.errors = (answer.errorName + QLatin1Char(' ') + answer.message).toUtf8();
    return result;
}

// Renders `program` on a white page of width x height points at 72 dpi,
// without anti-aliasing, and answers the page as an 8-bit gray image (row 0
// at the top; user space y goes up from the bottom row). A null image when
// the job failed.
inline QImage renderPostScript(const QByteArray& program, int width, int height)
{
    PSRenderJob job;
    job.postScript = program;
    job.pageSize = QSizeF(width, height);
    job.scale = 1.0;
    job.antialias = false;
    const PSRenderResult answer = testServerPool().render(job);
    if (!answer.ok() || answer.image.isNull())
        return QImage();
    return answer.image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace moldra::test
