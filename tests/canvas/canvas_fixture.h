// A page canvas for tests: the user's defaults in a temporary home with the
// product's registered values, every canvas rendering on the shared test
// server pool, and pictures compared channel by channel.
#pragma once

#include "canvas/graphic_view_kestrin.h"
#include "graphics/own_picture_role.h"

#include "graphics/graphic.h"
#include "graphics/rectangle.h"
#include "support/private_defaults.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace moldra::test {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new page of width x height points at zoom 1.
    static std::shared_ptr<GraphicViewKestrin> makeCanvas(float width, float height);

    PrivateDefaults defaults;
};

// A new graphic of the class, initialised, with the bounds; selected, as
// every new graphic is.
template <class T>
std::shared_ptr<T> made(const Rect& bounds)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    return g;
}

// A filled, outlined rectangle of the colour, not selected.
GraphicPtr filledBox(const Rect& bounds, const Color& fill);

// A graphic that draws through a picture of its own: a solid square,
// half-transparent blue.
class PictureGraphic : public Rectangle, public OwnPictureRole {
public:
    QImage pictureAtZoom(float zoom, Rect* pageRect) override
    {
        *pageRect = bounds();
        QImage image(int(std::ceil(bounds().width() * zoom)), int(std::ceil(bounds().height() * zoom)),
            QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0, 0, 255, 128));
        ++pictures;
        return image;
    }
    int pictures = 0;
};

// The largest difference of one colour channel (alpha included) between two
// pictures; -1 when their sizes differ.
int largestDifference(const QImage& a, const QImage& b);
// The same inside a rectangle of pixels of both.
int largestDifferenceIn(const QImage& a, const QImage& b, const QRect& area);

} // namespace moldra::test
