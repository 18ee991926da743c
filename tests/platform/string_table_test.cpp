/*
 * Checks the parser for key and value string tables, and the localized lookup over files in that
 * format. The parser tests compare the entries kept, the number of damaged ones and the first
 * damaged line. The lookup tests mostly write their own tables into a temporary directory and make
 * it the resource directory. That directory and the loaded tables are shared process state, which
 * lasts until setResourceDirectory is called again.
 */
#include "platform/string_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moldra {
namespace {

TEST(StringTableParse, ReadsEntriesEscapesAndComments)
{
    const QByteArray text = R"(/* a comment
   over two lines */
"plain" = "value";
"same";
// line comment
"esc" = "a \"quoted\" \\ back\nnew\ttab";
  "spaced"   =
     "over lines"  ;
"uni" = "\u2026";
"twice" = "first"; "twice" = "second";
"utf8" = "Größe";
)";
    StringTableParse p = parseStringTable(text);
    EXPECT_EQ(p.badEntries, 0);
    EXPECT_EQ(p.entries.value("plain"), "value");
    EXPECT_EQ(p.entries.value("same"), "same");
    EXPECT_EQ(p.entries.value("esc"), "a \"quoted\" \\ back\nnew\ttab");
    EXPECT_EQ(p.entries.value("spaced"), "over lines");
    EXPECT_EQ(p.entries.value("uni"), QString(QChar(0x2026)));
    EXPECT_EQ(p.entries.value("twice"), "second");
    EXPECT_EQ(p.entries.value("utf8"), QString::fromUtf8("Größe"));
    // Eight entries give seven keys, because "twice" is replaced and not counted as damage.
    EXPECT_EQ(p.entries.size(), 7);
}

TEST(StringTableParse, SkipsDamagedEntriesAndKeepsTheRest)
{
    struct Case {
        const char* what;
        QByteArray text;
        int bad;
        int firstBadLine;
        QStringList good;
    };
    // The data holds a zero byte, so its length is taken from the array, less the terminator; a
    // plain C string would end there.
    static const char binary[] = "\"a\" = \"1\";\n\x00\xff\xfe;\n\"c\" = \"3\";\n";
    // Damage costs one entry and parsing resumes at the next: without its semicolon "a" is
    // dropped, yet "c" on the following line survives. Lines count from 1, and an unclosed comment
    // is reported where it opens.
    const Case cases[] = {
        {"missing quote", "\"a\" = \"1\";\n\"b\" = \"2;\n\"c\" = \"3\";\n", 1, 2, {"a", "c"}},
        {"missing semicolon", "\"a\" = \"1\"\n\"c\" = \"3\";\n", 1, 1, {"c"}},
        {"garbage line", "\"a\" = \"1\";\nnonsense here\n\"c\" = \"3\";\n", 1, 2, {"a", "c"}},
        {"missing value", "\"a\" = ;\n\"c\" = \"3\";\n", 1, 1, {"c"}},
        {"bad unicode escape", "\"a\" = \"\\uZZ\";\n\"c\" = \"3\";\n", 1, 1, {"c"}},
        {"unterminated comment", "\"a\" = \"1\";\n/* never ends", 1, 2, {"a"}},
        {"binary", QByteArray(binary, sizeof binary - 1), 1, 2, {"a", "c"}},
        {"truncated", "\"a\" = \"1\";\n\"b\" =", 1, 2, {"a"}},
    };
    for (const Case& c : cases) {
        StringTableParse p = parseStringTable(c.text);
        EXPECT_EQ(p.badEntries, c.bad) << c.what;
        EXPECT_EQ(p.firstBadLine, c.firstBadLine) << c.what;
        for (const QString& key : c.good)
            EXPECT_TRUE(p.entries.contains(key)) << c.what << " " << key.toStdString();
        EXPECT_EQ(p.entries.size(), c.good.size()) << c.what;
    }
}

class StringTables : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so the next test does not inherit this directory or its
    // tables.
    void TearDown() override { setResourceDirectory({}); }

    void writeTable(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(dir.path() + "/strings");
        QFile f(dir.path() + "/strings/" + name + ".strings");
        // A failed ASSERT here leaves only this helper, not the calling test. The file is flushed
        // and closed when f goes out of scope, so it can be read on return.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
};

TEST_F(StringTables, ShippedTablesTranslateTheirKeys)
{
    // The fallback "x" differs from the keys, so a missing table or entry would return "x" and
    // fail.
    for (const char* key : {"Undo %@", "Redo %@", "Undo", "Redo"})
        EXPECT_EQ(localizedString("Operations", key, "x"), key);
    for (const char* key : {"January", "Dec", "Saturday", "Sun", "Illegal month", "Illegal Day", "yesterday", "today",
                            "tomorrow", "empty"})
        EXPECT_EQ(localizedString("kestrinLib", key, "x"), key);
}

TEST_F(StringTables, MissingTextFallsBackToValueThenKey)
{
    writeTable("Test", "\"Open\" = \"Öffnen\";\n\"Blank\" = \"\";\n");
    setResourceDirectory(dir.path());
    EXPECT_EQ(localizedString("Test", "Open"), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(localizedString("Test", "Open", "ignored"), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(localizedString("Test", "Blank", "fallback"), ""); // a translation may be empty
    EXPECT_EQ(localizedString("Test", "Close", "Shut"), "Shut");
    EXPECT_EQ(localizedString("Test", "Close"), "Close");
    EXPECT_EQ(localizedString("NoSuchTable", "Key"), "Key");
    // As a path this would reach the existing Test table and give "Öffnen"; getting the key back
    // shows the name was refused.
    EXPECT_EQ(localizedString("../strings/Test", "Open"), "Open"); // table names are not paths
}

TEST_F(StringTables, TablesLoadOnceUntilTheDirectoryChanges)
{
    writeTable("Once", "\"k\" = \"first\";\n");
    setResourceDirectory(dir.path());
    EXPECT_EQ(localizedString("Once", "k"), "first");
    writeTable("Once", "\"k\" = \"second\";\n");
    EXPECT_EQ(localizedString("Once", "k"), "first");
    // Setting the same path again is enough to drop the loaded tables.
    setResourceDirectory(dir.path());
    EXPECT_EQ(localizedString("Once", "k"), "second");
    EXPECT_EQ(resourceDirectory(), dir.path());
}

TEST_F(StringTables, DamagedFileStillServesItsGoodEntries)
{
    writeTable("Damaged", "\"a\" = \"A\";\n\"b\" = \"B\n\x01\x02\x03\n\"c\" = \"C\";\n");
    setResourceDirectory(dir.path());
    EXPECT_EQ(localizedString("Damaged", "a"), "A");
    EXPECT_EQ(localizedString("Damaged", "b"), "b");
    EXPECT_EQ(localizedString("Damaged", "c"), "C");
}

TEST_F(StringTables, EnvironmentVariableOverridesTheBuiltInDirectory)
{
    writeTable("Env", "\"k\" = \"from env\";\n");
    qputenv("MOLDRA_RESOURCE_DIR", dir.path().toUtf8());
    setResourceDirectory({}); // forget loaded tables
    // EXPECT, not ASSERT, so that a failure still reaches the qunsetenv below.
    EXPECT_EQ(localizedString("Env", "k"), "from env");
    qunsetenv("MOLDRA_RESOURCE_DIR");
}

} // namespace
} // namespace moldra
