/*
 * Checks the defaults table, the typed readers and writers that work on it, the choice of the
 * shared instance, and the hook that asks for a new document at the end of launch. A table is
 * filled key by key, registered as the fallback layer, and then read back through the same
 * functions that see the values a user has written above it. The fixture points HOME and the
 * settings file into a temporary folder before each of its tests, because filling the table
 * already creates a folder under the home folder. It registers nothing itself, so a test that
 * expects table values has to register them first.
 */
#include "framework/defaults_helpers.h"
#include "framework/defaults_kn.h"
#include "framework/library_directory.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace moldra {
namespace {

// Both functions are static and hide those of the base class instead of overriding them, so the
// class named in the call decides which table is filled and which class asks for the shared
// instance.
class DefaultsSub : public DefaultsKN {
    MOLDRA_OBJECT(DefaultsSub)
public:
    static std::shared_ptr<DefaultsKN> sharedInstance() { return sharedInstanceOf<DefaultsSub>(); }
    // What the product's table does: the framework's keys, then its own.
    static void loadDictionary(DefaultsDictionary& d)
    {
        // The framework's keys have to go in first. KnobSize then changes from "5" to "9" at its
        // old place and the new key lands at the end; in the other order the framework's value
        // would be the last one set.
        DefaultsKN::loadDictionary(d);
        d.setObjectForKey("9", "KnobSize");
        d.setObjectForKey("/LocalLibrary/Moldra/MoldraFXs", "GroupFXDirectory");
    }
};
MOLDRA_DEFINE_CLASS(DefaultsSub, DefaultsKN, 0)

class DefaultsTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works without its own
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The library folder is made under the home folder: keep it in ours.
        savedHome = qgetenv("HOME");
        qputenv("HOME", dir.path().toUtf8());
        UserDefaults::useStorageFile(storage());
        // The shared instance outlives a test, and its class depends on who asked first, so each
        // test has to start without one.
        DefaultsKN::resetForTests();
    }
    void TearDown() override
    {
        // The hook is static too. Left in place, it would be called in later tests with whatever
        // application they pass, and the test that expects no hook would fail.
        DefaultsKN::setNewDocumentHook({});
        DefaultsKN::resetForTests();
        qputenv("HOME", savedHome);
    }
    QString storage() const { return dir.path() + "/defaults.ini"; }
    // Registered values lie below the written ones: they answer for a key only while the user has
    // no value of his own for it.
    static void registerTable()
    {
        DefaultsDictionary d;
        DefaultsKN::loadDictionary(d);
        UserDefaults::standard().registerDefaults(d.toVariantMap());
    }

    // Removes the folder with everything in it when the fixture is destroyed, which is after
    // TearDown.
    QTemporaryDir dir;
    // HOME belongs to the whole process, so its former value is kept here and put back for the
    // tests that follow.
    QByteArray savedHome;
};

// The order is compared as well as the names, since the table keeps its keys in the order they
// were first set.
TEST_F(DefaultsTest, TableHoldsTheFrameworkKeysInOrder)
{
    DefaultsDictionary d;
    DefaultsKN::loadDictionary(d);
    const QStringList expected{
        "JpegGamma", "StartWithDoc", "DontActivate", "StartWithColorPanel", "StartWithInspector",
        "StartWithPatternPanel", "MoveDebounceTime", "DefaultSavePath", "CrossPlatformCompatibility", "RulerUnits",
        "StartWithRulers", "DontDrawPageBorder", "PageBorderColor", "UndoLevels", "SaveBackUpFile", "FastZoomAbove",
        "KnobSize", "LockDrawsMinimum", "SelectionHandleColor", "DrawCenterMarks", "Extra_Precise",
        "Dont_Cache_Graphics", "LineWidth", "AllowAlpha", "useGifs", "PrintFileNameAndDate", "InspectorFollowsDoc",
        "PaletteDoesntFollow", "TIFFCompressionMethod", "TIFFCompressionFactor", "TIFFHasAlpha", "TIFFExportAllReps",
        "TIFFBitDepth", "TIFFLockedPercent", "LastLoadedPreferences", "UseScreenFonts", "PrintVisibleWhenZoomed",
        "DontFloatPanels", "ExtraZooms"};
    EXPECT_EQ(d.keys(), expected);
    EXPECT_EQ(d.count(), 39);
    // Every value is text except the two colours.
    for (const QString& key : d.keys()) {
        const bool colour = key == "PageBorderColor" || key == "SelectionHandleColor";
        EXPECT_EQ(d.objectForKey(key).typeId(), colour ? QMetaType::QByteArray : QMetaType::QString) << key.toStdString();
    }
    // The table keeps the exact spelling of its numbers, here without a digit after or before the
    // point. Turning "6." into 6 and ".5" into 0.5 is the readers' work.
    EXPECT_EQ(d.objectForKey("FastZoomAbove"), QVariant("6."));
    EXPECT_EQ(d.objectForKey("LineWidth"), QVariant(".5"));
    EXPECT_EQ(d.objectForKey("ExtraZooms"), QVariant(""));
    // A new account's home has no "Library" folder: the whole path is made.
    EXPECT_EQ(d.objectForKey("DefaultSavePath"), QVariant(dir.path() + "/Library/Kestrin/" + processName()));
    // Nothing but loadDictionary has run, so filling the table is what made the folder.
    EXPECT_TRUE(QFileInfo(d.objectForKey("DefaultSavePath").toString()).isDir());
}

