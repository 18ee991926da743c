// What the programs that draw a kept picture of the program's windows share:
// defaults, settings and saved files in a scratch folder, never the user's;
// the one argument, the file to write; a small pool of PostScript servers
// for the pages; the shapes on them; and writing the picture.
#pragma once

#include "canvas/graphic_view.h"
#include "graphics/graphic.h"

#include "platform/color.h"

#include "platform/ps_server_pool.h"
#include "platform/qt_application.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace moldra::pictures {

// A shape for a picture's page: filled, framed and not selected.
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

// The window as it shows on screen; null when it has no widget.
inline QImage grabbed(Window* window)
{
    return window && window->widget() ? window->widget()->grab().toImage() : QImage();
}

// The pictures side by side on grey, 16 pixels apart; null when one of them
// is null.
inline QImage sideBySide(const std::vector<QImage>& parts)
{
    int width = 0, height = 0;
    for (const QImage& part : parts) {
        if (part.isNull())
            return {};
        width += part.width() + 16;
        height = std::max(height, part.height());
    }
    QImage sheet(width + 16, height + 32, QImage::Format_RGB32);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    int x = 16;
    for (const QImage& part : parts) {
        painter.drawImage(x, 16, part);
        x += part.width() + 16;
    }
    return sheet;
}

class PictureProgram {
public:
    // The platform started for `name` with the scratch folder as the home
    // folder and the defaults' store; make the application after this.
    PictureProgram(const char* name, int& argc, char** argv)
        : name_(name)
        , qt_((QStandardPaths::setTestModeEnabled(true), argc), argv)
    {
        if (argc != 2) {
            problem_ = "usage: " + QByteArray(name) + " <file.png>";
            return;
        }
        target_ = QString::fromLocal8Bit(argv[1]);
        if (!scratch_.isValid()) {
            problem_ = "no scratch folder";
            return;
        }
        qputenv("HOME", scratch_.path().toUtf8());
        UserDefaults::useStorageFile(scratch_.filePath(QStringLiteral("defaults.ini")));
        pool_.setMaxBands(1);
        GraphicView::setServerPool(&pool_);
    }
    ~PictureProgram() { GraphicView::setServerPool(nullptr); }
    PictureProgram(const PictureProgram&) = delete;
    PictureProgram& operator=(const PictureProgram&) = delete;

    // Whether the program can go on; if not, says why (the program then
    // ends with 1).
    bool started() const
    {
        if (problem_.isEmpty())
            return true;
        fail(problem_.constData());
        return false;
    }

    // Documents are saved in the scratch folder too (set once the
    // application has registered its defaults).
    void saveInScratch() const
    {
        UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), scratch_.path());
    }

    // Says why the picture was not drawn; answers the exit status.
    int fail(const char* why) const
    {
        std::fprintf(stderr, "%s: %s\n", name_, why);
        return 1;
    }

    // Writes the picture to the file named and says so; answers the exit
    // status.
    int write(const QImage& picture) const
    {
        QDir().mkpath(QFileInfo(target_).path());
        if (picture.isNull() || !picture.save(target_, "PNG"))
            return fail("the picture could not be written");
        std::printf("wrote %s (%dx%d)\n", qPrintable(QDir::cleanPath(target_)), picture.width(), picture.height());
        return 0;
    }

private:
    const char* name_;
    QtApplication qt_;
    QByteArray problem_;
    QString target_;
    QTemporaryDir scratch_;
    PSServerPool pool_ { 2 };
};

} // namespace moldra::pictures
