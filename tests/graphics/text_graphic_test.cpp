/*
 * Exercises text graphics from intake to drawing: plain text, the address block and the date
 * marker, the last two built on TextGraphic. Most tests turn a string into RTF with rtfOf, load it
 * with textFrom and read back text, font and bounds. For old archive layouts, oldText or a lambda
 * describes an object part by part, fixture turns it into bytes, and Unarchiver reads them. The
 * date tests replace the day clock of DateText and the inspector test replaces the shared
 * Application; both are process-wide, so each test that changes one puts it back before it ends.
 */
#include "graphics/address_graphic.h"
#include "graphics/date_text.h"
#include "graphics/text_graphic.h"

#include "framework/app_kestrin.h"
#include "framework/date_library.h"

#include "graphics/graphic_roles.h"

#include "platform/application.h"
#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/event.h"
#include "platform/ps_encoding.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include "picture_fixture.h"
#include "tests/platform/archive_fixture_writer.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace moldra {
namespace {

// Passes a pointer that is never null, so an empty array tests "data with no bytes". The case of
// no data at all needs a direct call of initFromData(nullptr).
std::shared_ptr<TextGraphic> textFrom(const QByteArray& data)
{
    auto text = std::make_shared<TextGraphic>();
    text->initFromData(&data);
    return text;
}

// The RTF of one paragraph in one font.
QByteArray rtfOf(const QString& string, const char* font = "Times-Roman", double size = 12)
{
    auto document = makeRichTextDocument();
    // The font lookup is dereferenced unchecked, so callers must name a font that the lookup
    // finds.
    QTextCursor(document.get()).insertText(string, charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(font), size)));
    return writeRTF(*document);
}

// ---- Intake and sizing ------------------------------------------------------

TEST(TextGraphicTest, DataStartingAsRTFIsKeptByteForByteAndAnythingElseIsText)
{
    const QByteArray rtf = rtfOf(QStringLiteral("Hello world"), "Helvetica-Bold", 20);
    auto text = textFrom(rtf);
    EXPECT_EQ(text->richTextData(), rtf);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Hello world"));
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(text->bounds().origin, Point(0, 0));
    // Sized to fit its one line: as wide as the words (the layout keeps
    // advances in 1/64 point), one line high.
    const Font bold = *Font::fontWithNameSize(u"Helvetica-Bold", 20);
    // The tolerance is one layout unit for each of the 11 characters: every advance may be rounded
    // by up to 1/64 point, so the sum may differ from the measured width by 11/64, about 0.17
    // point.
    EXPECT_NEAR(text->bounds().size.width, bold.widthOfText(u"Hello world"), 11 / 64.0);
    // A loose range that fits one line of 20 point type but not two, which would need about 40
    // points.
    EXPECT_GT(text->bounds().size.height, 18);
    EXPECT_LT(text->bounds().size.height, 30);
    EXPECT_FALSE(text->isFramed());

    // Capitals are not RTF; UTF-8 and the 8-bit encoding are both read.
    auto capitals = textFrom("{\\RTF1 x}");
    EXPECT_EQ(capitals->stringValue(), QStringLiteral("{\\RTF1 x}"));
    // The literal text comes back wrapped in real RTF, so richTextData holds RTF whichever way the
    // text came in.
    EXPECT_TRUE(isRTFData(capitals->richTextData()));
    EXPECT_EQ(textFrom("caf\xc3\xa9")->stringValue(), QStringLiteral("caf\u00e9"));
    // A lone 0xE9 opens a three-byte UTF-8 sequence that never follows, so the bytes are not valid
    // UTF-8 and the 8-bit encoding is used. In the line above, 0xC3 0xA9 is a complete sequence
    // and is read as UTF-8.
    EXPECT_EQ(textFrom("caf\xe9")->stringValue(), decodeText(PSEncoding::NextStep, "caf\xe9"));
    EXPECT_EQ(textFrom("two\nlines")->stringValue(), QStringLiteral("two\nlines"));
}

TEST(TextGraphicTest, EmptyDataGivesAFixedSizeAndNoDataAnEmptyText)
{
    auto text = textFrom(QByteArray());
    EXPECT_EQ(text->bounds().size, Size(400, 300));
    auto empty = std::make_shared<TextGraphic>();
    empty->initFromData(nullptr);
    EXPECT_TRUE(empty->isEmpty());
    // Qt tells a null string from an empty one; with no data the value must be null, which isEmpty
    // alone would not show.
    EXPECT_TRUE(empty->stringValue().isNull());
    EXPECT_FALSE(empty->font().isValid());
    EXPECT_EQ(empty->textAlignment(), 0);
}

