/*
 * Checks that what Archiver writes, Unarchiver reads back with the same values, object identity
 * and class versions, and that damaged, too deep or disallowed input ends in an ArchiveError of
 * the expected kind. Small test classes are registered by name so that the reader can make them.
 * Sound data goes through roundTrip, or through one Archiver and one Unarchiver that must handle
 * the values in the same order. Old layouts, chosen versions and broken records come from
 * ArchiveFixtureWriter, from raw bytes or from changing a byte in a finished archive.
 */
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/print_info.h"
#include "platform/unarchiver.h"

#include "platform/archive_fixture_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace moldra {
namespace {

// A shape whose layout changed at version 5: older archives hold no identifier.
class ArchShape : public Object {
    MOLDRA_OBJECT(ArchShape)
public:
    std::int32_t identifier = 0;
    Rect bounds;
    QString note;

    void encodeWithCoder(Archiver& coder) const override
    {
        Object::encodeWithCoder(coder);
        // One record holds both values, and its codes must match those the reader asks for. The
        // identifier and bounds are therefore read together with "iR", in this order, before the
        // note.
        coder.encodeValuesOfObjCTypes("iR", identifier, bounds);
        coder.encodeString(note);
    }
    void initWithCoder(Unarchiver& coder) override
    {
        Object::initWithCoder(coder);
        // The version of the class that holds this layout, whichever subclass
        // is being read.
        if (coder.versionForClassName("ArchShape").value_or(0) >= 5) {
            coder.decodeValuesOfObjCTypes("iR", identifier, bounds);
        } else {
            // An old archive has no identifier to read, and -1 differs from the member's default
            // of 0, so a test can tell that this branch ran. Version 4 comes here and reads only
            // "R"; version 7 reads "iR".
            identifier = -1;
            coder.decodeValuesOfObjCTypes("R", bounds);
        }
        note = coder.decodeString();
    }
};

class ArchSquare : public ArchShape {
    MOLDRA_OBJECT(ArchSquare)
public:
    float side = 0;

    void encodeWithCoder(Archiver& coder) const override
    {
        ArchShape::encodeWithCoder(coder);
        coder.encodeValuesOfObjCTypes("f", side);
    }
    void initWithCoder(Unarchiver& coder) override
    {
        // The superclass part comes first, as in the writer. ArchShape asks for its own version by
        // name: ArchSquare is registered as version 2, so a check against that number would
        // wrongly pick the layout without an identifier.
        ArchShape::initWithCoder(coder);
        coder.decodeValuesOfObjCTypes("f", side);
    }
};

// Links to another object, for sharing and cycles.
class ArchNode : public Object {
    MOLDRA_OBJECT(ArchNode)
public:
    std::int32_t value = 0;
    ObjectPtr next;

    void encodeWithCoder(Archiver& coder) const override { coder.encodeValuesOfObjCTypes("i@", value, next); }
    // In a cycle, next can name an object whose own reader is still running. The pointer is then
    // valid but that object may be only partly filled, so nothing here looks inside it.
    void initWithCoder(Unarchiver& coder) override { coder.decodeValuesOfObjCTypes("i@", value, next); }
};

// Reads less than it writes.
class ArchSloppy : public Object {
    MOLDRA_OBJECT(ArchSloppy)
public:
    // Writes one record of two integers that the empty reader below leaves in place. The
    // Unarchiver then meets this record where it expects the end of the object and reports
    // Malformed.
    void encodeWithCoder(Archiver& coder) const override { coder.encodeValuesOfObjCTypes("ii", 1, 2); }
    void initWithCoder(Unarchiver&) override { }
};

// Registered like the others, but the pure virtual draw() means no instance can be made. An
// archive that names it must fail with UnknownClass, just as for a name that was never registered.
class ArchAbstract : public Object {
    MOLDRA_OBJECT(ArchAbstract)
public:
    virtual void draw() = 0;
};

// Counts how often its reader runs.
class ArchCounted : public Object {
    MOLDRA_OBJECT(ArchCounted)
public:
    // Shared by all instances and kept from one test step to the next, so it has to be set to 0
    // before each count.
    static inline int readersRun = 0;
    void initWithCoder(Unarchiver&) override { ++readersRun; }
};

// The arguments are the class, its superclass and the version recorded in archives. Raising a
// version here changes what versionForClassName gives for newly written data, so the reader's
// comparison (5 for ArchShape) has to be kept in step with it.
MOLDRA_DEFINE_CLASS(ArchCounted, Object, 0)
MOLDRA_DEFINE_CLASS(ArchShape, Object, 7)
MOLDRA_DEFINE_CLASS(ArchSquare, ArchShape, 2)
MOLDRA_DEFINE_CLASS(ArchNode, Object, 0)
MOLDRA_DEFINE_CLASS(ArchSloppy, Object, 0)
MOLDRA_DEFINE_CLASS(ArchAbstract, Object, 0)

std::shared_ptr<ArchNode> node(std::int32_t value, ObjectPtr next = nullptr)
{
    auto n = std::make_shared<ArchNode>();
    n->value = value;
    n->next = std::move(next);
    return n;
}

// Archives the object as a root, reads it back and casts the result to the type passed in. A wrong
// class or nil only records a failure, because a fatal gtest assertion cannot be used in a
// function that returns a value. The caller gets null then and must check before using it.
template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& object)
{
    ObjectPtr back = Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(object));
    auto typed = std::dynamic_pointer_cast<T>(back);
    EXPECT_TRUE(typed) << "decoded as " << (back ? back->className() : "nil");
    return typed;
}

