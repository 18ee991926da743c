// Draws docs/pictures/inspector-panel-<width>x<height>.png: the inspector
// panel as the program shows it right after its launch, and then with each
// inspector in its bay, each beside a quarter-size picture of the whole
// screen, with the panel's frame and whether it lies whole on the screen's
// visible area. scripts/inspector_panel_pictures.sh runs it under a virtual
// X server of the screen size; the argument is the file to write, and a
// second one, when given, a folder that gets each panel's picture alone.
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "effects/effect_lines.h"
#include "effects/effect_shapes.h"
#include "framework/defaults_helpers.h"
#include "inspectors/typhra_controller.h"
#include "platform/panel.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/launch.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace moldra;

namespace {

// One state of the panel. The screen image stays null when there is no primary screen, which
// sheet() allows for.
struct Shot {
    QString caption;
    QImage screen;
    QImage panel;
    bool onScreen = false;
};

// Makes a graphic from its registered class name and puts it on the page. Returns null when the
// name yields no Graphic; the callers' casts and tests take a null as "nothing to set up or
// select".
GraphicPtr put(GraphicViewKestrin& page, const char* className, const Rect& bounds)
{
    auto g = std::dynamic_pointer_cast<Graphic>(ClassRegistry::create(className));
    if (!g)
        return nullptr;
    g->init();
    // A MetaGraphic gets the rectangle twice, first as its draw rectangle and then, like every
    // graphic, as its bounds.
    if (auto meta = std::dynamic_pointer_cast<MetaGraphic>(g))
        meta->setDrawRect(bounds);
    g->setBounds(bounds);
    // After the bounds are set, so that what is prepared for drawing matches the final size.
    g->getReadyToDisplay();
    g->deselect();
    page.insertGraphic(g);
    return g;
}

Shot shoot(TyphraController& controller, const QString& caption)
{
    // Runs the event loop for 300 ms, so that pending layout and painting are done before the
    // frame is read and the pictures are taken.
    QTest::qWait(300);
    Shot shot;
    Panel* panel = controller.panel();
    const Rect frame = panel->frame();
    const Rect visible = mainScreenVisibleFrame();
    // Edges that touch count as inside: with a visible area ending at 1024, a panel at 760 that is
    // 264 wide ends at 1024 and passes; one pixel more fails. A hidden panel fails wherever its
    // frame is.
    shot.onScreen = panel->isVisible() && frame.minX() >= visible.minX() && frame.minY() >= visible.minY()
        && frame.maxX() <= visible.maxX() && frame.maxY() <= visible.maxY();
    // The part before the first colon also names the single picture's file in main, so the caption
    // passed in must hold no colon.
    shot.caption = QStringLiteral("%1: %2 x %3 at (%4, %5)%6")
                       .arg(caption)
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(frame.minX())
                       .arg(frame.minY())
                       .arg(shot.onScreen ? QStringLiteral(", on screen") : QStringLiteral(", NOT ON SCREEN"));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot.screen = screen->grabWindow(0).toImage();
    // The widget is drawn on its own rather than cut from the screen, so the picture is whole even
    // when part of the panel lies outside the screen.
    shot.panel = panel->widget()->grab().toImage();
    std::printf("%s\n", qPrintable(shot.caption));
    return shot;
}

// Works in two passes: the first finds a cell large enough for every shot, the second draws the
// shots into a grid of such cells, four to a row.
QImage sheet(const std::vector<Shot>& shots)
{
    const int columns = 4;
    const int screenWidth = 320;
    int cellWidth = 0, cellHeight = 0;
    for (const Shot& shot : shots) {
        // The height after scaling to the fixed width: 1280 x 1024 gives 1024 * 320 / 1280 = 256.
        // The null test also avoids a division by zero.
        const int sh = shot.screen.isNull() ? 0 : shot.screen.height() * screenWidth / shot.screen.width();
        cellWidth = std::max(cellWidth, screenWidth + 10 + shot.panel.width());
        // The extra 24 pixels hold the caption; the pictures start 22 below the cell's top.
        cellHeight = std::max(cellHeight, std::max(sh, shot.panel.height()) + 24);
    }
    // Rounds up: 17 shots give (17 + 3) / 4 = 5 rows, the last with a single shot.
    const int rows = (int(shots.size()) + columns - 1) / columns;
    QImage out(columns * (cellWidth + 16), rows * (cellHeight + 16), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Shot& shot = shots[i];
        // Shot 5 goes to column 1, row 1. The offset of 8 is half of the 16 pixels between cells,
        // so the sheet has a margin all round.
        const QPoint at(int(i % columns) * (cellWidth + 16) + 8, int(i / columns) * (cellHeight + 16) + 8);
        // Set for each shot anew, since the frame below changes the pen to grey.
        p.setPen(shot.onScreen ? Qt::black : Qt::red);
        p.drawText(at + QPoint(0, 14), shot.caption);
        if (!shot.screen.isNull()) {
            const QImage small = shot.screen.scaledToWidth(screenWidth, Qt::SmoothTransformation);
            p.drawImage(at + QPoint(0, 22), small);
            p.setPen(Qt::gray);
            // A one-pixel outline is drawn a pixel beyond the rectangle's width and height; taking
            // one off keeps it on the picture's own edge.
            p.drawRect(QRect(at + QPoint(0, 22), small.size()).adjusted(0, 0, -1, -1));
        }
        p.drawImage(at + QPoint(screenWidth + 10, 22), shot.panel);
    }
    return out;
}

} // namespace

