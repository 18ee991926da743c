// Reads arbitrary bytes as a EPS picture: the reader must never crash,
// hang or allocate without bound; what it reads has pixels (or, for EPS, a
// bounding box) of the size it states, and damaged input is refused with a
// reason.
#include "platform/image_rep.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto rep = moldra::readEPSData(bytes, &error);
    if (!rep && error.isEmpty()) {
        std::fprintf(stderr, "refused without a reason\n");
        std::abort();
    }
    if (rep && !(rep->size().width > 0 && rep->size().height > 0))
        std::abort();
    return 0;
}