TEST_F(DefaultsTest, FreshUserReadsTheRegisteredValues)
{
    registerTable();
    EXPECT_EQ(KNGetDefaultIntValue("KnobSize"), 5);
    EXPECT_EQ(KNGetDefaultFloatValue("FastZoomAbove"), 6.0f);
    EXPECT_EQ(KNGetDefaultFloatValue("LineWidth"), 0.5f);
    EXPECT_EQ(KNGetDefaultIntValue("TIFFBitDepth"), 520);
    EXPECT_TRUE(KNGetDefaultBoolValue("StartWithDoc"));
    EXPECT_TRUE(KNGetDefaultBoolValue("DontFloatPanels"));
    // Colours are registered as archived bytes, so this also runs the decoding in the colour
    // reader.
    EXPECT_EQ(KNGetDefaultColorValue("PageBorderColor"), Color::lightGray());
    EXPECT_EQ(KNGetDefaultColorValue("SelectionHandleColor"), Color::blue());

    EXPECT_EQ(KNGetDefaultFloatValue("JpegGamma"), 1.0f);
    EXPECT_FALSE(KNGetDefaultBoolValue("DontActivate"));
    EXPECT_TRUE(KNGetDefaultBoolValue("StartWithInspector"));
    EXPECT_EQ(KNGetDefaultIntValue("MoveDebounceTime"), 10);
    EXPECT_EQ(KNGetDefaultIntValue("RulerUnits"), 0);
    EXPECT_EQ(KNGetDefaultIntValue("UndoLevels"), 15);
    EXPECT_EQ(KNGetDefaultIntValue("TIFFCompressionMethod"), 5);
    EXPECT_EQ(KNGetDefaultFloatValue("TIFFCompressionFactor"), 10.0f);
    EXPECT_EQ(KNGetDefaultStringValue("DefaultSavePath"), userLibraryDirectory());
    EXPECT_EQ(KNGetDefaultStringValue("ExtraZooms"), "");
    // A registered text without characters is still a value: the string reader gives a string that
    // is not null, unlike for a missing key, and arrayForKey does not turn the text into a list.
    EXPECT_FALSE(KNGetDefaultStringValue("ExtraZooms").isNull());
    EXPECT_FALSE(UserDefaults::standard().arrayForKey("ExtraZooms").has_value());

    // The instance's methods have to agree with the free functions. The string form returns the
    // text as registered, "1.0", where the float reader gives 1.
    auto defaults = DefaultsKN::sharedInstance();
    EXPECT_EQ(defaults->intDefaultFor("KnobSize"), 5);
    EXPECT_EQ(defaults->floatDefaultFor("LineWidth"), 0.5f);
    EXPECT_TRUE(defaults->boolDefaultFor("AllowAlpha"));
    EXPECT_EQ(defaults->stringDefaultFor("JpegGamma"), "1.0");
    EXPECT_EQ(defaults->colorDefaultFor("SelectionHandleColor"), Color::blue());
}

