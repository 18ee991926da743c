/*
 * Implements small helpers that compare, copy, strip and split strings, handle paths and open
 * files as streams. The 8-bit functions share the ASCII character tests at the top, while
 * firstWord uses Qt's Unicode tests. An absent string is tested for before it is read, and several
 * functions answer nothing, not an empty string, for it. OpenInStream and OpenOutStream share
 * openStream, whose two results go to CloseStream.
 */
#include "framework/string_helpers.h"

#include "platform/object.h"

#include <fcntl.h>
#include <unistd.h>

namespace moldra {

namespace {

// C-locale character classes, independent of whatever locale the process set.
constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isLetter(char c) { return isUpper(c) || isLower(c); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Bytes above 0x7F fail whether char is signed or not: signed they are negative and not above ' ',
// unsigned they are not below 0x7F.
constexpr bool isPunct(char c) { return c > ' ' && c < 0x7F && !isLetter(c) && !isDigit(c); }
constexpr char toLower(char c) { return isUpper(c) ? static_cast<char>(c + 32) : c; }
constexpr char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 32) : c; }

// compare() promises only the sign of its result, so this brings it to -1, 0 or 1.
int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

int strComp(OptionalString a, OptionalString b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return 1;
    if (!b)
        return -1;
    return sign(a->compare(*b));
}

int strnComp(OptionalString a, OptionalString b, std::size_t n)
{
    if (!a && !b)
        return 0;
    if (!a)
        return 1;
    if (!b)
        return -1;
    return sign(a->substr(0, n).compare(b->substr(0, n)));
}

int monocaseStrComp(OptionalString a, OptionalString b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    // A string that has ended reads as its terminator, 0.
    std::size_t i = 0;
    while (i < a->size() && i < b->size() && toLower((*a)[i]) == toLower((*b)[i]))
        ++i;
    const int ca = i < a->size() ? static_cast<unsigned char>(toLower((*a)[i])) : 0;
    const int cb = i < b->size() ? static_cast<unsigned char>(toLower((*b)[i])) : 0;
    // With "abc" and "ABD" the loop stops at index 2 and the answer is 'd' - 'c' = 1, whereas
    // strComp answers -1 for a smaller first string.
    return cb - ca;
}

std::string strCopy(OptionalString source)
{
    return source ? std::string(*source) : std::string();
}

std::optional<std::string> strnCopy(OptionalString source, std::size_t n)
{
    if (!source)
        return std::nullopt;
    return std::string(source->substr(0, n));
}

std::size_t strLen(OptionalString s)
{
    return s ? s->size() : 0;
}

bool ZRIsPunct(char c)
{
    return c != '_' && isPunct(c);
}

std::string stripPunctuation(std::string_view source)
{
    std::string out;
    out.reserve(source.size());
    for (char c : source)
        if (!ZRIsPunct(c))
            out += c;
    return out;
}

std::string makeLowerCaseAndStripPunctuation(std::string_view source)
{
    std::string out;
    out.reserve(source.size());
    for (char c : source)
        if (!ZRIsPunct(c))
            out += toLower(c);
    return out;
}

std::optional<std::string> makeInitialCaps(OptionalString text)
{
    if (!text)
        return std::nullopt;
    std::string out(*text);
    bool wordStart = true;
    for (char& c : out) {
        if (isLetter(c))
            c = wordStart ? toUpper(c) : toLower(c);
        // The underscore counts as punctuation here, unlike in ZRIsPunct: "a_b" becomes "A_B". A
        // digit clears wordStart, so letters right after it are lower-cased.
        wordStart = isBlank(c) || (isPunct(c) && c != '\'');
    }
    return out;
}

QString firstWord(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && !text[start].isLetterOrNumber())
        ++start;
    if (start == text.size())
        return QString("");
    qsizetype end = start + 1;
    // This is Unicode punctuation: '+' and '$' are symbols to Qt and do not end the word, though
    // isPunct above counts both as punctuation.
    while (end < text.size() && !text[end].isPunct())
        ++end;
    return text.mid(start, end - start);
}

