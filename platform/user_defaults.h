// The user's defaults: a persistent per-user application domain over a
// registration domain.
//
// A read looks in the application domain first, then in the registration
// domain. The registration domain lives in memory only: the program fills it
// at start-up (registerDefaults) and it is never saved. The application domain
// holds what the user or the program set (setObject) and is kept in an INI
// file through QSettings, by default <user config dir>/Moldra/Moldra.ini.
// QSettings writes it atomically; synchronize() forces the write, otherwise it
// happens soon after a change and when the store is destroyed.
//
// Values keep their type through the file. Allowed types:
//   QString, QByteArray, QStringList, integers (kept as qint64),
//   floating point (kept as double), bool.
// Each is stored as text with a type tag ("s:", "i:", "f:", "b:", "d:" base64,
// "a:" JSON array of strings); numbers are written and read in the C locale,
// whatever the process's locale. A value written by hand without a tag reads
// as a string, so a hand-edited file still works.
//
// Tests must not touch the user's real file: call
// UserDefaults::useStorageFile() with a temporary path first.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class QSettings;

namespace moldra {

class UserDefaults {
public:
    // A store kept in the given INI file (created when first written).
    explicit UserDefaults(const QString& storagePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The process's store.
    static UserDefaults& standard();
    // Points the process's store at another file, as a fresh start would:
    // what was pending is written to the old file first, and the registration
    // domain is emptied. For tests, and for a layout that keeps its settings
    // elsewhere.
    static void useStorageFile(const QString& path);
    // <user config dir>/Moldra/Moldra.ini
    static QString defaultStoragePath();

    QString storagePath() const;

    // Adds the pairs to the registration domain; a key registered again takes
    // the new value. Values of a type the store cannot keep are skipped with a
    // warning.
    void registerDefaults(const QVariantMap& values);

    // The value from the application domain, else from the registration
    // domain; an invalid QVariant when neither has the key. The variant holds
    // one of the allowed types (see above).
    QVariant objectForKey(const QString& key) const;
    // A string value; a number as its C-locale text; a null QString for a
    // missing key, byte data or an array.
    QString stringForKey(const QString& key) const;
    // Byte data; a null QByteArray for anything else.
    QByteArray dataForKey(const QString& key) const;
    // An array of strings; nullopt for a missing key or another type.
    std::optional<QStringList> arrayForKey(const QString& key) const;

    // Sets the key in the application domain. An invalid QVariant removes it.
    // Answers false (and changes nothing) for an empty key or a type the store
    // cannot keep.
    bool setObject(const QString& key, const QVariant& value);
    // Removes the key from the application domain; a registered value shows
    // through again.
    void removeObjectForKey(const QString& key);
    // Writes pending changes and picks up changes made by another process.
    // Answers false when the file could not be written.
    bool synchronize();

    // The value stored in the application domain alone, without registration.
    QVariant persistentObjectForKey(const QString& key) const;

private:
    void open(const QString& path);

    mutable std::recursive_mutex mutex_;
    std::unique_ptr<QSettings> settings_;
    QVariantMap registration_;
};

// Brings a value to one of the types the store keeps; nullopt when it cannot.
std::optional<QVariant> normalizedDefaultsValue(const QVariant& value);

} // namespace moldra
