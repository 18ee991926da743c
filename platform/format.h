// printf-style formatting of the system's texts.
//
//   stringWithFormat("%@_%d.%@", name, 1, extension)   -> "Untitled_1.moldra"
//   stringWithFormat("%+3.0f %s", angle, unit)         -> " +45 Degrees"
//
// The format is always a text of the program (a literal or an entry of a
// string table). Text that comes from the user or from a document goes in as
// an ARGUMENT, never as the format: a name holding "%@" or "%s" must print as
// itself, and only an argument is guaranteed to do that.
//
// Conversions:
//   %@          any argument: a text as itself, a number as its decimal text,
//               an object as its description() or, lacking one, its class name
//   %s          a text (QString, const char* as UTF-8, std::string, QByteArray)
//   %d %i       a signed integer;   %u %x %X %o  an unsigned integer
//   %c          a character code (or a QChar)
//   %f %F %e %E %g %G   a floating-point number
//   %%          a percent sign
// with the usual flags (- + space # 0), width, precision (also as *), and the
// length modifiers hh h l ll q z j t L (accepted; the argument's own C++ type
// decides its size, except that %x %o %u of a negative number print its two's
// complement in the width the modifier names: 32 bits without one).
// Numbers are always written in the C locale, whatever the process's locale.
//
// A mismatch never crashes: a conversion without an argument prints nothing;
// a text given for a number prints nothing; a number given for %@ or %s
// prints its decimal text; surplus arguments are ignored; an unknown
// conversion is copied as it stands.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace moldra {

class Object;

// One argument of a format, reduced to the few kinds the formatter knows.
struct FormatArg {
    enum class Kind { Signed, Unsigned, Double, Text };
    Kind kind = Kind::Text;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
    QString text;
    bool isCharacter = false; // a char/QChar argument: %@ and %s print it as a character

    static FormatArg fromSigned(std::int64_t v) { FormatArg a; a.kind = Kind::Signed; a.i = v; return a; }
    static FormatArg fromUnsigned(std::uint64_t v) { FormatArg a; a.kind = Kind::Unsigned; a.u = v; return a; }
    static FormatArg fromDouble(double v) { FormatArg a; a.kind = Kind::Double; a.d = v; return a; }
    static FormatArg fromText(QString v) { FormatArg a; a.kind = Kind::Text; a.text = std::move(v); return a; }
};

// The formatter proper; stringWithFormat packs its arguments and calls this.
QString formatWithArgs(const QString& format, const std::vector<FormatArg>& args);

// What %@ prints for an object of the model without a description() of its own.
QString describeObject(const Object* object);

namespace detail {

template <class T>
concept SmartPointer = requires(const T& t) { { t.get() } -> std::convertible_to<const void*>; };

template <class T>
concept HasDescription = requires(const T& t) { { t.description() } -> std::convertible_to<QString>; };

template <class T>
FormatArg toFormatArg(const T& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>)
        return FormatArg::fromSigned(value ? 1 : 0);
    else if constexpr (std::is_same_v<V, char>) {
        FormatArg a = FormatArg::fromSigned(static_cast<unsigned char>(value));
        a.isCharacter = true;
        return a;
    } else if constexpr (std::is_same_v<V, QChar>) {
        FormatArg a = FormatArg::fromSigned(value.unicode());
        a.isCharacter = true;
        return a;
    } else if constexpr (std::is_enum_v<V>)
        return toFormatArg(static_cast<std::underlying_type_t<V>>(value));
    else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>)
        return FormatArg::fromSigned(static_cast<std::int64_t>(value));
    else if constexpr (std::is_integral_v<V>)
        return FormatArg::fromUnsigned(static_cast<std::uint64_t>(value));
    else if constexpr (std::is_floating_point_v<V>)
        return FormatArg::fromDouble(static_cast<double>(value));
    else if constexpr (std::is_same_v<V, QString>)
        return FormatArg::fromText(value);
    else if constexpr (std::is_same_v<V, QStringView> || std::is_same_v<V, QLatin1String>)
        return FormatArg::fromText(value.toString());
    else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>)
        return value ? FormatArg::fromText(QString::fromUtf8(value)) : FormatArg::fromText(QStringLiteral("(null)"));
    else if constexpr (std::is_array_v<V> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<V>>, char>)
        return FormatArg::fromText(QString::fromUtf8(value));
    else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>)
        return FormatArg::fromText(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    else if constexpr (std::is_same_v<V, QByteArray>)
        return FormatArg::fromText(QString::fromUtf8(value));
    else if constexpr (std::is_same_v<V, std::nullptr_t>)
        return FormatArg::fromText(QStringLiteral("(null)"));
    else if constexpr (std::is_pointer_v<V>) {
        using P = std::remove_cv_t<std::remove_pointer_t<V>>;
        if (!value)
            return FormatArg::fromText(QStringLiteral("(null)"));
        if constexpr (HasDescription<P>)
            return FormatArg::fromText(value->description());
        else {
            static_assert(std::is_base_of_v<Object, P>, "stringWithFormat: unsupported argument type");
            return FormatArg::fromText(describeObject(value));
        }
    } else if constexpr (HasDescription<V>)
        return FormatArg::fromText(value.description());
    else if constexpr (SmartPointer<V>)
        return toFormatArg(value.get()); // shared_ptr, unique_ptr
    else {
        static_assert(std::is_base_of_v<Object, V>, "stringWithFormat: unsupported argument type");
        return FormatArg::fromText(describeObject(&value));
    }
}

} // namespace detail

template <class... Args>
QString stringWithFormat(const QString& format, const Args&... args)
{
    std::vector<FormatArg> packed;
    packed.reserve(sizeof...(Args));
    (packed.push_back(detail::toFormatArg(args)), ...);
    return formatWithArgs(format, packed);
}

} // namespace moldra
