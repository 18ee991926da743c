/*
 * Checks the product's defaults table from three sides: the dictionary as
 * DefaultsMX::loadDictionary builds it, the values that come back through the KNGetDefault readers
 * after registerDefaults, and the effects of user values laid over the table. The fixture gives
 * each test private defaults, so a test calls registerDefaults itself before it reads a registered
 * value. Table entries are text except for the colours, which are archived bytes, so the readers
 * do the conversion to numbers and switches. Registering also sets Color's global alpha switch,
 * which one test drives through several rounds.
 */
#include "product/defaults_mx.h"

#include "framework/defaults_helpers.h"

#include "platform/color.h"
#include "platform/user_defaults.h"

#include "support/private_defaults.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

// The order counts as well as the names: the first test compares this list, appended to the
// framework's keys, with the dictionary's own key order. A key added to the product's table has to
// be added here at the same place. Keys ending in "Color" are expected to hold archived colour
// bytes, the rest text.
const QStringList productKeys {
    "GroupArtDirectory", "GroupFXDirectory", "JPEG_Compression", "SuperTextFontSize", "SuperTextFontName",
    "GridShownInUserPS", "LoadLayersPanelOnLaunch", "DemoTimeInterval", "CopyLinkLocally", "AllowImagesInPatterns",
    "BrushIsBlobby", "BrushStartsSmall", "BrushMinWidth", "BrushMaxWidth", "BrushDelta", "BrushCycles",
    "NewLayerAddsSelection", "EmbedMoldraObjectsInEPS", "AutotraceMaxVariation", "AutotraceMinCurveHeight",
    "InitialOutlineColor", "InitialFillColor", "InitialNeonColor", "InitialShadowColor", "InitialMultipleStartColor",
    "InitialMultipleEndColor", "InitialFillStartColor", "InitialFillEndColor", "HTMLHardSpace", "HTMLTableCoalesce",
    "OmniVerticalBug", "HTMLEncoding", "HTMLUseNavigationBarBelow", "HTMLUseNavigationBar", "HTMLTOCIsText",
    "HTMLUseDocHTMLInfo", "HTMLBColorIsFromView", "HTMLCompactOutput", "HTMLCenterTable", "HTMLStyle", "HTMLHeader",
    "HTMLFooter", "HTMLTitle", "HTMLTopTableMargin", "HTMLLeftTableMargin", "HTMLGridSize", "HTMLLinkColor",
    "HTMLTextColor", "HTMLBgColor", "HTMLVlinkColor", "HTMLAlinkColor",
};

class DefaultsMXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No table is asked for here, so tests that need registered values call
        // DefaultsMX::registerDefaults() themselves, and others can look at a dictionary or a
        // stored text on its own.
        defaults.setUp(test::PrivateDefaults::Table::None);
    }
    void TearDown() override
    {
        defaults.tearDown();
    }

    test::PrivateDefaults defaults;
};

TEST_F(DefaultsMXTest, TableIsTheFrameworksThenTheProducts)
{
    // The framework's table is loaded alone first, to serve as the yardstick for the combined one.
    DefaultsDictionary framework;
    DefaultsKN::loadDictionary(framework);
    DefaultsDictionary d;
    DefaultsMX::loadDictionary(d);
    // The lists are compared in order. Since loading replaces an existing key in place, a product
    // key that repeated a framework key would stand once in d but twice in the sum, so this also
    // shows that the two sets do not overlap.
    EXPECT_EQ(d.keys(), framework.keys() + productKeys);
    for (const QString& key : framework.keys())
        EXPECT_EQ(d.objectForKey(key), framework.objectForKey(key)) << key.toStdString();
    // Text everywhere but in the colours.
    for (const QString& key : productKeys) {
        const bool colour = key.endsWith("Color");
        EXPECT_EQ(d.objectForKey(key).typeId(), colour ? QMetaType::QByteArray : QMetaType::QString)
            << key.toStdString();
    }
    // Numbers and switches are kept as text: 75 is the string "75" until a reader converts it.
    EXPECT_EQ(d.objectForKey("JPEG_Compression"), QVariant("75"));
    EXPECT_EQ(d.objectForKey("EmbedMoldraObjectsInEPS"), QVariant("no"));
    EXPECT_EQ(d.objectForKey("SuperTextFontName"), QVariant(""));
}

