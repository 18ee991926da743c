// The effect graphic archive: each class round-trips; the older layouts
// (flag words before version 300, colours before 400, the centred draw
// rectangle of versions 2 and 3, the negated y offset before 400, the fill
// colours of versions 301 to 400) read from archives of the test-only
// writer; the blocks an archive leaves out read back with fixed values; a
// damaged effect archive gives the typed archive error.

#include "effects_fixture.h"

#include "framework/bit_order.h"
#include "framework/defaults_helpers.h"

#include "platform/archive_fixture_writer.h"
#include "platform/read_repairs.h"
#include "platform/user_defaults.h"

#include "support/damaged_archive.h"

#include <set>

namespace moldra {

// An effect rectangle whose layout number is whatever a file could hold.
class LayoutProbeRectangle : public MRectangle {
    MOLDRA_OBJECT(LayoutProbeRectangle)
public:
    void forceLayout(int layout) { effect_ = layout; }
};

MOLDRA_DEFINE_CLASS(LayoutProbeRectangle, MRectangle, 420)

namespace test {
namespace {

class MetaGraphicArchiveTest : public EffectsTest { };

TEST_F(MetaGraphicArchiveTest, EveryEffectClassRoundTripsWithItsSettings)
{
    auto rect = made<MRectangle>(Rect(10, 20, 100, 50));
    rect->changeUseFill(true);
    rect->changeUseMultiple(true);
    rect->changeUseShadow(true);
    rect->changeUseNeon(true);
    rect->changeNumber(7);
    rect->changeOutlineNeonNumber(6);
    rect->changeNumFillSteps(33);
    const float width = 2.5f, endWidth = 9, off = 3, flat = 0.5f;
    rect->changeOutWidth(&width);
    rect->changeOutEndWidth(&endWidth);
    rect->changeShadOff(&off);
    rect->changeFlat(&flat);
    rect->changeFillDirection(3);
    rect->changeFillMethod(2);
    rect->changeFillStartColor(Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f));
    rect->changeFillEndColor(Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.5f));
    rect->changeShadColor(Color::purple());
    rect->setDash(3);
    rect->getReadyToDisplay();

    auto back = roundTrip(rect);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->drawRect(), rect->drawRect());
    EXPECT_EQ(back->bounds(), rect->bounds());
    EXPECT_EQ(back->tyFlags(), rect->tyFlags());
    EXPECT_EQ(back->dash(), 3);
    EXPECT_EQ(back->number(), 7);
    EXPECT_EQ(back->outlineNeonNumber(), 6);
    EXPECT_EQ(back->numFillSteps(), 33);
    EXPECT_EQ(back->outWidth(), width);
    EXPECT_EQ(back->outEndWidth(), endWidth);
    EXPECT_EQ(back->shadOff(), off);
    EXPECT_EQ(back->flat(), flat);
    EXPECT_EQ(back->miterLimit(), 10);
    EXPECT_EQ(back->fillDirection(), 3);
    EXPECT_EQ(back->fillMethod(), 2);
    EXPECT_EQ(back->fillStartColor(), rect->fillStartColor());
    EXPECT_EQ(back->fillEndColor(), rect->fillEndColor());
    EXPECT_EQ(back->shadColor(), Color::purple());
    EXPECT_TRUE(back->mustResizeCache()) << "a graphic read back makes its picture anew";

    // The rose block, with its step method in the first spare byte.
    auto oval = made<MCircle>(Rect(0, 0, 40, 40));
    oval->setEffect(1);
    const float angle = 180;
    oval->changeRoseAngle(&angle);
    oval->changeRoseStepMethod(3);
    oval->changeRoseStartColor(Color::red());
    auto ovalBack = roundTrip(oval);
    ASSERT_TRUE(ovalBack);
    EXPECT_EQ(ovalBack->effect(), 1);
    EXPECT_EQ(ovalBack->roseAngle(), 180);
    EXPECT_EQ(ovalBack->roseStepMethod(), 3) << "the rose step method survives reopening";
    EXPECT_EQ(ovalBack->roseStartColor(), Color::red());

