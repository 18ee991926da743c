// Draws the picture docs/pictures/pages-and-layers.png: a document window of
// three pages showing its zoom accessory with the page controls, the layers
// panel on its page (three layers, one hidden, one locked) and the page
// sorter with the three pages' thumbnails, side by side, as the program
// shows them. scripts/pages_and_layers_picture.sh runs it under a real X
// server; the only argument is the file to write.
#include "canvas/graphic_view_typhra.h"
#include "canvas/layer_inspector.h"
#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "inspectors/drag_matrix.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/page_order.h"

#include "platform/color.h"
#include "platform/panel.h"
#include "platform/ps_server_pool.h"
#include "platform/qt_application.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace moldra;

namespace {

template <class T>
GraphicPtr shape(const Rect& bounds, float width, const Color& line, const Color& inside)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    g->deselect();
    g->setFill(1);
    g->setFramed(true);
    g->setLineWidth(&width);
    g->changeBorderColor(line);
    g->changeColor(inside);
    return g;
}

int fail(const char* why)
{
    std::fprintf(stderr, "pages_and_layers_picture: %s\n", why);
    return 1;
}

QImage grabbed(Window* window)
{
    return window && window->widget() ? window->widget()->grab().toImage() : QImage();
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults and settings go to a scratch folder, never to the user's.
    QStandardPaths::setTestModeEnabled(true);
    QtApplication qt(argc, argv);
    if (argc != 2)
        return fail("usage: pages_and_layers_picture <file.png>");
    const QString target = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail("no scratch folder");
    qputenv("HOME", scratch.path().toUtf8());
    UserDefaults::useStorageFile(scratch.filePath(QStringLiteral("defaults.ini")));

    PSServerPool pool(2);
    pool.setMaxBands(1);
    GraphicView::setServerPool(&pool);
    AppTyphra application;
    if (!application.init())
        return fail("the application did not start");
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), scratch.path());

    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newDocument();
    const Color black = Color::black();
    const Color colours[] = { Color::calibratedRGB(0.95f, 0.8f, 0.2f), Color::calibratedRGB(0.4f, 0.7f, 0.95f),
        Color::calibratedRGB(0.9f, 0.35f, 0.3f) };
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            document->addAPage(-1);
        GraphicViewKestrin* page = document->pageAt(k);
        page->insertGraphic(shape<Rectangle>(Rect(60, 420 + 40 * k, 260, 200), 2, black, colours[k]));
        page->insertGraphic(shape<Circle>(Rect(300 - 60 * k, 160, 200, 200), 3, black, colours[(k + 1) % 3]));
        page->insertGraphic(shape<RoundBox>(Rect(100, 60 + 30 * k, 300, 90), 1.5f, black, colours[(k + 2) % 3]));
        page->deselectAll(nullptr);
    }
    document->goToPage(2);
    auto* page = dynamic_cast<GraphicViewTyphra*>(document->currentPage());
    if (!page)
        return fail("no product page");
    // Three layers: the default one, "Sky" (hidden) holding the circle,
    // "Ground" (locked) holding the rectangle; the round box selected.
    const GraphicList graphics = page->glist();
    page->addLayerWith(QStringLiteral("Layer"), { graphics[1] });
    page->changeNameOfLayer(QStringLiteral("Sky"), 1);
    page->addLayerWith(QStringLiteral("Layer"), { graphics[2] });
    page->changeNameOfLayer(QStringLiteral("Ground"), 2);
    page->hideLayer(1);
    page->lockLayer(2);
    page->selectGraphic(graphics[0]);

    Window& window = *document->window();
    window.makeKeyAndOrderFront();
    if (!QTest::qWaitForWindowExposed(window.widget()))
        return fail("the window was not shown");
    window.setContentSize(Size(640, 520));
    page->updateInspector();

    const std::shared_ptr<LayerInspector> layers = QXPanelOwner::instance<LayerInspector>();
    layers->orderFront(document.get());
    layers->loadLayersOfViewAndSelectTag(page, 0);
    PageOrder& sorter = PageOrder::shared();
    sorter.prepareMatrixFromList(*document->pageList());
    sorter.panel()->orderFront();
    QTest::qWait(800);

    const QImage pictures[] = { grabbed(&window), grabbed(layers->panel()), grabbed(sorter.panel()) };
    int width = 0, height = 0;
    for (const QImage& p : pictures) {
        if (p.isNull())
            return fail("a window could not be grabbed");
        width += p.width() + 16;
        height = std::max(height, p.height());
    }
    QImage sheet(width + 16, height + 32, QImage::Format_RGB32);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    int x = 16;
    for (const QImage& p : pictures) {
        painter.drawImage(x, 16, p);
        x += p.width() + 16;
    }
    painter.end();
    QDir().mkpath(QFileInfo(target).path());
    if (!sheet.save(target, "PNG"))
        return fail("the picture could not be written");
    std::printf("wrote %s (%dx%d)\n", qPrintable(QDir::cleanPath(target)), sheet.width(), sheet.height());
    document->window()->close();
    GraphicView::setServerPool(nullptr);
    return 0;
}
