// Jpegger: JPEG and GIF files read into pictures, with the gamma of the
// page's import. GIF files are decoded straight to RGBA in memory (no pass
// through a JPEG file), so they keep their colours and transparency.
#pragma once

#include <QString>

#include <memory>

namespace moldra {

class RotImage;

class Jpegger {
public:
    // `convertJPEGFileToNSImage:gammaFactor:`: a GIF file by its extension
    // ("gif" or "GIF"), any other as JPEG; none when it cannot be read.
    static std::shared_ptr<RotImage> convertJPEGFileToNSImageGammaFactor(const QString& path, float gamma,
        QString* error = nullptr);
};

} // namespace moldra