// An Archiver that has encoded nothing yields just the header, which gives a valid archive with no
// records in it.
QByteArray header()
{
    return Archiver().archiverData();
}

TEST(Archiver, WritesTheDocumentedLayout)
{
    // The 12 header bytes are the 8-byte signature and format version 1, low byte first. In the 23
    // bytes that follow, V opens a record with one code, @, then O starts an object, C gives a
    // class name of length 12 and its version, and 0 ends the class chain. The body is a D record
    // of length 1 holding "A", and E ends the object. The literal is split after \x01 because a
    // following D would be taken as another hex digit.
    QByteArray expected = QByteArray("\x89MOLDRA\n\x01\x00\x00\x00", 12)
        + QByteArray("V\x01@" "OC\x0cStringObject\x01\x00\x00\x00" "0", 23)
        + QByteArray("V\x01" "D\x01\x00\x00\x00" "A" "E", 9);
    // Compared as hex text so that a failure prints readable bytes instead of control characters.
    EXPECT_EQ(Archiver::archivedDataWithRootObject(std::make_shared<StringObject>("A")).toHex(' ').toStdString(),
        expected.toHex(' ').toStdString());
}

TEST(Archiver, RoundTripsEveryTypeCode)
{
    // One member for each type code, in the order of the code string used below. The string and
    // the argument lists must change together with it.
    struct Values {
        char c;
        unsigned char C;
        std::int16_t s;
        std::uint16_t S;
        std::int32_t i;
        std::uint32_t I;
        float f;
        double d;
        ObjectPtr object;
        std::optional<QByteArray> cString;
        QByteArray data;
        Rect rect;
        Size size;
        Point point;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The first case takes the low or high end of the integer ranges, negative zero, an infinity
    // and a C string with a zero byte inside. The second takes the opposite ends and the empty
    // forms: a nil object, no C string, and empty data.
    const Values cases[] = {
        { -128, 255, -32768, 65535, std::numeric_limits<std::int32_t>::min(), 0xffffffffu, -0.0f, 3.141592653589793,
            std::make_shared<StringObject>("x"), QByteArray("a\0b", 3), QByteArray(1000, 'z'),
            Rect(-1.5f, 2, 1e30f, -inf), Size(0.15f, 7), Point(-3, 4) },
        { 127, 0, 32767, 0, std::numeric_limits<std::int32_t>::max(), 0, 0.15f, -1e300, nullptr, std::nullopt,
            QByteArray(), Rect(), Size(), Point() },
    };
    for (const Values& v : cases) {
        Archiver a;
        a.encodeValuesOfObjCTypes("cCsSiIfd@*DRZP", v.c, v.C, v.s, v.S, v.i, v.I, v.f, v.d, v.object, v.cString,
            v.data, v.rect, v.size, v.point);
        // A bool may also be passed for the codes c and C. It goes in a record of its own, so the
        // reader below has to ask for it separately.
        a.encodeValuesOfObjCTypes("cC", true, false);
        Unarchiver u(a.archiverData());
        Values r {};
        u.decodeValuesOfObjCTypes("cCsSiIfd@*DRZP", r.c, r.C, r.s, r.S, r.i, r.I, r.f, r.d, r.object, r.cString,
            r.data, r.rect, r.size, r.point);
        // Each starts as the opposite of what is expected, so a read that stored nothing would be
        // noticed.
        bool yes = false, no = true;
        u.decodeValuesOfObjCTypes("cC", yes, no);
        EXPECT_TRUE(u.isAtEnd());
        EXPECT_EQ(r.c, v.c);
        EXPECT_EQ(r.C, v.C);
        EXPECT_EQ(r.s, v.s);
        EXPECT_EQ(r.S, v.S);
        EXPECT_EQ(r.i, v.i);
        EXPECT_EQ(r.I, v.I);
        // Negative zero equals zero under ==, so the sign has to be compared on its own.
        EXPECT_EQ(std::signbit(r.f), std::signbit(v.f));
        EXPECT_EQ(r.f, v.f);
        EXPECT_EQ(r.d, v.d);
        auto string = std::dynamic_pointer_cast<StringObject>(r.object);
        // In the second case the object is nil, the cast gives null, and both sides become a null
        // QString.
        EXPECT_EQ(string ? string->value() : QString(), v.object ? QString("x") : QString());
        EXPECT_EQ(r.cString, v.cString);
        EXPECT_EQ(r.data, v.data);
        EXPECT_EQ(r.rect, v.rect);
        EXPECT_EQ(r.size, v.size);
        EXPECT_EQ(r.point, v.point);
        EXPECT_TRUE(yes);
        EXPECT_FALSE(no);
    }
}

TEST(Archiver, RoundTripsArraysOfEveryNumericCode)
{
    const char chars[] = { -1, 0, 'a' };
    const unsigned char bytes[] = { 0, 200 };
    const std::int16_t shorts[] = { -2, 300 };
    const std::uint16_t ushorts[] = { 65000 };
    const std::int32_t ints[] = { -7, 1 << 30 };
    const std::uint32_t uints[] = { 0xdeadbeef };
    const float floats[] = { 0.5f, -2.25f, 1e-20f };
    const double doubles[] = { 1.0 / 3 };
    Archiver a;
    a.encodeArrayOfObjCType("c", 3, chars);
    a.encodeArrayOfObjCType("C", 2, bytes);
    a.encodeArrayOfObjCType("s", 2, shorts);
    a.encodeArrayOfObjCType("S", 1, ushorts);
    a.encodeArrayOfObjCType("i", 2, ints);
    a.encodeArrayOfObjCType("I", 1, uints);
    a.encodeArrayOfObjCType("f", 3, floats);
    a.encodeArrayOfObjCType("d", 1, doubles);
    // An array of no elements still writes a record, and the reader must ask for it to stay in
    // step.
    a.encodeArrayOfObjCType("f", 0, floats);

    Unarchiver u(a.archiverData());
    std::vector<char> c;
    u.decodeArrayOfObjCType("c", 3, c);
    EXPECT_EQ(c, std::vector<char>(chars, chars + 3));
    // The count is passed along with a plain array, which cannot grow, so it must have room for
    // that many elements. The vectors in this test start empty and are sized by the decoder.
    unsigned char C[2];
    u.decodeArrayOfObjCType("C", 2, C);
    EXPECT_EQ(C[1], 200);
    std::vector<std::int16_t> s;
    u.decodeArrayOfObjCType("s", 2, s);
    EXPECT_EQ(s, std::vector<std::int16_t>({ -2, 300 }));
    std::vector<std::uint16_t> S;
    u.decodeArrayOfObjCType("S", 1, S);
    EXPECT_EQ(S[0], 65000);
    std::vector<std::int32_t> i;
    u.decodeArrayOfObjCType("i", 2, i);
    EXPECT_EQ(i, std::vector<std::int32_t>({ -7, 1 << 30 }));
    std::vector<std::uint32_t> I;
    u.decodeArrayOfObjCType("I", 1, I);
    EXPECT_EQ(I[0], 0xdeadbeef);
    std::vector<float> f;
    u.decodeArrayOfObjCType("f", 3, f);
    EXPECT_EQ(f, std::vector<float>(floats, floats + 3));
    std::vector<double> d;
    u.decodeArrayOfObjCType("d", 1, d);
    EXPECT_EQ(d[0], 1.0 / 3);
    // The vector still holds three floats from the earlier read, so finding it empty shows that a
    // count of 0 clears old contents.
    u.decodeArrayOfObjCType("f", 0, f);
    EXPECT_TRUE(f.empty());
    EXPECT_TRUE(u.isAtEnd());
}

TEST(Archiver, SharedObjectsAreWrittenOnceAndKeepTheirIdentity)
{
    auto shared = node(1);
    auto other = node(2);
    // Slots 0, 1 and 4 are the same object, slot 2 is nil and slot 3 is a different node. The list
    // has three elements more than the one below but no additional object.
    auto array = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { shared, shared, nullptr, other, shared });
    auto once = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { shared, other });
    // Each repeat costs a values record holding a reference, not another body.
    EXPECT_LT(Archiver::archivedDataWithRootObject(array).size(),
        Archiver::archivedDataWithRootObject(once).size() + 3 * 16);

    // Identity is checked by comparing pointers: two nodes with equal values would not be enough.
    auto back = roundTrip(array);
    ASSERT_TRUE(back);
    const auto& e = back->elements();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0], e[1]);
    EXPECT_EQ(e[0], e[4]);
    EXPECT_EQ(e[2], nullptr);
    EXPECT_NE(e[0], e[3]);
    EXPECT_EQ(std::static_pointer_cast<ArchNode>(e[3])->value, 2);
}

