// Group: making a group from graphics, membership, the queries that walk the
// components, the operations passed on to them, replacement, copies, and the
// archive (current, older and damaged layouts).
#include "graphic_probe.h"

#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/group.h"
#include "graphics/layer.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/accessors.h"
#include "platform/application.h"
#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"
#include "platform/archive_fixture_writer.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace moldra {

// A member that tells what reached it. Registered, so that it archives.
class GroupTestMember : public Graphic, public TextExportRole {
    MOLDRA_OBJECT(GroupTestMember)
public:
    using Graphic::freeCache;

    // Shared by the members of every group, because a notice has to be seen in the order it
    // reaches different objects. The fixture points it at its own list for the length of one test.
    // While it is null, record does nothing.
    static inline std::vector<std::string>* log = nullptr;

    // Appends one entry made of the name, a colon and the event, such as "a:freeCache". The name
    // is read at the moment of the call, so members need distinct names before the step whose
    // order is checked. It is const so that const methods could record too.
    void record(const std::string& what) const
    {
        if (log)
            log->push_back(name + ":" + what);
    }

    bool usePattern() const override { return pattern; }
    bool hasText() const override { return !text.isEmpty(); }
    void writeASCIIToData(QByteArray& data) override { data += text; }
    void writeRTFToData(QByteArray& data) override { data += "{" + text + "}"; }
    // A member's font starts as a default Font, which counts as having no font. The group passes
    // over such members when it looks for a common one.
    Font font() const override { return ownFont; }
    bool mightBeLinked() const override { return linkable; }
    Graphic* graphicLinkedBy(const Object*) override { return linked ? this : nullptr; }
    // Three outcomes are possible. With replaced off, the base class decides. With replaced on and
    // a replacement set, the group receives another graphic. With replaced on and replacement left
    // null, the null itself is the answer, which makes the group drop the member.
    std::shared_ptr<Graphic> replaceWithImage() override
    {
        if (replaced)
            return replacement;
        return Graphic::replaceWithImage();
    }

    // Only notes the value and leaves the base class out of it. The field starts as true, so a
    // false found later proves that something switched the member's own caching off.
    void setCacheable(bool on) override { cacheable = on; }
    void freeCache() override { record("freeCache"); }
    void disposeOfPointers() override { record("dispose"); }
    // A null address is stored as -1, which differs from the initial 0. A call with null can thus
    // be told from no call at all. The two setters below follow the same rule.
    void setGray(const float* g) override { gray = g ? *g : -1; }
    void changeFlat(const float* f) override { flat = f ? *f : -1; }
    void changeMiterLimit(const float* m) override { miter = m ? *m : -1; }
    void patternWillBeRemoved(const QString& n) override { removedPattern = n; }
    void changeFont(Object* sender) override { fontSender = sender; }
    void readInByView(GraphicView*) override { record("readIn"); }
    void reviveLink(Object*) override { record("revive"); }
    void wasAddedTo(GraphicView*) override { record("added"); }
    void wasRemovedFrom(GraphicView*) override { record("removed"); }
    void readLinkFromPasteboardUsingManagerUseNewIdentifier(Object*, Object*, bool) override { record("readLink"); }
    // The drawing methods and the two transform methods draw nothing and only leave their names.
    // What remains in the log is the bare sequence in which the group calls them, with no painter
    // or view needed.
    void drawPath() override { record("path"); }
    void drawPathAndStroke() override { record("stroke"); }
    void doTransforms(float) override { record("place"); }
    void inverseTransforms(float) override { record("unplace"); }
    // Not an override: it is reachable through a group only by its registered name,
    // "useCacheWithDepth:", which is tied to this method in the class definition below.
    void useCacheWithDepth(int d) { depth = d; }
    void setIdentifier(int id) { identifier_ = id; }

    std::string name = "m";
    bool pattern = false;
    QByteArray text;
    Font ownFont;
    bool linkable = false;
    bool linked = false;
    bool replaced = false;
    std::shared_ptr<Graphic> replacement;
    bool cacheable = true;
    float gray = 0, flat = 0, miter = 0;
    int depth = 0;
    QString removedPattern;
    Object* fontSender = nullptr;
};

// Fills with a pattern whatever it reads.
class GroupTestPatternMember : public GroupTestMember {
    // The pattern flag of the base class is a plain field that is not written to the archive, so a
    // member read back would answer false. A class with a fixed answer still reports a pattern
    // after reading or deep copying.
    MOLDRA_OBJECT(GroupTestPatternMember)
public:
    bool usePattern() const override { return true; }
};

// Registration lets the unarchiver create these classes by name. The setter entry is what lets an
// operation sent by name with a value find its method; without it the depth would not arrive at
// the members.
MOLDRA_DEFINE_CLASS(GroupTestMember, Graphic, 0,
    registerSetter<GroupTestMember>(info, "useCacheWithDepth:", &GroupTestMember::useCacheWithDepth);)
MOLDRA_DEFINE_CLASS(GroupTestPatternMember, GroupTestMember, 0)

namespace {

// A graphic of a kind that later classes provide (text graphics, Bézier
// paths), told apart by class name only. Its class is not registered.
class KindProbe : public Graphic {
public:
    explicit KindProbe(const std::string& kind)
        : info_(classFor(kind))
    {
    }
    // Answers with the made-up class instead of Graphic's own, so code that asks a graphic for its
    // class sees the kind named in the constructor.
    const ClassInfo& classInfo() const override { return info_; }

private:
    // A subclass of the kind, as the real classes' subclasses are.
    static const ClassInfo& classFor(const std::string& kind)
    {
        // Static, because each probe keeps a reference into this map for its whole life. Each
        // ClassInfo sits behind a unique_ptr, so its address stays the same, and the second of a
        // pair points to the first as its superclass.
        static std::map<std::string, std::pair<std::unique_ptr<ClassInfo>, std::unique_ptr<ClassInfo>>> made;
        auto& entry = made[kind];
        if (!entry.first) {
            // For "MBezier" this makes a class MBezier below Graphic and then a class MBezierKind
            // below MBezier. Both get an empty factory, since no object of these classes is ever
            // created by name here.
            entry.first = std::make_unique<ClassInfo>(kind, &Graphic::staticClassInfo(), 420, ClassInfo::Factory());
            entry.second = std::make_unique<ClassInfo>(kind + "Kind", entry.first.get(), 0, ClassInfo::Factory());
        }
        // Hands out the subclass, not the kind itself. A check that compares only the object's own
        // class name would see "MBezierKind" and miss it; the superclasses must be walked to find
        // "MBezier".
        return *entry.second;
    }
    const ClassInfo& info_;
};

// Opens the group's fields to the test.
class ProbeGroup : public Group {
public:
    using Graphic::linewidth_;
    using Graphic::outerBounds_;
    using Group::cache_;
    using Group::dontCache_;
    using Group::hasTextGraphic_;
    using Group::lastRect_;
    // The qualified call switches virtual dispatch off, so only Graphic's share is written.
    // Calling encodeWithCoder on the object would run the group's version and add the group's
    // fields as well.
    void writeGraphicPart(Archiver& a) const { Graphic::encodeWithCoder(a); }
    void setIdentifier(int id) { identifier_ = id; }
};

using MemberPtr = std::shared_ptr<GroupTestMember>;

class GroupTest : public OwnApplicationTest<> {
protected:
    // The base class is set up before the zoom is touched. Zoom 1 gives each test the same start,
    // which matters because the zoom affects both the rounding of moves and whether new groups
    // cache.
    void SetUp() override
    {
        OwnApplicationTest::SetUp();
        setZoom(1);
        GroupTestMember::log = &log;
    }
    // The list belongs to the fixture and dies with it, while the pointer is static. Clearing it
    // here keeps a member that outlives the test from writing into freed memory.
    void TearDown() override
    {
        GroupTestMember::log = nullptr;
        OwnApplicationTest::TearDown();
    }

