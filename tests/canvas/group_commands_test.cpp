// Group, box group, mask group and ungroup on a page of effect graphics as
// the tool bar makes them: each one undo step with its name, undo and redo
// exact both ways (places in the page list, frames, the group itself), the
// page equal to a full render after each step.
#include "canvas_fixture.h"
#include "change_fixture.h"

#include "canvas/graphic_view_selection.h"
#include "canvas/group_graphics_change.h"
#include "canvas/ungroup_graphics_change.h"

#include "effects/effect_shapes.h"

#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/group.h"

#include "support/effect_shape.h"

#include "platform/menu_item.h"
#include "platform/modal_driver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace moldra::test {
namespace {

// How many pixels of two pictures of one size differ by more than `by` in
// a colour channel.
int pixelsOffBy(const QImage& a, const QImage& b, int by)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int off = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            if (std::abs(qRed(p) - qRed(q)) > by || std::abs(qGreen(p) - qGreen(q)) > by
                || std::abs(qBlue(p) - qBlue(q)) > by)
                ++off;
        }
    return off;
}

class GroupCommandsTest : public ShapesPageTest {
protected:
    // Runs a command that must record one step of the title.
    void expectStep(const std::function<void()>& command, const char* title)
    {
        EXPECT_TRUE(recordedBy(command)) << title;
        EXPECT_EQ(menuTitle("undoChange:"), QString("Undo ") + title);
        expectCacheMatchesFullRender(title);
    }
};

// Group, undo, redo, undo: after each undo every member stands at its old
// index with its old frame, selected; after each redo the group is in front,
// selected alone, and draws its members where they were.
TEST_F(GroupCommandsTest, GroupUndoRedoUndoPutsEveryMemberBackExactly)
{
    const GraphicPtr back = put(Rect(200, 20, 40, 40));
    const GraphicPtr a = put<MCircle>(Rect(20, 30, 50, 40));
    const GraphicPtr middle = put(Rect(150, 120, 30, 30));
    const GraphicPtr b = put<MRoundBox>(Rect(60.5f, 50, 70, 45));
    const GraphicList members { b, a };
    select(members);
    const GraphicList page = view->glist();
    const std::vector<Rect> frames = boundsOf(members);
    const QImage before = view->renderPageArea(view->bounds(), false);

    expectStep([&] { view->group(view.get()); }, "Group");
    ASSERT_EQ(view->glist().size(), 3u);
    auto group = std::dynamic_pointer_cast<Group>(view->glist().front());
    ASSERT_TRUE(group);
    EXPECT_EQ(view->selectedGraphics(), GraphicList({ group }));
    EXPECT_TRUE(view->selection().groupInSlist());
    EXPECT_EQ(group->subGraphics(), members);
    EXPECT_LE(largestDifference(view->renderPageArea(view->bounds(), false), before), 2)
        << "the group shows its members where they were";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undo();
        EXPECT_EQ(view->glist(), page);
        EXPECT_EQ(boundsOf(members), frames);
        EXPECT_EQ(view->selectedGraphics(), GraphicList({ b, a }));
        for (const auto& m : members)
            EXPECT_EQ(m->group(), nullptr);
        expectCacheMatchesFullRender("undone");
        redo();
        EXPECT_EQ(view->glist().front(), std::static_pointer_cast<Graphic>(group));
        EXPECT_EQ(view->selectedGraphics(), GraphicList({ group }));
        EXPECT_EQ(b->group(), group.get());
        expectCacheMatchesFullRender("redone");
    }
}

// Box group: the selection's box; mask group: the first selected graphic's
// frame, enabled only for two or more with an effect graphic first.
TEST_F(GroupCommandsTest, BoxAndMaskGroupsAreGroupsOfTheirKind)
{
    const GraphicPtr circle = put<MCircle>(Rect(20, 20, 60, 60));
    const GraphicPtr square = put(Rect(50, 40, 80, 80));
    // A plain rectangle (the tool bar's with Command) in front: no mask.
    const GraphicPtr plain = add(Rect(0, 0, 30, 30));
    select({ plain, circle });
    MenuItem item(QStringLiteral("Mask Group"), "clipGroup:");
    EXPECT_FALSE(view->validateMenuItem(item)) << "a plain rectangle first is no mask";
    select({ circle });
    EXPECT_FALSE(view->validateMenuItem(item)) << "one graphic masks nothing";
    view->removeGraphic(plain);

    select({ square, circle });
    const Rect both = GraphicView::getBBoxOfArray({ square, circle });
    expectStep([&] { view->boxGroup(view.get()); }, "Box Group");
    auto box = std::dynamic_pointer_cast<BoxGroup>(view->glist().front());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->bounds(), both);
    undo();

    // Circle first in the selection: bring it in front.
    view->glist() = { circle, square };
    select({ circle, square });
    EXPECT_TRUE(view->validateMenuItem(item));
    const Rect maskFrame = circle->bounds();
    expectStep([&] { view->clipGroup(view.get()); }, "Mask Group");
    auto mask = std::dynamic_pointer_cast<ClipGroup>(view->glist().front());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->bounds(), maskFrame);
    EXPECT_EQ(mask->subGraphics().front(), circle);
    undo();
    EXPECT_EQ(circle->bounds(), maskFrame);
}