TEST(Archiver, ACycleDecodesToTheSameObjects)
{
    // The links run a to b and back to a. When b's next is read, a must already be known to the
    // Unarchiver although its reader has not finished.
    auto a = node(1);
    auto b = node(2, a);
    a->next = b;
    auto back = roundTrip(a);
    // The nodes own each other through shared pointers, so the cycle has to be cut by hand or
    // neither would be freed. The same holds for the decoded pair below.
    a->next = nullptr;
    ASSERT_TRUE(back);
    auto backB = std::dynamic_pointer_cast<ArchNode>(back->next);
    ASSERT_TRUE(backB);
    EXPECT_EQ(backB->value, 2);
    EXPECT_EQ(backB->next, back);
    backB->next = nullptr;

    // The shortest cycle: the object's only link is a reference to itself, met while its own body
    // is being read.
    auto self = node(3);
    self->next = self;
    auto backSelf = roundTrip(self);
    self->next = nullptr;
    ASSERT_TRUE(backSelf);
    EXPECT_EQ(backSelf->next, backSelf);
    backSelf->next = nullptr;
}

// An array or dictionary that holds itself, directly or through an object
// that holds it, would never be freed: such an archive is damaged. The same
// objects met again once read are still shared.
TEST(Archiver, ACollectionThatContainsItselfIsRefused)
{
    auto array = std::make_shared<ArrayObject>();
    array->elements() = { node(1), array };
    auto dictionary = std::make_shared<DictionaryObject>();
    dictionary->entries()[QStringLiteral("me")] = dictionary;
    // The root here is a node, which may be part of a cycle, but the cycle passes through an
    // array: holder, through, holder. That is enough for it to be refused.
    auto holder = node(2);
    auto through = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { holder });
    holder->next = through;
    for (const ObjectPtr& root : std::vector<ObjectPtr> { array, dictionary, holder }) {
        SCOPED_TRACE(root->className());
        // Writing such a graph succeeds, since a repeated object is written as a reference. Only
        // the reader refuses it, which is why the archive is made outside the try block.
        const QByteArray data = Archiver::archivedDataWithRootObject(root);
        try {
            Unarchiver::unarchiveObjectWithData(data);
            ADD_FAILURE() << "read";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.kind(), ArchiveErrorKind::Malformed) << error.what();
        }
    }
    // Breaks the cycles built above, which shared ownership would otherwise keep alive.
    array->elements().clear();
    dictionary->entries().clear();
    holder->next = nullptr;

    auto leaf = node(3);
    auto inner = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { leaf });
    // The leaf is first met inside inner and again as the outer array's third element, so sharing
    // must hold across levels and not only within one array. Meeting inner twice is allowed
    // because its first reading has ended by then.
    auto back = roundTrip(std::make_shared<ArrayObject>(std::vector<ObjectPtr> { inner, inner, leaf }));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->elements().size(), 3u);
    EXPECT_EQ(back->elements()[0], back->elements()[1]);
    EXPECT_EQ(ArrayObject::elementsOf(back->elements()[0]).front(), back->elements()[2]);
}