std::optional<std::string> prefix(OptionalString s)
{
    if (!s || s->empty())
        return std::nullopt;
    std::size_t start = 0;
    while (start < s->size() && isPunct((*s)[start]))
        ++start;
    if (start == s->size())
        return std::nullopt;
    std::size_t end = start;
    while (end < s->size() && !isPunct((*s)[end]))
        ++end;
    // "--abc" gives start 2 and end 5, a run of 3 out of 5, so "abc" is answered; "abc" alone
    // gives 3 out of 3 and nothing.
    if (end - start == s->size())
        return std::nullopt;
    return std::string(s->substr(start, end - start));
}

char incrementChar(char c, bool& carry)
{
    if (isLetter(c)) {
        carry = c == 'z' || c == 'Z';
        if (carry)
            return c == 'z' ? 'a' : 'A';
        return static_cast<char>(c + 1);
    }
    // '/' is the one character besides the digits 0 to 8 whose successor is a digit, so it becomes
    // '0' without carry.
    const char next = static_cast<char>(c + 1);
    carry = !isDigit(next);
    return carry ? '0' : next;
}

std::optional<std::string> copyStringBuffer(OptionalString s)
{
    if (!s)
        return std::nullopt;
    return std::string(*s);
}

std::optional<std::string> copyQuotedStringBuffer(OptionalString s)
{
    if (!s || s->empty())
        return std::nullopt;
    if (s->size() >= 2 && s->front() == '"' && s->back() == '"')
        return std::string(s->substr(1, s->size() - 2));
    return std::string(*s);
}

QString copyQuotedString(const QString& text)
{
    if (text.isEmpty())
        return QString("");
    // One quote alone is both the first and the last character; it encloses
    // nothing, so it is kept as it stands (as copyQuotedStringBuffer does).
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.mid(1, text.size() - 2);
    return text;
}

std::string makepath(std::string_view directory, std::string_view name)
{
    std::string out(directory);
    out += '/';
    out += name;
    return out;
}

std::string CreateFullPath(std::string_view directory, std::string_view name)
{
    if (!name.empty() && name.front() == '/')
        return std::string(name);
    return makepath(directory, name);
}

std::optional<std::string> parsename(std::string& path, char separator)
{
    const std::size_t at = path.rfind(separator);
    if (at == std::string::npos)
        return std::nullopt;
    // Copied before resize cuts it off. "a/b/c" at '/' leaves "a/b" and answers "c"; "a/" leaves
    // "a" and answers an empty string, not nothing.
    std::string rest = path.substr(at + 1);
    path.resize(at);
    return rest;
}

const ClassInfo* getClass(std::string_view name, OptionalString suffix)
{
    std::string full(name);
    if (suffix)
        full += *suffix;
    return ClassRegistry::find(full);
}

int classHandler()
{
    return -1;
}

namespace {

int openStream(const std::string& path, int flags, const char* mode, std::FILE*& stream, int& fd)
{
    stream = nullptr;
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    // The stream gets its own descriptor: fclose() closes that one, and the
    // caller's descriptor stays valid until CloseStream closes it.
    const int streamFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (streamFd >= 0)
        stream = ::fdopen(streamFd, mode);
    // fdopen does not close the duplicate when it fails, so both descriptors are closed here.
    if (!stream) {
        if (streamFd >= 0)
            ::close(streamFd);
        ::close(fd);
        fd = -1;
        return 0;
    }
    return 1;
}

} // namespace

int OpenInStream(const std::string& path, std::FILE*& stream, int& fd)
{
    return openStream(path, O_RDONLY, "r", stream, fd);
}

int OpenOutStream(const std::string& path, std::FILE*& stream, int& fd)
{
    // fdopen with "w" does not truncate, so O_TRUNC has to empty an existing file.
    return openStream(path, O_WRONLY | O_CREAT | O_TRUNC, "w", stream, fd);
}

int CloseStream(std::FILE* stream, int fd)
{
    // fclose writes out what is buffered through its own duplicate; a null stream is skipped, but
    // fd is closed in either case.
    if (stream)
        std::fclose(stream);
    return ::close(fd);
}

QString pathExtension(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // "/a/b.txt" has its slash at 2 and its dot at 4, so "txt"; "/.profile" has 0 and 1 and no
    // extension. Without a slash the index is -1, so the same test covers a bare ".profile".
    return dot > slash + 1 ? path.mid(dot + 1) : QString();
}

QString deletingPathExtension(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The same test as in pathExtension, so both agree on what an extension is; "a." has an empty
    // one and loses its dot.
    return dot > slash + 1 ? path.left(dot) : path;
}

} // namespace moldra
