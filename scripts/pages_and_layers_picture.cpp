// Draws the picture docs/pictures/pages-and-layers.png: a document window of
// three pages showing its zoom accessory with the page controls, the layers
// panel on its page (three layers, one hidden, one locked) and the page
// sorter with the three pages' thumbnails, side by side, as the program
// shows them. scripts/pages_and_layers_picture.sh runs it under a real X
// server; the only argument is the file to write.
#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/graphic_view_typhra.h"
#include "canvas/layer_inspector.h"
#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "inspectors/drag_matrix.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "product/page_order.h"

#include "platform/color.h"
#include "platform/panel.h"
#include "platform/window.h"

#include "scripts/picture_program.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

using namespace moldra;

int main(int argc, char** argv)
{
    pictures::PictureProgram program("pages_and_layers_picture", argc, argv);
    if (!program.started())
        return 1;
    AppTyphra application;
    if (!application.init())
        return program.fail("the application did not start");
    program.saveInScratch();

    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newDocument();
    const Color black = Color::black();
    const Color colours[] = { Color::calibratedRGB(0.95f, 0.8f, 0.2f), Color::calibratedRGB(0.4f, 0.7f, 0.95f),
        Color::calibratedRGB(0.9f, 0.35f, 0.3f) };
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            document->pages().addAPage(-1);
        GraphicViewKestrin* page = document->pageAt(k);
        page->insertGraphic(pictures::shape<Rectangle>(Rect(60, 420 + 40 * k, 260, 200), 2, black, colours[k]));
        page->insertGraphic(pictures::shape<Circle>(Rect(300 - 60 * k, 160, 200, 200), 3, black, colours[(k + 1) % 3]));
        page->insertGraphic(pictures::shape<RoundBox>(Rect(100, 60 + 30 * k, 300, 90), 1.5f, black, colours[(k + 2) % 3]));
        page->deselectAll(nullptr);
    }
    document->pages().goToPage(2);
    auto* page = dynamic_cast<GraphicViewTyphra*>(document->currentPage());
    if (!page)
        return program.fail("no product page");
    // Three layers: the default one, "Sky" (hidden) holding the circle,
    // "Ground" (locked) holding the rectangle; the round box selected.
    const GraphicList graphics = page->glist();
    page->layers().addLayerWith(QStringLiteral("Layer"), { graphics[1] });
    page->layers().changeNameOfLayer(QStringLiteral("Sky"), 1);
    page->layers().addLayerWith(QStringLiteral("Layer"), { graphics[2] });
    page->layers().changeNameOfLayer(QStringLiteral("Ground"), 2);
    page->layers().hideLayer(1);
    page->layers().lockLayer(2);
    page->selection().selectGraphic(graphics[0]);

    Window& window = *document->window();
    window.makeKeyAndOrderFront();
    if (!QTest::qWaitForWindowExposed(window.widget()))
        return program.fail("the window was not shown");
    window.setContentSize(Size(640, 520));
    page->updateInspector();

    const std::shared_ptr<LayerInspector> layers = QXPanelOwner::instance<LayerInspector>();
    layers->orderFront(document.get());
    layers->loadLayersOfViewAndSelectTag(page, 0);
    PageOrder& sorter = PageOrder::shared();
    sorter.prepareMatrixFromList(*document->pageList());
    sorter.panel()->orderFront();
    QTest::qWait(800);

    const QImage sheet = pictures::sideBySide({ pictures::grabbed(&window), pictures::grabbed(layers->panel()), pictures::grabbed(sorter.panel()) });
    if (sheet.isNull())
        return program.fail("a window could not be grabbed");
    const int status = program.write(sheet);
    document->window()->close();
    return status;
}