TEST(Archiver, RoundTripsTheValueObjects)
{
    auto strings = roundTrip(ArrayObject::withStrings({ "150%", "", "Ünïcode" }));
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->strings(), QStringList({ "150%", "", "Ünïcode" }));

    std::map<QString, ObjectPtr> entries { { "data", std::make_shared<DataObject>(QByteArray("\0\1", 2)) },
        { "nil", nullptr }, { "list", ArrayObject::withStrings({ "a" }) } };
    auto dict = roundTrip(std::make_shared<DictionaryObject>(entries));
    ASSERT_TRUE(dict);
    // The count matters because a lookup of "nil" gives null for the stored entry. A size of 3
    // shows that the key itself was kept.
    EXPECT_EQ(dict->entries().size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<DataObject>(dict->objectForKey("data"))->value(), QByteArray("\0\1", 2));
    EXPECT_EQ(dict->objectForKey("nil"), nullptr);
    EXPECT_EQ(ArrayObject::elementsOf(dict->objectForKey("list")).size(), 1u);

    // Strings and colours as the readers and writers use them: plain values,
    // nil allowed.
    Archiver a;
    // A null string and an empty one are different values and must stay so in the archive. The
    // reads below check isNull for each.
    a.encodeString(QString());
    a.encodeString(QString(""));
    a.encodeColor(std::nullopt);
    for (const Color& c : { Color::lightGray(), Color::calibratedRGB(0, 0, 1, 0.25f), Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f) })
        a.encodeColor(c);
    // This setting is shared by the whole program, so it is put back right after the write or
    // later tests would run with it on. The last check expects the stored alpha of 0.5 even though
    // the colour was archived while alpha was being ignored.
    Color::setIgnoresAlpha(true);
    a.encodeColor(Color::calibratedWhite(0.5f, 0.5f));
    Color::setIgnoresAlpha(false);
    Unarchiver u(a.archiverData());
    EXPECT_TRUE(u.decodeString().isNull());
    QString empty = u.decodeString();
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());
    EXPECT_EQ(u.decodeColor(), std::nullopt);
    EXPECT_EQ(u.decodeColor(), Color::lightGray());
    EXPECT_EQ(u.decodeColor(), Color::calibratedRGB(0, 0, 1, 0.25f));
    EXPECT_EQ(u.decodeColor(), Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(u.decodeColor()->storedAlpha(), 0.5f);
}

