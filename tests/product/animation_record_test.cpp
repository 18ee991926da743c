/*
 * Builds animation records from a parameter set, sends them through the object archive and the raw
 * parameter form, and checks that the values come back unchanged. Params feeds both make, which
 * fills a record, and expectHolds, which compares a record with a set, so a test changes a field
 * once and passes the same set to both. The raw layout is also read and written by hand with an
 * Unarchiver and an Archiver, which pins the stored order apart from the record's own code. The
 * damage test keeps one record alive across many failed reads and checks it after them.
 */
#include "product/animation_record.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace moldra {
namespace {

// Every value distinct, so that a swapped pair shows.
struct Params {
    Rect bbox { 10, 20, 300, 200 };
    // An alpha of 0.5 rather than 1 lets the storedAlpha check in expectHolds notice a colour that
    // comes back opaque.
    std::optional<Color> bgColor = Color::calibratedRGB(0.25f, 0.5f, 0.75f, 0.5f);
    int numFrames = 24, startFrame = 3;
    float sxStart = 1, syStart = 0.5f, sxEnd = 2, syEnd = 1.5f;
    float txStart = -5, tyStart = 6, txEnd = 70, tyEnd = -80;
    float rotStart = 15, rotEnd = 345;
    // alpha, loopXScale, loopYScale, loopXTrans, loopYTrans, loopRotation, clockwise
    std::array<bool, 7> flags {};
    int scaleInterp = 1, transInterp = 2, rotInterp = 3;
};

// The initialiser takes its values by position and many neighbours share a type, so the compiler
// accepts a swapped pair. The flags go in as flags[0] to flags[6], in the order noted at the
// array.
std::shared_ptr<AnimationRecord> make(const Params& p)
{
    auto r = std::make_shared<AnimationRecord>();
    r->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        p.bbox, p.bgColor, p.numFrames, p.startFrame, p.sxStart, p.syStart, p.sxEnd, p.syEnd, p.txStart, p.tyStart,
        p.txEnd, p.tyEnd, p.rotStart, p.rotEnd, p.flags[0], p.flags[1], p.flags[2], p.flags[3], p.flags[4], p.flags[5],
        p.flags[6], p.scaleInterp, p.transInterp, p.rotInterp);
    return r;
}

// Floats are compared exactly, which suits values that are stored and read back without
// arithmetic. A NaN in Params would fail even after a perfect round trip, as it is unequal to
// itself.
void expectHolds(const AnimationRecord& r, const Params& p)
{
    EXPECT_EQ(r.bRect(), p.bbox);
    // Compares presence first, as the block below runs only when both sides have a colour. Without
    // this line a lost colour would pass.
    EXPECT_EQ(r.bgColor().has_value(), p.bgColor.has_value());
    if (r.bgColor() && p.bgColor) {
        EXPECT_EQ(*r.bgColor(), *p.bgColor);
        EXPECT_EQ(r.bgColor()->storedAlpha(), p.bgColor->storedAlpha());
    }
    EXPECT_EQ(r.numFrames(), p.numFrames);
    EXPECT_EQ(r.startFrame(), p.startFrame);
    EXPECT_EQ(r.sxStart(), p.sxStart);
    EXPECT_EQ(r.syStart(), p.syStart);
    EXPECT_EQ(r.sxEnd(), p.sxEnd);
    EXPECT_EQ(r.syEnd(), p.syEnd);
    EXPECT_EQ(r.txStart(), p.txStart);
    EXPECT_EQ(r.tyStart(), p.tyStart);
    EXPECT_EQ(r.txEnd(), p.txEnd);
    EXPECT_EQ(r.tyEnd(), p.tyEnd);
    EXPECT_EQ(r.rotStart(), p.rotStart);
    EXPECT_EQ(r.rotEnd(), p.rotEnd);
    const std::array<bool, 7> flags { r.hasAlpha(), r.loopXScale(), r.loopYScale(), r.loopXTrans(), r.loopYTrans(),
        r.loopRotation(), r.clockwise() };
    EXPECT_EQ(flags, p.flags);
    EXPECT_EQ(r.scaleInterpolation(), p.scaleInterp);
    EXPECT_EQ(r.transInterpolation(), p.transInterp);
    EXPECT_EQ(r.rotInterpolation(), p.rotInterp);
    EXPECT_TRUE(r.scaleXs().empty() && r.scaleYs().empty() && r.transXs().empty() && r.transYs().empty()
        && r.rotations().empty());
}

