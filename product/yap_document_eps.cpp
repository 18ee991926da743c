// YapDocument: the EPS header, the conformance test, copying the code as
// PostScript and making a graphic of it.
#include "product/yap_document.h"

#include "graphics/picture_postscript.h"
#include "platform/alert.h"
#include "platform/format.h"
#include "platform/image_rep.h"
#include "platform/pasteboard.h"
#include "platform/print_operation.h"
#include "platform/ps_context.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"
#include "product/ps_text.h"
#include "product/user_code_server.h"
#include "product/yap_output.h"

#include <QApplication>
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

QString loginNameOrNone()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

// %i of a coordinate: truncatedToInt toward zero (and held where an int reaches).
int truncatedToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::trunc(std::clamp(value, -1e9, 1e9)));
}

// The PostScript data of the code: ASCII, what the pasteboard carries.
QByteArray postScriptData(const QString& code)
{
    QString ascii = code;
    for (QChar& c : ascii)
        if (c.unicode() > 127)
            c = QLatin1Char('?');
    return ascii.toLatin1();
}

void putOnPasteboard(const QString& code)
{
    if (code.isEmpty())
        return;
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    const QString postScript = QString::fromLatin1(kPostScriptPboardType);
    const QString plain = QString::fromLatin1(kStringPboardType);
    pasteboard.declareTypesOwner({postScript, plain});
    pasteboard.setDataForType(postScriptData(code), postScript);
    pasteboard.setDataForType(code.toUtf8(), plain);
}

// The code drawn as a page first draws a picture: small, at most 256
// pixels a side, within `timeLimitMs`.
UserCodeServer::Request graphicCheck(const EPSImageRep& eps, int timeLimitMs)
{
    const Size size = eps.size();
    const float zoom = std::min(1.0f, 256.0f / std::max(size.width, size.height));
    UserCodeServer::Request request;
    request.pageSize = QSizeF(std::max(1.0, std::ceil(double(size.width * zoom))),
                              std::max(1.0, std::ceil(double(size.height * zoom))));
    request.postScript = PSSequence().real(zoom).real(zoom).op("scale").text() + psEmbeddedEPS(eps, size, true);
    request.startTimeoutMs = YapOutput::serverStartTimeoutMs();
    request.timeLimitMs = timeLimitMs;
    return request;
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
    putOnPasteboard(string());
    makeDocFirstResponder();
}

void YapDocument::makeGraphic(Object*)
{
    if (!hasHeader()) {
        makeDocFirstResponder();
        return;
    }
    // The code becomes a picture only when it draws. The windows' own
    // server draws it first, as a page first draws a picture, on its own
    // thread: the windows answer meanwhile, and code that does not draw is
    // refused with the server's reason, never pasted as something else.
    const QString code = string();
    QString why;
    const std::shared_ptr<EPSImageRep> eps = readEPSData(postScriptData(code), &why);
    if (!eps) {
        refuseGraphic(why);
        return;
    }
    UserCodeServer& server = UserCodeServer::shared();
    const int timeLimit = std::min(kEPSTimeLimitMs, server.timeLimitMs());
    const std::weak_ptr<Object> weak = weak_from_this();
    const bool started = server.run(graphicCheck(*eps, timeLimit), text_,
        [weak, code, timeLimit](const UserCodeServer::Outcome& outcome) {
            const auto self = std::dynamic_pointer_cast<YapDocument>(weak.lock());
            if (!self || outcome.ending == UserCodeServer::Ending::Stopped)
                return;
            if (outcome.ending == UserCodeServer::Ending::Finished)
                self->placeGraphic(code);
            else
                self->refuseGraphic(yapTexts::runEnding(outcome, timeLimit));
        });
    // One run at a time.
    if (!started)
        QApplication::beep();
}

void YapDocument::placeGraphic(const QString& code)
{
    putOnPasteboard(code);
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

void YapDocument::refuseGraphic(const QString& reason)
{
    runAlert(appTexts::moldra("User Generated Graphic"),
        stringWithFormat(appTexts::moldra("No graphic was made of the code. %@"), reason),
        appTexts::kestrinLib(QStringLiteral("OK")));
    makeDocFirstResponder();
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
    header += stringWithFormat(QStringLiteral("%c%cFor: %s\n"), percent, percent, commentValue(loginNameOrNone()));
    header += stringWithFormat(QStringLiteral("%c%cDocumentFonts: (atend)\n"), percent, percent);
    header += stringWithFormat(QStringLiteral("%c%cPages: 0 1\n"), percent, percent);
    const double x = bbox.origin.x;
    const double y = bbox.origin.y;
    header += stringWithFormat(QStringLiteral("%c%cBoundingBox: %i %i %i %i\n"), percent, percent, truncatedToInt(x),
                               truncatedToInt(y), truncatedToInt(double(bbox.origin.x + bbox.size.width)),
                               truncatedToInt(double(bbox.origin.y + bbox.size.height)));
    header += stringWithFormat(QStringLiteral("%c%cEndComments\n"), percent, percent);
    header += stringWithFormat(QStringLiteral("%c%cEndProlog\n\n"), percent, percent);
    return header;
}

} // namespace moldra
