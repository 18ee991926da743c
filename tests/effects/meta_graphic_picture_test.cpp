// The picture an effect graphic keeps of itself on screen: made once at the
// zoom, made again only when a setting marks it or the zoom changes, kept
// through moves by whole device pixels, never made where it would be too
// large (the graphic then draws directly), and never used in print.

#include "effects_fixture.h"

#include "graphics/own_picture_role.h"

#include "framework/defaults_helpers.h"

#include "graphics/ps_init.h"

#include "support/on_server_only.h"
#include "support/ps_interpreter.h"

#include <QPainter>

namespace moldra::test {
namespace {

class EffectPictureTest : public EffectsTest {
protected:
    std::shared_ptr<MRectangle> filled()
    {
        auto g = made<MRectangle>(Rect(10.25f, 20.5f, 40, 30));
        g->changeUseFill(true);
        g->changeUseShadow(true);
        g->getReadyToDisplay();
        return g;
    }
};

TEST_F(EffectPictureTest, APictureIsMadeOnceAndAgainOnlyWhenASettingOrTheZoomAsksForIt)
{
    auto g = filled();
    Rect where;
    const QImage first = g->pictureAtZoom(1, &where);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(g->picturesMade(), 1);
    EXPECT_TRUE(containsRect(where, g->bounds()));
    // The outline off whole points: its bounds still on whole points of the page.
    EXPECT_EQ(g->bounds().origin, Point(10, 20));
    EXPECT_EQ(where.origin, Point(9, 19)) << "on whole device pixels, one beyond the extent";
    EXPECT_EQ(first.size(), QSize(int(where.size.width), int(where.size.height)));

    // Unchanged: the same picture, no server job.
    const long long jobs = ownPicturesRendered();
    g->pictureAtZoom(1, &where);
    EXPECT_EQ(g->picturesMade(), 1);
    EXPECT_EQ(ownPicturesRendered(), jobs);

    // A change of an effect that is off asks for nothing.
    g->changeMultipleStartColor(Color::red());
    g->pictureAtZoom(1, &where);
    EXPECT_EQ(g->picturesMade(), 1);

    // A colour of the fill: made again, the mark cleared by the drawing.
    g->changeFillStartColor(Color::red());
    g->pictureAtZoom(1, &where);
    EXPECT_EQ(g->picturesMade(), 2);
    EXPECT_FALSE(g->mustRedrawCache());

    // Twice the zoom, twice the size; and back.
    const QImage twice = g->pictureAtZoom(2, &where);
    EXPECT_EQ(g->picturesMade(), 3);
    EXPECT_NEAR(twice.width(), 2 * first.width(), 4) << "the margin of a pixel on each side stays a pixel";
    g->pictureAtZoom(1, &where);
    EXPECT_EQ(g->picturesMade(), 4);

    // Moved by whole device pixels (as moves are rounded) the picture stays.
    const Point whole(3, -2);
    g->moveBy(&whole);
    Rect moved;
    g->pictureAtZoom(1, &moved);
    EXPECT_EQ(g->picturesMade(), 4);
    EXPECT_EQ(moved.origin, Point(where.origin.x + 3, where.origin.y - 2));
    setZoom(2);
    g->pictureAtZoom(2, &where);
    EXPECT_EQ(g->picturesMade(), 5);
    const Point half(0.5f, 0);
    g->moveBy(&half);
    g->pictureAtZoom(2, &moved);
    EXPECT_EQ(g->picturesMade(), 5) << "half a point is a whole pixel at 200 %";
    EXPECT_EQ(moved.origin, Point(where.origin.x + 0.5f, where.origin.y));
}

TEST_F(EffectPictureTest, NoPictureWhereTheGraphicMustDrawDirectly)
{
    Rect where;
    // Not cacheable (the defaults at creation, or the pattern fill).
    auto g = filled();
    g->setCacheable(false);
    EXPECT_TRUE(g->pictureAtZoom(1, &where).isNull());
    auto patterned = filled();
    patterned->setPatternName(QStringLiteral("Bricks"));
    EXPECT_TRUE(patterned->pictureAtZoom(1, &where).isNull());

    // While a resize loop runs: the frame, as PostScript.
    auto resizing = filled();
    Graphic::DrawStatus = 1;
    EXPECT_TRUE(resizing->pictureAtZoom(1, &where).isNull());
    EXPECT_TRUE(printed(*resizing).contains("rectstroke"));
    Graphic::DrawStatus = 0;

    // A large graphic at a high zoom: no picture, and drawing it directly
    // ends.
    auto large = made<MCircle>(Rect(0, 0, 3000, 2000));
    large->changeUseFill(true);
    large->getReadyToDisplay();
    EXPECT_TRUE(large->pictureAtZoom(8, &where).isNull());
    EXPECT_EQ(large->picturesMade(), 0);
    EXPECT_TRUE(printed(*large).contains("ovalPath"));

    // Below one device pixel nothing is drawn.
    KNWriteDefaultBoolValue(QStringLiteral("Extra_Precise"), true);
    auto thin = made<MRectangle>(Rect(0, 0, 0.5f, 10));
    thin->changeUseOutline(false);
    thin->getReadyToDisplay();
    EXPECT_TRUE(thin->pictureAtZoom(1, &where).isNull());
    EXPECT_FALSE(printed(*thin).contains("rectfill"));
}

TEST_F(EffectPictureTest, ThePictureLooksAsTheGraphicDrawnDirectly)
{
    // On white, the picture laid over the page and the graphic drawn into
    // the page differ by no more than the rounding of the picture's alpha.
    auto g = filled();
    g->changeUseNeon(true);
    g->changeUseMultiple(true);
    g->getReadyToDisplay();
    const float zoom = 2;
    Rect where;
    // The server's picture, to compare with its drawing pixel for pixel.
    const OnServerOnly onServer;
    const QImage picture = g->pictureAtZoom(zoom, &where);
    ASSERT_FALSE(picture.isNull());

    const int width = 100, height = 80;
    QImage composed(int(width * zoom), int(height * zoom), QImage::Format_RGB32);
    composed.fill(Qt::white);
    {
        QPainter painter(&composed);
        painter.drawImage(QPointF(where.origin.x * zoom, (height - where.origin.y - where.size.height) * zoom), picture);
    }
    PSRenderJob job;
    job.pageSize = QSizeF(width, height);
    job.scale = zoom;
    job.antialias = true;
    PSTextContext context;
    {
        PSContextScope scope(context);
        g->draw(Rect());
    }
    job.postScript = PSProcedureSetText() + context.takeText();
    const PSRenderResult direct = testServerPool().render(job);
    ASSERT_TRUE(direct.ok());
    const QImage d = direct.image.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x) {
            const QRgb p = d.pixel(x, y), q = composed.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    EXPECT_LE(largest, 2);
}

} // namespace
} // namespace moldra::test