// The variations: each flag alone (so that the stored order of the flags
// matters), no colour, a CMYK colour, zero frames, extreme values.
std::vector<std::pair<std::string, Params>> variations()
{
    std::vector<std::pair<std::string, Params>> all;
    all.emplace_back("plain", Params());
    for (int i = 0; i < 7; ++i) {
        Params p;
        // One flag per variation: with flag 2 alone, loopYScale must come back true and the other
        // six false, so two flags swapped in storage show. Setting them all together could not
        // tell them apart.
        p.flags[i] = true;
        all.emplace_back("flag " + std::to_string(i), p);
    }
    Params none;
    none.bgColor.reset();
    none.numFrames = 0;
    all.emplace_back("no colour, no frames", none);
    Params cmyk;
    cmyk.bgColor = Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f);
    cmyk.flags.fill(true);
    cmyk.scaleInterp = -7;
    cmyk.transInterp = 0;
    // The largest 32-bit signed value, so a narrower field would change it on the way.
    cmyk.rotInterp = 2147483647;
    cmyk.numFrames = -1;
    // A negative origin, no width and a tiny height. The exact comparison still holds for 1e-3f,
    // which binary cannot represent exactly, because the rounded float itself is stored.
    cmyk.bbox = Rect(-1e6f, 0.125f, 0, 1e-3f);
    all.emplace_back("cmyk, every flag, odd numbers", cmyk);
    return all;
}

TEST(AnimationRecord, ArchivesAndReadsBackInBothForms)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [name, p] : variations()) {
        SCOPED_TRACE(name);
        auto written = make(p);
        // Checked before an archive is involved, so a mistake in the initialiser or an accessor is
        // not taken for one in the archiving.
        expectHolds(*written, p);

        // Object form: the record as the root of an archive.
        auto object = std::dynamic_pointer_cast<AnimationRecord>(
            Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(written)));
        ASSERT_TRUE(object);
        expectHolds(*object, p);

        // Raw form through a file.
        const QString path = dir.filePath("walk.mmovie");
        QString error;
        // Each variation writes to the same path, so the write also has to replace the file left
        // by the one before.
        ASSERT_TRUE(written->writeAnimationToFile(path, &error)) << error.toStdString();
        auto raw = AnimationRecord::animationRecordFromFile(path);
        ASSERT_TRUE(raw);
        expectHolds(*raw, p);
    }
}

