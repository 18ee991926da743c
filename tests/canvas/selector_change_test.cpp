// The attribute change by getter and setter: one table over the eleven value
// forms, graphics that cannot give their value back, groups, toggles, the
// pair of colours, and the undo name.
#include "canvas/flip_sel_change.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/selector_change.h"
#include "canvas/selector_detail.h"

#include "framework/change_manager.h"

#include "graphics/group.h"
#include "graphics/rectangle.h"

#include "platform/accessors.h"
#include "platform/application.h"
#include "platform/menu_item.h"
#include "platform/string_table.h"
#include "platform/window.h"
#include "support/private_defaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace moldra {

// A rectangle with one attribute of every value form. The getters of the
// float, size, point and rectangle answer addresses and their setters take
// addresses, as the inspectors' pairs do; the byte string travels as a
// `const char*`.
struct SelProbeValues {
    // These defaults are also what a failed read might yield, so the tests give the probes values
    // of their own where a wrong zero has to show.
    int i = 0;
    float f = 0;
    bool b = false;
    Color color, color2;
    Size size;
    Point point;
    Rect rect;
    QByteArray bytes;
    ObjectPtr object;
    QString string;
};

// Bits of a mask: AllGetters (3) contains the FirstColorOnly bit (1), so testing for all of them
// needs a comparison with the whole mask.
enum ProbeGetters : unsigned { NoGetters = 0, FirstColorOnly = 1, AllGetters = 3 };

// Registers the setters whatever the mask says and the getters only as the mask allows. That makes
// graphics which accept an edit but cannot report the value they had before it.
template <class T>
void registerProbeAccessors(const ClassInfo& info, unsigned getters)
{
    // Any bit is enough here: 1 & 3 is 1 and 3 & 3 is 3, so both masks register the first colour,
    // while NoGetters gives 0.
    if (getters & AllGetters)
        registerGetter<T>(info, "probeColor", [](const T& g) { return g.v.color; });
    // Both bits are needed: for FirstColorOnly 1 & 3 is 1, not 3, and the remaining getters stay
    // out.
    if ((getters & AllGetters) == AllGetters) {
        registerGetter<T>(info, "probeInt", [](const T& g) { return g.v.i; });
        // The address is that of the live field, so after an edit it shows the new value. Whoever
        // wants the old one has to copy it before the edit.
        registerGetter<T>(info, "probeFloatPtr", [](const T& g) -> const float* { return &g.v.f; });
        registerGetter<T>(info, "probeBool", [](const T& g) { return g.v.b; });
        registerGetter<T>(info, "probeColor2", [](const T& g) { return g.v.color2; });
        registerGetter<T>(info, "probeSizePtr", [](const T& g) -> const Size* { return &g.v.size; });
        registerGetter<T>(info, "probePointPtr", [](const T& g) -> const Point* { return &g.v.point; });
        registerGetter<T>(info, "probeRectPtr", [](const T& g) -> const Rect* { return &g.v.rect; });
        // A null array must answer nullptr, because constData() of a null QByteArray points at an
        // empty string and the difference between null and empty would be lost.
        registerGetter<T>(info, "probeBytes",
            [](const T& g) -> const char* { return g.v.bytes.isNull() ? nullptr : g.v.bytes.constData(); });
        registerGetter<T>(info, "probeObject", [](const T& g) { return g.v.object; });
        registerGetter<T>(info, "probeString", [](const T& g) { return g.v.string; });
    }
    registerSetter<T>(info, "setProbeInt:", [](T& g, int x) { g.v.i = x; });
    registerSetter<T>(info, "setProbeFloat:", [](T& g, const float* x) { g.v.f = *x; });
    registerSetter<T>(info, "setProbeBool:", [](T& g, bool x) { g.v.b = x; });
    registerSetter<T>(info, "setProbeColor:", [](T& g, const Color& x) { g.v.color = x; });
    registerSetter<T>(info, "setProbeColor2:", [](T& g, const Color& x) { g.v.color2 = x; });
    registerSetter<T>(info, "setProbeSize:", [](T& g, const Size* x) { g.v.size = *x; });
    registerSetter<T>(info, "setProbePoint:", [](T& g, const Point* x) { g.v.point = *x; });
    registerSetter<T>(info, "setProbeRect:", [](T& g, const Rect* x) { g.v.rect = *x; });
    // Copies the characters up to the terminating zero, so the graphic does not depend on the
    // caller's buffer. A null pointer becomes a null array, while "" becomes an empty one that is
    // not null.
    registerSetter<T>(info, "setProbeBytes:", [](T& g, const char* x) { g.v.bytes = x ? QByteArray(x) : QByteArray(); });
    registerSetter<T>(info, "setProbeObject:", [](T& g, ObjectPtr x) { g.v.object = std::move(x); });
    registerSetter<T>(info, "setProbeString:", [](T& g, const QString& x) { g.v.string = x; });
}