TEST(PrintInfo, RoundTripsEverySetting)
{
    auto info = std::make_shared<PrintInfo>();
    EXPECT_EQ(info->paperName(), "Letter");
    EXPECT_EQ(info->paperSize(), Size(612, 792));
    info->setPaperName("A4");
    info->setPaperSize(Size(595, 842));
    info->setLeftMargin(0);
    info->setRightMargin(10.5f);
    info->setTopMargin(24);
    info->setBottomMargin(36);
    info->setOrientation(PrintInfo::Orientation::Landscape);
    info->setScalingFactor(0.5f);
    info->setJobDisposition(PrintInfo::JobDisposition::Save);
    info->setSavePath("/tmp/out.ps");
    auto back = roundTrip(info);
    ASSERT_TRUE(back);
    // Comparing the dictionaries covers the settings they hold in one step, without a check for
    // each getter.
    EXPECT_EQ(back->dictionary(), info->dictionary());
    EXPECT_EQ(back->jobDispositionName(), "Save");

    // A cleared size and a null path must come back as unset, not as the defaults or as an empty
    // string.
    info->clearPaperSize();
    info->setSavePath(QString());
    back = roundTrip(info);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasPaperSize());
    EXPECT_TRUE(back->savePath().isNull());
    EXPECT_EQ(back->dictionary(), info->dictionary());
}

TEST(Archiver, OneStreamMixesValuesAndSeveralRootObjects)
{
    // The shape of a document: version, print settings, window rectangle,
    // current page, page list, a spare object; the second root shares an
    // object with the first.
    auto info = std::make_shared<PrintInfo>();
    auto pages = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { info, node(1) });
    Archiver a;
    a.encodeValuesOfObjCTypes("i", std::int32_t(6));
    // The info is written in full here. When the page list holds it again, the Archiver still
    // remembers it, which is what lets both roots share one object after reading.
    a.encodeRootObject(info);
    a.encodeRect(Rect(10, 20, 300, 400));
    a.encodeValuesOfObjCTypes("i", std::int32_t(0));
    a.encodeRootObject(pages);
    a.encodeObject(nullptr);

    Unarchiver u(a.archiverData());
    // The page starts at -1 because the archived value is 0, which a read that did nothing could
    // otherwise appear to match.
    std::int32_t version = 0, page = -1;
    u.decodeValuesOfObjCTypes("i", version);
    // Values carry no names, so the reads must follow the order of the writes exactly.
    auto backInfo = u.decodeObject<PrintInfo>();
    EXPECT_EQ(u.decodeRect(), Rect(10, 20, 300, 400));
    u.decodeValuesOfObjCTypes("i", page);
    auto backPages = u.decodeObject<ArrayObject>();
    EXPECT_EQ(u.decodeObject(), nullptr);
    EXPECT_TRUE(u.isAtEnd());
    EXPECT_EQ(version, 6);
    EXPECT_EQ(page, 0);
    ASSERT_TRUE(backInfo && backPages);
    // Sharing reaches across root objects because one Unarchiver read both. Two separate readers
    // would each have made their own copy.
    EXPECT_EQ(backPages->elements().at(0), backInfo);
}

TEST(Unarchiver, VersionForClassNameCoversTheChainOfEachObjectRead)
{
    auto square = std::make_shared<ArchSquare>();
    square->identifier = 42;
    square->bounds = Rect(1, 2, 3, 4);
    square->note = "n";
    square->side = 9;
    Archiver a;
    a.encodeObject(square);
    Unarchiver u(a.archiverData());
    // Versions are known only once an object of the class has been read, so asking earlier gives
    // no value.
    EXPECT_EQ(u.versionForClassName("ArchSquare"), std::nullopt);
    auto back = u.decodeObject<ArchSquare>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->identifier, 42);
    EXPECT_EQ(back->bounds, Rect(1, 2, 3, 4));
    EXPECT_EQ(back->note, "n");
    EXPECT_EQ(back->side, 9);
    EXPECT_EQ(u.versionForClassName("ArchSquare"), 2);
    EXPECT_EQ(u.versionForClassName("ArchShape"), 7);
    // The root class is not recorded in the chain, so it has no version even after a read.
    // StringObject has one because the square's note was archived as an object.
    EXPECT_EQ(u.versionForClassName("Object"), std::nullopt);
    EXPECT_EQ(u.versionForClassName("StringObject"), 1);
}

