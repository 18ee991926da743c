// Text set along a Bézier path on the product's page: "Bind Text" from its
// menu item on a Super Text and a path drawn with its tool, the path
// reshaped by its knob, the font changed, and "Ungroup" taking it apart,
// each one undo step matching a full render; a text with no 8-bit form is
// refused with a message. Split Path and Join Paths keep the text, and
// accented letters are drawn along the path.

#include "path_page_fixture.h"

#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/path_text.h"
#include "effects/ty_graphic.h"

#include "platform/rich_text.h"

#include "support/eps_rendered_by_gs.h"
#include "support/on_server_only.h"
#include "support/painted_against_server.h"

#include <QTemporaryDir>

#include <optional>

namespace moldra::test {
namespace {

struct Bigger : Object, FontConversionRole {
    Font convertFont(const Font& font) const override
    {
        return *Font::fontWithNameSize(font.fontName(), font.pointSize() + 10);
    }
};

class PathTextPageTest : public PathPageTest {
protected:
    // An open curve drawn with the Bézier tool.
    std::shared_ptr<MBezier> drawCurve()
    {
        std::vector<Step> s;
        stroke(s, { Point(40, 200), Point(70, 250) });
        stroke(s, { Point(200, 260), Point(230, 240) });
        stroke(s, { Point(360, 200) });
        secondClick(s);
        return drawWith<MBezier>("MBezier", s);
    }

    // The page with its graphics' pictures kept, or drawn as PostScript; no
    // picture kept from an earlier render.
    QImage renderedThroughPictures(bool pictures)
    {
        for (const GraphicPtr& g : view->glist()) {
            g->setCacheable(false);
            g->setCacheable(pictures);
        }
        return view->renderPageArea(view->bounds(), false);
    }

    GraphicList front(std::size_t n) const
    {
        return GraphicList(view->glist().begin(), view->glist().begin() + std::ptrdiff_t(n));
    }

    // The text bound with its menu item to the curve.
    std::shared_ptr<PathText> bind(const QString& string, const std::shared_ptr<MBezier>& curve, float size = 24)
    {
        auto text = addText(string, Point(200, 100), size);
        text->setTextColor(Color::blue());
        select({ text, curve });
        menu("bindText:");
        return std::dynamic_pointer_cast<PathText>(view->glist().front());
    }

    // The pixels the graphics ink on the page, drawn alone.
    int inked(const GraphicList& only)
    {
        const QImage page = view->renderPageArea(view->bounds(), false, &only).convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                count += qGray(page.pixel(x, y)) < 160;
        return count;
    }

    // The enabled item, chosen, says why it does nothing, and nothing
    // changes or is recorded.
    void expectRefused(const char* action, const char* why)
    {
        ASSERT_TRUE(enabled(action));
        const GraphicList before = view->glist();
        const QString undoTitle = menuTitle("undoChange:");
        const int answered = alertsAnswered;
        answerAlert("AlertDefaultButton");
        menu(action);
        EXPECT_EQ(alertsAnswered, answered + 1);
        EXPECT_TRUE(alertMessage.contains(QString::fromLatin1(why))) << alertMessage.toStdString();
        EXPECT_EQ(view->glist(), before);
        EXPECT_EQ(menuTitle("undoChange:"), undoTitle);
    }