    // The round box keeps its radius, which no effect block carries.
    auto box = made<MRoundBox>(Rect(0, 0, 80, 60));
    const float r = 12.5f;
    box->changeRadius(&r);
    box->changeRadiusIsRelative(true);
    auto boxBack = roundTrip(box);
    ASSERT_TRUE(boxBack);
    EXPECT_EQ(boxBack->radius(), r);
    EXPECT_TRUE(boxBack->radiusIsRelative());
}

TEST_F(MetaGraphicArchiveTest, OptionalValuesAreWrittenOnlyWhenTheyDifferOrTheirSwitchIsOn)
{
    auto plain = made<MRectangle>(Rect(0, 0, 10, 10));
    auto flatOne = made<MRectangle>(Rect(0, 0, 10, 10));
    const float two = 2;
    flatOne->changeFlat(&two);
    EXPECT_LT(Archiver::archivedDataWithRootObject(plain).size(),
        Archiver::archivedDataWithRootObject(flatOne).size())
        << "a flatness of 1 and a miter limit of 10 are not written";
    auto plainBack = roundTrip(plain);
    EXPECT_EQ(plainBack->flat(), 1);
    EXPECT_EQ(plainBack->miterLimit(), 10);
    EXPECT_EQ(roundTrip(flatOne)->flat(), 2);

    // A pattern name is written only with the pattern fill on.
    auto named = made<MRectangle>(Rect(0, 0, 10, 10));
    named->setPatternNameOnly(QStringLiteral("Bricks"));
    EXPECT_FALSE(Archiver::archivedDataWithRootObject(named).contains("Bricks"));
    named->setPatternName(QStringLiteral("Bricks"));
    EXPECT_TRUE(named->usePattern());
    auto back = roundTrip(named);
    EXPECT_EQ(back->patternName(), QStringLiteral("Bricks"));
    EXPECT_TRUE(back->usePattern());
}

TEST_F(MetaGraphicArchiveTest, BlocksThatWereNotStoredReadBackWithFixedValuesNotTheUsersDefaults)
{
    auto g = made<MRectangle>(Rect(0, 0, 50, 50));
    const float wide = 6, end = 11;
    g->changeOutWidth(&wide);
    g->changeOutEndWidth(&end);
    g->changeUseOutline(false);
    const float angle = 90, radius = 3;
    g->changeRoseAngle(&angle);
    g->changeRadius(&radius);
    g->changeOutColor(Color::red());

    // Whoever reads the file, it reads the same.
    KNWriteDefaultFloatValue(QStringLiteral("LineWidth"), 7);
    ASSERT_EQ(KNGetDefaultFloatValue(QStringLiteral("LineWidth")), 7);
    auto back = roundTrip(g);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->outWidth(), 1) << "not 0, and not the reader's line width";
    EXPECT_EQ(back->outEndWidth(), 4);
    EXPECT_EQ(back->outColor(), Color::black());
    EXPECT_EQ(back->outEndColor(), Color::white());
    EXPECT_EQ(back->roseAngle(), 360);
    EXPECT_EQ(back->radius(), 100) << "a radial layout never divides by a radius of 0";
    EXPECT_EQ(back->multipleEndColor(), Color::lightGray());
    EXPECT_EQ(back->shadColor(), Color::lightGray());
}

std::shared_ptr<MRectangle> readOld(const OldArchive& o)
{
    Unarchiver reader(oldArchive(o));
    return reader.decodeObject<MRectangle>();
}

constexpr std::uint16_t outlineAndFill = 1 << 1 | 1 << 2;

