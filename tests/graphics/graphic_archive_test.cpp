/*
 * Checks how a Graphic is archived, through a ProbeGraphic whose fields the tests set and compare
 * directly. Some tests send a graphic through a full archive and compare field by field; others
 * decode the bare output of encodeWithCoder record by record, so that an extra or missing value
 * shows. For older versions oldArchive writes the layout that version had, and readOld reads it
 * with today's code. The last tests feed in cut, mistyped or undrawable data. The stream carries
 * no field names, so readFixedPart, writeFlagGroups and oldArchive must all keep to the same order
 * as the code under test.
 */
#include "graphic_probe.h"

#include "graphics/drawing_support.h"
#include "graphics/graphic.h"

#include "framework/bit_order.h"
#include "product/animation_record.h"
#include "webexport/html_record.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"
#include "platform/archive_fixture_writer.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace moldra {
namespace {

using drawing_detail::isFiniteRect;

// Bits whose value the writer decides from the values (the stored-field flags).
constexpr std::uint32_t storedBitsG = 1u << 6;
// These bits follow from the stored values, so a graphic never yet written may differ there from
// its read-back twin, and comparisons mask them out. Bit 0, rotationSet, is not masked and has to
// survive the trip by itself.
constexpr std::uint32_t storedBitsG2 = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5);

std::shared_ptr<ProbeGraphic> newProbe()
{
    auto g = std::make_shared<ProbeGraphic>();
    g->init();
    return g;
}

// Null when the root is of another class, so callers assert before using the result; archive
// errors pass through.
std::shared_ptr<ProbeGraphic> readBack(const QByteArray& data)
{
    return std::dynamic_pointer_cast<ProbeGraphic>(Unarchiver::unarchiveObjectWithData(data));
}

std::shared_ptr<ProbeGraphic> roundTrip(const std::shared_ptr<ProbeGraphic>& g)
{
    return readBack(Archiver::archivedDataWithRootObject(g));
}

// The stored alpha is compared as well as the colours themselves, so a lost alpha is caught even
// where equality would overlook it.
void expectSameColor(const Color& a, const Color& b)
{
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.storedAlpha(), b.storedAlpha());
}

void expectSameGraphic(const ProbeGraphic& a, const ProbeGraphic& b)
{
    EXPECT_EQ(a.bounds_, b.bounds_);
    EXPECT_EQ(a.rotation_, b.rotation_);
    EXPECT_EQ(a.xscale_, b.xscale_);
    EXPECT_EQ(a.yscale_, b.yscale_);
    EXPECT_EQ(a.linewidth_, b.linewidth_);
    expectSameColor(a.color_, b.color_);
    expectSameColor(a.borderColor_, b.borderColor_);
    EXPECT_EQ(a.gFlags() & ~storedBitsG, b.gFlags() & ~storedBitsG);
    EXPECT_EQ(a.g2Flags() & ~storedBitsG2, b.g2Flags() & ~storedBitsG2);
    EXPECT_EQ(a.layerNumber(), b.layerNumber());
    EXPECT_EQ(a.identifier(), b.identifier());
    EXPECT_EQ(a.note(), b.note());
    // The presence of each record is asserted before its contents are looked at, since a record on
    // one side only would otherwise be reached through a null pointer.
    ASSERT_EQ(bool(a.htmlRecord()), bool(b.htmlRecord()));
    if (a.htmlRecord())
        EXPECT_EQ(a.htmlRecord()->HREF(), b.htmlRecord()->HREF());
    ASSERT_EQ(bool(a.animationRecord()), bool(b.animationRecord()));
    if (a.animationRecord())
        EXPECT_EQ(a.animationRecord()->numFrames(), b.animationRecord()->numFrames());
}

class GraphicArchiveTest : public GraphicDefaultsTest { };

struct VaryCase {
    const char* name;
    // Changes one fresh probe; the cases do not build on each other.
    std::function<void(ProbeGraphic&)> vary;
};