    // Each graphic carries the text in Helvetica 24, blue, and draws it.
    void expectCarriesTheText(const GraphicList& graphics, const QByteArray& string)
    {
        for (const GraphicPtr& g : graphics) {
            auto carrier = std::dynamic_pointer_cast<PathText>(g);
            ASSERT_TRUE(carrier) << g->className();
            EXPECT_EQ(carrier->string8(), string);
            EXPECT_EQ(carrier->font().fontName(), QStringLiteral("Helvetica"));
            EXPECT_EQ(carrier->fsize(), 24);
            EXPECT_EQ(carrier->color(), Color::blue());
            EXPECT_GT(inked({ g }), 200) << "its glyphs are inked";
        }
    }
};

TEST_F(PathTextPageTest, BindTextIsEnabledForOneSuperTextAndOneBezierPath)
{
    auto path = drawCurve();
    ASSERT_TRUE(path);
    auto text = addText(QStringLiteral("Moldra"), Point(200, 100), 24);
    auto other = addText(QStringLiteral("Other"), Point(200, 40), 24);
    auto rect = add(Rect(20, 20, 30, 30));
    const struct {
        GraphicList selection;
        bool enabled;
    } cases[] = {
        { { text, path }, true },
        { { path, text }, true },
        { { text, other }, false },
        { { text, rect }, false },
        { { text, path, rect }, false },
        { { path }, false },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        select(cases[i].selection);
        EXPECT_EQ(enabled("bindText:"), cases[i].enabled) << i;
    }
}

TEST_F(PathTextPageTest, BindReshapeChangeTheFontAndUngroupEachOneStep)
{
    auto path = drawCurve();
    ASSERT_TRUE(path);
    auto text = addText(QStringLiteral("Moldra"), Point(200, 100), 24);
    text->setTextColor(Color::blue());
    const std::vector<float> pathPoints = path->points();
    const GraphicList before = view->glist();

    // Bound in either order: the path first here.
    select({ path, text });
    menu("bindText:");
    auto bound = std::dynamic_pointer_cast<PathText>(view->glist().front());
    ASSERT_TRUE(bound);
    EXPECT_EQ(view->glist().size(), before.size() - 1);
    EXPECT_EQ(selection(), GraphicList({ bound }));
    EXPECT_EQ(bound->string8(), QByteArray("Moldra"));
    EXPECT_EQ(bound->fsize(), 24);
    EXPECT_EQ(bound->font().fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(bound->color(), Color::blue());
    EXPECT_EQ(pagePoints(*bound), pagePoints(*path));
    // The glyphs standing on the path are inside the bounds.
    EXPECT_TRUE(containsRect(bound->bounds(), insetRect(path->getEndPointsRect(), -20, -20)));
    expectStep("Bind Text", [&](bool undone) {
        if (undone) {
            EXPECT_EQ(view->glist(), before);
            EXPECT_EQ(path->points(), pathPoints);
        } else {
            EXPECT_EQ(view->glist().front(), bound);
        }
    });
    EXPECT_TRUE(enabled("ungroup:"));

    // The curve reshaped by the middle anchor's knob.
    const Point middle = pagePoints(*bound)[1], moved(middle.x, middle.y + 40);
    gesture({ middle, Point(middle.x, middle.y + 20), moved });
    EXPECT_EQ(pagePoints(*bound)[1], moved);
    expectStep("Move Point", [&](bool undone) { EXPECT_EQ(pagePoints(*bound)[1], undone ? middle : moved); });

    // The font panel's change of size.
    Bigger bigger;
    app->sendAction("changeFont:", nullptr, &bigger);
    EXPECT_EQ(bound->fsize(), 34);
    expectStep("Font Change", [&](bool undone) { EXPECT_EQ(bound->fsize(), undone ? 24 : 34); });

    // Ungrouped: a Super Text in front of a poly-spline with the same
    // points, the text keeping the colour and centred on the bounds.
    const Point centre(bound->bounds().midX(), bound->bounds().midY());
    const std::size_t place = 0;
    menu("ungroup:");
    EXPECT_FALSE(onPage(bound));
    auto back = std::dynamic_pointer_cast<TYGraphic>(view->glist()[place]);
    auto curve = std::dynamic_pointer_cast<MPolyBez>(view->glist()[place + 1]);
    ASSERT_TRUE(back && curve);
    EXPECT_FALSE(std::dynamic_pointer_cast<PathText>(curve));
    EXPECT_EQ(back->string(), QStringLiteral("Moldra"));
    EXPECT_EQ(back->fontSize(), 34);
    EXPECT_EQ(back->textColor(), Color::blue());
    EXPECT_NEAR(back->bounds().midX(), centre.x, 1);
    EXPECT_NEAR(back->bounds().midY(), centre.y, 1);
    EXPECT_EQ(pagePoints(*curve), pagePoints(*bound));
    expectStep("Ungroup", [&](bool undone) {
        if (undone) {
            EXPECT_EQ(view->glist()[place], bound);
            EXPECT_FALSE(onPage(back));
        } else {
            EXPECT_EQ(front(2), GraphicList({ back, curve }));
        }
    });
}

// A colour dropped on the text set along the path, as from a colour well or
// the colour panel's swatches: the text takes it in one step, which undo and
// redo take back and forth.
TEST_F(PathTextPageTest, AColourDroppedOnTheTextColoursItInOneStep)
{
    auto path = drawCurve();
    ASSERT_TRUE(path);
    auto text = addText(QStringLiteral("Moldra on a path"), Point(200, 100), 24);
    select({ text, path });
    menu("bindText:");
    auto bound = std::dynamic_pointer_cast<PathText>(view->glist().front());
    ASSERT_TRUE(bound);
    const Color before = bound->color();
    ASSERT_NE(before, Color::red());

    ASSERT_TRUE(dropColor(Color::red(), pagePoints(*bound)[1]));
    EXPECT_EQ(bound->color(), Color::red());
    expectStep("Basic Color", [&](bool undone) { EXPECT_EQ(bound->color(), undone ? before : Color::red()); });
}

// On screen the text is drawn through its picture, made with its corner at
// the picture's origin: the letters stand where its PostScript (what print
// and a page without pictures draw) puts them, on a curve and a straight
// path, at 100 % and 200 %. Painted here and by the server alike, each
// renderer setting them so; and the painter's within the tolerance of the
// server's.
TEST_F(PathTextPageTest, ItsPictureSetsTheLettersWhereItsPostScriptDoes)
{
    auto curve = drawCurve();
    auto text = addText(QStringLiteral("Moldra on a path"), Point(200, 100), 24);
    select({ text, curve });
    menu("bindText:");
    std::vector<Step> s;
    stroke(s, { Point(60, 330), Point(90, 330) });
    stroke(s, { Point(340, 330) });
    secondClick(s);
    auto straight = drawWith<MBezier>("MBezier", s);
    ASSERT_TRUE(straight);
    auto second = addText(QStringLiteral("Straight along"), Point(200, 40), 18);
    select({ second, straight });
    menu("bindText:");
    select({});
    for (const float zoom : { 1.0f, 2.0f }) {
        view->setZoom(zoom);
        QImage throughPictures[2], asPostScript[2];
        for (const bool onServer : { false, true }) {
            std::optional<OnServerOnly> serverOnly;
            if (onServer)
                serverOnly.emplace();
            throughPictures[onServer] = renderedThroughPictures(true);
            // As the preference that keeps no pictures draws them.
            asPostScript[onServer] = renderedThroughPictures(false);
            EXPECT_LE(largestDifference(throughPictures[onServer], asPostScript[onServer]), 32)
                << "zoom " << zoom << (onServer ? ", the server's" : ", painted here");
        }
        const Comparison c = compare(throughPictures[false], throughPictures[true]);
        EXPECT_TRUE(c.readAlike()) << "zoom " << zoom << ": " << c.described();
    }
}

// Drawn as PostScript where no pictures are kept, its letters are painted
// as its picture's are: within the tolerance of the server's.
TEST_F(PathTextPageTest, DrawnWithoutItsPictureItsLettersKeepToTheServersAsInItsPicture)
{
    auto curve = drawCurve();
    auto text = addText(QStringLiteral("Moldra on a path"), Point(200, 100), 24);
    select({ text, curve });
    menu("bindText:");
    select({});
    view->setZoom(1);
    const QImage drawn = renderedThroughPictures(false);
    const OnServerOnly onServer;
    const Comparison c = compare(drawn, renderedThroughPictures(false));
    EXPECT_TRUE(c.readAlike()) << c.described();
}

TEST_F(PathTextPageTest, UngroupBesideAGroupUndoesBoth)
{
    auto path = drawCurve();
    auto text = addText(QStringLiteral("Ab"), Point(200, 100), 24);
    select({ text, path });
    menu("bindText:");
    auto bound = view->glist().front();
    auto a = add(Rect(20, 300, 30, 30)), b = add(Rect(60, 300, 30, 30));
    select({ a, b });
    menu("group:");
    auto group = view->glist().front();
    select({ bound, group });
    const GraphicList before = view->glist();
    menu("ungroup:");
    EXPECT_FALSE(onPage(bound));
    EXPECT_FALSE(onPage(group));
    expectStep("Ungroup", [&](bool undone) {
        if (undone)
            EXPECT_EQ(view->glist(), before);
        else
            EXPECT_EQ(view->glist().size(), before.size() + 2);
    });
}

TEST_F(PathTextPageTest, ATextWithNoEightBitFormIsRefusedWithAMessage)
{
    auto path = drawCurve();
    auto text = addText(QString::fromUtf8("\u65e5\u672c"), Point(200, 100), 24);
    select({ text, path });
    expectRefused("bindText:", "cannot be set on a path");
}

// Split Path at the curve's middle anchor: each piece carries the whole
// text along its part of the curve; undo gives back the one text on a path.
TEST_F(PathTextPageTest, SplitPathKeepsTheTextOnBothPieces)
{
    auto bound = bind(QStringLiteral("Moldra on a path"), drawCurve());
    ASSERT_TRUE(bound);
    click(pagePoints(*bound)[1]);
    ASSERT_TRUE(enabled("splitPath:"));
    const std::vector<Point> points = pagePoints(*bound);
    const GraphicList before = view->glist();
    menu("splitPath:");
    ASSERT_FALSE(onPage(bound));
    const GraphicList pieces = front(2);
    expectCarriesTheText(pieces, "Moldra on a path");
    EXPECT_EQ(pagePoints(static_cast<const MPoly&>(*pieces[0])).back(), pagePoints(*bound)[1]);
    EXPECT_EQ(pagePoints(static_cast<const MPoly&>(*pieces[1])).front(), pagePoints(*bound)[1]);
    GraphicList after = pieces;
    after.insert(after.end(), before.begin() + 1, before.end());
    EXPECT_EQ(view->glist(), after);
    expectStep("Split Path", [&](bool undone) { EXPECT_EQ(view->glist(), undone ? before : after); });
    menu("undoChange:");
    ASSERT_EQ(view->glist(), before);
    expectCarriesTheText({ bound }, "Moldra on a path");
    EXPECT_EQ(pagePoints(*bound), points);
}

// Join Paths of a text on a path and a curve: the joined path carries the
// text, whichever of the two comes first; two texts on paths are refused
// with a message, since one of them would be lost.
TEST_F(PathTextPageTest, JoinPathsKeepsTheTextAndRefusesTwoTexts)
{
    auto bound = bind(QStringLiteral("Joined"), drawCurve());
    ASSERT_TRUE(bound);
    std::vector<Step> s;
    stroke(s, { Point(60, 330), Point(90, 330) });
    stroke(s, { Point(340, 330) });
    secondClick(s);
    auto straight = drawWith<MBezier>("MBezier", s);
    ASSERT_TRUE(straight);
    for (const bool textFirst : { true, false }) {
        SCOPED_TRACE(textFirst ? "text first" : "path first");
        select(textFirst ? GraphicList { bound, straight } : GraphicList { straight, bound });
        ASSERT_TRUE(enabled("joinPaths:"));
        const GraphicList before = view->glist();
        menu("joinPaths:");
        ASSERT_FALSE(onPage(bound));
        const GraphicPtr joined = view->glist().front();
        expectCarriesTheText({ joined }, "Joined");
        EXPECT_EQ(static_cast<const MPoly&>(*joined).length(), bound->length() + straight->length() + 1);
        expectStep("Join Paths", [&](bool undone) {
            EXPECT_EQ(onPage(bound), undone);
            EXPECT_EQ(onPage(joined), !undone);
        });
        menu("undoChange:");
        ASSERT_EQ(view->glist(), before);
    }

    auto second = bind(QStringLiteral("Second"), straight);
    ASSERT_TRUE(second);
    select({ bound, second });
    expectRefused("joinPaths:", "one text would be lost");
}

// Accented letters set along a path are drawn, as Super Text draws them:
// through the font re-encoded by glyph name, by this program's painter and
// by the server alike, and in the EPS as gs renders it.
TEST_F(PathTextPageTest, AccentedLettersAreDrawnAlongThePath)
{
    auto accented = bind(QString::fromUtf8("caf\u00e9 \u00fcber"), drawCurve());
    ASSERT_TRUE(accented);
    EXPECT_EQ(accented->string8().size(), 9);
    std::vector<Step> s;
    stroke(s, { Point(40, 400), Point(70, 450) });
    stroke(s, { Point(200, 460), Point(230, 440) });
    stroke(s, { Point(360, 400) });
    secondClick(s);
    auto plain = bind(QStringLiteral("cafe uber"), drawWith<MBezier>("MBezier", s));
    ASSERT_TRUE(plain);
    select({});
    for (const bool onServer : { false, true }) {
        SCOPED_TRACE(onServer ? "the server's" : "painted here");
        std::optional<OnServerOnly> serverOnly;
        if (onServer)
            serverOnly.emplace();
        // The accents add ink to e and u; missing, their letters would
        // take theirs away.
        EXPECT_GT(inked({ accented }), inked({ plain }));
    }
    QTemporaryDir folder;
    const auto printedInk = [&](const GraphicPtr& g) {
        const QImage printed = epsRenderedByGs(*view, g, folder.path());
        EXPECT_FALSE(printed.isNull()) << "gs could not render the EPS";
        double ink = 0;
        for (int y = 0; y < printed.height(); ++y)
            for (int x = 0; x < printed.width(); ++x)
                ink += 255 - qGray(printed.pixel(x, y));
        return ink;
    };
    EXPECT_GT(printedInk(accented), printedInk(plain));
}

TEST_F(PathTextPageTest, APageWithTextOnAPathSavesReopensAndRendersTheSame)
{
    auto curve = drawCurve();
    auto text = addText(QStringLiteral("On a curve"), Point(200, 100), 18);
    select({ text, curve });
    menu("bindText:");
    std::vector<Step> s;
    stroke(s, { Point(100, 320) });
    stroke(s, { Point(200, 320) });
    stroke(s, { Point(220, 380), Point(240, 390) });
    stroke(s, { Point(100, 320) });
    auto closed = drawWith<MPolyBez>("MPolyBez", s);
    ASSERT_TRUE(closed);
    auto second = addText(QStringLiteral("Round and round"), Point(300, 40), 12);
    select({ second, closed });
    menu("bindText:");
    select({});
    view->cache(view->bounds());

    expectReopensSame(QStringLiteral("PathText.moldra"));
}

} // namespace
} // namespace moldra::test
