// Runs PostScript for tests and hands back what it printed or drew.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>

namespace moldra::test {

struct PSRunResult {
    bool finished = false;    // the interpreter ran to its end
    QByteArray output;        // what the program printed
    QByteArray errors;        // what the interpreter reported
};

inline PSRunResult runPostScriptWith(const QStringList& arguments, const QByteArray& program)
{
    PSRunResult result;
    QProcess gs;
    gs.start(QStringLiteral("gs"), arguments);
    if (!gs.waitForStarted(10000))
        return result;
    gs.write(program);
    gs.write("\n");
    gs.closeWriteChannel();
    result.finished = gs.waitForFinished(30000) && gs.exitStatus() == QProcess::NormalExit && gs.exitCode() == 0;
    result.output = gs.readAllStandardOutput();
    result.errors = gs.readAllStandardError();
    return result;
}

// Interprets `program` with no output device; answers what it printed.
inline PSRunResult runPostScript(const QByteArray& program)
{
    return runPostScriptWith({"-q", "-dSAFER", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-"}, program);
}

// Renders `program` on a white page of width x height points at 72 dpi and
// answers the page as an 8-bit gray image (row 0 at the top, user space y
// going up from the bottom row). A null image when the program failed.
inline QImage renderPostScript(const QByteArray& program, int width, int height)
{
    const PSRunResult run = runPostScriptWith(
        {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72",
         QStringLiteral("-g%1x%2").arg(width).arg(height), "-dGraphicsAlphaBits=1", "-sOutputFile=-", "-"},
        program + "\nshowpage\n");
    QImage image;
    if (!run.finished || !image.loadFromData(run.output, "PGM"))
        return QImage();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace moldra::test
