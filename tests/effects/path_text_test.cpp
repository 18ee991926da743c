// Text on a path: made from a Super Text and a Bézier path, its archive
// (round trip, a font that is not installed, damaged records), what it
// writes, and the pictures of text on an open curve and on a closed
// poly-spline and of a word's outlines, kept in tests/effects/data.

#include "effects_fixture.h"
#include "kept_picture.h"

#include "support/log_capture.h"

#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/path_text.h"
#include "effects/ty_graphic.h"

#include "canvas/graphic_view_kestrin.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace moldra::test {
namespace {

class PathTextTest : public EffectsTest {
protected:
    static std::shared_ptr<TYGraphic> superText(const QString& string, float size, const Color& color)
    {
        auto t = std::make_shared<TYGraphic>();
        t->init();
        t->setFont(*Font::fontWithNameSize(u"Helvetica", size));
        t->setStringValue(string);
        t->setTextColor(color);
        t->getReadyToDisplay();
        return t;
    }

    // A smooth path through the anchors: each one's handles `reach` away
    // along (dx, dy) and back, 30 points along x when none is given.
    static std::shared_ptr<MPolyBez> path(const std::vector<Point>& anchors, bool closed,
        std::vector<Point> reach = {})
    {
        reach.resize(anchors.size(), Point(30, 0));
        std::vector<PointOp> records;
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            const Point p = anchors[i], d = reach[i];
            records.push_back({ MPoly::CurveToOp, { Point(p.x - d.x, p.y - d.y), p, Point(p.x + d.x, p.y + d.y) } });
        }
        auto b = std::make_shared<MPolyBez>();
        b->init();
        b->initPointsList(records);
        if (closed)
            b->changeClosePath(true);
        b->getReadyToDisplay();
        return b;
    }

    static std::shared_ptr<PathText> bound(const QString& string, const std::shared_ptr<MPolyBez>& curve,
        float size = 16, const Color& color = Color::black())
    {
        auto t = std::make_shared<PathText>();
        t->initFromTextAndPath(*superText(string, size, color), *curve);
        t->getReadyToDisplay();
        return t;
    }

    // The offset of the text's record: its font size, then its length.
    static qsizetype sizeRecordIn(const QByteArray& data, float size, std::int32_t length)
    {
        QByteArray record(8, 0);
        std::memcpy(record.data(), &size, 4);
        std::memcpy(record.data() + 4, &length, 4);
        return data.lastIndexOf(record);
    }
};

TEST_F(PathTextTest, ArchiveRoundTripAndAFontThatIsNotInstalled)
{
    auto curve = path({ Point(10, 10), Point(60, 60), Point(120, 20) }, false);
    auto t = bound(QStringLiteral("Text"), curve, 20, Color::red());
    EXPECT_EQ(t->string8(), QByteArray("Text"));
    const auto back = roundTrip(t);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->string8(), QByteArray("Text"));
    EXPECT_EQ(back->fsize(), 20);
    EXPECT_EQ(back->font().fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(back->color(), Color::red());
    EXPECT_EQ(back->points(), t->points());
    EXPECT_EQ(back->bounds(), t->bounds());
    EXPECT_EQ(Archiver::archivedDataWithRootObject(back), Archiver::archivedDataWithRootObject(t));

    // The same name's length, a font nobody has: the user's font at the
    // stored size, said in the log.
    QByteArray data = Archiver::archivedDataWithRootObject(t);
    const qsizetype name = data.lastIndexOf("Helvetica");
    ASSERT_GT(name, 0);
    data.replace(name, 9, "Nofontxyz");
    LogCapture log;
    const auto substituted = std::dynamic_pointer_cast<PathText>(Unarchiver::unarchiveObjectWithData(data));
    ASSERT_TRUE(substituted);
    EXPECT_EQ(substituted->fsize(), 20);
    EXPECT_EQ(substituted->font().pointSize(), 20);
    EXPECT_TRUE(log.messages.join('\n').contains(QStringLiteral("Font 'Nofontxyz' not available, using 'Helvetica'")))
        << log.messages.join('\n').toStdString();

    // A text with no 8-bit form gives an empty string, archived and read.
    auto empty = std::make_shared<PathText>();
    empty->initFromTextAndPath(*superText(QString::fromUtf8("\u65e5"), 12, Color::black()), *curve);
    EXPECT_TRUE(empty->string8().isEmpty());
    EXPECT_FALSE(empty->string8().isNull());
    const auto emptyBack = roundTrip(empty);
    ASSERT_TRUE(emptyBack);
    EXPECT_TRUE(emptyBack->string8().isEmpty());
    EXPECT_FALSE(printed(*emptyBack).isEmpty());
}

