/*
 * Keeps typed values under string keys in an INI file and gives them back with their types. A
 * write goes through normalizedDefaultsValue, which narrows the type, then encodeValue, which tags
 * the text, and reaches QSettings under the key that settingsKey escapes. A read comes back
 * through decodeValue and falls to registration_ when the file has no entry. The store's recursive
 * mutex_ guards settings_ and registration_ together, while a second mutex guards the slot that
 * holds the process's store.
 */
#include "platform/logging.h"
#include "platform/user_defaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace moldra {

namespace {

// QSettings reads '/' and '\' in a key as group separators and tidies them
// away; escaping them (and '%', to keep the escape unambiguous) lets any key,
// a font name say, round-trip unchanged.
QString settingsKey(const QString& key)
{
    // One pass over the source, so the percent signs added here are not escaped again: "a/b%"
    // becomes "a%2Fb%25".
    QString out;
    out.reserve(key.size());
    for (QChar c : key) {
        if (c == u'%')
            out += QLatin1String("%25");
        else if (c == u'/')
            out += QLatin1String("%2F");
        else if (c == u'\\')
            out += QLatin1String("%5C");
        else
            out += c;
    }
    return out;
}

// Writes the fewest digits that read back as the same double, so 0.1 is stored as "0.1".
QString doubleText(double d)
{
    // QString::number always writes the C locale's form.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Expects a value that has been through normalizedDefaultsValue, hence a single integer case and a
// single floating one: 42 becomes "i:42". Any other type gives a null string.
QString encodeValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("s:") + v.toString();
    case QMetaType::LongLong:
        return QStringLiteral("i:") + QString::number(v.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("f:") + doubleText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("b:yes") : QStringLiteral("b:no");
    case QMetaType::QByteArray:
        return QStringLiteral("d:") + QString::fromLatin1(v.toByteArray().toBase64());
    case QMetaType::QStringList:
        return QStringLiteral("a:")
            + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(v.toStringList())).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// A value as the file holds it. Anything that does not carry one of our tags,
// or whose payload is damaged, reads as the plain text it is: nothing the
// user wrote by hand is lost or misread as another type.
QVariant decodeValue(const QVariant& raw)
{
    if (raw.typeId() == QMetaType::QStringList)
        return raw; // a hand-written "a, b" list
    // QSettings answers with a byte array for an entry in its own @ByteArray(...) form; it carries
    // no tag to take off.
    if (raw.typeId() == QMetaType::QByteArray)
        return raw;
    const QString text = raw.toString();
    // The tag alone is a complete value: "s:" is the empty string, so two characters are enough to
    // go on.
    if (text.size() < 2 || text[1] != u':')
        return text;
    const QString payload = text.mid(2);
    bool ok = false;
    switch (text[0].unicode()) {
    case 's':
        return payload;
    case 'i': {
        // A number out of range does not convert, so "i:9223372036854775808" stays text.
        qlonglong i = payload.toLongLong(&ok);
        if (ok)
            return i;
        break;
    }
    case 'f': {
        double d = payload.toDouble(&ok); // QString::toDouble reads the C locale only
        if (ok)
            return d;
        break;
    }
    case 'b':
        // Just the two words encodeValue writes are taken; "b:1" stays text.
        if (payload == u"yes")
            return true;
        if (payload == u"no")
            return false;
        break;
    case 'd': {
        // The strict option makes a stray character an error instead of skipping it, so damaged
        // data is not taken for shorter data.
        auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return *decoded;
        break;
    }
    case 'a': {
        QJsonParseError err;
        QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &err);
        if (err.error == QJsonParseError::NoError && doc.isArray()) {
            QStringList list;
            // One element that is not a string spoils the list: a:["x",1] comes back as that whole
            // text.
            bool allText = true;
            for (const QJsonValue& e : doc.array()) {
                allText = allText && e.isString();
                list << e.toString();
            }
            if (allText)
                return list;
        }
        break;
    }
    default:
        break;
    }
    // The tag is still in this text, since the payload was cut off into a copy.
    return text;
}

// The mutex guards making the store and pointing it at another file; the values inside are under
// the store's own mutex.
struct Standard {
    std::mutex mutex;
    std::unique_ptr<UserDefaults> store;
};

Standard& standardSlot()
{
    // Made at the first call and destroyed at normal program exit, when the store's destructor
    // writes what is pending.
    static Standard s;
    return s;
}

} // namespace

