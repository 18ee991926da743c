// Draws the images of the controls, resources/images/<name>.png: the knob
// of the rotary slider, the picture the effects panel shows for a file
// that holds no effects, and the icons of the export well's types. Run by scripts/make_tool_images.sh; the images are
// kept in the repository, so this only runs when they are redrawn.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// 24 x 24: a white sheet with a folded corner, a coloured band and the
// type's short name on it, on a transparent ground.
QImage exportIcon(const QString& label, const QColor& band)
{
    QImage icon(24, 24, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.moveTo(4.5, 1.5);
    sheet.lineTo(15.5, 1.5);
    sheet.lineTo(20.5, 6.5);
    sheet.lineTo(20.5, 22.5);
    sheet.lineTo(4.5, 22.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({ QPointF(15.5, 1.5), QPointF(15.5, 6.5), QPointF(20.5, 6.5) }));
    p.fillRect(QRectF(1, 11, 22, 9), band);
    QFont font = p.font();
    font.setPixelSize(label.size() > 3 ? 7 : 8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 11, 22, 9), Qt::AlignCenter, label);
    return icon;
}

} // namespace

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
    struct Export {
        const char* name;
        const char* label;
        QColor band;
    };
    const Export exports[] = {
        { "EPSsmall", "EPS", QColor(40, 90, 170) },
        { "TIFFsmall", "TIFF", QColor(30, 130, 70) },
        { "smallMoldra", "MX", QColor(150, 60, 140) },
        { "PSsmall", "PS", QColor(60, 60, 60) },
        { "ASCIIsmall", "TXT", QColor(120, 100, 40) },
        { "RTFsmall", "RTF", QColor(170, 80, 30) },
        { "JPEGsmall", "JPG", QColor(30, 120, 140) },
        { "GIFsmall", "GIF", QColor(180, 40, 60) },
    };
    bool saved = true;
    for (const Export& e : exports)
        saved = exportIcon(QString::fromLatin1(e.label), e.band)
                    .save(folder + u'/' + QString::fromLatin1(e.name) + QStringLiteral(".png"))
            && saved;
    if (!saved || !ball.save(folder + QStringLiteral("/RotSliderBall.png"))
        || !noEffects.save(folder + QStringLiteral("/effects.png"))) {
        std::fprintf(stderr, "cannot write the images into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
