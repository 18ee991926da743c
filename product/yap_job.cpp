/*
 * Builds the PostScript text of one run by joining byte strings. runJob writes the optional
 * picture and grid first, wrapped in gsave/grestore because their helpers change the graphics
 * state without putting it back. The epilogue reads names the prologue defines, so the two must go
 * together around the code.
 */
#include "product/yap_job.h"

#include "platform/format.h"
#include "platform/ps_context.h"

namespace moldra::yap {

namespace {

// yaptime is defined before the save, so the restore brings back the start time even if the code
// redefined it; the definitions after the save vanish with the restore.
const char kPrologueFormat[] = "/yaptime usertime def /yapsave save def /yapwidth %f def /yapheight %f def "
                               "/showpage {} def\n";
// The leading newline ends a comment on the code's last line, which would otherwise swallow the
// restore. A start at 1200 and an end at 1350 leave 150.
const char kEpilogue[] = "\nyapsave restore /yaptime usertime yaptime sub def\n";

QByteArray number(double value)
{
    return ps::formatReal(float(value));
}

// The picture's rows as an array of hexadecimal RGB strings, one a row:
// strings of at most 1728 x 3 bytes, which every interpreter takes.
QByteArray hexRows(const QImage& picture)
{
    static const char digits[] = "0123456789abcdef";
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray rows("[\n");
    // Six digits a pixel, three more characters a row, and the brackets: a 2 x 1 picture reserves
    // 19 bytes and fills 18.
    rows.reserve(qsizetype(rgb.width()) * rgb.height() * 6 + rgb.height() * 3 + 4);
    for (int y = 0; y < rgb.height(); ++y) {
        rows.append('<');
        const auto* bytes = rgb.constScanLine(y);
        for (qsizetype i = 0; i < qsizetype(rgb.width()) * 3; ++i) {
            rows.append(digits[bytes[i] >> 4]);
            rows.append(digits[bytes[i] & 15]);
        }
        rows.append(">\n");
    }
    rows.append("]");
    return rows;
}

} // namespace

QByteArray prologue(QSizeF page)
{
    // The view's size is kept in floats.
    return stringWithFormat(QString::fromLatin1(kPrologueFormat), double(float(page.width())),
                            double(float(page.height())))
        .toLatin1();
}

QByteArray epilogue()
{
    return kEpilogue;
}

QByteArray drawGrid(double width, double height, double step)
{
    const QByteArray w = number(width);
    const QByteArray h = number(height);
    const QByteArray s = number(step);
    // Each loop finds its position on the stack; the second needs exch to make it the y. With
    // width 612 and step 72 the upright lines stand at 0, 72 and so on up to 576.
    return "5 6 div setgray\n0 " + s + " " + w + " { 0 moveto 0 " + h + " rlineto stroke } for\n0 " + s + " " + h
        + " { 0 exch moveto " + w + " 0 rlineto stroke } for\n";
}

QByteArray pictureAsImage(const QImage& picture, double pageHeight)
{
    // The matrix flips the image so that row 0 comes out on top. On a page 600 high, a picture 400
    // high is moved up by 200, so its top edge lies at 600.
    const QByteArray w = QByteArray::number(picture.width());
    const QByteArray h = QByteArray::number(picture.height());
    // A dictionary of its own holds the rows, so nothing is left defined.
    return "2 dict begin /rows " + hexRows(picture) + " def /row 0 def\n0 " + number(pageHeight - picture.height())
        + " translate " + w + " " + h + " scale\n" + w + " " + h + " 8 [" + w + " 0 0 -" + h + " 0 " + h
        + "] { rows row get /row row 1 add def } false 3 colorimage\nend\n";
}

QByteArray runJob(const QByteArray& code, QSizeF page, bool grid, const QImage* background)
{
    QByteArray job;
    if (background && !background->isNull())
        job += "gsave\n" + pictureAsImage(*background, page.height()) + "grestore\n";
    if (grid)
        job += "gsave\n" + drawGrid(page.width(), page.height(), 72.0) + "grestore\n";
    job += prologue(page);
    job += code;
    job += epilogue();
    return job;
}

} // namespace moldra::yap
