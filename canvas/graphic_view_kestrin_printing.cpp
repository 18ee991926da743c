// GraphicViewKestrin: printing the page, the file name and date on each
// sheet, and the EPS writer.

#include "canvas/graphic_view_kestrin.h"

#include "canvas/eps_operation.h"
#include "canvas/page_print_view.h"

#include "framework/app_kestrin.h"
#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/document_kestrin.h"

#include "platform/print_info.h"
#include "platform/print_operation.h"
#include "platform/ps_context.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace moldra {

namespace {

// Whether EPS and print output carry the page's own graphics list (never in
// the Windows build).
bool embedsGraphics()
{
    // On Windows the test ends at its first half, so the stored default is not even read there.
    return !buildVariant().isWindows() && KNGetDefaultBoolValue(QStringLiteral("EmbedMoldraObjectsInEPS"));
}

// Null when the page is in no window, and also when the window's delegate is of another class.
// Callers must have an answer for both cases.
DocumentKestrin* documentOfPage(const GraphicViewKestrin& page)
{
    Window* w = page.window();
    return w ? dynamic_cast<DocumentKestrin*>(w->delegate()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Printing

void GraphicViewKestrin::print(Object*)
{
    // The encoding comes before the printing starts, so that the graphics list is ready by the
    // time output is produced.
    if (embedsGraphics() && !shouldNotEmbed_)
        encodeSelection();
    DocumentKestrin* document = documentOfPage(*this);
    // A document without print info of its own, or a page without a document, prints with the
    // shared settings. The local shared pointer keeps the settings alive for the whole call below.
    std::shared_ptr<PrintInfo> info = document && document->printInfo() ? document->printInfo()
                                                                         : PrintInfo::sharedPrintInfo();
    printPage(*this, *info, QString(), false);
}

// The answer is false and neither integer is written, so a caller must not read them afterwards.
bool GraphicViewKestrin::knowsPagesFirstLast(int*, int*) const
{
    return false;
}

Rect GraphicViewKestrin::rectForPage(int) const
{
    return Rect();
}

// A page without a document gives a null string, which callers treat in two ways:
// outputFileAndDate then draws nothing, while the EPS writer puts "Untitled" in its title.
QString GraphicViewKestrin::printedFileName() const
{
    if (DocumentKestrin* document = documentOfPage(*this))
        return document->filename();
    return QString();
}

// The sheet's size plays no part, because the text goes to a fixed place near the origin.
void GraphicViewKestrin::drawSheetBorderWithSize(Size)
{
    if (!AppKestrin::printFileName())
        return;
    outputFileAndDate(printedFileName());
}

void GraphicViewKestrin::outputFileAndDate(const QString& fileName)
{
    PSContext* context = PSContext::current();
    // The test is for a null name, not an empty one: a document whose filename is empty but not
    // null still gets its date printed.
    if (fileName.isNull() || !context)
        return;
    // The C locale keeps the date the same whatever language the user has set; the final t adds
    // the time zone.
    const QString date =
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
    // The name starts at (20, 28) in 8 point Courier. Since show leaves the current point at the
    // end of the text, the relative move of 10 puts the date just after the name, however long
    // that is. The gsave and grestore pair keeps font, gray and position from reaching later
    // drawing.
    context->writeSequence(PSSequence()
                               .op("gsave")
                               .literalName("Courier")
                               .op("findfont")
                               .integer(8)
                               .op("scalefont")
                               .op("setfont")
                               .integer(0)
                               .op("setgray")
                               .integer(20)
                               .integer(28)
                               .op("moveto")
                               .string(fileName.toUtf8())
                               .op("show")
                               .integer(10)
                               .integer(0)
                               .op("rmoveto")
                               .string(date.toUtf8())
                               .op("show")
                               .op("grestore"));
}

// ---------------------------------------------------------------------------
// The EPS writer

QByteArray GraphicViewKestrin::dataWithEPSInsideRect(const Rect& rect)
{
    if (embedsGraphics() && !shouldNotEmbed_)
        encodeSelection();
    // The plain BoundingBox comment takes whole numbers, so it gets the integral box; the
    // HiResBoundingBox and the clip below keep the exact rectangle.
    const Rect box = integralRect(rect);
    const auto number = [](float v) { return ps::formatInteger(std::lround(v)); };

    EPSOperationScope eps;
    PSTextContext context;
    // From here to the end of the method, drawing code that asks for the current context writes
    // into this text buffer. The scope is declared after the context, so it ends before the
    // context is destroyed.
    PSContextScope scope(context);
    // Moves what was drawn since the last call into the output. Structuring comments must begin a
    // line, hence the added newline; empty text stays empty and leaves no blank line.
    const auto take = [&context] {
        QByteArray text = context.takeText();
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        return text;
    };

    QByteArray out;
    out += "%!PS-Adobe-3.0 EPSF-3.0\n";
    out += "%%BoundingBox: " + number(box.minX()) + ' ' + number(box.minY()) + ' ' + number(box.maxX()) + ' '
        + number(box.maxY()) + '\n';
    out += "%%HiResBoundingBox: " + ps::formatReal(rect.minX()) + ' ' + ps::formatReal(rect.minY()) + ' '
        + ps::formatReal(rect.maxX()) + ' ' + ps::formatReal(rect.maxY()) + '\n';
    const QString title = printedFileName();
    // Only the last part of the path goes into the file, not the user's folders.
    out += "%%Title: " + dscCommentText(title.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(title).fileName())
        + '\n';
    out += "%%Creator: " + dscCommentText(QCoreApplication::applicationName()) + '\n';
    out += "%%CreationDate: "
        + dscCommentText(QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        + '\n';
    out += "%%Pages: 1\n";
    out += "%%EndComments\n";
    // Each hook writes to the context, not to the output, so take must follow it before the next
    // section mark is added. Otherwise its text would land in a later section.
    endHeaderComments();
    out += take();
    out += "%%BeginProlog\n";
    endPrologue();
    out += take();
    out += "%%EndProlog\n";
    // An empty setup section: what follows its end is the drawing alone
    // (the pattern tiles take it from there).
    out += "%%BeginSetup\n%%EndSetup\n";
    out += "%%Page: 1 1\n";
    // Graphics that reach past the rectangle are cut off at its exact edges. The matching grestore
    // must be written before the text is taken, so that the trailer runs without the clip.
    context.writeSequence(PSSequence()
                              .op("gsave")
                              .real(rect.minX())
                              .real(rect.minY())
                              .real(rect.width())
                              .real(rect.height())
                              .op("rectclip"));
    drawRect(rect);
    context.writeSequence(PSSequence().op("grestore"));
    out += take();
    out += "%%Trailer\n";
    beginTrailer();
    out += take();
    out += "%%EOF\n";
    return out;
}

// Called once the header comments are closed, so the encoded objects stand between them and the
// prolog.
void GraphicViewKestrin::endHeaderComments()
{
    writeEncodedObjects();
}

} // namespace moldra
