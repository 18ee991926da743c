// Page HTML records: the record of every older layout read as that layout
// stored it (margins, contents kind, quality, title prefix and grid taken
// from the defaults where the layout had none), the current layout round
// trip, the BODY tag and colour values, and the manager's choice between a
// page's own record and the master.
#include "webexport/html_preferences.h"
#include "webexport/html_text.h"
#include "webexport/page_html_record.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include "support/private_defaults.h"
#include "tests/platform/archive_fixture_writer.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

// Archives are built by hand with the fields an older class version held, decoded again, and the
// record's answers compared with what that version can have known. Stored numbers differ from the
// defaults, so a wrong source shows up as a wrong value. The other two tests start from settings
// and defaults instead: one follows a record through its setters and an archive round trip, the
// other asks a manager which record counts for a page. Each test runs on a private table of
// defaults, set up before it and torn down after it.
class PageHtmlRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults.setUp(test::PrivateDefaults::Table::Product);
        // The default grid must differ from the 7 that storedRecord writes. Versions up to 9 are
        // expected to answer this 4 and version 10 the stored 7.
        KNWriteDefaultIntValue(QStringLiteral("HTMLTableCoalesce"), 4);
    }
    void TearDown() override { defaults.tearDown(); }

    test::PrivateDefaults defaults;
};

// A record as the class version `version` wrote it: flags 1 1 0 1 0 1,
// contents kind 1, margins 22 and 33, grid 7, quality 44, strings "H",
// "<BODY>", "F", "u.gif" and prefix "P", where the layout holds them.
ObjectPtr storedRecord(int version)
{
    return ArchiveFixtureWriter::legacyObject({ { "PageHtmlRecord", version } }, [version](Archiver& a) {
        // The contents kind is written as a char in versions 7 and 8, but as an int, followed by
        // the margins, from version 9 on. The sixth flag, which useNavigationBarBelow answers,
        // first appears in version 6.
        const unsigned char on = 1, off = 0, toc = 1;
        if (version <= 5)
            a.encodeValuesOfObjCTypes("CCCCC", on, on, off, on, off);
        else if (version == 6)
            a.encodeValuesOfObjCTypes("CCCCCC", on, on, off, on, off, on);
        else if (version <= 8)
            a.encodeValuesOfObjCTypes("CCCCCCC", on, on, off, on, off, on, toc);
        else
            a.encodeValuesOfObjCTypes("CCCCCCiii", on, on, off, on, off, on, std::int32_t(1), std::int32_t(22),
                std::int32_t(33));
        // Quality joins the strings in version 5 and the prefix in version 8. The grid is written
        // for each version, and versions 9 and 10 write identical fields, so only the version
        // number decides whether the 7 is used.
        const std::optional<QByteArray> h("H"), b("<BODY>"), f("F"), u("u.gif"), p("P");
        if (version <= 4)
            a.encodeValuesOfObjCTypes("****i", h, b, f, u, std::int32_t(7));
        else if (version <= 7)
            a.encodeValuesOfObjCTypes("****ii", h, b, f, u, std::int32_t(7), std::int32_t(44));
        else
            a.encodeValuesOfObjCTypes("****ii*", h, b, f, u, std::int32_t(7), std::int32_t(44), p);
        // The reds run 0, 0.25, 0.5, 0.75, 1, so colours read in the wrong order give a different
        // hex value: the background is the first (#000000), the link colour the last (#FF0000).
        // The cast matters, as integer division would make the first four 0.
        for (int i = 0; i < 5; ++i)
            a.encodeColor(Color::calibratedRGB(float(i) / 4, 0, 0));
    });
}

std::shared_ptr<PageHtmlRecord> readBack(const ObjectPtr& stored)
{
    ArchiveFixtureWriter w;
    w.encodeRootObject(stored);
    Unarchiver reader(w.archiverData());
    return reader.decodeObject<PageHtmlRecord>();
}

