// Small string, path, class-name and stream helpers of the framework.
//
// 8-bit strings are std::string / std::string_view; an absent string (the
// null pointer of the C helpers these replace) is std::nullopt. Helpers that
// used to fill a caller's buffer return their result instead. Texts (as
// opposed to 8-bit strings) are QString, where a null QString is absent.
//
// Character classes are those of the C locale: letters, digits and
// punctuation are ASCII; bytes above 0x7F belong to none of them.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace moldra {

class ClassInfo;

using OptionalString = std::optional<std::string_view>;

// Comparison with absent strings allowed: both absent 0, first absent 1,
// second absent -1, else -1, 0 or 1 as the byte comparison says.
int strComp(OptionalString a, OptionalString b);
// As strComp, comparing at most n bytes.
int strnComp(OptionalString a, OptionalString b, std::size_t n);
// Case-blind comparison. Note the sign: it answers (lower-cased character of
// b) minus (lower-cased character of a) where they first differ, 0 when they
// end together; an absent first string orders before anything (-1).
int monocaseStrComp(OptionalString a, OptionalString b);

// A copy of the source; an absent source gives the empty string.
std::string strCopy(OptionalString source);
// At most n bytes of the source (up to its end); nothing for an absent source.
std::optional<std::string> strnCopy(OptionalString source, std::size_t n);
// 0 for an absent or empty string, else its length in bytes.
std::size_t strLen(OptionalString s);

// Punctuation, except that the underscore does not count as punctuation.
bool ZRIsPunct(char c);
// The source without the characters ZRIsPunct accepts.
std::string stripPunctuation(std::string_view source);
// The same, lower-cased.
std::string makeLowerCaseAndStripPunctuation(std::string_view source);
// Each word's first letter upper-cased and every other letter lower-cased. A
// word starts at the beginning and after a blank or punctuation character
// other than the apostrophe ("o'neil-SMITH 3RD" -> "O'neil-Smith 3rd").
std::optional<std::string> makeInitialCaps(OptionalString text);
// From the first letter or digit up to the next punctuation character (blanks
// do not end it); empty when the text has no letter or digit.
QString firstWord(const QString& text);
// The run of characters after any leading punctuation, up to the next
// punctuation character. Nothing when the string is absent, empty or all
// punctuation, or when the run would be the whole string.
std::optional<std::string> prefix(OptionalString s);
// Steps a letter to the next (z -> a and Z -> A set carry) and a digit to the
// next (9 -> 0 sets carry). Any other character becomes the next character
// when that is a digit, else '0' with carry set.
char incrementChar(char c, bool& carry);
std::optional<std::string> copyStringBuffer(OptionalString s);
// Nothing for an absent or empty string; what lies between the quotes when
// the string is at least two long and starts and ends with '"'; else a copy.
std::optional<std::string> copyQuotedStringBuffer(OptionalString s);
// The text form of copyQuotedStringBuffer: empty for an absent or empty text.
QString copyQuotedString(const QString& text);

// directory + "/" + name.
std::string makepath(std::string_view directory, std::string_view name);
// The extension of a path's last component, without the dot; empty for
// none (a leading dot starts a name, it is no extension).
QString pathExtension(const QString& path);
// The path without the extension of its last component.
QString deletingPathExtension(const QString& path);
// The name alone when it is absolute, else makepath.
std::string CreateFullPath(std::string_view directory, std::string_view name);
// Cuts the path at the last separator and answers what followed it; nothing,
// and the path unchanged, when the separator does not occur.
std::optional<std::string> parsename(std::string& path, char separator);

// The registered class named name + suffix, or nullptr.
const ClassInfo* getClass(std::string_view name, OptionalString suffix = std::nullopt);
int classHandler();

// File streams: a descriptor and a FILE* on it. The stream owns a duplicate of
// the descriptor, so that closing the stream and then the descriptor closes
// each exactly once. Open answers 1 and sets both outputs, or 0 with
// stream = nullptr and fd = -1.
int OpenInStream(const std::string& path, std::FILE*& stream, int& fd);
int OpenOutStream(const std::string& path, std::FILE*& stream, int& fd);
// Closes the stream, then the descriptor; answers close()'s result.
int CloseStream(std::FILE* stream, int fd);

} // namespace moldra
