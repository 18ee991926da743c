/*
 * Exercises the attributes a graphic carries, from flags, colours and line settings to
 * identifiers, inspectors and links. All tests but the last run in a fixture whose application is
 * a LayerApp; they call init() on a probe graphic, change it through its setters and read the
 * result back through getters or raw flag fields. Small stub classes answer the controller, link
 * and manager roles, so the calls a graphic makes can be observed. Knob size and the identifier
 * counter are static on Graphic and outlast a test, so tests set the knob width back to 7 and
 * compare identifiers with one read first.
 */
#include "graphic_probe.h"

#include "graphics/graphic.h"
#include "graphics/graphic_roles.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/accessors.h"
#include "platform/application.h"
#include "platform/user_defaults.h"

#include <memory>

namespace moldra {
namespace {

// The application of these tests: the layer new graphics go to and the
// inspector controller come from it.
class LayerApp : public AppKestrin {
public:
    // Not zero, so a new graphic has to show both the number 3 and a set layerNotZero flag.
    int currentLayer() const override { return 3; }
};

// Hands out two distinct inspectors and refuses a third, which lets a test tell from the pointer
// alone where an answer came from. The role methods return raw pointers to objects the controller
// owns, so they hold only while it lives.
class Controller : public Object, public InspectorControllerRole {
public:
    Object* graphicInspector() const override { return first.get(); }
    Object* graphicInspector2() const override { return second.get(); }
    // Compares addresses only, so an inspector the controller has never seen is accepted too.
    bool appliesTo(Object* inspector, Graphic*) const override { return inspector != refused.get(); }
    void graphicComplete(Graphic*) override { }

