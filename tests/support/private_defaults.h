// The user defaults of one test, kept in a private folder: HOME points there
// (the framework's table looks for the library folder under it), the
// defaults file lives there, the framework's table is read afresh and the
// chosen table is registered. tearDown puts HOME back, forgets the table,
// turns alpha back on and leaves the file, so that the next test starts
// clean. A fixture holds one and calls setUp and tearDown from its own.
#pragma once

#include "framework/defaults_kn.h"
#include "product/defaults_mx.h"

#include "platform/color.h"
#include "platform/user_defaults.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moldra::test {

class PrivateDefaults {
public:
    enum class Table {
        None,      // nothing registered
        Framework, // the framework's defaults
        Product,   // the product's, which include the framework's
    };

    void setUp(Table table = Table::Product)
    {
        ASSERT_TRUE(dir.isValid());
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", dir.path().toUtf8());
        UserDefaults::useStorageFile(filePath(QStringLiteral("defaults.ini")));
        DefaultsKN::resetForTests();
        if (table == Table::Framework) {
            DefaultsDictionary dictionary;
            DefaultsKN::loadDictionary(dictionary);
            UserDefaults::standard().registerDefaults(dictionary.toVariantMap());
        } else if (table == Table::Product) {
            DefaultsMX::registerDefaults();
        }
    }

    void tearDown()
    {
        DefaultsKN::resetForTests();
        Color::setIgnoresAlpha(false);
        UserDefaults::useStorageFile(filePath(QStringLiteral("unused.ini")));
        qputenv("HOME", savedHome_);
    }

    QString filePath(const QString& name) const { return dir.filePath(name); }
    QString path() const { return dir.path(); }

    QTemporaryDir dir;

private:
    QByteArray savedHome_;
};

} // namespace moldra::test