// The work happens in the function handed to runMoldra, which gets the launched program. It
// reports back through status, which it captures by reference.
int main(int argc, char** argv)
{
    // Points Qt's standard folders at test locations. It comes before the launch, so that the
    // program doesn't look up the user's own folders first.
    QStandardPaths::setTestModeEnabled(true);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: inspector_panel_pictures <file.png> [folder of single panels]\n");
        return 1;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString singles = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Stays 1 until the sheet is written, then 0; 2 says that some panel was not wholly on the
    // screen.
    int status = 1;
    // The program is told of its name alone, so it doesn't take the output paths for arguments of
    // its own.
    int programArgc = 1;
    const int exit = runMoldra(programArgc, argv, [&](AppTyphra& app) {
        std::vector<Shot> shots;
        auto* controller = dynamic_cast<TyphraController*>(app.inspector());
        DocumentTyphra* document = documentTYInWindow(app.mainWindow());
        GraphicViewKestrin* page = document ? document->currentPage() : nullptr;
        if (!controller || !page) {
            std::fprintf(stderr, "inspector_panel_pictures: no inspector or no document after the launch\n");
            QCoreApplication::exit(1);
            return;
        }
        controller->orderFront(nullptr);
        // Taken before any graphic is added, so it shows the panel as the launch left it.
        shots.push_back(shoot(*controller, QStringLiteral("at launch")));

        const GraphicPtr shape = put(*page, "MRectangle", Rect(60, 400, 160, 100));
        // Switches on the effects whose inspectors are shown below, so that those panels appear
        // for a graphic that has them.
        if (auto meta = std::dynamic_pointer_cast<MetaGraphic>(shape)) {
            meta->changeUseOutline(true);
            meta->changeUseFill(true);
            meta->changeUseMultiple(true);
            meta->changeUseSkew(true);
            meta->changeUseShadow(true);
            meta->getReadyToDisplay();
        }
        const GraphicPtr round = put(*page, "MRoundBox", Rect(260, 400, 120, 80));
        const GraphicPtr line = put(*page, "MLine", Rect(60, 300, 200, 40));
        const GraphicPtr box = put(*page, "BoxGraphic", Rect(300, 250, 120, 60));
        const GraphicPtr text = put(*page, "TYGraphic", Rect(60, 150, 200, 40));
        const GraphicPtr paragraph = put(*page, "TextGraphic", Rect(300, 120, 160, 60));
        page->deselectAll(nullptr);

        struct Step {
            const char* inspector;
            GraphicPtr graphic;
        };
        // The order here is the order on the sheet and in the numbers of the single files. A null
        // graphic means that nothing is selected.
        const Step steps[] = {
            { "View", nullptr }, { "Outline", shape }, { "Fill", shape }, { "Multiple", shape }, { "Skew", shape },
            { "Shadow", shape }, { "ScaleRot", shape }, { "SizeLoc", shape }, { "Align", shape },
            { "Graphic", line }, { "ObjectRadius", round }, { "BoxGraphic", box }, { "FontKern", text },
            { "Rose", text }, { "Radius", text }, { "TextGraphic", paragraph },
        };
        for (const Step& step : steps) {
            // Cleared at every step, so that only the step's own graphic is selected when the
            // controller is given the page.
            page->deselectAll(nullptr);
            if (step.graphic)
                page->selection().selectGraphic(step.graphic);
            controller->setGraphicView(page);
            Inspector* inspector = controller->child(QString::fromLatin1(step.inspector), 0);
            // An unknown name is reported and gets no picture; the remaining steps still run.
            if (!inspector) {
                std::fprintf(stderr, "no inspector %s\n", step.inspector);
                continue;
            }
            controller->loadInspector(inspector);
            shots.push_back(shoot(*controller, QString::fromLatin1(step.inspector)));
        }
        if (!singles.isEmpty()) {
            QDir().mkpath(singles);
            // The index is padded to two digits so the files sort in the order taken: "at launch:
            // ..." becomes 00-at-launch.png and the next shot 01-View.png.
            for (std::size_t i = 0; i < shots.size(); ++i)
                shots[i].panel.save(QDir(singles).filePath(QStringLiteral("%1-%2.png").arg(i, 2, 10, QLatin1Char('0'))
                                                               .arg(shots[i].caption.section(QLatin1Char(':'), 0, 0)
                                                                        .replace(QLatin1Char(' '), QLatin1Char('-')))),
                    "PNG");
        }
        const QImage picture = sheet(shots);
        QDir().mkpath(QFileInfo(target).path());
        if (!picture.isNull() && picture.save(target, "PNG")) {
            std::printf("wrote %s (%dx%d)\n", qPrintable(QDir::cleanPath(target)), picture.width(), picture.height());
            status = 0;
        }
        // Comes after the save and overrides its result, so 2 can be returned although the sheet
        // was written.
        for (const Shot& shot : shots)
            if (!shot.onScreen)
                status = 2;
        // Without asking about the page's changes.
        QCoreApplication::exit(0);
    });
    // A failure of the program itself comes first. If the function above never ran, status is
    // still 1.
    return exit != 0 ? exit : status;
}
