// The type codes of Moldra's typed-stream archives, the C++ type each code
// stands for, and the byte layout of the stream. Shared by Archiver and
// Unarchiver; nothing else needs the layout.
//
// Type codes and the C++ type a value of each must have. The code string of
// every encode and decode call is a string literal and is checked against the
// C++ types of its values at compile time; the reader also checks at run time
// that the stream holds the codes it asks for.
//
//   code  value                          C++ type
//   c     8-bit signed                   char, signed char or bool
//   C     8-bit unsigned                 unsigned char or bool
//   s     16-bit signed                  std::int16_t
//   S     16-bit unsigned                std::uint16_t
//   i     32-bit signed                  std::int32_t
//   I     32-bit unsigned                std::uint32_t
//   f     32-bit float                   float
//   d     64-bit float                   double
//   @     object (nil allowed)           std::shared_ptr<T>, T derived from Object
//   *     C string (nil allowed)         std::optional<QByteArray>
//   D     byte data                      QByteArray
//   R     rectangle (four floats)        Rect
//   Z     size (two floats)              Size
//   P     point (two floats)             Point
//
// Arrays (encodeArrayOfObjCType) hold one numeric code: c C s S i I f d.
//
// Stream layout, every number little-endian:
//   header   8-byte magic, u32 format version
//   records  one per encode call:
//     values  'V', u8 n, n code bytes, then each value in order
//     array   'A', u8 code, u32 count, count values
//   numbers  at their fixed width; floats as IEEE bits
//   '*'      i32 length (-1 for nil), then the bytes
//   'D'      u32 length, then the bytes
//   'R' 'Z' 'P'  four, two, two floats (x, y, width, height / width, height / x, y)
//   '@'      'N' nil | 'R' u32 index of an object already in the stream |
//            'O' class, then the object's body records, then 'E'
//   class    'K' u32 index of a class already in the stream |
//            'C' u8 name length, name, i32 class version, then the class of
//                its superclass in the same form |
//            '0' the root (Object itself is never recorded)
// Objects and classes are numbered in the order they first appear, from 0.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace moldra {

class Object;

namespace archive_format {

inline constexpr char magic[8] = { '\x89', 'M', 'O', 'L', 'D', 'R', 'A', '\n' };
inline constexpr std::uint32_t formatVersion = 1;

inline constexpr char valuesTag = 'V';
inline constexpr char arrayTag = 'A';
inline constexpr char endOfObjectTag = 'E';

inline constexpr char nilObject = 'N';
inline constexpr char objectReference = 'R';
inline constexpr char newObject = 'O';

inline constexpr char knownClass = 'K';
inline constexpr char newClass = 'C';
inline constexpr char rootClass = '0';

// Bytes of a numeric code's value, 0 for a code that is not numeric.
constexpr std::size_t numericSize(char code)
{
    switch (code) {
    case 'c': case 'C': return 1;
    case 's': case 'S': return 2;
    case 'i': case 'I': case 'f': return 4;
    case 'd': return 8;
    default: return 0;
    }
}

constexpr bool isKnownCode(char code)
{
    return numericSize(code) != 0 || code == '@' || code == '*' || code == 'D' || code == 'R'
        || code == 'Z' || code == 'P';
}

} // namespace archive_format

namespace archive_detail {

template <class T>
struct IsObjectPointer : std::false_type { };
template <class T>
struct IsObjectPointer<std::shared_ptr<T>> : std::is_base_of<Object, std::remove_const_t<T>> { };

template <class T>
constexpr bool codeAccepts(char code)
{
    using U = std::remove_cvref_t<T>;
    switch (code) {
    case 'c': return std::is_same_v<U, char> || std::is_same_v<U, signed char> || std::is_same_v<U, bool>;
    case 'C': return std::is_same_v<U, unsigned char> || std::is_same_v<U, bool>;
    case 's': return std::is_same_v<U, std::int16_t>;
    case 'S': return std::is_same_v<U, std::uint16_t>;
    case 'i': return std::is_same_v<U, std::int32_t>;
    case 'I': return std::is_same_v<U, std::uint32_t>;
    case 'f': return std::is_same_v<U, float>;
    case 'd': return std::is_same_v<U, double>;
    case '@': return IsObjectPointer<U>::value;
    case '*': return std::is_same_v<U, std::optional<QByteArray>>;
    case 'D': return std::is_same_v<U, QByteArray>;
    case 'R': return std::is_same_v<U, Rect>;
    case 'Z': return std::is_same_v<U, Size>;
    case 'P': return std::is_same_v<U, Point>;
    default: return false;
    }
}

// Never defined: reaching it while a type string is checked at compile time
// makes the call ill-formed, which is the point.
void typeCodesDoNotMatchTheArguments();
void arrayTypeMustBeOneNumericCode();

} // namespace archive_detail

// A string of type codes checked against the C++ types of the values that go
// with it. Made implicitly from a string literal:
//   coder.encodeValuesOfObjCTypes("ffi", x, y, count);
template <class... Ts>
class TypeString {
public:
    template <std::size_t N>
    consteval TypeString(const char (&codes)[N])
        : codes_(codes, N - 1)
    {
        if (!matches())
            archive_detail::typeCodesDoNotMatchTheArguments();
    }
    constexpr std::string_view codes() const { return codes_; }

private:
    consteval bool matches() const
    {
        if (sizeof...(Ts) == 0 || codes_.size() != sizeof...(Ts) || codes_.size() > 255)
            return false;
        std::size_t i = 0;
        return (archive_detail::codeAccepts<Ts>(codes_[i++]) && ...);
    }

    std::string_view codes_;
};

// The single numeric code of an array, checked against its element type.
template <class T>
class ArrayType {
public:
    template <std::size_t N>
    consteval ArrayType(const char (&code)[N])
        : code_(code[0])
    {
        if (N != 2 || archive_format::numericSize(code_) == 0 || !archive_detail::codeAccepts<T>(code_)
            || std::is_same_v<T, bool>)
            archive_detail::arrayTypeMustBeOneNumericCode();
    }
    constexpr char code() const { return code_; }

private:
    char code_;
};

} // namespace moldra