TEST_F(GraphicArchiveTest, EveryFieldReadsBackEqual)
{
    const std::vector<VaryCase> cases {
        { "new graphic", [](ProbeGraphic&) {} },
        { "unstored line width", [](ProbeGraphic& g) { g.linewidth_ = 0.15f; } },
        { "thin line", [](ProbeGraphic& g) { g.linewidth_ = 0; } },
        { "rotated and scaled",
            [](ProbeGraphic& g) {
                g.rotation_ = 30;
                // Set along with the angle, because the writer does not work this flag out from
                // the value. The scales below need no such step.
                g.g2Flags_.rotationSet = 1;
                g.xscale_ = 2;
                g.yscale_ = 0.5f;
            } },
        { "colours with alpha",
            [](ProbeGraphic& g) {
                // The two colours differ in colour space and alpha, so neither swapping them nor
                // turning both into one space would go unnoticed.
                g.color_ = Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.5f);
                g.borderColor_ = Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f);
            } },
        { "dark gray is not black", [](ProbeGraphic& g) { g.color_ = Color::calibratedWhite(0.01f); } },
        { "first flag word",
            [](ProbeGraphic& g) {
                // A new graphic is selected, so 0 is the value that shows the flag was really read
                // and not left over from init().
                g.gFlags_.selected = 0;
                g.gFlags_.eofill = 1;
                g.gFlags_.downhill = 1;
                g.gFlags_.initialized = 1;
                g.gFlags_.graySet = 1;
                // Join and cap take different values, so exchanging the two fields would fail.
                g.gFlags_.linejoin = 2;
                g.gFlags_.linecap = 1;
                g.gFlags_.fill = 1;
                g.gFlags_.locked = 1;
                g.gFlags_.arrow = 3;
            } },
        { "second flag word",
            [](ProbeGraphic& g) {
                g.g2Flags_.borderGraySet = 1;
                g.g2Flags_.closepath = 1;
                g.g2Flags_.hasMiter = 1;
                g.g2Flags_.hasFlat = 1;
                g.g2Flags_.flipV = 1;
                g.g2Flags_.flipH = 1;
                g.g2Flags_.hidden = 1;
                g.g2Flags_.drawMode = 1;
                g.g2Flags_.cantMove = 1;
                g.g2Flags_.lockDrawsMinimum = 1;
            } },
        { "layer, note and records",
            [](ProbeGraphic& g) {
                g.setLayerNumber(-7);
                // The line break and the accented letter check that the note is kept as text and
                // not cut or narrowed to ASCII.
                g.setNote(QStringLiteral("first line\nsecond line \u00e9"));
                auto html = std::make_shared<HTMLRecord>();
                html->setHREF(QStringLiteral("http://example.org/"));
                g.setHtmlRecord(html);
                auto anim = std::make_shared<AnimationRecord>();
                // Of all these arguments only the 12 frames are compared after reading.
                anim->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
                    Rect(0, 0, 10, 10), std::nullopt, 12, 1, 1, 1, 2, 2, 0, 0, 5, 5, 0, 90, false, false, false,
                    false, false, false, false, 0, 0, 0);
                g.setAnimationRecord(anim);
            } },
        { "inverted frame", [](ProbeGraphic& g) { g.bounds_ = Rect(-10.25f, 20.5f, -30, 1e6f); } },
    };
    for (const VaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = newProbe();
        // Set before the case runs, so a case about the frame can put its own in place.
        g->bounds_ = Rect(10, 20, 110, 60);
        c.vary(*g);
        auto back = roundTrip(g);
        ASSERT_TRUE(back);
        expectSameGraphic(*g, *back);
        // The third word is not archived.
        EXPECT_EQ(back->g3Flags(), 0u);
    }
}

TEST_F(GraphicArchiveTest, CopyIsEqualIndependentAndKeepsTheIdentifier)
{
    auto g = newProbe();
    g->bounds_ = Rect(1, 2, 3, 4);
    g->setNote(QStringLiteral("kept"));
    g->setHtmlRecord(std::make_shared<HTMLRecord>());
    // Taken before the copy and compared after it: a copy keeps the identifier of its source and
    // must not use up a new one.
    const int counter = Graphic::currentGraphicIdentifier();
    auto copy = std::dynamic_pointer_cast<ProbeGraphic>(g->deepCopy());
    ASSERT_TRUE(copy);
    expectSameGraphic(*g, *copy);
    EXPECT_EQ(Graphic::currentGraphicIdentifier(), counter);
    // Different pointers show that the copy owns its own record; a shared one would let an edit of
    // the copy change the source.
    EXPECT_NE(copy->htmlRecord(), g->htmlRecord());
    copy->bounds_.origin.x = 99;
    copy->setNote(QStringLiteral("changed"));
    EXPECT_EQ(g->bounds_.origin.x, 1);
    EXPECT_EQ(g->note(), QStringLiteral("kept"));

    // A graphic that no shared pointer holds copies too.
    ProbeGraphic onStack;
    // No shared pointer owns this object, so copying must not rely on shared_from_this, which
    // would throw here.
    onStack.init();
    auto stackCopy = std::dynamic_pointer_cast<ProbeGraphic>(onStack.copy());
    ASSERT_TRUE(stackCopy);
    EXPECT_EQ(stackCopy->identifier(), onStack.identifier());
}

