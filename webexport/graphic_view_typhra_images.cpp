// The page's picture imports: JPEG and GIF files, and files dropped or
// opened with Alternate held, which become the page's template image; an
// HTML file dropped becomes the link of the graphic under it.
#include "canvas/graphic_view_typhra.h"

#include "canvas/graphic_view_html.h"

#include "canvas/dragging_info.h"

#include "graphics/image.h"
#include "webexport/jpegger.h"

#include "framework/defaults_helpers.h"

#include "platform/logging.h"

#include <QGuiApplication>

namespace moldra {

bool GraphicViewTyphra::canImportOtherImageType(const QString& extension) const
{
    static const QStringList types { QStringLiteral("jpg"), QStringLiteral("JPEG"), QStringLiteral("JPG"),
        QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("GIF") };
    return types.contains(extension);
}

GraphicPtr GraphicViewTyphra::importOtherImageType(const QString& path)
{
    QString error;
    std::shared_ptr<RotImage> picture = Jpegger::convertJPEGFileToNSImageGammaFactor(path,
        KNGetDefaultFloatValue(QStringLiteral("JpegGamma")), &error);
    auto image = std::make_shared<Image>();
    if (!picture || !image->initWithImage(picture)) {
        qCWarning(lcCanvas) << "The picture" << path << "cannot be read:" << error;
        return nullptr;
    }
    return image;
}

int GraphicViewTyphra::loadFileExtensionDoLinkAtIcon(const QString& path, const QString& extension, bool doLink,
    Point p)
{
    // Alternate held on the drop, or while the file is opened or imported.
    const DraggingInfo* drop = DraggingInfo::beingConcluded();
    const Qt::KeyboardModifiers held = drop ? drop->modifiers() : QGuiApplication::keyboardModifiers();
    const bool alternate = held.testFlag(Qt::AltModifier);
    // An HTML file becomes the link of the graphic it was dropped on.
    if (extension.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0)
        return html().linkHTMLFileAt(path, p);
    if (alternate && !doLink)
        return initTemplateFromFile(path) ? 1 : -1;
    return GraphicViewKestrin::loadFileExtensionDoLinkAtIcon(path, extension, doLink, p);
}

void GraphicViewTyphra::linkedGraphicWasJustDropped(Graphic* graphic)
{
    if (auto* image = dynamic_cast<Image*>(graphic))
        image->setDontCopyLinkLocally(!KNGetDefaultBoolValue(QStringLiteral("CopyLinkLocally")));
}

} // namespace moldra
