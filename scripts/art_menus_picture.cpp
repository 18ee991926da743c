// Draws docs/pictures/art-menus.png: the Info panel beside the art-library
// menus as the launch fills them from the shipped art (Clip Art, the
// tutorials, the manual) and My Art with two clip arts added. The only
// argument is the file to write.
#include "scripts/picture_program.h"

#include "platform/menu.h"
#include "platform/string_table.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/art_library_menu.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

using namespace moldra;

namespace {

// A null parent gives a null result, so lookups can be chained and a missing menu shows up later
// as a null picture.
Menu* submenu(Menu* parent, const char* title)
{
    return parent ? parent->submenuOfItem(parent->itemWithTitle(QString::fromLatin1(title))) : nullptr;
}

// The menu is brought up to date before it pops up. popup returns at once, unlike exec, so the
// wait lets the event loop lay out and paint the menu before it is grabbed.
QImage shown(Menu* menu)
{
    if (!menu)
        return {};
    menu->update();
    menu->qmenu()->popup(QPoint(0, 0));
    QTest::qWait(100);
    QImage picture = menu->qmenu()->grab().toImage();
    menu->qmenu()->hide();
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    pictures::PictureProgram program("art_menus_picture", argc, argv);
    if (!program.started())
        return 1;
    AppTyphra app;
    if (!app.init())
        return program.fail("the application did not start");
    program.saveInScratch();
    float progress = 0;
    app.buildEffectsListsDone(nullptr, &progress);
    const QString art = QDir(resourceDirectory()).filePath(QStringLiteral("MoldraImages"));
    if (!app.userEffects())
        return program.fail("no user art menu");
    app.userEffects()->addEffectNamed(QDir(art).filePath(QStringLiteral("Sun.moldraImage")));
    app.userEffects()->addEffectNamed(QDir(art).filePath(QStringLiteral("Tree.moldraImage")));

    app.info(nullptr);
    QWidget* info = nullptr;
    // The panel is found by its object name among the top-level widgets. A hidden one does not
    // count, and the last match wins.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Info") && top->isVisible())
            info = top;
    if (!info)
        return program.fail("the Info panel was not shown");
    QTest::qWait(100);

    Menu* main = app.mainMenu();
    Menu* file = submenu(main, "File");
    Menu* infoMenu = submenu(main, "Info");
    // A braced list is evaluated from left to right, so the panel is grabbed before any menu pops
    // up, and each menu is hidden again before the next one opens.
    std::vector<QImage> parts {info->grab().toImage(), shown(submenu(file, "Clip Art")), shown(submenu(file, "My Art")),
        shown(submenu(infoMenu, "Tutorials")), shown(submenu(infoMenu, "Manual"))};
    int width = 10, height = 0;
    for (const QImage& part : parts) {
        // A null image stands for a menu that was not found or not drawn; stopping here avoids a
        // picture with a gap.
        if (part.isNull())
            return program.fail("a menu was not drawn");
        // Each part brings its own gap of 10 on the right. Parts 200 and 150 wide give 10 + 210 +
        // 160 = 380, and are drawn at x = 10 and 220.
        width += part.width() + 10;
        height = std::max(height, part.height());
    }
    QImage picture(width, height + 20, QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    QPainter painter(&picture);
    int x = 10;
    for (const QImage& part : parts) {
        painter.drawImage(x, 10, part);
        x += part.width() + 10;
    }
    // The painter has to let go of the image before it is written.
    painter.end();
    return program.write(picture);
}
