// Formats arbitrary format texts (a damaged translation, say) against a fixed
// set of arguments: nothing may crash or grow without bound.
#include "platform/format.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString out = moldra::stringWithFormat(format, QStringLiteral("text"), -42, 3.25, "c-string", 'x', 0xffffffffffffffffULL);
    (void)out;
    return 0;
}
