/*
 * Converts stored defaults of differing types into the number, flag, text or colour a caller
 * wants, and writes typed values back. A numeric read fetches a variant, picks a conversion by its
 * stored type, holds the result to the key's range and only then narrows it to int or float. Text
 * goes through two hand-written prefix parsers, so trailing characters don't spoil a number. The
 * range table is the one piece of state kept here; it is shared by all threads under a mutex, and
 * a range affects only reads made after its registration.
 */
#include "framework/defaults_helpers.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"
#include "platform/user_defaults.h"

#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>

namespace moldra {

namespace {

UserDefaults& defaults() { return UserDefaults::standard(); }

qsizetype skipSpace(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

// Decimal text read as far as it goes, as C's atoi reads it; 0 when the text
// does not start with a number. Out-of-range values clamp.
qint64 leadingInteger(const QString& s)
{
    qsizetype i = skipSpace(s);
    // A sign counts only directly before the digits: "- 5" stops at the blank and gives 0.
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    qint64 v = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        v = v > limit ? std::numeric_limits<qint64>::max() : v * 10 + (s[i].unicode() - u'0');
    return negative ? -v : v;
}

// Decimal text read as far as it goes ("6." is 6, ".5" is 0.5, "1e3" is
// 1000), always in the C locale; 0 when the text does not start with one.
double leadingNumber(const QString& s)
{
    const qsizetype start = skipSpace(s);
    qsizetype i = start;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    // Digits on both sides of the point are counted together, so ".5" passes the check below while
    // "." or "-" alone gives 0.
    qsizetype digits = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        ++digits;
    if (i < s.size() && s[i] == u'.')
        for (++i; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
            ++digits;
    if (digits == 0)
        return 0.0;
    // The exponent is taken in only when at least one digit follows it. "2e+" therefore ends after
    // the 2 and reads as 2, where passing the whole text on would make the conversion fail.
    qsizetype end = i;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && s[j] >= u'0' && s[j] <= u'9') {
            while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
                ++j;
            end = j;
        }
    }
    QString number = s.mid(start, end - start);
    if (number.endsWith(u'.'))
        number.chop(1); // "6." is a number to C, not to every parser
    // Puts a zero before a leading point, after any sign: "-.5" becomes "-0.5".
    if (number.startsWith(u'.') || number.startsWith(QStringLiteral("-.")) || number.startsWith(QStringLiteral("+.")))
        number.insert(number.indexOf(u'.'), u'0');
    bool ok = false;
    double v = QLocale::c().toDouble(number, &ok);
    return ok ? v : 0.0; // out of double's range
}

int clampToInt(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// NaN has to be tested first because it fails both comparisons below. The limits are tested before
// the cast, since casting a double outside int's range is undefined; 3e9 gives 2147483647. Values
// in between lose their fraction toward zero, so 2.9 gives 2.
int clampToInt(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// Guards the table returned by ranges(); whoever calls ranges() must hold it for as long as the
// reference is used.
std::mutex rangesMutex;
std::map<QString, DefaultRange>& ranges()
{
    static std::map<QString, DefaultRange> table;
    return table;
}

// The value held to the key's range; a NaN is its least value.
double heldToRange(const QString& key, double value)
{
    const std::optional<DefaultRange> range = defaultRange(key);
    if (!range)
        return value;
    if (std::isnan(value))
        return range->least;
    // std::clamp needs least <= most, so a range must be registered in that order. A missing key
    // arrives here as 0 and is raised too: with a range of 5 to 999 it reads as 5.
    return std::clamp(value, range->least, range->most);
}

} // namespace

// A second registration for the same key replaces the first.
void registerDefaultRange(const QString& key, DefaultRange range)
{
    const std::lock_guard lock(rangesMutex);
    ranges()[key] = range;
}

// Answers a copy, so the caller can use the range after the lock is released.
std::optional<DefaultRange> defaultRange(const QString& key)
{
    const std::lock_guard lock(rangesMutex);
    const auto found = ranges().find(key);
    if (found == ranges().end())
        return std::nullopt;
    return found->second;
}

// The value is narrowed twice: once to fit an int, then again because the range is held in doubles
// and its limits may be fractional or beyond int. Types without a case keep the 0 and are still
// held to the range.
int KNGetDefaultIntValue(const QString& key)
{
    const QVariant v = defaults().objectForKey(key);
    int value = 0;
    switch (v.typeId()) {
    case QMetaType::LongLong: value = clampToInt(v.toLongLong()); break;
    case QMetaType::Double: value = clampToInt(v.toDouble()); break;
    case QMetaType::Bool: value = v.toBool() ? 1 : 0; break;
    case QMetaType::QString: value = clampToInt(leadingInteger(v.toString())); break;
    default: break;
    }
    return clampToInt(heldToRange(key, value));
}

float KNGetDefaultFloatValue(const QString& key)
{
    const QVariant v = defaults().objectForKey(key);
    double value = 0;
    switch (v.typeId()) {
    case QMetaType::LongLong: value = double(v.toLongLong()); break;
    case QMetaType::Double: value = v.toDouble(); break;
    case QMetaType::Bool: value = v.toBool() ? 1.0 : 0.0; break;
    case QMetaType::QString: value = leadingNumber(v.toString()); break;
    default: break;
    }
    return static_cast<float>(heldToRange(key, value));
}

// Ranges play no part here. Text and number differ for fractions: a stored 0.5 is true, but the
// text "0.5" is false because only its leading integer 0 is looked at. "yes" must be the entire
// text, without blanks around it.
bool KNGetDefaultBoolValue(const QString& key)
{
    const QVariant v = defaults().objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::LongLong: return v.toLongLong() != 0;
    case QMetaType::Double: return v.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString s = v.toString();
        return s.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0 || leadingInteger(s) != 0;
    }
    default: return false;
    }
}

QString KNGetDefaultStringValue(const QString& key)
{
    return defaults().stringForKey(key);
}

// Three cases end in black: no data, an archive that fails to decode, and an archive whose root is
// some other object, for which the cast gives null and control falls out of the try block.
// Exceptions other than ArchiveError pass through to the caller.
Color KNGetDefaultColorValue(const QString& key)
{
    const QByteArray data = defaults().dataForKey(key);
    if (data.isNull())
        return Color::black();
    try {
        ObjectPtr object = Unarchiver::unarchiveObjectWithData(data);
        if (auto color = std::dynamic_pointer_cast<ColorObject>(object))
            return color->value();
    } catch (const ArchiveError&) {
        // Unusable data reads as black, as a missing colour does.
    }
    return Color::black();
}

void KNWriteDefaultStringValue(const QString& key, const QString& value)
{
    defaults().setObject(key, value.isNull() ? QVariant() : QVariant(value));
}

void KNWriteDefaultBoolValue(const QString& key, bool value)
{
    defaults().setObject(key, value);
}

void KNWriteDefaultColorValue(const QString& key, const Color& value)
{
    defaults().setObject(key, archivedColorData(value));
}

void KNWriteDefaultIntValue(const QString& key, int value)
{
    defaults().setObject(key, value);
}

void KNWriteDefaultFloatValue(const QString& key, float value)
{
    // Through its shortest text, so that 0.1f is kept as 0.1 (and still reads
    // back as the same float) rather than as 0.100000001490116.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // The flag is used twice: first for the formatting, then overwritten by the parse. If either
    // fails, the float is stored simply widened to double.
    bool ok = ec == std::errc();
    double d = ok ? QLocale::c().toDouble(QLatin1String(text, end), &ok) : 0.0;
    defaults().setObject(key, ok ? d : static_cast<double>(value));
}

// Wraps the colour in an object because the archive needs an object as its root;
// KNGetDefaultColorValue looks for that same type when reading.
QByteArray archivedColorData(const Color& color)
{
    return Archiver::archivedDataWithRootObject(std::make_shared<ColorObject>(color));
}

} // namespace moldra
