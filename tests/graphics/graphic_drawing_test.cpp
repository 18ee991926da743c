// Graphic drawing: the PostScript of draw, the graphics state, paths and
// clips, locked frames and notes, exactly as written and as the PostScript
// server runs it; colours with alpha on the screen; the cache hooks.
#include "graphic_probe.h"

#include "graphics/graphic.h"
#include "graphics/ps_init.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/application.h"
#include "platform/ps_context.h"

#include "support/ps_interpreter.h"
#include "support/log_capture.h"

#include <QImage>

#include <memory>

namespace moldra {
namespace {

using Writes = QList<QByteArray>;

// Draws the unit square as a filled rectangle, so that a render shows where
// the default drawing put it.
class SquareGraphic : public ProbeGraphic {
public:
    void unitDraw() override { PSFilledRectangle(0, 0, 1, 1); }
};

// Counts the cache hooks that zooming sends.
class CacheGraphic : public ProbeGraphic {
public:
    void freeCache() override { ++freed; }
    using Graphic::freeCache;
    bool isCacheable() const override { return cacheable; }
    void setCacheable(bool value) override
    {
        ++cacheableSet;
        cacheable = value;
    }
    int freed = 0;
    int cacheableSet = 0;
    bool cacheable = true;
};

class DrawApp : public AppKestrin {
public:
    int bitDepth() const override { return depth; }
    int depth = 8;
};

class GraphicDrawingTest : public OwnApplicationTest<DrawApp> {
protected:
    void SetUp() override
    {
        OwnApplicationTest::SetUp();
        Graphic::setKnobWidth(7);
        Graphic::setHandleColor(Color::blue());
    }

    // Bounds (10, 20, 30, 40), line width 2, cap 1, join 2, red fill, blue
    // line; active, not selected, not filled.
    template <typename G = ProbeGraphic>
    std::shared_ptr<G> graphic()
    {
        auto g = std::make_shared<G>();
        g->bounds_ = Rect(10, 20, 30, 40);
        g->linewidth_ = 2;
        g->gFlags_.active = 1;
        g->gFlags_.linecap = 1;
        g->gFlags_.linejoin = 2;
        g->color_ = Color::red();
        g->borderColor_ = Color::blue();
        return g;
    }

