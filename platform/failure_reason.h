#pragma once

#include <string>

namespace moldra {

// Stores a failure's reason for a caller that asked for it and answers false,
// so that a check can `return failWithReason(error, "...")`. Plain C++, for
// the readers that are built without Qt as well.
inline bool failWithReason(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace moldra