TEST(ArchiveFixtureWriter, OldLayoutsReadThroughTheVersionRecordedForTheClass)
{
    ArchiveFixtureWriter w;
    // An ArchSquare written when ArchShape was at version 4 (no identifier).
    w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "ArchSquare", 2 }, { "ArchShape", 4 } }, [](Archiver& a) {
        a.encodeRect(Rect(5, 6, 7, 8));
        a.encodeString("old");
        a.encodeValuesOfObjCTypes("f", 2.5f);
    }));
    // Old lists hold shared objects and read as arrays.
    auto shared = node(7);
    w.encodeObject(ArchiveFixtureWriter::legacyList({ shared, nullptr, shared }));
    w.encodeObject(ArchiveFixtureWriter::legacyList({}));
    w.encodeLegacyColor(1, 0.5f, 0, 0.75f);

    Unarchiver u(w.archiverData());
    auto square = u.decodeObject<ArchSquare>();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->identifier, -1);
    EXPECT_EQ(square->bounds, Rect(5, 6, 7, 8));
    EXPECT_EQ(square->note, "old");
    EXPECT_EQ(square->side, 2.5f);
    EXPECT_EQ(u.versionForClassName("ArchShape"), 4);

    auto list = u.decodeObject<ArrayObject>();
    ASSERT_TRUE(list);
    // The list is read into an ArrayObject but keeps the class name from the archive.
    EXPECT_EQ(list->className(), "List");
    auto elements = ArrayObject::elementsOf(list);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0], elements[2]);
    EXPECT_EQ(elements[1], nullptr);
    EXPECT_TRUE(ArrayObject::elementsOf(u.decodeObject()).empty());
    EXPECT_EQ(u.decodeNXColor(), Color::calibratedRGB(1, 0.5f, 0, 0.75f));
    EXPECT_TRUE(u.isAtEnd());

    // For an object of another class, or for null, the helper gives an empty list and raises no
    // error.
    EXPECT_TRUE(ArrayObject::elementsOf(std::make_shared<StringObject>("x")).empty());
    EXPECT_TRUE(ArrayObject::elementsOf(nullptr).empty());
}

TEST(ArchiveFixtureWriter, RecordsChosenVersionsForRealObjects)
{
    auto shape = std::make_shared<ArchShape>();
    shape->identifier = 5;
    ArchiveFixtureWriter w;
    // Only the recorded number changes. The object still writes its present layout, a record with
    // the codes "iR", while the reader sees 3, takes the old branch and asks for "R".
    w.setClassVersion("ArchShape", 3);
    w.encodeObject(shape);
    Unarchiver u(w.archiverData());
    // The current layout read as version 3 does not fit: the reader says so.
    try {
        u.decodeObject();
        FAIL() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.kind(), ArchiveErrorKind::TypeMismatch) << e.what();
    }
    // The class chain is read before the body, so the version is known even though reading the
    // object failed.
    EXPECT_EQ(u.versionForClassName("ArchShape"), 3);
}

// Builds an archive of the header and raw bytes.
QByteArray raw(const QByteArray& body)
{
    ArchiveFixtureWriter w;
    w.appendRaw(body);
    return w.archiverData();
}

// Builds from the inside out. The innermost array holds one nil, so a depth of 1 is an array with
// a nil element, and a depth of 0 gives null.
ObjectPtr nestedArrays(int depth)
{
    ObjectPtr inner;
    for (int i = 0; i < depth; ++i)
        inner = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { inner });
    return inner;
}

// Arrays nested `depth` deep, written past the writer's own limit.
QByteArray nested(int depth)
{
    ArchiveFixtureWriter w;
    // Has to come before the encoding, which would otherwise stop at the same depth as the reader
    // and leave no archive to test with.
    w.liftDepthLimit();
    w.encodeRootObject(nestedArrays(depth));
    return w.archiverData();
}

TEST(Archiver, WritesOnlyWhatTheReaderTakesBack)
{
    // As deep as the reader reads: written and read back.
    EXPECT_TRUE(Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(nestedArrays(kMaximumArchiveDepth))));
    // One level more, and far more (the writer's recursion would run out of
    // stack long before 30,000 levels were written): refused before, with
    // the reader's error.
    for (int depth : { kMaximumArchiveDepth + 1, 30000 }) {
        ObjectPtr deep = nestedArrays(depth);
        try {
            Archiver::archivedDataWithRootObject(deep);
            ADD_FAILURE() << depth << " levels written";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), ArchiveErrorKind::TooDeep) << e.what();
        }
        // Taken apart from the inside, so that freeing it does not recurse
        // as deep either.
        while (auto array = std::dynamic_pointer_cast<ArrayObject>(deep)) {
            // The next level is held here before the array is emptied, so each array is freed with
            // nothing inside it. The innermost holds nil, which makes deep null and ends the loop.
            ObjectPtr next = array->elements().empty() ? nullptr : array->elements().front();
            array->elements().clear();
            deep = next;
        }
    }
}