TEST_F(DefaultsTest, ProductValueReplacesTheFrameworksInPlace)
{
    DefaultsDictionary d;
    DefaultsSub::loadDictionary(d);
    EXPECT_EQ(d.count(), 40);
    // KnobSize is the seventeenth framework key, so it stays at index 16. Only GroupFXDirectory is
    // new, which takes the count from 39 to 40.
    EXPECT_EQ(d.keys().indexOf("KnobSize"), 16);
    EXPECT_EQ(d.keys().last(), "GroupFXDirectory");
    UserDefaults::standard().registerDefaults(d.toVariantMap());
    EXPECT_EQ(KNGetDefaultIntValue("KnobSize"), 9);
    EXPECT_EQ(KNGetDefaultStringValue("GroupFXDirectory"), "/LocalLibrary/Moldra/MoldraFXs");
}

TEST_F(DefaultsTest, ReadersConvertStoredText)
{
    // One stored value and what each of the three number readers has to make of it.
    struct Case {
        QVariant stored;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Text is read from its start as far as it makes a number: "12px" gives 12, and "1e3" gives 1
    // as an integer but 1000 as a float. Integers too large stop at 2147483647. Text is true when
    // it is a whole "yes" in any case or its integer is not zero, so ".5" and "true" are false.
    // Lists and bytes count as nothing, while stored numbers and booleans convert directly.
    const Case cases[] = {
        {"6.", 6, 6.0f, true},
        {".5", 0, 0.5f, false},
        {"-.25", 0, -0.25f, false},
        {"YES", 0, 0.0f, true},
        {"Yes", 0, 0.0f, true},
        {"yes", 0, 0.0f, true},
        {"yes please", 0, 0.0f, false},
        {"no", 0, 0.0f, false},
        {"true", 0, 0.0f, false},
        {"2", 2, 2.0f, true},
        {"0", 0, 0.0f, false},
        {" 7", 7, 7.0f, true},
        {"-3", -3, -3.0f, true},
        {"12px", 12, 12.0f, true},
        {"1e3", 1, 1000.0f, true},
        {"1e", 1, 1.0f, true},
        {"abc", 0, 0.0f, false},
        {"", 0, 0.0f, false},
        {".", 0, 0.0f, false},
        {"99999999999", 2147483647, 1e11f, true},
        {QStringList{"150"}, 0, 0.0f, false},
        {QByteArray("5"), 0, 0.0f, false},
        {42, 42, 42.0f, true},
        {2.75, 2, 2.75f, true},
        {true, 1, 1.0f, true},
    };
    for (const Case& c : cases) {
        UserDefaults::standard().setObject("k", c.stored);
        // The type is part of the message because a byte array and a text can print alike and
        // still read differently.
        const std::string what = c.stored.toString().toStdString() + " (" + c.stored.typeName() + ")";
        EXPECT_EQ(KNGetDefaultIntValue("k"), c.asInt) << what;
        EXPECT_EQ(KNGetDefaultFloatValue("k"), c.asFloat) << what;
        EXPECT_EQ(KNGetDefaultBoolValue("k"), c.asBool) << what;
    }
}

// The table is not registered here, so no fallback can hide a missing value.
TEST_F(DefaultsTest, MissingKeysAndWrongTypesReadAsNothing)
{
    EXPECT_EQ(KNGetDefaultIntValue("Missing"), 0);
    EXPECT_EQ(KNGetDefaultFloatValue("Missing"), 0.0f);
    EXPECT_FALSE(KNGetDefaultBoolValue("Missing"));
    EXPECT_TRUE(KNGetDefaultStringValue("Missing").isNull());
    EXPECT_EQ(KNGetDefaultColorValue("Missing"), Color::black());

    // A list is not joined or unpacked into text; the string reader answers null, as for a missing
    // key.
    UserDefaults::standard().setObject("ExtraZooms", QStringList{"150", "300"});
    EXPECT_TRUE(KNGetDefaultStringValue("ExtraZooms").isNull());

    KNWriteDefaultStringValue("Text", "light grey");
    EXPECT_EQ(KNGetDefaultColorValue("Text"), Color::black());
    UserDefaults::standard().setObject("Garbage", QByteArray("not an archive"));
    EXPECT_EQ(KNGetDefaultColorValue("Garbage"), Color::black());
    // Starts as a valid colour archive and loses its last three bytes, so decoding begins well and
    // fails late.
    QByteArray truncated = archivedColorData(Color::blue());
    truncated.chop(3);
    UserDefaults::standard().setObject("Truncated", truncated);
    EXPECT_EQ(KNGetDefaultColorValue("Truncated"), Color::black());
    // This archive is whole, but its root object is data and not a colour, so the reader must
    // check the type after decoding.
    UserDefaults::standard().setObject(
        "NotAColour", Archiver::archivedDataWithRootObject(std::make_shared<DataObject>(QByteArray("x"))));
    EXPECT_EQ(KNGetDefaultColorValue("NotAColour"), Color::black());
}

TEST_F(DefaultsTest, WritersRoundTripThroughTheirReaders)
{
    KNWriteDefaultBoolValue("b", true);
    EXPECT_TRUE(KNGetDefaultBoolValue("b"));
    KNWriteDefaultBoolValue("b", false);
    EXPECT_FALSE(KNGetDefaultBoolValue("b"));
    KNWriteDefaultIntValue("i", -5);
    EXPECT_EQ(KNGetDefaultIntValue("i"), -5);
    // The comparison is exact, so enough digits must be stored: 0.1f has no short exact decimal
    // form, -2.5e-7f is very small, and 3.4e38f is close to the largest float.
    for (float f : {0.1f, 6.0f, -2.5e-7f, 3.4e38f}) {
        KNWriteDefaultFloatValue("f", f);
        EXPECT_EQ(KNGetDefaultFloatValue("f"), f);
    }
    KNWriteDefaultStringValue("s", "a text");
    EXPECT_EQ(KNGetDefaultStringValue("s"), "a text");
    // An empty string and a null one must stay apart through storage: the first reads back as a
    // value, the second as none.
    KNWriteDefaultStringValue("s", "");
    EXPECT_FALSE(KNGetDefaultStringValue("s").isNull());
    KNWriteDefaultStringValue("s", QString());
    EXPECT_TRUE(KNGetDefaultStringValue("s").isNull());

    // Covers RGB with partial alpha, CMYK, grey and the clear colour, each of which must come back
    // equal.
    for (const Color& c : {Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.5f), Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f),
                           Color::calibratedWhite(0.25f), Color::clear()}) {
        KNWriteDefaultColorValue("c", c);
        EXPECT_EQ(KNGetDefaultColorValue("c"), c);
    }
}

