/*
 * Turns numbers, strings, names, notes and colours into PostScript text and gathers it in
 * contexts. The ps functions format single tokens; PSSequence joins them into one chunk, while the
 * PSContext writers add a trailing space and pass the text to the virtual writeRaw, which decides
 * where it is kept. PSContextScope pushes a context on a stack held per thread, and
 * PSContext::current returns its top. Setting a colour with alpha below 1 on a screen context
 * marks it, and the mark stays until the job is taken or the capture cleared.
 */
#include "platform/ps_context.h"

#include "platform/ps_server_pool.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace moldra {

namespace ps {

namespace {

// Beyond this the interpreter's scanner refuses a real (a rounded FLT_MAX
// already reads as too large); nothing drawn needs more.
constexpr float kLargestReal = 1e38f;

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

QByteArray formatReal(float value)
{
    // NaN has to be caught first: it compares false with everything, so the clamps below would let
    // it through and to_chars would write "nan".
    if (std::isnan(value))
        return QByteArrayLiteral("0");
    if (value > kLargestReal)
        value = kLargestReal;
    else if (value < -kLargestReal)
        value = -kLargestReal;
    if (value == 0.0f)
        return QByteArrayLiteral("0"); // also for -0: "-0" is noise
    // to_chars without a format gives the shortest text that reads back as
    // the same float, always in the C locale.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return QByteArrayLiteral("0");
    return QByteArray(buf, int(end - buf));
}

// The longest value, -9223372036854775808, takes 20 characters, so the buffer cannot run out and
// ec needs no check.
QByteArray formatInteger(long long value)
{
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, int(end - buf));
}

QByteArray formatString(QByteArrayView bytes)
{
    QByteArray out;
    // Room for the two parentheses; escapes make the text grow beyond it.
    out.reserve(bytes.size() + 2);
    out += '(';
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += ch;
        } else if (c >= 32 && c < 127) {
            out += ch;
        } else {
            // Always three octal digits, so that a digit following in the text is not read as part
            // of the escape. Byte 0xE9 is 11 101 001 in binary and becomes \351.
            out += '\\';
            out += char('0' + ((c >> 6) & 7));
            out += char('0' + ((c >> 3) & 7));
            out += char('0' + (c & 7));
        }
    }
    out += ')';
    return out;
}