TEST(Unarchiver, DamagedInputRaisesTheMatchingError)
{
    using K = ArchiveErrorKind;
    using U32 = ArchiveFixtureWriter;
    auto shape = std::make_shared<ArchShape>();
    QByteArray stringArchive = Archiver::archivedDataWithRootObject(std::make_shared<StringObject>("abc"));
    QByteArray printInfo = Archiver::archivedDataWithRootObject(std::make_shared<PrintInfo>());
    QByteArray badOrientation = printInfo;
    // The orientation is the first value of the "ifi" record.
    badOrientation[badOrientation.indexOf(QByteArray("V\x03ifi", 5)) + 5] = 2;
    QByteArray colour = Archiver::archivedDataWithRootObject(std::make_shared<ColorObject>(Color::blue()));
    // Here the tag, the count and six codes take 8 bytes, and the byte after them is the colour
    // space.
    colour[colour.indexOf(QByteArray("V\x06" "cfffff", 8)) + 8] = 9;

    // One damaged input, the call that should notice the damage, and the kind of error expected
    // from it.
    struct Case {
        const char* name;
        QByteArray data;
        std::function<void(Unarchiver&)> read;
        K kind;
    };
    auto readObject = [](Unarchiver& u) { u.decodeObject(); };
    // The raw bodies are written by hand with the record tags of the normal format. In "short
    // stream", 30 bytes are the header (12), the record start (3), O and C (2), the name length
    // (1) and "StringObject" (12). The cut therefore falls just before the class version, and the
    // reader reports Truncated.
    const Case cases[] = {
        { "not an archive", QByteArray("hello, world"), readObject, K::NotAnArchive },
        { "empty", QByteArray(), readObject, K::NotAnArchive },
        { "newer format", QByteArray("\x89MOLDRA\n\x02\x00\x00\x00", 12), readObject, K::UnsupportedFormat },
        { "short stream", stringArchive.left(30), readObject, K::Truncated },
        { "no records", header(), readObject, K::Truncated },
        { "negative C string length", raw(QByteArray("V\x01*", 3) + U32::u32(-5)),
            [](Unarchiver& u) { std::optional<QByteArray> s; u.decodeValuesOfObjCTypes("*", s); }, K::BadLength },
        { "data longer than the stream", raw(QByteArray("V\x01" "D", 3) + U32::u32(0x7fffffff) + "abc"),
            [](Unarchiver& u) { u.decodeDataObject(); }, K::BadLength },
        { "array count beyond the stream", raw(QByteArray("A" "d", 2) + U32::u32(1000000)),
            [](Unarchiver& u) { std::vector<double> d; u.decodeArrayOfObjCType("d", 1000000, d); }, K::BadLength },
        { "array count not the one asked for", raw(QByteArray("A" "c", 2) + U32::u32(2) + "ab"),
            [](Unarchiver& u) { std::vector<char> c; u.decodeArrayOfObjCType("c", 3, c); }, K::BadLength },
        { "negative element count", raw(QByteArray("V\x01@OC\x0b" "ArrayObject", 17) + U32::u32(1) + "0"
                                           + QByteArray("V\x01i", 3) + U32::u32(-1)),
            readObject, K::BadLength },
        { "wrong type code", raw(QByteArray("V\x01i", 3) + U32::u32(1)),
            [](Unarchiver& u) { float f; u.decodeValuesOfObjCTypes("f", f); }, K::TypeMismatch },
        { "rect read as four floats", [] { Archiver a; a.encodeRect(Rect(1, 2, 3, 4)); return a.archiverData(); }(),
            [](Unarchiver& u) { float x, y, w, h; u.decodeValuesOfObjCTypes("ffff", x, y, w, h); }, K::TypeMismatch },
        { "array read as values", raw(QByteArray("A" "f", 2) + U32::u32(0)),
            [](Unarchiver& u) { float f; u.decodeValuesOfObjCTypes("f", f); }, K::TypeMismatch },
        { "values read as an array", raw(QByteArray("V\x01" "f", 3) + U32::u32(0)),
            [](Unarchiver& u) { float f; u.decodeArrayOfObjCType("f", 1, &f); }, K::TypeMismatch },
        { "unknown class",
            [] { ArchiveFixtureWriter w; w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "NoSuchClass", 1 } }, [](Archiver&) { })); return w.archiverData(); }(),
            readObject, K::UnknownClass },
        { "abstract class",
            [] { ArchiveFixtureWriter w; w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "ArchAbstract", 0 } }, [](Archiver&) { })); return w.archiverData(); }(),
            readObject, K::UnknownClass },
        { "object of the root class", raw(QByteArray("V\x01@O0", 5)), readObject, K::UnknownClass },
        { "string where an array is needed", stringArchive, [](Unarchiver& u) { u.decodeObject<ArrayObject>(); },
            K::UnexpectedClass },
        { "string where a colour is needed", stringArchive, [](Unarchiver& u) { u.decodeColor(); }, K::UnexpectedClass },
        { "reference to an object not read", raw(QByteArray("V\x01@R", 4) + U32::u32(0)), readObject, K::BadReference },
        { "reference to a class not read", raw(QByteArray("V\x01@OK", 5) + U32::u32(3)), readObject, K::BadReference },
        { "nested too deep", nested(Unarchiver::maximumDepth + 1), readObject, K::TooDeep },
        { "bad record tag", raw("X"), readObject, K::TypeMismatch },
        { "bad object tag", raw("V\x01@?"), readObject, K::Malformed },
        { "class recorded twice", raw(QByteArray("V\x01@OC\x01Q", 7) + U32::u32(0) + QByteArray("C\x01Q", 3) + U32::u32(0) + "0"),
            readObject, K::Malformed },
        { "reader leaves part of its object", Archiver::archivedDataWithRootObject(std::make_shared<ArchSloppy>()),
            readObject, K::Malformed },
        { "colour space out of range", colour, readObject, K::Malformed },
        { "print orientation out of range", badOrientation, readObject, K::Malformed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Opening the archive is inside the try block, so an error raised there counts as well
            // as one raised by the read.
            Unarchiver u(c.data);
            c.read(u);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
    }

    // The root-object reader refuses trailing bytes.
    try {
        // The archive itself is complete and only the added byte is wrong. Reading through an
        // Unarchiver allows more data after an object, as other tests rely on, but here the root
        // must be all there is.
        Unarchiver::unarchiveObjectWithData(stringArchive + "V");
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.kind(), K::Malformed) << e.what();
    }
    // The deepest nesting allowed still reads.
    EXPECT_TRUE(Unarchiver::unarchiveObjectWithData(nested(Unarchiver::maximumDepth)));
}

