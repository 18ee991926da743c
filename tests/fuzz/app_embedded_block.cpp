// Reads arbitrary bytes as an EPS file that may carry a block of graphics:
// finding the marker line, decoding the base-85 lines and checking the
// trailer's counts and checksums. A block that passes its checks must be
// one the writer writes for that payload; nothing may crash or hang.
// (The payload's expansion and the list inside have targets and tests of
// their own: compress runs as a separate program.)
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/app_embedded_block) and exit.
#include "canvas/embedded_graphics.h"

#include "tests/fuzz/app_fuzz_support.h"

#include <cstdint>
#include <cstdlib>

namespace moldra {
namespace {

void writeSeeds(const QString& folder)
{
    writeSeedFile(folder, QStringLiteral("five_bytes"), encodeEmbeddedBlock(QByteArray::fromHex("0000000041")));
    QByteArray payload;
    for (int i = 0; i < 200; ++i)
        payload += char(i * 7);
    writeSeedFile(folder, QStringLiteral("eps"),
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n" + encodeEmbeddedBlock(payload)
            + "%%BeginProlog\n%%EndProlog\nshowpage\n%%EOF\n");
}

void exercise(const QByteArray& bytes)
{
    const std::optional<QByteArray> payload = decodeEmbeddedBlock(bytes);
    if (!payload)
        return;
    // What passed the checks decodes again from the writer's own block.
    if (decodeEmbeddedBlock(encodeEmbeddedBlock(*payload)) != payload) {
        std::fprintf(stderr, "a decoded payload does not round-trip\n");
        std::abort();
    }
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Only writing the seeds starts the application; decoding needs none.
    moldra::writeSeedsWhenAsked([](const QString& folder) {
        moldra::startFuzzApplication("app_embedded_block");
        moldra::writeSeeds(folder);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    moldra::exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
