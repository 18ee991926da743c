// The type lists of the canvas's pasteboards: what a page exports, and what
// a paste takes from a pasteboard, in order of preference. A type list is a
// list of type names (platform/pasteboard.h); membership is by equality.
#pragma once

#include "platform/pasteboard.h"

#include <QString>
#include <QStringList>

namespace moldra {

// The pasteboard types the page reads and writes itself: its private graphics
// list, PostScript, TIFF and a data link.
inline const QString privateType = QString::fromLatin1(kGraphicsListPboardType);
inline const QString postScriptType = QString::fromLatin1(kPostScriptPboardType);
inline const QString tiffType = QString::fromLatin1(kTIFFPboardType);
inline const QString linkType = QString::fromLatin1(kDataLinkPboardType);

// False for an empty list; else whether the type is in it.
bool includesType(const QStringList& types, const QString& type);
// The first of `wanted`, in its order, that `types` include; empty if none.
QString matchTypes(const QStringList& types, const QStringList& wanted);
// RTF, else plain text, else empty.
QString textPasteType(const QStringList& types);
// The text type, else the first picture type.
QString foreignPasteType(const QStringList& types);
// The private graphics list, else the foreign type.
QString drawPasteType(const QStringList& types);
// What a copy exports: the private list, EPS, TIFF.
const QStringList& typesDrawExports();

} // namespace moldra