TEST(TextGraphicTest, SettingAStringGrowsFromTheOriginAndKeepsTheAlignment)
{
    auto text = std::make_shared<TextGraphic>();
    text->init();
    // The size starts at zero, so the size checked below comes entirely from setting the string,
    // while the origin must survive it.
    text->setBounds(Rect(10, 20, 0, 0));
    const Font times = *Font::fontWithNameSize(u"Times-Roman", 12);
    text->setTextFont(QStringLiteral("short"), &times);
    // "short" at 12 points is far narrower than 400, so this size is a minimum and not a
    // measurement. The longer line below shows that the width can grow past it.
    EXPECT_EQ(text->bounds(), Rect(10, 20, 400, 125));

    text->setTextAlignment(2);
    EXPECT_EQ(text->textAlignment(), 2);
    const Font big = *Font::fontWithNameSize(u"Helvetica", 48);
    // The string has 56 characters, so an average advance of a little over 7 points already passes
    // 400, and 48 point Helvetica exceeds that easily. The alignment set before must survive the
    // replacement of both text and font.
    text->setTextFont(QStringLiteral("a line much longer than four hundred points at this size"), &big);
    EXPECT_EQ(text->textAlignment(), 2);
    EXPECT_EQ(text->bounds().origin, Point(10, 20));
    EXPECT_GT(text->bounds().size.width, 400);
    EXPECT_EQ(text->font(), big);

    // No font: the user's.
    text->setTextFontAlignment(QStringLiteral("x"), nullptr, 3);
    EXPECT_EQ(text->font(), defaultTextFont());
    EXPECT_EQ(text->textAlignment(), 3);
}

TEST(TextGraphicTest, PasteboardsOfferRTFOrAString)
{
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), rtfOf(QStringLiteral("rich")));
    QMimeData plain;
    plain.setText(QStringLiteral("plain"));
    QMimeData emptyString;
    // The text type is set but holds no characters. Initialising from it must fail just as it does
    // from a pasteboard with nothing on it.
    emptyString.setText(QString());
    QMimeData none;
    EXPECT_TRUE(TextGraphic::canInitWithPasteboard(&rtf));
    EXPECT_TRUE(TextGraphic::canInitWithPasteboard(&plain));
    EXPECT_FALSE(TextGraphic::canInitWithPasteboard(&none));

    auto text = std::make_shared<TextGraphic>();
    ASSERT_TRUE(text->initWithPasteboard(&rtf));
    EXPECT_EQ(text->stringValue(), QStringLiteral("rich"));
    // Initialises the same graphic a second time, so the earlier "rich" must be replaced and not
    // added to.
    EXPECT_TRUE(text->initWithPasteboard(&plain));
    EXPECT_EQ(text->stringValue(), QStringLiteral("plain"));
    EXPECT_FALSE(std::make_shared<TextGraphic>()->initWithPasteboard(&emptyString));
    EXPECT_FALSE(std::make_shared<TextGraphic>()->initWithPasteboard(&none));

    // Replacing keeps size and place.
    const Rect before = text->bounds();
    // An empty rectangle is the answer when the pasteboard has nothing usable, and the text stays
    // as it was. On success the answer is the graphic's extended bounds.
    EXPECT_EQ(text->reinitWithPasteboard(&none), Rect());
    EXPECT_EQ(text->reinitWithPasteboard(&rtf), text->extendedBounds());
    EXPECT_EQ(text->stringValue(), QStringLiteral("rich"));
    EXPECT_EQ(text->bounds(), before);
}

// ---- Whole-text operations --------------------------------------------------