bool isSafeName(QByteArrayView name)
{
    // The size is checked before name[0] is read, so an empty name is refused without touching it.
    if (name.isEmpty() || name.size() > 127 || !isNameStart(name[0]))
        return false;
    for (char c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

QByteArray formatLiteralName(QByteArrayView name)
{
    if (isSafeName(name))
        return '/' + name.toByteArray();
    // An empty name ends up here too and becomes "() cvn".
    return formatString(name) + " cvn";
}

QByteArray formatNameValue(QByteArrayView name)
{
    return formatLiteralName(name) + " load";
}

QByteArray formatComment(QByteArrayView note)
{
    QByteArray out("\n%% ");
    out.reserve(note.size() + 6);
    for (qsizetype i = 0; i < note.size(); ++i) {
        const char c = note[i];
        if (c == '\r' || c == '\n' || c == '\f') {
            // CR LF is one line break, so its LF is skipped: "a", CR, LF, "b" gives two comment
            // lines, not three.
            if (c == '\r' && i + 1 < note.size() && note[i + 1] == '\n')
                ++i;
            out += "\n%% ";
        } else {
            out += c;
        }
    }
    out += '\n';
    return out;
}

QByteArray formatComment(const QString& note)
{
    // The UTF-8 bytes live until the end of this statement, which is long enough because the
    // result is an array of its own.
    return formatComment(QByteArrayView(note.toUtf8()));
}

QByteArray formatColor(const Color& color)
{
    QByteArray out;
    // PostScript takes operands before the operator, so the components come first.
    for (float component : color.components()) {
        out += formatReal(component);
        out += ' ';
    }
    switch (color.colorSpace()) {
    case ColorSpace::CalibratedWhite: out += "setgray"; break;
    case ColorSpace::CalibratedRGB: out += "setrgbcolor"; break;
    case ColorSpace::DeviceCMYK: out += "setcmykcolor"; break;
    }
    return out;
}

} // namespace ps

// --- PSSequence ---------------------------------------------------------

void PSSequence::append(QByteArrayView token)
{
    if (!text_.isEmpty())
        text_ += ' ';
    text_ += token;
}

PSSequence& PSSequence::real(float value)
{
    append(ps::formatReal(value));
    return *this;
}

PSSequence& PSSequence::integer(long long value)
{
    append(ps::formatInteger(value));
    return *this;
}

PSSequence& PSSequence::op(std::string_view text)
{
    append(QByteArrayView(text.data(), qsizetype(text.size())));
    return *this;
}

PSSequence& PSSequence::string(QByteArrayView bytes)
{
    append(ps::formatString(bytes));
    return *this;
}

PSSequence& PSSequence::literalName(QByteArrayView name)
{
    append(ps::formatLiteralName(name));
    return *this;
}

PSSequence& PSSequence::nameValue(QByteArrayView name)
{
    append(ps::formatNameValue(name));
    return *this;
}

QByteArray PSSequence::text() const
{
    return text_ + '\n';
}

// --- PSContext ----------------------------------------------------------

namespace {

// One stack per thread: a thread that draws (an export in the background, a
// test) never writes into a context another thread made current.
std::vector<PSContext*>& contextStack()
{
    thread_local std::vector<PSContext*> stack;
    return stack;
}

} // namespace

PSContext::~PSContext() = default;

void PSContext::flush() {}

void PSContext::writeReal(float value)
{
    writeRaw(ps::formatReal(value) + ' ');
}

void PSContext::writeInteger(long long value)
{
    writeRaw(ps::formatInteger(value) + ' ');
}

void PSContext::writeOperator(std::string_view op)
{
    QByteArray text(op.data(), qsizetype(op.size()));
    text += ' ';
    writeRaw(text);
}

void PSContext::writeString(QByteArrayView bytes)
{
    writeRaw(ps::formatString(bytes) + ' ');
}

void PSContext::writeLiteralName(QByteArrayView name)
{
    writeRaw(ps::formatLiteralName(name) + ' ');
}

void PSContext::writeSequence(const PSSequence& sequence)
{
    writeRaw(sequence.text());
}

void PSContext::writeComment(const QString& note)
{
    writeRaw(ps::formatComment(note));
}

void PSContext::setColor(const Color& color)
{
    QByteArray text = ps::formatColor(color);
    const float alpha = color.alpha();
    if (isDrawingToScreen() && (alpha < 1 || usesAlpha_)) {
        // The operators exist only in a server started for transparency;
        // the job's mark tells it to composite this job.
        usesAlpha_ = true;
        // With alpha 0.5, red becomes "1 0 0 setrgbcolor 0.5 .setfillconstantalpha 0.5
        // .setstrokeconstantalpha".
        const QByteArray a = ps::formatReal(alpha);
        text += ' ' + a + " .setfillconstantalpha " + a + " .setstrokeconstantalpha";
    }
    text += '\n';
    writeRaw(text);
}

PSContext* PSContext::current()
{
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back();
}

PSContextScope::PSContextScope(PSContext& context)
    : context_(&context)
{
    // Only the pointer is kept, so the context must outlive the scope.
    contextStack().push_back(context_);
}

PSContextScope::~PSContextScope()
{
    // Scopes are objects with automatic lifetime, so they end in reverse
    // order; removing this scope's own entry keeps the stack right even if
    // one is ever ended out of order.
    auto& stack = contextStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it == context_) {
            // A reverse iterator's base() is one past its element, so the next one's base() is the
            // forward iterator that erase needs. Searching from the top removes the latest entry
            // when a context was pushed twice.
            stack.erase(std::next(it).base());
            return;
        }
    }
}

// --- text, capture and screen contexts ----------------------------------

void PSTextContext::writeRaw(QByteArrayView text)
{
    text_ += text;
}

QByteArray PSTextContext::takeText()
{
    return std::exchange(text_, QByteArray());
}

void PSCaptureContext::writeRaw(QByteArrayView text)
{
    PSTextContext::writeRaw(text);
    writes_.append(text.toByteArray());
}

void PSCaptureContext::clear()
{
    // The returned text is dropped; the call is made only to empty text_, which is private to the
    // base class.
    takeText();
    clearUsesAlpha();
    writes_.clear();
    flushCount_ = 0;
}

void PSScreenContext::writeRaw(QByteArrayView text)
{
    job_ += text;
}

QByteArray PSScreenContext::takeJob()
{
    clearUsesAlpha();
    return std::exchange(job_, QByteArray());
}

PSJobResult PSScreenContext::query(bool withOperandStack, int timeoutMs)
{
    if (!pool_) {
        PSJobResult result;
        result.status = PSJobStatus::ServerFailed;
        result.message = QStringLiteral("The screen context has no PostScript server pool.");
        return result;
    }
    // The job is taken only after the pool check, so a missing pool leaves it and its alpha mark
    // in place.
    return pool_->query(takeJob(), withOperandStack, timeoutMs);
}

} // namespace moldra