TEST(Unarchiver, EveryPrefixOfAnArchiveFailsCleanly)
{
    auto square = std::make_shared<ArchSquare>();
    square->note = "note";
    auto info = std::make_shared<PrintInfo>();
    // The square appears under two keys, so the cuts also fall inside a reference and not only
    // inside full bodies.
    auto dict = std::make_shared<DictionaryObject>(std::map<QString, ObjectPtr> {
        { "square", square }, { "again", square }, { "print", info }, { "colour", std::make_shared<ColorObject>() } });
    QByteArray full = Archiver::archivedDataWithRootObject(dict);
    // Runs from no bytes at all to one byte short of the whole. Each cut must end in an
    // ArchiveError; any other exception would escape the handler and fail the test.
    for (qsizetype n = 0; n < full.size(); ++n) {
        try {
            Unarchiver::unarchiveObjectWithData(full.left(n));
            ADD_FAILURE() << "prefix of " << n << " bytes read";
        } catch (const ArchiveError& e) {
            // A cut inside a string or data leaves a length longer than the rest.
            EXPECT_TRUE(e.kind() == ArchiveErrorKind::Truncated || e.kind() == ArchiveErrorKind::NotAnArchive
                || e.kind() == ArchiveErrorKind::BadLength)
                << n << ": " << e.what();
        }
    }
    // The uncut archive reads, so the failures above come from the cuts and not from the data.
    EXPECT_TRUE(Unarchiver::unarchiveObjectWithData(full));
}

// The error about an object's end names its class even when the object's
// body recorded so many classes that the table of recorded classes moved.
TEST(Unarchiver, OnlyTheAllowedClassesAreMadeAndNoOtherReaderRuns)
{
    const QByteArray chain = Archiver::archivedDataWithRootObject(node(1, node(2)));
    auto read = std::dynamic_pointer_cast<ArchNode>(Unarchiver::unarchiveObjectWithData(chain, { "ArchNode" }));
    ASSERT_TRUE(read && read->next);
    EXPECT_EQ(std::dynamic_pointer_cast<ArchNode>(read->next)->value, 2);

    struct Case {
        const char* name;
        ObjectPtr root;
        std::vector<std::string> allowed;
    };
    auto square = std::make_shared<ArchSquare>();
    // The list is compared with the exact class of each object: naming ArchShape does not let in
    // an ArchSquare. In the first case the root is allowed, and the refusal comes while its body
    // is being read.
    const Case cases[] = {
        { "an unlisted class inside", node(1, std::make_shared<ArchCounted>()), { "ArchNode" } },
        { "an unlisted root", std::make_shared<ArchCounted>(), { "ArchNode" } },
        { "a subclass of a listed class", node(1, square), { "ArchNode", "ArchShape" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchCounted::readersRun = 0;
        try {
            Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(c.root), c.allowed);
            ADD_FAILURE() << "read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), ArchiveErrorKind::UnexpectedClass) << e.what();
        }
        // The count stays at 0, so a class that is not listed is turned away before its
        // initWithCoder runs, not after.
        EXPECT_EQ(ArchCounted::readersRun, 0);
    }
    // Without a list every registered class is read, as before.
    ArchCounted::readersRun = 0;
    const QByteArray counted = Archiver::archivedDataWithRootObject(node(1, std::make_shared<ArchCounted>()));
    EXPECT_TRUE(Unarchiver::unarchiveObjectWithData(counted));
    EXPECT_EQ(ArchCounted::readersRun, 1);
}

TEST(Unarchiver, AnObjectThatDoesNotEndNamesItsClass)
{
    // Five elements of different classes, so reading the array's body records several more classes
    // after ArrayObject itself.
    auto array = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { std::make_shared<StringObject>("s"),
        std::make_shared<DataObject>("d"), std::make_shared<ColorObject>(), std::make_shared<DictionaryObject>(),
        std::make_shared<PrintInfo>() });
    QByteArray data = Archiver::archivedDataWithRootObject(array);
    ASSERT_EQ(data.back(), 'E');
    // The last byte is the end mark of the outermost object. V opens a record instead, so the
    // array's reader seems to have left data behind, and the message must name ArrayObject, not a
    // class read later.
    data.back() = 'V';
    try {
        Unarchiver::unarchiveObjectWithData(data);
        ADD_FAILURE() << "read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.kind(), ArchiveErrorKind::Malformed);
        EXPECT_NE(std::string(e.what()).find("the reader of ArrayObject did not"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace moldra