TEST(TextGraphicTest, WholeTextChangesRewriteTheRTFAndTheColourFieldsStay)
{
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("Times "), charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 12)));
    cursor.insertText(QStringLiteral("Courier"), charFormatForFont(*Font::fontWithNameSize(u"Courier-Bold", 9)));
    auto text = textFrom(writeRTF(*document));
    // Green goes in first so that the red set next can be told apart: red must reach the
    // characters, while the fill and line colours must still be green at the end.
    text->changeColor(Color::calibratedRGB(0, 1, 0));

    text->setTextColor(Color::calibratedRGB(1, 0, 0));
    EXPECT_TRUE(text->richTextData().contains("\\red255\\green0\\blue0;"));
    // The text's colour is its characters'; the graphic's colours stay.
    EXPECT_TRUE(text->textColor().isEqual(Color::calibratedRGB(1, 0, 0)));
    EXPECT_TRUE(text->fillColor().isEqual(Color::calibratedRGB(0, 1, 0)));
    EXPECT_TRUE(text->lineColor().isEqual(Color::calibratedRGB(0, 1, 0)));

    // A font change runs over every run and keeps the others' faces apart.
    struct Bigger : Object, FontConversionRole {
        // Doubles the size and keeps the face, so the 12 point run must become 24 and the 9 point
        // run 18. A change that applied one font to the whole text would lose Courier-Bold.
        Font convertFont(const Font& f) const override { return *Font::fontWithNameSize(f.fontName(), f.pointSize() * 2); }
    } bigger;
    text->changeFont(&bigger);
    auto back = makeRichTextDocument();
    readRTF(text->richTextData(), *back);
    QStringList runs;
    // Walks the fragments of the first block only, which is enough because the text is a single
    // paragraph; each fragment is one run of equal format.
    for (auto it = back->begin().begin(); !it.atEnd(); ++it)
        runs << fontOfCharFormat(it.fragment().charFormat()).fontName() + " " + QString::number(fontOfCharFormat(it.fragment().charFormat()).pointSize());
    EXPECT_EQ(runs, QStringList({ "Times-Roman 24", "Courier-Bold 18" }));
    // The graphic's own font follows the first run, hence 24 and not the 18 of the second.
    EXPECT_EQ(text->font().pointSize(), 24);

    // setFont changes the cache only.
    const QByteArray rtf = text->richTextData();
    text->setFont(*Font::fontWithNameSize(u"Symbol", 5));
    EXPECT_EQ(text->richTextData(), rtf);
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Symbol"));
}

TEST(TextGraphicTest, GeometryOfAText)
{
    auto text = textFrom(rtfOf(QStringLiteral("x")));
    text->setBounds(Rect(10, 20, 100, 50));
    const Rect plain = text->extendedBounds();
    text->setFramed(true);
    // The origin moves 5 to the left while the width grows by 5, so the right edge stays where it
    // was. The height grows by 5 from an unchanged y.
    EXPECT_EQ(text->extendedBounds(), Rect(plain.origin.x - 5, plain.origin.y, plain.size.width + 5, plain.size.height + 5));

    text->setRotation(45);
    // Rotation is refused for a text: the angle stays 0 and the flag word must not claim that one
    // was set.
    EXPECT_EQ(text->rotation(), 0);
    EXPECT_FALSE(G2Flags::fromWord(text->g2Flags()).rotationSet);

    const float ascender = float(text->font().ascender());
    // The baseline is the origin's y plus the height plus the ascender. moveBaselineTo solves the
    // same sum for y, so a target of 300 gives 300 - ascender - 50, and a null target leaves the
    // text where it is.
    EXPECT_FLOAT_EQ(text->baseline(), 20 + 50 + ascender);
    const float target = 300;
    text->moveBaselineTo(&target);
    EXPECT_FLOAT_EQ(text->bounds().origin.y, 300 - ascender - 50);
    text->moveBaselineTo(nullptr);
    EXPECT_FLOAT_EQ(text->bounds().origin.y, 300 - ascender - 50);

    QByteArray ascii;
    text->writeASCIIToData(ascii);
    EXPECT_EQ(ascii, "x\n");
    // The "<" placed beforehand shows that the RTF is appended to the buffer and does not replace
    // its contents.
    QByteArray data("<");
    text->writeRTFToData(data);
    EXPECT_EQ(data, "<" + text->richTextData());
}

// ---- Archives ---------------------------------------------------------------

TEST(TextGraphicTest, ArchivesRoundTrip)
{
    auto text = textFrom(rtfOf(QStringLiteral("Archived \u00e9 text"), "Palatino-Italic", 15));
    text->setBounds(Rect(5, 6, 200, 40));
    text->setFramed(true);
    // A bare Object will do as the link, because the archive keeps only the fact that the text is
    // linked.
    text->setLink(std::make_shared<Object>());
    auto back = std::dynamic_pointer_cast<TextGraphic>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(text)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->richTextData(), text->richTextData());
    EXPECT_EQ(back->bounds(), text->bounds());
    EXPECT_TRUE(back->isFramed());
    EXPECT_TRUE(back->mightBeLinked());
    EXPECT_FALSE(back->link()); // the link itself is the link manager's
    EXPECT_EQ(back->font().fontName(), QStringLiteral("Palatino-Italic"));

    // A text that was initialised but never given content must also survive the round trip and
    // still count as empty.
    auto empty = std::make_shared<TextGraphic>();
    empty->init();
    auto emptyBack = std::dynamic_pointer_cast<TextGraphic>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(empty)));
    ASSERT_TRUE(emptyBack);
    EXPECT_TRUE(emptyBack->isEmpty());
}

