// What the picture-reader fuzz targets share: arbitrary bytes read as one
// kind of picture. The reader must never crash, hang or allocate without
// bound; damaged input is refused with a reason, and what it reads must
// pass the target's own check of what it states.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace moldra {

// A bitmap read holds pixels of the size its layout states; a large one,
// decoded only when asked, may instead hold none and say why (its data
// turned out damaged).
inline bool pixelsAsStated(const auto& rep)
{
    const QImage pixels = rep->pixels();
    if (pixels.isNull())
        return !rep->notDecodedReason().isEmpty();
    return pixels.width() == rep->layout().pixelsWide && pixels.height() == rep->layout().pixelsHigh;
}

inline int fuzzPictureReader(const std::uint8_t* data, std::size_t size, auto read, auto asStated)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto rep = read(bytes, &error);
    if (!rep && error.isEmpty()) {
        std::fprintf(stderr, "refused without a reason\n");
        std::abort();
    }
    if (rep && !asStated(rep))
        std::abort();
    return 0;
}

} // namespace moldra
