// Draws the picture docs/pictures/document-window.png: a document window
// with a page of a few graphics, both rulers and the zoom control, as the
// program shows it. scripts/document_window_picture.sh runs it under a real
// X server; the only argument is the file to write.
#include "canvas/graphic_view_kestrin.h"
#include "framework/app_kestrin.h"
#include "framework/defaults_kn.h"
#include "framework/document_kestrin.h"
#include "framework/tiled_scroll_view.h"
#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"

#include "platform/color.h"
#include "platform/print_info.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include "scripts/picture_program.h"

#include <QPixmap>
#include <QTest>

using namespace moldra;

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

} // namespace

int main(int argc, char** argv)
{
    pictures::PictureProgram program("document_window_picture", argc, argv);
    if (!program.started())
        return 1;
    DefaultsDictionary table;
    DefaultsKN::loadDictionary(table);
    UserDefaults::standard().registerDefaults(table.toVariantMap());
    program.saveInScratch();
    AppKestrin app;
    app.init();

    auto document = DocumentKestrin::new_<PageDocument>();
    auto* page = dynamic_cast<GraphicViewKestrin*>(document->view());
    if (!page)
        return program.fail("the document shows no page canvas");
    page->insertGraphic(pictures::shape<Rectangle>(Rect(40, 150, 140, 100), 2, Color::black(),
        Color::calibratedRGB(0.95f, 0.8f, 0.2f)));
    page->insertGraphic(pictures::shape<Circle>(Rect(200, 60, 150, 150), 3, Color::calibratedRGB(0.1f, 0.2f, 0.6f),
        Color::calibratedRGB(0.4f, 0.7f, 0.95f)));
    page->insertGraphic(pictures::shape<RoundBox>(Rect(70, 40, 180, 70), 1.5f, Color::black(),
        Color::calibratedRGB(0.9f, 0.35f, 0.3f)));
    page->deselectAll(nullptr);
    page->displayAnyway();

    document->hideRuler(document.get());
    Window& window = *document->window();
    window.makeKeyAndOrderFront();
    if (!QTest::qWaitForWindowExposed(window.widget()))
        return program.fail("the window was not shown");
    // As large as the window may be: the whole page beside the rulers.
    window.setFrame(Rect(window.frame().origin, Size(2000, 2000)));
    QTest::qWait(500);

    TiledScrollView* scroll = document->scrollView();
    if (!scroll->bothRulersAreVisible() || !scroll->zoomAccessory() || !scroll->zoomAccessory()->view()->isVisible())
        return program.fail("the rulers or the zoom control are not shown");

    return program.write(window.widget()->grab().toImage());
}