TEST_F(PageHtmlRecordTest, EveryOlderLayoutReadsAsItWasStored)
{
    struct Case {
        int version;
        bool below;
        int toc, left, top, grid, quality;
        const char* prefix;
    };
    // Each row differs from the one above only by what its layout added or began to use: quality
    // 75 to 44, the lower bar, the contents kind, the prefix, the margins 10 to 22 and 33, then
    // the grid 4 to 7.
    const Case cases[] = {
        { 4, false, 0, 10, 10, 4, 75, "" },
        { 5, false, 0, 10, 10, 4, 44, "" },
        { 6, true, 0, 10, 10, 4, 44, "" },
        { 7, true, 1, 10, 10, 4, 44, "" },
        { 8, true, 1, 10, 10, 4, 44, "P" },
        { 9, true, 1, 22, 33, 4, 44, "P" },
        { 10, true, 1, 22, 33, 7, 44, "P" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::shared_ptr<PageHtmlRecord> r = readBack(storedRecord(c.version));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->useMaster());
        EXPECT_TRUE(r->useNavigationBar());
        EXPECT_FALSE(r->storedGifsHaveAlpha());
        EXPECT_TRUE(r->gifsHaveAlpha()) << "always, whatever was stored";
        EXPECT_TRUE(r->bgColorFromView());
        EXPECT_FALSE(r->userSetBody());
        EXPECT_EQ(r->useNavigationBarBelow(), c.below);
        EXPECT_EQ(r->textTOC(), c.toc);
        EXPECT_EQ(r->leftMargin(), c.left);
        EXPECT_EQ(r->topMargin(), c.top);
        EXPECT_EQ(r->gridSize(), c.grid);
        EXPECT_EQ(r->compressionFactor(), c.quality);
        EXPECT_EQ(r->pageTitlePrefix(), QLatin1String(c.prefix));
        EXPECT_EQ(r->header(), QStringLiteral("H"));
        // The userSetBody flag is false here, yet reading does not rebuild the tag from the
        // decoded colours.
        EXPECT_EQ(r->bodyString(), QStringLiteral("<BODY>")) << "taken as stored";
        EXPECT_EQ(r->footer(), QStringLiteral("F"));
        EXPECT_EQ(r->imageURL(), QStringLiteral("u.gif"));
        EXPECT_EQ(colorStringFor(*r->linkColor()), QStringLiteral("#FF0000"));
        EXPECT_EQ(colorStringFor(*r->bgColor()), QStringLiteral("#000000"));
    }
}