TEST_F(DefaultsMXTest, ProductValuesReplaceEarlierOnesInPlace)
{
    // Whatever the dictionary already holds under a product key, the product's
    // value wins, and the key keeps its first place.
    DefaultsDictionary d;
    // Both values differ from the product's own ("75" and black), so a load that left existing
    // entries alone would be noticed.
    d.setObjectForKey("10", "JPEG_Compression");
    d.setObjectForKey(archivedColorData(Color::purple()), "InitialFillColor");
    DefaultsMX::loadDictionary(d);
    EXPECT_EQ(d.objectForKey("JPEG_Compression"), QVariant("75"));
    EXPECT_EQ(d.objectForKey("InitialFillColor"), QVariant(archivedColorData(Color::black())));
    // In a table built from nothing the framework's keys lead. This key comes first only because
    // it was set before loading, and the count of 1 shows that replacing it added no second entry.
    EXPECT_EQ(d.keys().first(), "JPEG_Compression");
    EXPECT_EQ(d.keys().count("JPEG_Compression"), 1);
}

TEST_F(DefaultsMXTest, FreshUserReadsTheProductsValues)
{
    DefaultsMX::registerDefaults();
    EXPECT_EQ(KNGetDefaultStringValue("GroupArtDirectory"), "/usr/local/share/Moldra/MoldraImages");
    EXPECT_EQ(KNGetDefaultStringValue("GroupFXDirectory"), "/usr/local/share/Moldra/MoldraFXs");
    EXPECT_EQ(KNGetDefaultIntValue("JPEG_Compression"), 75);
    EXPECT_EQ(KNGetDefaultFloatValue("SuperTextFontSize"), 24.0f);
    EXPECT_EQ(KNGetDefaultStringValue("SuperTextFontName"), "");
    EXPECT_TRUE(KNGetDefaultBoolValue("GridShownInUserPS"));
    EXPECT_FALSE(KNGetDefaultBoolValue("LoadLayersPanelOnLaunch"));
    EXPECT_EQ(KNGetDefaultIntValue("DemoTimeInterval"), 2);
    EXPECT_TRUE(KNGetDefaultBoolValue("CopyLinkLocally"));
    EXPECT_FALSE(KNGetDefaultBoolValue("AllowImagesInPatterns"));
    EXPECT_TRUE(KNGetDefaultBoolValue("BrushIsBlobby"));
    EXPECT_TRUE(KNGetDefaultBoolValue("BrushStartsSmall"));
    EXPECT_EQ(KNGetDefaultFloatValue("BrushMinWidth"), 1.0f);
    EXPECT_EQ(KNGetDefaultFloatValue("BrushMaxWidth"), 50.0f);
    EXPECT_EQ(KNGetDefaultFloatValue("BrushDelta"), 1.0f);
    EXPECT_TRUE(KNGetDefaultBoolValue("BrushCycles"));
    EXPECT_TRUE(KNGetDefaultBoolValue("NewLayerAddsSelection"));
    EXPECT_FALSE(KNGetDefaultBoolValue("EmbedMoldraObjectsInEPS"));
    EXPECT_EQ(KNGetDefaultIntValue("AutotraceMaxVariation"), 15);
    EXPECT_EQ(KNGetDefaultIntValue("AutotraceMinCurveHeight"), 4);

    const std::vector<std::pair<const char*, Color>> colours = {
        { "InitialOutlineColor", Color::black() }, { "InitialFillColor", Color::black() },
        { "InitialNeonColor", Color::orange() }, { "InitialShadowColor", Color::lightGray() },
        { "InitialMultipleStartColor", Color::magenta() }, { "InitialMultipleEndColor", Color::cyan() },
        { "InitialFillStartColor", Color::magenta() }, { "InitialFillEndColor", Color::yellow() },
        { "HTMLLinkColor", Color::red() }, { "HTMLTextColor", Color::black() }, { "HTMLBgColor", Color::white() },
        { "HTMLVlinkColor", Color::blue() }, { "HTMLAlinkColor", Color::yellow() },
    };
    // Each colour is read twice: as raw bytes, which must equal the archived form exactly, and
    // through the colour reader, which has to decode those bytes to the same colour.
    for (const auto& [key, colour] : colours) {
        EXPECT_EQ(UserDefaults::standard().dataForKey(key), archivedColorData(colour)) << key;
        EXPECT_EQ(KNGetDefaultColorValue(key), colour) << key;
    }

    EXPECT_EQ(KNGetDefaultIntValue("HTMLHardSpace"), 3);
    EXPECT_EQ(KNGetDefaultIntValue("HTMLTableCoalesce"), 3);
    EXPECT_EQ(KNGetDefaultIntValue("OmniVerticalBug"), 0);
    EXPECT_EQ(KNGetDefaultIntValue("HTMLEncoding"), 2);
    EXPECT_TRUE(KNGetDefaultBoolValue("HTMLUseNavigationBarBelow"));
    EXPECT_FALSE(KNGetDefaultBoolValue("HTMLUseNavigationBar"));
    EXPECT_EQ(KNGetDefaultIntValue("HTMLTOCIsText"), 0);
    EXPECT_TRUE(KNGetDefaultBoolValue("HTMLUseDocHTMLInfo"));
    EXPECT_TRUE(KNGetDefaultBoolValue("HTMLBColorIsFromView"));
    EXPECT_FALSE(KNGetDefaultBoolValue("HTMLCompactOutput"));
    EXPECT_TRUE(KNGetDefaultBoolValue("HTMLCenterTable"));
    EXPECT_EQ(KNGetDefaultIntValue("HTMLStyle"), 2);
    for (const char* key : { "HTMLHeader", "HTMLFooter", "HTMLTitle" })
        EXPECT_EQ(KNGetDefaultStringValue(key), "") << key;
    EXPECT_EQ(KNGetDefaultIntValue("HTMLTopTableMargin"), 8);
    EXPECT_EQ(KNGetDefaultIntValue("HTMLLeftTableMargin"), 8);
    EXPECT_EQ(KNGetDefaultIntValue("HTMLGridSize"), 8);

    // The framework's keys are registered too.
    EXPECT_EQ(KNGetDefaultIntValue("KnobSize"), 5);
    // This switch is what registerDefaults also passes on to Color, as the alpha test shows.
    EXPECT_TRUE(KNGetDefaultBoolValue("AllowAlpha"));

    // What the user sets wins over the table, and removing it shows the table again.
    KNWriteDefaultColorValue("InitialFillColor", Color::purple());
    EXPECT_EQ(KNGetDefaultColorValue("InitialFillColor"), Color::purple());
    UserDefaults::standard().removeObjectForKey("InitialFillColor");
    EXPECT_EQ(KNGetDefaultColorValue("InitialFillColor"), Color::black());
}