// A text's own part of an old layout, after a framed Graphic part.
ObjectPtr oldText(int version, std::function<void(Archiver&)> textPart)
{
    // The classes are listed from the derived one to its base, but the contents are written base
    // first: the Graphic part, then textPart. The Graphic part is written by the present
    // encodeWithCoder, so the version 421 beside it must match what that method writes. textPart
    // is captured by value so that it is still there when the object is encoded after this
    // function has returned.
    return ArchiveFixtureWriter::legacyObject({ { "TextGraphic", version }, { "Graphic", 421 } },
        [textPart](Archiver& a) {
            auto frame = std::make_shared<Graphic>();
            frame->init();
            frame->setFramed(true);
            frame->setBounds(Rect(1, 2, 30, 40));
            frame->encodeWithCoder(a);
            textPart(a);
        });
}

QByteArray fixture(const ObjectPtr& root)
{
    ArchiveFixtureWriter w;
    w.encodeRootObject(root);
    return w.archiverData();
}

TEST(TextGraphicTest, ReadsEveryOlderLayout)
{
    const QByteArray rtf = rtfOf(QStringLiteral("old"));
    // Writes the RTF bytes alone, with no terminator. The reader knows where they end only from
    // the length that each case writes before them.
    auto bytes = [&](Archiver& a) { a.encodeArrayOfObjCType("c", std::size_t(rtf.size()), rtf.constData()); };
    struct Case {
        int version;
        std::function<void(Archiver&)> part;
        bool linked;
    };
    // The cases differ in where the link flag sits: 420 and 400 write it between the length and
    // the bytes, 320 and 315 after the bytes, and 250 has none, so that text must read as not
    // linked.
    const Case cases[] = {
        { 420, [&](Archiver& a) { a.encodeValuesOfObjCTypes("ic", std::int32_t(rtf.size()), char(1)); bytes(a); }, true },
        { 400, [&](Archiver& a) { a.encodeValuesOfObjCTypes("ic", std::int32_t(rtf.size()), char(0)); bytes(a); }, false },
        { 320, [&](Archiver& a) { a.encodeValuesOfObjCTypes("i", std::int32_t(rtf.size())); bytes(a); a.encodeValuesOfObjCTypes("c", char(1)); }, true },
        { 315, [&](Archiver& a) { a.encodeValuesOfObjCTypes("i", std::int32_t(rtf.size())); bytes(a); a.encodeValuesOfObjCTypes("c", char(1)); }, true },
        { 250, [&](Archiver& a) { a.encodeValuesOfObjCTypes("i", std::int32_t(rtf.size())); bytes(a); }, false },
    };
    for (const Case& c : cases) {
        auto text = std::dynamic_pointer_cast<TextGraphic>(Unarchiver::unarchiveObjectWithData(fixture(oldText(c.version, c.part))));
        ASSERT_TRUE(text) << c.version;
        EXPECT_EQ(text->stringValue(), QStringLiteral("old")) << c.version;
        // The Graphic part says framed; layouts up to 319 clear it.
        EXPECT_EQ(text->isFramed(), c.version > 319) << c.version;
        EXPECT_EQ(text->mightBeLinked(), c.linked) << c.version;
        EXPECT_EQ(text->bounds(), Rect(1, 2, 30, 40)) << c.version;
    }
}

