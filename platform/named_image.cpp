/*
 * Finds an image in the resource folder by its file stem and keeps what it loaded for the life of
 * the process.
 */
#include "platform/named_image.h"

#include "platform/string_table.h"

#include <QFileInfo>
#include <QHash>

namespace moldra {

QImage imageNamed(const QString& name)
{
    // Loaded once; every caller shares the image (QImage copies are cheap).
    static QHash<QString, QImage> loaded;
    const QString stem = QFileInfo(name).completeBaseName();
    if (stem.isEmpty())
        return {};
    if (auto found = loaded.constFind(stem); found != loaded.constEnd())
        return *found;
    QImage image;
    // The order decides between files of one stem; one that fails to load gives way to the next.
    for (const char* extension : { ".png", ".tiff", ".tif" }) {
        const QString path = resourceDirectory() + QStringLiteral("/images/") + stem + QLatin1String(extension);
        if (QFileInfo::exists(path) && image.load(path))
            break;
    }
    // Misses are not stored, so they are looked up again.
    if (!image.isNull())
        loaded.insert(stem, image);
    return image;
}

} // namespace moldra