TEST_F(DefaultsMXTest, NumericPreferencesAreHeldToTheRangeTheirControlsAllowWhenRead)
{
    // A defaults file edited by hand, or written by another program.
    DefaultsMX::registerDefaults();
    // The stored text goes in as a user value; the last member is what the float reader must
    // return for it.
    struct Case {
        const char* key;
        const char* stored;
        float read;
    };
    // Values past a limit become that limit: "500" reads as 100 and "-5" as 0, while "2.5" and
    // "36" pass unchanged. "1e39" is beyond the largest float (about 3.4e38) and must still come
    // out as the finite upper limit, and "nan", which compares with nothing, must come out as the
    // lower one.
    const Case cases[] = {
        { "LineWidth", "1e39", 1000000 },
        { "LineWidth", "-3", 0 },
        { "LineWidth", "2.5", 2.5f },
        { "SuperTextFontSize", "1e39", 14400 },
        { "SuperTextFontSize", "0", 1 },
        { "SuperTextFontSize", "-24", 1 },
        { "SuperTextFontSize", "nan", 1 },
        { "SuperTextFontSize", "36", 36 },
        { "KnobSize", "100000", 999 },
        { "UndoLevels", "0", 1 },
        { "JPEG_Compression", "500", 100 },
        { "TIFFLockedPercent", "7", 1 },
        { "BrushMaxWidth", "1e39", 1000000 },
        { "DemoTimeInterval", "-5", 0 },
    };
    // The limits apply on reading, so the out-of-range text itself is stored as it stands. For the
    // integer reader the expected value is cut to a whole number: "2.5" must give 2.
    for (const Case& c : cases) {
        UserDefaults::standard().setObject(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        EXPECT_EQ(KNGetDefaultFloatValue(QString::fromLatin1(c.key)), c.read) << c.key << " " << c.stored;
        // The integer reader reads "1e39" as far as its integer goes (1).
        if (!QByteArray(c.stored).contains('e'))
            EXPECT_EQ(KNGetDefaultIntValue(QString::fromLatin1(c.key)), int(c.read)) << c.key << " " << c.stored;
    }
}

TEST_F(DefaultsMXTest, AlphaSwitchFollowsAllowAlpha)
{
    const Color translucent = Color::calibratedRGB(1, 0, 0, 0.25f);

    // Alpha starts out ignored, so the first registration has to clear the switch actively;
    // leaving it untouched would fail.
    Color::setIgnoresAlpha(true);
    DefaultsMX::registerDefaults(); // "AllowAlpha" is registered as "yes"
    EXPECT_FALSE(Color::ignoresAlpha());
    EXPECT_EQ(translucent.alpha(), 0.25f);

    // The user's "no" lies over the registered "yes", and registering again carries it to Color.
    // The same constant colour then reports 1 instead of 0.25, so alpha() consults the switch when
    // asked rather than when the colour is made.
    KNWriteDefaultBoolValue("AllowAlpha", false);
    DefaultsMX::registerDefaults();
    EXPECT_TRUE(Color::ignoresAlpha());
    EXPECT_EQ(translucent.alpha(), 1.0f);

    // Written as capitals and as plain text, not through the boolean writer, to show that
    // registering applies the same case-blind rule. It also leaves the global switch in its usual
    // state.
    UserDefaults::standard().setObject("AllowAlpha", QString("YES"));
    DefaultsMX::registerDefaults();
    EXPECT_FALSE(Color::ignoresAlpha());
}

TEST_F(DefaultsMXTest, SharedInstanceIsOfTheProductsClassWhenItAsksFirst)
{
    // The order of the two calls matters: the product's class asks first and creates the instance,
    // and the framework's accessor must then return that same object instead of making its own.
    auto shared = DefaultsMX::sharedInstance();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->className(), "DefaultsMX");
    EXPECT_EQ(DefaultsKN::sharedInstance(), shared);
    EXPECT_TRUE(shared->isKindOf("DefaultsKN"));
}