TEST(TextGraphicTest, DamagedArchivesGiveTheArchiversError)
{
    auto kindOf = [](const QByteArray& data) -> std::optional<ArchiveErrorKind> {
        try {
            // The object read is dropped, since just the error counts. A read that succeeds ends
            // in nullopt, which matches none of the kinds expected below.
            Unarchiver::unarchiveObjectWithData(data);
        } catch (const ArchiveError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    // A length past the end of the stream, and a negative one.
    for (const std::int32_t length : { std::int32_t(0x7fffffff), std::int32_t(-5), std::int32_t(1000) }) {
        // Only three bytes follow whichever length is claimed, so the largest 32-bit value, a
        // negative one and a plausible 1000 must all be refused. Either error kind will do,
        // depending on whether the length itself or the end of the stream is noticed first.
        const auto kind = kindOf(fixture(oldText(420, [length](Archiver& a) {
            a.encodeValuesOfObjCTypes("ic", length, char(0));
            a.encodeArrayOfObjCType("c", 3, "abc");
        })));
        EXPECT_TRUE(kind == ArchiveErrorKind::BadLength || kind == ArchiveErrorKind::Truncated) << length;
    }
    // Version 0 held an object of an old text class, which nothing reads.
    auto oldTextObject = ArchiveFixtureWriter::legacyObject({ { "Text", 0 } }, [](Archiver& a) {
        a.encodeValuesOfObjCTypes("i", std::int32_t(3));
    });
    EXPECT_EQ(kindOf(fixture(oldText(0, [&](Archiver& a) { a.encodeObject(oldTextObject); }))),
        ArchiveErrorKind::UnknownClass);
    // Graphic is a class the reader knows but not the one it wants here, which is a different
    // error from the unknown class above. A null object under a negative version ends in the same
    // error.
    EXPECT_EQ(kindOf(fixture(oldText(0, [](Archiver& a) { a.encodeObject(std::make_shared<Graphic>()); }))),
        ArchiveErrorKind::UnexpectedClass);
    EXPECT_EQ(kindOf(fixture(oldText(-3, [](Archiver& a) { a.encodeObject(nullptr); }))),
        ArchiveErrorKind::UnexpectedClass);
}

// ---- Aligned text block -----------------------------------------------------

TEST(AddressGraphicTest, BlockKeepsItsAlignmentBesideItsText)
{
    auto block = std::make_shared<AddressGraphic>();
    const Font font = *Font::fontWithNameSize(u"Helvetica", 10);
    // The last two arguments are the extra space between lines, 2, and the alignment, 1; the four
    // before them are the bounds.
    block->newTextInFontXYWHInterHeightAlign(QStringLiteral("Name\nStreet 1\nTown"), nullptr, font, 10, 20, 150, 60, 2, 1);
    EXPECT_EQ(block->bounds(), Rect(10, 20, 150, 60));
    EXPECT_EQ(block->textAlignment(), 1);
    EXPECT_EQ(block->interHeight(), 2);
    EXPECT_FALSE(block->isRichText());
    EXPECT_EQ(block->stringValue(), QStringLiteral("Name\nStreet 1\nTown"));
    const QByteArray rtf = block->richTextData();
    // \qr is RTF for a right-aligned paragraph, so alignment 1 is written into the text when the
    // block is made.
    EXPECT_TRUE(rtf.contains("\\qr"));

    block->setTextAlignment(2);
    EXPECT_EQ(block->textAlignment(), 2);
    // From here on the block's alignment is 2 while its RTF still says right. The two are kept
    // apart, so textAlignment must be read from the block and not worked out from the RTF.
    EXPECT_EQ(block->richTextData(), rtf);

    auto back = std::dynamic_pointer_cast<AddressGraphic>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(block)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->textAlignment(), 2);
    // The line spacing is not archived: 2 went in and 0 comes back, whereas the alignment returns
    // as 2.
    EXPECT_EQ(back->interHeight(), 0);
    EXPECT_EQ(back->richTextData(), rtf);

    // Version 3 kept no alignment.
    auto v3 = ArchiveFixtureWriter::legacyObject({ { "AddressGraphic", 3 }, { "TextGraphic", 420 }, { "Graphic", 421 } },
        [&](Archiver& a) { block->TextGraphic::encodeWithCoder(a); });
    auto oldBlock = std::dynamic_pointer_cast<AddressGraphic>(Unarchiver::unarchiveObjectWithData(fixture(v3)));
    ASSERT_TRUE(oldBlock);
    // The archive was made by the TextGraphic part alone, without the block's own data. The
    // alignment therefore falls back to 0, even though the RTF inside still carries \qr.
    EXPECT_EQ(oldBlock->textAlignment(), 0);
}

TEST(AddressGraphicTest, AClickMakesAnUnframedUnselectedBlock175Wide)
{
    auto block = std::make_shared<AddressGraphic>();
    block->init();
    // Framed beforehand, so that the check below proves that createIn removes the frame.
    block->setFramed(true);
    Event up;
    up.type = EventType::LeftMouseUp;
    up.location = Point(40, 50);
    block->createIn(up, nullptr);
    // The block starts at the point of the click with a fixed width and no height.
    EXPECT_EQ(block->bounds(), Rect(40, 50, 175, 0));
    EXPECT_FALSE(block->isFramed());
    EXPECT_FALSE(block->isSelected());
}

// ---- Date marker ------------------------------------------------------------

class DateTextTest : public ::testing::Test {
protected:
    // The clock reads the member day each time it is called, so a test moves time forward just by
    // adding to day.
    void SetUp() override { DateText::setDayClock([this] { return day; }); }
    // The clock outlives a single test and holds a pointer to this fixture, so it must be reset
    // before the fixture is destroyed.
    void TearDown() override { DateText::setDayClock({}); }

    std::shared_ptr<DateText> marker()
    {
        auto date = std::make_shared<DateText>();
        date->initFrameInFont(Rect(0, 0, 200, 20), nullptr, *Font::fontWithNameSize(u"Times-Roman", 12));
        return date;
    }

    int day = julian_date(1, 1, 2000);
};

TEST_F(DateTextTest, ShowsTheDayInEachOfTheNineFormats)
{
    auto date = marker();
    EXPECT_EQ(date->stringValue(), QStringLiteral("Saturday, January 1, 2000"));
    EXPECT_EQ(date->dateFormatTag(), 5);
    // Formats count from 1, hence the index format - 1 below. Day and month are both 1 here, so
    // formats 2 and 6 give the same string.
    const char* const expected[] = { "1/1/2000", "1-1-2000", "Jan 1, 2000", "January 1, 2000",
        "Saturday, January 1, 2000", "1-1-2000", "1 Jan 2000", "1 January 2000", "1. January 2000" };
    for (int format = 1; format <= 9; ++format) {
        date->setDateFormat(format);
        EXPECT_EQ(date->stringValue(), QString::fromLatin1(expected[format - 1])) << format;
    }
    date->setDateFormat(DateText::unformatted);
    EXPECT_EQ(date->stringValue(), QStringLiteral("1/1/2000"));
    // These are the values just outside the range 1 to 9. The marker shows a message in place of a
    // date and does not keep its last text.
    for (const int bad : { 0, 10 }) {
        date->setDateFormat(bad);
        EXPECT_EQ(date->stringValue(), QStringLiteral("Illegal format spec"));
    }
}

TEST_F(DateTextTest, AMarkerThatUpdatesShowsTheDayItIsDrawnOn)
{
    auto updating = marker();
    auto fixed = marker();
    fixed->setAlwaysUpdate(false);
    const int made = updating->lastUpdateTime();
    day += 1;
    PSTextContext context;
    // Drawing writes PostScript to the current context, so one must be in force before draw is
    // called. The output itself is not examined; what matters is that drawing brings an updating
    // marker to the present day.
    PSContextScope scope(context);
    updating->draw();
    fixed->draw();
    EXPECT_EQ(updating->stringValue(), QStringLiteral("Sunday, January 2, 2000"));
    EXPECT_EQ(fixed->stringValue(), QStringLiteral("Saturday, January 1, 2000"));
    EXPECT_EQ(fixed->lastUpdateTime(), made);

    // A new format on the same day rewrites the text but not the day.
    updating->setDateFormat(4);
    EXPECT_EQ(updating->lastUpdateTime(), made + 1);
    EXPECT_EQ(updating->stringValue(), QStringLiteral("January 2, 2000"));
}

TEST_F(DateTextTest, ArchivesKeepTheDayAndMarkTheMarkerForUpdate)
{
    auto date = marker();
    date->setDateFormat(7);
    // Time moves on after the marker is made, so a marker that took a new date while being
    // archived or read would show 11 Jan. Reading only marks it for update, and the text stays at
    // 1 Jan until something renews it.
    day += 10;
    auto back = std::dynamic_pointer_cast<DateText>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(date)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dateFormatTag(), 7);
    EXPECT_EQ(back->lastUpdateTime(), date->lastUpdateTime());
    EXPECT_TRUE(back->alwaysUpdate());
    EXPECT_TRUE(back->needsUpdate());
    EXPECT_EQ(back->stringValue(), QStringLiteral("1 Jan 2000"));

    auto layout = [&](int version, std::function<void(Archiver&)> part) {
        return fixture(ArchiveFixtureWriter::legacyObject(
            { { "DateText", version }, { "TextGraphic", 420 }, { "Graphic", 421 } }, [&, part](Archiver& a) {
                // The qualified call writes just the TextGraphic part, leaving the marker's own
                // fields to part, which lays them out as the given version did.
                date->TextGraphic::encodeWithCoder(a);
                part(a);
            }));
    };
    using C = unsigned char;
    auto v420 = std::dynamic_pointer_cast<DateText>(Unarchiver::unarchiveObjectWithData(layout(420, [](Archiver& a) {
        a.encodeValuesOfObjCTypes("ii", std::int32_t(3), std::int32_t(2451545));
        // Both bytes are 0, yet needsUpdate must be true afterwards: reading sets it whatever was
        // stored, while alwaysUpdate comes back false.
        a.encodeValuesOfObjCTypes("CC", C(0), C(0));
    })));
    ASSERT_TRUE(v420);
    EXPECT_FALSE(v420->alwaysUpdate());
    EXPECT_TRUE(v420->needsUpdate());
    EXPECT_EQ(v420->dateFormatTag(), 3);
    EXPECT_EQ(v420->lastUpdateTime(), 2451545);
    auto v299 = std::dynamic_pointer_cast<DateText>(Unarchiver::unarchiveObjectWithData(layout(299, [](Archiver& a) {
        // In this layout a 16-bit word comes first, here with only its top bit set. The double
        // cast carries that bit pattern into the signed type that "s" takes, where it reads as
        // -32768. The format and the day follow.
        a.encodeValuesOfObjCTypes("sii", std::int16_t(std::uint16_t(0x8000)), std::int32_t(2), std::int32_t(2451544));
    })));
    ASSERT_TRUE(v299);
    EXPECT_TRUE(v299->alwaysUpdate());
    EXPECT_TRUE(v299->needsUpdate());
    EXPECT_EQ(v299->dateFormatTag(), 2);
}

