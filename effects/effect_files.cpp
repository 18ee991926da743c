/*
 * Turns graphics into archive bytes and back, for files and for bytes in memory. Every read goes
 * through graphicFromData, which turns exceptions into an error text, and the effect variants then
 * pass the result through effectGraphicOf to narrow its type. Failures come back as null, false or
 * empty bytes.
 */
#include "effects/effect_files.h"

#include "effects/meta_graphic.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/error_out.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/unarchiver.h"

#include <QFileInfo>

#include <exception>
#include <optional>

namespace moldra {

namespace {

std::shared_ptr<Graphic> graphicFromData(const QByteArray& data, QString* error)
{
    ObjectPtr root;
    try {
        root = Unarchiver::unarchiveObjectWithData(data);
    } catch (const ArchiveError& e) {
        setError(error, QString::fromUtf8(e.what()));
        return nullptr;
    } catch (const std::exception& e) {
        setError(error, QString::fromUtf8(e.what()));
        return nullptr;
    }
    // An archive with an empty root ends here as well, since the cast of a null pointer is null.
    auto graphic = std::dynamic_pointer_cast<Graphic>(root);
    if (!graphic)
        setError(error, QStringLiteral("the archive holds no graphic"));
    return graphic;
}

std::shared_ptr<MetaGraphic> effectGraphicOf(std::shared_ptr<Graphic> graphic, QString* error)
{
    // A null graphic has already failed in an earlier step, so the reason set there is left as it
    // is.
    if (!graphic)
        return nullptr;
    auto effect = std::dynamic_pointer_cast<MetaGraphic>(graphic);
    if (!effect)
        setError(error, QStringLiteral("the archive holds no effect graphic"));
    return effect;
}

} // namespace

bool saveGraphicToFXFile(const std::shared_ptr<const Graphic>& graphic, const QString& path, QString* error)
{
    if (!graphic || path.isEmpty()) {
        setError(error, QStringLiteral("no graphic or no file name"));
        return false;
    }
    // The archive is complete in memory before the file is touched.
    const QByteArray data = Archiver::archivedDataWithRootObject(graphic);
    return writeFileAtomically(path, data, error);
}

std::shared_ptr<Graphic> graphicFromFXFile(const QString& path, QString* error)
{
    // Leaves `error` unset, unlike effectFileData, which gives a reason for an empty path.
    if (path.isEmpty())
        return nullptr;
    const std::optional<QByteArray> data = readOutsideFile(path, kLargestEffectFile, error);
    if (!data)
        return nullptr;
    std::shared_ptr<Graphic> graphic = graphicFromData(*data, error);
    if (!graphic)
        qCInfo(lcGraphicFiles, "%s is no effect file", qUtf8Printable(QFileInfo(path).fileName()));
    return graphic;
}

QByteArray effectFileData(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no such file"));
        return {};
    }
    std::optional<QByteArray> data = readOutsideFile(path, kLargestEffectFile, error);
    // The bytes are decoded just to prove that they hold an effect graphic; the decoded object is
    // dropped and the bytes are returned as they were read. The decoding is skipped when nothing
    // was read, which keeps the reader's reason.
    if (!data || !effectGraphicOf(graphicFromData(*data, error), error))
        return {};
    return std::move(*data);
}

std::shared_ptr<MetaGraphic> effectGraphicFromFXFile(const QString& path, QString* error)
{
    return effectGraphicOf(graphicFromFXFile(path, error), error);
}

std::shared_ptr<MetaGraphic> effectGraphicFromFXData(const QByteArray& data, QString* error)
{
    return effectGraphicOf(graphicFromData(data, error), error);
}

} // namespace moldra