    // The name is given last, so anything recorded during init or setBounds carries the default
    // name "m". Tests that compare the log clear it after building their graphics and before the
    // step under examination.
    static MemberPtr member(const std::string& name, const Rect& frame = Rect(0, 0, 10, 10))
    {
        auto m = std::make_shared<GroupTestMember>();
        m->init();
        m->setBounds(frame);
        m->name = name;
        return m;
    }

    // A group of the graphics with their bounding box.
    static std::shared_ptr<ProbeGroup> groupOf(const GraphicList& list)
    {
        // The first graphic's frame starts the box, so the default Rect does not take part in the
        // union. Frames (3, 4, 10, 10) and (20, 20, 25, 25) give (3, 4, 42, 41). An empty list
        // leaves the default Rect as the frame.
        Rect box;
        bool first = true;
        for (const auto& g : list) {
            box = first ? g->bounds() : unionRect(box, g->bounds());
            first = false;
        }
        auto group = std::make_shared<ProbeGroup>();
        // The result of initListBounds is not looked at here. A list that would nest too deeply
        // yields an untouched, empty group, so callers near the limit ask canGroup beforehand.
        group->initListBounds(list, box);
        return group;
    }

    // Any picture that is not null will do, since the tests only ask whether it is still there.
    // Its pixels are left uninitialised and must not be drawn or compared.
    static void plantPicture(ProbeGroup& g) { g.cache_ = QImage(4, 4, QImage::Format_ARGB32); }

    std::vector<std::string> log;
};

// ----- Making a group -----------------------------------------------------------------

TEST_F(GroupTest, MembersMoveIntoTheFrameGivenAndBelongToTheGroup)
{
    // The fractions are chosen so that moving by the exact origin would give (0, 0) for this
    // member. A move by whole points leaves (0.5, 0.25) instead.
    auto a = member("a", Rect(10.5f, 20.25f, 10, 10));
    auto b = member("b", Rect(30, 40, 5, 5));
    // A layer different from the group's own, so that the comparison further down shows the group
    // handing its layer number to the members.
    a->setLayerNumber(3);
    ASSERT_TRUE(a->isSelected());
    // The union of both frames: it runs from 10.5 to 35 across, a width of 24.5, and from 20.25 to
    // 45 in height, which is 24.75.
    const Rect box(10.5f, 20.25f, 24.5f, 24.75f);
    auto g = std::make_shared<ProbeGroup>();
    // The null at the end of the list is left out rather than stored, which is why two members are
    // expected from three entries.
    g->initListBounds({ a, b, nullptr }, box);

    // Moved by (-10, -20): whole points, rounded towards the origin.
    EXPECT_EQ(a->bounds(), Rect(0.5f, 0.25f, 10, 10));
    EXPECT_EQ(b->bounds(), Rect(20, 20, 5, 5));
    EXPECT_EQ(g->bounds(), box);
    EXPECT_EQ(g->lastRect(), box);
    EXPECT_EQ(g->outerBounds_, box);
    ASSERT_EQ(g->subGraphics().size(), 2u);
    EXPECT_EQ(g->subGraphics()[0], a);
    EXPECT_EQ(g->subGraphics()[1], b);
    // Joining a group changes four things in a member: its back pointer, its selection, its own
    // caching and its layer. The group takes over the selection, as the last check of the test
    // shows.
    for (const MemberPtr& m : { a, b }) {
        EXPECT_EQ(m->group(), g.get());
        EXPECT_FALSE(m->isSelected());
        EXPECT_FALSE(m->cacheable);
        EXPECT_EQ(m->layerNumber(), g->layerNumber());
    }
    EXPECT_FALSE(g->hasTextGraphic());
    EXPECT_TRUE(g->isSelected());
}

TEST_F(GroupTest, GroupsNestNoDeeperThanTheLimitAndEveryLevelReadsBack)
{
    // Groups of groups, each holding the one before and a member beside it,
    // made as far as they may go.
    std::shared_ptr<Graphic> deepest = member("leaf");
    // A graphic that is no group has nesting 0, and a group counts one more than its deepest
    // member. The loop therefore expects exactly the level it has just made.
    EXPECT_EQ(Group::nestingOf(*deepest), 0);
    for (int level = 1; level <= Group::maximumNesting; ++level) {
        ASSERT_TRUE(Group::canGroup({ deepest, member("beside") })) << level;
        deepest = groupOf({ deepest, member("beside") });
        ASSERT_EQ(Group::nestingOf(*deepest), level);
    }
    // One more is refused, whatever stands beside it, and nothing is moved
    // or taken into a group.
    auto beside = member("beside", Rect(40, 40, 10, 10));
    // The deep group stands second, behind a plain member, so a check that looked only at the
    // first graphic would let it pass.
    EXPECT_FALSE(Group::canGroup({ beside, deepest }));
    const Rect before = deepest->bounds();
    auto refused = std::make_shared<ProbeGroup>();
    // A refusal is reported by a null result. It has to come before the first member is moved or
    // adopted; otherwise the frames and back pointers compared below would already be changed and
    // the graphics left half grouped.
    EXPECT_EQ(refused->initListBounds({ beside, deepest }, Rect(0, 0, 50, 50)), nullptr);
    EXPECT_EQ(deepest->bounds(), before);
    EXPECT_EQ(deepest->group(), nullptr);
    EXPECT_EQ(beside->group(), nullptr);
    EXPECT_TRUE(refused->subGraphics().empty());

    // The deepest group a page can hold saves and reads back, in an
    // archive as deep as a document's (pages, their lists).
    const auto page = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { std::make_shared<ArrayObject>(
        std::vector<ObjectPtr> { std::make_shared<ArrayObject>(std::vector<ObjectPtr> { deepest }) }) });
    // The archive adds the levels of the three surrounding arrays to those of the groups. A depth
    // limit in the reader that allowed only for maximumNesting would refuse a document that the
    // program itself let the user make.
    ObjectPtr read = Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(page));
    for (int i = 0; i < 3; ++i)
        read = std::dynamic_pointer_cast<ArrayObject>(read)->elements().front();
    ASSERT_TRUE(std::dynamic_pointer_cast<Group>(read));
    EXPECT_EQ(Group::nestingOf(*std::dynamic_pointer_cast<Group>(read)), Group::maximumNesting);
}