TEST_F(DefaultsTest, UserValuesSitAboveTheRegistrationAndSurviveReopening)
{
    registerTable();
    // Copies the current default locale so that it can be restored below. German writes a decimal
    // comma: if 1.25 were stored as "1,25", a reader that stops at the first foreign character
    // would get 1.
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    KNWriteDefaultIntValue("KnobSize", 9);
    KNWriteDefaultFloatValue("LineWidth", 1.25f);
    KNWriteDefaultBoolValue("StartWithDoc", false);
    KNWriteDefaultColorValue("PageBorderColor", Color::red());
    EXPECT_EQ(KNGetDefaultIntValue("KnobSize"), 9);
    // The values must be in the file before the store is switched, because the second half reads
    // them from there.
    EXPECT_TRUE(UserDefaults::standard().synchronize());

    // A new run: another store first, then ours again, registered afresh.
    UserDefaults::useStorageFile(dir.path() + "/other.ini");
    UserDefaults::useStorageFile(storage());
    registerTable();
    EXPECT_EQ(KNGetDefaultIntValue("KnobSize"), 9);
    EXPECT_EQ(KNGetDefaultFloatValue("LineWidth"), 1.25f);
    EXPECT_FALSE(KNGetDefaultBoolValue("StartWithDoc"));
    EXPECT_EQ(KNGetDefaultColorValue("PageBorderColor"), Color::red());
    EXPECT_EQ(KNGetDefaultIntValue("TIFFBitDepth"), 520);
    QLocale::setDefault(previous);

    // Removing the user's 9 uncovers the registered 5.
    UserDefaults::standard().removeObjectForKey("KnobSize");
    EXPECT_EQ(KNGetDefaultIntValue("KnobSize"), 5);
}

