/*
 * Puts the process-wide state that graphics draw with in place around each test, and builds
 * archives in older layouts for tests that read them. SetUp and TearDown bracket a test, and
 * printed draws inside that bracket to capture PostScript as text. oldArchive writes one object
 * through a body callback: the subclass's version picks the packing of flags and colours, and the
 * flags then decide which optional sections follow.
 */
#include "effects_fixture.h"

#include "canvas/graphic_view.h"

#include "support/ps_interpreter.h"

namespace moldra::test {

void EffectsTest::SetUp()
{
    defaults.setUp();
    GraphicView::setServerPool(&testServerPool());
    Graphic::DrawStatus = 0;
    Graphic::setKnobWidth(7);
    // Read before the new application is constructed, so TearDown can put back whatever was shared
    // until then.
    previous = Application::shared();
    app = std::make_unique<AppKestrin>();
}

void EffectsTest::TearDown()
{
    // The application goes first, while the server pool and the private defaults it ran with are
    // still in place.
    app.reset();
    Application::setShared(previous);
    GraphicView::setServerPool(nullptr);
    defaults.tearDown();
}

QByteArray EffectsTest::printed(Graphic& g)
{
    PSTextContext context;
    PSContextScope scope(context);
    g.draw(Rect());
    return context.takeText();
}

int occurrences(const QByteArray& text, const QByteArray& needle)
{
    // Overlapping matches count separately: "aa" occurs twice in "aaa".
    return int(text.count(needle));
}

namespace {

void writeColor(ArchiveFixtureWriter& a, int version, const Color& c)
{
    if (version > 399)
        a.encodeColor(c);
    else
        a.encodeLegacyColor(c.redComponent(), c.greenComponent(), c.blueComponent(), c.storedAlpha());
}

// The reversed word of archives before 300: a flag at bit i stood at bit
// 15 - i, and the three-bit dash field at bits 4-6 with its low bit lowest.
std::uint16_t oldWord(std::uint16_t word, int dash)
{
    std::uint16_t w = 0;
    for (int i = 0; i < 16; ++i)
        if ((word >> i) & 1)
            w = std::uint16_t(w | 1 << (15 - i));
    // Word 0x0003 with dash 5 gives 0xC000 | 0x50 = 0xC050. The dash must stay within 0-7, and
    // with a dash set, bits 9-11 of the word must be clear, because they land on bits 6-4 too.
    return std::uint16_t(w | dash << 4);
}

} // namespace

QByteArray oldArchive(const OldArchive& o)
{
    ArchiveFixtureWriter w;
    auto graphicPart = std::make_shared<MRectangle>();
    graphicPart->init();
    graphicPart->setBounds(o.bounds);
    auto body = [o, graphicPart](Archiver& archiver) {
        auto& a = static_cast<ArchiveFixtureWriter&>(archiver);
        // The qualified call writes Graphic's part alone, bypassing any override; the lines below
        // write the rest by hand.
        graphicPart->Graphic::encodeWithCoder(a);
        using C = unsigned char;
        if (o.version <= 299) {
            a.encodeValuesOfObjCTypes("ssi", std::int16_t(oldWord(o.ty, 0)), std::int16_t(oldWord(o.ty2, o.dash)),
                std::int32_t(0));
        } else {
            auto bit = [](std::uint16_t w, int i) { return C((w >> i) & 1); };
            a.encodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", bit(o.ty, 0), bit(o.ty, 1), bit(o.ty, 2), bit(o.ty, 3),
                bit(o.ty, 4), bit(o.ty, 5), bit(o.ty, 6), bit(o.ty, 7), bit(o.ty, 8), bit(o.ty, 9), bit(o.ty, 10),
                bit(o.ty, 11), bit(o.ty, 12), bit(o.ty, 13), bit(o.ty, 14), bit(o.ty, 15));
            // Only the low eight bits of ty2 are written here, and the dash is a full integer of
            // its own.
            a.encodeValuesOfObjCTypes("CCCCCCCCCICC", bit(o.ty2, 0), bit(o.ty2, 1), bit(o.ty2, 2), bit(o.ty2, 3),
                bit(o.ty2, 4), bit(o.ty2, 5), bit(o.ty2, 6), bit(o.ty2, 7), C(0), std::uint32_t(o.dash), C(0), C(0));
            a.encodeValuesOfObjCTypes("i", std::int32_t(0));
        }
        a.encodeRect(o.drawRect);
        writeColor(a, o.version, Color::black());
        writeColor(a, o.version, Color::white());
        a.encodeValuesOfObjCTypes("ffffffffff", o.xscale, o.yscale, o.deltaX, o.deltaY, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        a.encodeValuesOfObjCTypes("iiii", std::int32_t(o.copies), std::int32_t(4), std::int32_t(8), std::int32_t(5));
        const TyFlags flags = TyFlags::fromWord(o.ty);
        if (flags.useOutline) {
            a.encodeValuesOfObjCTypes("ffii", 2.0f, 4.0f, std::int32_t(0), std::int32_t(0));
            writeColor(a, o.version, Color::black());
            writeColor(a, o.version, Color::white());
        }
        if (flags.useFill) {
            a.encodeValuesOfObjCTypes("iifff", std::int32_t(0), std::int32_t(o.fillDirection), 0.15f, 0.3f, 0.25f);
            writeColor(a, o.version, o.fillStart);
            writeColor(a, o.version, o.fillEnd);
            writeColor(a, o.version, Color::white());
        }
        a.encodeValuesOfObjCTypes("cc", static_cast<signed char>(0), static_cast<signed char>(0));
        a.encodeValuesOfObjCTypes("c", static_cast<signed char>(0));
        if (o.tail)
            o.tail(a);
    };
    // Runs from the subclass up to the root; the defaults give MRectangle 420, MetaGraphic 420,
    // Graphic 421.
    ArchiveFixtureWriter::ClassChain chain { { o.className, o.version } };
    chain.insert(chain.end(), o.between.begin(), o.between.end());
    chain.push_back({ "MetaGraphic", o.metaVersion });
    chain.push_back({ "Graphic", 421 });
    w.encodeObject(ArchiveFixtureWriter::legacyObject(chain, body));
    return w.archiverData();
}

} // namespace moldra::test