// ---- Inspectors and titles -------------------------------------------------

class TextInspectors : public Object, public InspectorControllerRole {
public:
    Object* graphicInspector() const override { return general.get(); }
    Object* graphicInspector2() const override { return general.get(); }
    Object* textInspector() const override { return text.get(); }
    Object* addressInspector() const override { return address.get(); }
    Object* dateInspector() const override { return date.get(); }
    bool appliesTo(Object*, Graphic*) const override { return true; }
    void graphicComplete(Graphic*) override { }

    // Each inspector is a separate object, so comparing addresses shows which one a graphic chose.
    // The getters hand out plain pointers, and the controller keeps the objects alive.
    ObjectPtr general = std::make_shared<Object>();
    ObjectPtr text = std::make_shared<Object>();
    ObjectPtr address = std::make_shared<Object>();
    ObjectPtr date = std::make_shared<Object>();
};

TEST(TextGraphicTest, EachKindHasItsInspectorAndTitle)
{
    Application* previous = Application::shared();
    Application::setShared(nullptr);
    {
        AppKestrin app;
        auto controller = std::make_shared<TextInspectors>();
        // The graphics below are never given the controller; they reach it through the
        // application, which is why one has to exist for this test.
        app.setInspector(controller);
        auto text = std::make_shared<TextGraphic>();
        auto block = std::make_shared<AddressGraphic>();
        auto date = std::make_shared<DateText>();
        EXPECT_EQ(text->firstInspector(), controller->text.get());
        EXPECT_EQ(block->firstInspector(), controller->address.get());
        EXPECT_EQ(date->firstInspector(), controller->date.get());
        EXPECT_EQ(date->defaultInspector(), controller->date.get());

        EXPECT_EQ(text->title(), QStringLiteral("Text"));
        EXPECT_EQ(date->title(), QStringLiteral("Date Marker"));
        text->setLink(std::make_shared<Object>());
        EXPECT_EQ(text->title(), QStringLiteral("Linked Text"));
    }
    // The test's application is destroyed at the brace above, so the earlier one goes back only
    // after that.
    Application::setShared(previous);
}

