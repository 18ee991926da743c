// A page of the program's own graphics is painted in the program's process:
// shown in its window, scrolled and zoomed from the Tools menu, it starts no
// PostScript server; an EPS picture on it starts one (PostScript from
// elsewhere is the server's).
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/circle.h"
#include "graphics/image.h"
#include "graphics/line.h"
#include "graphics/rectangle.h"
#include "platform/ps_server_pool.h"
#include "platform/window.h"
#include "support/picture_files.h"

#include <QApplication>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class PageServersTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        GraphicView::setServerPool(&pool);
    }
    void TearDown() override
    {
        GraphicView::setServerPool(nullptr);
        AppTyphraTest::TearDown();
    }

    // The window painted now, as the screen asks for it.
    static void paintWindow(DocumentTyphra& document)
    {
        QApplication::processEvents();
        document.window()->widget()->repaint();
    }

    PSServerPool pool { 2 };
};

GraphicPtr shape(GraphicPtr g, const Rect& bounds, float width)
{
    g->init();
    g->setBounds(bounds);
    g->setFill(2);
    g->setFramed(true);
    g->setLineWidth(&width);
    g->deselect();
    return g;
}

TEST_F(PageServersTest, OwnGraphicsOpenScrollAndZoomWithNoServerAndAnEPSPictureStartsOne)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    // Hairlines and lines under a pixel along straight edges, thicker
    // ones along curves, and the grid.
    page->insertGraphic(shape(std::make_shared<Rectangle>(), Rect(40.3f, 60.6f, 120, 80), 0));
    page->insertGraphic(shape(std::make_shared<Rectangle>(), Rect(200, 300, 90, 50), 0.5f));
    page->insertGraphic(shape(std::make_shared<Line>(), Rect(50, 400, 300, 120), 0));
    page->insertGraphic(shape(std::make_shared<Circle>(), Rect(100, 100, 150, 110), 2));
    page->setGridVisible(true);
    page->deselectAll(nullptr);
    paintWindow(*document);
    for (QScrollBar* bar : document->window()->widget()->findChildren<QScrollBar*>()) {
        if (bar->isVisible() && bar->maximum() > bar->minimum()) {
            bar->setValue(bar->maximum());
            paintWindow(*document);
        }
    }
    const float zoom = page->zoom();
    choose("Tools", "Zoom In");
    paintWindow(*document);
    choose("Tools", "Zoom In");
    paintWindow(*document);
    EXPECT_GT(page->zoom(), zoom);
    EXPECT_EQ(pool.runningServers(), 0) << "a page of the program's own graphics started a server";

    auto picture = std::make_shared<Image>();
    ASSERT_TRUE(picture->initWithData(epsPicture(30)));
    picture->setBounds(Rect(60, 80, 30, 30));
    picture->deselect();
    page->insertGraphic(picture);
    page->deselectAll(nullptr);
    page->cache(page->bounds());
    paintWindow(*document);
    EXPECT_GE(pool.runningServers(), 1) << "the EPS picture was drawn without the server";
}

} // namespace
} // namespace moldra::test
