// Super Text archives: the round trip, a missing font and the note that
// keeps its name, the layout of versions below 400, and the earlier
// product's Super Text record and image files (written here), damaged ones
// giving the archiver's typed error.

#include "super_text_fixture.h"

#include "platform/archive_fixture_writer.h"
#include "platform/read_repairs.h"
#include "platform/modal_driver.h"
#include "support/super_text_record.h"

#include <QAbstractButton>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <set>

namespace moldra::test {
namespace {

using SuperTextArchiveTest = SuperTextTest;

// The part of a TYGraphic's archive before its own fields: the Graphic part,
// then the effect part as versions 300 to 399 wrote it (colours as four
// floats), with every effect off but kerning when asked.
void writeOldEffectPart(Archiver& a, TYGraphic& g, bool kerning)
{
    g.Graphic::encodeWithCoder(a);
    using C = unsigned char;
    C bits[16] = {};
    bits[8] = kerning;
    bits[14] = 1; // the radius follows the text
    a.encodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6],
        bits[7], bits[8], bits[9], bits[10], bits[11], bits[12], bits[13], bits[14], bits[15]);
    const C no = 0;
    a.encodeValuesOfObjCTypes("CCCCCCCCCICC", no, no, no, no, no, no, no, no, no, std::uint32_t(0), no, no);
    a.encodeValuesOfObjCTypes("i", std::int32_t(0));
    a.encodeRect(Rect(10, 10, 80, 20));
    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(0, 0, 0);
    static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(1, 1, 1);
    a.encodeValuesOfObjCTypes("ffffffffff", 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    a.encodeValuesOfObjCTypes("iiii", std::int32_t(4), std::int32_t(4), std::int32_t(50), std::int32_t(5));
    a.encodeValuesOfObjCTypes("cc", static_cast<signed char>(0), static_cast<signed char>(0));
    a.encodeValuesOfObjCTypes("c", static_cast<signed char>(0));
}

std::shared_ptr<TYGraphic> readOne(const QByteArray& data)
{
    return std::dynamic_pointer_cast<TYGraphic>(Unarchiver::unarchiveObjectWithData(data));
}

TEST_F(SuperTextArchiveTest, RoundTripsItsTextFontKerningAndLayout)
{
    auto g = superText(QStringLiteral("Round \u00e9 trip"), TYGraphic::InnerArc, Point(200, 150), "Palatino-Italic", 30);
    const KernRange r { 2, 4, 1.25f };
    g->kernTo(&r);
    const float radius = 75;
    g->changeUseDefaultRadius(false);
    g->changeRadius(&radius);
    g->changeUseOutline(true);
    g->changeTextColor(Color::blue());
    g->getReadyToDisplay();
    auto back = roundTrip(g);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stringValue(), g->stringValue());
    EXPECT_EQ(back->font().fontName(), QStringLiteral("Palatino-Italic"));
    EXPECT_EQ(back->fontSize(), 30);
    EXPECT_EQ(back->effect(), TYGraphic::InnerArc);
    EXPECT_EQ(back->radius(), 75);
    EXPECT_EQ(back->textColor(), Color::blue());
    EXPECT_TRUE(back->useKern());
    EXPECT_EQ(*back->kernArray(), *g->kernArray());
    EXPECT_EQ(back->bounds(), g->bounds());
    EXPECT_EQ(printed(*back), printed(*g));

    // Without an array, kerning is not stored as on.
    auto plain = superText("Plain");
    plain->changeUseKern(false);
    auto plainBack = roundTrip(plain);
    EXPECT_FALSE(plainBack->useKern());
    EXPECT_FALSE(plainBack->kernArray());
}

TEST_F(SuperTextArchiveTest, AMissingFontIsReplacedAndItsNameKeptInTheNote)
{
    auto g = superText("Font", TYGraphic::Straight, Point(110, 110), "Times-Roman", 18);
    auto archiveNaming = [&](const QString& fontName, const QString& note, bool flagged) {
        g->setNote(note);
        g->changeRESERVED0(flagged);
        ArchiveFixtureWriter w;
        w.encodeObject(ArchiveFixtureWriter::legacyObject(
            { { "TYGraphic", 420 }, { "MetaGraphic", 420 }, { "Graphic", 421 } }, [&](Archiver& a) {
                g->MetaGraphic::encodeWithCoder(a);
                a.encodeString(g->stringValue());
                a.encodeString(fontName);
                a.encodeValuesOfObjCTypes("f", 18.0f);
            }));
        return readOne(w.archiverData());
    };
    auto missing = archiveNaming(QStringLiteral("Futura-Book"), QString(), false);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->font().fontName(), QStringLiteral("Helvetica")) << "the user's font";
    EXPECT_EQ(missing->fontSize(), 18);
    EXPECT_EQ(missing->note(), QStringLiteral("Futura-Book"));
    EXPECT_TRUE(missing->RESERVED0());
    // Read again once the noted font is there: the note's font wins.
    auto found = archiveNaming(QStringLiteral("Helvetica"), QStringLiteral("Times-Roman"), true);
    EXPECT_EQ(found->font().fontName(), QStringLiteral("Times-Roman"));
}