TEST_F(GroupTest, MembersMoveByWholePointsAtAnyZoom)
{
    // At 50 % a move of -11 points would be rounded to whole screen pixels
    // (-12 points) and the member would jump inside the group.
    setZoom(0.5f);
    auto a = member("a", Rect(11, 7, 10, 10));
    // With the zoom at one half, the move still has to be exactly (-11, -7), which puts the member
    // at the group's origin while the group keeps the frame the member had.
    auto g = groupOf({ a });
    EXPECT_EQ(a->bounds(), Rect(0, 0, 10, 10));
    EXPECT_EQ(g->bounds(), Rect(11, 7, 10, 10));
}

TEST_F(GroupTest, LineWidthAndArrowAreTheLargestOfTheMembers)
{
    auto thick = member("thick");
    auto scaled = member("scaled");
    const float two = 2, five = 5;
    scaled->setLineWidth(&two);
    // The scale counts towards the width: 2 points at a horizontal scale of 3 make 6, which beats
    // the 5 of the other member. Comparing the bare widths would give 5.
    scaled->changeXscaleAndYscale(Point(3, 1));
    scaled->setLineArrow(1);
    thick->setLineWidth(&five);
    thick->setLineArrow(3);
    auto g = groupOf({ scaled, thick });
    EXPECT_EQ(g->lineWidth(), 6);
    EXPECT_EQ(g->lineArrow(), 3);

    // A single thin member sets both, however the group began.
    auto thin = member("thin");
    // A width of 0.25 lies below the 0.5 a fresh member has. If the group kept a starting width of
    // that size and only ever raised it, the thin member would not come through.
    const float half = 0.25f;
    thin->setLineWidth(&half);
    auto single = groupOf({ thin });
    EXPECT_EQ(single->lineWidth(), 0.25f);
    EXPECT_EQ(single->lineArrow(), 0);
}

TEST_F(GroupTest, NewGroupsCacheAsTheDefaultsAndTheZoomAllow)
{
    struct Case {
        bool dontCacheDefault;
        float fastZoomAbove;
        float zoom;
        bool dontCache;
    };
    // The zoom limit itself already counts as fast: a zoom of 2 with the limit at 2 turns caching
    // off, while 1.5 leaves it on. The second row shows the default alone doing the same at an
    // ordinary zoom.
    const Case cases[] {
        { false, 6, 1, false },
        { true, 6, 1, true },
        { false, 2, 2, true },
        { false, 2, 1.5f, false },
        { false, 2, 3, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dontCacheDefault << " " << c.fastZoomAbove << " " << c.zoom);
        KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), c.dontCacheDefault);
        KNWriteDefaultFloatValue(QStringLiteral("FastZoomAbove"), c.fastZoomAbove);
        setZoom(c.zoom);
        // Both defaults and the zoom have to be in place before this line, because the group
        // settles its flag while it is being made.
        auto g = groupOf({ member("a") });
        EXPECT_EQ(g->dontCache(), c.dontCache);
        EXPECT_EQ(g->isCacheable(), !c.dontCache);

        // The stored flag survives reading whatever the defaults say now.
        KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), !c.dontCacheDefault);
        // The default was just reversed, so a reader that asked the defaults again would come back
        // with the opposite flag in each row where the zoom does not decide.
        auto back = std::dynamic_pointer_cast<Group>(
            Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(g)));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->dontCache(), c.dontCache);
    }
}

TEST_F(GroupTest, TextPatternsAndTheirGroupsAreNeverCached)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Graphic>()> make;
        bool cacheable;
    };
    const std::vector<Case> cases {
        { "plain member", [] { return member("p"); }, true },
        { "text graphic", [] { return std::make_shared<KindProbe>("TextGraphic"); }, false },
        { "pattern fill",
            [] {
                auto m = member("p");
                m->pattern = true;
                return m;
            },
            false },
        { "group holding text",
            [] { return groupOf({ member("p"), std::make_shared<KindProbe>("TextGraphic") }); }, false },
        { "Bézier path", [] { return std::make_shared<KindProbe>("MBezier"); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto inner = c.make();
        // The free function answers true for text and for pattern fills alike, and looks inside
        // groups. That makes its result the exact opposite of the cacheable column.
        EXPECT_EQ(checkForTextGraphic({ inner }), !c.cacheable);
        // The graphic in question stands between two plain members. An answer taken only from the
        // first member, or overwritten by the last, would be wrong here.
        auto g = groupOf({ member("a"), inner, member("b") });
        // Switching caching on clears dontCache, which leaves the text flag as the one thing that
        // can still make isCacheable answer false.
        g->setCacheable(true);
        EXPECT_FALSE(g->dontCache());
        EXPECT_EQ(g->hasTextGraphic(), !c.cacheable);
        EXPECT_EQ(g->isCacheable(), c.cacheable);
    }
}

TEST_F(GroupTest, CachingOffDropsThePicture)
{
    auto g = groupOf({ member("a") });
    // Planted by hand because nothing is drawn in this test. Switching caching on must leave an
    // existing picture alone; only switching it off may throw it away.
    plantPicture(*g);
    g->setCacheable(true);
    EXPECT_FALSE(g->cache_.isNull());
    g->setCacheable(false);
    EXPECT_TRUE(g->cache_.isNull());
    EXPECT_FALSE(g->isCacheable());
}

// ----- Membership and ownership --------------------------------------------------------

TEST_F(GroupTest, TheGroupOwnsItsMembersAndTheyDoNotOwnIt)
{
    auto a = member("a");
    auto b = member("b");
    {
        auto g = groupOf({ a, b });
        // Members refer back to the group without sharing ownership, so the count stays at 1. A
        // member is counted twice, once for the variable here and once for the group's list. An
        // owning back pointer would form a cycle and keep the group alive for good.
        EXPECT_EQ(g.use_count(), 1);
        EXPECT_EQ(a.use_count(), 2);
        EXPECT_EQ(a->group(), g.get());
        std::weak_ptr<Group> watch = g;
        g.reset();
        EXPECT_TRUE(watch.expired());
    }
    // Members someone else still holds no longer name the group.
    EXPECT_EQ(a->group(), nullptr);
    EXPECT_EQ(b->group(), nullptr);
    EXPECT_EQ(a.use_count(), 1);
}

// ----- Queries --------------------------------------------------------------------------

TEST_F(GroupTest, IdentifiersCountsAndLookUpsWalkTheTree)
{
    auto three = member("3");
    auto five = member("5");
    auto two = member("2");
    auto inner = groupOf({ three, five });
    auto outer = groupOf({ inner, two });
    // The numbers are set after grouping and are all different, so each place in the strings below
    // can be traced to one graphic.
    three->setIdentifier(3);
    five->setIdentifier(5);
    two->setIdentifier(2);
    inner->setIdentifier(7);
    outer->setIdentifier(9);

    // A group writes its own number first and then its members from the last to the first. For the
    // outer group that is 9, then 2, then the inner group's whole string "7 5 3".
    EXPECT_EQ(inner->identifierString(), QStringLiteral("7 5 3"));
    EXPECT_EQ(outer->identifierString(), QStringLiteral("9 2 7 5 3"));
    EXPECT_EQ(inner->graphicCount(), 2);
    // Only graphics that are not groups are counted. The inner group adds its two members but not
    // itself, so the total is 3 and not 4.
    EXPECT_EQ(outer->graphicCount(), 3);
    EXPECT_EQ(std::make_shared<Group>()->graphicCount(), 0);
    EXPECT_EQ(outer->graphicIdentifiedBy(9), outer.get());
    EXPECT_EQ(outer->graphicIdentifiedBy(7), inner.get());
    EXPECT_EQ(outer->graphicIdentifiedBy(5), five.get());
    EXPECT_EQ(outer->graphicIdentifiedBy(4), nullptr);
    // No member here has text or is linkable, and the group still answers yes to both. These two
    // answers are therefore not gathered from the members.
    EXPECT_TRUE(outer->hasText());
    EXPECT_TRUE(outer->mightBeLinked());
}

TEST_F(GroupTest, TheFontIsTheOneAllMembersWithAFontShare)
{
    const std::optional<Font> times = Font::fontWithNameSize(u"Times-Roman", 12);
    const std::optional<Font> courier = Font::fontWithNameSize(u"Courier", 12);
    ASSERT_TRUE(times && courier);
    auto a = member("a");
    auto b = member("b");
    auto c = member("c");
    auto g = groupOf({ a, b, c });
    // An invalid Font stands for "no common font". It is the answer both when no member has a
    // font, as here, and when two members disagree, as at the end of the test.
    EXPECT_FALSE(g->font().isValid());
    b->ownFont = *times;
    EXPECT_EQ(g->font(), *times);
    a->ownFont = *times;
    EXPECT_EQ(g->font(), *times);
    c->ownFont = *courier;
    EXPECT_FALSE(g->font().isValid());
}

TEST_F(GroupTest, LinkedMembersAreFoundOnceOrAnsweredByTheGroup)
{
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        std::vector<MemberPtr> members { member("a"), member("b"), member("c") };
        auto g = groupOf({ members[0], members[1], members[2] });
        EXPECT_EQ(g->graphicLinkedBy(nullptr), nullptr);
        members[index]->linked = true;
        EXPECT_EQ(g->graphicLinkedBy(nullptr), members[index].get());
        // The second linked member follows the first and wraps round: index 2 pairs with 0. The
        // second match is thus met both after and before the first one. With more than one match
        // the group names itself.
        members[(index + 1) % 3]->linked = true;
        EXPECT_EQ(g->graphicLinkedBy(nullptr), g.get());
    }
    // A group among the members that answers is the answer at once.
    auto x = member("x");
    auto y = member("y");
    auto z = member("z");
    x->linked = y->linked = z->linked = true;
    auto inner = groupOf({ x, y });
    auto outer = groupOf({ z, inner });
    // The inner group holds two linked members and so answers with itself. The outer group returns
    // that answer unchanged, although z, which stands before it, is linked as well and would
    // otherwise make two matches.
    EXPECT_EQ(outer->graphicLinkedBy(nullptr), inner.get());
}

