// Draws the images of the controls, resources/images/<name>.png: the knob
// of the rotary slider, and the picture the effects panel shows for a file
// that holds no effects. Run by scripts/make_tool_images.sh; the images are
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
    // 80 x 50: a grey frame with a dashed outline and a question mark, on a
    // transparent ground.
    QImage noEffects(80, 50, QImage::Format_ARGB32_Premultiplied);
    noEffects.fill(Qt::transparent);
    {
        QPainter p(&noEffects);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(110, 110, 110), 1.5, Qt::DashLine));
        p.setBrush(QColor(225, 225, 225));
        p.drawRoundedRect(QRectF(10.5, 6.5, 59, 37), 6, 6);
        QFont font = p.font();
        font.setPixelSize(24);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(10, 6, 60, 38), Qt::AlignCenter, QStringLiteral("?"));
    }
    if (!ball.save(folder + QStringLiteral("/RotSliderBall.png"))
        || !noEffects.save(folder + QStringLiteral("/effects.png"))) {
        std::fprintf(stderr, "cannot write the images into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
