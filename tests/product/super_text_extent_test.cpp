// Super Text against what it draws, made as the user makes it: the layout
// chosen in the Super Text inspector, a click with the tool bar's Super
// Text tool, the text typed, an effect switched on in the inspector panel.
// The page as shown (the graphic's own picture) must be what the graphic
// draws as PostScript, its ink must lie within its bounds, the glyphs within
// its knobs, and a move must leave nothing behind.
#include "product/super_text_panel_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/ty_graphic.h"
#include "inspectors/font_kern_inspector.h"
#include "inspectors/typhra_controller.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/panel.h"
#include "platform/window.h"

#include "support/full_render.h"
#include "support/typing.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace moldra::test {
namespace {

// The page rectangle of the pixels of a page picture darker than `below`
// (grey level); empty for none.
Rect inkOnPage(const QImage& picture, const GraphicView& page, int below)
{
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(line[x]) < below) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return Rect();
    const float z = page.zoom();
    const Rect b = page.bounds();
    return Rect(b.minX() + float(left) / z, b.maxY() - float(bottom + 1) / z, float(right + 1 - left) / z,
        float(bottom + 1 - top) / z);
}

bool within(const Rect& inner, const Rect& outer, float slack)
{
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack
        && inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

std::string describe(const Rect& r)
{
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ", " + std::to_string(r.width()) + " x "
        + std::to_string(r.height()) + ")";
}

class SuperTextExtentTest : public SuperTextPanelTest {
protected:
    // The layout chosen in the Super Text inspector, a click with the tool
    // at `at`, the text typed and Return: the new Super Text.
    TYGraphic* makeText(int layout, Point at, const QString& typed)
    {
        Matrix* panels = controller->tagLineRotMatrix();
        QTest::mouseClick(panels, Qt::LeftButton, {}, panels->cellFrameAtRowColumn(0, 0).center());
        auto* inspector = dynamic_cast<FontKernInspector*>(controller->inspectorInBay(0));
        if (!inspector)
            return nullptr;
        QTest::mouseClick(inspector->modeMatrix(), Qt::LeftButton, {},
            inspector->modeMatrix()->cellFrameAtRowColumn(0, layout).center());
        clickTool(*document, QStringLiteral("TYGraphic"));
        drag(*document, at, at);
        auto* text = page->graphics().empty() ? nullptr : dynamic_cast<TYGraphic*>(page->graphics().front().get());
        if (!text || !text->fieldEditor())
            return nullptr;
        typeAsKeyboard(text->fieldEditor(), typed);
        QApplication::processEvents();
        QTest::keyClick(text->fieldEditor(), Qt::Key_Return);
        QApplication::processEvents();
        return text;
    }

    // The page as the window shows it.
    QImage shown()
    {
        QApplication::processEvents();
        return page->cacheImage().convertToFormat(QImage::Format_RGB32);
    }

    // The page with `text` drawn as PostScript rather than through its picture.
    QImage drawnDirectly(TYGraphic& text)
    {
        text.setCacheable(false);
        QImage image = page->renderPageArea(page->bounds(), false).convertToFormat(QImage::Format_RGB32);
        text.setCacheable(true);
        return image;
    }

    // What the page shows of `text` is what it draws; all its ink lies in
    // its bounds and its glyphs (black, where the shadow is grey) within
    // its knobs. A rose's petals take the rose's colours, which are no
    // black: there its ink stands for its glyphs, and with a shadow it is
    // held to its bounds only.
    void expectDrawnWithinItself(TYGraphic& text)
    {
        const bool rose = text.effect() == TYGraphic::Rose;
        const QImage page1 = shown();
        const QImage direct = drawnDirectly(text);
        // Within two levels, as flat colours are held to their geometry.
        EXPECT_LE(largestDifference(page1, direct), 2) << "the picture shown is what the graphic draws";
        const Rect ink = inkOnPage(direct, *page, 250);
        const Rect glyphs = inkOnPage(direct, *page, rose ? 250 : 80);
        ASSERT_FALSE(isEmptyRect(ink));
        ASSERT_FALSE(isEmptyRect(glyphs));
        EXPECT_TRUE(within(ink, text.bounds(), 1))
            << "ink " << describe(ink) << " bounds " << describe(text.bounds());
        if (!(rose && text.useShadow()))
            EXPECT_TRUE(within(glyphs, text.drawRect(), 1.5f))
                << "glyphs " << describe(glyphs) << " knobs " << describe(text.drawRect());
        EXPECT_TRUE(within(text.drawRect(), text.bounds(), 0.01f))
            << "knobs " << describe(text.drawRect()) << " bounds " << describe(text.bounds());
    }

    static int largestDifference(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return 256;
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({ worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q)) });
            }
        return worst;
    }

    void removeAll()
    {
        page->selectAll(nullptr);
        page->performAction("delete:", nullptr);
        QApplication::processEvents();
        ASSERT_TRUE(page->graphics().empty());
    }

};

const int layouts[] = { TYGraphic::Straight, TYGraphic::Rose, TYGraphic::FullCircle, TYGraphic::InnerArc,
    TYGraphic::OuterArc };

TEST_F(SuperTextExtentTest, EachLayoutAsTheToolMakesItIsDrawnWithinItsKnobsAndBounds)
{
    for (int layout : layouts) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        TYGraphic* text = makeText(layout, Point(300, 400), QStringLiteral("Super Text"));
        ASSERT_TRUE(text);
        ASSERT_EQ(text->effect(), layout);
        EXPECT_TRUE(within(text->bounds(), page->bounds(), 0)) << describe(text->bounds());
        expectDrawnWithinItself(*text);

        // Moved with the mouse, it leaves nothing where it was.
        clickTool(*document, QStringLiteral("pointer"));
        const Point centre(text->bounds().midX(), text->bounds().midY());
        drag(*document, centre, Point(centre.x + 37, centre.y - 51));
        EXPECT_NEAR(text->bounds().midX(), centre.x + 37, 0.5f);
        expectDrawnWithinItself(*text);
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "after the move";
        removeAll();
    }
}

TEST_F(SuperTextExtentTest, AShadowSwitchedOnInThePanelKeepsTheGlyphsInTheirKnobs)
{
    for (int layout : layouts) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        TYGraphic* text = makeText(layout, Point(300, 400), QStringLiteral("Shadow"));
        ASSERT_TRUE(text);
        // The switch stays on for the texts made after the first.
        if (!text->useShadow())
            QTest::mouseClick(controller->effectSwitch(4), Qt::LeftButton);
        ASSERT_TRUE(text->useShadow());
        expectDrawnWithinItself(*text);
        removeAll();
    }
}

} // namespace
} // namespace moldra::test