TEST_F(GroupTest, OnlyBezierPathsCanClip)
{
    // A group without members may clip, because there is nothing in it that is not a path.
    EXPECT_TRUE(std::make_shared<Group>()->canClipGroup());
    GraphicList paths { std::make_shared<KindProbe>("MBezier"), std::make_shared<KindProbe>("MBezier") };
    auto g = groupOf(paths);
    EXPECT_TRUE(g->canClipGroup());
    // The member is added straight to the list, past any adoption by the group. The changed answer
    // shows that canClipGroup looks at the members at each call and keeps no stored result.
    g->subGraphics().push_back(member("rectangle"));
    EXPECT_FALSE(g->canClipGroup());
}

TEST_F(GroupTest, TextsFollowInPageOrder)
{
    auto one = member("1");
    one->text = "one ";
    // Its text is empty, so it must be skipped. The RTF result would give it away: a member that
    // was asked in spite of hasText being false would leave an empty pair of braces.
    auto plain = member("p");
    auto two = member("2");
    two->text = "two ";
    auto three = member("3");
    three->text = "three";
    auto g = groupOf({ one, plain, groupOf({ two }), three });
    QByteArray ascii;
    g->writeASCIIToData(ascii);
    EXPECT_EQ(ascii, QByteArray("one two three"));
    QByteArray rtf;
    g->writeRTFToData(rtf);
    EXPECT_EQ(rtf, QByteArray("{one }{two }{three}"));
}

// ----- Operations passed on -----------------------------------------------------------------

TEST_F(GroupTest, AttributeChangesReachEveryMemberAndLeaveTheGroupAlone)
{
    struct Case {
        const char* name;
        std::function<void(Group&)> change;
        std::function<void(const GroupTestMember&)> expectMember;
    };
    // Static so that the lambdas can use it without a capture. The members store only its address,
    // and that address is what gets compared.
    static Object sender;
    const std::vector<Case> cases {
        { "setLineWidth:", [](Group& g) { const float w = 3; g.setLineWidth(&w); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineWidth(), 3); } },
        { "setFill:", [](Group& g) { g.setFill(1); }, [](const GroupTestMember& m) { EXPECT_EQ(m.fill(), 1); } },
        { "setLineCap:", [](Group& g) { g.setLineCap(2); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineCap(), 2); } },
        { "setLineJoin:", [](Group& g) { g.setLineJoin(1); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineJoin(), 1); } },
        { "setLineArrow:", [](Group& g) { g.setLineArrow(2); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineArrow(), 2); } },
        { "setFillColor:", [](Group& g) { g.setFillColor(Color::orange()); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.fillColor(), Color::orange()); } },
        { "setGray:", [](Group& g) { const float v = 0.5f; g.setGray(&v); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.gray, 0.5f); } },
        { "changeFlat:", [](Group& g) { const float v = 4; g.changeFlat(&v); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.flat, 4); } },
        { "changeMiterLimit:", [](Group& g) { const float v = 7; g.changeMiterLimit(&v); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.miter, 7); } },
        { "patternWillBeRemoved:", [](Group& g) { g.patternWillBeRemoved(QStringLiteral("Bricks")); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.removedPattern, QStringLiteral("Bricks")); } },
        { "changeFont: (an action, with its sender)", [](Group& g) { g.changeFont(&sender); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.fontSender, &sender); } },
        { "a null address", [](Group& g) { g.setLineWidth(nullptr); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineWidth(), 0.5f); } },
        { "setLineColor: (no member answers it)", [](Group& g) { g.setLineColor(Color::red()); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineColor(), Color::black()); } },
        { "a setter by name", [](Group& g) { g.makeGraphicsPerformWith("setLineWidth:", 9.0f); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineWidth(), 9); } },
        { "an operation nobody answers", [](Group& g) { g.makeGraphicsPerformWith("noSuchOperation:", 1); },
            [](const GroupTestMember& m) { EXPECT_EQ(m.lineWidth(), 0.5f); } },
    };
    // Each case starts from new graphics, because the changes last. The two cases that expect no
    // effect rely on finding the initial width of 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto near = member("near");
        auto deep = member("deep");
        for (const MemberPtr& m : { near, deep })
            m->changeBorderColor(Color::black());
        // A group inside the group shows that an operation with a value goes on to the lowest
        // level, where the member called deep has to receive it too.
        auto inner = groupOf({ deep });
        auto g = groupOf({ near, inner });
        ASSERT_EQ(near->lineWidth(), 0.5f);
        // The group's own width, flags and fill colour are noted before the change. A group passes
        // an attribute down but must not take it on, even though its width was worked out from the
        // members when it was made.
        const float width = g->lineWidth();
        const std::uint32_t flags = g->gFlags();
        const Color fill = g->fillColor();
        plantPicture(*g);

        c.change(*g);
        c.expectMember(*near);
        c.expectMember(*deep);
        EXPECT_EQ(g->lineWidth(), width);
        EXPECT_EQ(g->gFlags(), flags);
        EXPECT_EQ(g->fillColor(), fill);
        // The picture goes in each case, even for a null address or an operation that no member
        // answers. The group does not find out whether anything really changed.
        EXPECT_TRUE(g->cache_.isNull());
    }
}