TEST_F(SuperTextArchiveTest, VersionsBelow400ReadTheirEightBitTextFamilyAndKerning)
{
    auto g = superText("x");
    ArchiveFixtureWriter w;
    const QByteArray text("Caf\xdd", 4); // the platform's 8-bit encoding
    w.encodeObject(ArchiveFixtureWriter::legacyObject(
        { { "TYGraphic", 309 }, { "MetaGraphic", 309 }, { "Graphic", 421 } }, [&](Archiver& a) {
            writeOldEffectPart(a, *g, true);
            a.encodeValuesOfObjCTypes("fiii", 20.0f, std::int32_t(0), std::int32_t(0), std::int32_t(text.size()));
            writeBytes(a, text);
            a.encodeValuesOfObjCTypes("iii", std::int32_t(2), std::int32_t(9), std::int32_t(5));
            writeBytes(a, "Times");
            const float kerns[4] = { 0, 1, 2, 3 };
            a.encodeArrayOfObjCType("f", 4, kerns);
        }));
    auto back = readOne(w.archiverData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stringValue(), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(back->font().fontName(), QStringLiteral("Times-Bold"));
    EXPECT_EQ(back->fontSize(), 20);
    EXPECT_EQ(*back->kernArray(), std::vector<float>({ 0, 1, 2, 3 }));
    EXPECT_GT(back->bounds().size.width, 40);
}

TEST_F(SuperTextArchiveTest, DamagedArchivesGiveTheTypedError)
{
    auto g = superText("Damaged");
    const KernRange r { 0, 6, 1 };
    g->kernTo(&r);
    const QByteArray good = Archiver::archivedDataWithRootObject(g);
    ASSERT_TRUE(readOne(good));
    // Cut anywhere in the Super Text's own part.
    for (int cut : { 1, 8, 20, 40 }) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(readOne(good.left(good.size() - cut)), ArchiveError);
    }
    // Kerning values that are not the text's length.
    ArchiveFixtureWriter w;
    w.encodeObject(ArchiveFixtureWriter::legacyObject(
        { { "TYGraphic", 420 }, { "MetaGraphic", 420 }, { "Graphic", 421 } }, [&](Archiver& a) {
            g->MetaGraphic::encodeWithCoder(a);
            a.encodeString(g->stringValue());
            a.encodeString(QStringLiteral("Times-Bold"));
            a.encodeValuesOfObjCTypes("f", 24.0f);
            const float kerns[3] = { 1, 2, 3 };
            a.encodeArrayOfObjCType("f", 3, kerns);
        }));
    try {
        readOne(w.archiverData());
        ADD_FAILURE() << "a short kerning array was read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.kind(), ArchiveErrorKind::BadLength);
    }
}

// ----- The earlier product's record ---------------------------------------------------

TEST_F(SuperTextArchiveTest, TheEarlierProductsImageFileReadsCentredOnThePoint)
{
    Record r;
    r.xPercent = 200;
    r.yPercent = 50;
    r.rotation = 30;
    r.backGrey = 0.5f;
    r.textGrey = 0.25f;
    r.layout = 3;
    r.family = "Times";
    r.traits = 1;
    r.kern = true;
    r.kerns = { 1, 2 }; // fewer than the text: the rest are zero
    r.useOutline = true;
    r.useMultiple = true;
    QTemporaryDir folder;
    const QString path = folder.path() + "/legacy.TYimage";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(imageFile(r));
    }
    auto g = TYGraphic::newTYGfromTYImageFileAt(path, Point(50, 50));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->stringValue(), QStringLiteral("Legacy"));
    EXPECT_EQ(g->font().fontName(), QStringLiteral("Times-Italic"));
    EXPECT_EQ(g->fontSize(), 24);
    EXPECT_FLOAT_EQ(g->xscale(), 2);
    EXPECT_FLOAT_EQ(g->yscale(), 0.5f);
    EXPECT_FLOAT_EQ(g->rotation(), -30);
    EXPECT_EQ(g->effect(), TYGraphic::InnerArc);
    EXPECT_TRUE(g->useBgColor());
    EXPECT_EQ(g->bgColor(), Color::calibratedWhite(0.5f));
    EXPECT_EQ(g->textColor(), Color::calibratedWhite(0.25f));
    EXPECT_TRUE(g->useOutline());
    EXPECT_TRUE(g->fillIfNeeded()) << "an outline without fill fills where needed";
    EXPECT_FLOAT_EQ(g->deltaX(), 1);
    EXPECT_FLOAT_EQ(g->deltaY(), -6);
    EXPECT_EQ(*g->kernArray(), std::vector<float>({ 1, 2, 0, 0, 0, 0 }));
    EXPECT_NEAR(g->bounds().midX(), 50, 1);
    EXPECT_NEAR(g->bounds().midY(), 50, 1);

    // The same record embedded in a legacy graphic.
    QByteArray outer = imageFile(r);
    Archiver a;
    const QByteArray inner = innerRecord(r);
    a.encodeValuesOfObjCTypes("ffi", 200.0f, 50.0f, std::int32_t(inner.size()));
    writeBytes(a, inner);
    auto embedded = TYGraphic::newFromTyphraGraphic(a.archiverData(), int(a.archiverData().size()), 1, 1);
    EXPECT_EQ(embedded->stringValue(), QStringLiteral("Legacy"));
    EXPECT_THROW(TYGraphic::newFromTyphraGraphic(a.archiverData(), int(a.archiverData().size()) + 1, 1, 1),
        ArchiveError);
}