// ----- Exact writes ------------------------------------------------------------

// What encodeWithCoder writes, read back record by record at the top level of
// a stream, so that any record more or less, or of other codes, fails.
struct Written {
    std::int32_t identifier;
    float x, y, w, h;
    // Indexed by position in the flag group. Slots 8, 9 and 12 stay zero, because the line join,
    // cap and arrow are written there as integers and go to their own members below.
    unsigned char g[13] {};
    std::uint32_t join, cap, arrow;
    unsigned char g2[16] {};
};

// Each call mirrors one encode call, with the same codes in the same grouping. The reader is left
// just after the flags, where the optional values or the records begin, so the caller must next
// read exactly what the flags announce.
Written readFixedPart(Unarchiver& r)
{
    Written out;
    r.decodeValuesOfObjCTypes("i", out.identifier);
    r.decodeValuesOfObjCTypes("ffff", out.x, out.y, out.w, out.h);
    r.decodeValuesOfObjCTypes("CCCCCCCCIICCI", out.g[0], out.g[1], out.g[2], out.g[3], out.g[4], out.g[5], out.g[6],
        out.g[7], out.join, out.cap, out.g[10], out.g[11], out.arrow);
    r.decodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", out.g2[0], out.g2[1], out.g2[2], out.g2[3], out.g2[4], out.g2[5],
        out.g2[6], out.g2[7], out.g2[8], out.g2[9], out.g2[10], out.g2[11], out.g2[12], out.g2[13], out.g2[14],
        out.g2[15]);
    return out;
}

// Holds for a graphic with no note and no records: the four slots are written as nulls and not
// left out. Being at the end then proves that nothing else was written.
void expectRecordsEnd(Unarchiver& r)
{
    EXPECT_EQ(r.decodeObject(), nullptr); // HTML record
    EXPECT_EQ(r.decodeObject(), nullptr); // note
    ObjectPtr animation, spare;
    r.decodeValuesOfObjCTypes("@@", animation, spare);
    EXPECT_EQ(animation, nullptr);
    EXPECT_EQ(spare, nullptr);
    EXPECT_TRUE(r.isAtEnd());
}

// Calls encodeWithCoder directly and not through a root object, so the stream holds the fields
// alone and can be decoded by position.
QByteArray encoded(const Graphic& g)
{
    Archiver a;
    g.encodeWithCoder(a);
    return a.archiverData();
}

// Both colours are black, the scales are 1 and the layer is 0, so the line width is the one
// optional value between the flags and the records.
TEST_F(GraphicArchiveTest, PlainGraphicWritesOnlyItsLineWidth)
{
    auto g = newProbe();
    ASSERT_EQ(g->lineWidth(), 0.5f);
    // A fixed number, since the one given by init() depends on how many graphics earlier tests
    // have made.
    g->identifier_ = 42;
    g->bounds_ = Rect(1, 2, 3, 4);
    g->gFlags_.linejoin = 2;
    g->gFlags_.arrow = 3;
    g->g2Flags_.flipH = 1;
    Unarchiver r(encoded(*g));
    const Written w = readFixedPart(r);
    EXPECT_EQ(w.identifier, 42);
    EXPECT_EQ(Rect(w.x, w.y, w.w, w.h), Rect(1, 2, 3, 4));
    // selected, active, eofill, isFramed, downhill, initialized, linewidthSet, graySet
    const unsigned char expectedG[8] { 1, 1, 0, 1, 0, 0, 1, 0 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w.g[i], expectedG[i]) << "flag " << i;
    EXPECT_EQ(w.join, 2u);
    EXPECT_EQ(w.cap, 0u);
    EXPECT_EQ(w.arrow, 3u);
    // Bit 10 is flipH, set above; the zeros elsewhere show that no other optional value is
    // announced.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(w.g2[i], i == 10 ? 1 : 0) << "g2 bit " << i;
    float width = 0;
    r.decodeValuesOfObjCTypes("f", width);
    EXPECT_EQ(width, 0.5f);
    expectRecordsEnd(r);
}