// ---- Drawing ----------------------------------------------------------------

// A framed paragraph text, an aligned block and a date marker as the server
// draws them; the kept picture was checked by eye.
TEST(TextGraphicPictureTest, DrawsTextBlocksAndDates)
{
    // This test does not use the DateText fixture, so it sets the clock itself. The clock has to
    // stay fixed until the drawing is done, because a marker that updates takes its date when it
    // is drawn, and the kept picture shows this day.
    DateText::setDayClock([] { return julian_date(1, 1, 2000); });
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("A paragraph text in Times, "), charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 13)));
    QTextCharFormat blue = charFormatForFont(*Font::fontWithNameSize(u"Helvetica-Bold", 13));
    blue.setForeground(QColor(0, 0, 200));
    cursor.insertText(QStringLiteral("blue and bold, "), blue);
    cursor.insertText(QStringLiteral("wrapped at the width of its frame."), charFormatForFont(*Font::fontWithNameSize(u"Times-Italic", 13)));
    auto paragraph = textFrom(writeRTF(*document));
    paragraph->setBounds(Rect(15, 110, 170, 60));
    paragraph->setFramed(true);

    auto block = std::make_shared<AddressGraphic>();
    block->newTextInFontXYWHInterHeightAlign(QStringLiteral("Moldra\n1 Page Street\nTown"), nullptr,
        *Font::fontWithNameSize(u"Courier", 10), 15, 50, 170, 40, 0, 2);

    auto date = std::make_shared<DateText>();
    date->initFrameInFont(Rect(15, 15, 170, 20), nullptr, *Font::fontWithNameSize(u"Palatino-Roman", 12));
    const QImage picture = test::renderColorPicture(test::programDrawing({ paragraph, block, date }), 200, 190);
    DateText::setDayClock({});
    test::expectMatchesFixture(picture, QStringLiteral("text"));
}

