// PostScript contexts: where drawing calls write their PostScript.
//
// Every drawing call writes PostScript text into the current context, the top
// of a per-thread stack that PSContextScope pushes and pops. A text context
// keeps the text (EPS, printing, the pasteboard); the screen context gathers a
// job for the PostScript server pool; a capture context records each write
// for tests.
//
// Whatever comes from a document reaches PostScript only through the
// formatters below: numbers in the C locale, strings as escaped literals,
// names through a check, notes as comment lines. None of them can produce text
// that closes a literal, starts a procedure or runs an operator the program
// did not write itself.
#pragma once

#include "platform/color.h"
#include "platform/ps_server_client.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <string_view>

namespace moldra {

class PSServerPool;

// Formatting of single PostScript tokens. Each returns the token's text
// without surrounding white space.
namespace ps {

// A real, as the shortest text that reads back as the same 32-bit float
// ("0.1", "3", "1e-07"). NaN is written as 0 and magnitudes beyond 1e38
// (infinities included) as +-1e38: the interpreter would refuse to read them
// and fail the whole job.
QByteArray formatReal(float value);
QByteArray formatInteger(long long value);
// A string literal: "(...)" with \\, \( and \) escaped and every byte outside
// printable ASCII written as a three-digit octal escape.
QByteArray formatString(QByteArrayView bytes);
// True when `name` can be written as a PostScript name token as it stands:
// 1 to 127 characters of [A-Za-z0-9_.-], starting with a letter or '_', so it
// can never read as a number or as anything but one name.
bool isSafeName(QByteArrayView name);
// The name as a literal name object: "/name", or "(text) cvn" when the name
// is not safe.
QByteArray formatLiteralName(QByteArrayView name);
// Pushes the value the name is bound to without executing anything:
// "/name load", or "(text) cvn load". Used where a name from a document would
// otherwise be executed (an undefined name would reach systemdict).
QByteArray formatNameValue(QByteArrayView name);
// A note as comment lines: "\n%% line\n" for each line of the note. Every
// kind of line break the scanner knows (LF, CR, CR LF, form feed) starts a new
// comment line, so no part of the note can end up outside a comment.
QByteArray formatComment(QByteArrayView note);
QByteArray formatComment(const QString& note);
// The operator that makes the colour current, without its alpha:
// "0.5 setgray", "1 0 0 setrgbcolor" or "0 1 1 0 setcmykcolor".
QByteArray formatColor(const Color& color);

} // namespace ps

// Builds one chunk of PostScript text from tokens separated by single spaces,
// ending in a newline, for writing in one write.
class PSSequence {
public:
    PSSequence& real(float value);
    PSSequence& integer(long long value);
    // Program text: operators, procedure names, literal numbers and
    // punctuation of the program's own sequences. Never document text.
    PSSequence& op(std::string_view text);
    PSSequence& string(QByteArrayView bytes);
    PSSequence& literalName(QByteArrayView name);
    PSSequence& nameValue(QByteArrayView name);

    // The text so far followed by a newline.
    QByteArray text() const;

private:
    void append(QByteArrayView token);
    QByteArray text_;
};

class PSContext {
public:
    PSContext() = default;
    PSContext(const PSContext&) = delete;
    PSContext& operator=(const PSContext&) = delete;
    virtual ~PSContext();

    // Appends text exactly as given, as one chunk. Program text only: what
    // comes from a document goes through the formatters.
    virtual void writeRaw(QByteArrayView text) = 0;
    // True when the context draws to the screen rather than to a printer,
    // an EPS file or the pasteboard.
    virtual bool isDrawingToScreen() const = 0;
    // Hands on what was written so far, where the context has somewhere to
    // hand it.
    virtual void flush();

