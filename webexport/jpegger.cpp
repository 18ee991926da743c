#include "webexport/jpegger.h"

#include "graphics/rot_image.h"

#include "platform/files.h"
#include "platform/image_rep.h"

#include <QFileInfo>

namespace moldra {

std::shared_ptr<RotImage> Jpegger::convertJPEGFileToNSImageGammaFactor(const QString& path, float gamma,
    QString* error)
{
    const RegularFileRead read = readRegularFile(path, kMaxImageFileBytes);
    if (read.status != RegularFileRead::Status::Read) {
        if (error)
            *error = read.status == RegularFileRead::Status::TooLarge ? QStringLiteral("The file is too large.")
                                                                       : QStringLiteral("The file cannot be read.");
        return nullptr;
    }
    const QString extension = QFileInfo(path).suffix();
    std::shared_ptr<BitmapImageRep> rep = extension == QLatin1String("gif") || extension == QLatin1String("GIF")
        ? readGIFData(read.data, gamma, error)
        : readJPEGData(read.data, gamma, error);
    return rep ? std::make_shared<RotImage>(std::move(rep)) : nullptr;
}

} // namespace moldra