// 0.15 is the width that stands for nothing stored. The writer leaves it out with its flag at 0,
// and the reader puts 0.15 back.
TEST_F(GraphicArchiveTest, WidthOfExactlyPointFifteenIsNeverWritten)
{
    auto g = newProbe();
    g->linewidth_ = 0.15f;
    Unarchiver r(encoded(*g));
    const Written w = readFixedPart(r);
    EXPECT_EQ(w.g[6], 0); // linewidthSet
    // Directly after the flags come the record slots, so no width was written.
    expectRecordsEnd(r);

    auto back = roundTrip(g);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lineWidth(), 0.15f);
}

// A fill of 0.1 gray is near black but not black, so it must be stored, while the black line
// colour is left out and restored by the reader.
TEST_F(GraphicArchiveTest, OnlyColoursOtherThanBlackAreWritten)
{
    auto g = newProbe();
    g->color_ = Color::calibratedWhite(0.1f);
    g->borderColor_ = Color::black();
    Unarchiver r(encoded(*g));
    const Written w = readFixedPart(r);
    EXPECT_EQ(w.g2[2], 1); // colorSet
    EXPECT_EQ(w.g2[3], 0); // borderColorSet
    float width;
    // The value is not checked, but it stands ahead of the colour and has to be consumed to reach
    // it.
    r.decodeValuesOfObjCTypes("f", width);
    const std::optional<Color> fill = r.decodeColor();
    ASSERT_TRUE(fill);
    EXPECT_EQ(*fill, Color::calibratedWhite(0.1f));
    expectRecordsEnd(r);

    auto back = roundTrip(g);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lineColor(), Color::black());
}

TEST_F(GraphicArchiveTest, SelectionNamesTheIdentifier)
{
    auto g = newProbe();
    g->identifier_ = 42;
    // The length of 5 counts the digit, the space, the two figures and the closing zero byte,
    // which the comparison would miss if the literal were taken as a C string.
    EXPECT_EQ(g->selection(), QByteArray("1 42\0", 5));
}

// ----- Older layouts ---------------------------------------------------------------

// The values an old archive holds, laid out by the writer below for the
// version given.
struct OldGraphic {
    std::int32_t identifier = 77;
    Rect bounds { 1, 2, 30, 40 };
    unsigned join = 1, cap = 2, arrow = 1;
    float lineWidth = 2.5f;
    float rotation = 45;
    // Pure red and pure blue, so exchanged colours show in the red and blue components alone.
    Color fill = Color::calibratedRGB(1, 0, 0);
    Color line = Color::calibratedRGB(0, 0, 1);
    // No y scale is written, so a reader must leave that one at 1.
    float xscale = 1.5f;
    std::int32_t layer = 4;
    // What the record slots hold; none writes a fresh record of each kind.
    ObjectPtr htmlRecord;
    ObjectPtr animationRecord;
};

// The flag groups of versions 300 and later: selected, active, isFramed,
// fill and linewidthSet; rotation, both colours, x scale and layer stored.
void writeFlagGroups(Archiver& a, const OldGraphic& o)
{
    using C = unsigned char;
    // A flag set here promises a value later in the stream. oldArchive must therefore write width,
    // rotation, fill colour, line colour, x scale and layer, in that order; setting another
    // stored-field flag without its value would shift all that follows.
    a.encodeValuesOfObjCTypes("CCCCCCCCIICCI", C(1), C(1), C(0), C(1), C(0), C(0), C(1), C(0), std::uint32_t(o.join),
        std::uint32_t(o.cap), C(1), C(0), std::uint32_t(o.arrow));
    // rotationSet, colorSet, borderColorSet, xscaleSet, layerNotZero
    a.encodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", C(1), C(0), C(1), C(1), C(1), C(0), C(0), C(0), C(0), C(0), C(0), C(0),
        C(1), C(0), C(0), C(0));
}

// A flag word as archives before version 300 kept it: each field laid out
// from the most significant bit, its value with the high bit first.
std::int16_t oldLayoutWord(const std::vector<std::tuple<int, int, unsigned>>& fields)
{
    // For a field at position 8, two bits wide, with value 1, k is 0 and the shift is 15 - 8 - 1 =
    // 6; value 2 sets bit 7. Turning the whole word round would move bit 6 to bit 9, where today's
    // join of 1 has bit 8, so a reader must also swap the two bits inside such a field.
    std::uint16_t word = 0;
    for (auto [position, width, value] : fields)
        for (int k = 0; k < width; ++k)
            if (value & (1u << k))
                word |= std::uint16_t(1u << (15 - position - (width - 1) + k));
    // Built unsigned, since position 0 lands on bit 15, the sign bit of the stored short.
    return std::int16_t(word);
}

