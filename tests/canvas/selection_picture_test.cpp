// The selection picture renders only the selection's box: what an earlier,
// larger picture left elsewhere in the shared image must be gone, and the box
// must hold what a render of the selection in place holds.
#include "canvas_fixture.h"

#include "canvas/graphic_view_selection.h"
#include "graphics/circle.h"
#include "graphics/rectangle.h"

#include <QPainter>

#include <cmath>

namespace moldra::test {
namespace {

using SelectionPictureTest = CanvasTest;

QImage overWhite(const QImage& image)
{
    QImage shown(image.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    painter.drawImage(0, 0, image);
    return shown;
}

TEST_F(SelectionPictureTest, ASmallSelectionAfterALargeOneLeavesNothingOfItBehind)
{
    auto view = makeCanvas(240, 180);
    auto large = made<Rectangle>(Rect(10, 10, 200, 150));
    large->setFill(2);
    large->changeColor(Color::blue());
    auto small = made<Circle>(Rect(150, 20, 30, 24));
    small->setFill(2);
    small->changeColor(Color::red());
    view->insertGraphic(large);
    view->insertGraphic(small);

    for (float zoom : { 1.0f, 2.0f }) {
        view->setZoom(zoom);
        view->selection().selectGraphicAndDraw(large, false);
        view->cacheSelection();
        view->selection().selectGraphicAndDraw(small, false);
        view->cacheSelection();
        const QImage picture = view->selectionCache();

        const Rect box = GraphicView::getBBoxOfArray(view->selectedGraphics());
        const int boxWidth = int(std::ceil(box.width() * zoom)) + 2;
        const int boxHeight = int(std::ceil(box.height() * zoom)) + 2;
        // Past the box (and a pixel of anti-aliasing) everything is clear,
        // though the large rectangle covered it a moment ago.
        for (int y = 0; y < picture.height(); y += 3) {
            for (int x = 0; x < picture.width(); x += 3) {
                if (x < boxWidth && y >= picture.height() - boxHeight)
                    continue;
                ASSERT_EQ(qAlpha(picture.pixel(x, y)), 0) << x << "," << y << " at zoom " << zoom;
            }
        }

        // The box holds the circle as a render in place on a transparent
        // ground shows it.
        const GraphicList only { small };
        small->deselect();
        const QImage reference = view->renderPageArea(Rect(), true, &only);
        small->select();
        const QRect inPicture(0, picture.height() - int(box.height() * zoom), int(box.width() * zoom),
            int(box.height() * zoom));
        const QImage cut = reference.copy(view->widgetRectFromPage(box).toAlignedRect());
        // Compared as the screen shows them, laid over white: a pixel
        // almost clear at an edge may differ by one level of coverage,
        // which its colour without alpha would show many times over.
        const int difference = largestDifference(overWhite(picture.copy(inPicture)), overWhite(cut));
        EXPECT_GE(difference, 0) << "sizes differ at zoom " << zoom;
        EXPECT_LE(difference, 1) << "zoom " << zoom;
        const QPoint middle(int(box.width() * zoom / 2), picture.height() - int(box.height() * zoom / 2));
        EXPECT_EQ(qAlpha(picture.pixel(middle)), 255);
        EXPECT_GT(qRed(picture.pixel(middle)), 250);
    }
}

} // namespace
} // namespace moldra::test
