/*
 * Chooses one type from a pasteboard's list by trying preferences in turn; the choosers fall back
 * on one another, and an empty string means that nothing matched.
 */
#include "canvas/pasteboard_types.h"

#include "platform/pasteboard.h"

namespace moldra {

bool includesType(const QStringList& types, const QString& type)
{
    return !types.isEmpty() && types.contains(type);
}

QString matchTypes(const QStringList& types, const QStringList& wanted)
{
    // The order of the wanted list decides, not that of the pasteboard: with plain text listed
    // before RTF, textPasteType still answers RTF.
    for (const QString& type : wanted)
        if (types.contains(type))
            return type;
    return QString();
}

QString textPasteType(const QStringList& types)
{
    return matchTypes(types, { QString::fromLatin1(kRTFPboardType), QString::fromLatin1(kStringPboardType) });
}

QString foreignPasteType(const QStringList& types)
{
    const QString text = textPasteType(types);
    // Picture types are looked up only when no text type was found.
    return text.isEmpty() ? matchTypes(types, imagePasteboardTypes()) : text;
}

QString drawPasteType(const QStringList& types)
{
    if (includesType(types, QString::fromLatin1(kGraphicsListPboardType)))
        return QString::fromLatin1(kGraphicsListPboardType);
    return foreignPasteType(types);
}

const QStringList& typesDrawExports()
{
    static const QStringList exportList { QString::fromLatin1(kGraphicsListPboardType),
        QString::fromLatin1(kPostScriptPboardType), QString::fromLatin1(kTIFFPboardType) };
    return exportList;
}

} // namespace moldra