// From version 400 a colour is written with its colour space. Before that it is four plain floats,
// red, green, blue and alpha, which is why the old values are compared by component.
void writeColour(Archiver& a, int v, const Color& c)
{
    if (v >= 400)
        a.encodeColor(c);
    else
        a.encodeValuesOfObjCTypes("ffff", c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha());
}

// Each version test in the body marks one change of layout, and the order of the writes is the
// layout itself. The lambda holds its own copy of o, so the returned object does not depend on the
// caller's OldGraphic still being there.
ObjectPtr oldArchive(int v, const OldGraphic& o)
{
    return ArchiveFixtureWriter::legacyObject({ { "ProbeGraphic", 0 }, { "Graphic", v } }, [v, o](Archiver& a) {
        // Up to version 3 there is no identifier in the stream.
        if (v > 3)
            a.encodeValuesOfObjCTypes("i", o.identifier);
        if (v <= 299) {
            // The positions count from the high bit: 0 selected, 1 active, 3 isFramed, 6
            // linewidthSet, 8 join, 10 cap, 12 fill and 14 arrow. They are the same numbers
            // today's fields have when counted from the low bit.
            const std::int16_t first = oldLayoutWord({ { 0, 1, 1 }, { 1, 1, 1 }, { 3, 1, 1 }, { 6, 1, 1 },
                { 8, 2, o.join }, { 10, 2, o.cap }, { 12, 1, 1 }, { 14, 2, o.arrow } });
            // The same five flags that writeFlagGroups sets in its second group, so one run of
            // optional values below serves both layouts.
            const std::int16_t second = oldLayoutWord({ { 0, 1, 1 }, { 2, 1, 1 }, { 3, 1, 1 }, { 4, 1, 1 },
                { 12, 1, 1 } });
            a.encodeValuesOfObjCTypes("ffffss", o.bounds.origin.x, o.bounds.origin.y, o.bounds.size.width,
                o.bounds.size.height, first, second);
        } else {
            a.encodeValuesOfObjCTypes("ffff", o.bounds.origin.x, o.bounds.origin.y, o.bounds.size.width,
                o.bounds.size.height);
            writeFlagGroups(a, o);
        }
        a.encodeValuesOfObjCTypes("f", o.lineWidth);
        a.encodeValuesOfObjCTypes("f", o.rotation);
        writeColour(a, v, o.fill);
        writeColour(a, v, o.line);
        a.encodeValuesOfObjCTypes("f", o.xscale);
        a.encodeValuesOfObjCTypes("i", o.layer);
        // The link record is in version 315 and again from 401 on, but not in those between. A
        // plain "315 and later" would read the wrong thing for 316 to 400.
        if (v == 315 || v >= 401) {
            auto html = std::make_shared<HTMLRecord>();
            html->setHREF(QStringLiteral("page.html"));
            a.encodeObject(o.htmlRecord ? o.htmlRecord : html);
        }
        if (v >= 420)
            a.encodeString(QStringLiteral("old note"));
        if (v >= 421) {
            ObjectPtr anim = o.animationRecord ? o.animationRecord : std::make_shared<AnimationRecord>();
            // The second object is a spare slot, written as null beside the animation record.
            a.encodeValuesOfObjCTypes("@@", anim, ObjectPtr());
        }
    });
}

std::shared_ptr<ProbeGraphic> readOld(const ObjectPtr& legacy)
{
    ArchiveFixtureWriter w;
    w.encodeRootObject(legacy);
    Unarchiver r(w.archiverData());
    auto g = r.decodeObject<ProbeGraphic>();
    // A reader that skips a value could still yield a plausible graphic; bytes left over give it
    // away.
    EXPECT_TRUE(r.isAtEnd());
    return g;
}

