// The group family as it shows: box groups draw their box behind their
// components in each type, standard and custom; mask groups clip the others
// by their first component and stroke it when outlined; a group's own
// picture looks as the group drawn directly, is made once and again only
// when what it shows changes, and is never made too large; ungrouping leaves
// the page as it looked; and the family's archives read back.

#include "effects_fixture.h"
#include "kept_picture.h"

#include "graphics/own_picture_role.h"

#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/ps_init.h"

#include "platform/ps_server_pool.h"

#include "support/grouped.h"
#include "support/kept_pictures.h"
#include "support/on_server_only.h"
#include "support/ps_interpreter.h"

#include <QPainter>

namespace moldra::test {
namespace {

Color green()
{
    return Color::calibratedRGB(0, 1, 0);
}

class GroupPicturesTest : public EffectsTest {
protected:
    // A filled effect shape without an outline, in the colour.
    template <class T>
    std::shared_ptr<T> filledShape(const Rect& frame, const Color& colour)
    {
        auto g = made<T>(frame);
        g->changeUseOutline(false);
        g->changeUseFill(true);
        g->changeFillStartColor(colour);
        g->changeFillEndColor(colour);
        g->getReadyToDisplay();
        return g;
    }

    // The page of `width` x `height` points at the zoom, drawn directly,
    // the graphics given back to front.
    static QImage direct(const GraphicList& graphics, int width, int height, float zoom)
    {
        PSTextContext context;
        {
            PSContextScope scope(context);
            for (const auto& g : graphics)
                g->draw(Rect());
        }
        PSRenderJob job;
        job.pageSize = QSizeF(width, height);
        job.scale = zoom;
        job.antialias = true;
        job.postScript = PSProcedureSetText() + context.takeText();
        const PSRenderResult answer = testServerPool().render(job);
        return answer.ok() ? answer.image.convertToFormat(QImage::Format_RGB32) : QImage();
    }

