// GraphicViewKestrin: the graphics carried inside the page's EPS and
// PostScript output, and found again in files dropped or opened; the paste
// command of the framework layer.

#include "canvas/graphic_view_kestrin.h"

#include "canvas/embedded_graphics.h"

#include "framework/build_variant.h"

#include "graphics/graphic.h"
#include "graphics/graphics_list.h"

#include "platform/alert.h"
#include "platform/archiver.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/string_table.h"

#include <QFileInfo>

namespace moldra {

namespace {

// The block made for the output being written, until it is written.
QByteArray& encodedBlock()
{
    static QByteArray block;
    return block;
}

} // namespace

void GraphicViewKestrin::encodeSelection()
{
    Archiver coder;
    coreWriteListView(coder, glist_, this);
    QString error;
    encodedBlock() = encodeEmbedded(coder.archiverData(), &error);
    if (!encodedBlock().isEmpty())
        return;
    // The output is made all the same, without the block; the user, who
    // asked for it, is told that it will not reopen as graphics.
    qCWarning(lcCanvas, "Graphics not embedded in the PostScript output: %s", qUtf8Printable(error));
    QString message = localizedString(QStringLiteral("Moldra"), QStringLiteral("Unable to exec system command."));
    if (!error.isEmpty())
        message += QStringLiteral("\n\n") + error;
    runAlert(QString(), message, localizedString(QStringLiteral("kestrinLib"), QStringLiteral("OK")));
}

void GraphicViewKestrin::writeEncodedObjects()
{
    QByteArray& block = encodedBlock();
    if (block.isEmpty())
        return;
    if (PSContext* context = PSContext::current())
        context->writeRaw(block);
    block.clear();
}

GraphicPtr GraphicViewKestrin::graphicForEmbeddedFile(const QString& path)
{
    const std::optional<QByteArray> file = readGraphicsListFile(path);
    if (!file)
        return nullptr;
    const std::optional<QByteArray> archive = decodeEmbedded(*file, kLargestGraphicsList);
    if (!archive)
        return nullptr;
    QString error;
    GraphicPtr graphic = loadMoldraListFromData(*archive, &error);
    if (!graphic)
        qCInfo(lcGraphicFiles, "%s carries graphics that cannot be read: %s",
            qUtf8Printable(QFileInfo(path).fileName()), qUtf8Printable(error));
    return graphic;
}

GraphicPtr GraphicViewKestrin::graphicForImageFileIsLink(const QString& path, bool link)
{
    // The Windows build takes every EPS file as a picture.
    const QString extension = QFileInfo(path).suffix();
    if ((extension == u"ps" || extension == u"eps") && !buildVariant().isWindows())
        if (GraphicPtr graphic = graphicForEmbeddedFile(path))
            return graphic;
    return GraphicView::graphicForImageFileIsLink(path, link);
}

void GraphicViewKestrin::paste(Object* sender)
{
    inPaste_ = true;
    GraphicView::paste(sender);
    inPaste_ = false;
    updateInspector();
}

} // namespace moldra
