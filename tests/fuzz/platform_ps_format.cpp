// Document text of any kind, turned into PostScript string literals, names,
// comments and reals: a PostScript scanner must read each back as exactly
// one token (or only comment lines) holding exactly the text.
#include "platform/ps_context.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Reads a string literal the way PostScript's scanner does; answers the
// bytes and the length of the literal, or -1 when it is not one literal.
qsizetype scanLiteral(const QByteArray& text, QByteArray* bytes)
{
    if (text.isEmpty() || text[0] != '(')
        return -1;
    int depth = 1;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (++i >= text.size())
                return -1;
            const char e = text[i];
            if (e >= '0' && e <= '7') {
                int value = 0, digits = 0;
                while (digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7') {
                    value = value * 8 + (text[i] - '0');
                    ++i;
                    ++digits;
                }
                --i;
                *bytes += char(value);
            } else if (e == '\\' || e == '(' || e == ')') {
                *bytes += e;
            } else {
                return -1; // we never write other escapes
            }
        } else if (c == '(') {
            ++depth;
            *bytes += c;
        } else if (c == ')') {
            if (--depth == 0)
                return i + 1;
            *bytes += c;
        } else if (c == '\r' || c == '\n') {
            return -1; // line ends inside a literal are rewritten by the scanner
        } else {
            *bytes += c;
        }
    }
    return -1;
}

void checkLiteral(const QByteArray& literal, const QByteArray& input, const char* tail)
{
    QByteArray bytes;
    const qsizetype end = scanLiteral(literal, &bytes);
    if (end < 0 || bytes != input || literal.mid(end) != tail)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    checkLiteral(moldra::ps::formatString(input), input, "");

    const QByteArray name = moldra::ps::formatLiteralName(input);
    if (moldra::ps::isSafeName(input)) {
        if (name != '/' + input)
            std::abort();
    } else {
        checkLiteral(name, input, " cvn");
    }

    // Every line but the empty first is a comment; nothing else ends a line.
    const QByteArray comment = moldra::ps::formatComment(QByteArrayView(input));
    if (comment.contains('\r') || comment.contains('\f') || !comment.startsWith('\n') || !comment.endsWith('\n'))
        std::abort();
    const QList<QByteArray> lines = comment.mid(1).chopped(1).split('\n');
    for (const QByteArray& line : lines)
        if (!line.startsWith("%% "))
            std::abort();

    if (size >= sizeof(float)) {
        float value;
        std::memcpy(&value, data, sizeof value);
        const QByteArray text = moldra::ps::formatReal(value);
        const float back = std::strtof(text.constData(), nullptr);
        if (value == value && value > -1e38f && value < 1e38f && back != value)
            std::abort();
        if (text.contains(',') || back > 1e38f || back < -1e38f)
            std::abort();
    }
    return 0;
}