TEST_F(PathTextTest, DamagedRecordsGiveTheArchiveError)
{
    auto t = bound(QStringLiteral("Text"), path({ Point(10, 10), Point(60, 60), Point(120, 20) }, false), 20);
    const QByteArray good = Archiver::archivedDataWithRootObject(t);
    const qsizetype at = sizeRecordIn(good, 20, 4);
    ASSERT_GT(at, 0);
    const struct {
        const char* what;
        float size;
        std::int32_t length;
    } cases[] = {
        { "size not a number", std::numeric_limits<float>::quiet_NaN(), 4 },
        { "size infinite", std::numeric_limits<float>::infinity(), 4 },
        { "length past the end", 20, 0x7fffffff },
        { "negative length", 20, -1 },
    };
    for (const auto& c : cases) {
        QByteArray data = good;
        std::memcpy(data.data() + at, &c.size, 4);
        std::memcpy(data.data() + at + 4, &c.length, 4);
        EXPECT_THROW(Unarchiver::unarchiveObjectWithData(data), ArchiveError) << c.what;
    }
    EXPECT_THROW(Unarchiver::unarchiveObjectWithData(good.left(at + 10)), ArchiveError);
}

TEST_F(PathTextTest, TheTextIsAnEscapedStringAndTheFontACheckedName)
{
    auto t = bound(QStringLiteral("a) pathtext quit ("), path({ Point(10, 10), Point(200, 60) }, false));
    const QByteArray ps = printed(*t);
    EXPECT_TRUE(ps.contains("(a\\) pathtext quit \\() 0 pathtext")) << ps.toStdString();
    EXPECT_TRUE(ps.contains("/Helvetica 16 selectfont")) << ps.toStdString();
}

TEST_F(PathTextTest, Pictures)
{
    auto open = bound(QStringLiteral("Text set along an open curve"),
        path({ Point(15, 40), Point(90, 110), Point(180, 40), Point(270, 100) }, false), 16, Color::blue());
    // Round an ellipse, anticlockwise from its bottom.
    auto closed = bound(QStringLiteral("round a closed poly-spline and on"),
        path({ Point(385, 20), Point(455, 80), Point(385, 140), Point(315, 80) }, true,
            { Point(40, 0), Point(0, 33), Point(-40, 0), Point(0, -33) }),
        12);
    expectKept(renderPage({ open, closed }, 470, 160), QStringLiteral("path_text"));

    auto word = superText(QStringLiteral("OBe"), 72, Color::black());
    word->centerAt(Point(90, 50));
    std::vector<std::shared_ptr<Graphic>> outlines;
    for (auto& character : word->outlinesOfCharacters(GraphicView::serverPool())) {
        GraphicViewKestrin::processAddList(character);
        outlines.insert(outlines.end(), character.begin(), character.end());
    }
    ASSERT_EQ(outlines.size(), 7u);
    for (const auto& g : outlines)
        g->getReadyToDisplay();
    expectKept(renderPage(outlines, 180, 100), QStringLiteral("text_outlines"));
}

} // namespace
} // namespace moldra::test