TEST_F(GroupTest, OperationsWithoutAValueReachTheMembersThemselves)
{
    // A group among the members receives the operation as a graphic: a
    // mirror turns the group's frame, not the graphics inside it.
    auto near = member("near");
    auto deep = member("deep");
    auto inner = groupOf({ deep });
    auto g = groupOf({ near, inner });
    // Sent without a value, the operation stops at the direct members. In the cases above, the
    // value also reached the graphics inside the inner group.
    g->makeGraphicsPerform("flipH");
    EXPECT_TRUE(near->hFlip());
    EXPECT_TRUE(inner->hFlip());
    EXPECT_FALSE(deep->hFlip());
    EXPECT_FALSE(g->hFlip());
}

TEST_F(GroupTest, StateChangesApplyToTheGroupAndThenToEveryMember)
{
    auto a = member("a");
    auto b = member("b");
    auto g = groupOf({ a, groupOf({ b }) });
    g->lockGraphic();
    EXPECT_TRUE(g->isLocked());
    EXPECT_TRUE(b->isLocked());
    g->unlockGraphic();
    EXPECT_FALSE(g->isLocked());
    EXPECT_FALSE(b->isLocked());
    g->setLayerNumber(5);
    EXPECT_EQ(g->layerNumber(), 5);
    EXPECT_EQ(a->layerNumber(), 5);
    EXPECT_EQ(b->layerNumber(), 5);
    g->setIsSavingTiff(true);
    // setIsSavingTiff shows up as bit 10 of the third flag word. Reading it in both the group and
    // the nested member proves that it went all the way down.
    EXPECT_TRUE(g->g3Flags() & (1u << 10));
    EXPECT_TRUE(b->g3Flags() & (1u << 10));
    // Noted beforehand, since a reset has to give each graphic a new number. The last check adds
    // that the two members do not end up sharing one.
    const int before[] { g->identifier(), a->identifier(), b->identifier() };
    g->resetIdentifier();
    EXPECT_NE(g->identifier(), before[0]);
    EXPECT_NE(a->identifier(), before[1]);
    EXPECT_NE(b->identifier(), before[2]);
    EXPECT_NE(a->identifier(), b->identifier());
}