TEST_F(SuperTextArchiveTest, ARecordOfARadiusOfZeroOrNoRoseDrawsFiniteNumbers)
{
    Record r;
    r.layout = 2;
    r.defaultRadius = false;
    r.radius = 0;
    auto circle = TYGraphic::newTYGfromTYImageDataAt(imageFile(r), Point(100, 100));
    ASSERT_TRUE(circle);
    const QByteArray ps = printed(*circle);
    EXPECT_TRUE(ps.contains("(L) show"));
    EXPECT_FALSE(ps.contains("nan") || ps.contains("inf") || ps.contains("1e+38")) << ps.constData();
    EXPECT_TRUE(std::isfinite(circle->bounds().size.width) && circle->bounds().size.width < 1000);

    r.layout = 1;
    r.roseCopies = 0;
    auto rose = TYGraphic::newTYGfromTYImageDataAt(imageFile(r), Point(100, 100));
    ASSERT_TRUE(rose);
    EXPECT_FALSE(printed(*rose).contains("show"));
}

TEST_F(SuperTextArchiveTest, ARecordOfHugeSizesReadsHeldToWhatSuperTextTakesAndSavesAsItReads)
{
    // A point size and a radius of 3e38: sizes derived from
    // them would overflow to infinity, and our own file would then hold a
    // number its reader refuses.
    // A rose's side comes from the sum of its text's squared sizes: with a
    // long text that passes a float's range (layout 1, the long text).
    for (const int layout : { 0, 1, 2, 3, 4, 7, -1 }) {
        SCOPED_TRACE(layout);
        Record r;
        r.layout = layout < 0 ? 1 : layout;
        if (layout < 0)
            r.text = QByteArray(400, 'W');
        r.size = 3e38f;
        r.radius = 3e38f;
        r.defaultRadius = false;
        std::shared_ptr<TYGraphic> read;
        {
            const ReadRepairs repairs;
            read = TYGraphic::newTYGfromTYImageDataAt(imageFile(r), Point(100, 100));
            ASSERT_TRUE(read);
            EXPECT_EQ(repairs.subjects(RepairKind::Geometry), std::set<const Object*> { read.get() });
            EXPECT_EQ(repairs.subjects(RepairKind::Layout).size(), layout == 7 ? 1u : 0u);
        }
        EXPECT_EQ(read->fontSize(), TYGraphic::largestPointSize);
        EXPECT_EQ(read->radius(), TYGraphic::largestRadius);
        for (const Rect& box : { read->bounds(), read->extendedBounds() })
            EXPECT_TRUE(std::isfinite(box.size.width) && std::isfinite(box.size.height) && std::isfinite(box.origin.x)
                && std::isfinite(box.origin.y));
        const QByteArray ps = printed(*read);
        EXPECT_FALSE(ps.contains("nan") || ps.contains("inf")) << ps.left(2000).constData();

        // Saved as a document saves it, it reads back as it was saved.
        const ReadRepairs repairs;
        auto again = roundTrip(read);
        ASSERT_TRUE(again);
        // The long text's box passes what can be drawn: it is held again
        // when read back, but it reads.
        if (layout >= 0)
            EXPECT_TRUE(repairs.empty());
        EXPECT_EQ(again->fontSize(), read->fontSize());
        if (read->isRadialEffect()) // only the round layouts keep a radius
            EXPECT_EQ(again->radius(), read->radius());
        EXPECT_EQ(again->effect(), read->effect());
    }
    // The size control and the setters hold the size too.
    auto g = superText(QStringLiteral("Held"), TYGraphic::Straight, Point(50, 50), "Helvetica", 24);
    const float huge = 1e38f;
    g->getNewFontSize(&huge);
    EXPECT_EQ(g->fontSize(), TYGraphic::largestPointSize);
}

