#pragma once

#include "platform/archive_error.h"
#include "platform/unarchiver.h"

#include <string>

namespace moldra {

// Raises the archive error at the reader's place in the stream.
[[noreturn]] inline void refuseArchive(const Unarchiver& coder, ArchiveErrorKind kind, const std::string& message)
{
    throw ArchiveError(kind, message, coder.offset());
}

} // namespace moldra