TEST_F(DefaultsMXTest, EveryRegisteredSwitchReadsByTheBooleanRule)
{
    // The rule: true for "yes" in any case and for a text holding a non-zero
    // integer; false for everything else, "no" and "true" included.
    struct Case {
        const char* text;
        bool reads;
    };
    // "yes" must match as a whole, so "yes please" is false, and a number counts by being
    // non-zero, so "-1" is true.
    const Case rule[] = { { "yes", true }, { "YES", true }, { "Yes", true }, { "1", true }, { "42", true },
        { "-1", true }, { "no", false }, { "NO", false }, { "0", false }, { "", false }, { "true", false },
        { "yes please", false } };
    for (const Case& c : rule) {
        UserDefaults::standard().setObject("Switch", QString::fromLatin1(c.text));
        EXPECT_EQ(KNGetDefaultBoolValue("Switch"), c.reads) << c.text;
    }
    UserDefaults::standard().removeObjectForKey("Switch");

    // Every switch of both tables reads as it is registered.
    DefaultsMX::registerDefaults();
    DefaultsDictionary d;
    DefaultsMX::loadDictionary(d);
    int switches = 0;
    // Switches are found by their value, not from a list, so a new "yes" or "no" entry is covered
    // without touching this test. Colours drop out by type and numbers by their text.
    for (const QString& key : d.keys()) {
        const QVariant value = d.objectForKey(key);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString().toLower();
        if (text != u"yes" && text != u"no")
            continue;
        ++switches;
        EXPECT_EQ(KNGetDefaultBoolValue(key), text == u"yes") << key.toStdString();
    }
    // Without this the loop could pass by finding no switch at all.
    EXPECT_GT(switches, 0);
    EXPECT_FALSE(KNGetDefaultBoolValue("SaveBackUpFile"));
}

} // namespace
} // namespace moldra