// Folds the integer types into qlonglong and float into double, so a registered int 7 and a stored
// one read back alike.
std::optional<QVariant> normalizedDefaultsValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
    case QMetaType::Bool:
        return value;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Above 9223372036854775807 the signed conversion would turn negative, so such a value is
        // refused.
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()))
            return std::nullopt;
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QVariantList: {
        QStringList list;
        // One element that is not a QString refuses the whole list; an empty list passes as an
        // empty QStringList.
        for (const QVariant& e : value.toList()) {
            if (e.typeId() != QMetaType::QString)
                return std::nullopt;
            list << e.toString();
        }
        return QVariant(list);
    }
    default:
        return std::nullopt;
    }
}

UserDefaults::UserDefaults(const QString& storagePath)
{
    open(storagePath);
}

UserDefaults::~UserDefaults()
{
    if (settings_)
        settings_->sync();
}

QString UserDefaults::defaultStoragePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Moldra/Moldra.ini");
}

UserDefaults& UserDefaults::standard()
{
    Standard& s = standardSlot();
    std::lock_guard lock(s.mutex);
    if (!s.store)
        s.store = std::make_unique<UserDefaults>(defaultStoragePath());
    // The reference outlives the lock and stays good after useStorageFile, which reopens this same
    // object instead of replacing it.
    return *s.store;
}

void UserDefaults::useStorageFile(const QString& path)
{
    Standard& s = standardSlot();
    std::lock_guard lock(s.mutex);
    if (!s.store) {
        s.store = std::make_unique<UserDefaults>(path);
        return;
    }
    // The slot's mutex is taken first and the store's second; keep that order wherever both are
    // needed, or two threads can block each other.
    std::lock_guard storeLock(s.store->mutex_);
    s.store->registration_.clear();
    s.store->open(path);
}

// Takes no lock itself: the constructor has no other users yet, and useStorageFile already holds
// the mutex.
void UserDefaults::open(const QString& path)
{
    if (settings_)
        settings_->sync();
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings_->status() == QSettings::FormatError) {
        // Keep the damaged file aside before anything new is written over it.
        const QString aside = path + QStringLiteral(".damaged");
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(aside);
        QFile::copy(path, aside);
        qCWarning(lcDefaults).noquote() << QStringLiteral("Defaults file %1 is damaged; a copy is kept as %2").arg(path, aside);
    }
}

QString UserDefaults::storagePath() const
{
    std::lock_guard lock(mutex_);
    return settings_->fileName();
}

void UserDefaults::registerDefaults(const QVariantMap& values)
{
    std::lock_guard lock(mutex_);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        std::optional<QVariant> v = normalizedDefaultsValue(it.value());
        if (!v) {
            qCWarning(lcDefaults) << "Cannot register a default of type" << it.value().typeName() << "for" << it.key();
            // A refused value costs its own key alone; the remaining pairs are still registered.
            continue;
        }
        registration_.insert(it.key(), *v);
    }
}

QVariant UserDefaults::persistentObjectForKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    QVariant raw = settings_->value(settingsKey(key));
    if (!raw.isValid())
        return {};
    return decodeValue(raw);
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    // Locks mutex_ a second time on this thread, which is why the mutex is recursive. Holding it
    // throughout keeps both lookups on the same state.
    QVariant v = persistentObjectForKey(key);
    // An empty string in the file is still a valid variant, so it hides the registered value.
    if (v.isValid())
        return v;
    return registration_.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    // Works on the decoded type, so a stored true gives "1" and not the "yes" of the file.
    QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return doubleText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

std::optional<QStringList> UserDefaults::arrayForKey(const QString& key) const
{
    QVariant v = objectForKey(key);
    if (v.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return v.toStringList();
}

bool UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (key.isEmpty()) {
        qCWarning(lcDefaults) << "Cannot store a default under an empty key";
        return false;
    }
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    std::optional<QVariant> v = normalizedDefaultsValue(value);
    if (!v) {
        qCWarning(lcDefaults) << "Cannot store a default of type" << value.typeName() << "for" << key;
        return false;
    }
    const QString stored = settingsKey(key);
    // The comparison below is on tagged text: a hand-written hello differs from "s:hello", so
    // storing the same string once more adds the tag.
    const QString encoded = encodeValue(*v);
    std::lock_guard lock(mutex_);
    // A value stored again unchanged leaves the file alone: windows save
    // their frames at every start, and each write is a synced file.
    if (settings_->value(stored).toString() == encoded && settings_->contains(stored))
        return true;
    settings_->setValue(stored, encoded);
    return true;
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    std::lock_guard lock(mutex_);
    // QSettings::remove takes sub-keys along. Escaped keys hold no separator, so removing "a"
    // leaves "a/b", stored as "a%2Fb", in place.
    settings_->remove(settingsKey(key));
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    // The sync must come before the status is read, or the answer would not cover the changes
    // still pending.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace moldra
