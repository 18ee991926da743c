// Patterns dropped on the page of a real document window, as the pattern
// palette's swatches drag them: an effect graphic takes the library's pattern
// of the name (an unknown one enters the library first) as one "Pattern"
// step, and the page matches a full render after each undo and redo.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "effects/effect_shapes.h"
#include "effects/pattern.h"

#include "platform/pasteboard.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>

namespace moldra::test {
namespace {

class PatternDropTest : public DocumentPageTest {
protected:
    void SetUp() override
    {
        DocumentPageTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
        Pattern::resetTable();
        Pattern::setOwnPatternsFolder(own.path());
    }
    void TearDown() override
    {
        Pattern::resetTable();
        Pattern::setOwnPatternsFolder({});
        DocumentPageTest::TearDown();
    }

    // A black dot of 6 points in a 12-point tile.
    static std::shared_ptr<Pattern> dots(const QString& name)
    {
        auto dot = std::make_shared<MCircle>();
        dot->init();
        dot->setDrawRect(Rect(3, 3, 6, 6));
        dot->setBounds(Rect(3, 3, 6, 6));
        dot->changeUseFill(true);
        dot->changeFillStartColor(Color::black());
        dot->changeFillEndColor(Color::black());
        dot->getReadyToDisplay();
        dot->deselect();
        return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, 12, 12 }, 1, 12, 12, GraphicList { dot });
    }

    // Drags the pattern over the page to `p` and drops it there, with the
    // data a swatch of the palette carries.
    bool dropPattern(const Pattern& pattern, Point p)
    {
        QMimeData data;
        data.setData(pasteboardMimeType(Pattern::kPasteboardType), Pattern::dataForPattern(pattern));
        const QPointF at = view->widgetPointFromPage(p);
        const Qt::DropActions offered = Qt::CopyAction;
        QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        return drop.isAccepted();
    }

    std::shared_ptr<MetaGraphic> drawRectangle(Point from, Point to)
    {
        chooseTool(QStringLiteral("MRectangle"));
        gesture({ from, Point((from.x + to.x) / 2, (from.y + to.y) / 2), to });
        chooseTool(QStringLiteral("pointer"));
        return std::dynamic_pointer_cast<MetaGraphic>(view->glist().front());
    }

    QTemporaryDir own;
};

TEST_F(PatternDropTest, ADroppedPatternFillsTheGraphicAsOneStep)
{
    auto library = dots(QStringLiteral("Dots"));
    ASSERT_TRUE(Pattern::addPattern(library));
    auto g = drawRectangle(Point(40, 40), Point(140, 140));
    ASSERT_TRUE(g);
    const int steps = doc->done;

    // A copy of the library's pattern, as another window's swatch drags it.
    ASSERT_TRUE(dropPattern(*dots(QStringLiteral("Dots")), Point(90, 90)));
    EXPECT_EQ(doc->done, steps + 1);
    EXPECT_TRUE(g->useFill());
    EXPECT_TRUE(g->usePattern());
    EXPECT_EQ(g->patternName(), QStringLiteral("Dots"));
    EXPECT_EQ(Pattern::patternForName(QStringLiteral("Dots")), library);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Pattern"));
    expectScreenIsFullRender("after the drop");
    // The tile's dots show on the page: within any tile's square inside the
    // graphic, some pixels are dark and some light.
    const QImage page = view->cacheImage();
    const QRect tile = view->widgetRectFromPage(Rect(80, 80, 12, 12)).toAlignedRect();
    int dark = 0, light = 0;
    for (int y = tile.top(); y <= tile.bottom(); ++y)
        for (int x = tile.left(); x <= tile.right(); ++x) {
            const int grey = qGray(page.pixel(x, y));
            dark += grey < 64;
            light += grey > 192;
        }
    EXPECT_GT(dark, 4);
    EXPECT_GT(light, 4);
    undoAndRedo(
        [&](bool undone) {
            EXPECT_EQ(g->usePattern(), !undone);
            EXPECT_EQ(g->useFill(), !undone);
        },
        "Pattern");

    // Beside every graphic the drop is refused and nothing is recorded.
    EXPECT_FALSE(dropPattern(*library, Point(300, 300)));
    EXPECT_EQ(doc->done, steps + 1);
}

TEST_F(PatternDropTest, AnUnknownPatternEntersTheLibraryBeforeAGraphicNamesIt)
{
    auto g = drawRectangle(Point(40, 40), Point(140, 140));
    ASSERT_TRUE(g);
    ASSERT_TRUE(dropPattern(*dots(QStringLiteral("Foreign")), Point(90, 90)));
    EXPECT_EQ(g->patternName(), QStringLiteral("Foreign"));
    ASSERT_TRUE(Pattern::patternExists(QStringLiteral("Foreign")));
    EXPECT_TRUE(QFileInfo::exists(Pattern::pathForPattern(*Pattern::patternForName(QStringLiteral("Foreign")))));

    // A hostile name is refused: no file, no fill, no step.
    const int steps = doc->done;
    auto h = drawRectangle(Point(200, 40), Point(260, 100));
    ASSERT_TRUE(h);
    const int drawn = doc->done;
    EXPECT_FALSE(dropPattern(*dots(QStringLiteral("../escape")), Point(230, 70)));
    EXPECT_FALSE(h->usePattern());
    EXPECT_EQ(doc->done, drawn);
    EXPECT_GT(drawn, steps);
    EXPECT_FALSE(QFileInfo::exists(QDir(Pattern::getPatternDir()).filePath(QStringLiteral("../escape.pattern"))));
}

} // namespace
} // namespace moldra::test
