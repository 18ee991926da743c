// Writes the pattern the application ships in its own "patterns" folder,
// "Default_Pattern": a dot on a 12-point tile. Run by the build:
//   make_default_pattern <folder>
#include "effects/effect_shapes.h"
#include "effects/pattern.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_pattern <folder>\n");
        return 2;
    }
    // The tile is drawn by an off-screen canvas: a GUI without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace moldra;

    auto dot = std::make_shared<MCircle>();
    dot->init();
    const Rect rect(3, 3, 6, 6);
    dot->setDrawRect(rect);
    dot->setBounds(rect);
    dot->getReadyToDisplay();
    dot->deselect();

    auto pattern = std::make_shared<Pattern>(Pattern::kDefaultPatternName, std::array<float, 4> { 0, 0, 12, 12 }, 1,
        12.0f, 12.0f, GraphicList { dot });
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QString error;
    if (!Pattern::writePatternToFile(*pattern, QDir(folder).filePath(QStringLiteral("Default_Pattern.pattern")), &error)) {
        std::fprintf(stderr, "make_default_pattern: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