// Expects the flags that both layouts set, so it fits versions 2 and later. Identifier and records
// depend on the version and are left to the caller.
void expectOldValues(const ProbeGraphic& g, const OldGraphic& o)
{
    EXPECT_EQ(g.bounds_, o.bounds);
    EXPECT_TRUE(g.isSelected());
    EXPECT_TRUE(g.isActive());
    EXPECT_TRUE(g.isFramed());
    // The stored flag is 1, while fill() answers 2 for it.
    EXPECT_EQ(g.fill(), 2);
    EXPECT_EQ(g.lineJoin(), int(o.join));
    EXPECT_EQ(g.lineCap(), int(o.cap));
    EXPECT_EQ(g.lineArrow(), int(o.arrow));
    EXPECT_EQ(g.lineWidth(), o.lineWidth);
    EXPECT_EQ(g.rotation_, o.rotation);
    EXPECT_TRUE(g.g2Flags_.rotationSet);
    EXPECT_EQ(g.fillColor().redComponent(), 1);
    EXPECT_EQ(g.fillColor().blueComponent(), 0);
    EXPECT_EQ(g.lineColor().blueComponent(), 1);
    EXPECT_EQ(g.lineColor().redComponent(), 0);
    EXPECT_EQ(g.xscale_, o.xscale);
    EXPECT_EQ(g.yscale_, 1);
    EXPECT_EQ(g.layerNumber(), o.layer);
}

TEST_F(GraphicArchiveTest, OlderVersionsReadTheirOwnLayout)
{
    const OldGraphic o;
    // Chosen on both sides of each change: 399 and 400 for colours, 400 and 401 for the link, 420
    // for the note and 421 for the animation, with 315 and 350 for the gap in the link record.
    for (int v : { 300, 315, 350, 399, 400, 401, 420, 421 }) {
        SCOPED_TRACE(v);
        auto g = readOld(oldArchive(v, o));
        ASSERT_TRUE(g);
        expectOldValues(*g, o);
        EXPECT_EQ(g->identifier(), o.identifier);
        EXPECT_EQ(bool(g->htmlRecord()), v == 315 || v >= 401);
        if (g->htmlRecord())
            EXPECT_EQ(g->htmlRecord()->HREF(), QStringLiteral("page.html"));
        EXPECT_EQ(g->note(), v >= 420 ? QStringLiteral("old note") : QString());
        EXPECT_EQ(bool(g->animationRecord()), v >= 421);
    }
}

TEST_F(GraphicArchiveTest, FlagWordsBefore300AreReversedWithTheirFieldValues)
{
    struct Fields {
        unsigned join, cap, arrow;
    };
    // 1 and 2 turn into each other when the bits of a field are not swapped back, so these values
    // catch a plain reversal. 0 and 3 read the same both ways and cover the ends of the range.
    for (const Fields f : { Fields { 1, 2, 1 }, Fields { 2, 1, 2 }, Fields { 0, 0, 3 }, Fields { 2, 2, 0 } }) {
        for (int v : { 4, 250, 299 }) {
            SCOPED_TRACE(testing::Message() << "version " << v << " join " << f.join << " cap " << f.cap << " arrow "
                                            << f.arrow);
            OldGraphic o;
            o.join = f.join;
            o.cap = f.cap;
            o.arrow = f.arrow;
            auto g = readOld(oldArchive(v, o));
            ASSERT_TRUE(g);
            expectOldValues(*g, o);
            EXPECT_EQ(g->identifier(), o.identifier);
            // The whole word is compared, so a bit that strays to another place fails even if no
            // accessor looks at it.
            EXPECT_EQ(g->g2Flags(), (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 12));
        }
    }
}

TEST_F(GraphicArchiveTest, VersionsUpToThreeTakeAFreshIdentifier)
{
    const OldGraphic o;
    for (int v : { 2, 3 }) {
        SCOPED_TRACE(v);
        // The counter holds the next number to be given out, so the graphic read must get this
        // value and move the counter on by exactly one.
        const int next = Graphic::currentGraphicIdentifier();
        auto g = readOld(oldArchive(v, o));
        ASSERT_TRUE(g);
        expectOldValues(*g, o);
        EXPECT_EQ(g->identifier(), next);
        EXPECT_EQ(Graphic::currentGraphicIdentifier(), next + 1);
    }
    // From version 4 the identifier comes from the archive, and reading must leave the counter
    // alone.
    const int before = Graphic::currentGraphicIdentifier();
    auto g4 = readOld(oldArchive(4, o));
    ASSERT_TRUE(g4);
    EXPECT_EQ(g4->identifier(), o.identifier);
    EXPECT_EQ(Graphic::currentGraphicIdentifier(), before);
}

