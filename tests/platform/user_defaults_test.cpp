/*
 * Checks a settings store that keeps typed values in an INI file, above a layer of registered
 * defaults that stays in memory. Many tests write through one UserDefaults in an inner block and
 * then open another on the same path, so that the values compared come from the file. Others write
 * the file by hand first, to see how untagged or broken text is read. The last test uses the
 * shared store and moves it from one file to another.
 */
#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <sys/stat.h>

namespace moldra {
namespace {

// GoogleTest makes a new fixture for each test, so the tests do not see each other's files; the
// directory goes away with the fixture.
class UserDefaultsTest : public ::testing::Test {
protected:
    // The directory "sub" does not exist at first. Unless writeFile has made it, the store has to
    // create it before it can save.
    QString path() const { return dir.path() + "/sub/Moldra.ini"; }
    // An unreadable file gives an empty array, the same as an empty file.
    QByteArray fileText() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file is closed when f goes out of scope, so the text is on disk before a store opens it.
    // A failed ASSERT leaves this helper but not the test that called it.
    void writeFile(const QByteArray& text)
    {
        QDir().mkpath(dir.path() + "/sub");
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The file's inode: the store writes a new file over the old one.
    ino_t fileIdentity() const
    {
        struct stat info {};
        // Zero stands for no file. A new file made while the old one still exists gets another
        // inode, whereas rewriting in place would keep the number.
        return ::stat(QFile::encodeName(path()).constData(), &info) == 0 ? info.st_ino : 0;
    }
    QTemporaryDir dir;
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypeThroughTheFile)
{
    // The length is given because the first byte is zero. The seven bytes include a line feed, an
    // equals sign, a semicolon and a quote, which mean something in an INI file.
    const QByteArray bytes("\x00\x01\xff\n=;\"", 7);
    // A comma inside an element, an empty element and quotes would be lost if the list were simply
    // joined with commas.
    const QStringList list{"150", "a, b", "", "ü \"q\""};
    {
        UserDefaults d(path());
        EXPECT_TRUE(d.setObject("text", QString("hello, \"world\"\n; = ü")));
        // Values carry a type prefix in the file, so text that looks like a tagged integer must
        // still come back as text.
        EXPECT_TRUE(d.setObject("looksTagged", QString("i:12")));
        EXPECT_TRUE(d.setObject("int", 42));
        EXPECT_TRUE(d.setObject("big", qint64(1) << 40));
        EXPECT_TRUE(d.setObject("float", 0.5));
        // 2.25 is exact in binary, so widening the float to double does not change it.
        EXPECT_TRUE(d.setObject("single", 2.25f));
        EXPECT_TRUE(d.setObject("yes", true));
        EXPECT_TRUE(d.setObject("no", false));
        EXPECT_TRUE(d.setObject("data", bytes));
        EXPECT_TRUE(d.setObject("list", list));
        EXPECT_TRUE(d.setObject("emptyList", QStringList()));
        // A variant list is accepted if it holds strings, and comes back as a QStringList.
        EXPECT_TRUE(d.setObject("variantList", QVariantList{"x", "y"}));
        EXPECT_TRUE(d.synchronize());
    }
    UserDefaults d(path());
    struct Case {
        const char* key;
        QVariant expected;
    };
    const Case cases[] = {
        {"text", QString("hello, \"world\"\n; = ü")},
        {"looksTagged", QString("i:12")},
        {"int", qlonglong(42)},
        {"big", qlonglong(1) << 40},
        {"float", 0.5},
        {"single", 2.25},
        {"yes", true},
        {"no", false},
        {"data", bytes},
        {"list", list},
        {"emptyList", QStringList()},
        {"variantList", QStringList{"x", "y"}},
    };
    for (const Case& c : cases) {
        QVariant got = d.objectForKey(c.key);
        // The type is compared on its own because QVariant's equality converts between numeric
        // types: an int 42 equals a qlonglong 42.
        EXPECT_EQ(got.typeId(), c.expected.typeId()) << c.key;
        EXPECT_EQ(got, c.expected) << c.key;
    }
}

// A window saves its frame at every start, most often where it was.
TEST_F(UserDefaultsTest, AValueStoredAgainUnchangedLeavesTheFileAlone)
{
    {
        UserDefaults d(path());
        d.setObject("Window Frame Inspector", QString("144 701 346 323"));
        d.setObject("count", 3);
        ASSERT_TRUE(d.synchronize());
    }
    // Taken after the first store is gone, so that a write on its way out is already counted.
    const ino_t written = fileIdentity();
    ASSERT_NE(written, ino_t(0));
    UserDefaults d(path());
    d.setObject("Window Frame Inspector", QString("144 701 346 323"));
    // This store read the count from the file as a qlonglong and is now given an int. The two must
    // count as the same value, or each start would rewrite the file.
    d.setObject("count", 3);
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(fileIdentity(), written) << "written again";

    // The same text under another type is another value.
    d.setObject("count", QString("3"));
    ASSERT_TRUE(d.synchronize());
    EXPECT_TRUE(fileText().contains("count=s:3")) << fileText().toStdString();
    // A temporary store reads the file afresh, so the answer does not come from d's memory.
    EXPECT_EQ(UserDefaults(path()).objectForKey("count"), QVariant(QString("3")));
}

TEST_F(UserDefaultsTest, UserValueSitsAboveTheRegistrationDomainAndSurvivesReopening)
{
    {
        UserDefaults d(path());
        d.registerDefaults({{"KnobSize", "5"}, {"Other", "x"}});
        EXPECT_EQ(d.objectForKey("KnobSize"), QVariant("5"));
        d.setObject("KnobSize", 7);
        // The int is widened as soon as it is set, not just by the trip through the file.
        EXPECT_EQ(d.objectForKey("KnobSize"), QVariant(qlonglong(7)));
        EXPECT_FALSE(d.objectForKey("Missing").isValid());
    }
    // Nothing called synchronize, so the 7 must have reached the file by the time the first store
    // was gone.
    UserDefaults d(path());
    EXPECT_FALSE(d.objectForKey("Other").isValid()); // registration is never saved
    d.registerDefaults({{"KnobSize", "5"}});
    EXPECT_EQ(d.objectForKey("KnobSize"), QVariant(qlonglong(7)));
    // Removal takes away the user's value and uncovers the registered one. persistentObjectForKey
    // does not look at the registered layer and so finds nothing.
    d.removeObjectForKey("KnobSize");
    EXPECT_EQ(d.objectForKey("KnobSize"), QVariant("5"));
    EXPECT_FALSE(d.persistentObjectForKey("KnobSize").isValid());
    d.registerDefaults({{"KnobSize", "9"}}); // registering again replaces
    EXPECT_EQ(d.stringForKey("KnobSize"), "9");
}

TEST_F(UserDefaultsTest, TypedReadersAnswerOnlyTheirType)
{
    UserDefaults d(path());
    d.registerDefaults({{"s", "text"}, {"i", 5}, {"f", 0.25}, {"b", true}, {"d", QByteArray("xy")},
                        {"a", QStringList{"1"}}, {"empty", ""}});
    EXPECT_EQ(d.stringForKey("s"), "text");
    // Numbers are turned into text, and true becomes "1". Data and lists give a null string
    // instead of a conversion.
    EXPECT_EQ(d.stringForKey("i"), "5");
    EXPECT_EQ(d.stringForKey("f"), "0.25");
    EXPECT_EQ(d.stringForKey("b"), "1");
    EXPECT_TRUE(d.stringForKey("d").isNull());
    EXPECT_TRUE(d.stringForKey("a").isNull());
    EXPECT_TRUE(d.stringForKey("missing").isNull());
    // Null means no usable value; a stored empty string is empty but not null.
    EXPECT_FALSE(d.stringForKey("empty").isNull());
    EXPECT_EQ(d.dataForKey("d"), QByteArray("xy"));
    EXPECT_TRUE(d.dataForKey("s").isNull());
    EXPECT_EQ(d.arrayForKey("a"), QStringList{"1"});
    EXPECT_FALSE(d.arrayForKey("empty").has_value());
    EXPECT_FALSE(d.arrayForKey("missing").has_value());
}

TEST_F(UserDefaultsTest, RejectsWhatItCannotKeep)
{
    UserDefaults d(path());
    EXPECT_FALSE(d.setObject("point", QPoint(1, 2)));
    // One element that is not a string refuses the whole list.
    EXPECT_FALSE(d.setObject("mixed", QVariantList{"a", 1}));
    EXPECT_FALSE(d.setObject("", "x"));
    EXPECT_FALSE(d.objectForKey("point").isValid());
    // registerDefaults skips the value it cannot keep and still takes the others of the same map.
    d.registerDefaults({{"point", QPoint(1, 2)}, {"ok", "y"}});
    EXPECT_FALSE(d.objectForKey("point").isValid());
    EXPECT_EQ(d.stringForKey("ok"), "y");
    d.setObject("ok", "z");
    d.setObject("ok", QVariant()); // an invalid value removes
    EXPECT_EQ(d.stringForKey("ok"), "y");
}

TEST_F(UserDefaultsTest, AnyKeyRoundTrips)
{
    // Slashes, percent signs, brackets and "General" all have a role in INI files or their
    // escaping. "%2F" is what percent-escaping makes of a slash, so it must not come back as "/".
    const QStringList keys{"a/b", "/lead", "back\\slash", "100%", "Times Roman", "Größe", "a=b", "[x]", "General",
                           "%2F", "#hash", ";semi"};
    {
        UserDefaults d(path());
        // Each value is made from its key, so two keys that ended up as one would show.
        for (const QString& k : keys)
            d.setObject(k, k + "!");
    }
    UserDefaults d(path());
    for (const QString& k : keys)
        EXPECT_EQ(d.stringForKey(k), k + "!") << k.toStdString();
}

TEST_F(UserDefaultsTest, NumbersUseTheCLocaleWhateverTheProcessLocale)
{
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a string because a later setlocale call may overwrite the buffer it returns.
    std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Takes the first locale installed here. These write a decimal comma, so 0.5 would become
    // "0,5". If none is installed, the Qt default alone is German.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    {
        UserDefaults d(path());
        d.setObject("LineWidth", 0.5);
        d.setObject("Big", 1234567.25);
    }
    UserDefaults d(path());
    QVariant lw = d.objectForKey("LineWidth");
    QVariant big = d.objectForKey("Big");
    // Writing and reading both happen under the foreign locale, which is put back before the
    // results are compared.
    QByteArray text = fileText();
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    QLocale::setDefault(previous);
    EXPECT_EQ(lw, QVariant(0.5));
    EXPECT_EQ(big, QVariant(1234567.25));
    EXPECT_TRUE(text.contains("f:0.5")) << text.constData();
}

TEST_F(UserDefaultsTest, HandEditedAndDamagedValuesReadAsText)
{
    // An untagged 7 is text, not a number. A tag whose rest does not parse makes the whole value
    // text, tag included, so a hand edit is not lost. "x, y" can still be read as a list, split at
    // the comma and trimmed.
    writeFile("[General]\nKnobSize=7\nBadInt=i:seven\nBadData=d:***\nBadBool=b:maybe\nBadArray=a:[1]\nList=x, y\n"
              "Tagged=i:12\n");
    UserDefaults d(path());
    EXPECT_EQ(d.objectForKey("KnobSize"), QVariant("7"));
    EXPECT_EQ(d.objectForKey("BadInt"), QVariant("i:seven"));
    EXPECT_EQ(d.objectForKey("BadData"), QVariant("d:***"));
    EXPECT_EQ(d.objectForKey("BadBool"), QVariant("b:maybe"));
    EXPECT_EQ(d.objectForKey("BadArray"), QVariant("a:[1]"));
    EXPECT_EQ(d.arrayForKey("List"), (QStringList{"x", "y"}));
    EXPECT_EQ(d.objectForKey("Tagged"), QVariant(qlonglong(12)));
}

TEST_F(UserDefaultsTest, GarbageFileDoesNotCrash)
{
    // The length of 24 is needed because the first byte is zero, and C3 28 is not valid UTF-8.
    writeFile(QByteArray("\x00\xff[[[\n=\n===\n[Gen\n\xc3\x28 = \"\n", 24));
    UserDefaults d(path());
    // The result does not matter, only that the call returns; the store must then still take new
    // values.
    d.objectForKey("anything");
    EXPECT_TRUE(d.setObject("k", 1));
    EXPECT_EQ(d.objectForKey("k"), QVariant(qlonglong(1)));
}

TEST_F(UserDefaultsTest, StandardStoreFollowsUseStorageFile)
{
    UserDefaults::useStorageFile(path());
    UserDefaults& s = UserDefaults::standard();
    EXPECT_EQ(s.storagePath(), path());
    s.registerDefaults({{"r", "1"}});
    s.setObject("u", "2");
    const QString other = dir.path() + "/other.ini";
    UserDefaults::useStorageFile(other);
    // The same object stays in use across the move, so references that callers hold remain valid,
    // but they have to register their defaults again.
    EXPECT_EQ(&UserDefaults::standard(), &s);
    EXPECT_FALSE(s.objectForKey("r").isValid()); // a fresh start: nothing registered
    EXPECT_FALSE(s.objectForKey("u").isValid());
    UserDefaults::useStorageFile(path());
    EXPECT_EQ(s.stringForKey("u"), "2"); // written when the store moved away
    EXPECT_TRUE(UserDefaults::defaultStoragePath().endsWith("/Moldra/Moldra.ini"));
}

} // namespace
} // namespace moldra
