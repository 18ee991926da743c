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
#include "platform/ps_server_pool.h"
#include "platform/qt_application.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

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

int fail(const char* why)
{
    std::fprintf(stderr, "document_window_picture: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults and settings go to a scratch folder, never to the user's.
    QStandardPaths::setTestModeEnabled(true);
    QtApplication qt(argc, argv);
    if (argc != 2)
        return fail("usage: document_window_picture <file.png>");
    const QString target = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail("no scratch folder");
    UserDefaults::useStorageFile(scratch.filePath(QStringLiteral("defaults.ini")));
    DefaultsDictionary table;
    DefaultsKN::loadDictionary(table);
    UserDefaults::standard().registerDefaults(table.toVariantMap());
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), scratch.path());

    PSServerPool pool(2);
    pool.setMaxBands(1);
    GraphicView::setServerPool(&pool);
    AppKestrin app;
    app.init();

    auto document = DocumentKestrin::new_<PageDocument>();
    auto* page = dynamic_cast<GraphicViewKestrin*>(document->view());
    if (!page)
        return fail("the document shows no page canvas");
    page->insertGraphic(shape<Rectangle>(Rect(40, 150, 140, 100), 1, 2, Color::black(),
        Color::calibratedRGB(0.95f, 0.8f, 0.2f)));
    page->insertGraphic(shape<Circle>(Rect(200, 60, 150, 150), 1, 3, Color::calibratedRGB(0.1f, 0.2f, 0.6f),
        Color::calibratedRGB(0.4f, 0.7f, 0.95f)));
    page->insertGraphic(shape<RoundBox>(Rect(70, 40, 180, 70), 1, 1.5f, Color::black(),
        Color::calibratedRGB(0.9f, 0.35f, 0.3f)));
    page->deselectAll(nullptr);
    page->displayAnyway();

    document->hideRuler(document.get());
    Window& window = *document->window();
    window.makeKeyAndOrderFront();
    if (!QTest::qWaitForWindowExposed(window.widget()))
        return fail("the window was not shown");
    // As large as the window may be: the whole page beside the rulers.
    window.setFrame(Rect(window.frame().origin, Size(2000, 2000)));
    QTest::qWait(500);

    TiledScrollView* scroll = document->scrollView();
    if (!scroll->bothRulersAreVisible() || !scroll->zoomAccessory() || !scroll->zoomAccessory()->view()->isVisible())
        return fail("the rulers or the zoom control are not shown");

    const QImage picture = window.widget()->grab().toImage();
    QDir().mkpath(QFileInfo(target).path());
    if (picture.isNull() || !picture.save(target, "PNG"))
        return fail("the picture could not be written");
    std::printf("wrote %s (%dx%d)\n", qPrintable(QDir::cleanPath(target)), picture.width(), picture.height());
    GraphicView::setServerPool(nullptr);
    return 0;
}