    // The text the graphic draws into a fresh context, and whether it drew.
    QByteArray drawn(Graphic& g, bool onScreen, const Rect& rect = Rect(), bool* drew = nullptr)
    {
        PSCaptureContext context(onScreen);
        PSContextScope scope(context);
        const bool answer = g.draw(rect);
        if (drew)
            *drew = answer;
        return context.text();
    }
};

// The handles of bounds (10, 20, 30, 40) at zoom 1 with knob size 7.
// Each knob filled white, then framed in the handle colour.
const QByteArray kHandles = "gsave\n1 setgray\n7 17 7 7 rectfill 7 37 7 7 rectfill 7 57 7 7 rectfill 22 57 7 7 rectfill "
                            "37 57 7 7 rectfill 37 37 7 7 rectfill 37 17 7 7 rectfill 22 17 7 7 rectfill\n"
                            "0 0 1 setrgbcolor\n0 L 7 17 7 7 rectstroke 7 37 7 7 rectstroke 7 57 7 7 rectstroke "
                            "22 57 7 7 rectstroke 37 57 7 7 rectstroke 37 37 7 7 rectstroke 37 17 7 7 rectstroke "
                            "22 17 7 7 rectstroke grestore\n";

TEST_F(GraphicDrawingTest, DrawSetsTheStateDrawsTheUnitSquareAndRestores)
{
    // Filled graphics draw in their fill colour, the others in their line
    // colour.
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        auto g = graphic();
        g->setFill(filled ? 2 : 0);
        PSCaptureContext context;
        PSContextScope scope(context);
        EXPECT_TRUE(g->draw(Rect()));
        // The state is saved before the colour is set, so that the restore
        // takes the colour away again.
        EXPECT_EQ(context.writes(), (Writes{"2 1 2 1 10 SU\n", filled ? "1 0 0 setrgbcolor\n" : "0 0 1 setrgbcolor\n",
                                            "10 20 T\n", "30 40 S\n", "grestore\n"}));
    }
}

TEST_F(GraphicDrawingTest, OnlyActiveVisibleGraphicsMeetingTheRectangleDraw)
{
    // Extended bounds (10, 20, 30, 40) outset by 9: (1, 11) to (49, 69).
    const struct {
        const char* what;
        bool active;
        bool hidden;
        Rect rect;
        bool draws;
    } cases[] = {
        {"empty rectangle", true, false, Rect(), true},
        {"inside", true, false, Rect(20, 30, 5, 5), true},
        {"meets the knob margin only", true, false, Rect(45, 65, 10, 10), true},
        {"misses", true, false, Rect(49, 11, 10, 10), false},
        {"inactive", false, false, Rect(), false},
        {"hidden", true, true, Rect(), false},
        {"hidden, inside", true, true, Rect(20, 30, 5, 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = graphic();
        g->gFlags_.active = c.active;
        g->g2Flags_.hidden = c.hidden;
        bool drew = !c.draws;
        const QByteArray text = drawn(*g, false, c.rect, &drew);
        EXPECT_EQ(drew, c.draws);
        EXPECT_EQ(text.isEmpty(), !c.draws);
    }
}

TEST_F(GraphicDrawingTest, DefaultDrawingOfAGraphicNarrowerThanOnePointDrawsNothing)
{
    for (Size size : {Size(0.5f, 40), Size(30, 0.99f)}) {
        auto g = graphic();
        g->bounds_.size = size;
        PSCaptureContext context;
        PSContextScope scope(context);
        EXPECT_TRUE(g->draw());
        EXPECT_TRUE(context.writes().isEmpty());
    }
}

TEST_F(GraphicDrawingTest, HandlesShowOnlyOnTheScreen)
{
    auto g = graphic();
    g->select();
    const QByteArray body = "2 1 2 1 10 SU\n0 0 1 setrgbcolor\n10 20 T\n30 40 S\n";
    EXPECT_EQ(drawn(*g, false), body + "grestore\n") << "print and EPS never show knobs";
    EXPECT_EQ(drawn(*g, true), body + "grestore\n" + kHandles);

    // A rotated graphic's handles go into the coordinate system its drawing
    // left in force, centred on the origin, before the restore.
    g->g2Flags_.rotationSet = 1;
    g->rotation_ = 30;
    EXPECT_EQ(drawn(*g, true), body
                  + "gsave\n1 setgray\n-18 -23 7 7 rectfill -18 -3 7 7 rectfill -18 17 7 7 rectfill -3 17 7 7 "
                    "rectfill 12 17 7 7 rectfill 12 -3 7 7 rectfill 12 -23 7 7 rectfill -3 -23 7 7 rectfill\n"
                    "0 0 1 setrgbcolor\n0 L -18 -23 7 7 rectstroke -18 -3 7 7 rectstroke -18 17 7 7 "
                    "rectstroke -3 17 7 7 rectstroke 12 17 7 7 rectstroke 12 -3 7 7 rectstroke 12 -23 7 7 "
                    "rectstroke -3 -23 7 7 rectstroke grestore\n"
                  + "grestore\n");
}

// A note becomes comment lines ahead of the graphic's PostScript in printed
// and exported output, one per line of the note, whatever breaks its lines;
// the screen never gets it.
TEST_F(GraphicDrawingTest, NoteIsCommentLinesOnlyOffScreen)
{
    const struct {
        QString note;
        QByteArray comment;
    } cases[] = {
        {"A note", "\n%% A note\n"},
        {"one\rtwo\nthree\ffour\r\nfive", "\n%% one\n%% two\n%% three\n%% four\n%% five\n"},
        {"", ""},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        auto g = graphic();
        g->note_ = c.note;
        const QByteArray printed = drawn(*g, false);
        EXPECT_EQ(printed, c.comment + "2 1 2 1 10 SU\n0 0 1 setrgbcolor\n10 20 T\n30 40 S\ngrestore\n");
        EXPECT_FALSE(drawn(*g, true).contains("%%"));
    }

    // Whatever the note says stays a comment in the interpreter.
    auto g = graphic();
    g->note_ = "x\n(line) print\r(cr) print\f(ff) print\r\n(crlf) print";
    const test::PSRunResult run = test::runPostScript(PSProcedureSetText() + drawn(*g, false));
    EXPECT_TRUE(run.finished) << run.errors.toStdString();
    EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
}

TEST_F(GraphicDrawingTest, PathClipStrokeAndLockedFrame)
{
    auto g = graphic();
    g->xscale_ = 2;
    g->yscale_ = 0.5f;
    PSCaptureContext context;
    PSContextScope scope(context);

    {
        test::LogCapture log;
        g->clipDraw();
        EXPECT_EQ(log.messages, QStringList { "Each graphic must draw itself in -drawPath Graphic doesn't" });
        EXPECT_EQ(log.categories, QStringList { "moldra.graphics" });
    }
    EXPECT_EQ(context.writes(), (Writes{"10 20 T\n", "2 0.5 S\n", "N\n", "clip\n", "0.5 2 S\n", "-10 -20 T\n"}));

    context.clear();
    {
        test::LogCapture log;
        g->strokeDraw();
        EXPECT_EQ(log.messages, QStringList { "Each graphic must draw itself in -drawPathAndStroke Graphic doesn't" });
    }
    EXPECT_EQ(context.writes(), (Writes{"10 20 T\n", "2 0.5 S\n"})) << "left in force for the caller";

    context.clear();
    EXPECT_TRUE(g->drawLocked());
    EXPECT_EQ(context.writes(), (Writes{"0.33333334 setgray\n", "0 L\n", "10 20 30 40 rectstroke\n"}));
}

// Everything a graphic writes runs in the interpreter: plain, filled,
// selected, rotated, with centre marks, noted, clipped, locked.
TEST_F(GraphicDrawingTest, DrawingRendersThroughTheServer)
{
    KNWriteDefaultBoolValue(QStringLiteral("DrawCenterMarks"), true);
    auto plain = graphic<SquareGraphic>();
    auto selected = graphic<SquareGraphic>();
    selected->select();
    selected->setFill(1);
    selected->note_ = "first\nsecond";
    auto rotated = graphic();
    rotated->select();
    rotated->g2Flags_.rotationSet = 1;
    for (bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen);
        PSCaptureContext context(onScreen);
        PSContextScope scope(context);
        PSInit();
        for (Graphic* g : {static_cast<Graphic*>(plain.get()), static_cast<Graphic*>(selected.get()),
                           static_cast<Graphic*>(rotated.get())})
            g->draw(Rect());
        context.writeRaw("gsave\n");
        plain->clipDraw();
        context.writeRaw("grestore gsave\n");
        plain->strokeDraw();
        context.writeRaw("grestore\n");
        plain->drawLocked();
        selected->drawRotationalRect(Rect(0, 0, 20, 10));

        PSRenderJob job;
        job.postScript = context.text();
        job.pageSize = QSizeF(80, 80);
        const PSRenderResult result = test::testServerPool().render(job);
        ASSERT_TRUE(result.ok()) << result.errorName.toStdString() << " " << result.message.toStdString();
        // The filled graphic's red square, drawn over the plain one's blue.
        EXPECT_EQ(result.image.pixel(15, 80 - 30), qRgb(255, 0, 0));
    }
}

// A colour with alpha draws translucent on the screen and opaque in print.
TEST_F(GraphicDrawingTest, AlphaColoursBlendOnTheScreenOnly)
{
    auto red = graphic<SquareGraphic>();
    red->setFill(2);
    auto blue = graphic<SquareGraphic>();
    blue->setFill(2);
    blue->color_ = Color::calibratedRGB(0, 0, 1, 0.5f);
    blue->bounds_ = Rect(25, 35, 30, 40);

    PSCaptureContext print;
    {
        PSContextScope scope(print);
        blue->setGraphicsState();
    }
    EXPECT_EQ(print.writes().value(1), "0 0 1 setrgbcolor\n");

    PSScreenContext screen;
    {
        PSContextScope scope(screen);
        PSInit();
        red->draw(Rect());
        EXPECT_FALSE(screen.usesAlpha());
        blue->draw(Rect());
    }
    EXPECT_TRUE(screen.jobText().contains("0 0 1 setrgbcolor 0.5 .setfillconstantalpha 0.5 .setstrokeconstantalpha"));
    PSRenderJob job;
    job.usesAlpha = screen.usesAlpha();
    EXPECT_TRUE(job.usesAlpha);
    job.postScript = screen.takeJob();
    job.pageSize = QSizeF(80, 80);
    const PSRenderResult result = test::testServerPool().render(job);
    ASSERT_TRUE(result.ok()) << result.errorName.toStdString() << " " << result.message.toStdString();
    const QRgb both = result.image.pixel(30, 80 - 50);
    EXPECT_NEAR(qRed(both), 127, 1);
    EXPECT_EQ(qGreen(both), 0);
    EXPECT_NEAR(qBlue(both), 128, 1);
    EXPECT_EQ(result.image.pixel(15, 80 - 25), qRgb(255, 0, 0));

    // With alpha ignored the same graphic is opaque on the screen too.
    Color::setIgnoresAlpha(true);
    PSScreenContext ignoring;
    {
        PSContextScope scope(ignoring);
        blue->setGraphicsState();
    }
    EXPECT_FALSE(ignoring.usesAlpha());
    EXPECT_FALSE(ignoring.jobText().contains("alpha"));
}

TEST_F(GraphicDrawingTest, TransparencyEndsWithItsGraphic)
{
    // The page puts each graphic's own job after the last: a transparent
    // graphic must leave the one drawn after it opaque.
    auto blue = graphic<SquareGraphic>();
    blue->setFill(2);
    blue->color_ = Color::calibratedRGB(0, 0, 1, 0.5f);
    blue->bounds_ = Rect(10, 10, 20, 20);
    auto red = graphic<SquareGraphic>();
    red->setFill(2);
    red->bounds_ = Rect(40, 40, 20, 20);
    QByteArray program;
    bool usesAlpha = false;
    for (const auto& g : { blue, red }) {
        PSScreenContext screen;
        PSContextScope scope(screen);
        g->draw(Rect());
        usesAlpha = usesAlpha || screen.usesAlpha();
        program += screen.takeJob();
    }
    ASSERT_TRUE(usesAlpha);
    PSRenderJob job;
    job.usesAlpha = true;
    job.postScript = PSProcedureSetText() + program;
    job.pageSize = QSizeF(80, 80);
    const PSRenderResult result = test::testServerPool().render(job);
    ASSERT_TRUE(result.ok()) << result.errorName.toStdString() << " " << result.message.toStdString();
    EXPECT_EQ(result.image.pixel(50, 80 - 50), qRgb(255, 0, 0));
    const QRgb half = result.image.pixel(20, 80 - 20);
    EXPECT_NEAR(qRed(half), 127, 1);
    EXPECT_NEAR(qBlue(half), 255, 1);
}

TEST_F(GraphicDrawingTest, PrepareCacheMarksTheLowerLeftPixel)
{
    const QRgb untouched = qRgba(1, 2, 3, 4);
    auto fresh = [&] {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(untouched);
        return image;
    };
    const QColor mark = Color::deviceCMYK(0.32f, 0.76f, 0.29f, 0.04f).toQColor();

    Graphic::prepareCacheAlpha(nullptr, true);
    QImage image = fresh();
    Graphic::prepareCacheAlpha(&image, false);
    EXPECT_EQ(image.pixel(0, 2), qRgba(mark.red(), mark.green(), mark.blue(), 255));
    EXPECT_EQ(image.pixel(0, 0), untouched);
    EXPECT_EQ(image.pixel(1, 2), untouched);

    image = fresh();
    ProbeGraphic().prepareCache(&image);
    EXPECT_NEAR(qAlpha(image.pixel(0, 2)), 13, 1) << "alpha 0.05";

    app->depth = 0;
    image = fresh();
    Graphic::prepareCacheAlpha(&image, true);
    EXPECT_EQ(image, fresh()) << "bit depth 0: unchanged";
}

TEST_F(GraphicDrawingTest, CacheHooks)
{
    // Zooming frees the cache, and past "FastZoomAbove" (6) stops caching.
    CacheGraphic g;
    const float six = 6, eight = 8;
    g.zoomGraphicToFrom(&six, &eight);
    EXPECT_EQ(g.freed, 1);
    EXPECT_EQ(g.cacheableSet, 0);
    g.zoomGraphicToFrom(&eight, &six);
    EXPECT_EQ(g.freed, 2);
    EXPECT_EQ(g.cacheableSet, 1);
    EXPECT_FALSE(g.cacheable);
    g.zoomGraphicToFrom(&eight, &six);
    EXPECT_EQ(g.cacheableSet, 1) << "not cacheable: left alone";
    g.zoomGraphicToFrom(nullptr, &six);
    EXPECT_EQ(g.freed, 4);
    EXPECT_EQ(g.freeCache(nullptr), nullptr);
    EXPECT_EQ(g.freed, 5);

    ProbeGraphic base;
    EXPECT_TRUE(base.isCacheable());
    base.setIsSavingTiff(true);
    EXPECT_EQ(base.g3Flags(), 1u << 10);
    base.setIsSavingTiff(false);
    EXPECT_EQ(base.g3Flags(), 0u);
    EXPECT_FALSE(base.isOpaque());
    base.setFill(1);
    EXPECT_TRUE(base.isOpaque());
}

} // namespace
} // namespace moldra
