// Selection texts, as link files and other documents bring them: a text
// that reads as a rectangle or as graphics must write back to the same
// reading; nothing may crash.
#include "canvas/link_selection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(bytes), qsizetype(size));
    (void)moldra::isAllSelection(text);
    if (const auto rect = moldra::selectionRectangle(text)) {
        if (!std::isfinite(rect->minX()) || !std::isfinite(rect->minY()) || !std::isfinite(rect->width())
            || !std::isfinite(rect->height()))
            std::abort();
    }
    if (const auto identifiers = moldra::selectionIdentifiers(text)) {
        const auto again = moldra::selectionIdentifiers(moldra::graphicsSelection(*identifiers));
        if (!again || *again != *identifiers)
            std::abort();
    }
    return 0;
}
