// Parses arbitrary bytes as a string table file: damaged tables must be
// skipped entry by entry, never crash or hang.
#include "platform/string_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    moldra::StringTableParse parsed = moldra::parseStringTable(text);
    (void)parsed;
    return 0;
}
