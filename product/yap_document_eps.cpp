// YapDocument: the EPS header, the conformance test, copying the code as
// PostScript and making a graphic of it.
#include "product/yap_document.h"

#include "platform/alert.h"
#include "platform/format.h"
#include "platform/pasteboard.h"
#include "platform/print_operation.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"
#include "product/ps_text.h"
#include "product/yap_output.h"

#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <ctime>

#include <pwd.h>
#include <unistd.h>

namespace moldra {

namespace {

// A value of a comment line: one line of printable characters, so that a
// line break in a file name cannot put the rest of it into the code.
QString commentValue(const QString& value)
{
    return QString::fromUtf8(dscCommentText(value));
}

QString loginName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

// %i of a coordinate: truncated toward zero (and held where an int reaches).
int truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::trunc(std::clamp(value, -1e9, 1e9)));
}

QString asciiOnly(const QString& text)
{
    QString ascii = text;
    for (QChar& c : ascii)
        if (c.unicode() > 127)
            c = QLatin1Char('?');
    return ascii;
}

} // namespace

bool YapDocument::hasHeader()
{
    const QString code = string();
    if (code.size() <= 9)
        return false;
    if (QStringView(code).mid(1, 9) == u"!PS-Adobe")
        return true;
    const int answer = runAlert(appTexts::moldra("User Generated Graphic"),
        appTexts::moldra("Code does not look conforming. To add a bounding box, click and drag out a rectangle around "
                         "your graphic, then click on 'Header' button"),
        appTexts::kestrinLib(QStringLiteral("OK")), appTexts::moldra("Try Anyway"), appTexts::moldra("Insert Header"));
    if (answer == AlertAlternateReturn)
        return true;
    if (answer == AlertOtherReturn) {
        emitHeader(this);
        return true;
    }
    return false;
}

void YapDocument::copyToPS(Object*)
{
    const QString code = string();
    if (!code.isEmpty()) {
        Pasteboard& pasteboard = Pasteboard::generalPasteboard();
        const QString postScript = QString::fromLatin1(kPostScriptPboardType);
        const QString plain = QString::fromLatin1(kStringPboardType);
        pasteboard.declareTypesOwner({postScript, plain});
        pasteboard.setDataForType(asciiOnly(code).toLatin1(), postScript);
        pasteboard.setDataForType(code.toUtf8(), plain);
    }
    makeDocFirstResponder();
}

void YapDocument::makeGraphic(Object*)
{
    if (!hasHeader()) {
        makeDocFirstResponder();
        return;
    }
    copyToPS(this);
    AppTyphra* app = AppTyphra::shared();
    if (!app)
        return;
    Window* top = app->topDocument();
    if (!top)
        top = app->newDocument(this);
    DocumentTyphra* document = documentTYInWindow(top);
    if (!document)
        return;
    top->makeKeyAndOrderFront();
    if (Object* canvas = document->view())
        canvas->performAction("paste:", this);
    document->setCurrentGraphic(nullptr);
}

void YapDocument::emitHeader(Object*)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // asctime's form, in English whatever the locale, with its line break.
    char date[32] = {};
    ::asctime_r(&local, date);
    const QString header = emitHeaderToDateBBox(QString::fromLatin1(date), YapOutput::copyRect());
    if (text_) {
        QTextCursor start(text_->QTextEdit::document());
        start.setPosition(0);
        start.insertText(header);
    }
    makeDocFirstResponder();
}

QString YapDocument::emitHeaderToDateBBox(const QString& date, const Rect& bbox) const
{
    const QChar percent = QLatin1Char('%');
    QString header;
    header += stringWithFormat(QStringLiteral("%c!PS-Adobe-2.0 EPSF-2.0\n"), percent);
    header += stringWithFormat(QStringLiteral("%c%cTitle: %s\n"), percent, percent, commentValue(name_));
    header += stringWithFormat(QStringLiteral("%c%cCreator: Moldra\n"), percent, percent);
    header += stringWithFormat(QStringLiteral("%c%cCreationDate: %s"), percent, percent, date);
    header += stringWithFormat(QStringLiteral("%c%cFor: %s\n"), percent, percent, commentValue(loginName()));
    header += stringWithFormat(QStringLiteral("%c%cDocumentFonts: (atend)\n"), percent, percent);
    header += stringWithFormat(QStringLiteral("%c%cPages: 0 1\n"), percent, percent);
    const double x = bbox.origin.x;
    const double y = bbox.origin.y;
    header += stringWithFormat(QStringLiteral("%c%cBoundingBox: %i %i %i %i\n"), percent, percent, truncated(x),
                               truncated(y), truncated(double(bbox.origin.x + bbox.size.width)),
                               truncated(double(bbox.origin.y + bbox.size.height)));
    header += stringWithFormat(QStringLiteral("%c%cEndComments\n"), percent, percent);
    header += stringWithFormat(QStringLiteral("%c%cEndProlog\n\n"), percent, percent);
    return header;
}

} // namespace moldra