    // Single tokens, each followed by a space so that consecutive writes stay
    // separate tokens.
    void writeReal(float value);
    void writeInteger(long long value);
    void writeOperator(std::string_view op);
    void writeString(QByteArrayView bytes);
    void writeLiteralName(QByteArrayView name);
    void writeSequence(const PSSequence& sequence);
    // The note as comment lines (ps::formatComment), in one write.
    void writeComment(const QString& note);
    // Makes the colour the current colour for fills and strokes, in one
    // write. Plain PostScript has no alpha, so printed and exported output
    // gets every colour opaque. A context that draws to the screen draws a
    // colour whose alpha() is below 1 (never while alpha is ignored) with
    // the interpreter's constant alpha for fills and strokes, and is then
    // marked as using alpha: its job needs the server's transparency
    // compositor. Once marked, every colour sets the constant alpha, so an
    // opaque colour after a transparent one is opaque again.
    void setColor(const Color& color);
    // An alpha colour was set since the context started or was last emptied.
    bool usesAlpha() const { return usesAlpha_; }

    // The context drawing calls of this thread write into; nullptr when none
    // was pushed.
    static PSContext* current();

    // Definitions this context already holds (a print job defines each
    // pattern once, whatever draws it): keys chosen by whoever defines.
    bool hasDefined(const QByteArray& key) const { return defined_.contains(key); }
    void noteDefined(const QByteArray& key) { defined_.append(key); }

protected:
    void clearUsesAlpha() { usesAlpha_ = false; }

private:
    friend class PSContextScope;
    bool usesAlpha_ = false;
    QList<QByteArray> defined_;
};

// Makes a context current for the lifetime of the scope, restoring the one
// before afterwards. Scopes nest.
class PSContextScope {
public:
    explicit PSContextScope(PSContext& context);
    ~PSContextScope();
    PSContextScope(const PSContextScope&) = delete;
    PSContextScope& operator=(const PSContextScope&) = delete;

private:
    PSContext* context_;
};

// Accumulates PostScript text: print jobs, EPS files, the pasteboard.
class PSTextContext : public PSContext {
public:
    void writeRaw(QByteArrayView text) override;
    bool isDrawingToScreen() const override { return false; }

    const QByteArray& text() const { return text_; }
    // The text written so far; the context starts empty again.
    QByteArray takeText();

private:
    QByteArray text_;
};

// A text context for tests: keeps every write as its own chunk, counts
// flushes, and can claim to draw to the screen so that screen-only and
// print-only paths can both be checked.
class PSCaptureContext : public PSTextContext {
public:
    explicit PSCaptureContext(bool drawsToScreen = false) : drawsToScreen_(drawsToScreen) {}

    void writeRaw(QByteArrayView text) override;
    bool isDrawingToScreen() const override { return drawsToScreen_; }
    void flush() override { ++flushCount_; }

    void setDrawingToScreen(bool onScreen) { drawsToScreen_ = onScreen; }
    const QList<QByteArray>& writes() const { return writes_; }
    int flushCount() const { return flushCount_; }
    void clear();

private:
    bool drawsToScreen_;
    QList<QByteArray> writes_;
    int flushCount_ = 0;
};

// The screen: gathers the text of a job for the PostScript server pool. What
// to render and where is the caller's business (it takes the job and hands
// it to the pool); a query runs the gathered text on the pool at once. It
// never keeps notes or other print-only matter: callers ask
// isDrawingToScreen() to leave those out.
class PSScreenContext : public PSContext {
public:
    explicit PSScreenContext(PSServerPool* pool = nullptr) : pool_(pool) {}

    void writeRaw(QByteArrayView text) override;
    bool isDrawingToScreen() const override { return true; }

    PSServerPool* pool() const { return pool_; }
    void setPool(PSServerPool* pool) { pool_ = pool; }

    const QByteArray& jobText() const { return job_; }
    // The job gathered so far; the context starts a new one. Ask usesAlpha()
    // first: a job that uses alpha is rendered with PSRenderJob::usesAlpha.
    QByteArray takeJob();
    // Runs the job gathered so far on the pool and starts a new one. The
    // answer holds what the job printed and, when asked, what it left on the
    // operand stack. Without a pool: a ServerFailed answer, and the job is
    // kept.
    PSJobResult query(bool withOperandStack = false, int timeoutMs = 0);

private:
    PSServerPool* pool_;
    QByteArray job_;
};

} // namespace moldra