TEST_F(GroupTest, NoticesArePassedOnAndTheRightOnesDropThePicture)
{
    struct Case {
        const char* name;
        std::function<void(Group&)> send;
        std::vector<std::string> received; // members a (index 0) and b
        bool dropsPicture;
    };
    const std::vector<Case> cases {
        { "readInByView:", [](Group& g) { g.readInByView(nullptr); }, { "a:readIn", "b:readIn" }, false },
        { "reviveLink:", [](Group& g) { g.reviveLink(nullptr); }, { "a:revive", "b:revive" }, false },
        { "wasAddedTo:", [](Group& g) { g.wasAddedTo(nullptr); }, { "a:added", "b:added" }, false },
        { "wasRemovedFrom:", [](Group& g) { g.wasRemovedFrom(nullptr); }, { "a:removed", "b:removed" }, true },
        { "freeCache", [](Group& g) { g.freeCache(); }, { "a:freeCache", "b:freeCache" }, true },
        { "freeCache:", [](Group& g) { EXPECT_EQ(g.freeCache(nullptr), nullptr); }, { "a:freeCache", "b:freeCache" },
            true },
        { "disposeOfPointers", [](Group& g) { g.disposeOfPointers(); }, { "a:dispose", "b:dispose" }, true },
        { "readLinkFromPasteboard (linkable members, from the last)",
            [](Group& g) { g.readLinkFromPasteboardUsingManagerUseNewIdentifier(nullptr, nullptr, true); },
            { "b:readLink" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = member("a");
        auto b = member("b");
        // Only b may be linked, so for the pasteboard case the log must hold b alone. The other
        // notices ignore this setting and go to both members.
        b->linkable = true;
        auto g = groupOf({ a, b });
        plantPicture(*g);
        // Emptied after the group is built, so that only what the notice itself causes is
        // compared.
        log.clear();
        c.send(*g);
        EXPECT_EQ(log, c.received);
        EXPECT_EQ(g->cache_.isNull(), c.dropsPicture);
    }

    auto a = member("a");
    auto b = member("b");
    a->linkable = b->linkable = true;
    auto g = groupOf({ a, b });
    log.clear();
    g->readLinkFromPasteboardUsingManagerUseNewIdentifier(nullptr, nullptr, false);
    // With both members linkable the order becomes visible: links are read from the last member to
    // the first, unlike the other notices, which start with the first.
    EXPECT_EQ(log, (std::vector<std::string> { "b:readLink", "a:readLink" }));

    // Members that take a window depth receive it, through groups as well.
    auto deep = member("deep");
    auto outer = groupOf({ a, groupOf({ deep }) });
    EXPECT_TRUE(outer->useCacheWithDepth(8));
    EXPECT_EQ(a->depth, 8);
    EXPECT_EQ(deep->depth, 8);
}

TEST_F(GroupTest, PathsOfEveryMemberGoIntoTheCurrentPathUnstroked)
{
    auto g = groupOf({ member("a"), groupOf({ member("b") }), member("c") });
    // Members are taken from the last to the first, and the nested group hands its member on in
    // its turn. Each one is placed, adds its path and is taken back before the next, so that no
    // transform carries over to its neighbour.
    const std::vector<std::string> expected { "c:place", "c:path", "c:unplace", "b:place", "b:path", "b:unplace",
        "a:place", "a:path", "a:unplace" };
    log.clear();
    g->drawPath();
    EXPECT_EQ(log, expected);
    log.clear();
    // The log has to be the same as for drawPath. No "stroke" entry may appear: the members only
    // add to the current path and do not stroke it themselves.
    g->drawPathAndStroke();
    EXPECT_EQ(log, expected);
}

// ----- Replacement and copies ----------------------------------------------------------------

TEST_F(GroupTest, ReplacementsTakeTheirPlaceAndNoneRemovesTheMember)
{
    auto kept = member("kept");
    auto old = member("old");
    auto gone = member("gone");
    auto newcomer = member("new");
    // One member of each sort: kept falls back on the base class and stays, old gives way to the
    // newcomer, and gone answers null and disappears. The list shrinks from three to two with its
    // order unchanged.
    old->replaced = true;
    old->replacement = newcomer;
    gone->replaced = true;
    auto g = groupOf({ kept, old, gone });
    EXPECT_EQ(g->replaceWithImage(), g);
    ASSERT_EQ(g->subGraphics().size(), 2u);
    EXPECT_EQ(g->subGraphics()[0], kept);
    EXPECT_EQ(g->subGraphics()[1], newcomer);
    // The newcomer has to be adopted just like a member of a new group, with its back pointer set
    // and its own caching off. Those that leave must lose their back pointer, since the group no
    // longer looks after them.
    EXPECT_EQ(newcomer->group(), g.get());
    EXPECT_FALSE(newcomer->cacheable);
    EXPECT_EQ(old->group(), nullptr);
    EXPECT_EQ(gone->group(), nullptr);
}

// The same tree: classes, frames, identifiers, the group's own fields, and
// every member naming its own group.
void expectSameTree(const Graphic& a, const Graphic& b, const Group* parentOfB)
{
    EXPECT_EQ(a.className(), b.className());
    EXPECT_EQ(a.bounds(), b.bounds());
    EXPECT_EQ(a.identifier(), b.identifier());
    // The parent is passed in because it differs on the two sides. It must be the copied or reread
    // group, not the one in the original tree, and null at the top.
    EXPECT_EQ(b.group(), parentOfB);
    const auto* ga = dynamic_cast<const Group*>(&a);
    const auto* gb = dynamic_cast<const Group*>(&b);
    // A failed ASSERT leaves only this call, not the test that made it. It is still needed here
    // and at the sizes below, since the lines that follow use both pointers and index both lists.
    ASSERT_EQ(bool(ga), bool(gb));
    if (!ga)
        return;
    EXPECT_EQ(ga->lastRect(), gb->lastRect());
    EXPECT_EQ(ga->dontCache(), gb->dontCache());
    EXPECT_EQ(ga->hasTextGraphic(), gb->hasTextGraphic());
    EXPECT_EQ(ga->lineWidth(), gb->lineWidth());
    ASSERT_EQ(ga->subGraphics().size(), gb->subGraphics().size());
    for (std::size_t i = 0; i < ga->subGraphics().size(); ++i) {
        // Equal pointers would mean that both trees share a member, and a change to one would then
        // show in the other.
        EXPECT_NE(ga->subGraphics()[i], gb->subGraphics()[i]);
        expectSameTree(*ga->subGraphics()[i], *gb->subGraphics()[i], gb);
    }
}

TEST_F(GroupTest, DeepCopyKeepsTheStructureAndSharesNothing)
{
    // The pattern sits one level down, in the inner group. The outer group's text flag can only be
    // true if the search goes through nested groups, and the copy has to keep it.
    auto pattern = std::make_shared<GroupTestPatternMember>();
    pattern->init();
    pattern->setBounds(Rect(40, 40, 5, 5));
    auto inner = groupOf({ member("b", Rect(20, 20, 5, 5)), pattern });
    auto g = groupOf({ member("a", Rect(3, 4, 10, 10)), inner });
    g->setCacheable(false);
    plantPicture(*g);
    // A deep copy keeps the identifiers of the original. If building the copy drew new numbers,
    // this counter would have moved on by the time it is compared again.
    const int counter = Graphic::currentGraphicIdentifier();

    auto copy = std::dynamic_pointer_cast<Group>(g->deepCopy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, g);
    expectSameTree(*g, *copy, nullptr);
    EXPECT_EQ(Graphic::currentGraphicIdentifier(), counter);
    EXPECT_TRUE(copy->hasTextGraphic());
    EXPECT_TRUE(copy->dontCache());
    EXPECT_FALSE(g->cache_.isNull()); // the original keeps its picture

    // Independent: changing the copy leaves the original.
    copy->subGraphics()[0]->setBounds(Rect(0, 0, 1, 1));
    // The member was made at (3, 4). Its group's frame starts at that same point, so grouping
    // moved it by (-3, -4) to the origin. That frame must survive the change made to the copy.
    EXPECT_EQ(g->subGraphics()[0]->bounds(), Rect(0, 0, 10, 10));
}

// ----- Archive -------------------------------------------------------------------------------

std::shared_ptr<Group> readGroup(const QByteArray& data)
{
    return std::dynamic_pointer_cast<Group>(Unarchiver::unarchiveObjectWithData(data));
}

TEST_F(GroupTest, EveryFieldAndMemberReadsBack)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Group>()> make;
    };
    const std::vector<Case> cases {
        { "two members", [] { return groupOf({ member("a", Rect(1, 2, 3, 4)), member("b", Rect(5, 6, 7, 8)) }); } },
        { "empty", [] { return std::shared_ptr<Group>(groupOf({})); } },
        { "flags set, resized",
            [] {
                auto g = groupOf({ member("a"), std::make_shared<GroupTestPatternMember>() });
                g->setCacheable(false);
                g->setBounds(Rect(-5.5f, 7.25f, 300, 0.5f));
                // Set after setBounds, and to other numbers than the frame. A reader that filled
                // lastRect from the frame would be caught here.
                g->lastRect_ = Rect(1, 2, 3, 4);
                return std::shared_ptr<Group>(g);
            } },
        { "stored text flag wins over the members", [] {
             auto g = groupOf({ member("a") });
             // No member has text or a pattern, so working the flag out again while reading would
             // give false. Only the stored value can bring back true.
             g->hasTextGraphic_ = true;
             return std::shared_ptr<Group>(g);
         } },
        { "nested three deep", [] {
             auto deepest = groupOf({ member("c"), member("d") });
             return std::shared_ptr<Group>(groupOf({ member("a"), groupOf({ member("b"), deepest }) }));
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = c.make();
        auto back = readGroup(Archiver::archivedDataWithRootObject(g));
        ASSERT_TRUE(back);
        expectSameTree(*g, *back, nullptr);
        // The cacheable field is not archived and starts as true in a new member. Finding false
        // means that the group switched it off again while reading, as it does when a group is
        // made.
        for (const auto& m : back->subGraphics())
            if (auto probe = std::dynamic_pointer_cast<GroupTestMember>(m))
                EXPECT_FALSE(probe->cacheable);
    }
}

TEST_F(GroupTest, WritesItsFieldsAfterGraphicsPart)
{
    auto a = member("a");
    auto g = groupOf({ a });
    g->setCacheable(false);
    g->lastRect_ = Rect(1, 2, 3, 4);

    Archiver written;
    // Two archives are compared byte by byte: one written by the group, the other put together by
    // hand. After Graphic's part come the list of members, the caching flag, lastRect and the text
    // flag. Changing the order or a type would make stored documents unreadable.
    g->encodeWithCoder(written);
    Archiver expected;
    g->writeGraphicPart(expected);
    expected.encodeObject(std::make_shared<ArrayObject>(std::vector<ObjectPtr> { a }));
    expected.encodeValuesOfObjCTypes("c", char(1));
    expected.encodeRect(Rect(1, 2, 3, 4));
    expected.encodeValuesOfObjCTypes("c", char(0));
    EXPECT_EQ(written.archiverData(), expected.archiverData());
    EXPECT_EQ(Group::staticClassInfo().version(), 420);
}

// ----- Older layouts ----------------------------------------------------------------------

// Graphic's part in the layout of version gv, with the frame and flags only.
void writeOldGraphicPart(Archiver& a, int gv, std::int32_t identifier, const Rect& r)
{
    using C = unsigned char;
    // The identifier stands before the frame and exists only from version 4 on. Values carry no
    // names in the archive, so each step here has to match the order in which that version is
    // read.
    if (gv > 3)
        a.encodeValuesOfObjCTypes("i", identifier);
    // The flags changed shape twice. Up to version 1 they are one short, from 2 to 299 two shorts,
    // and from 300 on a long run of single characters and integers.
    if (gv <= 1) {
        a.encodeValuesOfObjCTypes("ffffs", r.origin.x, r.origin.y, r.size.width, r.size.height, std::int16_t(0));
    } else if (gv <= 299) {
        a.encodeValuesOfObjCTypes("ffffss", r.origin.x, r.origin.y, r.size.width, r.size.height, std::int16_t(0),
            std::int16_t(0));
    } else {
        a.encodeValuesOfObjCTypes("ffff", r.origin.x, r.origin.y, r.size.width, r.size.height);
        a.encodeValuesOfObjCTypes("CCCCCCCCIICCI", C(0), C(1), C(0), C(1), C(0), C(0), C(0), C(0), std::uint32_t(0),
            std::uint32_t(0), C(0), C(0), std::uint32_t(0));
        a.encodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", C(0), C(0), C(0), C(0), C(0), C(0), C(0), C(0), C(0), C(0),
            C(0), C(0), C(0), C(0), C(0), C(0));
    }
    // Version 315 has this object although 316 to 400 do not. A plain "from 401 on" would leave it
    // out and shift everything read afterwards.
    if (gv == 315 || gv >= 401)
        a.encodeObject(nullptr);
    if (gv >= 420)
        a.encodeString(QString());
    if (gv >= 421)
        a.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
}

ObjectPtr oldMember(const char* className, int gv, std::int32_t identifier, const Rect& r)
{
    // The classes are listed from the object's own class up to Graphic, each with the version it
    // claims. The lambda copies its values because it may run only when the object is written,
    // after this function has returned.
    return ArchiveFixtureWriter::legacyObject({ { className, 0 }, { "Graphic", gv } },
        [=](Archiver& a) { writeOldGraphicPart(a, gv, identifier, r); });
}

// One archive to be made: the group's version, Graphic's version, and whether the second member
// fills with a pattern. The defaults of the last three fields differ from what a group of version
// 3 or less ends up with, so stored and worked-out values cannot be confused.
struct OldGroup {
    int v;
    int gv;
    bool patternMember;
    // Stored from version 4 on.
    bool dontCache = true;
    Rect lastRect { 9, 8, 7, 6 };
    bool hasText = true;
};

QByteArray oldGroupArchive(const OldGroup& o, const Rect& bounds)
{
    std::vector<ObjectPtr> members { oldMember("GroupTestMember", o.gv, 11, Rect(0, 0, 5, 5)),
        oldMember(o.patternMember ? "GroupTestPatternMember" : "GroupTestMember", o.gv, 12, Rect(5, 5, 5, 5)) };
    auto group = ArchiveFixtureWriter::legacyObject({ { "Group", o.v }, { "Graphic", o.gv } }, [=](Archiver& a) {
        writeOldGraphicPart(a, o.gv, 10, bounds);
        // Up to version 399 the members stand in the old list object, from 400 on in an array. The
        // cases 399 and 400 lie on either side of this change.
        if (o.v <= 399)
            a.encodeObject(ArchiveFixtureWriter::legacyList(members));
        else
            a.encodeObject(std::make_shared<ArrayObject>(members));
        if (o.v >= 4) {
            a.encodeValuesOfObjCTypes("c", char(o.dontCache));
            a.encodeRect(o.lastRect);
            a.encodeValuesOfObjCTypes("c", char(o.hasText));
        }
    });
    ArchiveFixtureWriter w;
    w.encodeRootObject(group);
    return w.archiverData();
}

TEST_F(GroupTest, OlderLayoutsRead)
{
    // Reading never consults the defaults.
    KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), true);
    const Rect bounds(100, 200, 10, 10);
    // The pairs are picked around the changes of layout: one or two shorts, identifier or none,
    // the group's three extra fields from version 4, and the list or array at 399 and 400. Version
    // 399 also stores both flags as false, so that true is not the only value read.
    const OldGroup cases[] {
        { 0, 1, false },
        { 3, 3, false },
        { 3, 250, true },
        { 4, 300, false },
        { 399, 399, false, false, Rect(1, 1, 1, 1), false },
        { 400, 400, true },
        { 420, 420, false },
    };
    for (const OldGroup& o : cases) {
        SCOPED_TRACE(testing::Message() << "Group " << o.v << ", Graphic " << o.gv);
        auto g = readGroup(oldGroupArchive(o, bounds));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->bounds(), bounds);
        ASSERT_EQ(g->subGraphics().size(), 2u);
        EXPECT_EQ(g->subGraphics()[0]->bounds(), Rect(0, 0, 5, 5));
        EXPECT_EQ(g->subGraphics()[1]->bounds(), Rect(5, 5, 5, 5));
        for (const auto& m : g->subGraphics()) {
            EXPECT_EQ(m->group(), g.get());
            auto probe = std::dynamic_pointer_cast<GroupTestMember>(m);
            ASSERT_TRUE(probe);
            EXPECT_FALSE(probe->cacheable);
        }
        // Without stored fields, lastRect is taken from the frame, caching is allowed, and the
        // text flag is found by looking at the members. Of the three old cases, only the one with
        // the pattern member may set it.
        if (o.v <= 3) {
            EXPECT_EQ(g->lastRect(), bounds);
            EXPECT_FALSE(g->dontCache());
            EXPECT_EQ(g->hasTextGraphic(), o.patternMember);
        } else {
            EXPECT_EQ(g->lastRect(), o.lastRect);
            EXPECT_EQ(g->dontCache(), o.dontCache);
            EXPECT_EQ(g->hasTextGraphic(), o.hasText);
        }
    }
}

