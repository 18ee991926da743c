/*
 * Sets up and takes down what a canvas needs to render in a test, and compares the resulting
 * pictures. The server pool is a static setting of GraphicView, so it is installed before a test
 * and cleared after it. The comparison of whole pictures checks the sizes and then hands over to
 * the one for an area.
 */
#include "canvas_fixture.h"

#include "platform/color.h"

#include "support/ps_interpreter.h"

#include <algorithm>

namespace moldra::test {

void CanvasTest::SetUp()
{
    defaults.setUp();
    GraphicView::setServerPool(&testServerPool());
}

void CanvasTest::TearDown()
{
    GraphicView::setServerPool(nullptr);
    defaults.tearDown();
}

std::shared_ptr<GraphicViewKestrin> CanvasTest::makeCanvas(float width, float height)
{
    auto view = std::make_shared<GraphicViewKestrin>();
    view->initWithFrame(Rect(0, 0, width, height));
    return view;
}

GraphicPtr filledBox(const Rect& bounds, const Color& fill)
{
    auto g = made<Rectangle>(bounds);
    g->deselect();
    g->setFill(2);
    g->setFramed(true);
    g->changeColor(fill);
    return g;
}

int largestDifferenceIn(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.isNull() || b.isNull())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    // Clipping to both pictures keeps the scan line reads inside their memory. An area outside
    // them leaves nothing to compare and gives 0, not -1.
    const QRect within = area.intersected(x.rect()).intersected(y.rect());
    int largest = 0;
    // QRect's bottom and right are the last row and column inside, hence <=: ten rows from 0 have
    // bottom 9.
    for (int row = within.top(); row <= within.bottom(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = within.left(); col <= within.right(); ++col) {
            largest = std::max({ largest, std::abs(qRed(p[col]) - qRed(q[col])),
                std::abs(qGreen(p[col]) - qGreen(q[col])), std::abs(qBlue(p[col]) - qBlue(q[col])),
                std::abs(qAlpha(p[col]) - qAlpha(q[col])) });
        }
    }
    return largest;
}

int largestDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return -1;
    return largestDifferenceIn(a, b, a.rect());
}

} // namespace moldra::test