    // The group's picture laid on a white page as the page renderer lays it
    // (the server's picture, to compare with its drawing pixel for pixel).
    static QImage composed(Group& group, int width, int height, float zoom)
    {
        const OnServerOnly onServer;
        Rect where;
        const QImage picture = group.pictureAtZoom(zoom, &where);
        if (picture.isNull())
            return {};
        QImage page(int(width * zoom), int(height * zoom), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.drawImage(QPointF(where.origin.x * zoom, (height - where.origin.y - where.size.height) * zoom), picture);
        return page;
    }

    static QRgb pixelAt(const QImage& page, int height, Point p, float zoom = 2)
    {
        return page.pixel(int(p.x * zoom), int((height - p.y) * zoom));
    }
};

// ----- Box groups -------------------------------------------------------------------------

// Three box groups, a button, a groove and a white bezel, each round a
// small green circle: in the standard look, and in the groups' own colours
// (a red line, a yellow fill).
TEST_F(GroupPicturesTest, BoxGroupsDrawTheirBoxBehindTheirComponentsInEveryType)
{
    for (const bool custom : { false, true }) {
        SCOPED_TRACE(custom ? "custom" : "standard");
        GraphicList page;
        for (int type = 0; type < 3; ++type) {
            auto circle = filledShape<MCircle>(Rect(30 + 100 * type, 30, 40, 40), green());
            auto box = grouped<BoxGroup>({ circle }, Rect(10 + 100 * type, 10, 80, 80));
            box->setGraphicType(type);
            box->setGraphicStyle(custom ? 1 : 0);
            box->changeBorderColor(Color::red());
            box->changeColor(Color::yellow());
            page.push_back(box);
        }
        const QImage picture = direct(page, 300, 100, 2);
        expectKept(picture, custom ? QStringLiteral("box_groups_custom") : QStringLiteral("box_groups_standard"));
        // The circle shows in front of the box.
        EXPECT_EQ(pixelAt(picture, 100, Point(50, 50)), QColor(Qt::green).rgb());
    }

    // A type outside the three: no box, no fill, only the components.
    auto circle = filledShape<MCircle>(Rect(30, 30, 40, 40), green());
    auto odd = grouped<BoxGroup>({ circle }, Rect(10, 10, 80, 80));
    odd->setGraphicType(5);
    odd->setGraphicStyle(1);
    odd->changeColor(Color::yellow());
    const QImage oddPicture = direct({ odd }, 100, 100, 2);
    EXPECT_EQ(pixelAt(oddPicture, 100, Point(15, 15)), QColor(Qt::white).rgb());
    EXPECT_EQ(pixelAt(oddPicture, 100, Point(50, 50)), QColor(Qt::green).rgb());
}

// The box follows a resize; its components keep their size; it never
// turns; a colour drops the picture only when the box shows it.
TEST_F(GroupPicturesTest, ABoxGroupResizesItsBoxOnlyAndNeverTurns)
{
    auto circle = filledShape<MCircle>(Rect(30, 30, 40, 40), green());
    auto box = grouped<BoxGroup>({ circle }, Rect(10, 10, 80, 80));
    box->setBounds(Rect(10, 10, 160, 80));
    const QImage wide = direct({ box }, 200, 100, 2);
    EXPECT_EQ(pixelAt(wide, 100, Point(50, 50)), QColor(Qt::green).rgb()) << "the circle where it was";
    EXPECT_NE(pixelAt(wide, 100, Point(120, 50)), QColor(Qt::green).rgb()) << "and not stretched";
    EXPECT_EQ(box->xscale(), 1);

    box->setRotation(45);
    EXPECT_EQ(box->rotation(), 0);
    EXPECT_EQ(box->g2Flags() & 1u, 0u) << "rotationSet stays clear";

    Rect where;
    ASSERT_FALSE(box->pictureAtZoom(1, &where).isNull());
    box->changeColor(Color::blue());
    EXPECT_FALSE(box->picture().isNull()) << "the standard look ignores the colour";
    box->setGraphicStyle(1);
    box->pictureAtZoom(1, &where);
    box->changeColor(Color::red());
    EXPECT_TRUE(box->picture().isNull());
}

// ----- Mask groups ------------------------------------------------------------------------

// A circle masks a red and a blue rectangle that reach beyond it; the
// circle itself (filled green) never shows; with the outline on, the mask's
// outline is stroked in the group's line colour.
TEST_F(GroupPicturesTest, AMaskGroupClipsByItsFirstComponentAndStrokesItWhenOutlined)
{
    auto mask = filledShape<MCircle>(Rect(20, 20, 60, 60), green());
    auto red = filledShape<MRectangle>(Rect(0, 0, 60, 100), Color::red());
    auto blue = filledShape<MRectangle>(Rect(50, 0, 50, 100), Color::blue());
    auto group = grouped<ClipGroup>({ mask, blue, red }, mask->bounds());
    EXPECT_FALSE(group->isFramed()) << "a new mask group has no outline";
    EXPECT_EQ(group->title(), QStringLiteral("Mask Group"));

    const QImage plain = direct({ group }, 100, 100, 2);
    EXPECT_EQ(pixelAt(plain, 100, Point(35, 50)), QColor(Qt::red).rgb());
    EXPECT_EQ(pixelAt(plain, 100, Point(65, 50)), QColor(Qt::blue).rgb());
    EXPECT_EQ(pixelAt(plain, 100, Point(10, 50)), QColor(Qt::white).rgb()) << "outside the mask";
    EXPECT_EQ(pixelAt(plain, 100, Point(50, 90)), QColor(Qt::white).rgb()) << "outside the mask";

    const float width = 4;
    group->setLineWidth(&width);
    group->changeBorderColor(Color::black());
    group->changeUseOutline(true);
    const QImage outlined = direct({ group }, 100, 100, 2);
    expectKept(outlined, QStringLiteral("mask_group"));
    EXPECT_EQ(pixelAt(outlined, 100, Point(21, 50)), QColor(Qt::black).rgb()) << "the stroke inside the mask";
    EXPECT_EQ(pixelAt(outlined, 100, Point(18, 50)), QColor(Qt::white).rgb()) << "and clipped to it";

    // The group's own picture shows the same, and the area it may touch is
    // the mask's.
    EXPECT_LE(largestDifference(composed(*group, 100, 100, 2), outlined), 2);
    const Rect maskOnPage = offsetRect(mask->extendedBounds(), group->bounds().origin.x, group->bounds().origin.y);
    EXPECT_TRUE(containsRect(insetRect(group->extendedBounds(), -1, -1), maskOnPage));
}

// ----- The group's picture ----------------------------------------------------------------

// A group scaled, turned and mirrored, of effect graphics and a group:
// its picture laid on white looks as the group drawn directly, at 1 and 2.
TEST_F(GroupPicturesTest, ThePictureLooksAsTheGroupDrawnDirectly)
{
    for (const float zoom : { 1.0f, 2.0f }) {
        SCOPED_TRACE(zoom);
        setZoom(zoom);
        auto a = filledShape<MRectangle>(Rect(10, 10, 40, 20), Color::red());
        a->changeUseOutline(true);
        a->getReadyToDisplay();
        auto b = filledShape<MCircle>(Rect(40, 20, 30, 30), Color::blue());
        auto inner = grouped<Group>({ filledShape<MRoundBox>(Rect(20, 40, 30, 20), green()) });
        auto group = grouped<Group>({ a, b, inner });
        group->setBounds(insetRect(group->bounds(), -10, -5));
        group->setRotation(20);
        group->flipH();
        group->moveBy(&(const Point&)Point(20.25f, 15.5f));
        const QImage picture = composed(*group, 140, 120, zoom);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(largestDifference(picture, direct({ group }, 140, 120, zoom)), 2);
    }
}

// Made once; kept while nothing shows differently (a move by whole device
// pixels included); made again when a component changes behind the
// group's back, when the group is scaled, and at another zoom.
TEST_F(GroupPicturesTest, ThePictureIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    auto a = filledShape<MRectangle>(Rect(10, 10, 40, 20), Color::red());
    auto group = grouped<Group>({ a, filledShape<MCircle>(Rect(40, 20, 30, 30), Color::blue()) });
    Rect where;
    ASSERT_FALSE(group->pictureAtZoom(1, &where).isNull());
    EXPECT_EQ(group->picturesMade(), 1);
    const long long jobs = ownPicturesRendered();
    group->pictureAtZoom(1, &where);
    const Point whole(3, -2);
    group->moveBy(&whole);
    Rect moved;
    group->pictureAtZoom(1, &moved);
    EXPECT_EQ(group->picturesMade(), 1);
    EXPECT_EQ(ownPicturesRendered(), jobs);
    EXPECT_EQ(moved.origin, Point(where.origin.x + 3, where.origin.y - 2));

    // A member's colour put back by an undo record reaches the member only.
    a->changeFillStartColor(green());
    group->pictureAtZoom(1, &where);
    EXPECT_EQ(group->picturesMade(), 2);

    group->setBounds(insetRect(group->bounds(), -5, -5));
    group->pictureAtZoom(1, &where);
    EXPECT_EQ(group->picturesMade(), 3);
    group->pictureAtZoom(2, &where);
    EXPECT_EQ(group->picturesMade(), 4);
}

TEST_F(GroupPicturesTest, NoPictureWhereTheGroupMustDrawDirectly)
{
    Rect where;
    // Too large at a high zoom: no picture, and drawing it directly ends.
    auto large = grouped<Group>({ filledShape<MRectangle>(Rect(0, 0, 3000, 2000), Color::red()) });
    EXPECT_TRUE(large->pictureAtZoom(8, &where).isNull());
    EXPECT_EQ(large->picturesMade(), 0);
    EXPECT_TRUE(printed(*large).contains("rect"));

    // Caching off, locked drawing its minimum, a resize loop running.
    auto off = grouped<Group>({ filledShape<MRectangle>(Rect(0, 0, 30, 20), Color::red()) });
    off->setCacheable(false);
    EXPECT_TRUE(off->pictureAtZoom(1, &where).isNull());
    auto locked = grouped<Group>({ filledShape<MRectangle>(Rect(0, 0, 30, 20), Color::red()) });
    locked->lockGraphic();
    locked->setLockDrawsMinimum(true);
    EXPECT_TRUE(locked->pictureAtZoom(1, &where).isNull());
    locked->unlockGraphic();
    Graphic::DrawStatus = 1;
    EXPECT_TRUE(locked->pictureAtZoom(1, &where).isNull());
    Graphic::DrawStatus = 0;
    EXPECT_FALSE(locked->pictureAtZoom(1, &where).isNull());
}

// ----- Ungrouping -------------------------------------------------------------------------

// Ungrouped, the components show where and as the group showed them:
// scaled, turned and mirrored, copies running the mirrored way.
TEST_F(GroupPicturesTest, UngroupingLeavesThePageAsItLooked)
{
    auto a = filledShape<MRectangle>(Rect(30, 30, 40, 20), Color::red());
    a->changeUseMultiple(true);
    a->changeNumber(3);
    const Point offset(6, 4);
    a->changeDeltaXandY(&offset);
    a->getReadyToDisplay();
    auto b = filledShape<MCircle>(Rect(60, 40, 30, 30), Color::blue());
    auto group = grouped<Group>({ a, b });
    group->setBounds(insetRect(group->bounds(), -20, -10));
    group->flipH();
    group->setRotation(30);
    const QImage before = direct({ group }, 200, 160, 2);

    GraphicList page;
    group->transferSubGraphicsToAt(page, 0);
    ASSERT_EQ(page.size(), 2u);
    // The copies' offset grows with the scale; a's own mirroring turns them.
    EXPECT_NEAR(a->deltaX(), offset.x * group->xscale(), 1e-3);
    EXPECT_TRUE(a->hFlip());
    const QImage after = direct(GraphicList(page.rbegin(), page.rend()), 200, 160, 2);
    if (qEnvironmentVariableIsSet("GROUP_DEBUG"))
        keepPictures({ { QStringLiteral("ungroup_before.png"), before }, { QStringLiteral("ungroup_after.png"), after } });
    // Edges may fall a little differently once the turn is the component's
    // own: no more than a few pixels of edge differ by much.
    int off = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb p = before.pixel(x, y), q = after.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qBlue(p) - qBlue(q)) > 40)
                ++off;
        }
    EXPECT_LT(off, before.width() * before.height() / 400);
}