TEST_F(SuperTextArchiveTest, HugeKernsAreHeldSoThatTheTextSavesAndReadsBack)
{
    // Kerns add up to the text's width: a few of 3e38 made it no finite
    // number, saved in the graphic's box, which its reader refuses.
    const auto savesAndReadsBack = [](const std::shared_ptr<TYGraphic>& g) {
        for (const Rect& box : { g->bounds(), g->extendedBounds() })
            EXPECT_TRUE(std::isfinite(box.size.width) && std::isfinite(box.origin.x));
        auto again = roundTrip(g);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->stringValue(), g->stringValue());
        for (int i = 0; i < int(g->stringValue().size()); ++i)
            EXPECT_EQ(again->kernForWhere(i), g->kernForWhere(i)) << i;
    };
    {
        SCOPED_TRACE("an image file's record");
        Record r;
        r.kern = true;
        r.kerns = { 3e38f, 3e38f, -3e38f, 3e38f };
        const ReadRepairs repairs;
        auto read = TYGraphic::newTYGfromTYImageDataAt(imageFile(r), Point(100, 100));
        ASSERT_TRUE(read);
        EXPECT_EQ(repairs.subjects(RepairKind::Geometry), std::set<const Object*> { read.get() });
        EXPECT_EQ(read->kernForWhere(0), kLargestEffectLength);
        EXPECT_EQ(read->kernForWhere(2), -kLargestEffectLength);
        savesAndReadsBack(read);
    }
    {
        SCOPED_TRACE("kerned from the kerning panel's field, twice");
        auto g = superText(QStringLiteral("Wide"), TYGraphic::Straight, Point(50, 50), "Helvetica", 24);
        const KernRange apart { 0, 3, 3e38f };
        g->kernBy(&apart);
        g->kernBy(&apart);
        EXPECT_EQ(g->kernForWhere(1), kLargestEffectLength);
        savesAndReadsBack(g);
    }
}

TEST_F(SuperTextArchiveTest, DamagedOrRefusedRecordsGiveNoGraphic)
{
    Record r;
    EXPECT_TRUE(TYGraphic::newTYGfromTYImageDataAt(imageFile(r), Point()));
    EXPECT_FALSE(TYGraphic::newTYGfromTYImageDataAt(imageFile(r, 2), Point())) << "a later version is refused";

    // Counts beyond what is left in the stream, a cut file, a kerning
    // count beyond its values, an inner record that is no archive.
    Record longInner = r;
    longInner.innerLength = 1 << 30;
    Record kernBeyond = r;
    kernBeyond.kern = true;
    kernBeyond.kerns = { 1, 2 };
    kernBeyond.kernCount = 1 << 28;
    Record manyCopies = r;
    manyCopies.copies = -4;
    const QByteArray good = imageFile(r);
    const QByteArray damaged[] = { imageFile(longInner), imageFile(kernBeyond), imageFile(manyCopies),
        good.left(good.size() - 5), good.left(30), QByteArray("not an archive") };
    for (const QByteArray& data : damaged)
        EXPECT_FALSE(TYGraphic::newTYGfromTYImageDataAt(data, Point()));

    // The record reader itself raises the typed error.
    Unarchiver reader(imageFile(kernBeyond));
    std::int32_t version = 0;
    reader.decodeValuesOfObjCTypes("i", version);
    auto g = std::make_shared<TYGraphic>();
    g->init();
    EXPECT_THROW(g->readTYGinfo(reader), ArchiveError);
}

TEST_F(SuperTextArchiveTest, AMissingFamilyIsAnnouncedAndTimesTakesItsPlace)
{
    Record r;
    r.family = "Futura";
    r.traits = 2;
    QString shown;
    whenModal([&](QWidget* alert) {
        shown = alert->objectName();
        if (auto* ok = alert->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton")))
            ok->click();
    });
    auto g = TYGraphic::newTYGfromTYImageDataAt(imageFile(r), Point(10, 10));
    ASSERT_TRUE(g);
    EXPECT_EQ(shown, QStringLiteral("AlertPanel"));
    EXPECT_EQ(g->font().fontName(), QStringLiteral("Times-Bold"));
}

} // namespace
} // namespace moldra::test