class SelProbeGraphic : public Rectangle {
    MOLDRA_OBJECT(SelProbeGraphic)
public:
    // Public, because the registered lambdas and the tests reach the fields directly.
    SelProbeValues v;
};

// Answers every setter but no getter: its value cannot be given back.
class SetterOnlyProbe : public Rectangle {
    MOLDRA_OBJECT(SetterOnlyProbe)
public:
    SelProbeValues v;
};

// Answers the first colour's getter only, and every setter.
class FirstColorProbe : public Rectangle {
    MOLDRA_OBJECT(FirstColorProbe)
public:
    SelProbeValues v;
};

// The three probes share one registration template and differ only in the mask they pass.
MOLDRA_DEFINE_CLASS(SelProbeGraphic, Rectangle, 0, registerProbeAccessors<SelProbeGraphic>(info, AllGetters);)
MOLDRA_DEFINE_CLASS(SetterOnlyProbe, Rectangle, 0, registerProbeAccessors<SetterOnlyProbe>(info, NoGetters);)
MOLDRA_DEFINE_CLASS(FirstColorProbe, Rectangle, 0, registerProbeAccessors<FirstColorProbe>(info, FirstColorOnly);)

namespace test {
namespace {

using GraphicPtr = std::shared_ptr<Graphic>;

// A page in a document: the key window's delegate is the undo list.
class SelectorChangeTest : public ::testing::Test {
protected:
    // The window gets its delegate and becomes the key window before any test runs, since undo()
    // and menuTitle() name no target and rely on the application to find the undo list.
    void SetUp() override
    {
        defaults.setUp();
        window.setDelegate(&doc);
        app.setKeyWindow(&window);
        app.setMainWindow(&window);
        view = std::make_shared<GraphicViewKestrin>();
        view->initWithFrame(Rect(0, 0, 120, 90));
    }

    void TearDown() override
    {
        // The changes go before the page they refer to.
        doc.reset();
        view.reset();
        defaults.tearDown();
    }

    // Makes a probe and, unless onPage is false, inserts it into the view. Members of a group are
    // made with false, because only the group itself is inserted.
    template <class T = SelProbeGraphic>
    std::shared_ptr<T> probe(const Rect& bounds, bool onPage = true)
    {
        auto g = std::make_shared<T>();
        g->init();
        g->setBounds(bounds);
        if (onPage)
            view->insertGraphic(g);
        return g;
    }

    // Replaces the selection. Every graphic on the page is deselected first, so nothing selected
    // earlier takes part in the next change. The flags are set on the graphics themselves, hence
    // the closing getSelection() on the view.
    void select(const std::vector<GraphicPtr>& graphics)
    {
        for (const GraphicPtr& g : view->glist())
            g->deselect();
        for (const GraphicPtr& g : graphics)
            g->select();
        view->getSelection();
    }

    // Brackets the edit with the change. startChange() must come first, as the values undo gives
    // back exist only until the edit runs. The result is that of endChange(): false means that
    // nothing was recorded.
    bool record(const std::shared_ptr<Change>& change, const std::function<void()>& edit)
    {
        change->startChange();
        edit();
        return change->endChange();
    }
    void undo() { app.sendAction("undoChange:", nullptr, nullptr); }
    void redo() { app.sendAction("redoChange:", nullptr, nullptr); }
    // Lets the application update a throwaway item and returns the title it was given. A title
    // still reading "?" would mean that the item was not renamed.
    QString menuTitle(const char* action)
    {
        MenuItem item(QStringLiteral("?"), action);
        app.updateMenuItem(item);
        return item.title();
    }

