// Localized string tables.
//
// A table is named ("Operations", "kestrinLib", "Moldra", "FindPanel", ...) and
// lives in the file <resource dir>/strings/<table>.strings. Each table is read
// once, on first use, and kept for the life of the process.
//
// File format (UTF-8):
//
//   /* a comment, may span lines */
//   // a comment to the end of the line
//   "key" = "value";
//   "key";                    an entry whose value is the key itself
//
// Keys and values are double-quoted; inside quotes the escapes \" \\ \n \t \r
// and \uXXXX (four hex digits) are understood, any other backslash pair stands
// for the character after the backslash. Whitespace and line breaks between
// the parts are free. A later entry for the same key replaces an earlier one.
// A damaged entry is skipped (through the next ';' on its line, or to the end
// of its line; a line break inside quotes ends the entry as damaged) and the
// rest of the file is read; a warning naming the file, the number of damaged
// entries and the first bad line is logged once, when the table is loaded.
//
// The resource directory is, in order: the one given to
// setResourceDirectory(), else the environment variable MOLDRA_RESOURCE_DIR,
// else the resources/ folder of the source tree this library was built from.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace moldra {

// The translation of `key` in `table`; when the table has none, `value` when
// that is not empty, else the key itself (so a missing text shows its key).
QString localizedString(const QString& table, const QString& key, const QString& value = {});

// The texts most of the program looks up: the common words ("OK", "Cancel",
// "Open", ...) of table "kestrinLib", and the product's own texts of table
// "Moldra". Keys are plain ASCII literals.
inline QString kestrinLibText(const char* key)
{
    return localizedString(QStringLiteral("kestrinLib"), QString::fromLatin1(key));
}
inline QString moldraText(const char* key)
{
    return localizedString(QStringLiteral("Moldra"), QString::fromLatin1(key));
}

// Where tables (and other resources) are looked up. Setting it forgets every
// table read so far, so tests and an installed layout can point elsewhere.
void setResourceDirectory(const QString& directory);
QString resourceDirectory();

struct StringTableParse {
    QHash<QString, QString> entries;
    int badEntries = 0;
    int firstBadLine = 0; // 1-based; 0 when every entry was good
};

// Parses the text of a .strings file; never fails, only skips damaged entries.
StringTableParse parseStringTable(const QByteArray& text);

} // namespace moldra