// Ungroup of a group that was scaled, turned and mirrored: the components
// show where the group showed them; undo puts back the very group with its
// very members as they were; redo the same components as ungroup left them.
TEST_F(GroupCommandsTest, UngroupUndoAndRedoAreExact)
{
    const GraphicPtr front = put(Rect(10, 10, 20, 20));
    const GraphicPtr a = put<MCircle>(Rect(60, 50, 50, 40));
    const GraphicPtr b = put(Rect(100, 70, 40, 30));
    const GraphicPtr last = put(Rect(250, 150, 20, 20));
    select({ b, a });
    view->group(view.get());
    auto group = std::dynamic_pointer_cast<Group>(view->glist().front());
    ASSERT_TRUE(group);
    // Frontmost is `last` before the group went in front: put the group
    // between the others.
    view->glist() = { last, group, front };
    group->setBounds(insetRect(group->bounds(), -10, -5));
    group->setRotation(30);
    group->flipV();
    select({ group });
    const QImage shown = view->renderPageArea(view->bounds(), false);
    const Rect groupFrame = group->bounds();
    const std::vector<Rect> memberFrames = boundsOf(group->subGraphics());

    expectStep([&] { view->ungroup(view.get()); }, "Ungroup");
    ASSERT_EQ(view->glist().size(), 4u);
    EXPECT_EQ(view->glist()[0], last);
    EXPECT_EQ(view->glist()[3], front);
    const GraphicList ungrouped(view->glist().begin() + 1, view->glist().begin() + 3);
    EXPECT_EQ(view->selectedGraphics(), ungrouped);
    EXPECT_FALSE(view->selection().groupInSlist());
    const std::vector<Rect> placed = boundsOf(ungrouped);
    EXPECT_EQ(ungrouped[0]->rotation(), 30);
    EXPECT_TRUE(ungrouped[0]->vFlip());
    EXPECT_LE(pixelsOffBy(view->renderPageArea(view->bounds(), false), shown, 40), 200)
        << "the components show where the group showed them";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undo();
        EXPECT_EQ(view->glist(), GraphicList({ last, group, front }));
        EXPECT_EQ(view->selectedGraphics(), GraphicList({ group }));
        EXPECT_EQ(group->bounds(), groupFrame);
        EXPECT_EQ(group->subGraphics(), GraphicList({ b, a }));
        EXPECT_EQ(boundsOf(group->subGraphics()), memberFrames);
        EXPECT_EQ(a->group(), group.get());
        expectCacheMatchesFullRender("undone");
        redo();
        EXPECT_EQ(GraphicList(view->glist().begin() + 1, view->glist().begin() + 3), ungrouped);
        EXPECT_EQ(boundsOf(ungrouped), placed);
        expectCacheMatchesFullRender("redone");
    }
}

// A mask group's components may reach beyond it: ungrouping shows them all.
TEST_F(GroupCommandsTest, UngroupingAMaskGroupShowsWhatTheMaskHid)
{
    const GraphicPtr circle = put<MCircle>(Rect(40, 40, 40, 40));
    const GraphicPtr wide = put(Rect(10, 50, 200, 20));
    view->glist() = { circle, wide };
    select({ circle, wide });
    const std::vector<Rect> frames = boundsOf({ circle, wide });
    view->clipGroup(view.get());
    expectStep([&] { view->ungroup(view.get()); }, "Ungroup");
    ASSERT_EQ(view->glist().size(), 2u);
    EXPECT_TRUE(view->glist()[0]->isKindOf("MCircle"));
    EXPECT_EQ(boundsOf(view->glist()), frames);
}

// Nothing to group or ungroup records nothing.
TEST_F(GroupCommandsTest, NothingToDoRecordsNothing)
{
    const GraphicPtr one = put(Rect(10, 10, 20, 20));
    EXPECT_FALSE(recordedBy([&] { view->group(view.get()); }));
    select({ one });
    EXPECT_FALSE(recordedBy([&] { view->group(view.get()); })) << "one rectangle makes no group";
    EXPECT_FALSE(recordedBy([&] { view->ungroup(view.get()); }));
    EXPECT_FALSE(recordedBy([&] { view->clipGroup(view.get()); }));
    select({});
    EXPECT_FALSE(recordedBy([&] { view->boxGroup(view.get()); }));
}

// A selection whose group would nest deeper than groups may is refused with
// a message by each grouping command: the page keeps every graphic where it
// was and nothing is recorded.
TEST_F(GroupCommandsTest, AGroupThatWouldNestTooDeepIsRefusedAndThePageKept)
{
    GraphicPtr deepest = put(Rect(10, 10, 20, 20));
    view->glist().clear();
    for (int level = 0; level < Group::maximumNesting; ++level) {
        auto group = std::make_shared<Group>();
        ASSERT_TRUE(group->initListBounds({ deepest }, deepest->bounds()));
        deepest = group;
    }
    const GraphicPtr circle = put<MCircle>(Rect(60, 60, 40, 40));
    view->glist() = { circle, deepest };
    const GraphicList page = view->glist();
    const std::vector<Rect> frames = boundsOf(page);
    const struct {
        const char* name;
        void (GraphicViewKestrin::*command)(Object*);
    } commands[] = {
        { "group", &GraphicViewKestrin::group },
        { "boxGroup", &GraphicViewKestrin::boxGroup },
        { "clipGroup", &GraphicViewKestrin::clipGroup },
    };
    for (const auto& row : commands) {
        SCOPED_TRACE(row.name);
        select({ circle, deepest });
        QString message;
        whenModal([&](QWidget* alert) {
            if (auto* label = alert->findChild<QLabel*>(QStringLiteral("AlertMessage")))
                message = label->text();
            QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
        });
        EXPECT_FALSE(recordedBy([&] { ((*view).*row.command)(view.get()); }));
        EXPECT_EQ(message, QStringLiteral("Groups can be nested at most 64 deep: this group would be deeper."));
        EXPECT_EQ(view->glist(), page);
        EXPECT_EQ(boundsOf(view->glist()), frames);
        EXPECT_EQ(circle->group(), nullptr);
        EXPECT_EQ(deepest->group(), nullptr);
    }
}

} // namespace
} // namespace moldra::test