    ObjectPtr first = std::make_shared<Object>();
    ObjectPtr second = std::make_shared<Object>();
    ObjectPtr refused = std::make_shared<Object>();
};

class GraphicAttributesTest : public OwnApplicationTest<LayerApp> {
protected:
    // The defaults have to be written before this is called, because init() picks them up for the
    // new graphic.
    std::shared_ptr<ProbeGraphic> probe()
    {
        auto g = std::make_shared<ProbeGraphic>();
        g->init();
        return g;
    }
};

TEST_F(GraphicAttributesTest, InitTakesTheDefaultsAndTheNextIdentifier)
{
    KNWriteDefaultColorValue(QStringLiteral("InitialFillColor"), Color::red());
    KNWriteDefaultColorValue(QStringLiteral("InitialOutlineColor"), Color::blue());
    KNWriteDefaultFloatValue(QStringLiteral("LineWidth"), 2.5f);
    // Reading the counter does not advance it. Taking it first keeps the test independent of how
    // many graphics were made earlier.
    const int next = Graphic::currentGraphicIdentifier();
    auto g = probe();
    EXPECT_EQ(g->identifier(), next);
    EXPECT_EQ(Graphic::currentGraphicIdentifier(), next + 1);
    EXPECT_TRUE(g->isSelected());
    EXPECT_TRUE(g->isActive());
    EXPECT_TRUE(g->isFramed());
    // Compares the whole word, 1 + 2 + 8 = 11, so any other flag set by init() would fail here.
    EXPECT_EQ(g->gFlags(), (1u << 0) | (1u << 1) | (1u << 3));
    EXPECT_EQ(g->lineWidth(), 2.5f);
    EXPECT_EQ(g->fillColor(), Color::red());
    EXPECT_EQ(g->lineColor(), Color::blue());
    EXPECT_EQ(g->xscale(), 1);
    EXPECT_EQ(g->yscale(), 1);
    EXPECT_EQ(g->layerNumber(), 3);
    EXPECT_TRUE(g->g2Flags_.layerNotZero);

    // The counter stands at next + 1, and a lower value must not pull it back, or identifiers
    // would be given out twice.
    Graphic::updateCurrentGraphicIdentifier(next - 5);
    EXPECT_EQ(Graphic::currentGraphicIdentifier(), next + 1);
    // A higher value does move the counter. nextCurrentGraphicIdentifier() returns next + 100 and
    // steps on, so resetIdentifier() then takes next + 101.
    Graphic::updateCurrentGraphicIdentifier(next + 100);
    EXPECT_EQ(Graphic::nextCurrentGraphicIdentifier(), next + 100);
    g->resetIdentifier();
    EXPECT_EQ(g->identifier(), next + 101);
    EXPECT_EQ(g->identifierString(), QString::number(next + 101));
    EXPECT_EQ(g->graphicIdentifiedBy(next + 101), g.get());
    EXPECT_EQ(g->graphicIdentifiedBy(next), nullptr);
}

TEST_F(GraphicAttributesTest, KnobWidthIsOddBetweenFiveAndNineteen)
{
    // Even widths go up to the next odd number and the result is held between 5 and 19: 6 gives 7,
    // 18 gives 19, while 20 comes down to 19 and -3 comes up to 5.
    const std::pair<int, float> cases[] { { 1, 5 }, { 4, 5 }, { 5, 5 }, { 6, 7 }, { 7, 7 }, { 18, 19 }, { 20, 19 },
        { 40, 19 }, { -3, 5 } };
    for (auto [n, expected] : cases) {
        Graphic::setKnobWidth(n);
        EXPECT_EQ(Graphic::KNOB_WIDTH, expected) << n;
        EXPECT_EQ(Graphic::KNOB_HEIGHT, expected) << n;
        EXPECT_EQ(Graphic::knobWidth(), expected) << n;
    }
    Graphic::setKnobSize(Size(9, 4));
    EXPECT_EQ(Graphic::KNOB_WIDTH, 9);
    EXPECT_EQ(Graphic::KNOB_HEIGHT, 5);
    // The sides are not always limited separately: 9 by 4 gave 9 by 5, but here the narrow width
    // of 4 ends at 19 along with the height.
    Graphic::setKnobSize(Size(4, 30));
    EXPECT_EQ(Graphic::KNOB_WIDTH, 19);
    EXPECT_EQ(Graphic::KNOB_HEIGHT, 19);
    Graphic::setKnobWidth(7);
}

TEST_F(GraphicAttributesTest, ClassSetUpAppliesTheStoredKnobSizeAndColour)
{
    KNWriteDefaultIntValue(QStringLiteral("KnobSize"), 18);
    KNWriteDefaultColorValue(QStringLiteral("SelectionHandleColor"), Color::orange());
    // Stored values reach the static knob size and handle colour through initialize(), so it runs
    // again after each change. The stored 18 is rounded like any other width and becomes 19.
    Graphic::initialize();
    EXPECT_EQ(Graphic::KNOB_WIDTH, 19);
    EXPECT_EQ(Graphic::handleColor(), Color::orange());
    // The registered setting gives the preferences' minimum.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("KnobSize"));
    Graphic::initialize();
    EXPECT_EQ(Graphic::KNOB_WIDTH, 5);
    Graphic::setKnobWidth(7);
}

TEST_F(GraphicAttributesTest, FillModes)
{
    auto g = probe();
    struct Case {
        int mode;
        bool eofill, fill;
        int answer;
    };
    // The order matters: mode 2 must clear the eofill bit left by mode 1, and mode 0 must clear
    // the fill bit left by mode 2.
    for (const Case c : { Case { 1, true, false, 1 }, Case { 2, false, true, 2 }, Case { 0, false, false, 0 } }) {
        g->setFill(c.mode);
        EXPECT_EQ(bool(g->gFlags_.eofill), c.eofill) << c.mode;
        EXPECT_EQ(bool(g->gFlags_.fill), c.fill) << c.mode;
        EXPECT_EQ(g->fill(), c.answer) << c.mode;
        EXPECT_EQ(g->isFilled(), c.mode != 0);
    }
    g->setFill(2);
    // Modes outside 0 to 2 are ignored, so the 2 set before them stays.
    g->setFill(3);
    g->setFill(-1);
    EXPECT_EQ(g->fill(), 2);
    // With both bits set, eofill wins and the answer is 1, not 2.
    g->gFlags_.eofill = 1;
    EXPECT_EQ(g->fill(), 1);

    // Outline and fill switches: only a filled, unframed graphic has no outline.
    g->setFill(2);
    g->changeUseOutline(false);
    EXPECT_FALSE(g->useOutline());
    EXPECT_TRUE(g->useFill());
    // Dropping the fill is enough to bring the outline back, with no call to
    // changeUseOutline(true).
    g->changeUseFill(false);
    EXPECT_TRUE(g->useOutline());
}

TEST_F(GraphicAttributesTest, LineCapJoinAndArrowIgnoreValuesOutOfRange)
{
    auto g = probe();
    // Each setter gets a valid value and then one just outside its range; the valid one must
    // survive.
    g->setLineCap(2);
    g->setLineCap(3);
    g->setLineJoin(1);
    g->setLineJoin(-1);
    g->setLineArrow(3);
    g->setLineArrow(4);
    EXPECT_EQ(g->lineCap(), 2);
    EXPECT_EQ(g->lineJoin(), 1);
    EXPECT_EQ(g->lineArrow(), 3);
    const float w = 4;
    g->setLineWidth(&w);
    // The width is passed by pointer, and null means leave it as it is.
    g->setLineWidth(nullptr);
    EXPECT_EQ(g->lineWidth(), 4);
}

TEST_F(GraphicAttributesTest, LayerLockAndVisibility)
{
    auto g = probe();
    // The graphic starts on layer 3, so going to 0 first shows the flag being cleared before layer
    // 2 sets it again.
    g->setLayerNumber(0);
    EXPECT_FALSE(g->g2Flags_.layerNotZero);
    g->setLayerNumber(2);
    EXPECT_TRUE(g->g2Flags_.layerNotZero);
    EXPECT_EQ(g->layerNumber(), 2);

    // Locking copies this default into the graphic's flag. Unlocking leaves the copy alone, and a
    // later change of the default shows only at the next lock.
    KNWriteDefaultBoolValue(QStringLiteral("LockDrawsMinimum"), true);
    g->setLocked(true);
    EXPECT_TRUE(g->isLocked());
    EXPECT_TRUE(g->g2Flags_.lockDrawsMinimum);
    g->setLocked(false);
    EXPECT_FALSE(g->isLocked());
    EXPECT_TRUE(g->g2Flags_.lockDrawsMinimum);
    KNWriteDefaultBoolValue(QStringLiteral("LockDrawsMinimum"), false);
    g->lockGraphic();
    EXPECT_FALSE(g->g2Flags_.lockDrawsMinimum);

    g->setVisible(false);
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(g->g2Flags_.hidden);
    g->setVisible(true);
    EXPECT_TRUE(g->isVisible());
}

TEST_F(GraphicAttributesTest, EmptyNoteIsNoNote)
{
    auto g = probe();
    g->setNote(QStringLiteral("remember"));
    EXPECT_EQ(g->note(), QStringLiteral("remember"));
    g->setNote(QStringLiteral(""));
    // Stricter than isEmpty(): QString tells a null string from an empty one, and the null one is
    // expected here.
    EXPECT_TRUE(g->note().isNull());
}

TEST_F(GraphicAttributesTest, InspectorsAreRememberedOnlyWhenTheyApply)
{
    auto controller = std::make_shared<Controller>();
    auto g = probe();
    // No controller: no inspectors, nothing remembered.
    EXPECT_EQ(g->firstInspector(), nullptr);
    g->setLastFirstInspector(controller->refused.get());
    EXPECT_EQ(g->firstInspector(), nullptr);

    app->setInspector(controller);
    EXPECT_EQ(g->defaultInspector(), controller->first.get());
    EXPECT_EQ(g->firstInspector(), controller->first.get());
    EXPECT_EQ(g->secondInspector(), controller->second.get());
    // This object is not one of the controller's own, yet appliesTo() accepts it, so it replaces
    // the default in both places.
    auto chosen = std::make_shared<Object>();
    g->setLastFirstInspector(chosen.get());
    g->setLastSecondInspector(chosen.get());
    EXPECT_EQ(g->firstInspector(), chosen.get());
    EXPECT_EQ(g->secondInspector(), chosen.get());
    // A refused inspector does not leave the earlier choice standing: the first inspector falls
    // back to the controller's own. The second is remembered separately and keeps its choice.
    g->setLastFirstInspector(controller->refused.get());
    EXPECT_EQ(g->firstInspector(), controller->first.get());
    EXPECT_EQ(g->secondInspector(), chosen.get());
    app->setInspector(nullptr);
}

// A link that can be broken, and a manager that hands out links.
class Link : public Object, public DataLinkRole {
public:
    int disposition() const override { return disp; }
    // Changes only the disposition; the object itself stays, so a broken link can still be looked
    // up and inspected.
    void breakLink() override { disp = brokenDisposition; }
    int disp = 1;
};

// Records the selections it is asked about in call order, so a test can check both their bytes and
// how many requests were made.
class Manager : public Object, public LinkManagerRole {
public:
    ObjectPtr destinationLinkWithSelection(const QByteArray& selection) override
    {
        asked.push_back(selection);
        return std::make_shared<Link>();
    }
    ObjectPtr addLinkPreviouslyAtFromPasteboardAt(const QByteArray& previous, Object*, const QByteArray& current) override
    {
        // Previous goes in before current, which makes asked[0] the old place and asked[1] the new
        // one.
        asked.push_back(previous);
        asked.push_back(current);
        return answer;
    }
    void addLinkAt(Object*, const QByteArray&) override { }

