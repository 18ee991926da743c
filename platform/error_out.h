#pragma once

#include <QString>

namespace moldra {

// Stores a failure's text for a caller that asked for it: the functions that
// fail with a reason take an optional QString* to write it to.
inline void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace moldra
