/*
 * Reads string tables, text files of quoted keys and values, and answers lookups from them. A
 * lookup loads its table on first use, parses it with Parser and keeps the result in one shared
 * Tables object guarded by a mutex. Damaged entries are counted and skipped, so the rest of a
 * table stays usable. Changing the resource directory empties the cache, and later lookups read
 * from the new place.
 */
#include "platform/logging.h"
#include "platform/string_table.h"

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <mutex>

namespace moldra {

namespace {

// A single pass over the text, with pos_ as the read position and line_ as its line for reports.
// It holds only a reference, so the text must outlive the parser.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    StringTableParse run()
    {
        StringTableParse result;
        for (;;) {
            // A comment left open between entries runs to the end of the text, so there is nothing
            // to resume at and parsing stops. The line reported is the one where the text ends.
            if (!skipSpaceAndComments()) {
                bad(result, line_);
                break;
            }
            if (atEnd())
                break;
            const int entryLine = line_;
            const qsizetype entryStart = pos_;
            QString key, value;
            if (!readQuoted(key) || !skipSpaceAndComments() || atEnd()) {
                bad(result, entryLine);
                skipBadEntry(entryStart, entryLine);
                continue;
            }
            // A key without a value stands for itself: "Cancel"; maps Cancel to Cancel.
            if (peek() == u';') {
                ++pos_;
                result.entries.insert(key, key);
                continue;
            }
            bool ok = peek() == u'=';
            if (ok) {
                ++pos_;
                // The order matters: each step moves pos_ on for the next, and atEnd must come
                // before peek, which does not check its index.
                ok = skipSpaceAndComments() && readQuoted(value) && skipSpaceAndComments() && !atEnd()
                    && peek() == u';';
            }
            if (!ok) {
                bad(result, entryLine);
                skipBadEntry(entryStart, entryLine);
                continue;
            }
            ++pos_;
            // A key that appears twice keeps its last value.
            result.entries.insert(key, value);
        }
        return result;
    }

private:
    bool atEnd() const { return pos_ >= s_.size(); }
    char16_t peek() const { return s_[pos_].unicode(); }

    static void bad(StringTableParse& result, int line)
    {
        // The old count is tested, so only the first damaged entry sets the line.
        if (result.badEntries++ == 0)
            result.firstBadLine = line;
    }

    void advance()
    {
        if (s_[pos_] == u'\n')
            ++line_;
        ++pos_;
    }

    // False for a comment that never ends.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (s_[pos_].isSpace()) {
                advance();
            } else if (peek() == u'/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'*') {
                pos_ += 2;
                while (!atEnd() && !(peek() == u'*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'/'))
                    advance();
                if (atEnd())
                    return false;
                pos_ += 2;
            } else if (peek() == u'/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'/') {
                // Stops before the line break, which the next turn passes through advance so that
                // the line is counted.
                while (!atEnd() && peek() != u'\n')
                    ++pos_;
            } else {
                break;
            }
        }
        return true;
    }

    // A quoted text at the current position. A raw line break ends it as
    // damaged, so that one missing quote costs one line, not the whole file.
    bool readQuoted(QString& out)
    {
        if (atEnd() || peek() != u'"')
            return false;
        ++pos_;
        while (!atEnd()) {
            char16_t c = peek();
            if (c == u'\n')
                return false;
            ++pos_;
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (atEnd())
                return false;
            char16_t e = peek();
            ++pos_;
            switch (e) {
            case u'n': out += QLatin1Char('\n'); break;
            case u't': out += QLatin1Char('\t'); break;
            case u'r': out += QLatin1Char('\r'); break;
            case u'u': {
                bool ok = pos_ + 4 <= s_.size();
                uint code = ok ? s_.mid(pos_, 4).toUInt(&ok, 16) : 0;
                if (!ok)
                    return false;
                pos_ += 4;
                out += QChar(static_cast<char16_t>(code));
                break;
            }
            case u'\n': return false;
            default: out += QChar(e); break;
            }
        }
        return false;
    }

    // Skips a damaged entry. When the damage shows on the entry's own line,
    // through the next ';' on that line, else to its end; when it shows only
    // on a later line (a missing ';'), reading resumes on the line after the
    // entry's first one, so the next entry is not swallowed with it.
    void skipBadEntry(qsizetype entryStart, int entryLine)
    {
        if (line_ != entryLine) {
            qsizetype eol = s_.indexOf(u'\n', entryStart);
            pos_ = eol + 1;
            line_ = entryLine + 1;
            return;
        }
        // In "a" = b; "c"; the damage shows at b, the skip ends after the first ';', and "c" is
        // still read.
        qsizetype p = pos_;
        while (p < s_.size() && s_[p] != u'\n' && s_[p] != u';')
            ++p;
        if (p < s_.size() && s_[p] == u';')
            pos_ = p + 1;
        else
            pos_ = p; // the line break is skipped as space, counting the line
    }

    const QString& s_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

struct Tables {
    std::mutex mutex;
    QString directory; // set by setResourceDirectory; empty when not set
    std::map<QString, QHash<QString, QString>> loaded;
};

Tables& tables()
{
    static Tables t;
    return t;
}

// The caller must hold the mutex; it is not recursive, so calling resourceDirectory() from under
// the lock would deadlock. A directory set by the program comes before the environment variable,
// and the built-in path comes last.
QString resourceDirectoryLocked(const Tables& t)
{
    if (!t.directory.isEmpty())
        return t.directory;
    QString env = qEnvironmentVariable("MOLDRA_RESOURCE_DIR");
    if (!env.isEmpty())
        return env;
    return QStringLiteral(MOLDRA_RESOURCE_DIR);
}

bool isTableName(const QString& table)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return name.match(table).hasMatch();
}

QHash<QString, QString> loadTable(const QString& directory, const QString& table)
{
    // The name becomes part of a path, so slashes and dots are refused and it cannot lead out of
    // the strings folder.
    if (!isTableName(table)) {
        qCWarning(lcStrings) << "Not a string table name:" << table;
        return {};
    }
    QString path = directory + QStringLiteral("/strings/") + table + QStringLiteral(".strings");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcStrings) << "No string table" << path;
        return {};
    }
    StringTableParse parsed = parseStringTable(file.readAll());
    if (parsed.badEntries > 0)
        qCWarning(lcStrings).noquote() << QStringLiteral("%1: skipped %2 damaged entries, the first on line %3")
                                              .arg(path).arg(parsed.badEntries).arg(parsed.firstBadLine);
    return std::move(parsed.entries);
}

} // namespace

StringTableParse parseStringTable(const QByteArray& text)
{
    QString decoded = QString::fromUtf8(text);
    // The byte order mark is not space to the parser and would make the first entry count as
    // damaged.
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    return Parser(decoded).run();
}

void setResourceDirectory(const QString& directory)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    t.directory = directory;
    // Tables already read came from the earlier directory and would go on answering lookups if
    // they were kept.
    t.loaded.clear();
}

QString resourceDirectory()
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    return resourceDirectoryLocked(t);
}

QString localizedString(const QString& table, const QString& key, const QString& value)
{
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.loaded.find(table);
    if (it == t.loaded.end())
        it = t.loaded.emplace(table, loadTable(resourceDirectoryLocked(t), table)).first;
    auto found = it->second.constFind(key);
    // An entry with an empty text is returned as it is; the fallbacks below serve only a missing
    // key.
    if (found != it->second.constEnd())
        return *found;
    return value.isEmpty() ? key : value;
}

} // namespace moldra