// Reads the raw data field by field, because a round trip would still pass if the writer and the
// reader changed their order together, while files written earlier would no longer load.
TEST(AnimationRecord, RawFormLayout)
{
    Params p;
    p.flags = { true, false, true, false, false, true, true }; // alpha, loopYScale, loopRotation, clockwise
    // Just one of the two translation loops is on, since the raw form stores them in the opposite
    // order to the initialiser: flags[3], true, lands in c[4] and flags[4], false, in c[3].
    p.flags[3] = true;                                          // loopXTrans
    Unarchiver reader(make(p)->rawFormData());
    // Starts at -1 so that the zero checked below must come from the data and not from an
    // untouched variable.
    std::int32_t first = -1;
    reader.decodeValuesOfObjCTypes("i", first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(reader.decodeRect(), p.bbox);
    EXPECT_EQ(reader.decodeColor(), p.bgColor);
    std::array<char, 7> c {};
    std::array<std::int32_t, 5> i {};
    reader.decodeValuesOfObjCTypes("ccccccciiiii", c[0], c[1], c[2], c[3], c[4], c[5], c[6], i[0], i[1], i[2], i[3],
                                   i[4]);
    // useAlpha, loopXScale, loopYScale, loopYTrans, loopXTrans, loopRot, clockWise.
    EXPECT_EQ(c, (std::array<char, 7> { 1, 0, 1, 0, 1, 1, 1 }));
    // scaleInterp, rotInterp, transInterp, numFrames, startFrame.
    EXPECT_EQ(i, (std::array<std::int32_t, 5> { 1, 3, 2, 24, 3 }));
    std::array<float, 10> f {};
    reader.decodeValuesOfObjCTypes("ffffffffff", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
    // Scale and translation each store x start, y start, x end, y end; the two rotations come
    // last.
    EXPECT_EQ(f, (std::array<float, 10> { 1, 0.5f, 2, 1.5f, -5, 6, 70, -80, 15, 345 }));
    EXPECT_TRUE(reader.isAtEnd());
}

TEST(AnimationRecord, FirstIntIsIgnoredWhenRead)
{
    // The hand-written values below repeat the defaults of Params, so a default changed there has
    // to be changed here too.
    Params p;
    Archiver a;
    a.encodeValuesOfObjCTypes("i", std::int32_t(77));
    a.encodeRect(p.bbox);
    a.encodeColor(p.bgColor);
    // The first three integers are scale, rotation and translation, so 1, 3, 2 must read back as
    // transInterp 2 and rotInterp 3.
    a.encodeValuesOfObjCTypes("ccccccciiiii", false, false, false, false, false, false, false, std::int32_t(1),
                              std::int32_t(3), std::int32_t(2), std::int32_t(24), std::int32_t(3));
    a.encodeValuesOfObjCTypes("ffffffffff", 1.0f, 0.5f, 2.0f, 1.5f, -5.0f, 6.0f, 70.0f, -80.0f, 15.0f, 345.0f);
    AnimationRecord r;
    QString error;
    ASSERT_TRUE(r.readRawForm(a.archiverData(), &error)) << error.toStdString();
    expectHolds(r, p);
}

TEST(AnimationRecord, DamagedParameterFilesFailCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Params p;
    const QByteArray good = make(p)->rawFormData();

    std::vector<std::pair<std::string, QByteArray>> bad = {
        { "empty", QByteArray() },
        { "text", QByteArray("frames=24\n") },
        { "trailing bytes", good + QByteArray(1, 'V') },
        { "object form", Archiver::archivedDataWithRootObject(make(p)) },
    };
    // Tries each cut from one byte up to one byte short of the whole, inside fields as well as
    // between them. Length 0 is the "empty" case above.
    for (qsizetype n = 1; n < good.size(); ++n)
        bad.emplace_back("cut at " + std::to_string(n), good.left(n));
    {
        // A colour that is no colour.
        Archiver a;
        a.encodeValuesOfObjCTypes("i", std::int32_t(0));
        a.encodeRect(p.bbox);
        a.encodeObject(std::make_shared<StringObject>("red"));
        bad.emplace_back("string for the colour", a.archiverData());
    }

    // Whatever was in the record before stays when a read fails.
    Params before;
    // Differs from the parameters behind the damaged data, 9 frames against 24 and clockwise on,
    // so a failed read that had already copied some fields would show in keeper.
    before.numFrames = 9;
    before.flags[6] = true;
    auto keeper = make(before);
    for (const auto& [name, data] : bad) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath("bad.mmovie");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(data), data.size());
        // Closing flushes QFile's buffer; a read before it could see a shorter file than the case
        // intends.
        file.close();

        EXPECT_FALSE(AnimationRecord::animationRecordFromFile(path));
        QString error;
        EXPECT_FALSE(keeper->animationRecordFromFile(path, &error));
        EXPECT_TRUE(error.contains("bad.mmovie")) << error.toStdString();
        EXPECT_TRUE(error.contains("not an animation parameter file")) << error.toStdString();
        expectHolds(*keeper, before);
    }

    QString error;
    EXPECT_FALSE(AnimationRecord::animationRecordFromFile(dir.filePath("missing.mmovie")));
    EXPECT_FALSE(keeper->animationRecordFromFile(dir.filePath("missing.mmovie"), &error));
    EXPECT_TRUE(error.startsWith("cannot read ")) << error.toStdString();
    EXPECT_FALSE(keeper->animationRecordFromFile(dir.path(), &error));

    // Too large to be a parameter file: refused before it is read whole.
    QFile large(dir.filePath("large.mmovie"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // 4 << 20 is 4,194,304 bytes. resize sets the length without the test having to supply any
    // content.
    ASSERT_TRUE(large.resize(4 << 20));
    large.close();
    EXPECT_FALSE(keeper->animationRecordFromFile(large.fileName(), &error));
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
    expectHolds(*keeper, before);
}

TEST(AnimationRecord, WriteFailuresAreReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    EXPECT_FALSE(make(Params())->writeAnimationToFile(dir.filePath("no/such/folder/x.mmovie"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the second check cannot pass on the message of the first failure.
    error.clear();
    EXPECT_FALSE(make(Params())->writeAnimationToFile(dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AnimationRecord, Motions)
{
    Params p;
    p.sxStart = p.sxEnd = 1;
    p.syStart = p.syEnd = 0.5f;
    p.txStart = p.txEnd = 3;
    p.tyStart = p.tyEnd = -3;
    // A motion counts as used when its start and end differ, not when its values are unusual: a
    // steady rotation of 90 is no motion.
    p.rotStart = p.rotEnd = 90;
    auto r = make(p);
    EXPECT_FALSE(r->useScale());
    EXPECT_FALSE(r->useTrans());
    EXPECT_FALSE(r->useRot());

    // Scale and translation change in y alone, 0.5 to 1 and -3 to 0, so an answer that looked just
    // at x would fail.
    p.syEnd = 1;
    p.tyEnd = 0;
    p.rotEnd = 0;
    r = make(p);
    EXPECT_TRUE(r->useScale());
    EXPECT_TRUE(r->useTrans());
    EXPECT_TRUE(r->useRot());

    // A decoded record answers from its floats and has no tables.
    auto read = std::dynamic_pointer_cast<AnimationRecord>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(r)));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->useScale() && read->useTrans() && read->useRot());
}

} // namespace
} // namespace moldra