// Box groups and mask groups of every stored layout of the group: the
// group's part as that version wrote it, then a box group's two values
// (the same for every version), a mask group nothing more.
TEST_F(GroupTest, BoxAndMaskGroupsOfOlderLayoutsRead)
{
    const Rect bounds(100, 200, 10, 10);
    for (const int v : { 3, 399, 420 }) {
        SCOPED_TRACE(v);
        const OldGroup o { v, v == 3 ? 3 : v, false };
        // Writes the part that both kinds of group have in common. It captures by reference, which
        // works because both archives are written before this pass of the loop ends.
        const auto body = [&](Archiver& a) {
            writeOldGraphicPart(a, o.gv, 10, bounds);
            std::vector<ObjectPtr> members { oldMember("GroupTestMember", o.gv, 11, Rect(0, 0, 5, 5)),
                oldMember("GroupTestMember", o.gv, 12, Rect(5, 5, 5, 5)) };
            if (v <= 399)
                a.encodeObject(ArchiveFixtureWriter::legacyList(members));
            else
                a.encodeObject(std::make_shared<ArrayObject>(members));
            if (v >= 4) {
                a.encodeValuesOfObjCTypes("c", char(0));
                a.encodeRect(bounds);
                a.encodeValuesOfObjCTypes("c", char(0));
            }
        };
        ArchiveFixtureWriter boxWriter;
        boxWriter.encodeRootObject(ArchiveFixtureWriter::legacyObject(
            { { "BoxGroup", 420 }, { "Group", v }, { "Graphic", o.gv } }, [&](Archiver& a) {
                body(a);
                // Read after the whole group part. If the group took one value too many or too few
                // for its version, the style 1 and the type 2 would not come out.
                a.encodeValuesOfObjCTypes("ci", char(1), std::int32_t(2));
            }));
        auto box = std::dynamic_pointer_cast<BoxGroup>(Unarchiver::unarchiveObjectWithData(boxWriter.archiverData()));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->graphicStyle(), 1);
        EXPECT_EQ(box->graphicType(), 2);
        EXPECT_EQ(box->bounds(), bounds);
        EXPECT_EQ(box->subGraphics().size(), 2u);

        ArchiveFixtureWriter maskWriter;
        maskWriter.encodeRootObject(ArchiveFixtureWriter::legacyObject(
            { { "ClipGroup", 420 }, { "Group", v }, { "Graphic", o.gv } }, body));
        auto mask = std::dynamic_pointer_cast<ClipGroup>(
            Unarchiver::unarchiveObjectWithData(maskWriter.archiverData()));
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->subGraphics().size(), 2u);
        EXPECT_EQ(mask->subGraphics()[0]->bounds(), Rect(0, 0, 5, 5));
    }
    EXPECT_EQ(BoxGroup::staticClassInfo().version(), 420);
    EXPECT_EQ(ClipGroup::staticClassInfo().version(), 420);
}