TEST_F(DefaultsTest, TheFirstClassToAskMakesTheSharedInstance)
{
    auto first = DefaultsSub::sharedInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->className(), "DefaultsSub");
    EXPECT_EQ(DefaultsKN::sharedInstance(), first);
    EXPECT_EQ(DefaultsSub::sharedInstance(), first);

    // The reset makes the next caller choose the class anew, even though `first` still holds the
    // old object.
    DefaultsKN::resetForTests();
    auto plain = DefaultsKN::sharedInstance();
    EXPECT_EQ(plain->className(), "DefaultsKN");
    EXPECT_EQ(DefaultsSub::sharedInstance(), plain);
}

// Records what the hook below receives. The sender is only compared, so a plain pointer is enough.
class Application : public Object {
public:
    int newCalls = 0;
    Object* lastSender = nullptr;
};

TEST_F(DefaultsTest, FinalInitAsksForAnUntitledDocumentOnlyWhenWanted)
{
    registerTable();
    Application app;
    // The cast is unchecked and holds because the only application this test passes is an
    // Application; with a null one the hook is not called.
    DefaultsKN::setNewDocumentHook([](Object& application, Object* sender) {
        auto& a = static_cast<Application&>(application);
        ++a.newCalls;
        a.lastSender = sender;
    });
    auto defaults = DefaultsKN::sharedInstance();

    // Without an application there is nobody to ask, even though StartWithDoc is registered as
    // true.
    defaults->finalInit(nullptr);
    EXPECT_EQ(app.newCalls, 0);

    defaults->finalInit(&app);
    EXPECT_EQ(app.newCalls, 1);
    EXPECT_EQ(app.lastSender, defaults.get());

    // The setting is read at each call, so a value written after the first one still counts.
    KNWriteDefaultBoolValue("StartWithDoc", false);
    defaults->finalInit(&app);
    EXPECT_EQ(app.newCalls, 1);
    KNWriteDefaultBoolValue("StartWithDoc", true);

    // Launched by opening a document: the delegate says so before the end of launch.
    EXPECT_TRUE(DefaultsKN::startUpFlag());
    // Has to come before finalInit. It lowers the start-up flag, and the flag wins although
    // StartWithDoc is true again, so the count stays at 1.
    defaults->dontNeedOne();
    EXPECT_FALSE(DefaultsKN::startUpFlag());
    defaults->finalInit(&app);
    EXPECT_EQ(app.newCalls, 1);
}

// The setting and the application are both there; only the hook is missing.
TEST_F(DefaultsTest, WithoutTheHookFinalInitDoesNothing)
{
    registerTable();
    Application app;
    DefaultsKN::sharedInstance()->finalInit(&app);
    EXPECT_EQ(app.newCalls, 0);
}

// Needs no fixture, since the home folder is passed in and HOME plays no part.
TEST(LibraryDirectory, IsMadeWholeInANewHomeFolder)
{
    QTemporaryDir home;
    // The root folder is not accepted as a home; an empty path is the answer for every refusal in
    // this test.
    EXPECT_EQ(userLibraryDirectoryFor("/", "moldra"), "");

    // No "Library" folder yet: every level is made, private.
    const QString expected = home.path() + "/Library/Kestrin/moldra";
    EXPECT_EQ(userLibraryDirectoryFor(home.path(), "moldra"), expected);
    for (const QString& level : {home.path() + "/Library", home.path() + "/Library/Kestrin", expected}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(level).constData(), &st), 0) << level.toStdString();
        // The mask drops the file type bits from st_mode and leaves the permissions, which must
        // give access to the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level.toStdString();
    }
    EXPECT_EQ(userLibraryDirectoryFor(home.path(), "moldra"), expected); // found the second time

    // A plain file now stands where the folder should be. It is not replaced, and the caller gets
    // an empty path.
    QFile plain(home.path() + "/Library/Kestrin/blocked");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(userLibraryDirectoryFor(home.path(), "blocked"), "");
    // As a folder name ".." would lead back up to Library, so it is refused.
    EXPECT_EQ(userLibraryDirectoryFor(home.path(), ".."), "");
}

} // namespace
} // namespace moldra