TEST_F(GraphicArchiveTest, VersionOneHasItsFlagsInPlaceAndAGray)
{
    // selected, active, linewidthSet, graySet, linejoin 1, arrow 2, fill:
    // today's layout, not reversed.
    const std::int16_t flags = std::int16_t(1u | 2u | 1u << 6 | 1u << 7 | 1u << 8 | 2u << 14 | 1u << 12);
    auto legacy = ArchiveFixtureWriter::legacyObject({ { "ProbeGraphic", 0 }, { "Graphic", 1 } }, [flags](Archiver& a) {
        // Version 1 has a single flag word and no identifier. The two floats that follow are the
        // width and one gray, present because bits 6 and 7 are set.
        a.encodeValuesOfObjCTypes("ffffs", 5.0f, 6.0f, 70.0f, 80.0f, flags);
        a.encodeValuesOfObjCTypes("f", 3.0f);
        a.encodeValuesOfObjCTypes("f", 0.25f);
    });
    const int next = Graphic::currentGraphicIdentifier();
    auto g = readOld(legacy);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->identifier(), next);
    EXPECT_EQ(g->bounds_, Rect(5, 6, 70, 80));
    EXPECT_EQ(g->lineJoin(), 1);
    EXPECT_EQ(g->lineArrow(), 2);
    EXPECT_EQ(g->fill(), 2);
    EXPECT_EQ(g->g2Flags(), 0u);
    EXPECT_EQ(g->lineWidth(), 3.0f);
    EXPECT_EQ(g->fillColor(), Color::calibratedWhite(0.25f));
    // The one stored gray serves as both fill and line colour.
    EXPECT_EQ(g->lineColor(), Color::calibratedWhite(0.25f));
    EXPECT_EQ(g->xscale_, 1);
    EXPECT_EQ(g->yscale_, 1);
    EXPECT_EQ(g->layerNumber(), 0);

    // Without the gray and width: black and the unstored width.
    auto plain = ArchiveFixtureWriter::legacyObject({ { "ProbeGraphic", 0 }, { "Graphic", 0 } }, [](Archiver& a) {
        // 3 sets selected and active alone, so neither width nor gray follows the frame.
        a.encodeValuesOfObjCTypes("ffffs", 0.0f, 0.0f, 1.0f, 1.0f, std::int16_t(3));
    });
    auto p = readOld(plain);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lineWidth(), 0.15f);
    EXPECT_EQ(p->fillColor(), Color::black());
}

// ----- Damaged archives ------------------------------------------------------------