TEST_F(MetaGraphicArchiveTest, OlderLayoutsReadAsTheyWereDrawn)
{
    // Before 300: reversed flag words; the dash field's own bits come back
    // reversed by the word swap and are put right.
    for (int dash : { 1, 3, 4, 6, 2, 7 }) {
        OldArchive o;
        o.version = o.metaVersion = 299;
        o.ty = outlineAndFill | 1 << 11;
        o.ty2 = 1 << 0 | 1 << 7;
        o.dash = dash;
        auto g = readOld(o);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->tyFlags(), o.ty);
        EXPECT_TRUE(g->clipWithLines());
        EXPECT_TRUE(g->radiusIsRelative());
        EXPECT_EQ(g->dash(), dash);
        EXPECT_EQ(g->outWidth(), 2);
    }

    // Versions 2 and 3 centre the draw rectangle on the bounds.
    for (int version : { 2, 3, 4 }) {
        OldArchive o;
        o.version = o.metaVersion = version;
        auto g = readOld(o);
        ASSERT_TRUE(g);
        const Rect expected = version == 4 ? o.drawRect : Rect(30, 25, 60, 20);
        EXPECT_EQ(g->drawRect(), expected) << version;
    }

    // Before 400: colours in the older record, the y offset negated.
    OldArchive o399;
    o399.version = o399.metaVersion = 399;
    o399.ty = outlineAndFill;
    o399.fillDirection = 1;
    o399.fillStart = Color::calibratedRGB(0.25f, 0.5f, 0.75f);
    auto g399 = readOld(o399);
    ASSERT_TRUE(g399);
    EXPECT_EQ(g399->deltaY(), -1);
    EXPECT_EQ(g399->fillStartColor(), Color::calibratedRGB(0.25f, 0.5f, 0.75f));
    OldArchive o420;
    EXPECT_EQ(readOld(o420)->deltaY(), 1);
}

TEST_F(MetaGraphicArchiveTest, TopToBottomFillsOfVersions301To400ComeBackWithTheirColoursSwapped)
{
    const struct {
        int version, metaVersion, direction;
        bool swapped;
    } cases[] = {
        { 300, 300, 0, false },
        { 350, 350, 0, true },
        { 400, 400, 0, true },
        { 420, 420, 0, false },
        { 350, 350, 1, false },
        // The swap follows MetaGraphic's version, whatever the subclass's.
        { 420, 350, 0, true },
        { 350, 420, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << "/" << c.metaVersion << " direction " << c.direction);
        OldArchive o;
        o.version = c.version;
        o.metaVersion = c.metaVersion;
        o.ty = outlineAndFill;
        o.fillDirection = c.direction;
        auto g = readOld(o);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->fillStartColor(), c.swapped ? Color::blue() : Color::red());
        EXPECT_EQ(g->fillEndColor(), c.swapped ? Color::red() : Color::blue());
    }
}

TEST_F(MetaGraphicArchiveTest, DamagedEffectArchivesGiveTheTypedArchiveError)
{
    auto expectError = [](const QByteArray& data, ArchiveErrorKind kind, const char* what) {
        try {
            Unarchiver::unarchiveObjectWithData(data);
            ADD_FAILURE() << what << ": read without an error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), kind) << what << ": " << e.what();
        }
    };
    OldArchive negative;
    negative.copies = -1;
    expectError(oldArchive(negative), ArchiveErrorKind::Malformed, "a negative count of copies");
    OldArchive absurd;
    absurd.copies = 2'000'000;
    expectError(oldArchive(absurd), ArchiveErrorKind::Malformed, "an absurd count of copies");
    OldArchive notANumber;
    notANumber.deltaX = std::numeric_limits<float>::quiet_NaN();
    expectError(oldArchive(notANumber), ArchiveErrorKind::Malformed, "an offset that is no number");
    OldArchive infinite;
    infinite.drawRect = Rect(0, 0, std::numeric_limits<float>::infinity(), 1);
    expectError(oldArchive(infinite), ArchiveErrorKind::Malformed, "an infinite draw rectangle");

    // A large count the program never offers still reads: it is bounded
    // where it is used.
    OldArchive large;
    large.copies = 5000;
    EXPECT_EQ(readOld(large)->number(), 5000);

    const QByteArray whole = Archiver::archivedDataWithRootObject(made<MCircle>(Rect(0, 0, 5, 5)));
    expectError(whole.left(whole.size() - 6), ArchiveErrorKind::Truncated, "a cut archive");

    // A compound path whose body is missing.
    ArchiveFixtureWriter w;
    w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "Path", 420 }, { "Group", 420 }, { "Graphic", 421 } },
        [](Archiver&) { }));
    expectError(w.archiverData(), ArchiveErrorKind::TypeMismatch, "a compound path");
}

