// Draws the images of the controls, resources/images/<name>.png: the knob
// of the rotary slider. Run by scripts/make_tool_images.sh; the images are
// kept in the repository, so this only runs when they are redrawn.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_control_images <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    // A 12-pixel ball lit from the upper left, on a transparent ground.
    QImage ball(12, 12, QImage::Format_ARGB32_Premultiplied);
    ball.fill(Qt::transparent);
    {
        QPainter p(&ball);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient light(QPointF(4.5, 4.0), 7.5);
        light.setColorAt(0, QColor(250, 250, 250));
        light.setColorAt(0.6, QColor(120, 120, 120));
        light.setColorAt(1, QColor(40, 40, 40));
        p.setPen(QPen(QColor(30, 30, 30), 0.8));
        p.setBrush(light);
        p.drawEllipse(QRectF(0.6, 0.6, 10.8, 10.8));
    }
    if (!ball.save(folder + QStringLiteral("/RotSliderBall.png"))) {
        std::fprintf(stderr, "cannot write the images into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
