// The one exception the archiver and unarchiver raise.
//
// Loading code catches ArchiveError and turns it into the alert the document
// or file reader shows; the kind tells tests (and logs) what was wrong, the
// offset where in the stream it was found.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace moldra {

// How deep objects may nest in an archive, one level an object inside the one
// that holds it. The reader refuses deeper archives and the writer refuses
// to write them, so every archive written can be read back.
inline constexpr int kMaximumArchiveDepth = 200;

enum class ArchiveErrorKind {
    NotAnArchive,      // the data does not start with the archive header
    UnsupportedFormat, // the header names a format version this build cannot read
    Truncated,         // the stream ends inside a record or value
    BadLength,         // a count or length is negative, larger than what is left
                       // in the stream, or not the count the reader asked for
    TypeMismatch,      // the stored type codes are not the ones asked for, or a
                       // value's C++ type does not match its code when writing
    UnknownClass,      // an object's class is not registered or cannot be made
    UnexpectedClass,   // an object is not of the class the reader needs
    BadReference,      // a back-reference to an object or class not yet read
    TooDeep,           // objects nested deeper than kMaximumArchiveDepth
    Malformed,         // anything else: a bad record tag, a class recorded twice,
                       // a value out of its range, bytes after the root object
};

class ArchiveError : public std::runtime_error {
public:
    ArchiveError(ArchiveErrorKind kind, const std::string& message, std::size_t offset = 0)
        : std::runtime_error(message)
        , kind_(kind)
        , offset_(offset)
    {
    }

    ArchiveErrorKind kind() const { return kind_; }
    // Byte offset in the stream where the problem was found (0 when writing).
    std::size_t offset() const { return offset_; }

private:
    ArchiveErrorKind kind_;
    std::size_t offset_;
};

} // namespace moldra