// ----- Damaged archives --------------------------------------------------------------------

ArchiveErrorKind kindOfFailure(const QByteArray& data)
{
    // Only ArchiveError is caught. Any other exception goes on to the test framework and fails the
    // test, so damaged data has to be reported in this one way.
    try {
        Unarchiver::unarchiveObjectWithData(data);
    } catch (const ArchiveError& e) {
        return e.kind();
    }
    // Reading without an error is a failure in itself, noted here without stopping the test. The
    // value returned below only satisfies the return type, and the failure stands even where
    // Malformed was the expected kind.
    ADD_FAILURE() << "read without error";
    return ArchiveErrorKind::Malformed;
}

TEST_F(GroupTest, DamagedArchivesAreRefused)
{
    // Every cut of a nested group fails cleanly.
    const QByteArray whole = Archiver::archivedDataWithRootObject(
        groupOf({ member("a"), groupOf({ member("b"), member("c") }) }));
    // Runs from the empty archive up to one byte short of the whole. The kind of error is not
    // compared, since it may depend on where the cut falls; what counts is that an ArchiveError
    // arrives each time.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        kindOfFailure(whole.left(n));
    }

    struct Case {
        const char* name;
        std::function<ObjectPtr()> components;
        ArchiveErrorKind kind;
    };
    const std::vector<Case> cases {
        { "a layer among the members",
            [] {
                auto layer = std::make_shared<Layer>();
                layer->initNumName(1, QStringLiteral("L"));
                return std::make_shared<ArrayObject>(std::vector<ObjectPtr> { member("a"), layer });
            },
            ArchiveErrorKind::UnexpectedClass },
        { "a nil member",
            [] { return std::make_shared<ArrayObject>(std::vector<ObjectPtr> { member("a"), nullptr }); },
            ArchiveErrorKind::UnexpectedClass },
        { "no collection at all", [] { return std::make_shared<StringObject>(QStringLiteral("x")); },
            ArchiveErrorKind::UnexpectedClass },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything but the components is well formed, so the error can only come from them.
        // Graphic's part uses version 421, the fullest layout that the helper writes.
        auto group = ArchiveFixtureWriter::legacyObject({ { "Group", 420 }, { "Graphic", 421 } }, [&](Archiver& a) {
            writeOldGraphicPart(a, 421, 1, Rect(0, 0, 1, 1));
            a.encodeObject(c.components());
            a.encodeValuesOfObjCTypes("c", char(0));
            a.encodeRect(Rect());
            a.encodeValuesOfObjCTypes("c", char(0));
        });
        ArchiveFixtureWriter w;
        w.encodeRootObject(group);
        EXPECT_EQ(kindOfFailure(w.archiverData()), c.kind);
    }
}

TEST_F(GroupTest, GroupsThatContainThemselvesOrAMemberTwiceAreRefused)
{
    auto a = member("a");
    auto self = std::make_shared<Group>();
    // The members are set directly, because this accepts lists that no ordinary grouping would
    // give: here the group contains itself.
    self->setSubGraphics({ a, self });
    auto twice = std::make_shared<Group>();
    twice->setSubGraphics({ a, a });
    auto outer = std::make_shared<Group>();
    auto inner = std::make_shared<Group>();
    // A cycle over two steps. Neither group lists itself, so comparing a group with its own
    // members is not enough to find it.
    outer->setSubGraphics({ inner });
    inner->setSubGraphics({ a, outer });
    // Left and right are each in order when looked at alone. Only a look over the whole tree shows
    // that both hold the same member, which could name just one of them as its group.
    auto sharedBelow = std::make_shared<Group>();
    auto left = std::make_shared<Group>();
    auto right = std::make_shared<Group>();
    left->setSubGraphics({ a });
    right->setSubGraphics({ a });
    sharedBelow->setSubGraphics({ left, right });

    for (const auto& g : { self, twice, outer, sharedBelow }) {
        // Writing succeeds even for the cycles. The refusal is the reader's task, and it has to
        // notice a group that turns up again while it is still being read.
        const QByteArray data = Archiver::archivedDataWithRootObject(g);
        EXPECT_EQ(kindOfFailure(data), ArchiveErrorKind::Malformed);
    }
    // The cycles made here would outlive the test.
    for (const auto& g : { self, twice, outer, inner, sharedBelow, left, right })
        g->setSubGraphics({});
}

} // namespace
} // namespace moldra