TEST_F(GraphicArchiveTest, ARecordSlotHoldingAnotherClassIsRefused)
{
    struct Case {
        const char* name;
        bool linkSlot; // else the animation slot
        std::function<ObjectPtr()> make;
    };
    const std::vector<Case> cases {
        { "an animation record for the link", true, [] { return std::make_shared<AnimationRecord>(); } },
        { "a link record for the animation", false, [] { return std::make_shared<HTMLRecord>(); } },
        { "a graphic for the link", true, [] { return newProbe(); } },
        { "a string for the animation", false, [] { return std::make_shared<StringObject>(QStringLiteral("x")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the slot under test gets the wrong object; oldArchive fills the other with a sound
        // record of its kind, so the error can come from one place only.
        OldGraphic o;
        (c.linkSlot ? o.htmlRecord : o.animationRecord) = c.make();
        ArchiveFixtureWriter w;
        // Version 421 is the one that has both slots.
        w.encodeRootObject(oldArchive(421, o));
        Unarchiver r(w.archiverData());
        try {
            r.decodeObject<ProbeGraphic>();
            // Reached only if the foreign object was accepted. An exception of any other type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "read without error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), ArchiveErrorKind::UnexpectedClass);
        }
    }
}

TEST_F(GraphicArchiveTest, DamagedArchivesRaiseTheArchiveError)
{
    // Gives the graphic a width, a turn, a colour, a layer, a note and both records, so the cuts
    // below also fall inside the optional parts.
    auto g = newProbe();
    g->linewidth_ = 3;
    g->rotation_ = 10;
    g->color_ = Color::calibratedRGB(0.5f, 0.5f, 0);
    g->setLayerNumber(2);
    g->setNote(QStringLiteral("n"));
    g->setHtmlRecord(std::make_shared<HTMLRecord>());
    g->setAnimationRecord(std::make_shared<AnimationRecord>());
    const QByteArray data = Archiver::archivedDataWithRootObject(g);
    // Shows that the uncut data read, so the errors below come from the cutting.
    ASSERT_TRUE(readBack(data));
    for (qsizetype length = 0; length < data.size(); ++length)
        EXPECT_THROW(readBack(data.left(length)), ArchiveError) << "length " << length;
}

TEST_F(GraphicArchiveTest, NumbersThatCannotBeDrawnAreReadAsHarmlessOnes)
{
    // Written as they stand (a damaged file holds them so), read back finite
    // and drawable; every other value as it was.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Both limits are constexpr so that the lambdas below can use them without a capture; a lambda
    // with a capture would not convert to the plain function pointers in Case.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*damage)(ProbeGraphic&);
        void (*expect)(const ProbeGraphic&);
    };
    // Positions are held to 1e6 either way and sizes to 2e6, so 3e38 becomes 1e6 as a position and
    // -3e38 becomes -2e6 as a size. A nan becomes 0 in a size or a turn.
    const Case cases[] = {
        { "frame", [](ProbeGraphic& g) { g.bounds_ = Rect(-inf, 3e38f, nan, -3e38f); },
            // A size reaches from one limit to the other.
            [](const ProbeGraphic& g) { EXPECT_EQ(g.bounds_, Rect(-1e6f, 1e6f, 0, -2e6f)); } },
        { "line width", [](ProbeGraphic& g) { g.linewidth_ = inf; },
            [](const ProbeGraphic& g) { EXPECT_EQ(g.linewidth_, 1e6f); } },
        { "turn", [](ProbeGraphic& g) { g.rotation_ = nan; g.g2Flags_.rotationSet = 1; },
            [](const ProbeGraphic& g) { EXPECT_EQ(g.rotation_, 0.0f); } },
        { "scales", [](ProbeGraphic& g) { g.xscale_ = nan; g.yscale_ = 0; },
            [](const ProbeGraphic& g) {
                // For a scale the harmless value is 1 and not 0: nan and 0 both become 1.
                EXPECT_EQ(g.xscale_, 1.0f);
                EXPECT_EQ(g.yscale_, 1.0f);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = newProbe();
        g->bounds_ = Rect(10, 20, 110, 60);
        g->color_ = Color::calibratedRGB(0.5f, 0.5f, 0);
        c.damage(*g);
        auto back = roundTrip(g);
        ASSERT_TRUE(back);
        c.expect(*back);
        // The outer frame is worked out from the repaired values, so it is checked too: finite
        // fields alone would not show that it stays finite.
        const Rect outer = back->extendedBounds();
        EXPECT_TRUE(isFiniteRect(outer));
        EXPECT_EQ(back->color_, g->color_);
        EXPECT_EQ(back->identifier(), g->identifier());
    }
}

TEST_F(GraphicArchiveTest, UserDataLengthIsCheckedBeforeReading)
{
    ProbeGraphic g;
    {
        Archiver a;
        g.writeUserDataPtr(a, "abc");
        g.writeUserDataPtr(a, nullptr);
        Unarchiver r(a.archiverData());
        // Filled beforehand, so the checks show that both were overwritten; the null pointer that
        // was written must come back as a null array, not as the old "y".
        QByteArray first("x"), second("y");
        g.readUserDataPtr(r, &first);
        g.readUserDataPtr(r, &second);
        EXPECT_EQ(first, QByteArray("abc"));
        EXPECT_TRUE(second.isNull());
        EXPECT_TRUE(r.isAtEnd());
    }
    // One length below zero, one far beyond the three bytes that follow, and the smallest 32-bit
    // value, which has no positive counterpart.
    for (std::int32_t length : { -1, 1000000, std::numeric_limits<std::int32_t>::min() }) {
        SCOPED_TRACE(length);
        Archiver a;
        a.encodeValuesOfObjCTypes("i", length);
        a.encodeArrayOfObjCType("c", 3, "abc");
        Unarchiver r(a.archiverData());
        QByteArray out;
        try {
            g.readUserDataPtr(r, &out);
            FAIL() << "no error";
        } catch (const ArchiveError& e) {
            // The kind matters: running out of data would also raise an ArchiveError, but only
            // after trying to read by the false length.
            EXPECT_EQ(e.kind(), ArchiveErrorKind::BadLength);
        }
    }
}

} // namespace
} // namespace moldra