TEST_F(MetaGraphicArchiveTest, NumbersBeyondWhatCanBeDrawnAreHeldWhereTheyEnterAndReported)
{
    // A file holds what no control offers: a shear, a shadow offset, a copy
    // offset, an outline width and a radius of ±1e30 (each a marker first).
    auto g = made<MRoundBox>(Rect(0, 0, 60, 40));
    for (auto change : { &MetaGraphic::changeUseSkew, &MetaGraphic::changeUseShadow, &MetaGraphic::changeUseMultiple,
             &MetaGraphic::changeUseOutline })
        (g.get()->*change)(true);
    const float shear = 601.25f, shadow = 602.25f, delta = 603.25f, width = 604.25f;
    g->changeXShear(&shear);
    g->changeShadX(&shadow);
    g->changeDeltaX(&delta);
    g->changeOutWidth(&width);
    QByteArray data = Archiver::archivedDataWithRootObject(g);
    plant(data, shear, 1e30f);
    plant(data, shadow, -1e30f);
    plant(data, delta, 1e30f);
    plant(data, width, 3e38f);

    std::shared_ptr<MRoundBox> read;
    {
        const ReadRepairs repairs;
        read = std::dynamic_pointer_cast<MRoundBox>(Unarchiver::unarchiveObjectWithData(data));
        ASSERT_TRUE(read);
        EXPECT_EQ(repairs.subjects(RepairKind::Geometry), std::set<const Object*> { read.get() });
    }
    EXPECT_EQ(read->xShear(), kLargestEffectFactor);
    EXPECT_EQ(read->shadX(), -kLargestEffectLength);
    EXPECT_EQ(read->deltaX(), kLargestEffectLength);
    EXPECT_EQ(read->outWidth(), kLargestEffectLength);
    // Saved and read again: as it was, with nothing to repair.
    {
        const ReadRepairs repairs;
        auto again = roundTrip(read);
        EXPECT_TRUE(repairs.empty());
        EXPECT_EQ(again->xShear(), read->xShear());
        EXPECT_EQ(again->shadX(), read->shadX());
    }

    // The setters hold what fields, drags and pasted effects bring.
    const float huge = 1e30f, negative = -1e30f;
    g->changeYShear(&huge);
    g->changeShadOff(&negative);
    const Point offsets(1e30f, -1e30f);
    g->changeDeltaXandY(&offsets);
    g->changeRadius(&huge);
    EXPECT_EQ(g->yShear(), kLargestEffectFactor);
    EXPECT_EQ(g->shadOff(), -kLargestEffectLength);
    EXPECT_EQ(g->deltaX(), kLargestEffectLength);
    EXPECT_EQ(g->deltaY(), -kLargestEffectLength);
    EXPECT_EQ(g->radius(), kLargestEffectLength);
    g->changeXscale(&huge);
    EXPECT_EQ(g->xscale(), largestScale);

    // A layout number out of range is not kept (and written back): the
    // graphic reads with the plain layout, and says so.
    auto probe = made<LayoutProbeRectangle>(Rect(0, 0, 30, 20));
    probe->forceLayout(9);
    const ReadRepairs repairs;
    auto layoutRead = roundTrip(probe);
    ASSERT_TRUE(layoutRead);
    EXPECT_EQ(layoutRead->effect(), 0);
    EXPECT_EQ(repairs.subjects(RepairKind::Layout), std::set<const Object*> { layoutRead.get() });
    // A setter never takes one.
    probe->setEffect(-1);
    EXPECT_EQ(probe->effect(), 9);
}

} // namespace
} // namespace test
} // namespace moldra