// ----- Archives ----------------------------------------------------------------------------

TEST_F(GroupPicturesTest, BoxAndMaskGroupsReadBack)
{
    auto box = grouped<BoxGroup>({ filledShape<MCircle>(Rect(30, 30, 40, 40), green()) });
    box->setGraphicType(2);
    box->setGraphicStyle(1);
    auto back = roundTrip(box);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->graphicType(), 2);
    EXPECT_EQ(back->graphicStyle(), 1);
    EXPECT_EQ(back->bounds(), box->bounds());
    ASSERT_EQ(back->subGraphics().size(), 1u);
    EXPECT_EQ(back->subGraphics()[0]->className(), "MCircle");

    auto mask = grouped<ClipGroup>({ filledShape<MCircle>(Rect(0, 0, 40, 40), green()),
        filledShape<MRectangle>(Rect(10, 10, 40, 40), Color::red()) });
    mask->changeUseOutline(true);
    auto maskBack = roundTrip(mask);
    ASSERT_TRUE(maskBack);
    EXPECT_TRUE(maskBack->isFramed());
    EXPECT_EQ(maskBack->subGraphics().size(), 2u);
    EXPECT_EQ(maskBack->subGraphics()[0]->className(), "MCircle");
}

} // namespace
} // namespace moldra::test