    std::vector<QByteArray> asked;
    // Null until a test sets it, and used only for the pasteboard call;
    // destinationLinkWithSelection() makes a fresh link each time.
    ObjectPtr answer;
};

// A graphic that keeps its link, as images do.
class LinkedProbe : public ProbeGraphic {
public:
    ObjectPtr link() const override { return link_; }
    void setLink(ObjectPtr link) override { link_ = std::move(link); }
    ObjectPtr link_;
};

TEST_F(GraphicAttributesTest, LinksGoThroughTheirRoles)
{
    auto plain = probe();
    EXPECT_EQ(plain->link(), nullptr);
    EXPECT_EQ(plain->graphicLinkedBy(nullptr), nullptr);
    EXPECT_FALSE(plain->mightBeLinked());

    LinkedProbe g;
    g.init();
    // A fixed identifier makes the selection bytes predictable.
    g.identifier_ = 42;
    Manager manager;
    g.reviveLink(&manager);
    ASSERT_EQ(manager.asked.size(), 1u);
    // The selection is the text "1 42" with a closing zero byte. The length 5 is given explicitly
    // because QByteArray would otherwise stop at that zero and hold four bytes.
    EXPECT_EQ(manager.asked[0], QByteArray("1 42\0", 5));
    // The graphic owns this link, so the raw pointer is good only until the pasteboard read below
    // replaces it.
    auto* link = dynamic_cast<Link*>(g.link().get());
    ASSERT_TRUE(link);
    EXPECT_EQ(g.graphicLinkedBy(link), &g);
    // Null asks whether the graphic has a working link at all, rather than one link in particular.
    EXPECT_EQ(g.graphicLinkedBy(nullptr), &g);
    Link other;
    EXPECT_EQ(g.graphicLinkedBy(&other), nullptr);
    // Reviving a graphic that has a link asks nothing.
    g.reviveLink(&manager);
    EXPECT_EQ(manager.asked.size(), 1u);

    // Removal breaks the link but does not drop it: the null question now fails, while asking for
    // that very link still finds the graphic.
    g.wasRemovedFrom(nullptr);
    EXPECT_EQ(link->disposition(), DataLinkRole::brokenDisposition);
    EXPECT_EQ(g.graphicLinkedBy(nullptr), nullptr);
    EXPECT_EQ(g.graphicLinkedBy(link), &g);

    // Reading a link with a new identifier asks for the old and the new place.
    manager.asked.clear();
    manager.answer = std::make_shared<Link>();
    g.readLinkFromPasteboardUsingManagerUseNewIdentifier(nullptr, &manager, true);
    ASSERT_EQ(manager.asked.size(), 2u);
    EXPECT_EQ(manager.asked[0], QByteArray("1 42\0", 5));
    EXPECT_NE(manager.asked[1], manager.asked[0]);
    EXPECT_NE(g.identifier(), 42);
    EXPECT_EQ(g.link(), manager.answer);
}

TEST_F(GraphicAttributesTest, ColourDropRecoloursTheOutlineOrFills)
{
    // Hit testing and edge tests belong to the knob code; a graphic that
    // answers them decides here only what the drop colours.
    class EdgeProbe : public ProbeGraphic {
    public:
        // Only x counts: 50 is inside, 1 is inside and near the edge, 150 is a miss.
        bool hit(Point p) const override { return p.x >= 0 && p.x < 100; }
        bool nearEdge(Point p) const override { return p.x < 4; }
    };
    EdgeProbe g;
    g.init();
    g.setFill(0);
    EXPECT_EQ(g.colorAcceptorAt(Point(50, 10)), &g);
    EXPECT_EQ(g.colorAcceptorAt(Point(150, 10)), nullptr);
    // On an unfilled graphic the answer is 4 for the inside and 3 near the edge.
    EXPECT_EQ(g.whatWillBeColoredAt(Point(50, 10)), 4);
    EXPECT_EQ(g.whatWillBeColoredAt(Point(1, 10)), 3);
    g.acceptColorAtPoint(Color::red(), Point(50, 10));
    EXPECT_EQ(g.fill(), 2);
    EXPECT_EQ(g.fillColor(), Color::red());
    // Removing the fill again lets the edge drop prove that it changes the line colour without
    // switching the fill on. The red fill colour from the first drop remains.
    g.setFill(0);
    g.acceptColorAtPoint(Color::blue(), Point(1, 10));
    EXPECT_EQ(g.fill(), 0);
    EXPECT_EQ(g.lineColor(), Color::blue());
    EXPECT_EQ(g.fillColor(), Color::red());
}

TEST_F(GraphicAttributesTest, TextDefaultsAndHooks)
{
    auto g = probe();
    EXPECT_FALSE(g->stringValue().isEmpty());
    EXPECT_EQ(g->textColor(), Color::black());
    g->changeColor(Color::yellow());
    EXPECT_EQ(g->bgColor(), Color::yellow());
    const Color red = Color::red();
    // As with the line width, a null pointer changes nothing.
    g->changeBackgroundColor(nullptr);
    EXPECT_EQ(g->backgroundColor(), Color::yellow());
    g->changeBackgroundColor(&red);
    EXPECT_EQ(g->fillColor(), Color::red());
    EXPECT_EQ(g->textAlignment(), 0);
    EXPECT_FALSE(g->hasText());
    EXPECT_EQ(g->graphicCount(), 1);
    EXPECT_EQ(g->graphicType(), -1);
    EXPECT_EQ(g->graphicStyle(), -1);
    EXPECT_TRUE(g->canBeGrouped());
    EXPECT_FALSE(g->canEmitEPS());
    EXPECT_EQ(g->replaceWithImage(), g);
    EXPECT_EQ(g->title(), QStringLiteral("ProbeGraphic"));
    EXPECT_FALSE(Graphic::isEditable(ProbeGraphic::staticClassInfo()));
    EXPECT_EQ(Graphic::cursor(ProbeGraphic::staticClassInfo()), AppKestrin::crossCursor());
}

TEST_F(GraphicAttributesTest, EffectPropertiesHavePlainDefaults)
{
    auto g = probe();
    const float width = 3;
    g->changeOutWidth(&width);
    EXPECT_EQ(g->lineWidth(), 3);
    EXPECT_EQ(g->outWidth(), 3);
    // Both names give the same address, so the outline width is the line width and not a copy.
    EXPECT_EQ(g->outWidthPtr(), g->lineWidthPtr());
    g->changeOutColor(Color::red());
    EXPECT_EQ(g->lineColor(), Color::red());
    // The end colour cannot be set apart from the outline here; it keeps reading as the line
    // colour, red.
    g->changeOutEndColor(Color::blue());
    EXPECT_EQ(g->outEndColor(), Color::red());
    g->changeFillStartColor(Color::orange());
    EXPECT_EQ(g->fillColor(), Color::orange());
    EXPECT_EQ(g->fillStartColor(), Color::orange());
    EXPECT_EQ(g->fillEndColor(), Color::white());

    auto other = probe();
    // All graphics here share one offset: a write through g shows up in other. It must be put back
    // to 0.3, since the accessor test expects that value. The inter height below is not shared in
    // this way.
    Point* offset = g->fillOffset();
    EXPECT_EQ(*offset, Point(0.3f, 0.3f));
    offset->x = 5;
    EXPECT_EQ(other->fillOffset()->x, 5);
    offset->x = 0.3f;
    *g->interHeightPtr() = 7;
    EXPECT_EQ(*other->interHeightPtr(), 0);

    // The name given is not kept; the default pattern name is still returned.
    g->setPatternName(QStringLiteral("Bricks"));
    EXPECT_EQ(g->patternName(), QStringLiteral("Default_Pattern"));
    EXPECT_EQ(g->deltaY(), -2);
    // radius() and radiusPtr() answer from different values, 25 and 10.
    EXPECT_EQ(g->radius(), 25);
    EXPECT_EQ(*g->radiusPtr(), 10);
    EXPECT_EQ(*g->relativeRadiusPtr(), 20);
    EXPECT_EQ(g->flat(), 1);
    EXPECT_EQ(g->miterLimit(), 10);
    EXPECT_EQ(g->shadColor(), Color::lightGray());
    EXPECT_EQ(g->numberRoseCopies(), 5);
    EXPECT_TRUE(g->outlineTopCopy());
    EXPECT_FALSE(g->shadowTopCopy());
}

TEST_F(GraphicAttributesTest, AccessorsByNameReachTheAttributes)
{
    auto g = probe();
    // Setter names end in a colon and getter names do not.
    EXPECT_TRUE(setAttribute(*g, "setLineWidth:", 6.0f));
    EXPECT_EQ(g->lineWidth(), 6);
    EXPECT_EQ(getAttribute(*g, "lineWidth"), AttributeValue(6.0f));
    EXPECT_TRUE(setAttribute(*g, "changeColor:", Color::cyan()));
    EXPECT_EQ(getAttribute(*g, "fillColor"), AttributeValue(Color::cyan()));
    EXPECT_TRUE(setAttribute(*g, "setFill:", 1));
    EXPECT_EQ(g->fill(), 1);
    EXPECT_TRUE(setAttribute(*g, "setNote:", QStringLiteral("by name")));
    EXPECT_EQ(g->note(), QStringLiteral("by name"));
    // By name the width travels as a plain float, although the C++ method takes a pointer. The
    // fillOffset getter likewise yields the point itself.
    EXPECT_TRUE(setAttribute(*g, "changeOutWidth:", 2.0f));
    EXPECT_EQ(getAttribute(*g, "outWidth"), AttributeValue(2.0f));
    EXPECT_EQ(getAttribute(*g, "fillOffset"), AttributeValue(Point(0.3f, 0.3f)));
    EXPECT_FALSE(respondsToSetter(*g, "noSuchSetter:"));
}

TEST_F(GraphicAttributesTest, TakingEffectsAndBecomingLikeAnother)
{
    auto source = probe();
    // The fields are written directly with values a new graphic does not have, so each one that is
    // copied can be seen.
    source->gFlags_.linecap = 2;
    source->g2Flags_.flipH = 1;
    source->g3Flags_.isSavingTiff = 1;
    source->linewidth_ = 9;
    source->color_ = Color::red();
    source->borderColor_ = Color::blue();
    source->rotation_ = 30;
    source->xscale_ = 2;
    source->bounds_ = Rect(1, 2, 3, 4);

    auto g = probe();
    g->bounds_ = Rect(10, 20, 30, 40);
    // Takes flags, line width and colours, but leaves rotation and bounds alone; becomeLike()
    // below copies those as well.
    g->takeEffectsFrom(source.get());
    EXPECT_EQ(g->gFlags(), source->gFlags());
    EXPECT_EQ(g->g2Flags(), source->g2Flags());
    EXPECT_EQ(g->g3Flags(), source->g3Flags());
    EXPECT_EQ(g->lineWidth(), 9);
    EXPECT_EQ(g->fillColor(), Color::red());
    EXPECT_EQ(g->lineColor(), Color::blue());
    EXPECT_EQ(g->rotation_, 0);
    EXPECT_EQ(g->bounds_, Rect(10, 20, 30, 40));

    g->becomeLike(source.get());
    EXPECT_EQ(g->rotation_, 30);
    EXPECT_EQ(g->xscale_, 2);
    EXPECT_EQ(g->bounds_, Rect(1, 2, 3, 4));
}

TEST(GraphicFlagWords, WordsHoldTheFieldsFromBitZero)
{
    GFlags g;
    g.linejoin = 1;
    g.arrow = 2;
    g.locked = 1;
    // The join starts at bit 8, the lock is bit 13 and the arrow starts at bit 14, so arrow 2 adds
    // 32768: 256 + 8192 + 32768 = 41216.
    EXPECT_EQ(g.word(), (1u << 8) | (1u << 13) | (2u << 14));
    // All ones must come back unchanged, which shows that the fields cover all 32 bits.
    EXPECT_EQ(GFlags::fromWord(0xffffffffu).word(), 0xffffffffu);
    G2Flags g2;
    g2.lockDrawsMinimum = 1;
    g2.flipV = 1;
    EXPECT_EQ(g2.word(), (1u << 15) | (1u << 9));
    G3Flags g3;
    g3.isSavingTiff = 1;
    g3.transfer = 3;
    EXPECT_EQ(g3.word(), (1u << 10) | (3u << 5));
    // A mixed pattern also catches bits that change places, which all ones would hide.
    EXPECT_EQ(G3Flags::fromWord(0x12345678u).word(), 0x12345678u);
}

} // namespace
} // namespace moldra