// A justified text of two paragraphs that has outgrown its bounds draws
// exactly what a text with room for all of it shows through the same
// rectangle, whether the bounds end in the first paragraph or the second,
// and leaves out of its PostScript the lines far below them.
TEST(TextGraphicPictureTest, AnOvergrownTextDrawsWhatItsBoundsShowAndNoMore)
{
    QString first, second;
    static const char* const words[] = { "page", "layout", "lines", "of", "paragraph", "drawing", "every", "word" };
    for (int w = 0; w < 40; ++w)
        first += QString::fromLatin1(words[w % 8]) + u' ';
    // Steps through the eight words by 3, which still visits each of them (0, 3, 6, 1, 4, 7, 2, 5)
    // but in another order than the first paragraph. "zebra" is not among them, so it marks the
    // very last line.
    for (int w = 0; w < 260; ++w)
        second += QString::fromLatin1(words[(w * 3) % 8]) + u' ';
    second += QStringLiteral("zebra");
    const QByteArray rtf = rtfOf(first + u'\n' + second);
    constexpr float top = 240, left = 20, width = 120;
    for (const float height : { 40.0f, 200.0f }) {
        SCOPED_TRACE(height);
        // y grows upwards, so the origin is the lower edge: a height of 40 gives y = 200 and a
        // height of 200 gives y = 40. The top stays at 240 in both cases, so the same first line
        // is shown.
        const Rect shown(left, top - height, width, height);
        auto text = textFrom(rtf);
        text->setTextAlignment(3);
        text->setBounds(shown);
        const QByteArray program = test::programDrawing({ text });
        EXPECT_FALSE(program.contains("zebra")) << "the last line, far below the bounds, is left out";

        // The whole text, its top where the short one's is, seen through
        // the short one's rectangle.
        auto whole = textFrom(rtf);
        whole->setTextAlignment(3);
        // With the top again at 240 and the same width, the lines break and fall exactly as in the
        // short text. The 2000 points of height leave room for everything, down to y = -1760.
        whole->setBounds(Rect(left, top - 2000, width, 2000));
        PSTextContext context;
        {
            PSContextScope scope(context);
            PSInit();
            // Clips to the short text's rectangle, for example 20 200 120 40. The gsave is paired
            // with the grestore after the drawing, so the clip does not outlast it.
            context.writeSequence(PSSequence().op("gsave").real(left).real(top - height).real(width).real(height).op("rectclip"));
            whole->draw(Rect());
            context.writeOperator("grestore");
        }
        const QByteArray through = context.takeText();
        // Proves that the word can be found in the PostScript at all; without this, its absence
        // from the short text's program would say nothing.
        ASSERT_TRUE(through.contains("zebra"));
        const QImage expected = test::renderColorPicture(through, 160, 260);
        const QImage picture = test::renderColorPicture(program, 160, 260);
        ASSERT_FALSE(picture.isNull());
        ASSERT_FALSE(expected.isNull());
        QImage blank(expected.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        // Two blank pictures would match each other perfectly, so the expected one must first
        // differ clearly from plain white.
        ASSERT_GT(test::largestChannelDifference(expected, blank), 100) << "the text shows through the rectangle";
        EXPECT_LE(test::largestChannelDifference(picture, expected), 1);
        // A negative result would also pass the check for at most 1, so it is ruled out
        // separately.
        EXPECT_GE(test::largestChannelDifference(picture, expected), 0);
    }
}

} // namespace
} // namespace moldra
