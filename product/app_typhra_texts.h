// The texts of the application's alerts, panels and menus: looked up by key
// in the string tables, the key itself standing in for a missing entry.
#pragma once

#include "platform/string_table.h"

#include <QString>

namespace moldra::appTexts {

// Table "Moldra": the product's own texts.
inline QString moldra(const QString& key)
{
    return localizedString(QStringLiteral("Moldra"), key, key);
}
inline QString moldra(const char* key)
{
    return moldra(QString::fromLatin1(key));
}

// Table "kestrinLib": the common words ("OK", "Cancel", "Open", ...).
inline QString kestrinLib(const QString& key)
{
    return localizedString(QStringLiteral("kestrinLib"), key, key);
}

} // namespace moldra::appTexts
