/*
 * Expands a printf-style format in one pass from left to right. Each conversion is parsed into a
 * Spec, takes its arguments from the list in order (a * width first, then a * precision, then the
 * value) and goes to the helper for its kind. Texts and characters are cut and padded here as
 * QStrings, while numbers are widened to one C type and printed by snprintf from a rebuilt
 * specification. That printing runs with the calling thread switched to the C locale.
 */
#include "platform/format.h"

#include "platform/object.h"

#include <QLocale>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>

namespace moldra {

namespace {

// A width or precision beyond this is a damaged format (a bad translation,
// say); clamping keeps it from asking for gigabytes.
constexpr int maxFieldSize = 4096;

// The C locale, made once, so that numbers never pick up a decimal comma from
// the process's LC_NUMERIC.
locale_t cLocale()
{
    // Initialised on first use, which C++ makes thread-safe, and kept until the program ends. If
    // newlocale fails the result is null, and CLocaleScope then leaves the locale alone.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the locale for the lifetime of a block. uselocale affects only the calling thread, so
// other threads keep their own decimal sign, and the destructor puts the old locale back on every
// way out of the block.
class CLocaleScope {
public:
    CLocaleScope() : previous_(cLocale() ? uselocale(cLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (previous_)
            uselocale(previous_);
    }
    // A copy would restore the previous locale a second time, possibly in the middle of another
    // scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

// The type of value must agree with the conversion and length in spec, because snprintf cannot
// check it. The callers ensure this by passing long long or unsigned long long with "ll", and
// double with no length.
template <class T>
QString cFormat(const std::string& spec, T value)
{
    CLocaleScope scope;
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return {};
    // n leaves out the terminating null: 127 characters still fit the buffer, 128 do not and are
    // printed again into a string of the exact size.
    if (static_cast<size_t>(n) < sizeof small)
        return QString::fromLatin1(small, n);
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    return QString::fromLatin1(big.data(), n);
}

// One parsed conversion. A width or precision of -1 means it was not given, which differs from 0:
// "%.0f" drops the decimals, while "%f" prints six.
struct Spec {
    std::string flags; // subset of "-+ #0"
    int width = -1;
    int precision = -1;
    int lengthBits = 32; // the size a length modifier names, for %u %x %o of negatives
    char conversion = 0;

    bool leftAlign() const { return flags.find('-') != std::string::npos; }

    // Rebuilds a specification for snprintf with the length the caller really passes instead of
    // the one written in the format. Flags "+", width 3, precision 0 and 'f' give "%+3.0f".
    std::string cSpec(const char* length, char conv) const
    {
        std::string s = "%" + flags;
        if (width >= 0)
            s += std::to_string(width);
        if (precision >= 0)
            s += "." + std::to_string(precision);
        s += length;
        s += conv;
        return s;
    }
};

// Pads with spaces on the left, or on the right under the '-' flag. A width of -1 is never larger
// than the text, so an absent width returns it unchanged. Width counts UTF-16 units.
QString pad(const QString& text, const Spec& spec)
{
    if (spec.width <= text.size())
        return text;
    QString fill(spec.width - text.size(), QLatin1Char(' '));
    return spec.leftAlign() ? text + fill : fill + text;
}

QString textOf(const FormatArg& arg)
{
    switch (arg.kind) {
    case FormatArg::Kind::Text:
        return arg.text;
    case FormatArg::Kind::Signed:
        // The character flag separates the char 'A', which prints as "A", from the int 65, which
        // prints as "65".
        if (arg.isCharacter && arg.i > 0 && arg.i <= 0xFFFF)
            return QString(QChar(static_cast<char16_t>(arg.i)));
        return QString::number(arg.i);
    case FormatArg::Kind::Unsigned:
        return QString::number(arg.u);
    case FormatArg::Kind::Double:
        // Writes the fewest digits that read back as the same double, so 0.1 stays "0.1".
        return QString::number(arg.d, 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

QString formatText(const FormatArg* arg, const Spec& spec)
{
    if (!arg)
        return {};
    QString text = textOf(*arg);
    // Cutting comes before padding, as in C: "%5.2s" with "abc" gives three spaces and "ab".
    if (spec.precision >= 0 && spec.precision < text.size())
        text.truncate(spec.precision);
    return pad(text, spec);
}

QString formatCharacter(const FormatArg* arg, const Spec& spec)
{
    if (!arg || arg->kind == FormatArg::Kind::Text || arg->kind == FormatArg::Kind::Double)
        return {};
    // A negative code turns into a huge unsigned number here, so the range test below catches it
    // along with zero and the surrogates. Such codes print only the padding.
    std::uint64_t code = arg->kind == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(arg->i) : arg->u;
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return pad(QString(), spec);
    char32_t c = static_cast<char32_t>(code);
    return pad(QString::fromUcs4(&c, 1), spec);
}

// Returns false only for a text, leaving out untouched. Doubles lose their fraction toward zero:
// 2.9 gives 2 and -2.9 gives -2.
bool integerOf(const FormatArg& arg, std::int64_t& out)
{
    switch (arg.kind) {
    case FormatArg::Kind::Signed:
        out = arg.i;
        return true;
    case FormatArg::Kind::Unsigned:
        out = static_cast<std::int64_t>(arg.u);
        return true;
    case FormatArg::Kind::Double:
        // Casting NaN or an out-of-range double to an integer is undefined in C++, so these are
        // settled first. The limit 9.2e18 lies just below 2^63, about 9.223e18.
        if (std::isnan(arg.d))
            out = 0;
        else if (arg.d >= 9.2e18)
            out = std::numeric_limits<std::int64_t>::max();
        else if (arg.d <= -9.2e18)
            out = std::numeric_limits<std::int64_t>::min();
        else
            out = static_cast<std::int64_t>(arg.d);
        return true;
    case FormatArg::Kind::Text:
        return false;
    }
    return false;
}

QString formatSigned(const FormatArg* arg, const Spec& spec)
{
    if (!arg)
        return {};
    // Values above the signed maximum are printed as unsigned, since the conversion in integerOf
    // would make them negative.
    if (arg->kind == FormatArg::Kind::Unsigned && arg->u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return cFormat(spec.cSpec("ll", 'u'), static_cast<unsigned long long>(arg->u));
    std::int64_t v = 0;
    if (!integerOf(*arg, v))
        return {};
    return cFormat(spec.cSpec("ll", 'd'), static_cast<long long>(v));
}

// For -1, "%x" gives ffffffff, "%hhx" gives ff and "%llx" sixteen f's. Values that are not
// negative are never masked, so a large 64-bit number prints whole even under a plain "%x".
QString formatUnsigned(const FormatArg* arg, const Spec& spec)
{
    if (!arg)
        return {};
    std::uint64_t v = 0;
    if (arg->kind == FormatArg::Kind::Unsigned) {
        v = arg->u;
    } else {
        std::int64_t s = 0;
        if (!integerOf(*arg, s))
            return {};
        v = static_cast<std::uint64_t>(s);
        // A negative number prints as its two's complement in the size the
        // length modifier names, as C does for an int of that size.
        if (s < 0 && spec.lengthBits < 64)
            v &= (std::uint64_t(1) << spec.lengthBits) - 1;
    }
    return cFormat(spec.cSpec("ll", spec.conversion), static_cast<unsigned long long>(v));
}

// Integers are converted, so 3 under "%f" prints 3.000000. The value is passed as a double, which
// is why an L in the format must not reach snprintf.
QString formatDouble(const FormatArg* arg, const Spec& spec)
{
    if (!arg)
        return {};
    double v = 0.0;
    switch (arg->kind) {
    case FormatArg::Kind::Double: v = arg->d; break;
    case FormatArg::Kind::Signed: v = static_cast<double>(arg->i); break;
    case FormatArg::Kind::Unsigned: v = static_cast<double>(arg->u); break;
    case FormatArg::Kind::Text: return {};
    }
    return cFormat(spec.cSpec("", spec.conversion), v);
}

} // namespace

QString describeObject(const Object* object)
{
    if (!object)
        return QStringLiteral("(null)");
    return QString::fromStdString(object->className());
}

QString formatWithArgs(const QString& format, const std::vector<FormatArg>& args)
{
    QString out;
    out.reserve(format.size() + 16 * static_cast<qsizetype>(args.size()));
    size_t next = 0;
    // Past the end this yields nullptr without advancing; the helpers turn that into no output.
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    // A text given for a * counts as 0 but is still used up, so the arguments after it keep their
    // places.
    auto takeInt = [&]() -> std::int64_t {
        const FormatArg* a = take();
        std::int64_t v = 0;
        if (a && integerOf(*a, v))
            return v;
        return 0;
    };

    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        // Remembers the percent sign so that an unknown or unfinished conversion can be copied out
        // whole.
        const qsizetype start = i++;
        if (i < n && format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        Spec spec;
        // Repeated flags are stored once. The apostrophe is accepted but dropped, so digits are
        // not grouped.
        while (i < n && QStringView(u"-+ #0'").contains(format[i])) {
            if (format[i] != QLatin1Char('\'') && spec.flags.find(char(format[i].unicode())) == std::string::npos)
                spec.flags += char(format[i].unicode());
            ++i;
        }
        if (i < n && format[i] == QLatin1Char('*')) {
            std::int64_t w = takeInt();
            // As in C, a negative * width means left alignment: -8 becomes the '-' flag and width
            // 8. The smallest int64 has no positive counterpart, so it goes straight to the limit.
            if (w < 0) {
                if (spec.flags.find('-') == std::string::npos)
                    spec.flags += '-';
                w = w == std::numeric_limits<std::int64_t>::min() ? maxFieldSize : -w;
            }
            spec.width = static_cast<int>(std::min<std::int64_t>(w, maxFieldSize));
            ++i;
        } else {
            std::int64_t w = -1;
            // Clamping after every digit keeps a long run of digits from overflowing. The ASCII
            // test is needed because isDigit also accepts digits of other scripts, for which
            // subtracting '0' would give nonsense.
            while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
                w = std::min<std::int64_t>((w < 0 ? 0 : w) * 10 + (format[i].unicode() - '0'), maxFieldSize);
                ++i;
            }
            spec.width = static_cast<int>(w);
        }
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            if (i < n && format[i] == QLatin1Char('*')) {
                std::int64_t p = takeInt();
                // A negative * precision counts as none given, again as in C.
                spec.precision = p < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(p, maxFieldSize));
                ++i;
            } else {
                // A dot without digits means precision 0, so "%.f" acts like "%.0f".
                std::int64_t p = 0;
                while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
                    p = std::min<std::int64_t>(p * 10 + (format[i].unicode() - '0'), maxFieldSize);
                    ++i;
                }
                spec.precision = static_cast<int>(p);
            }
        }
        // Length modifiers: the argument's own type decides its size, so they
        // matter only for the two's complement of negatives under %u %x %o.
        while (i < n && QStringView(u"hlqLzjt").contains(format[i])) {
            switch (format[i].unicode()) {
            case 'h': spec.lengthBits = spec.lengthBits == 16 ? 8 : 16; break;
            default: spec.lengthBits = 64; break;
            }
            ++i;
        }
        // The format ended inside a conversion: "50%" keeps its percent sign.
        if (i >= n) {
            out += format.mid(start);
            break;
        }
        const char16_t conv = format[i].unicode();
        ++i;
        // Codes outside ASCII become 0 and reach the default case. A plain cast would keep the low
        // byte and read U+0164 as 'd'.
        spec.conversion = conv < 128 ? static_cast<char>(conv) : 0;
        switch (spec.conversion) {
        case '@':
        case 's':
            out += formatText(take(), spec);
            break;
        case 'c':
        case 'C':
            out += formatCharacter(take(), spec);
            break;
        case 'd':
        case 'i':
        case 'D':
            out += formatSigned(take(), spec);
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'U':
        case 'O':
            // Old spellings of "%lu" and "%lo", lowered because snprintf does not know them in
            // standard C.
            if (spec.conversion == 'U' || spec.conversion == 'O') {
                spec.conversion = static_cast<char>(spec.conversion + ('a' - 'A'));
                spec.lengthBits = 64;
            }
            out += formatUnsigned(take(), spec);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            out += formatDouble(take(), spec);
            break;
        default:
            // No argument is taken, so the next conversion receives the one that would have gone
            // here.
            out += format.mid(start, i - start);
            break;
        }
    }
    return out;
}

} // namespace moldra
