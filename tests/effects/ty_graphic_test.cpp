// Super Text: its text and encoding, kerning (always the text's length),
// the font and its size, the size and centre rules, and what it answers as
// a graphic.

#include "super_text_fixture.h"

#include "framework/defaults_helpers.h"

#include "platform/user_defaults.h"

#include <cmath>

namespace moldra::test {
namespace {

using SuperTextModelTest = SuperTextTest;

TEST_F(SuperTextModelTest, EightBitTextShowsTabsAndLineFeedsAsSpacesUnicodeKeepsThem)
{
    // In 8-bit text the tab and the line feed each read back as one space, so "a\tb\nc" keeps its
    // five positions.
    auto g = superText("a\tb\nc");
    EXPECT_FALSE(g->isUnicode());
    EXPECT_EQ(g->stringValue(), QStringLiteral("a b c"));
    // The alpha makes the text Unicode, and from then on the tab comes back unchanged.
    g->setStringValue(QStringLiteral("\u03b1\tb"));
    EXPECT_TRUE(g->isUnicode());
    EXPECT_EQ(g->stringValue(), QStringLiteral("\u03b1\tb"));
    // Composed characters count once.
    g->setStringValue(QStringLiteral("e\u0301te"));
    // The string holds four UTF-16 units, but the e and its combining accent count as one, which
    // gives 3; asking for the first character returns both units.
    EXPECT_EQ(g->numChars(), 3);
    EXPECT_EQ(TYGraphic::getNextChar(g->stringValue(), 1), QStringLiteral("e\u0301"));
}

TEST_F(SuperTextModelTest, KerningIsOneZeroedValuePerUnitOfTheTextWhateverTheTextBecomes)
{
    auto g = superText("Kern");
    // A range is first index, last index, amount, with the last index included: 0 to 3 covers all
    // four letters of "Kern".
    const KernRange all { 0, 3, 2 };
    g->kernTo(&all);
    ASSERT_TRUE(g->kernArray());
    EXPECT_EQ(*g->kernArray(), std::vector<float>({ 2, 2, 2, 2 }));
    // Longer: the new entries are zero, not whatever was there.
    g->setStringValue("Kerning");
    EXPECT_EQ(*g->kernArray(), std::vector<float>({ 2, 2, 2, 2, 0, 0, 0 }));
    // Shorter: no value outlives its character.
    g->setStringValue("Ke");
    EXPECT_EQ(*g->kernArray(), std::vector<float>({ 2, 2 }));
    g->setStringValue("Kerning");
    // Growing back does not revive the values cut off by "Ke"; only the first two 2s remain, so
    // the total is 4.
    EXPECT_EQ(*g->kernArray(), std::vector<float>({ 2, 2, 0, 0, 0, 0, 0 }));
    EXPECT_FLOAT_EQ(g->kernTotal(), 4);
    g->setStringValue("");
    // Empty text has no array at all, so a caller must test the pointer before reading through it.
    EXPECT_FALSE(g->kernArray());
}

TEST_F(SuperTextModelTest, KernRangesAreClampedToTheText)
{
    auto g = superText("Range");
    // The range 3 to 40 shrinks to 3 to 4 in this five-letter text, and kernBy adds 1.5 to the
    // zeros there.
    const KernRange beyond { 3, 40, 1.5f };
    g->kernBy(&beyond);
    EXPECT_EQ(*g->kernArray(), std::vector<float>({ 0, 0, 0, 1.5f, 1.5f }));
    EXPECT_TRUE(g->useKern());
    // Both ends lie past index 4, so both land on it; kernTo replaces the 1.5 with 3, where kernBy
    // would have made it 4.5.
    const KernRange past { 9, 12, 3 };
    g->kernTo(&past);
    EXPECT_FLOAT_EQ(g->kernForWhere(4), 3) << "a range past the end kerns the last character";
    // No range, or one that starts before the text, touches nothing.
    const std::vector<float> before = *g->kernArray();
    // A negative start is refused outright instead of being moved to 0, even though -1 to 2
    // overlaps the text.
    for (const KernRange& r : { KernRange { -1, 2, 5 }, KernRange { -7, 2, 5 } }) {
        g->kernBy(&r);
        g->kernTo(&r);
    }
    EXPECT_EQ(*g->kernArray(), before);
    EXPECT_EQ(g->kernForWhere(-3), 0);
    EXPECT_EQ(g->kernForWhere(99), 0);

    auto empty = superText("");
    // With no character to clamp to, the request is dropped and kerning stays off.
    const KernRange one { 0, 0, 1 };
    empty->kernBy(&one);
    EXPECT_FALSE(empty->useKern());
    EXPECT_FALSE(empty->kernArray());
}

TEST_F(SuperTextModelTest, SwitchingKerningOnFromOffStartsFromZero)
{
    auto g = superText("Kern");
    const KernRange r { 0, 1, 4 };
    g->kernTo(&r);
    g->changeUseKern(true);
    EXPECT_FLOAT_EQ(g->kernForWhere(0), 4) << "on while on keeps the values";
    g->changeUseKern(false);
    // While kerning is off every index reads as 0, and the earlier 4s are not kept for the next
    // time it is switched on.
    EXPECT_EQ(g->kernForWhere(0), 0);
    g->changeUseKern(true);
    EXPECT_EQ(*g->kernArray(), std::vector<float>(4, 0.0f));
    g->kernTo(&r);
    // Resetting also turns kerning off, so it does more than write zeros into the array.
    g->resetKernArray();
    EXPECT_FALSE(g->useKern());
    EXPECT_EQ(g->kernTotal(), 0);
}

TEST_F(SuperTextModelTest, ANewFontSizeScalesTheKerning)
{
    auto g = superText("Size", TYGraphic::Straight, Point(110, 110), "Helvetica", 12);
    // Going from 12 to 24 points doubles the size, so each 1.5 must become 3.0 to keep the spacing
    // in proportion.
    const KernRange r { 0, 3, 1.5f };
    g->kernTo(&r);
    const float big = 24;
    g->getNewFontSize(&big);
    EXPECT_EQ(g->font().fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(g->fontSize(), 24);
    EXPECT_EQ(*g->kernArray(), std::vector<float>(4, 3.0f));
}

TEST_F(SuperTextModelTest, UnscalingTurnsTheScaleIntoTheFontSize)
{
    // The results fit a starting size of 24: the x scale multiplies it (24 * 2 = 48, 24 * 0.5 =
    // 12), and only when x is 1 does the y scale do so (24 * 0.5 = 12).
    const struct {
        float xs, ys, size;
    } cases[] = { { 2, 0.5f, 48 }, { 1, 0.5f, 12 }, { 0.5f, 0.25f, 12 } };
    for (const auto& c : cases) {
        auto g = superText("Scale");
        g->changeXscale(&c.xs);
        g->changeYscale(&c.ys);
        g->unscale(nullptr);
        EXPECT_EQ(g->fontSize(), c.size) << c.xs << " " << c.ys;
        EXPECT_EQ(g->xscale(), 1);
        EXPECT_EQ(g->yscale(), 1);
    }
}

TEST_F(SuperTextModelTest, TheGraphicKeepsItsCentreWhileItsSizeFollowsTheText)
{
    auto g = superText("Centre", TYGraphic::Straight, Point(200, 300));
    // Centre and width are taken before the text changes; the later checks allow a drift of 1.
    const Point centre(g->bounds().midX(), g->bounds().midY());
    const float width = g->bounds().size.width;
    g->setStringValue("A much longer centre");
    g->getReadyToDisplay();
    EXPECT_GT(g->bounds().size.width, width + 100);
    EXPECT_NEAR(g->bounds().midX(), centre.x, 1);
    EXPECT_NEAR(g->bounds().midY(), centre.y, 1);
    EXPECT_NEAR(g->drawRect().midX(), centre.x, 1);
    // A radial layout grows round the same centre.
    g->setEffect(TYGraphic::FullCircle);
    g->getReadyToDisplay();
    EXPECT_NEAR(g->bounds().midX(), centre.x, 1);
    EXPECT_NEAR(g->bounds().midY(), centre.y, 1);
    // A full circle reaches equally far each way, so its bounds come out square.
    EXPECT_NEAR(g->bounds().size.width, g->bounds().size.height, 1);
}

TEST_F(SuperTextModelTest, AnswersAsAnEditableTextGraphic)
{
    auto g = superText("Title");
    EXPECT_EQ(g->title(), QStringLiteral("Super Text"));
    EXPECT_TRUE(g->isEditable());
    EXPECT_TRUE(g->hasText());
    EXPECT_TRUE(g->isValid());
    EXPECT_EQ(g->plainGraphic(), ClassRegistry::find("TextGraphic"));
    EXPECT_EQ(g->color(), Color::black());
    g->changeColor(Color::red());
    EXPECT_EQ(g->textColor(), Color::red());
    // A new Super Text is plain black text on the user's font.
    auto fresh = std::make_shared<TYGraphic>();
    fresh->init();
    EXPECT_FALSE(fresh->useOutline());
    EXPECT_TRUE(fresh->useDefaultRadius());
    EXPECT_TRUE(fresh->font().isValid());
    // Hit only inside its bounds, only while active and unlocked.
    g->activate();
    const Point inside(g->bounds().midX(), g->bounds().midY());
    EXPECT_TRUE(g->hit(inside));
    EXPECT_FALSE(g->hit(Point(g->bounds().maxX() + 1, inside.y)));
    g->setLocked(true);
    EXPECT_FALSE(g->hit(inside));
}

TEST_F(SuperTextModelTest, AFontMarkedDoubleByteTakesTwoBytesACharacter)
{
    auto g = superText("Bytes", TYGraphic::Straight, Point(110, 110), "Courier", 12);
    EXPECT_EQ(g->numBytesInChar(), 1);
    // The default's key is the font's own name, and it is read at each call: the same graphic
    // answers 2 as soon as the value is written. An invalid font goes back to 1.
    UserDefaults::standard().setObject(QStringLiteral("Courier"), QStringLiteral("YES"));
    EXPECT_EQ(g->numBytesInChar(), 2);
    g->setFont(Font());
    EXPECT_EQ(g->numBytesInChar(), 1);
}

TEST_F(SuperTextModelTest, PlainTextExportIsTheEightBitTextAndALineFeed)
{
    auto g = superText(QStringLiteral("Caf\u00e9"));
    // The leading x shows that the export appends to the data it is given instead of replacing it.
    QByteArray data("x");
    g->writeASCIIToData(data);
    EXPECT_EQ(data, QByteArray("xCaf\xdd\n", 6)) << "the platform's 8-bit encoding";
}

} // namespace
} // namespace moldra::test