    // Members are destroyed in reverse order, the view before the undo list, so TearDown empties
    // the list explicitly instead of leaving it to the destructors.
    PrivateDefaults defaults;
    Application app;
    Window window;
    ChangeManager doc;
    std::shared_ptr<GraphicViewKestrin> view;
};

// Finds the values of any of the three probe classes. The last cast is to a reference, so a
// graphic of another class throws std::bad_cast instead of giving a null pointer.
const SelProbeValues& valuesOf(const Graphic& g)
{
    if (auto* p = dynamic_cast<const SelProbeGraphic*>(&g))
        return p->v;
    if (auto* p = dynamic_cast<const FirstColorProbe*>(&g))
        return p->v;
    return dynamic_cast<const SetterOnlyProbe&>(g).v;
}

// The probe's value of the form, read from the field itself.
AttributeValue fieldValue(const Graphic& g, int type)
{
    // Going round the registered getters lets the tests look into SetterOnlyProbe too, and keeps a
    // faulty getter from hiding a wrong value.
    const SelProbeValues& v = valuesOf(g);
    switch (type) {
    case 1: return v.i;
    case 2: return v.f;
    case 3: return v.b;
    case 4: return v.color;
    case 5: return ColorPair { v.color, v.color2 };
    case 6: return v.size;
    case 7: return v.point;
    case 8: return v.rect;
    case 9: return v.bytes;
    case 10: return v.object;
    // Form 11, and also every code not listed above.
    default: return v.string;
    }
}

// One row of the table. The label also serves as the test's name suffix and as the undo name of
// the plain changes, so it has to be a valid test name. Form 5 leaves getter and setter null,
// since it works with two of each.
struct ValueRow {
    const char* label;
    int type;
    const char* getter;
    const char* setter;
    AttributeValue first, second, edited;
};

// Names the row in test lists and failures instead of dumping its bytes.
void PrintTo(const ValueRow& row, std::ostream* os)
{
    *os << row.label;
}

// Sets a starting or edited value through the registered setters. A failed ASSERT_TRUE leaves only
// this function: the test is marked as failed, but its caller runs on.
void setProbe(Graphic& g, const ValueRow& row, const AttributeValue& value)
{
    if (row.type == 5) {
        // Dereferenced without a check, so a row of form 5 must hold a ColorPair in all three of
        // its values.
        const ColorPair& pair = *value.getIf<ColorPair>();
        ASSERT_TRUE(setAttribute(g, "setProbeColor:", pair.first));
        ASSERT_TRUE(setAttribute(g, "setProbeColor2:", pair.second));
    } else {
        ASSERT_TRUE(setAttribute(g, row.setter, value)) << row.label;
    }
}

// Builds the change that fits the row: form 5 needs FlipSelChange with two getters and two
// setters, the other forms take the row's own pair.
std::shared_ptr<SelectorChange> makeChange(GraphicView* view, const ValueRow& row)
{
    if (row.type == 5)
        return std::make_shared<FlipSelChange>(view, "probeColor", "probeColor2", "setProbeColor:", "setProbeColor2:",
            5, QStringLiteral("Flip Probe"));
    return std::make_shared<SelectorChange>(view, row.getter, row.setter, row.type, QString::fromLatin1(row.label));
}

// Joins the page fixture with the table row, so each row runs on a fresh page and undo list.
class SelectorValueTest : public SelectorChangeTest, public ::testing::WithParamInterface<ValueRow> { };

// Two graphics with values of their own are edited to one value; a third
// answers the setter but not the getter: the edit reaches it, and undo must
// not set it to a zero value it never had.
TEST_P(SelectorValueTest, UndoGivesEachGraphicItsOwnValueAndRedoTheEdited)
{
    const ValueRow& row = GetParam();
    const auto a = probe(Rect(10, 10, 20, 20));
    const auto b = probe(Rect(40, 10, 20, 20));
    const auto blind = probe<SetterOnlyProbe>(Rect(70, 10, 20, 20));
    setProbe(*a, row, row.first);
    setProbe(*b, row, row.second);
    // The blind probe starts with the second value, which differs from the edited one in every
    // row, so the check after the edit proves that the edit reached it.
    setProbe(*blind, row, row.second);
    select({ a, b, blind });

    auto change = makeChange(view.get(), row);
    ASSERT_TRUE(record(change, [&] {
        // Two setters have to be called for the colour pair, so it cannot go through
        // graphicsPerformWith(), which sends one setter with one value.
        if (row.type == 5)
            view->graphicsPerform([&](Graphic& g) { setProbe(g, row, row.edited); });
        else
            view->graphicsPerformWith(row.setter, row.edited);
    }));
    // The graphic without a getter has a detail as well, so the count is three and not two. Being
    // left out shows only when the change is undone.
    EXPECT_EQ(change->changeDetails().size(), 3u);
    EXPECT_EQ(fieldValue(*a, row.type), row.edited);
    EXPECT_EQ(fieldValue(*blind, row.type), row.edited);

    // The second round proves that a redo leaves the change ready to be undone again. In the Int
    // row each undo gives a 3 and b -7 while the blind probe stays at 12, and each redo puts a and
    // b back to 12.
    for (int round = 0; round < 2; ++round) {
        undo();
        EXPECT_EQ(fieldValue(*a, row.type), row.first) << "round " << round;
        EXPECT_EQ(fieldValue(*b, row.type), row.second) << "round " << round;
        EXPECT_EQ(fieldValue(*blind, row.type), row.edited) << "left out, round " << round;
        redo();
        EXPECT_EQ(fieldValue(*a, row.type), row.edited) << "round " << round;
        EXPECT_EQ(fieldValue(*b, row.type), row.edited) << "round " << round;
        EXPECT_EQ(fieldValue(*blind, row.type), row.edited) << "left out, round " << round;
    }
    // Going back and forth moves the one step between done and undone and adds none. The last
    // action was a redo, so it counts as done.
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
}

// Two distinct objects, so that the Object row can tell the original from the edited one. Each is
// shared by the row and the probes that are given it.
const auto sharedA = std::make_shared<Object>();
const auto sharedC = std::make_shared<Object>();

// Each row needs a second value that differs from the edited one, or undo could not be seen on b.
// In the Bool row the first and the edited value are both true, so only b, going from false to
// true and back, shows the change.
INSTANTIATE_TEST_SUITE_P(ElevenForms, SelectorValueTest,
    ::testing::Values(
        ValueRow { "Int", 1, "probeInt", "setProbeInt:", 3, -7, 12 },
        ValueRow { "Float", 2, "probeFloatPtr", "setProbeFloat:", 0.25f, 7.5f, 3.0f },
        ValueRow { "Bool", 3, "probeBool", "setProbeBool:", true, false, true },
        ValueRow { "Color", 4, "probeColor", "setProbeColor:", Color::red(), Color::calibratedWhite(0.25f, 0.5f),
            Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f) },
        ValueRow { "FlipColors", 5, nullptr, nullptr, ColorPair { Color::red(), Color::blue() },
            ColorPair { Color::white(), Color::black() }, ColorPair { Color::yellow(), Color::gray() } },
        ValueRow { "Size", 6, "probeSizePtr", "setProbeSize:", Size { 2, 3 }, Size { 0.5f, 8 }, Size { 1, 1 } },
        ValueRow { "Point", 7, "probePointPtr", "setProbePoint:", Point { -4, 5 }, Point { 9, 0.5f }, Point { 1, 2 } },
        ValueRow { "Rect", 8, "probeRectPtr", "setProbeRect:", Rect(1, 2, 3, 4), Rect(-5, 6, 70, 0.5f),
            Rect(0, 0, 10, 10) },
        // A null byte string and a null string stay null, distinct from empty.
        ValueRow { "CString", 9, "probeBytes", "setProbeBytes:", QByteArray("alpha"), QByteArray(), QByteArray("") },
        ValueRow { "Object", 10, "probeObject", "setProbeObject:", ObjectPtr(sharedA), ObjectPtr(), ObjectPtr(sharedC) },
        ValueRow { "String", 11, "probeString", "setProbeString:", QString(), QStringLiteral("beta"),
            QStringLiteral("") }),
    [](const ::testing::TestParamInfo<ValueRow>& info) { return std::string(info.param.label); });

TEST_F(SelectorChangeTest, EachFormHasItsDetailClassAndOtherCodesNone)
{
    // Ordered by form code, so the class for code n stands at n - 1: code 9, the byte string, has
    // SelStringDetail and code 11 has SelNSStringDetail.
    const char* names[] = { "SelIntDetail", "SelFloatDetail", "SelBoolDetail", "SelColorDetail",
        "SelFlipColorDetail", "SelSizeDetail", "SelPointDetail", "SelRectDetail", "SelStringDetail", "SelIdDetail",
        "SelNSStringDetail" };
    for (int code = 1; code <= 11; ++code) {
        // The same int getter and setter are passed for every code, which shows that the class
        // follows from the code alone.
        SelectorChange change(view.get(), "probeInt", "setProbeInt:", code, "X");
        ASSERT_NE(change.changeDetailClass(), nullptr) << code;
        EXPECT_EQ(change.changeDetailClass()->name(), names[code - 1]);
    }
    // The codes just outside the range 1 to 11 on either side.
    EXPECT_EQ(SelectorChange(view.get(), "a", "b", 0, "X").changeDetailClass(), nullptr);
    EXPECT_EQ(SelectorChange(view.get(), "a", "b", 12, "X").changeDetailClass(), nullptr);
    // The code 1 would choose SelIntDetail in a plain SelectorChange, but the flip change answers
    // its own class whatever code it is given.
    EXPECT_EQ(FlipSelChange(view.get(), "a", "b", "c", "d", 1, "X").changeDetailClass()->name(), "SelFlipColorDetail");

    // Without details the step is kept and changes nothing.
    const auto a = probe(Rect(10, 10, 20, 20));
    a->v.i = 4;
    select({ a });
    // Recording succeeds although the code has no detail class. The edit takes the value from 4 to
    // 9, and with nothing stored for the graphic both undo and redo leave it at 9.
    ASSERT_TRUE(record(std::make_shared<SelectorChange>(view.get(), "probeInt", "setProbeInt:", 12, "X"),
        [&] { view->graphicsPerformWith("setProbeInt:", 9); }));
    undo();
    EXPECT_EQ(a->v.i, 9);
    redo();
    EXPECT_EQ(a->v.i, 9);
}

TEST_F(SelectorChangeTest, NothingIsRecordedWithoutAGraphicWhoseValueCanBeRead)
{
    const auto blind = probe<SetterOnlyProbe>(Rect(10, 10, 20, 20));
    // First case: no graphic is selected at all.
    select({});
    EXPECT_FALSE(record(std::make_shared<SelectorChange>(view.get(), "probeInt", "setProbeInt:", 1, "X"), [] { }));
    // Second case: a graphic is selected and takes the edit, but its old value cannot be read. One
    // such graphic beside readable ones does not stop the recording, as the table test shows; here
    // there is no other.
    select({ blind });
    EXPECT_FALSE(record(std::make_shared<SelectorChange>(view.get(), "probeInt", "setProbeInt:", 1, "X"),
        [&] { view->graphicsPerformWith("setProbeInt:", 5); }));
    EXPECT_EQ(blind->v.i, 5) << "the edit itself goes on";
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
}

TEST_F(SelectorChangeTest, RepeatedEditsAreStepsOfTheirOwnAndRedoSetsWhatUndoFound)
{
    const auto a = probe(Rect(10, 10, 20, 20));
    a->v.i = 1;
    select({ a });
    // Makes a new change at each call, as every step keeps old values of its own. Both edits go to
    // the same graphic and attribute under the same name, the case in which steps could be merged.
    auto edit = [&](int x) {
        return record(std::make_shared<SelectorChange>(view.get(), "probeInt", "setProbeInt:", 1, "Probe"),
            [&] { view->graphicsPerformWith("setProbeInt:", x); });
    };
    // The value goes 1, 2, 3. Were the two steps merged, the first undo would lead straight to 1.
    ASSERT_TRUE(edit(2));
    ASSERT_TRUE(edit(3));
    EXPECT_EQ(doc.numberOfDoneChanges(), 2);
    undo();
    EXPECT_EQ(a->v.i, 2) << "the value between the two edits";
    undo();
    EXPECT_EQ(a->v.i, 1);

    // Changed behind the undo list's back, the value found at undo is the
    // one redo brings back.
    redo();
    // The redo just before brought back 2. Writing 7 directly means that undo finds 7, and the
    // redo after it has to bring back 7 rather than the recorded edit's 2.
    a->v.i = 7;
    undo();
    EXPECT_EQ(a->v.i, 1);
    redo();
    EXPECT_EQ(a->v.i, 7);
}

// flipH takes no value and only turns the state over, so undo cannot pass it the old one. It has
// to be sent exactly once to each graphic: a second send would cancel the first.
TEST_F(SelectorChangeTest, AToggleIsSentOncePerGraphicAtUndoAndRedo)
{
    const auto a = probe(Rect(10, 10, 20, 20));
    const auto b = probe(Rect(40, 10, 20, 20));
    // The two graphics start in opposite states, so neither undo nor redo can pass by setting one
    // common value.
    b->flipH();
    select({ a, b });
    ASSERT_TRUE(record(std::make_shared<SelectorChange>(view.get(), "hFlip", "flipH", 3, "Flip Horizontal"),
        [&] { view->graphicsPerform("flipH"); }));
    EXPECT_TRUE(a->hFlip());
    EXPECT_FALSE(b->hFlip());
    undo();
    EXPECT_FALSE(a->hFlip());
    EXPECT_TRUE(b->hFlip());
    redo();
    EXPECT_TRUE(a->hFlip());
    EXPECT_FALSE(b->hFlip());
}

// A group's line cap setter passes the group's value on to its members; the
// members still get their own caps back, and a flipped group is flipped back
// without its members being flipped.
TEST_F(SelectorChangeTest, GroupMembersGetTheirOwnValuesBack)
{
    // The members are made off the page and reach it only inside the group.
    const auto m1 = probe(Rect(10, 10, 20, 20), false);
    const auto m2 = probe(Rect(40, 10, 20, 20), false);
    const auto m3 = probe<SetterOnlyProbe>(Rect(70, 10, 20, 20), false);
    m1->setLineCap(0);
    m2->setLineCap(1);
    m1->v.i = 1;
    m2->v.i = 2;
    m3->v.i = 3;
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds({ m1, m2, m3 }, Rect(10, 10, 80, 20));
    view->insertGraphic(group);
    select({ group });
    // Read before the edit, since the group has a cap of its own that undo must give back besides
    // those of the members.
    const int groupCap = group->lineCap();

    auto cap = std::make_shared<SelectorChange>(view.get(), "lineCap", "setLineCap:", 1, "Line Cap");
    ASSERT_TRUE(record(cap, [&] { view->graphicsPerformWith("setLineCap:", 2); }));
    ASSERT_NE(cap->changeDetails().front()->detailsDetails(), nullptr) << "members get details";
    // The third member has no probe getters, but the line cap is read through lineCap, so it gets
    // a detail like the others.
    EXPECT_EQ(cap->changeDetails().front()->detailsDetails()->size(), 3u);
    EXPECT_EQ(m1->lineCap(), 2);
    EXPECT_EQ(m2->lineCap(), 2);
    // The order inside the undo matters: the group's setter writes its value into the members, so
    // their own caps have to be set after it. The other way round, m1 and m2 would both end with
    // the group's cap instead of 0 and 1.
    undo();
    EXPECT_EQ(m1->lineCap(), 0);
    EXPECT_EQ(m2->lineCap(), 1);
    EXPECT_EQ(group->lineCap(), groupCap);
    redo();
    EXPECT_EQ(m1->lineCap(), 2);
    EXPECT_EQ(m2->lineCap(), 2);
    undo();

    // An attribute the group itself does not have: only the members count.
    ASSERT_TRUE(record(std::make_shared<SelectorChange>(view.get(), "probeInt", "setProbeInt:", 1, "Probe"), [&] {
        // The edit goes to each member directly, as the group has no such setter to pass it on.
        // The values 1, 2 and 3 all become 8, and undo gives back 1 and 2 but leaves the third at
        // 8.
        for (const GraphicPtr& m : group->subGraphics())
            setAttribute(*m, "setProbeInt:", 8);
    }));
    undo();
    EXPECT_EQ(m1->v.i, 1);
    EXPECT_EQ(m2->v.i, 2);
    EXPECT_EQ(m3->v.i, 8) << "no getter: left out";
    redo();
    EXPECT_EQ(m1->v.i, 8);
    EXPECT_EQ(m2->v.i, 8);

    // Here the members must stay out of it. The group's flip does not touch their own state, so
    // sending flipH to them as well at undo would leave them flipped.
    auto flip = std::make_shared<SelectorChange>(view.get(), "hFlip", "flipH", 3, "Flip Horizontal");
    ASSERT_TRUE(record(flip, [&] { view->graphicsPerform("flipH"); }));
    ASSERT_TRUE(group->hFlip());
    EXPECT_FALSE(m1->hFlip());
    undo();
    EXPECT_FALSE(group->hFlip());
    EXPECT_FALSE(m1->hFlip());
    EXPECT_FALSE(m2->hFlip());
    redo();
    EXPECT_TRUE(group->hFlip());
    EXPECT_FALSE(m1->hFlip());
}

// A pair is given back whole or not at all: a graphic that can report only its first colour is
// left as the edit made it.
TEST_F(SelectorChangeTest, AFlipLeavesAGraphicWithoutTheSecondGetterUntouched)
{
    const auto a = probe(Rect(10, 10, 20, 20));
    const auto half = probe<FirstColorProbe>(Rect(40, 10, 20, 20));
    for (const GraphicPtr& g : { GraphicPtr(a), GraphicPtr(half) }) {
        setAttribute(*g, "setProbeColor:", Color::red());
        setAttribute(*g, "setProbeColor2:", Color::blue());
    }
    select({ a, half });
    auto swap = [](Graphic& g) {
        // Has to be a copy. With a reference the first setter would overwrite the colour that the
        // second one reads, and red and blue would end as blue and blue. It is read from the
        // fields because one of the probes lacks the second getter.
        const SelProbeValues v = valuesOf(g);
        setAttribute(g, "setProbeColor:", v.color2);
        setAttribute(g, "setProbeColor2:", v.color);
    };
    ASSERT_TRUE(record(std::make_shared<FlipSelChange>(view.get(), "probeColor", "probeColor2", "setProbeColor:",
                           "setProbeColor2:", 5, "Flip Fill Colors"),
        [&] { view->graphicsPerform(swap); }));
    undo();
    EXPECT_EQ(a->v.color, Color::red());
    EXPECT_EQ(a->v.color2, Color::blue());
    // After the swap this graphic holds blue and red. Restoring only the colour that can be read
    // would give red and red, a pair it never had.
    EXPECT_EQ(half->v.color, Color::blue()) << "untouched";
    EXPECT_EQ(half->v.color2, Color::red()) << "untouched";
    redo();
    EXPECT_EQ(a->v.color, Color::blue());
    EXPECT_EQ(half->v.color, Color::blue());
    EXPECT_EQ(half->v.color2, Color::red());
}

TEST_F(SelectorChangeTest, TheUndoNameIsTranslatedWhereTheTableHasIt)
{
    const auto a = probe(Rect(10, 10, 20, 20));
    select({ a });
    // This name has no entry in a table, so the title shows it as it was passed in.
    ASSERT_TRUE(record(std::make_shared<SelectorChange>(view.get(), "probeInt", "setProbeInt:", 1, "Probe Value"),
        [&] { view->graphicsPerformWith("setProbeInt:", 5); }));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Probe Value");

    ASSERT_TRUE(record(std::make_shared<SelectorChange>(view.get(), "lineCap", "setLineCap:", 1, "Line Cap"),
        [&] { view->graphicsPerformWith("setLineCap:", 2); }));
    QTemporaryDir resources;
    ASSERT_TRUE(QDir().mkpath(resources.path() + "/strings"));
    QFile table(resources.path() + "/strings/kestrinLibOperations.strings");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"Line Cap\" = \"Linienende\";\n");
    // Closing writes out the buffered text, so the table is complete on disk before the title is
    // looked up.
    table.close();
    const QString saved = resourceDirectory();
    setResourceDirectory(resources.path());
    // The title is only fetched here and checked later, so the resource directory is already back
    // in place when the expectations run.
    const QString translated = menuTitle("undoChange:");
    setResourceDirectory(saved);
    EXPECT_EQ(translated, "Undo Linienende");
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Line Cap") << "looked up anew at every call";
}

} // namespace
} // namespace test
} // namespace moldra