TEST_F(PageHtmlRecordTest, TheCurrentLayoutRoundTripsAndTheBodyFollowsTheColours)
{
    PageHtmlRecord::Settings s;
    s.header = QStringLiteral("<b>head</b>");
    s.footer = QStringLiteral("foot");
    s.titlePrefix = QStringLiteral("Shop");
    s.imageURL = QString();
    // Half green becomes 7F in the tag: 0.5 * 255 = 127.5, cut down to 127. Rounding up would give
    // 80.
    s.bgColor = Color::calibratedRGB(1, 0.5f, 0);
    s.textColor = Color::black();
    s.linkColor = Color::blue();
    // Out-of-range values on purpose: -1 means no contents list and survives as -1, a negative
    // grid becomes 0, and a factor of 0 becomes 75.
    s.textTOC = -1;
    s.gridSize = -3;
    s.factor = 0;
    auto record = std::make_shared<PageHtmlRecord>();
    record->initWithSettings(s);
    EXPECT_EQ(record->gridSize(), 0);
    EXPECT_EQ(record->compressionFactor(), 75);
    EXPECT_TRUE(record->noTOC());
    // The unset ALINK and VLINK colours are written as white, and the empty image address leaves
    // out BACKGROUND.
    EXPECT_EQ(record->bodyString(), QStringLiteral("<BODY BGCOLOR=\"#FF7F00\" TEXT=\"#000000\" LINK=\"#0000FF\" "
                                                   "ALINK=\"#FFFFFF\" VLINK=\"#FFFFFF\">"));
    record->setImageURL(QStringLiteral("bg \"1\".gif"));
    EXPECT_TRUE(record->bodyString().startsWith(QLatin1String("<BODY BGCOLOR"))) << "the address alone changes nothing";
    // Setting a colour rebuilds the tag, and only then does the address set above appear in it,
    // its quotes escaped.
    record->setVlinkColor(Color::red());
    EXPECT_EQ(record->bodyString(), QStringLiteral("<BODY BACKGROUND=\"bg &quot;1&quot;.gif\" BGCOLOR=\"#FF7F00\" "
                                                   "TEXT=\"#000000\" LINK=\"#0000FF\" ALINK=\"#FFFFFF\" VLINK=\"#FF0000\">"));
    // The flag has to be on before the next colour is set, or the typed tag would be replaced by a
    // built one.
    record->setUserSetBody(true);
    record->setBodyString(QStringLiteral("<BODY>"));
    record->setBGColor(Color::white());
    EXPECT_EQ(record->bodyString(), QStringLiteral("<BODY>")) << "a typed BODY tag stays";
    // Neither 5 nor 12 is the default (4 and 10), so a reader falling back to defaults would be
    // caught.
    record->setGridSize(5);
    record->setLeftMargin(12);

    Archiver coder;
    coder.encodeRootObject(record);
    Unarchiver reader(coder.archiverData());
    const std::shared_ptr<PageHtmlRecord> back = reader.decodeObject<PageHtmlRecord>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header(), record->header());
    EXPECT_EQ(back->footer(), record->footer());
    EXPECT_EQ(back->pageTitlePrefix(), record->pageTitlePrefix());
    EXPECT_EQ(back->imageURL(), record->imageURL());
    EXPECT_EQ(back->bodyString(), QStringLiteral("<BODY>"));
    EXPECT_TRUE(back->userSetBody());
    EXPECT_EQ(back->gridSize(), 5) << "the current layout keeps its grid";
    EXPECT_EQ(back->leftMargin(), 12);
    EXPECT_EQ(back->textTOC(), -1);
    EXPECT_EQ(colorStringFor(*back->vlinkColor()), QStringLiteral("#FF0000"));
    // The tag shows a missing colour as white, so only the accessor can tell none from white.
    EXPECT_FALSE(back->alinkColor().has_value()) << "no colour stays none";
}

TEST_F(PageHtmlRecordTest, TheManagerAnswersAPagesOwnRecordUnlessItDefersToTheMaster)
{
    // These are written before the master is asked for, since it takes its quality and BODY tag
    // from them.
    KNWriteDefaultIntValue(QStringLiteral("JPEG_Compression"), 61);
    KNWriteDefaultBoolValue(QStringLiteral("HTMLUseDocHTMLInfo"), false);
    KNWriteDefaultStringValue(QStringLiteral("HTMLBodyString"), QStringLiteral("<BODY BGCOLOR=\"#123456\">"));
    auto first = std::make_shared<GraphicViewKestrin>();
    auto second = std::make_shared<GraphicViewKestrin>();
    // The manager gets raw pointers from this callback, which captures the views by reference.
    // They are declared before it and so outlive it.
    PageHtmlManager manager([&] { return std::vector<GraphicViewKestrin*> { first.get(), second.get() }; });
    const std::shared_ptr<PageHtmlRecord> master = manager.masterRecord();
    ASSERT_TRUE(master);
    EXPECT_EQ(master->compressionFactor(), 61);
    EXPECT_EQ(master->gridSize(), 4);
    EXPECT_FALSE(master->useMaster());
    EXPECT_TRUE(master->userSetBody());
    EXPECT_EQ(master->bodyString(), QStringLiteral("<BODY BGCOLOR=\"#123456\">"));

    auto own = HTMLPreferences::defaultPageRecord();
    manager.setRecordForPage(own, 1);
    EXPECT_EQ(manager.recordForPage(0), master) << "a page without a record";
    EXPECT_EQ(manager.recordForPage(1), own);
    // The manager holds this same object, so changing the flag alters its next answer without
    // setting the record again.
    own->setUseMaster(true);
    EXPECT_EQ(manager.recordForPage(1), master);
    // Index 7 lies beyond the two pages and gets the master, not null.
    EXPECT_EQ(manager.recordForPage(7), master);
}

} // namespace
} // namespace moldra
