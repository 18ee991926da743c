// A picture of a document window, to be looked at: a page with a few
// graphics, both rulers and the zoom control. Disabled, so the suite never
// runs it; run it by hand under a real X server:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
//     bin/test_framework --gtest_also_run_disabled_tests \
//     --gtest_filter='DocumentPicture.*'
//
// It writes docs/pictures/document-window.png in the source tree, or the
// file named by MOLDRA_PICTURE.
#include "support/document_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/ruler_view.h"
#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "platform/color.h"
#include "platform/print_info.h"
#include "platform/window.h"

#include "support/ps_interpreter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cstdio>

namespace moldra::test {
namespace {

// A small page, with the horizontal scroller the product's documents always
// have, which holds the zoom control.
class PageDocument : public DocumentKestrin {
public:
    using DocumentKestrin::DocumentKestrin;
    bool mustHaveHorzScroller() const override { return true; }
    void getPI() override
    {
        DocumentKestrin::getPI();
        printInfo_->setPaperSize(Size(420, 300));
    }
};

template <class T>
GraphicPtr shape(const Rect& bounds, int fill, float width, const Color& line, const Color& inside)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    g->deselect();
    g->setFill(fill);
    g->setFramed(true);
    g->setLineWidth(&width);
    g->changeBorderColor(line);
    g->changeColor(inside);
    return g;
}

class DocumentPicture : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        GraphicView::setServerPool(&testServerPool());
    }
    void TearDown() override
    {
        DocumentTest::TearDown();
        GraphicView::setServerPool(nullptr);
    }
};

TEST_F(DocumentPicture, DISABLED_ADocumentWindowWithAPageRulersAndTheZoomControl)
{
    auto document = DocumentKestrin::new_<PageDocument>();
    auto* page = dynamic_cast<GraphicViewKestrin*>(document->view());
    ASSERT_NE(page, nullptr) << "the framework's document shows the page canvas";
    page->insertGraphic(shape<Rectangle>(Rect(40, 150, 140, 100), 1, 2, Color::black(), Color::calibratedRGB(0.95f, 0.8f, 0.2f)));
    page->insertGraphic(shape<Circle>(Rect(200, 60, 150, 150), 1, 3, Color::calibratedRGB(0.1f, 0.2f, 0.6f),
        Color::calibratedRGB(0.4f, 0.7f, 0.95f)));
    page->insertGraphic(shape<RoundBox>(Rect(70, 40, 180, 70), 1, 1.5f, Color::black(), Color::calibratedRGB(0.9f, 0.35f, 0.3f)));
    page->deselectAll(nullptr);
    page->displayAnyway();

    document->hideRuler(document.get());
    Window& window = *document->window();
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    // As large as the window may be: the whole page beside the rulers.
    window.setFrame(Rect(window.frame().origin, Size(2000, 2000)));
    QTest::qWait(500);

    TiledScrollView* scroll = document->scrollView();
    ASSERT_TRUE(scroll->bothRulersAreVisible());
    ASSERT_NE(scroll->zoomAccessory(), nullptr);
    ASSERT_TRUE(scroll->zoomAccessory()->view()->isVisible());

    const QImage picture = window.widget()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    QString target = qEnvironmentVariable("MOLDRA_PICTURE");
    if (target.isEmpty())
        target = QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../../docs/pictures/document-window.png"));
    QDir().mkpath(QFileInfo(target).path());
    ASSERT_TRUE(picture.save(target, "PNG")) << target.toStdString();
    std::printf("wrote %s (%dx%d)\n", qPrintable(QDir::cleanPath(target)), picture.width(), picture.height());
}

} // namespace
} // namespace moldra::test
