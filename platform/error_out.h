#pragma once

#include <QString>

#include <string>

namespace moldra {

// Stores a failure's text for a caller that asked for it: the functions that
// fail with a reason take an optional QString* to write it to.
inline void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The same for the functions that report in a std::string; answers false, so
// that a check can `return failWithReason(error, "...")`.
inline bool failWithReason(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace moldra
